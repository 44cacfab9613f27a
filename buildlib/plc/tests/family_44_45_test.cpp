#include "buildlib/plc/family_44_45.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type44 : public FamilyTest {
 protected:
  Type44() : FamilyTest("EB") {}
};

TEST_F(Type44, Names) {
  test::ExpectNames(session, CheckType44,
                    {{"Y7", "Y00007"}, {"X2000", nullptr}, {"X1777", "X01777"}, {"CT5", "CT0005"},
                     {"CT400", nullptr}, {"C3777", "C03777"}, {"SP777", "SP0777"}, {"GX3777", "GX3777"},
                     {"V77777", "V77777"}, {"A1", "A00001"}, {"A0fff", nullptr}, {"Z1", nullptr},
                     {"X0000001", nullptr}});
}

TEST_F(Type44, CyclicBitsMergeIntoWordUnits) {
  std::vector<DeviceItem> items = Cyclic({"X00000", "X00005", "X00020"});
  EXPECT_EQ(CreatedFrames(CreateType44, 0x80, items), "00 09 21 01 40 01 E0 00 02 17 89");
  EXPECT_STREQ(items[1].Name, "X00000");
  EXPECT_EQ(items[0].BitMask, 0x0001);
  EXPECT_EQ(items[1].BitMask, 0x0020);
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
}

TEST_F(Type44, VBoundariesSplitBlocks) {
  DeviceItem a = Item("V40177", 1, 0x81), b = Item("V40200", 1, 0x81), c = Item("V40176", 1, 0x81);
  EXPECT_EQ(CompareType44(a, b), -1);
  EXPECT_EQ(CompareType44(c, a), 1);
  DeviceItem s = Item("S00000", 1, 0x81), sp = Item("SP0000", 1, 0x81);
  EXPECT_EQ(CompareType44(s, sp), -1);
  for (const char* code : {"EB", "EC"}) {
    SetCode(code);
    std::vector<DeviceItem> items = Cyclic({"V37777", "V40000"});
    CreatedFrames(code[1] == 'B' ? CreateType44 : CreateType45, 0x80, items);
    EXPECT_NE(items[0].FrameOffset, items[1].FrameOffset) << code;
  }
}

TEST_F(Type44, FramesOfBothLinks) {
  EXPECT_EQ(One(CreateType44, "V00010", 2, 0), "00 0D 21 01 46 01 00 08 02 80 80 80 80 17 89");
  EXPECT_EQ(One(CreateType44, "A00001", 1, 1), "00 0A 21 01 50 01 01 00 01 00 17 89");
  EXPECT_EQ(One(CreateType44, "CT0005", 1, 0), "00 08 21 01 44 01 FD 05 17 89");
  std::vector<DeviceItem> a1 = Declaration("A00001", 1, 1), a2 = Declaration("A00002", 1, 1);
  CreateType44(tables, 0, a1);
  CreateType44(tables, 0, a2);
  EXPECT_EQ(a1[0].BitMask, 0xFF00);
  EXPECT_EQ(a2[0].BitMask, 0x00FF);
  EXPECT_EQ(AddressType44("CT0005", true), 0x1905);
  EXPECT_EQ(AddressType44("X00010", false), 0xE008);
  SetCode("EC");
  EXPECT_EQ(One(CreateType45, "V00010", 1, 1), "00 08 01 03 00 08 00 01 8A 8A");
  EXPECT_EQ(One(CreateType45, "X00000", 1, 1), "00 08 01 02 08 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType45, "Y00000", 3, 0), "00 0A 01 0F 08 00 00 03 01 80 8A 8A");
  EXPECT_EQ(One(CreateType45, "A00000", 1, 0), "00 0A 01 47 00 00 00 01 01 80 8A 8A");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type44, WritesToInputsAndMultiPointBitWrites) {
  std::vector<DeviceItem> bits = Declaration("Y00000", 2, 0);
  ASSERT_EQ(CreateType44(tables, 0, bits), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~Y00001] is out of range.(EL062)\n");
  std::string before = Log();
  SetCode("EC");
  std::vector<DeviceItem> input = Declaration("X00010", 1, 0);
  ASSERT_EQ(CreateType45(tables, 0, input), 0);
  EXPECT_EQ(Log(), before + "Screen[MAIN] Device[01~X00010]: This device is write-protected.(EC037)\n");
  EXPECT_EQ(session.deviceErrorFlag, -1);
}

}  // namespace
}  // namespace kiltrum
