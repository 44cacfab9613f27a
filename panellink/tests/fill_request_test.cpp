/*
 * Checks how write data is put into prepared requests for the three links. For the binary links,
 * Request lays out an "eth" style frame with zeroed room behind it; FillEth fills that in place,
 * and FillCpu also turns it into a "cpu" frame. Both return the frame length, or 0 when the
 * capacity is too small. FillCmp works on a text field within a larger frame and returns how many
 * units it wrote.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "panellink/link_frames.h"
#include "panellink/tests/fake_runtime.h"

namespace {

using Frame = std::vector<uint8_t>;

// The high and low bytes differ in each word, so taking the wrong half or swapping the bytes shows
// in the result.
const uint16_t kWords[] = {0x1234, 0xABCD, 0x0001, 0xFF00};

// An "eth" request with room behind it: head, L, command, two address bytes, then zeros.
Frame Request(uint8_t command, uint16_t length, size_t size = 32) {
  // Zeroed room lets the tests see stray writes behind the data. size must be at least 7 for the
  // bytes set below.
  Frame r(size, 0);
  r[2] = static_cast<uint8_t>(length & 0xFF);
  r[3] = static_cast<uint8_t>(length >> 8);
  r[4] = command;
  r[5] = 0x10;
  r[6] = 0x20;
  return r;
}

// The frame length is L + 4, so two words from 7 give L = 1 + 2 + 4 = 7 and 11 bytes. For a bit, a
// non-zero word counts as set: 0x1234 gives 01 although its own lowest bit is clear.
TEST(FillEth, DataGoesWhereTheCommandPutsIt) {
  struct Case { const char* what; uint8_t command; uint16_t length; const uint16_t* words; Frame tail; int32_t frameLength; };
  const uint16_t zero[] = {0};
  const Case cases[] = {
      {"0x1D words from 7", 0x1D, 7, kWords, {0x34, 0x12, 0xCD, 0xAB}, 11},
      {"0x95 words from 8", 0x95, 8, kWords, {0x00, 0x34, 0x12, 0xCD, 0xAB}, 12},
      {"0x1F high bytes from 7", 0x1F, 5, kWords, {0x12, 0xAB}, 9},
      {"0x97 high bytes from 8", 0x97, 6, kWords, {0x00, 0x12, 0xAB}, 10},
      {"0x21 bit at 7", 0x21, 5, kWords, {0x01}, 9},
      {"0x21 bit cleared", 0x21, 5, zero, {0x00}, 9},
      {"0x99 bit at 11", 0x99, 8, kWords, {0x00, 0x00, 0x00, 0x00, 0x01}, 12},
      {"0x1C read has a fixed length", 0x1C, 5, kWords, {0x00, 0x00}, 9},
      {"0x94 read has a fixed length", 0x94, 6, kWords, {0x00, 0x00, 0x00}, 10},
      {"0x22 carries nothing to fill", 0x22, 5, kWords, {0x00, 0x00}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frame r = Request(c.command, c.length);
    EXPECT_EQ(quelvo::FillEth(r.data(), static_cast<int32_t>(r.size()), c.words), c.frameLength);
    EXPECT_EQ(Frame(r.begin() + 7, r.begin() + 7 + static_cast<std::ptrdiff_t>(c.tail.size())), c.tail);
    // Everything behind the expected bytes must still be zero, which catches a fill that runs past
    // its data.
    EXPECT_TRUE(std::all_of(r.begin() + 7 + static_cast<std::ptrdiff_t>(c.tail.size()), r.end(),
                            [](uint8_t b) { return b == 0; }));
  }
}

TEST(FillEth, FrameLengthAbove255IsWhole) {
  // 150 words: L = 304, frame 308 bytes.
  std::vector<uint16_t> words(150);
  std::iota(words.begin(), words.end(), uint16_t{0x0100});
  // L is the command, three bytes up to offset 7 and 300 data bytes, so 304. Kept in one byte it
  // would be 48 and the frame 52 bytes. The buffer is exactly 308 bytes, so an exact fit must be
  // accepted.
  Frame r = Request(0x95, 304, 308);
  EXPECT_EQ(quelvo::FillEth(r.data(), static_cast<int32_t>(r.size()), words.data()), 308);
  EXPECT_EQ(r[8], 0x00);
  EXPECT_EQ(r[9], 0x01);
  // The last word is 0x0100 + 149 = 0x0195, stored low byte first in the final two bytes.
  EXPECT_EQ(r[306], 0x95);
  EXPECT_EQ(r[307], 0x01);
}

TEST(FillCpu, WriteRequestGetsLinkByteAndCheckByte) {
  Frame r = Request(0x1D, 7);
  // The link byte and the check byte add two to the "eth" length of 11, so the buffer must have
  // room for 13.
  ASSERT_EQ(quelvo::FillCpu(r.data(), static_cast<int32_t>(r.size()), kWords), 13);
  const Frame expectedHead{0x00, 0x00, 0x05, 0x07, 0x00, 0x1D, 0x10, 0x20, 0x34, 0x12, 0xCD, 0xAB};
  EXPECT_EQ(Frame(r.begin(), r.begin() + 12), expectedHead);
  // The sum starts at L and includes the check byte at 12. The bytes before it add up to 0x212, so
  // the check byte has to be 0xEE.
  EXPECT_EQ(std::accumulate(r.begin() + 3, r.begin() + 13, 0) & 0xFF, 0);
}

TEST(FillCpu, ReadRequestsKeepTheirFixedLength) {
  Frame r = Request(0x94, 6);
  r[8] = 0x02;
  // A read request takes no data, so the words may be null. Its count still moves from 8 to 9 to
  // make room for the link byte.
  ASSERT_EQ(quelvo::FillCpu(r.data(), static_cast<int32_t>(r.size()), nullptr), 12);
  EXPECT_EQ(r[2], 0x05);
  EXPECT_EQ(r[9], 0x02);
  EXPECT_EQ(std::accumulate(r.begin() + 3, r.begin() + 12, 0) & 0xFF, 0);
}

// The bit case has L = 5, a frame of 9 bytes that would fit in 11, but its bit goes to offset 11
// and needs 12. Fit therefore depends on where data is written as well as on L.
TEST(FillRequest, RequestThatDoesNotFitIsLeftAlone) {
  struct Case { const char* what; bool cpu; uint8_t command; uint16_t length; size_t capacity; };
  const Case cases[] = {
      {"eth frame one byte over", false, 0x1D, 7, 10},
      {"cpu frame one byte over", true, 0x1D, 7, 12},
      {"bit beyond a short frame", false, 0x99, 5, 11},
      {"no room for the head", false, 0x1D, 7, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The vector keeps all 32 bytes whatever capacity is announced, so a write beyond the capacity
    // shows up in the comparison below.
    Frame r = Request(c.command, c.length);
    const Frame before = r;
    const int32_t capacity = static_cast<int32_t>(c.capacity);
    EXPECT_EQ(c.cpu ? quelvo::FillCpu(r.data(), capacity, kWords) : quelvo::FillEth(r.data(), capacity, kWords), 0);
    EXPECT_EQ(r, before);
  }
}

// FillCmp gets a pointer to the field alone, yet the field kind depends on letters before it. The
// pointer must therefore lie inside a frame whose header precedes it.
std::string FillCmpText(const std::string& frame, size_t fieldAt, int32_t length, const uint16_t* words,
                        int32_t* units) {
  const QUELVO_SERVICES services = quelvo_test::Services();
  auto bytes = quelvo_test::Bytes(frame);
  *units = quelvo::FillCmp(bytes.data() + fieldAt, length, words, &services);
  return {bytes.begin(), bytes.end()};
}

// Low bytes take two characters each, so 8 characters hold four units, and words take four, so
// they hold two. Six characters hold one word, and the remaining two stay as they were.
TEST(FillCmp, UnitsFollowTheFieldKind) {
  struct Case { const char* what; std::string frame; int32_t length; const uint16_t* words; std::string filled; int32_t units; };
  const uint16_t zero[] = {0};
  const Case cases[] = {
      {"one character: bit set", "WDR0?", 1, kWords, "WDR01", 1},
      {"one character: bit clear", "WDR0?", 1, zero, "WDR00", 1},
      {"H: low bytes", "WH00........", 8, kWords, "WH0034CD0100", 4},
      {"L: low bytes", "WL00........", 8, kWords, "WL0034CD0100", 4},
      {"words, high byte first", "WD00........", 8, kWords, "WD001234ABCD", 2},
      {"only whole words", "WD00......", 6, kWords, "WD001234..", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t units = -1;
    EXPECT_EQ(FillCmpText(c.frame, 4, c.length, c.words, &units), c.filled);
    EXPECT_EQ(units, c.units);
  }
}

TEST(FillCmp, UnitCountIsReturnedModulo256) {
  const std::vector<uint16_t> words(300, 0x0A0B);
  int32_t units = -1;
  const std::string filled = FillCmpText("WD00" + std::string(1200, '.'), 4, 1200, words.data(), &units);
  // 1200 / 4 = 300 words are written but 44 is returned. The last four characters show that
  // filling goes on past the 256th word.
  EXPECT_EQ(units, 300 - 256);
  EXPECT_EQ(filled.substr(1200), "0A0B");
}

}  // namespace
