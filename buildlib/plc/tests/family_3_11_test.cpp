/*
 * Checks type 3 from names to text frames under four session codes that change the frame head.
 * Names mix hexadecimal and decimal numbering and have gaps, so the checks sit on both sides of
 * the range ends. Declared items are tested for frame text and count limits, cyclic ones for the
 * point where a new frame begins. Bits are read through words but written in bytes, which gives
 * masks and positions a different meaning in the two directions.
 */
#include "buildlib/plc/family_3_11.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/frame_text.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::LengthPrefixed;

class Type3 : public FamilyTest {
 protected:
  Type3() : FamilyTest("60") {}
  // Supplies CreateType3 to the inherited helper, which this member hides; hence the qualified
  // call.
  std::string One(const char* name, uint16_t count, uint8_t flags, const char* st = "01") {
    return FamilyTest::One(CreateType3, name, count, flags, st);
  }
};

TEST_F(Type3, Names) {
  // The last two digits of X are decimal and stop at 95, so X0096 fails and X4995 passes. TC is
  // decimal throughout and L has a second range from L10000 to L103FF.
  test::ExpectNames(session, CheckType3,
                    {{"L3FFE", "L3FFE"},   {"L3FFF", nullptr},   {"L1", "L0001"},
                     {"L103FF", "L103FF"}, {"L10400", nullptr},  {"L203FF", nullptr},
                     {"M5", "M0005"},      {"R7FF", "R07FF"},    {"R800", nullptr},
                     {"X1", "X0001"},      {"X0A12", "X0A12"},   {"X1A12", nullptr},
                     {"X5000", nullptr},   {"X0096", nullptr},   {"X4995", "X4995"},
                     {"WM3FE", "WM3FE"},   {"WM3FF", nullptr},   {"WR1", "WR0001"},
                     {"WRC400", nullptr},  {"WRF1FF", "WRF1FF"}, {"WRF200", nullptr},
                     {"WX0A12", "WX0A12"}, {"TC8263", "TC8263"}, {"TC8264", nullptr},
                     {"TC1", "TC0001"},    {"WN7FFF", "WN7FFF"}, {"WN8000", nullptr},
                     {"T1", nullptr},      {"Q1", nullptr},      {"m1", nullptr},
                     {"M0000A", nullptr}});
}

TEST_F(Type3, FramesByVariant) {
  // The start byte is a literal of its own because a hex escape takes in all hex digits that
  // follow it, so "\x02001" would be read as one character. M0013 is read as word 00001, and the
  // decimal TC0100 is sent as 00064. Nine written bits need two bytes, which take four characters.
  struct Case {
    const char* code;
    const char* name;
    uint16_t count;
    uint8_t flags;
    std::string text;
  } cases[] = {
      {"60", "M0013", 1, 1, "\x02" "001FFFF0000400C00000101\x82\x82\r"},
      {"60", "WR0010", 2, 0, "\x02" "001FFFF0000420A00001002" + std::string(8, '\x80') + "\x82\x82\r"},
      {"60", "M0000", 9, 0, "\x02" "001FFFF00004204000000" "09\x80\x80\x80\x80\x82\x82\r"},
      {"60", "TC0100", 1, 1, "\x02" "001FFFF0000400D00006401\x82\x82\r"},
      {"60", "WN0001", 1, 1, "\x02" "001FFFF0000402000000101\x82\x82\r"},
      {"60", "X0A12", 1, 1, "\x02" "001FFFF000040080000A101\x82\x82\r"},
      {"62", "M0013", 1, 1, "\x02" "001FFFF0000A00C00000101\x82\x82\r"},
      {"61", "M0013", 1, 1, "\x02" "0FFFF0000400C00000101\x82\x82\r"},
      {"63", "M0013", 1, 1, "\x02" "0FFFF0000A00C00000101\x82\x82\r"},
  };
  for (const Case& c : cases) {
    SetCode(c.code);
    // Codes 61 and 63 are tried with station 00, and their text lacks the 01 that stands behind
    // the first 0 for codes 60 and 62.
    EXPECT_EQ(One(c.name, c.count, c.flags, c.code[1] == '1' || c.code[1] == '3' ? "00" : "01"),
              LengthPrefixed(c.text))
        << c.code << " " << c.name;
  }
  LittleEndian();
  SetCode("60");
  EXPECT_EQ(One("M0013", 1, 1), LengthPrefixed("\x02" "001FFFF0000400C00000101\x82\x82\r", true));
}

TEST_F(Type3, WrittenBitsFillBytes) {
  // Written bits fill a byte from the top: the first has mask 0x80, the eighth 0x01, and the ninth
  // starts the second byte.
  std::vector<DeviceItem> bits = Declaration("M0000", 9, 0);
  CreatedFrames(CreateType3, 0, bits);
  EXPECT_EQ(bits[0].BitMask, 0x80);
  EXPECT_EQ(bits[7].BitMask, 0x01);
  EXPECT_EQ(bits[8].BitMask, 0x80);
  EXPECT_EQ(bits[7].FramePosition & 0x7FFF, 1);
  EXPECT_EQ(bits[8].FramePosition & 0x7FFF, 2);
}

TEST_F(Type3, Limits) {
  // Reads take 29 words and writes 19, so the first refused devices are 0x1D and 0x13.
  const test::LimitCase cases[] = {
      {"WR0000", 29, 1, nullptr}, {"WR0000", 30, 1, "01~WR001D"}, {"WR0000", 19, 0, nullptr},
      {"WR0000", 20, 0, "01~WR0013"}, {"M0000", 128, 0, nullptr}, {"M0000", 129, 1, "01~M0080"},
  };
  ExpectLimits(CreateType3, cases);
  struct Cyc {
    char letter;
    int limit;
  } cyclic[] = {{'R', 128}, {'M', 29}};
  for (const Cyc& c : cyclic) {
    std::vector<DeviceItem> words;
    for (int n = 0; n <= c.limit; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%04X", c.letter, unsigned(n * 16));
      words.push_back(Item(name, 1, 0x81));
    }
    // The loop also made R0800, which lies outside the area. Dropping it leaves 128 words, which
    // must all fit into one frame, while M splits after 29.
    if (c.letter == 'R') words.resize(0x80);  // R stops at 0x7FF
    CreateType3(tables, 0x80, words);
    if (c.letter == 'R') {
      EXPECT_EQ(words[0x7F].FramePosition, 0x80);
    } else {
      EXPECT_EQ(words[28].FramePosition, 29);
      EXPECT_EQ(words[29].FramePosition, 1);
    }
  }
}

// Name ranges at both ends of the relay and word areas.
TEST_F(Type3, KnownAnswers) {
  // WR has a gap between WRC3FF and WRF000, so WREFFF is refused although larger numbers are
  // valid.
  test::ExpectNames(session, CheckType3,
                    {{"X0A95", "X0A95"},   {"X0A96", nullptr},   {"X4995", "X4995"},   {"Y0000", "Y0000"},
                     {"WL3FE", "WL3FE"},   {"WL3FF", nullptr},   {"WY4995", "WY4995"}, {"WR0", "WR0000"},
                     {"WRC3FF", "WRC3FF"}, {"WREFFF", nullptr},  {"WRF000", "WRF000"}, {"L0", "L0000"},
                     {"M3FFF", nullptr}});
}

}  // namespace
}  // namespace kiltrum
