/*
 * Checks type 38, whose octal names are mapped to numbered blocks in a way that depends on the
 * variant, which the session code selects. A name is checked, its kind and block are derived, and
 * the create routine builds frames of one fixed length from them. Bits, bytes and words are
 * distinct kinds with their own units, so merging, masks and counts are tested for each. Runs have
 * to stop where the blocks stop being consecutive, even if the next name is valid.
 */
#include "buildlib/plc/family_38.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type38 : public FamilyTest {
 protected:
  Type38() : FamilyTest("E6") {}
  // Binds the create routine so that the tests can leave it out. This member hides the inherited
  // One, so the base version has to be called by its qualified name.
  std::string One(const char* name, uint16_t count, uint8_t flags, const char* st = "01") {
    return FamilyTest::One(CreateType38, name, count, flags, st);
  }
};

TEST_F(Type38, NamesKindsAndBlocksByVariant) {
  // R names are single bytes and RW names are words of two bytes, so RW needs an even number:
  // RW0402 passes and RW0401 does not. R0480 fails because 8 is not an octal digit.
  test::ExpectNames(session, CheckType38,
                    {{"R400", "R0400"}, {"R0600", nullptr}, {"R0160", nullptr}, {"RW0401", nullptr},
                     {"RW402", "RW0402"}, {"TCN600", "TCN0600"}, {"TCC677", "TCC0677"},
                     {"TCC700", nullptr}, {"TCX600", nullptr}, {"R0480", nullptr},
                     {"IO13", "IO0013"}, {"IO1067", "IO1067"}, {"IO1070", nullptr},
                     {"SG0", nullptr}, {"SR400", "SR0400"}, {"XX1", nullptr}, {"R04000", nullptr}});
  SetCode("E8");  // variant 2
  test::ExpectNames(session, CheckType38, {{"R0160", "R0160"}, {"SG1400", "SG1400"}, {"IO1000", nullptr}});
  SetCode("E9");  // variant 3
  test::ExpectNames(session, CheckType38, {{"TCC0626", nullptr}, {"TCN625", "TCN0625"}, {"SR400", nullptr}});

  // Kind 0 is a bit, 1 a byte and 2 a word; TCC and TCN share numbers but differ in kind. An R
  // block holds two bytes, so RW0402 is block 66, one after R0400 at 65. The same name can lie in
  // different blocks: R0700 is 129 in variant 0 and 201 in variant 2.
  struct Case {
    const char* name;
    uint16_t variant;
    uint8_t kind;
    int16_t block;
  } cases[] = {
      {"R0400", 0, 1, 65},   {"RW0402", 0, 2, 66},  {"R0700", 0, 1, 129}, {"R0160", 2, 1, 129},
      {"R0700", 2, 1, 201},  {"R0400", 3, 1, 23},   {"TCN0600", 0, 2, 1}, {"IO0013", 0, 0, 2},
      {"IO0700", 1, 0, 41},  {"IR0200", 1, 0, 33},  {"IR0770", 1, 0, 48}, {"TCC0600", 1, 0, 65},
      {"IR0760", 3, 0, 36},  {"TCC0600", 3, 0, 33}, {"SG0030", 3, 0, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceKind38(c.name), c.kind) << c.name;
    EXPECT_EQ(BlockAddress38(c.name, c.variant), c.block) << c.name << " variant " << c.variant;
  }
}

TEST_F(Type38, Frames) {
  // The offsets count from the byte after the length prefix. The tail is the kind, the device
  // number with its high byte first, and a count: TCN0600 is kind 02 and octal 0600 = 0x0180. The
  // text carries the block and the size in bytes, so R0400 gives 0041 and 0004, because three
  // bytes touch two blocks. For R the tail counts words when reading and bytes when writing, 02
  // against 03.
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* text;  // offsets 2-15
    const char* tail;  // offsets 18-21
  } cases[] = {
      {"IO0013", 1, 1, "01030002000101", "00 00 0B 01"},
      {"IO0010", 9, 1, "01030002000201", "00 00 08 02"},
      {"R0400", 3, 1, "01010041000401", "01 01 00 02"},
      {"R0401", 3, 0, "01810041000401", "01 01 01 03"},
      {"R0400", 3, 0, "01810041000401", "01 01 00 03"},
      {"RW0402", 2, 0, "01810042000401", "02 01 02 02"},
      {"TCN0600", 1, 1, "01010001000201", "02 01 80 01"},
  };
  for (const Case& c : cases) {
    std::string body = "21 01 " + HexText(c.text) + " 17 89 " + c.tail;
    EXPECT_EQ(One(c.name, c.count, c.flags), "00 16 " + body) << c.name;
  }
  LittleEndian();
  EXPECT_EQ(One("IO0013", 1, 1), "16 00 21 01 " + HexText("01030002000101") + " 17 89 00 00 0B 01");
}

TEST_F(Type38, OneStationValueInEveryFrameAndWordA) {
  // The station text is decimal: "12" gives the first byte 0x20 + 12 = 0x2C and the hex text 0C.
  // Declared and cyclic items must agree on it.
  std::vector<DeviceItem> event = Declaration("IO0013", 1, 1, "12");
  EXPECT_EQ(CreatedFrames(CreateType38, 0, event),
            "00 16 2C 01 " + HexText("0C030002000101") + " 17 89 00 00 0B 01");
  EXPECT_EQ(event[0].DriverWordA, 12);
  EXPECT_EQ(event[0].DriverWordB, 2);
  EXPECT_EQ(event[0].BitMask, 0x0008);
  std::vector<DeviceItem> cyclic = Cyclic({"IO0013"}, "12");
  EXPECT_EQ(CreatedFrames(CreateType38, 0x80, cyclic),
            "00 16 2C 01 " + HexText("0C030002000101") + " 17 89 00 00 0B 01");
  EXPECT_EQ(cyclic[0].DriverWordA, 12);
  // The station is kept in DriverWordA for the bit item, whereas a byte item gets 0xFFFF there.
  // R0400 is the even byte of its word and occupies the upper half, hence 0xFF00.
  std::vector<DeviceItem> word = Declaration("R0400", 1, 1, "12");
  CreatedFrames(CreateType38, 0, word);
  EXPECT_EQ(word[0].DriverWordA, 0xFFFF);
  EXPECT_EQ(word[0].BitMask, 0xFF00);
}

TEST_F(Type38, DeclarationsAcrossBoundariesFail) {
  // R0377 and R0400 are both valid under E8 and adjacent by number, yet their blocks are 200 and
  // 65, so a run across them is refused. Counts follow octal numbering: the 65th TCN from 0600 is
  // 0700.
  struct Case {
    const char* code;
    const char* name;
    uint16_t count;
    const char* failing;  // null: accepted
  } cases[] = {
      {"E6", "IO0760", 8, nullptr},      {"E6", "IO0760", 9, "01~IO0770"},
      {"E6", "IO0767", 2, "01~IO0770"},  {"E8", "R0377", 2, "01~R0400"},
      {"E7", "IR0177", 2, "01~IR0200"},  {"E6", "TCN0600", 64, nullptr},
      {"E6", "TCN0600", 65, "01~TCN0700"}, {"E6", "IR0200", 128, nullptr},
  };
  for (const Case& c : cases) {
    SetCode(c.code);
    BufFree(session.log);
    // The frame is of no interest here; the call is made for what it writes to the log.
    One(c.name, c.count, 1);
    if (!c.failing)
      EXPECT_EQ(Log(), "") << c.code << " " << c.name;
    else
      EXPECT_EQ(Log(), std::string("Screen [MAIN] : continuous figure of device[") + c.failing +
                           "] is out of range.(EL062)\n")
          << c.code << " " << c.name;
  }
}

TEST_F(Type38, CyclicUnitsAreBytes) {
  SetCode("E8");
  std::vector<DeviceItem> bytes;
  for (int b = 0; b < 17; ++b) {
    char name[8];
    // 01000 is an octal literal, so the names step through 17 consecutive bytes from IR1000, one
    // more than a frame takes.
    std::snprintf(name, sizeof name, "IR%04o", 01000 + 8 * b);
    bytes.push_back(Item(name, 1, 0x81));
  }
  std::vector<DeviceItem> sameByte = Cyclic({"IR1000", "IR1003"});
  CreatedFrames(CreateType38, 0x80, sameByte);
  EXPECT_EQ(sameByte[1].FramePosition, 1);
  EXPECT_EQ(sameByte[1].BitMask, 0x0008);
  CreatedFrames(CreateType38, 0x80, bytes);
  EXPECT_EQ(bytes[15].FramePosition, 16);
  EXPECT_EQ(bytes[16].FramePosition, 1);
  // Position 1 alone would not prove a split, so the frame offsets are compared too.
  EXPECT_NE(bytes[16].FrameOffset, bytes[15].FrameOffset);
  // IR of variant 2 is not contiguous behind byte 0o77.
  DeviceItem a = Item("IR0770", 1, 0x81), b = Item("IR1000", 1, 0x81);
  // The merge test gives 0 for the same unit, 1 for the next one and -1 when the items cannot
  // share a frame. IR0770 and IR1000 are neighbours in variant 0 but not in variant 2, so the
  // variant has to be passed correctly.
  EXPECT_EQ(MergeTestType38(a, b, 2), -1);
  EXPECT_EQ(MergeTestType38(a, b, 0), 1);
  DeviceItem r0 = Item("R0400", 1, 0x81), r1 = Item("R0401", 1, 0x81), r2 = Item("R0402", 1, 0x81);
  // For R the unit is a block of two bytes: 0400 and 0401 share one, and 0402 starts the next.
  EXPECT_EQ(MergeTestType38(r0, r1, 0), 0);
  EXPECT_EQ(MergeTestType38(r1, r2, 0), 1);
}

// Ranges at both ends by variant, block addresses of the other branches, a station of two
// digits, and the limits of words and bytes.
TEST_F(Type38, KnownAnswers) {
  test::ExpectNames(session, CheckType38,
                    {{"R0577", "R0577"},     {"R0777", "R0777"},   {"RW0576", "RW0576"}, {"IO0177", "IO0177"},
                     {"IO0200", nullptr},    {"IO0700", "IO0700"}, {"IR0377", "IR0377"}, {"IR0400", nullptr},
                     {"IR1077", "IR1077"},   {"IR1100", nullptr},  {"TCN0677", "TCN0677"}, {"TCN0700", nullptr}});
  SetCode("E7");  // variant 1
  test::ExpectNames(session, CheckType38,
                    {{"IO0157", "IO0157"}, {"IO0160", nullptr}, {"IR0160", "IR0160"}, {"IR0777", "IR0777"},
                     {"SG0177", "SG0177"}, {"SG0200", nullptr}, {"SR0400", nullptr}, {"R0700", nullptr}});
  SetCode("E9");  // variant 3
  test::ExpectNames(session, CheckType38,
                    {{"IO0027", "IO0027"}, {"IO0030", nullptr}, {"IR0140", "IR0140"}, {"IR0137", nullptr},
                     {"SG0137", "SG0137"}, {"SG0140", nullptr}});
  // Within an R range the block is the start block plus half the distance: R0677 in variant 2 is
  // 65 + 191 / 2 = 160, rounded down. TCN0677 in variant 0 is 1 + 63 = 64, since a TCN number is a
  // whole word.
  struct Case {
    const char* name;
    uint16_t variant;
    int16_t block;
  } cases[] = {
      {"IO1000", 0, 65}, {"RW0576", 0, 128}, {"TCN0677", 0, 64}, {"IO0157", 1, 14},  {"IR0160", 1, 15},
      {"SG0000", 1, 17}, {"R0400", 1, 65},   {"R0400", 2, 65},   {"R0677", 2, 160},  {"R0377", 2, 200},
      {"IR1000", 2, 65}, {"SG1400", 2, 97},  {"IR0140", 3, 13},  {"IR0757", 3, 62},  {"TCN0625", 3, 22},
      {"R0577", 3, 86},
  };
  for (const Case& c : cases) EXPECT_EQ(BlockAddress38(c.name, c.variant), c.block) << c.name << " v" << c.variant;
  SetCode("E6");
  EXPECT_EQ(One("TCC0600", 1, 1), "00 16 21 01 " + HexText("01030031000101") + " 17 89 00 01 80 01");
  EXPECT_EQ(One("IO0013", 1, 1, "10"), "00 16 2A 01 " + HexText("0A030002000101") + " 17 89 00 00 0B 01");
  BufFree(session.log);
  // RW advances two numbers per item, so 33 words from 0700 reach octal 1000, while 64 single
  // bytes end at 0777.
  const test::LimitCase v0[] = {{"R0700", 64, 1, nullptr}, {"RW0700", 33, 1, "01~RW1000"}};
  ExpectLimits(CreateType38, v0);
  SetCode("E8");
  // Here the count and not the range stops the run: R0360 is the 129th byte, and the area still
  // goes on to R0377.
  const test::LimitCase v2[] = {{"R0160", 128, 1, nullptr}, {"R0160", 129, 1, "01~R0360"}};
  ExpectLimits(CreateType38, v2);
}

}  // namespace
}  // namespace kiltrum
