/*
 * Checks that the two binary receivers take exactly one frame from the link and stop on the first
 * fault. FakeLink plays a scripted byte stream and records the count of each request, so the tests
 * can compare what was asked for and what was consumed as well as the result. ReadWith runs either
 * receiver over the whole of a buffer, whose size is the capacity under test.
 */
#include <gtest/gtest.h>

#include "panellink/link_frames.h"
#include "panellink/tests/fake_runtime.h"

namespace {

using quelvo_test::FakeLink;

struct Receiver {
  const char* name;
  int32_t (*read)(void*, uint8_t*, int32_t, int32_t, const QUELVO_SERVICES*);
};
const Receiver kCpu{"cpu", quelvo::ReadCpu};
const Receiver kEth{"eth", quelvo::ReadEth};

int32_t ReadWith(const Receiver& r, FakeLink& link, std::vector<uint8_t>& buffer) {
  const QUELVO_SERVICES services = quelvo_test::Services();
  return r.read(&link, buffer.data(), static_cast<int32_t>(buffer.size()), 0, &services);
}

// L = 1 makes the frame 1 + 4 = 5 bytes, as long as the head. Nothing is left to ask for after the
// head, and 0xEE stays in the stream.
TEST(Receive, ShortEthReplyTakesOneReceive) {
  FakeLink link({0x80, 0x00, 0x01, 0x00, 0x1D, 0xEE});
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(ReadWith(kEth, link, buffer), 5);
  EXPECT_EQ(link.asked, std::vector<int32_t>{5});
}

TEST(Receive, WholeFrameArrivesInPieces) {
  // eth: L = 5, so 9 bytes; cpu: L = 5 plus the check byte, so 11 bytes.
  struct Case { Receiver r; std::vector<uint8_t> frame; };
  const Case cases[] = {
      {kEth, {0x80, 0x00, 0x05, 0x00, 0x1C, 0x34, 0x12, 0xCD, 0xAB}},
      {kCpu, {0x00, 0x00, 0x06, 0x05, 0x00, 0x1C, 0x34, 0x12, 0xCD, 0xAB, 0x21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r.name);
    FakeLink link(c.frame);
    // Pieces of two split both the head and the rest. The "eth" receiver asks for 5, 3 and 1
    // bytes, then for 4 and 2, lowering the request by what has arrived.
    link.chunk = 2;
    link.stream.push_back(0xEE);  // the next frame's first byte stays unread
    std::vector<uint8_t> buffer(64);
    ASSERT_EQ(ReadWith(c.r, link, buffer), static_cast<int32_t>(c.frame.size()));
    EXPECT_TRUE(std::equal(c.frame.begin(), c.frame.end(), buffer.begin()));
    EXPECT_EQ(link.position, c.frame.size());
  }
}

TEST(Receive, LengthAbove255IsReceivedToItsEnd) {
  // A read of 130 words: L = 261 (0x0105).
  FakeLink link({0x80, 0x00, 0x05, 0x01, 0x1C});
  // 261 + 4 = 265 bytes. Taking the low byte of L alone would end the frame after 9 bytes and
  // leave the rest to be mistaken for the next reply.
  link.stream.resize(265, 0x11);
  std::vector<uint8_t> buffer(300);
  EXPECT_EQ(ReadWith(kEth, link, buffer), 265);
  EXPECT_EQ(link.position, 265u);
}

TEST(Receive, BadHeadOrTooLargeFrameIsRefused) {
  // receivedBytes tells when the refusal happens: 5 or 6 after the head has been read, 0 when the
  // buffer can't even hold the head. The oversized frames are one byte too long, 9 + 4 = 13 for 12
  // and 9 + 6 = 15 for 14.
  struct Case { const char* what; Receiver r; std::vector<uint8_t> stream; size_t capacity; size_t receivedBytes; };
  const Case cases[] = {
      {"eth mark", kEth, {0x81, 0x00, 0x01, 0x00, 0x1D}, 64, 5},
      {"cpu byte 0", kCpu, {0x01, 0x00, 0x06, 0x01, 0x00, 0x1D, 0xE3}, 64, 6},
      {"cpu byte 1", kCpu, {0x00, 0x10, 0x06, 0x01, 0x00, 0x1D, 0xE3}, 64, 6},
      {"eth frame larger than buffer", kEth, {0x80, 0x00, 0x09, 0x00, 0x1C}, 12, 5},
      {"cpu frame larger than buffer", kCpu, {0x00, 0x00, 0x06, 0x09, 0x00, 0x1C}, 14, 6},
      {"buffer smaller than eth head", kEth, {0x80, 0x00, 0x01, 0x00, 0x1D}, 4, 0},
      {"buffer smaller than cpu head", kCpu, {0x00, 0x00, 0x06, 0x01, 0x00, 0x1D}, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLink link(c.stream);
    std::vector<uint8_t> buffer(c.capacity);
    EXPECT_EQ(ReadWith(c.r, link, buffer), QUELVO_BAD_HEADER);
    EXPECT_EQ(link.position, c.receivedBytes);
  }
}

TEST(Receive, FirstReceiveErrorIsReturned) {
  const std::vector<uint8_t> frame{0x80, 0x00, 0x03, 0x00, 0x22, 0x01, 0x02};
  // With pieces of three, calls 0 and 1 complete the five-byte head and call 2 fetches the last
  // two bytes, so the error is tried in both stages.
  for (int32_t failOnCall : {0, 1, 2}) {
    SCOPED_TRACE(failOnCall);
    FakeLink link(frame);
    link.chunk = 3;
    link.failOnCall = failOnCall;
    // Differs from the fake's own time-out result of -1, so a passing test proves that this value
    // came through unchanged.
    link.failure = -9;
    std::vector<uint8_t> buffer(16);
    EXPECT_EQ(ReadWith(kEth, link, buffer), -9);
  }
}

TEST(Receive, ServiceReportingMoreThanAskedIsRefused) {
  FakeLink link({0x80, 0x00, 0x05, 0x00, 0x1C, 0x34, 0x12, 0xCD, 0xAB});
  // The first request is for 5 bytes and the service reports 6. Trusting that would put the fill
  // position past the bytes that really arrived.
  link.overReport = 1;
  std::vector<uint8_t> buffer(16);
  EXPECT_EQ(ReadWith(kEth, link, buffer), QUELVO_BAD_HEADER);
}

TEST(Receive, MissingServiceIsRefused) {
  FakeLink link({0x80, 0x00, 0x01, 0x00, 0x1D});
  std::vector<uint8_t> buffer(16);
  // An empty service table and a missing one are both refused before the link is used.
  QUELVO_SERVICES none{};
  EXPECT_EQ(quelvo::ReadEth(&link, buffer.data(), 16, 0, &none), QUELVO_BAD_HEADER);
  EXPECT_EQ(quelvo::ReadCpu(&link, buffer.data(), 16, 0, nullptr), QUELVO_BAD_HEADER);
}

}  // namespace
