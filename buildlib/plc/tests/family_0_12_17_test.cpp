#include "buildlib/plc/family_0_12_17.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type0 : public FamilyTest {
 protected:
  Type0() : FamilyTest("10") {}
};

TEST_F(Type0, Names) {
  for (CheckRoutine check : {CheckType0, CheckType17})
    test::ExpectNames(session, check,
                      {{"D1", "D0001"},     {"D1024", nullptr},  {"D8999", nullptr},
                       {"D9000", "D9000"},  {"D9255", "D9255"},  {"D9256", nullptr},
                       {"X7FF", "X07FF"},   {"X800", nullptr},   {"X1a", nullptr},
                       {"TN5", "TN005"},    {"TN256", nullptr},  {"CS255", "CS255"},
                       {"TX1", nullptr},    {"M9001", "M9001"},  {"R8191", "R8191"},
                       {"F256", nullptr},   {"B3FF", "B03FF"},   {"Q1", nullptr},
                       {"D00001", nullptr}, {"D", nullptr}});
  test::ExpectNames(session, CheckType12,
                    {{"D123", "D000123"}, {"X1FFFFFF", nullptr}, {"TN12", "TN00012"},
                     {"XFFFFFF", "XFFFFFF"}, {"D999999", "D999999"}, {"M1A", nullptr}});
}

TEST_F(Type0, BitReadsMoveToTheirWord) {
  struct Case {
    const char* in;
    const char* name;
    uint16_t mask;
  } cases[] = {{"X0013", "X0010", 0x0008}, {"M9007", "M9000", 0x0080}, {"M9016", "M9016", 0x0001},
               {"M9008", "M9000", 0x0100}, {"M0007", "M0000", 0x0080}, {"TC017", "TC016", 0x0002},
               {"D0017", "D0017", 0xFFFF}};
  for (const Case& c : cases) {
    DeviceItem it = Item(c.in, 1, 1);
    ASSERT_EQ(NormaliseType0(tables, it), 0) << c.in;
    EXPECT_STREQ(it.Name, c.name);
    EXPECT_EQ(it.BitMask, c.mask) << c.in;
  }
  DeviceItem twelve = Item("M009007", 1, 1);
  ASSERT_EQ(NormaliseType12(tables, twelve), 0);
  EXPECT_STREQ(twelve.Name, "M009000");
  EXPECT_EQ(twelve.BitMask, 0x0080);
}

TEST_F(Type0, AsciiFrames) {
  EXPECT_EQ(One(CreateType0, "X0013", 1, 1),
            "00 13 " + HexText("\x05" "01FFWR1X001001\x82\x82\r\n"));
  EXPECT_EQ(One(CreateType0, "D0010", 3, 0),
            "00 1F " + HexText("\x05" "01FFWW1D001003" + std::string(12, '\x80') + "\x82\x82\r\n"));
  EXPECT_EQ(One(CreateType0, "M0005", 2, 0),
            "00 15 " + HexText("\x05" "01FFBW1M000502\x80\x80\x82\x82\r\n"));
  SetCode("11");
  EXPECT_EQ(One(CreateType12, "D000123", 1, 1),
            "00 15 " + HexText("\x05" "01FFQR1D00012301\x82\x82\r\n"));
  EXPECT_EQ(One(CreateType12, "TN00012", 1, 0),
            "00 19 " + HexText("\x05" "01FFQW1TN0001201\x80\x80\x80\x80\x82\x82\r\n"));
}

TEST_F(Type0, CyclicFramesHold64WordsOr32Bits) {
  std::vector<DeviceItem> words;
  for (int n = 0; n <= 64; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%04d", n);
    words.push_back(Item(name, 1, 0x81));
  }
  CreateType0(tables, 0x80, words);
  EXPECT_EQ(words[63].FramePosition, 64);
  EXPECT_EQ(words[64].FramePosition, 1);
  std::vector<DeviceItem> bits;
  for (int n = 0; n <= 32; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "M%04d", n * 16);
    bits.push_back(Item(name, 1, 0x81));
  }
  CreateType0(tables, 0x80, bits);
  EXPECT_EQ(bits[31].FramePosition, 32);
  EXPECT_EQ(bits[32].FramePosition, 1);
  EXPECT_NE(bits[32].FrameOffset, bits[31].FrameOffset);
}

class Type17 : public Type0 {
 protected:
  Type17() { SetCode("13"); }
};

TEST_F(Type17, BinaryFrames) {
  EXPECT_EQ(One(CreateType17, "D0100", 1, 1), "00 0A A1 07 00 FF 02 C8 88 00 02 82");
  EXPECT_EQ(One(CreateType17, "X0010", 1, 1), "00 0A A1 07 00 FF 02 04 80 00 04 82");
  EXPECT_EQ(One(CreateType17, "R0005", 1, 0), "00 0C A1 09 00 FF 04 0A 00 00 02 80 80 88");
  EXPECT_EQ(One(CreateType17, "M0011", 1, 0), "00 0C A1 09 00 FF 06 01 00 02 84 00 08 82");
  EXPECT_EQ(One(CreateType17, "M9017", 1, 0), "00 0C A1 09 00 FF 06 01 00 44 87 00 02 82");
  EXPECT_EQ(One(CreateType17, "CN010", 1, 1), "00 0A A1 07 00 FF 02 14 9A 00 02 82");
  SetCode("17");  // variant 2
  EXPECT_EQ(One(CreateType17, "D9001", 1, 1), "00 0A A3 07 00 FF 02 02 9D 00 02 82");
  EXPECT_EQ(Log(), "");
  One(CreateType17, "Y0000", 2, 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~Y0001] is out of range.(EL062)\n");
}

}  // namespace
}  // namespace kiltrum
