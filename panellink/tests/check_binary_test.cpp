/*
 * Checks how replies on the two binary links are judged against their requests. The "eth" frames
 * are written out byte by byte or built with GoodReply, and ToCpu turns the same layout into a
 * "cpu" frame, so both links are tried with the same contents. Check runs either checker through
 * one function pointer and gathers the result code, the unpacked words and the error text.
 * CheckCpu rewrites its frames in place, so the test of that effect calls it directly on its own
 * vectors.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "panellink/link_frames.h"
#include "panellink/tests/fake_runtime.h"

namespace {

using Frame = std::vector<uint8_t>;

struct Outcome {
  int32_t result;
  std::vector<uint16_t> words;  // the unpacked data, sized to the byte count
  std::string errorText;
};

// The frames are taken by value, so a checker that rewrites them changes copies and the shared
// request constants keep their contents.
Outcome Check(decltype(&quelvo::CheckEth) check, Frame reply, Frame request, int32_t wordCapacity = 16) {
  const QUELVO_SERVICES services = quelvo_test::Services();
  std::vector<uint16_t> words(static_cast<size_t>(wordCapacity), 0xEEEE);
  // Room for two hex digits and a closing zero. The fake hexText service writes digits without a
  // terminator, so the zeroed third byte matters when the text is read as a string.
  char text[3] = {};
  Outcome out;
  out.result = check(reply.data(), static_cast<int32_t>(reply.size()), request.data(),
                     static_cast<int32_t>(request.size()), words.data(), wordCapacity, text, &services);
  // words[0] decides how much is copied, so a checker returning QUELVO_DATA_GOOD must have stored
  // its byte count by then.
  if (out.result == QUELVO_DATA_GOOD) out.words.assign(words.begin(), words.begin() + 1 + words[0] / 2);
  out.errorText = text;
  return out;
}

// "eth" requests: 80-less head (two bytes the runtime fills), L, command, parameters.
const Frame kRead1C{0x00, 0x00, 0x05, 0x00, 0x1C, 0x10, 0x00, 0x02, 0x00};        // 2 words
// One more byte stands before the count here than in kRead1C, which moves the count from 7 to 8
// and raises L from 5 to 6.
const Frame kRead94{0x00, 0x00, 0x06, 0x00, 0x94, 0x10, 0x00, 0x00, 0x02, 0x00};  // 2 words
const Frame kRead98{0x00, 0x00, 0x05, 0x00, 0x98, 0x10, 0x00, 0x02, 0x00};        // 2 bytes
// No count is sent with this command. The reply is measured by its L, which must equal the
// request's: 5 is the command byte plus four data bytes.
const Frame kRead22{0x00, 0x00, 0x05, 0x00, 0x22, 0x10, 0x00, 0x00, 0x00};        // L = 5

// L counts the command byte as well, hence size + 1: four data bytes give 5. Its high byte is
// fixed at 0, so data may have at most 254 bytes.
Frame GoodReply(uint8_t command, Frame data) {
  Frame reply{0x80, 0x00, static_cast<uint8_t>(data.size() + 1), 0x00, command};
  reply.insert(reply.end(), data.begin(), data.end());
  return reply;
}

TEST(CheckEth, DataRepliesAreUnpacked) {
  struct Case { const char* what; Frame request; Frame data; std::vector<uint16_t> words; };
  const Case cases[] = {
      {"0x1C word count at 7", kRead1C, {0x34, 0x12, 0xCD, 0xAB}, {4, 0x1234, 0xABCD}},
      {"0x94 word count at 8", kRead94, {0x34, 0x12, 0xCD, 0xAB}, {4, 0x1234, 0xABCD}},
      {"0x98 byte count at 7", kRead98, {0x01, 0x02, 0x03, 0x04}, {4, 0x0201, 0x0403}},
      {"0x22 same L as request", kRead22, {0x01, 0x02, 0x03, 0x04}, {4, 0x0201, 0x0403}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Offset 4 of the request is the command, and a good reply has to repeat it.
    const Outcome out = Check(quelvo::CheckEth, GoodReply(c.request[4], c.data), c.request);
    EXPECT_EQ(out.result, QUELVO_DATA_GOOD);
    EXPECT_EQ(out.words, c.words);
  }
}

// The byte count is stored as received, 3, while only 3 / 2 = 1 word is unpacked. The odd byte
// 0x03 does not appear as a word.
TEST(CheckEth, OddByteCountKeepsWholeWordsOnly) {
  Frame request = kRead22;
  request[2] = 4;  // L = 4: three data bytes in the reply
  const Outcome out = Check(quelvo::CheckEth, GoodReply(0x22, {0x01, 0x02, 0x03}), request);
  EXPECT_EQ(out.result, QUELVO_DATA_GOOD);
  EXPECT_EQ(out.words, (std::vector<uint16_t>{3, 0x0201}));
}

TEST(CheckEth, WriteIsAcknowledgedByAnEmptyReply) {
  const Frame writeRequest{0x00, 0x00, 0x07, 0x00, 0x1D, 0x10, 0x00, 0x01, 0x00, 0x02, 0x00};
  EXPECT_EQ(Check(quelvo::CheckEth, {0x80, 0x00, 0x01, 0x00, 0x1D}, writeRequest).result, QUELVO_WRITE_ACK);
  EXPECT_EQ(Check(quelvo::CheckEth, {0x80, 0x00, 0x02, 0x00, 0x1D, 0x00}, writeRequest).result, QUELVO_BAD_FRAME);
  // L is 0x0101 here. Its low byte alone would look like the valid length 1, so this case needs
  // both bytes to be read.
  EXPECT_EQ(Check(quelvo::CheckEth, {0x80, 0x00, 0x01, 0x01, 0x1D}, writeRequest).result, QUELVO_BAD_FRAME);
}

TEST(CheckEth, ErrorReplyGivesItsCodeAsText) {
  // The non-zero status at offset 1 makes this an error reply, and the byte at 4 is then a code
  // and not a command. It must not be refused for differing from the request's 0x1C.
  const Outcome out = Check(quelvo::CheckEth, {0x80, 0x01, 0x01, 0x00, 0x3A}, kRead1C);
  EXPECT_EQ(out.result, QUELVO_ERROR_REPLY);
  EXPECT_EQ(out.errorText, "3A");
}

TEST(CheckEth, MalformedOrUnansweringRepliesAreRefused) {
  const Frame good = GoodReply(0x1C, {0x34, 0x12, 0xCD, 0xAB});
  // Works on a copy, so each case differs from the good reply in one byte.
  auto with = [&](size_t at, uint8_t value) { Frame f = good; f[at] = value; return f; };
  struct Case { const char* what; Frame reply; Frame request; int32_t wordCapacity; };
  // L = 3 leaves two data bytes where two words need four. The request cut to eight bytes loses
  // the high byte of its count. In the last case both L values agree, yet L = 0 has no room even
  // for the command, so equality alone is not enough.
  const Case cases[] = {
      {"no reply mark", with(0, 0x00), kRead1C, 16},
      {"other command", with(4, 0x94), kRead1C, 16},
      {"L one word short", with(2, 0x03), kRead1C, 16},
      {"L says more than the buffer holds", Frame(good.begin(), good.end() - 1), kRead1C, 16},
      {"head cut short", Frame(good.begin(), good.begin() + 4), kRead1C, 16},
      {"request without its word count", good, Frame(kRead1C.begin(), kRead1C.begin() + 8), 16},
      {"words do not fit", good, kRead1C, 2},
      {"L = 0 answering a request of L = 0", {0x80, 0x00, 0x00, 0x00, 0x22}, {0x00, 0x00, 0x00, 0x00, 0x22}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(quelvo::CheckEth, c.reply, c.request, c.wordCapacity).result, QUELVO_BAD_FRAME);
  }
}

// A "cpu" frame from an "eth" one: `linkByte` inserted at offset 2, the check byte appended.
Frame ToCpu(Frame eth, uint8_t linkByte) {
  // The insertion must come first: it moves L to offset 3, where the check byte's range begins.
  eth.insert(eth.begin() + 2, linkByte);
  // The bytes from L through the check byte add up to 0 modulo 256. For 05 00 1C 34 12 CD AB the
  // sum is 0x1DF, so 0x21 is appended.
  eth.push_back(quelvo::CheckByte(std::span<const uint8_t>(eth).subspan(3)));
  return eth;
}

TEST(CheckCpu, AckReplyIsCheckedLikeEthAndBothFramesTurnIntoEthLayout) {
  Frame reply = ToCpu({0x00, 0x00, 0x05, 0x00, 0x1C, 0x34, 0x12, 0xCD, 0xAB}, 0x06);
  Frame request = ToCpu(kRead1C, 0x05);
  const QUELVO_SERVICES services = quelvo_test::Services();
  uint16_t words[4] = {};
  // The frames are named vectors because their contents are inspected after the call. The null
  // error text is accepted here since a good reply produces none.
  ASSERT_EQ(quelvo::CheckCpu(reply.data(), static_cast<int32_t>(reply.size()), request.data(),
                             static_cast<int32_t>(request.size()), words, 4, nullptr, &services),
            QUELVO_DATA_GOOD);
  EXPECT_EQ(words[0], 4);
  EXPECT_EQ(words[1], 0x1234);
  EXPECT_EQ(words[2], 0xABCD);
  const Frame ethReply = GoodReply(0x1C, {0x34, 0x12, 0xCD, 0xAB});
  // The link byte is gone, the later bytes have moved down by one and offset 0 holds 0x80. The
  // vectors keep their old size, so only the length of the "eth" frame is compared and the two
  // leftover bytes are ignored.
  EXPECT_TRUE(std::equal(ethReply.begin(), ethReply.end(), reply.begin()));
  EXPECT_TRUE(std::equal(kRead1C.begin(), kRead1C.end(), request.begin()));
}

// The link byte 0x15 takes the role that a non-zero status has on the "eth" link: the byte after L
// is reported as the code 3A.
TEST(CheckCpu, NakReplyIsAnErrorReply) {
  const Outcome out = Check(quelvo::CheckCpu, ToCpu({0x00, 0x00, 0x01, 0x00, 0x3A}, 0x15), ToCpu(kRead1C, 0x05));
  EXPECT_EQ(out.result, QUELVO_ERROR_REPLY);
  EXPECT_EQ(out.errorText, "3A");
}

TEST(CheckCpu, WriteAckPassesThrough) {
  const Frame write{0x00, 0x00, 0x07, 0x00, 0x1D, 0x10, 0x00, 0x01, 0x00, 0x02, 0x00};
  EXPECT_EQ(Check(quelvo::CheckCpu, ToCpu({0x00, 0x00, 0x01, 0x00, 0x1D}, 0x06), ToCpu(write, 0x05)).result,
            QUELVO_WRITE_ACK);
}

TEST(CheckCpu, MalformedRepliesAreRefused) {
  const Frame good = ToCpu({0x00, 0x00, 0x05, 0x00, 0x1C, 0x34, 0x12, 0xCD, 0xAB}, 0x06);
  const Frame request = ToCpu(kRead1C, 0x05);
  Frame badCheck = good;
  // Flipping the lowest bit changes the sum by one, while L and the data stay right.
  badCheck.back() ^= 1;
  Frame noLinkByte = good;
  // Offset 2 lies before the range of the check byte, so the check still fits and the link byte
  // itself has to be refused.
  noLinkByte[2] = 0x07;
  struct Case { const char* what; Frame reply; Frame request; };
  const Case cases[] = {
      {"check byte wrong", badCheck, request},
      {"neither ACK nor NAK", noLinkByte, request},
      {"check byte cut off", Frame(good.begin(), good.end() - 1), request},
      {"reply cut inside its head", Frame(good.begin(), good.begin() + 4), request},
      {"request shorter than its L", good, Frame(request.begin(), request.begin() + 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(quelvo::CheckCpu, c.reply, c.request).result, QUELVO_BAD_FRAME);
  }
}

}  // namespace
