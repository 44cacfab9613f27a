/*
 * Checks three PLC links that frame their text requests between parentheses, each with its own
 * name widths, limits and treatment of bits. Written names go through a check function, and the
 * padded names become declarations or cyclic lists for the create functions. These return frames
 * as hex text and rewrite the items, whose name, mask and position tell where a value sits in the
 * answer. Long runs are checked through the log, where the first bad element is named by station
 * and number.
 */
#include <gtest/gtest.h>

#include "buildlib/plc/family_19.h"
#include "buildlib/plc/family_8_13.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type8 : public FamilyTest {
 protected:
  Type8() : FamilyTest("A0") {}
};

// Bit names hold a decimal word number and one hex bit digit, so R63F is the last R bit and R640
// is refused. The W forms name whole words and take no bit digit. D, T and C are decimal, and C is
// padded to two digits only.
TEST_F(Type8, Names) {
  test::ExpectNames(session, CheckType8,
                    {{"D5", "D0005"}, {"D1535", "D1535"}, {"D1536", nullptr}, {"T127", "T127"},
                     {"T128", nullptr}, {"C5", "C05"}, {"C96", nullptr}, {"R1A", "R01A"},
                     {"R1a", nullptr}, {"R63F", "R63F"}, {"R640", nullptr}, {"X320", nullptr},
                     {"Z31F", "Z31F"}, {"RW1", "RW01"}, {"YW63", "YW63"}, {"ZW32", nullptr},
                     {"D12345", nullptr}, {"D", nullptr}, {"Q1", nullptr}, {"D1A", nullptr}});
}

TEST_F(Type8, BitReadsAreReadThroughTheirWords) {
  // Three bits from R01E: bits E and F of word 01 and bit 0 of word 02 (carry into the word).
  std::vector<DeviceItem> items = Declaration("R01E", 3, 1, "05");
  EXPECT_EQ(CreatedFrames(CreateType8, 0, items), "00 12 " + HexText("(A05DRRW01,02&") +
                                                      " 81 81 29 0D");
  // The third bit would be R020, so its item now names word RW02 with mask 1 and position 2.
  EXPECT_STREQ(items[2].Name, "RW02");
  EXPECT_EQ(items[0].BitMask, 1u << 14);
  EXPECT_EQ(items[1].BitMask, 1u << 15);
  EXPECT_EQ(items[2].BitMask, 1u);
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
}

// The device takes four characters in the frame: C05 is widened to C005, and D0100 loses its
// letter and becomes 0100. Written words are separated by a comma (2C), each with four
// placeholders. A bit write keeps the bit name R01A instead of changing to the word, yet also has
// four placeholders.
TEST_F(Type8, FramesByDevice) {
  const test::FrameCase cases[] = {
      {"C05", 1, 1, "00 12 " + HexText("(A01DRC005,01&") + " 81 81 29 0D"},
      {"D0100", 1, 1, "00 12 " + HexText("(A01DR0100,01&") + " 81 81 29 0D"},
      {"T012", 1, 1, "00 12 " + HexText("(A01DRT012,01&") + " 81 81 29 0D"},
      {"D0100", 2, 0, "00 1C " + HexText("(A01DW0100,02,") + " 80 80 80 80 2C 80 80 80 80 " +
                          HexText("&") + " 81 81 29 0D"},
      {"R01A", 1, 0, "00 17 " + HexText("(A01DWR01A,01,") + " 80 80 80 80 26 81 81 29 0D"},
  };
  ExpectFrames(CreateType8, cases);
}

TEST_F(Type8, CyclicBitJoinsTheNextWord) {
  // R01A is first turned into word RW01 with mask 1 << 10; only then is it adjacent to RW02, and
  // both fit in one read of two words.
  std::vector<DeviceItem> items = Cyclic({"R01A", "RW02"});
  EXPECT_EQ(CreatedFrames(CreateType8, 0x80, items),
            "00 12 " + HexText("(A01DRRW01,02&") + " 81 81 29 0D");
  EXPECT_STREQ(items[0].Name, "RW01");
  EXPECT_EQ(items[0].BitMask, 1u << 10);
  EXPECT_EQ(items[1].FramePosition, 2);
  // Offset 0 means that this item is also served by the first frame.
  EXPECT_EQ(items[1].FrameOffset, 0);
}

TEST_F(Type8, RunPastTheRangeDropsTheDeclaration) {
  // The run covers D1534, D1535 and D1536. Only the last is out of range, but all three items are
  // dropped.
  std::vector<DeviceItem> items = Declaration("D1534", 3, 1);
  ASSERT_EQ(CreateType8(tables, 0, items), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D1536] is out of range.(EL062)\n");
  for (const DeviceItem& it : items) EXPECT_EQ(it.GroupKind, kGroupDropped);
  // This run stays inside the area and fails on length: 32 words are allowed, so element 32 is
  // reported.
  std::vector<DeviceItem> long33 = Declaration("D0000", 33, 1);
  ASSERT_EQ(CreateType8(tables, 0, long33), 0);
  EXPECT_NE(Log().find("device[01~D0032]"), std::string::npos);
}

class Type13 : public FamilyTest {
 protected:
  Type13() : FamilyTest("A1") {}
};

// Here the case of a hex digit is kept, so R12a becomes R012a. The decimal areas refuse hex
// digits, as C1A and DW1A show, and each area has its own padded width.
TEST_F(Type13, Names) {
  test::ExpectNames(session, CheckType13,
                    {{"QW12", "QW012"}, {"F1", "F00001"}, {"C1", "C001"}, {"T999", "T999"},
                     {"D1", "D0001"}, {"W12", "W0012"}, {"R12a", "R012a"}, {"X1F", "X001F"},
                     {"R0G", nullptr}, {"D12345", nullptr}, {"Q1", nullptr}, {"DW1A", nullptr},
                     {"F", nullptr}, {"C1A", nullptr}});
}

TEST_F(Type13, FramesAndLengths) {
  // A timer or counter write carries ",00" per element behind the data placeholders.
  std::vector<DeviceItem> t2 = Declaration("T005", 2, 0);
  std::string data = " 2C 80 80 80 80 2C 80 80 80 80 " + HexText(",00,00&");
  // The name field is six characters wide and filled with blanks: two behind T005, one behind
  // D0010 or RW012.
  EXPECT_EQ(CreatedFrames(CreateType13, 0, t2),
            "00 24 " + HexText("(A01DWT005  ,02") + data + " 81 81 29 0D");
  std::vector<DeviceItem> d = Declaration("D0010", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType13, 0, d), "00 14 " + HexText("(A01DRD0010 ,01&") + " 81 81 29 0D");
  std::vector<DeviceItem> bits = Declaration("R0123", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType13, 0, bits), "00 14 " + HexText("(A01DRRW012 ,01&") + " 81 81 29 0D");
  EXPECT_EQ(bits[0].BitMask, 1u << 3);
  // Z bits are not folded into a word: the second one keeps its own name, mask 1 and position 2.
  // Its number carries in hexadecimal from 012F to 0130.
  std::vector<DeviceItem> z = Declaration("Z012F", 2, 1);
  CreateType13(tables, 0, z);
  EXPECT_STREQ(z[1].Name, "Z0130");
  EXPECT_EQ(z[1].BitMask, 1);
  EXPECT_EQ(z[1].FramePosition, 2);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type13, TimersAndCountersTake29Elements) {
  std::vector<DeviceItem> t29 = Declaration("T000", 29, 1);
  std::vector<DeviceItem> t30 = Declaration("T000", 30, 1);
  ASSERT_EQ(CreateType13(tables, 0, t29), 0);
  EXPECT_EQ(Log(), "");
  ASSERT_EQ(CreateType13(tables, 0, t30), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~T029] is out of range.(EL062)\n");
  // The same limit splits cyclic lists: of 30 counters the first 29 fill one request and the last
  // opens the next at position 1.
  std::vector<DeviceItem> cyclic;
  for (int n = 0; n < 30; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", n);
    cyclic.push_back(Item(name, 1, 0x81));
  }
  ASSERT_EQ(CreateType13(tables, 0x80, cyclic), 0);
  EXPECT_EQ(cyclic[28].FramePosition, 29);
  EXPECT_EQ(cyclic[29].FramePosition, 1);
}

TEST_F(Type13, CyclicBitsJoinByTheirWordOrTheirHexNumber) {
  // A read of an L, R, X or Y bit becomes its word; a Z name stays and counts in hexadecimal.
  DeviceItem bit = Item("L0123", 1, 1);
  ASSERT_EQ(NormaliseType13(tables, bit), 0);
  EXPECT_STREQ(bit.Name, "LW012");
  EXPECT_EQ(bit.BitMask, 1u << 3);
  std::vector<DeviceItem> words = Cyclic({"LW012", "LW013"});
  EXPECT_EQ(CreatedFrames(CreateType13, 0x80, words), "00 14 " + HexText("(A01DRLW012 ,02&") + " 81 81 29 0D");
  std::vector<DeviceItem> z = Cyclic({"Z012F", "Z0130"});
  EXPECT_EQ(CreatedFrames(CreateType13, 0x80, z), "00 14 " + HexText("(A01DRZ012F ,02&") + " 81 81 29 0D");
  EXPECT_EQ(z[1].FramePosition, 2);
  EXPECT_EQ(z[1].BitMask, 1);
}

class Type19 : public FamilyTest {
 protected:
  Type19() : FamilyTest("B0") {}
};

// Upper and lower case name different areas: G runs to 1FFFF and g to 1FFF. The case of the letter
// is therefore kept, while the hex digits behind it are raised, so g1fff becomes g01FFF.
TEST_F(Type19, NamesKeepTheCaseOfTheLetter) {
  test::ExpectNames(session, CheckType19,
                    {{"G1FFFF", "G1FFFF"}, {"G20000", nullptr}, {"g1fff", "g01FFF"},
                     {"g2000", nullptr}, {"mi17FF", "mi17FF"}, {"mi1800", nullptr},
                     {"mi1", "mi0001"}, {"b17F", "b0017F"}, {"b180", nullptr}, {"I1", "I00001"},
                     {"X1", nullptr}, {"G", nullptr}, {"G1234567", nullptr}, {"m1", nullptr},
                     {"GX1", nullptr}});
}

TEST_F(Type19, BitsAreReadAndWrittenThroughTheirWords) {
  // The last hex digit is the bit number, so G1234A is bit 10 of word g01234.
  std::vector<DeviceItem> items = Declaration("G1234A", 1, 1, "1F");
  EXPECT_EQ(CreatedFrames(CreateType19, 0, items),
            "00 15 " + HexText("(01001FRDg0123401") + " 82 82 29 0D");
  EXPECT_STREQ(items[0].Name, "g01234");
  EXPECT_EQ(items[0].BitMask, 1u << 10);
  // Station and word address are also stored in the item itself, here 1F and 1234.
  EXPECT_EQ(items[0].DriverWordA, 0x001F);
  EXPECT_EQ(items[0].DriverWordB, 0x1234);
  std::vector<DeviceItem> write = Declaration("mi0010", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType19, 0, write),
            "00 1B " + HexText("(040001WRmi0010") + " 80 80 80 80 80 80 80 80 82 82 29 0D");
  // Each item carries its own address: the second word has 0011 although the frame names only
  // mi0010.
  EXPECT_EQ(write[1].DriverWordA, 0x0401);
  EXPECT_EQ(write[1].DriverWordB, 0x0011);
}

// The limit is 58 words. Elements 58 and 59 from b00010 are b0004A and b0004B, and here each one
// past the limit gets its own message. The elements within the limit are dropped too.
TEST_F(Type19, WordRunOf60FailsAtElement59) {
  std::vector<DeviceItem> items = Declaration("b00010", 60, 1);
  ASSERT_EQ(CreateType19(tables, 0, items), 0);
  EXPECT_EQ(Log(),
            "Screen [MAIN] : continuous figure of device[01~b0004A] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~b0004B] is out of range.(EL062)\n");
  EXPECT_EQ(items[57].GroupKind, kGroupDropped);
}

TEST_F(Type19, CyclicWordsJoinAndDuplicatesShareLinks) {
  // The repeated g00011 adds no word to the request; both items point to position 2.
  std::vector<DeviceItem> items = Cyclic({"g00010", "g00011", "g00011"});
  ASSERT_EQ(CreateType19(tables, 0x80, items), 0);
  EXPECT_EQ(items[1].FramePosition, 2);
  EXPECT_EQ(items[2].FramePosition, 2);
  EXPECT_EQ(items[2].DriverWordB, 0x0011);
  EXPECT_EQ(Log(), "");
  // At most 58 words share a frame.
  std::vector<DeviceItem> run;
  for (int n = 0; n < 59; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "g%05X", n);
    run.push_back(Item(name, 1, 0x81));
  }
  ASSERT_EQ(CreateType19(tables, 0x80, run), 0);
  EXPECT_EQ(run[57].FramePosition, 58);
  EXPECT_EQ(run[58].FramePosition, 1);
  // The changed offset shows that the 59th word belongs to a second frame, not just to a new
  // position in the first.
  EXPECT_NE(run[58].FrameOffset, run[57].FrameOffset);
}

}  // namespace
}  // namespace kiltrum
