/*
 * Exercises one device map over two links: code EB goes with CreateType44 and code EC with
 * CreateType45. Both share the name check and the address function, whose flag picks the link,
 * while frame layout, point limits and write rules differ. Most areas count in octal and A counts
 * in hex, which matters when reading the expected addresses. The fixture starts as EB, so a test
 * must call SetCode before it builds items for the other link.
 */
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
  // The octal areas end at values such as X1777, so X2000 is one step too far. A takes hex digits,
  // but upper case only, so A0fff is refused.
  test::ExpectNames(session, CheckType44,
                    {{"Y7", "Y00007"}, {"X2000", nullptr}, {"X1777", "X01777"}, {"CT5", "CT0005"},
                     {"CT400", nullptr}, {"C3777", "C03777"}, {"SP777", "SP0777"}, {"GX3777", "GX3777"},
                     {"V77777", "V77777"}, {"A1", "A00001"}, {"A0fff", nullptr}, {"Z1", nullptr},
                     {"X0000001", nullptr}});
}

TEST_F(Type44, CyclicBitsMergeIntoWordUnits) {
  // Octal 20 is 16, so X00020 is bit 0 of the second word, while bits 0 and 5 share the first. The
  // frame therefore asks for two units, and the bits keep their places through the masks 0x0001
  // and 0x0020.
  std::vector<DeviceItem> items = Cyclic({"X00000", "X00005", "X00020"});
  EXPECT_EQ(CreatedFrames(CreateType44, 0x80, items), "00 09 21 01 40 01 E0 00 02 17 89");
  EXPECT_STREQ(items[1].Name, "X00000");
  EXPECT_EQ(items[0].BitMask, 0x0001);
  EXPECT_EQ(items[1].BitMask, 0x0020);
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
}

TEST_F(Type44, VBoundariesSplitBlocks) {
  // V40177 and V40200 are neighbours in octal, yet -1 keeps them apart; 1 marks neighbours that
  // may share a block. S and SP must not be mixed up just because they start with the same letter.
  DeviceItem a = Item("V40177", 1, 0x81), b = Item("V40200", 1, 0x81), c = Item("V40176", 1, 0x81);
  EXPECT_EQ(CompareType44(a, b), -1);
  EXPECT_EQ(CompareType44(c, a), 1);
  DeviceItem s = Item("S00000", 1, 0x81), sp = Item("SP0000", 1, 0x81);
  EXPECT_EQ(CompareType44(s, sp), -1);
  for (const char* code : {"EB", "EC"}) {
    SetCode(code);
    // Octal 40000 directly follows 37777, so different frame offsets prove that the split comes
    // from the boundary and not from a gap.
    std::vector<DeviceItem> items = Cyclic({"V37777", "V40000"});
    CreatedFrames(code[1] == 'B' ? CreateType44 : CreateType45, 0x80, items);
    EXPECT_NE(items[0].FrameOffset, items[1].FrameOffset) << code;
  }
}

TEST_F(Type44, FramesOfBothLinks) {
  // V00010 is octal for 8, sent high byte first as 00 08. Area A sends its address and count low
  // byte first, as the next line shows with 01 00 01 00.
  EXPECT_EQ(One(CreateType44, "V00010", 2, 0), "00 0D 21 01 46 01 00 08 02 80 80 80 80 17 89");
  EXPECT_EQ(One(CreateType44, "A00001", 1, 1), "00 0A 21 01 50 01 01 00 01 00 17 89");
  EXPECT_EQ(One(CreateType44, "CT0005", 1, 0), "00 08 21 01 44 01 FD 05 17 89");
  // Area A is made of bytes, two to a word. The odd address takes the high half of the mask and
  // the even address the low half.
  std::vector<DeviceItem> a1 = Declaration("A00001", 1, 1), a2 = Declaration("A00002", 1, 1);
  CreateType44(tables, 0, a1);
  CreateType44(tables, 0, a2);
  EXPECT_EQ(a1[0].BitMask, 0xFF00);
  EXPECT_EQ(a2[0].BitMask, 0x00FF);
  // True asks for the address on the second link: 0x1900 + 5 here, against 0xFD05 in the first
  // link's frame for the same device.
  EXPECT_EQ(AddressType44("CT0005", true), 0x1905);
  EXPECT_EQ(AddressType44("X00010", false), 0xE008);
  SetCode("EC");
  EXPECT_EQ(One(CreateType45, "V00010", 1, 1), "00 08 01 03 00 08 00 01 8A 8A");
  // A bit read on this link asks for the whole word, hence 00 10 for 16 points. A bit write gives
  // the real number of points and a byte count, so three bits need one data byte.
  EXPECT_EQ(One(CreateType45, "X00000", 1, 1), "00 08 01 02 08 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType45, "Y00000", 3, 0), "00 0A 01 0F 08 00 00 03 01 80 8A 8A");
  EXPECT_EQ(One(CreateType45, "A00000", 1, 0), "00 0A 01 47 00 00 00 01 01 80 8A 8A");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type44, WritesToInputsAndMultiPointBitWrites) {
  // The first link writes one bit per frame, so the second point is reported as out of range.
  std::vector<DeviceItem> bits = Declaration("Y00000", 2, 0);
  ASSERT_EQ(CreateType44(tables, 0, bits), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~Y00001] is out of range.(EL062)\n");
  // The log is not cleared, so the next message has to be compared with this text in front. A
  // refused write still returns 0 and is flagged through deviceErrorFlag.
  std::string before = Log();
  SetCode("EC");
  std::vector<DeviceItem> input = Declaration("X00010", 1, 0);
  ASSERT_EQ(CreateType45(tables, 0, input), 0);
  EXPECT_EQ(Log(), before + "Screen[MAIN] Device[01~X00010]: This device is write-protected.(EC037)\n");
  EXPECT_EQ(session.deviceErrorFlag, -1);
}

// Range ends, every area's address on both links, the frames of the other kinds, the limits.
TEST_F(Type44, KnownAnswers) {
  test::ExpectNames(session, CheckType44,
                    {{"GX4000", nullptr}, {"GY0", "GY0000"},  {"C4000", nullptr}, {"CT377", "CT0377"},
                     {"S1777", "S01777"}, {"S2000", nullptr}, {"SP1000", nullptr}, {"T377", "T00377"},
                     {"T400", nullptr},   {"A0FFFF", "A0FFFF"}, {"A10000", nullptr}, {"GZ1", nullptr},
                     {"X8", nullptr}});
  struct Address {
    const char* name;
    uint16_t t44, t45;
  } addresses[] = {
      {"X00000", 0xE000, 0x0800}, {"Y00000", 0xE800, 0x0800}, {"GX0000", 0xC000, 0x0000},
      {"GY0000", 0xD000, 0x0000}, {"S00000", 0xF800, 0x1400}, {"SP0000", 0xFE00, 0x0C00},
      {"T00000", 0xFC00, 0x1800}, {"C00000", 0xF000, 0x0C00}, {"CT0000", 0xFD00, 0x1900},
      {"V00010", 0x0008, 0x0008}, {"A00010", 0x0010, 0x0010},
  };
  for (const Address& a : addresses) {
    EXPECT_EQ(AddressType44(a.name, false), a.t44) << a.name;
    EXPECT_EQ(AddressType44(a.name, true), a.t45) << a.name;
  }
  EXPECT_EQ(One(CreateType44, "Y00000", 1, 1), "00 09 21 01 40 01 E8 00 01 17 89");
  EXPECT_EQ(One(CreateType44, "A00010", 2, 0), "00 0C 21 01 51 01 10 00 02 00 80 80 17 89");
  EXPECT_EQ(One(CreateType44, "Y00005", 1, 0), "00 08 21 01 44 01 E8 05 17 89");
  // On this link a write of V words holds one word fewer than a read. The named points are in the
  // area's own base: octal 73 is 59 and hex 77 is 119.
  const test::LimitCase t44[] = {{"V00000", 59, 0, nullptr}, {"V00000", 60, 0, "01~V00073"},
                                 {"V00000", 60, 1, nullptr}, {"V00000", 61, 1, "01~V00074"},
                                 {"A00000", 119, 1, nullptr}, {"A00000", 120, 1, "01~A00077"},
                                 {"X00000", 128, 1, nullptr}, {"X00000", 129, 1, "01~X00200"}};
  ExpectLimits(CreateType44, t44);
  SetCode("EC");
  EXPECT_EQ(One(CreateType45, "V00010", 3, 1), "00 08 01 03 00 08 00 03 8A 8A");
  EXPECT_EQ(One(CreateType45, "SP0000", 1, 1), "00 08 01 02 0C 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType45, "T00000", 1, 1), "00 08 01 01 18 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType45, "A00000", 2, 0), "00 0B 01 47 00 00 00 02 02 80 80 8A 8A");
  EXPECT_EQ(One(CreateType45, "V00000", 1, 0), "00 0B 01 10 00 00 00 01 02 80 80 8A 8A");
  // Octal 156 is 110 and octal 200 is 128, so each named point is the first one past the limit.
  const test::LimitCase t45[] = {{"V00000", 110, 0, nullptr}, {"V00000", 111, 0, "01~V00156"},
                                 {"A00000", 128, 1, nullptr}, {"A00000", 129, 1, "01~A00080"},
                                 {"Y00000", 128, 0, nullptr}, {"Y00000", 129, 0, "01~Y00200"}};
  ExpectLimits(CreateType45, t45);
  for (const char* input : {"GX0000", "SP0000"}) {
    // Clearing the log on each pass lets the comparison expect a single message.
    BufFree(session.log);
    One(CreateType45, input, 1, 0);
    EXPECT_EQ(Log(), std::string("Screen[MAIN] Device[01~") + input +
                         "]: This device is write-protected.(EC037)\n");
  }
}

}  // namespace
}  // namespace kiltrum
