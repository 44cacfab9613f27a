/*
 * Pins down the names, unit kinds and request frames of a PLC family whose device numbers are
 * hexadecimal and whose bit areas can also be addressed as words with a trailing W. Names go
 * through CheckType41, UnitKind41 sorts checked names by data size, and CreateType41 turns
 * declared or cyclic items into frames. Bit reads are folded into the word that holds them, which
 * shows in the address, the mask and the frame position. The station here is "00", and limit
 * messages therefore start with 00~.
 */
#include "buildlib/plc/family_41.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

// The frames compared here end in these six bytes, which count towards the length at the front: 18
// characters of request plus 6 give 0x18.
const std::string kTail = "\x83\x83#01\r";

class Type41 : public FamilyTest {
 protected:
  Type41() : FamilyTest("71") {}
  // This overload hides the fixture's One, so the call inside must be qualified to reach the
  // longer version.
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType41, name, count, flags, "00");
  }
};

TEST_F(Type41, NamesAndKinds) {
  // A word number is the bit number without its last hex digit. Bits up to IN7FF therefore give
  // words up to IN7FW, and IN80W is refused because it would start at bit 800. Lower-case digits
  // and letters are refused as well.
  test::ExpectNames(session, CheckType41,
                    {{"IN1", "IN001"},     {"IN7FF", "IN7FF"},   {"IN800", nullptr},
                     {"IN7FW", "IN07FW"},  {"IN80W", nullptr},   {"CU7W", "CU007W"},
                     {"CU8W", nullptr},    {"M7FF", "M07FF"},    {"M800", nullptr},
                     {"TMW", nullptr},     {"CTW", nullptr},     {"MW", nullptr},
                     {"IN7fW", nullptr},   {"in1", nullptr},     {"WIN1", nullptr},
                     {"INW", nullptr},     {"IN1W2", nullptr},   {"MS3FF", "MS3FF"},
                     {"MS400", nullptr},   {"CT7F", "CT07F"},    {"CT80", nullptr},
                     {"PM7FF", "PM7FF"},   {"TS1FF", "TS1FF"},   {"TS200", nullptr},
                     {"XX1", nullptr},     {"IN00001", nullptr}, {"I", nullptr}});
  // Plain bits give 0. Word forms and the word areas M and TM give 1, and PM gives 2, matching its
  // double-word data.
  EXPECT_EQ(UnitKind41("IN012"), 0);
  EXPECT_EQ(UnitKind41("IN07FW"), 1);
  EXPECT_EQ(UnitKind41("M07FF"), 1);
  EXPECT_EQ(UnitKind41("TM001"), 1);
  EXPECT_EQ(UnitKind41("PM001"), 2);
  EXPECT_EQ(UnitKind41("MS001"), 0);
}

TEST_F(Type41, Frames) {
  // IN012 is bit 2 of word 1, so the frame reads one word at 0001 and the mask is 1 << 2.
  std::vector<DeviceItem> read = Declaration("IN012", 1, 1, "00");
  EXPECT_EQ(CreatedFrames(CreateType41, 0, read), "00 18 " + HexText("$FFFFFFRLIO0001001" + kTail));
  EXPECT_EQ(read[0].BitMask, 0x0004);
  // A bit write repeats the address for every bit, with two data bytes after each: 9 + 3 * 8 + 6 =
  // 39 = 0x27.
  EXPECT_EQ(One("OT000", 3, 0),
            "00 27 " + HexText("$FFFFFFWBIO0000\x80\x80IO0001\x80\x80IO0002\x80\x80" + kTail));
  EXPECT_EQ(One("TM010", 2, 0), "00 1D " + HexText("$FFFFFFWLTM0010" + std::string(8, '\x80') + kTail));
  EXPECT_EQ(One("M07FF", 1, 1), "00 18 " + HexText("$FFFFFFRLM 07FF001" + kTail));
  // The W is dropped from the frame and the hex word number stays, so two words from 7E end
  // exactly on the last word, 7F.
  EXPECT_EQ(One("RL07EW", 2, 1), "00 18 " + HexText("$FFFFFFRLRL007E002" + kTail));
  EXPECT_EQ(One("IN000", 32, 1), "00 18 " + HexText("$FFFFFFRLIO0000002" + kTail));
  // Byte order affects the length field in front; the text of the request stays the same.
  LittleEndian();
  EXPECT_EQ(One("M07FF", 1, 1), "18 00 " + HexText("$FFFFFFRLM 07FF001" + kTail));
}

TEST_F(Type41, EventLimitsAndDoubleWords) {
  // The fourth field is the first point out of range, or nullptr when the run fits. CT and PM are
  // refused even for a single declared point. Thirty written bits fit, so the one named is OT01E,
  // hex 1E being 30.
  const test::LimitCase cases[] = {
      {"CT000", 1, 1, "00~CT000"}, {"PM000", 1, 0, "00~PM000"},  {"OT000", 30, 0, nullptr},
      {"OT000", 31, 0, "00~OT01E"}, {"IN000", 129, 1, "00~IN080"}, {"TM000", 58, 1, nullptr},
      {"TM000", 59, 1, "00~TM03A"}, {"IN07FW", 2, 1, "00~IN080W"},
  };
  ExpectLimits(CreateType41, cases, "00");
}

TEST_F(Type41, CyclicFrames) {
  // The count in the frame is 2 devices, but a double word fills two positions, so the second one
  // starts at 3.
  std::vector<DeviceItem> ct = Cyclic({"CT000", "CT001"}, "00");
  EXPECT_EQ(CreatedFrames(CreateType41, 0x80, ct), "00 18 " + HexText("$FFFFFFRLCT0000002" + kTail));
  EXPECT_EQ(ct[0].FramePosition, 1);
  EXPECT_EQ(ct[1].FramePosition, 3);
  // IN000 and IN00F share word 0 and IN010 lies in word 1, so one frame of two words serves them.
  // Word 7F is too far away to join and gets a frame of its own.
  std::vector<DeviceItem> bits = Cyclic({"IN000", "IN00F", "IN010", "IN07FW"}, "00");
  EXPECT_EQ(CreatedFrames(CreateType41, 0x80, bits),
            "00 18 " + HexText("$FFFFFFRLIO0000002" + kTail) + " 00 18 " +
                HexText("$FFFFFFRLIO007F001" + kTail));
  EXPECT_EQ(bits[1].FramePosition, 1);
  EXPECT_EQ(bits[1].BitMask, 0x8000);
  EXPECT_EQ(bits[2].FramePosition, 2);
  std::vector<DeviceItem> words;
  // This makes 59 words, one more than a frame holds. Index 57 takes position 58, and index 58
  // opens a new frame at position 1.
  for (int n = 0; n <= 58; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "TM%03X", n);
    words.push_back(Item(name, 1, 0x81, "00"));
  }
  CreateType41(tables, 0x80, words);
  EXPECT_EQ(words[57].FramePosition, 58);
  EXPECT_EQ(words[58].FramePosition, 1);
  // The bit IN07F (word 7) and the word IN07FW are different devices.
  DeviceItem bit = Item("IN07F", 1, 0x81, "00"), word = Item("IN07FW", 1, 0x81, "00");
  EXPECT_EQ(MergeTestType41(bit, word), -1);
}

// Range ends of every area pair and word form, and the frames of words and double words.
TEST_F(Type41, KnownAnswers) {
  test::ExpectNames(session, CheckType41,
                    {{"OT7FF", "OT7FF"},   {"RL7FF", "RL7FF"},   {"LK800", nullptr},   {"KR3FF", "KR3FF"},
                     {"KR400", nullptr},   {"CI3FF", "CI3FF"},   {"CO400", nullptr},   {"ST1FF", "ST1FF"},
                     {"ST200", nullptr},   {"TU200", nullptr},   {"CU7F", "CU07F"},    {"CU80", nullptr},
                     {"OT7FW", "OT07FW"},  {"KR3FW", "KR03FW"},  {"KR40W", nullptr},   {"ST1FW", "ST01FW"},
                     {"ST20W", nullptr},   {"TM1FF", "TM1FF"},   {"TM200", nullptr},   {"LM7FF", "LM7FF"},
                     {"LM800", nullptr},   {"PM800", nullptr},   {"M0", "M0000"},      {"MS1", "MS001"},
                     {"MS0W", "MS000W"},   {"PMW", nullptr}});
  EXPECT_EQ(One("TM010", 2, 1), "00 18 " + HexText("$FFFFFFRLTM0010002" + kTail));
  EXPECT_EQ(One("M0010", 1, 1), "00 18 " + HexText("$FFFFFFRLM 0010001" + kTail));
  EXPECT_EQ(One("LM000", 2, 0), "00 1D " + HexText("$FFFFFFWLLM0000" + std::string(8, '\x80') + kTail));
  EXPECT_EQ(One("OT07FW", 1, 0), "00 19 " + HexText("$FFFFFFWLIO007F" + std::string(4, '\x80') + kTail));
  std::vector<DeviceItem> pm = Cyclic({"PM000", "PM001"}, "00");
  EXPECT_EQ(CreatedFrames(CreateType41, 0x80, pm), "00 18 " + HexText("$FFFFFFRLPM0000002" + kTail));
  // The limit of 58 words also holds for bit areas named as words and for writes: hex 3A is 58,
  // the first number outside.
  const test::LimitCase limits[] = {{"KR000W", 58, 1, nullptr}, {"KR000W", 59, 1, "00~KR03AW"},
                                    {"M0000", 59, 0, "00~M003A"}};
  ExpectLimits(CreateType41, limits, "00");
}

}  // namespace
}  // namespace kiltrum
