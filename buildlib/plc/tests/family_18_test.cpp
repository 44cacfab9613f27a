/*
 * Checks type 18 names, byte addresses and request frames on two variants. Code 15 gives variant 0
 * and SetCode("16") variant 1, which moves address bases and changes name limits. ByteAddress18 is
 * tested alone, and the frames carry such addresses low byte first. Code, byte order and log carry
 * over from step to step within a test, so the order of the steps matters.
 */
#include "buildlib/plc/family_18.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type18 : public FamilyTest {
 protected:
  Type18() : FamilyTest("15") {}
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType18, name, count, flags, "00");
  }
};

TEST_F(Type18, NamesByVariant) {
  // The valid numbers have a gap: D6144 is refused while D9255 passes, and M8192 is refused while
  // M9255 passes. Hex digits must be upper case, as X1a shows.
  test::ExpectNames(session, CheckType18,
                    {{"D6143", "D006143"}, {"D6144", nullptr},  {"D9255", "D009255"},
                     {"D9256", nullptr},   {"X1a", nullptr},    {"X1A", "X00001A"},
                     {"XFFF", "X000FFF"},  {"X1000", nullptr},  {"M9255", "M009255"},
                     {"M8192", nullptr},   {"F2048", nullptr},  {"TN10", "TN00010"},
                     {"TN2048", nullptr},  {"CC1023", "CC01023"}, {"CN1024", nullptr},
                     {"TX1", nullptr},     {"M1A", nullptr},    {"D00000001", nullptr},
                     {"Q1", nullptr},      {"D", nullptr}});
  SetCode("16");
  test::ExpectNames(session, CheckType18, {{"D8191", "D008191"}, {"X1FFF", "X001FFF"}});
}

TEST_F(Type18, ByteAddresses) {
  // Bit devices divide their number by 8 and word devices double it before the base is added:
  // TN00010 is 0x7000 + 20 = 0x7014. The letter also sets the radix: X000010 is hex and M000016
  // decimal, yet both mean point 16, so byte 2.
  struct Case {
    const char* name;
    uint16_t variant;
    uint16_t address;
  } cases[] = {
      {"TN00010", 0, 0x7014}, {"TN00010", 1, 0xA814}, {"X000010", 0, 0x0002},
      {"Y000010", 1, 0x0802}, {"M009016", 0, 0x1382}, {"M000016", 1, 0x0C02},
      {"D009001", 0, 0x1402}, {"D000001", 1, 0x6802}, {"W000001", 0, 0x2002},
      {"R000001", 1, 0x0002}, {"CC00016", 0, 0x1282}, {"CN00001", 1, 0x2002},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteAddress18(c.name, c.variant), c.address) << c.name;
}

TEST_F(Type18, Frames) {
  EXPECT_EQ(One("TN00010", 1, 1), "00 0A A4 07 00 FF 02 14 70 08 02 82");
  EXPECT_EQ(One("R000005", 2, 1), "00 0A A4 07 00 FF 02 0A 00 00 04 88");
  EXPECT_EQ(One("D000001", 1, 0), "00 0C A4 09 00 FF 04 02 40 08 02 80 80 82");
  // Point 11 is bit 3 of byte 1, so the frame carries address 0x0801 and mask 0x08.
  EXPECT_EQ(One("M000011", 1, 0), "00 0C A4 09 00 FF 06 01 00 01 08 08 08 82");
  std::vector<DeviceItem> bit = Declaration("X00001A", 1, 1, "00");
  EXPECT_EQ(CreatedFrames(CreateType18, 0, bit), "00 0A A4 07 00 FF 02 02 00 08 02 82");
  EXPECT_STREQ(bit[0].Name, "X000010");
  EXPECT_EQ(bit[0].BitMask, 0x0400);
  SetCode("16");
  EXPECT_EQ(One("TN00010", 1, 1), "00 0A A4 07 00 FF 02 14 A8 09 02 82");
  LittleEndian();
  // Only the length prefix follows the panel's byte order; the address bytes 14 A8 stay low byte
  // first.
  EXPECT_EQ(One("TN00010", 1, 1), "0A 00 A4 07 00 FF 02 14 A8 09 02 82");
  EXPECT_EQ(Log(), "");
  // A bit write takes one point, so the second, M000101, is reported. The same run passes below as
  // a read.
  One("M000100", 2, 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[00~M000101] is out of range.(EL062)\n");
  // The log keeps earlier messages, so it must be emptied before the next check for silence.
  BufFree(session.log);
  One("M000100", 2, 1);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type18, CyclicUnits) {
  // Special M words count from 9000, which is not a multiple of 16: M009005 is bit 5 (0x0020) of
  // M009000, and M009016 opens the next word.
  std::vector<DeviceItem> special = Cyclic({"M009005", "M009016"}, "00");
  EXPECT_EQ(CreatedFrames(CreateType18, 0x80, special), "00 0A A4 07 00 FF 02 80 13 08 04 82");
  EXPECT_STREQ(special[0].Name, "M009000");
  EXPECT_EQ(special[0].BitMask, 0x0020);
  EXPECT_EQ(special[1].FramePosition, 2);
  std::vector<DeviceItem> words;
  // Words 0 to 121 fill one frame, and word 122 restarts at position 1. A letter, six digits and
  // the terminator exactly fill the 8-byte name.
  for (int n = 0; n <= 122; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%06d", n);
    words.push_back(Item(name, 1, 0x81, "00"));
  }
  CreateType18(tables, 0x80, words);
  EXPECT_EQ(words[121].FramePosition, 122);
  EXPECT_EQ(words[122].FramePosition, 1);
}

// The byte address of every kind on both variants, range ends and the unit limits.
TEST_F(Type18, KnownAnswers) {
  test::ExpectNames(session, CheckType18,
                    {{"L8191", "L008191"}, {"L8192", nullptr},   {"S8191", "S008191"}, {"F2047", "F002047"},
                     {"R8191", "R008191"}, {"R8192", nullptr},   {"TS2047", "TS02047"}, {"CS1023", "CS01023"},
                     {"CS1024", nullptr},  {"W0FFF", "W000FFF"}, {"B1000", nullptr},   {"M8999", nullptr},
                     {"M9000", "M009000"}, {"D8191", nullptr}});
  // The 9000 ranges subtract 9000 and use bases of their own: on variant 1 M009000 is 0x1980
  // itself and D009001 is 0x1A00 + 2.
  struct Case {
    const char* name;
    uint16_t variant;
    uint16_t address;
  } cases[] = {
      {"Y000010", 0, 0x0402}, {"S000016", 0, 0x0802}, {"L000016", 1, 0x0C02}, {"M009000", 1, 0x1980},
      {"B000010", 0, 0x0C02}, {"B000010", 1, 0x1002}, {"F000016", 0, 0x0E02}, {"F000016", 1, 0x1402},
      {"TS00016", 0, 0x0F02}, {"TS00016", 1, 0x1502}, {"TC00000", 0, 0x1000}, {"TC00000", 1, 0x1600},
      {"CS00000", 0, 0x1200}, {"CS00000", 1, 0x1800}, {"CC00000", 1, 0x1880}, {"CN00001", 0, 0x1802},
      {"D009001", 1, 0x1A02}, {"W000001", 1, 0x2802}, {"R000010", 0, 0x0014}, {"X000FFF", 0, 0x01FF},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteAddress18(c.name, c.variant), c.address) << c.name << " v" << c.variant;
  // The bit limit counts points, not words: 128 bits are eight words, while a D run may take 122
  // words.
  const test::LimitCase limits[] = {{"D000000", 122, 1, nullptr}, {"D000000", 123, 1, "00~D000122"},
                                    {"M000000", 128, 1, nullptr}, {"M000000", 129, 1, "00~M000128"}};
  ExpectLimits(CreateType18, limits, "00");
}

}  // namespace
}  // namespace kiltrum
