/*
 * Checks types 36, 37 and 39, which share one fixture base and differ in the session code and the
 * create routine. Names are normalised first, then declared or cyclic items become frames, and the
 * items receive the word name, mask and position that locate them in the answer. The address of an
 * area need not be contiguous with its device numbers, so runs and cyclic units must stop where
 * the address jumps. Type 39 counts its devices in octal. Limits are observed through the log,
 * since a refused declaration still returns 0.
 */
#include "buildlib/plc/family_36_37_39.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type36 : public FamilyTest {
 protected:
  Type36() : FamilyTest("E2") {}
};

TEST_F(Type36, NamesByVariant) {
  // Names in this family are case sensitive and at most four digits long, so Xff and X00001 fail
  // although their numbers are in range.
  test::ExpectNames(session, CheckType36,
                    {{"D100", "D0100"}, {"D429F", "D429F"}, {"D42A0", nullptr}, {"L0FFF", "L0FFF"},
                     {"X7FF", "X07FF"}, {"X800", nullptr}, {"d42a0", nullptr}, {"Xff", nullptr},
                     {"X00001", nullptr}, {"X", nullptr}, {"Q1", nullptr}, {"DW1", nullptr}});
  SetCode("E5");  // type 37 variant 1: the same checker
  test::ExpectNames(session, CheckType36,
                    {{"L0800", nullptr}, {"L07FF", "L07FF"}, {"X0200", nullptr}, {"D428F", "D428F"},
                     {"D4290", nullptr}, {"T80", nullptr}});
}

TEST_F(Type36, CommandLetterFrames) {
  // X up to 03FF starts at E000 but X0400 lies at E800, not E400, and this jump is why runs across
  // 0x0400 are refused below. Reads are rounded down to a word, so X0005 asks for E000. The write
  // of a single bit keeps the exact address, F005 for M0005, and has no count byte, which makes
  // the frame one byte shorter.
  const test::FrameCase cases[] = {
      {"X0005", 1, 1, "00 09 21 01 40 01 E0 00 01 17 89"},
      {"X0405", 1, 1, "00 09 21 01 40 01 E8 00 01 17 89"},
      {"L0800", 1, 1, "00 09 21 01 40 01 D0 00 01 17 89"},
      {"K0010", 1, 1, "00 09 21 01 40 01 FB 10 01 17 89"},
      {"D0100", 2, 0, "00 0D 21 01 46 01 01 00 02 80 80 80 80 17 89"},
      {"M0005", 1, 0, "00 08 21 01 44 01 F0 05 17 89"},
  };
  ExpectFrames(CreateType36, cases);
  // The item is renamed to the word that is read, and the bit survives just in the mask: 1 << 5 =
  // 0x0020.
  std::vector<DeviceItem> read = Declaration("X0005", 1, 1);
  CreateType36(tables, 0, read);
  EXPECT_STREQ(read[0].Name, "X0000");
  EXPECT_EQ(read[0].BitMask, 0x0020);
  LittleEndian();
  EXPECT_EQ(One(CreateType36, "X0005", 1, 1), "09 00 21 01 40 01 E0 00 01 17 89");
}

TEST_F(Type36, DeclarationLimitsAndBoundaries) {
  // Two kinds of limit are mixed here. D counts run into the frame size: 60 words for reading and
  // 59 for writing under E2, 60 for writing under E4, 110 for type 37. X03FE with three bits and
  // L07FF with two fail earlier, because the address jumps at X0400 and L0800. Type 36 writes one
  // bit at a time, while type 37 takes 128.
  struct Case {
    const char* code;
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* failing;  // null: accepted
  } cases[] = {
      {"E2", "X03FE", 3, 1, "01~X0400"},  {"E2", "X03FE", 2, 1, nullptr},
      {"E2", "D0000", 60, 1, nullptr},    {"E2", "D0000", 61, 1, "01~D003C"},
      {"E2", "D0000", 59, 0, nullptr},    {"E2", "D0000", 60, 0, "01~D003B"},
      {"E4", "D0000", 60, 0, nullptr},    {"E2", "M0000", 2, 0, "01~M0001"},
      {"E2", "M0000", 129, 1, "01~M0080"}, {"E3", "D0000", 110, 0, nullptr},
      {"E3", "D0000", 111, 1, "01~D006E"}, {"E3", "M0000", 128, 0, nullptr},
      {"E3", "L07FF", 2, 0, "01~L0800"},
  };
  for (const Case& c : cases) {
    SetCode(c.code);
    // The log is compared as a whole, so each case has to start with an empty one.
    BufFree(session.log);
    std::vector<DeviceItem> items = Declaration(c.name, c.count, c.flags);
    // The second character of the code decides the routine: E3 goes to type 37, E2 and E4 to type
    // 36.
    ASSERT_EQ((c.code[1] == '3' ? CreateType37 : CreateType36)(tables, 0, items), 0);
    if (!c.failing) {
      EXPECT_EQ(Log(), "") << c.code << " " << c.name << " x" << c.count;
      continue;
    }
    EXPECT_EQ(Log(), std::string("Screen [MAIN] : continuous figure of device[") + c.failing +
                         "] is out of range.(EL062)\n")
        << c.code << " " << c.name << " x" << c.count;
  }
}

TEST_F(Type36, CyclicFramesStopAtBoundariesAndEightBitUnits) {
  // The two words follow each other by name, but their addresses E3F0 and E800 do not, so they
  // cannot share a frame.
  std::vector<DeviceItem> boundary = Cyclic({"X03F0", "X0400"});
  EXPECT_EQ(CreatedFrames(CreateType36, 0x80, boundary),
            "00 09 21 01 40 01 E3 F0 01 17 89 00 09 21 01 40 01 E8 00 01 17 89");
  std::vector<DeviceItem> bits;
  // Each name is bit 3 of a different word, so nine bits need nine words. The first eight fill a
  // frame and M0083 opens the next one at its word address F080.
  for (int w = 0; w < 9; ++w) {
    char name[8];
    std::snprintf(name, sizeof name, "M%04X", w * 16 + 3);
    bits.push_back(Item(name, 1, 0x81));
  }
  EXPECT_EQ(CreatedFrames(CreateType36, 0x80, bits),
            "00 09 21 01 40 01 F0 00 08 17 89 00 09 21 01 40 01 F0 80 01 17 89");
  std::vector<DeviceItem> words;
  // Sixty-one words are built: index 59 takes the last position of the first frame and index 60
  // restarts at 1.
  for (int n = 0; n <= 60; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%04X", n);
    words.push_back(Item(name, 1, 0x81));
  }
  CreateType36(tables, 0x80, words);
  EXPECT_EQ(words[59].FramePosition, 60);
  EXPECT_EQ(words[60].FramePosition, 1);
}

class Type37 : public Type36 {
 protected:
  // The base constructor has already selected E2, so this call replaces the code before the test
  // body runs.
  Type37() { SetCode("E3"); }
};

TEST_F(Type37, StationFunctionFrames) {
  // Bits are read in whole words, so the count is 0x0010, and V0003 is rounded down to address
  // 0C00. Y0010 and Y0410 share address 0810 and differ in the function byte, 02 against 01.
  // Losing that byte would mix up the lower and the upper half.
  EXPECT_EQ(One(CreateType37, "Y0010", 1, 1), "00 08 01 02 08 10 00 10 8A 8A");
  EXPECT_EQ(One(CreateType37, "Y0410", 1, 1), "00 08 01 01 08 10 00 10 8A 8A");
  EXPECT_EQ(One(CreateType37, "V0003", 1, 1), "00 08 01 02 0C 00 00 10 8A 8A");
  // The byte 04 behind the word count is the number of data bytes, two for each of the two words.
  EXPECT_EQ(One(CreateType37, "D0000", 2, 0), "00 0D 01 10 00 00 00 02 04 80 80 80 80 8A 8A");
  // Seventeen bits need three data bytes, but positions are counted in words: index 15 is the last
  // bit of word 1 and index 16 is bit 0 of word 2. The comparison leaves out the top bit of
  // FramePosition.
  std::vector<DeviceItem> bits = Declaration("M0000", 17, 0);
  EXPECT_EQ(CreatedFrames(CreateType37, 0, bits), "00 0C 01 0F 0C 00 00 11 03 80 80 80 8A 8A");
  EXPECT_EQ(bits[15].FramePosition & 0x7FFF, 1);
  EXPECT_EQ(bits[16].FramePosition & 0x7FFF, 2);
  EXPECT_EQ(bits[16].BitMask, 0x0001);
  std::vector<DeviceItem> words;
  for (int n = 0; n <= 110; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%04X", n);
    words.push_back(Item(name, 1, 0x81));
  }
  CreateType37(tables, 0x80, words);
  EXPECT_EQ(words[109].FramePosition, 110);
  EXPECT_EQ(words[110].FramePosition, 1);
}

class Type39 : public Type36 {
 protected:
  Type39() { SetCode("EA"); }
};

TEST_F(Type39, OctalNames) {
  // The digits are octal, so X8 is refused, and the padding depends on the prefix: V1 gets five
  // digits, SP137 four. SP has a gap, with SP140 refused and SP320 accepted.
  test::ExpectNames(session, CheckType39,
                    {{"V40400", "V40400"}, {"V40430", nullptr}, {"V1", "V00001"}, {"V00200", nullptr},
                     {"SP137", "SP0137"}, {"SP140", nullptr}, {"SP320", "SP0320"},
                     {"CT177", "CT0177"}, {"CT200", nullptr}, {"GX777", "GX0777"}, {"GY1", nullptr},
                     {"X577", "X00577"}, {"X600", nullptr}, {"X8", nullptr}, {"C737", "C00737"},
                     {"T200", nullptr}, {"S1", "S00001"}, {"X0000001", nullptr}, {"Q1", nullptr}});
}

TEST_F(Type39, FramesAndCyclicUnits) {
  // V01000 is octal, so its address is 0x0200.
  EXPECT_EQ(One(CreateType39, "V01000", 1, 1), "00 09 21 01 40 01 02 00 01 17 89");
  EXPECT_EQ(One(CreateType39, "V00000", 1, 0), "00 0B 21 01 46 01 00 00 01 80 80 17 89");
  EXPECT_EQ(One(CreateType39, "Y00003", 1, 0), "00 08 21 01 44 01 E8 03 17 89");
  // Octal 0010 is 8, so GX0010 is bit 8 of word GX0000 and the mask is 1 << 8 = 0x0100.
  std::vector<DeviceItem> gx = Declaration("GX0010", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType39, 0, gx), "00 09 21 01 40 01 C0 00 01 17 89");
  EXPECT_STREQ(gx[0].Name, "GX0000");
  EXPECT_EQ(gx[0].BitMask, 0x0100);
  std::vector<DeviceItem> nine;
  for (int w = 0; w < 9; ++w) {
    char name[8];
    // The loop counts in decimal and prints octal, so nine consecutive words start at X00000,
    // X00020, X00040 and so on. The ninth begins at 128, which is address E080.
    std::snprintf(name, sizeof name, "X%05o", w * 16);
    nine.push_back(Item(name, 1, 0x81));
  }
  EXPECT_EQ(CreatedFrames(CreateType39, 0x80, nine),
            "00 09 21 01 40 01 E0 00 08 17 89 00 09 21 01 40 01 E0 80 01 17 89");
  // S and SP begin with the same letter but are different areas. A merge test looking at the first
  // letter alone would join them.
  DeviceItem s = Item("S00000", 1, 0x81), sp = Item("SP0001", 1, 0x81);
  EXPECT_EQ(MergeTestType39(s, sp), -1);
}

// Ranges at both ends by variant, the address of every area on both links, octal names of 39.
TEST_F(Type36, KnownAnswers) {
  test::ExpectNames(session, CheckType36,
                    {{"C0FF", "C00FF"}, {"C100", nullptr},  {"K0FF", "K00FF"}, {"K100", nullptr},
                     {"S3FF", "S03FF"}, {"S400", nullptr},  {"V1FF", "V01FF"}, {"V200", nullptr},
                     {"M7FF", "M07FF"}, {"M800", nullptr},  {"X7FF", "X07FF"}, {"L1000", nullptr},
                     {"Q1", nullptr},   {"D12345", nullptr}});
  SetCode("E4");  // variant 1
  test::ExpectNames(session, CheckType36,
                    {{"C07F", "C007F"}, {"C080", nullptr},  {"S0FF", "S00FF"}, {"S100", nullptr},
                     {"M5FF", "M05FF"}, {"M600", nullptr},  {"X1FF", "X01FF"}, {"L7FF", "L07FF"},
                     {"D428F", "D428F"}, {"D4290", nullptr}, {"K0FF", "K00FF"}, {"V0FF", "V00FF"}});
  SetCode("E2");
  // For type 37, L0810 and L0010 reach the same address 0010 through functions 01 and 02. A
  // written K run of three bits takes one data byte.
  struct Case {
    CreateRoutine create;
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;
  } cases[] = {
      {CreateType36, "L0800", 1, 1, "00 09 21 01 40 01 D0 00 01 17 89"},
      {CreateType36, "K0010", 1, 1, "00 09 21 01 40 01 FB 10 01 17 89"},
      {CreateType36, "S0000", 1, 1, "00 09 21 01 40 01 F8 00 01 17 89"},
      {CreateType36, "D0000", 2, 0, "00 0D 21 01 46 01 00 00 02 80 80 80 80 17 89"},
      {CreateType36, "C0001", 1, 0, "00 08 21 01 44 01 FD 01 17 89"},
      {CreateType37, "D0100", 2, 1, "00 08 01 03 01 00 00 02 8A 8A"},
      {CreateType37, "L0810", 1, 1, "00 08 01 01 00 10 00 10 8A 8A"},
      {CreateType37, "L0010", 1, 1, "00 08 01 02 00 10 00 10 8A 8A"},
      {CreateType37, "V0010", 1, 1, "00 08 01 02 0C 10 00 10 8A 8A"},
      {CreateType37, "K0000", 3, 0, "00 0A 01 0F 17 00 00 03 01 80 8A 8A"},
      {CreateType37, "X0400", 1, 1, "00 08 01 01 08 00 00 10 8A 8A"},
  };
  for (const Case& c : cases) {
    // Both routines appear in one table, so the code has to be switched with each row before the
    // frame is built.
    SetCode(c.create == CreateType36 ? "E2" : "E3");
    EXPECT_EQ(One(c.create, c.name, c.count, c.flags), c.hex) << c.name;
  }
  SetCode("E4");
  const test::LimitCase v1[] = {{"D0000", 60, 0, nullptr}, {"D0000", 61, 0, "01~D003C"}};
  ExpectLimits(CreateType36, v1);
  SetCode("E2");
  // A write under E2 holds one word less than under E4. L07FE with three bits is far below any
  // count limit and fails because its third bit is L0800.
  const test::LimitCase v0[] = {{"D0000", 59, 0, nullptr}, {"D0000", 60, 0, "01~D003B"},
                                {"L07FE", 3, 1, "01~L0800"}};
  ExpectLimits(CreateType36, v0);
}

TEST_F(Type39, KnownAnswers) {
  // V consists of separate ranges, such as 0 to 177, 1000 to 1177 and 1400 to 7777, all octal.
  // Comparing a number with the lowest and highest V alone would let V200 and V1200 through.
  test::ExpectNames(session, CheckType39,
                    {{"X577", "X00577"},   {"X600", nullptr},     {"T177", "T00177"},   {"T200", nullptr},
                     {"S577", "S00577"},   {"SP0", "SP0000"},     {"SP617", "SP0617"},  {"SP620", nullptr},
                     {"SP300", nullptr},   {"C737", "C00737"},    {"C740", nullptr},    {"CT0", "CT0000"},
                     {"GX777", "GX0777"},  {"GX1000", nullptr},   {"V177", "V00177"},   {"V200", nullptr},
                     {"V1000", "V01000"},  {"V1177", "V01177"},   {"V1200", nullptr},   {"V1400", "V01400"},
                     {"V7777", "V07777"},  {"V10000", nullptr},   {"V40000", "V40000"}, {"V40037", "V40037"},
                     {"V40040", nullptr},  {"V41215", "V41215"},  {"V41230", "V41230"}, {"V41231", nullptr},
                     {"V41214", nullptr},  {"V41147", "V41147"},  {"V41150", nullptr},  {"GY1", nullptr}});
  EXPECT_EQ(One(CreateType39, "V00010", 2, 1), "00 09 21 01 40 01 00 08 02 17 89");
  // Octal 0017 is bit 15, so CT0017 and C00017 are both still read through word 0 of their area.
  EXPECT_EQ(One(CreateType39, "CT0017", 1, 1), "00 09 21 01 40 01 FD 00 01 17 89");
  EXPECT_EQ(One(CreateType39, "C00017", 1, 1), "00 09 21 01 40 01 F0 00 01 17 89");
  EXPECT_EQ(One(CreateType39, "V00000", 1, 0), "00 0B 21 01 46 01 00 00 01 80 80 17 89");
  EXPECT_EQ(One(CreateType39, "Y00001", 1, 0), "00 08 21 01 44 01 E8 01 17 89");
  // The reported name is octal as well: the 61st word has index 60, which is 74 in octal.
  const test::LimitCase limits[] = {{"V00000", 60, 0, nullptr}, {"V00000", 61, 1, "01~V00074"},
                                    {"X00000", 2, 0, "01~X00001"}};
  ExpectLimits(CreateType39, limits);
}

}  // namespace
}  // namespace kiltrum
