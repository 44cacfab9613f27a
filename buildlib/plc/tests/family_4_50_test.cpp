/*
 * Checks the name rules and the exact request bytes of PLC types 4 and 50. Each fixture class
 * gives FamilyTest a two-character code; the tests then make items with Declaration, a run from
 * one start device, or Cyclic, separate points, and CreatedFrames passes them to the create
 * routine and returns the frames as hex text. The create routine also writes into the items, so
 * Name, BitMask, FramePosition and FrameOffset can be read only after that call. A refusal in the
 * type 4 tests still returns 0 and shows up in the session log, which keeps growing within a test.
 */
#include <gtest/gtest.h>

#include "buildlib/plc/family_4.h"
#include "buildlib/plc/family_50.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type4 : public FamilyTest {
 protected:
  Type4() : FamilyTest("30") {}
};

TEST_F(Type4, Names) {
  // Numbers are octal: B8 is refused for its digit, B2000 for its range. A bare number is a bit
  // and is padded to six digits, but one that starts with 09 keeps its five characters and needs
  // three octal digits after the 09. The literals after \xBA are split because a hex escape would
  // otherwise swallow the digits that follow.
  test::ExpectNames(session, CheckType4,
                    {{"C12", "T0012"}, {"T777", "T0777"}, {"T1000", nullptr}, {"#2177", "#2177"},
                     {"#2200", nullptr}, {"@1", "@000001"}, {"@177777", "@177777"},
                     {"@200000", nullptr}, {"B1777", "B1777"}, {"B2000", nullptr}, {"E5", "E0005"},
                     {"B8", nullptr}, {"W777", "W0777"}, {"W1000", nullptr},
                     {"\xBA" "1577", "\xBA" "1577"}, {"\xBA" "1600", nullptr}, {"12345", "012345"},
                     {"15777", "015777"}, {"16000", nullptr}, {"09123", "09123"}, {"0912", nullptr},
                     {"09128", nullptr}, {"Q1", nullptr}, {"B", nullptr}, {"B12345", nullptr}});
}

TEST_F(Type4, BitReadsFoldIntoTheirGroup) {
  std::vector<DeviceItem> read = Declaration("012345", 1, 1);
  // The last octal digit is the bit, so 012345 is read as bit 5 of group 1234, and the item takes
  // over the group's name.
  EXPECT_EQ(CreatedFrames(CreateType4, 0, read),
            "00 16 " + HexText("::01?0MRGA1234A1234") + " 86 86 0D");
  EXPECT_STREQ(read[0].Name, "\xBA" "1234");
  EXPECT_EQ(read[0].BitMask, 1u << 5);
  std::vector<DeviceItem> write = Declaration("012345", 1, 0);
  // A written bit keeps its own name and the full mask. The length word 0x12 counts the 18 bytes
  // behind it: 14 of text, one 80 as the data place and three closing bytes.
  EXPECT_EQ(CreatedFrames(CreateType4, 0, write), "00 12 " + HexText("::01?0SRR12345") + " 80 86 86 0D");
  EXPECT_STREQ(write[0].Name, "012345");
  EXPECT_EQ(write[0].BitMask, 0xFFFF);
}

TEST_F(Type4, FramesByDevice) {
  // Runs are sent as first and last device in octal, so two words from E0007 end at E0010. Word
  // writes carry two 80 bytes per word, the T write a single one.
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t flags;
    std::string hex;
  } cases[] = {
      {"B0010", 3, 1, "00 16 " + HexText("::01?0MRGB0010B0012") + " 86 86 0D"},
      {"E0007", 2, 0, "00 1A " + HexText("::01?0WRGE0007E0010") + " 80 80 80 80 86 86 0D"},
      {"#2170", 8, 1, "00 14 " + HexText("::01?0RSM21702177") + " 86 86 0D"},
      {"@000001", 1, 1, "00 1A " + HexText("::01?0RFLF1000001000001") + " 86 86 0D"},
      {"T0012", 1, 1, "00 11 " + HexText("::01?0MRLT0012") + " 86 86 0D"},
      {"T0012", 1, 0, "00 11 " + HexText("::01?0SRT0012") + " 80 86 86 0D"},
      {"09123", 2, 1, "00 16 " + HexText("::01?0MRG0912309124") + " 86 86 0D"},
      {"09123", 2, 0, "00 1A " + HexText("::01?0WRG0912309124") + " 80 80 80 80 86 86 0D"},
      {"@000001", 2, 0, "00 1E " + HexText("::01?0WFLF1000001000002") + " 80 80 80 80 86 86 0D"},
      {"\xBA" "0010", 2, 0, "00 1A " + HexText("::01?0WRGA0010A0011") + " 80 80 80 80 86 86 0D"},
      // A run of read bits folds into its groups: one group, or two across a group's end.
      {"012340", 3, 1, "00 16 " + HexText("::01?0MRGA1234A1234") + " 86 86 0D"},
      {"012347", 2, 1, "00 16 " + HexText("::01?0MRGA1234A1235") + " 86 86 0D"},
  };
  for (Case& c : cases) {
    std::vector<DeviceItem> items = Declaration(c.name, c.count, c.flags, "17");
    std::string hex = c.hex;
    // The table is written for station 01 while the items use 17. The first "30 31" in the text is
    // the station, right behind the two colons, so later digits stay untouched.
    hex.replace(hex.find("30 31"), 5, "31 37");  // station 17
    EXPECT_EQ(CreatedFrames(CreateType4, 0, items), hex) << c.name;
  }
  std::vector<DeviceItem> b = Declaration("B0010", 3, 1);
  // The run fits one frame, so the offset stays 0 and the position counts the words from 1.
  CreateType4(tables, 0, b);
  for (uint16_t k = 0; k < 3; ++k) {
    EXPECT_EQ(b[k].FramePosition, k + 1);
    EXPECT_EQ(b[k].FrameOffset, 0);
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(Type4, RefusedRunsAndWrites) {
  // Type 4 refuses a write to #, a written run of bits and a read run of T. For the two runs the
  // message names the first device, whereas an overlong run is reported by the device past the
  // limit.
  std::vector<DeviceItem> readOnly = Declaration("#0010", 1, 0);
  ASSERT_EQ(CreateType4(tables, 0, readOnly), 0);
  std::vector<DeviceItem> bitRun = Declaration("012345", 2, 0);
  ASSERT_EQ(CreateType4(tables, 0, bitRun), 0);
  std::vector<DeviceItem> timers = Declaration("T0010", 2, 1);
  ASSERT_EQ(CreateType4(tables, 0, timers), 0);
  EXPECT_EQ(Log(),
            "Screen [MAIN] : continuous figure of device[01~#0010] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~012345] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~T0010] is out of range.(EL062)\n");
  EXPECT_EQ(bitRun[0].GroupKind, kGroupDropped);
}

TEST_F(Type4, ElementLimits) {
  // A nullptr stands for an accepted run. Reads take 32 words or 128 bits: B0040 is octal for 32,
  // the 33rd word, and 000200 is octal for 128, the 129th bit.
  const test::LimitCase cases[] = {
      {"B0000", 32, 1, nullptr},   {"B0000", 33, 1, "01~B0040"},  {"000000", 128, 1, nullptr},
      {"000000", 129, 1, "01~000200"}, {"W0010", 1, 0, "01~W0010"},
  };
  ExpectLimits(CreateType4, cases);
  std::vector<DeviceItem> bits = Declaration("012340", 3, 1);
  ASSERT_EQ(CreateType4(tables, 0, bits), 0);
  // 012342 is bit 2 of group 1234, and the three bits share position 1 because they lie in one
  // group.
  EXPECT_EQ(bits[2].BitMask, 1u << 2);
  EXPECT_EQ(bits[2].FramePosition, 1);
}

TEST_F(Type4, CyclicOctalNeighboursJoin) {
  std::vector<DeviceItem> items = Cyclic({"W0007", "W0010", "T0011", "T0012"});
  // W0007 and W0010 are octal neighbours and share a frame; T0011 and T0012 are neighbours too but
  // get a frame apiece. The second argument is 0x80 for cyclic points and 0 for declarations.
  EXPECT_EQ(CreatedFrames(CreateType4, 0x80, items),
            "00 14 " + HexText("::01?0MTC00070010") + " 86 86 0D "
            "00 11 " + HexText("::01?0MRLT0011") + " 86 86 0D "
            "00 11 " + HexText("::01?0MRLT0012") + " 86 86 0D");
  EXPECT_EQ(items[1].FramePosition, 2);
}

class Type50 : public FamilyTest {
 protected:
  Type50() : FamilyTest("BF") {}
};

TEST_F(Type50, NamesByVariant) {
  // A missing part before the point becomes 00, the number is padded to four hex digits with its
  // letter case kept, and H00 is appended. Code BF refuses the suffix H05.
  test::ExpectNames(session, CheckType50,
                    {{".1234", "00.1234H00"}, {"1.2", "01.0002H00"}, {"1234", "00.1234H00"},
                     {"0A.ffffH", "0A.ffffH00"}, {"00.1234H05", nullptr}, {"00.12345", nullptr},
                     {"G1.0000", nullptr}, {"00.12G4", nullptr}, {"00.1234H005", nullptr}});
  SetCode("BE");
  // Code BE accepts suffixes up to H13, which is hexadecimal for 19.
  test::ExpectNames(session, CheckType50,
                    {{"00.1234H05", "00.1234H05"}, {"1.2H13", "01.0002H13"}, {"1.2H14", nullptr}});
}

TEST_F(Type50, Frames) {
  std::vector<DeviceItem> read = Declaration("00.1234H00", 1, 1, "5E");
  // The station and the part before the point are sent with 0x20 added: station 5E gives 7E, and
  // 1F in the write below gives 3F.
  EXPECT_EQ(CreatedFrames(CreateType50, 0, read), "00 0B 02 7E 20 20 31 32 33 34 85 85 03");
  std::vector<DeviceItem> write = Declaration("1F.0010H00", 1, 0, "05");
  EXPECT_EQ(CreatedFrames(CreateType50, 0, write),
            "00 0F 02 25 3F 50 30 30 31 30 80 80 80 80 85 85 03");
  SetCode("BE");
  std::vector<DeviceItem> run = Declaration("00.1234H02", 3, 0);
  // Under code BE the position is the suffix plus 1, not the place in the run: H02 gives 3 and H04
  // gives 5. Masking with 0x7FFF keeps the top bit out of the comparison.
  EXPECT_EQ(CreatedFrames(CreateType50, 0, run),
            "00 0F 02 21 20 52 31 32 33 34 14 02 03 00 85 85 03");
  EXPECT_EQ(run[0].FramePosition & 0x7FFF, 3);
  EXPECT_EQ(run[2].FramePosition & 0x7FFF, 5);
  // Twenty-one points from H00 end at H14, one past the last suffix, and the log names that point.
  std::vector<DeviceItem> tooMany = Declaration("00.1234H00", 21, 1);
  CreateType50(tables, 0, tooMany);
  EXPECT_NE(Log().find("device[01~00.1234H14]"), std::string::npos);
}

TEST_F(Type50, CyclicSubIndicesShareAFrame) {
  SetCode("BE");
  std::vector<DeviceItem> items = Cyclic({"00.1234H00", "00.1234H07", "00.1235H00"});
  // H00 and H07 share a frame because their number is the same. The frame for 1235 starts at
  // offset 13: two length bytes plus the 11 bytes they count.
  EXPECT_EQ(CreatedFrames(CreateType50, 0x80, items),
            "00 0B 02 21 20 22 31 32 33 34 85 85 03 00 0B 02 21 20 22 31 32 33 35 85 85 03");
  EXPECT_EQ(items[0].FramePosition, 1);
  EXPECT_EQ(items[1].FramePosition, 8);
  EXPECT_EQ(items[1].FrameOffset, 0);
  EXPECT_EQ(items[2].FrameOffset, 13);
  SetCode("BF");
  std::vector<DeviceItem> single = Cyclic({"00.1234H00", "00.1235H00"});
  ASSERT_EQ(CreateType50(tables, 0x80, single), 0);
  EXPECT_EQ(single[1].FrameOffset, 13);
}

}  // namespace
}  // namespace kiltrum
