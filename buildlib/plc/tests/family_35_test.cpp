/*
 * Checks type 35, whose names carry an area digit before the point, from name checking through
 * normalising to finished frames. The create routine turns bit and byte names into word names with
 * a mask when it reads, so items must be inspected after the call. Session code C3 gives text
 * frames, while CF and C4 give binary ones, C4 with cyclic points gathered into a list. A refused
 * declaration shows up in the log and not in the return value, which stays 0.
 */
#include "buildlib/plc/family_35.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type35 : public FamilyTest {
 protected:
  Type35() : FamilyTest("C3") {}
};

TEST_F(Type35, Names) {
  // An EB number without an area digit is split into banks of 0x8000 starting at 9: 0x1FFFF /
  // 0x8000 = 3, so the bank is 9 + 3 = C and the rest is 7FFF. With an explicit digit the bank is
  // kept and the number is reduced, so B.EB9000 becomes B.EB1000.
  test::ExpectNames(session, CheckType35,
                    {{"X10", "1.X0010"}, {".D20", "1.D0020"}, {"2.D0020", "2.D0020"},
                     {"EX10", "0.EX0010"}, {"GM5", "7.GM0005"}, {"U7FFF", "8.U7FFF"},
                     {"EB8000", "A.EB0000"}, {"EB1FFFF", "C.EB7FFF"}, {"EB20000", nullptr},
                     {"B.EB9000", "B.EB1000"}, {"A.EB7FFFH", "A.EB7FFFH"}, {"D10W", nullptr},
                     {"X10.3", nullptr}, {"4.D0020", nullptr}, {"1.EX10", nullptr},
                     {"X7FW", "1.X007FW"}, {"X80W", nullptr}, {"X7FF", "1.X07FF"},
                     {"X800", nullptr}, {"D10.f", "1.D0010.F"}, {"D10H", "1.D0010H"},
                     {"H7FF", "0.H07FF"}, {"1.X12345", nullptr}, {"1.Q10", nullptr},
                     {"1.D", nullptr}, {"1.D1G", nullptr}, {"EZ1", nullptr},
                     // Lengths with the area and the point: 7, 8 with a suffix letter, 9 with .b
                     // for one letter; one more for two letters.
                     {"1.X00010", nullptr}, {"1.X0010W", "1.X0010W"}, {"1.D0010.3", "1.D0010.3"},
                     {"1.D00010.3", nullptr}, {"0.EX0010H", "0.EX0010H"}, {"0.EX00010", nullptr},
                     {"A.EB7FFF.F", "A.EB7FFF.F"}});
}

TEST_F(Type35, ReadsBecomeWordsWithMasks) {
  // The suffix or bit digit moves from the name into the mask. X0123 is bit 3 of word 0012, while
  // H and L select the upper and lower byte of a D word.
  struct Case {
    const char* in;
    const char* name;
    uint16_t mask;
  } cases[] = {{"1.D0010.3", "1.D0010", 0x0008}, {"1.D0010H", "1.D0010", 0xFF00},
               {"1.D0010L", "1.D0010", 0x00FF},  {"1.X0123", "1.X0012", 0x0008},
               {"1.X0012W", "1.X0012", 0xFFFF},  {"1.D0010", "1.D0010", 0xFFFF}};
  for (const Case& c : cases) {
    DeviceItem it = Item(c.in, 1, 1);
    ASSERT_EQ(NormaliseType35(tables, it), 0) << c.in;
    EXPECT_STREQ(it.Name, c.name) << c.in;
    EXPECT_EQ(it.BitMask, c.mask) << c.in;
  }
}

TEST_F(Type35, AsciiFrames) {
  // The text gives the first and the last address, not a count: two words from 0010 are sent as
  // 0010 and 0011. The digit before RDR is the area digit of the name.
  std::vector<DeviceItem> read = Declaration("1.D0010", 2, 1);
  EXPECT_EQ(CreatedFrames(CreateType35, 0, read), "00 16 " + HexText("::01?11RDRD00100011") + " 86 86 0D");
  std::vector<DeviceItem> bit = Declaration("1.D0010.3", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType35, 0, bit), "00 15 " + HexText("::01?11SRRD0010-3") + " 80 86 86 0D");
  // A byte run starting at H goes on with L of the next word, so the three items are D0010H,
  // D0011L and D0011H. Each written byte takes two characters.
  std::vector<DeviceItem> bytes = Declaration("1.D0010H", 3, 0);
  EXPECT_EQ(CreatedFrames(CreateType35, 0, bytes),
            "00 1B " + HexText("::01?11SRBD0010H02") + " 80 80 80 80 80 80 86 86 0D");
  EXPECT_STREQ(bytes[1].Name, "1.D0011L");
  EXPECT_STREQ(bytes[2].Name, "1.D0011H");
  // EX0010 is a bit name, so its word is 0001 and the first and last address are equal.
  std::vector<DeviceItem> two = Declaration("0.EX0010", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType35, 0, two), "00 17 " + HexText("::01?10RDREX00010001") + " 86 86 0D");
  std::vector<DeviceItem> words = Declaration("1.X0001W", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType35, 0, words),
            "00 1E " + HexText("::01?11WDRX00010002") + " 80 80 80 80 80 80 80 80 86 86 0D");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type35, RunsAndBanks) {
  // The three bits are E and F of word 000F and bit 0 of word 0010. The third therefore gets the
  // next word's name, position 2 and mask 0x0001.
  std::vector<DeviceItem> bits = Declaration("1.D000F.E", 3, 1);
  ASSERT_EQ(CreateType35(tables, 0, bits), 0);
  EXPECT_EQ(bits[2].BitMask, 0x0001);
  EXPECT_STREQ(bits[2].Name, "1.D0010");
  EXPECT_EQ(bits[2].FramePosition, 2);
  std::vector<DeviceItem> eb = Declaration("9.EB7FFF", 2, 1);
  ASSERT_EQ(CreateType35(tables, 0, eb), 0);
  EXPECT_STREQ(eb[1].Name, "A.EB0000") << "a run carries into the next bank";
  // Bits can be read in a run but not written in one, so the second item is already out of range.
  std::vector<DeviceItem> written = Declaration("1.X0010", 2, 0);
  ASSERT_EQ(CreateType35(tables, 0, written), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~1.X0011] is out of range.(EL062)\n");
}

TEST_F(Type35, BinaryFrames) {
  SetCode("CF");
  // In binary mode the write of a single bit in a D word is refused, although the same declaration
  // gives a frame under code C3.
  std::vector<DeviceItem> refused = Declaration("1.D0010.3", 1, 0);
  ASSERT_EQ(CreateType35(tables, 0, refused), 0);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[01~1.D0010.3]: This device is write-protected.(EC037)\n");
  // Addresses go low byte first. Word D0010 is 0x1010; its upper byte D0010H is 0x1010 * 2 + 1 =
  // 0x2021, sent as 21 20. X0123 and X012B are both bit 3 of a byte, so just the byte address
  // differs, 0x0224 against 0x0225.
  const test::FrameCase cases[] = {
      {"1.D0010", 1, 1, "00 0A 00 00 06 00 94 01 10 10 01 00"},
      {"1.X0123", 1, 0, "00 0C 00 00 08 00 99 01 00 00 31 24 02 80"},
      {"1.X012B", 1, 0, "00 0C 00 00 08 00 99 01 00 00 31 25 02 80"},
      {"1.D0010H", 2, 0, "00 0A 00 00 06 00 97 01 21 20 80 80"},
      {"1.D0010", 2, 0, "00 0C 00 00 08 00 95 01 10 10 80 80 80 80"},
  };
  ExpectFrames(CreateType35, cases);
  std::vector<DeviceItem> block = Cyclic({"1.D0010", "1.D0011"});
  EXPECT_EQ(CreatedFrames(CreateType35, 0x80, block), "00 0A 00 00 06 00 94 01 10 10 02 00");
}

TEST_F(Type35, Variant2ReadsCyclicPointsAsRandomLists) {
  SetCode("C4");
  // Each list entry is an area byte and a byte address, low byte first: D0010 is 0x1010 * 2 =
  // 0x2020. The items come back reordered with EX in front, so an index into the vector means
  // another device after the call than before it.
  std::vector<DeviceItem> items = Cyclic({"1.D0010", "1.D0020", "0.EX0010"});
  EXPECT_EQ(CreatedFrames(CreateType35, 0x80, items),
            "00 11 00 00 0D 00 98 00 00 03 00 02 0B 01 20 20 01 40 20");
  EXPECT_STREQ(items[0].Name, "0.EX0001");
  EXPECT_EQ(items[2].FramePosition, 3);
}

}  // namespace
}  // namespace kiltrum
