/*
 * Checks device names and request frames for three related types against expected text worked out
 * to the byte. Names are tested in padded form, normalising is tested for moving a bit to the word
 * that holds it, and the create routines for the frames they build. In an item's flags, bit 0x01
 * selects a read and 0x80 marks a cyclic item. Messages gather in one session log, so a test that
 * compares it depends on the order of its calls.
 */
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

// A nullptr marks a refused name. Accepted names are padded to a fixed width, and a longer
// spelling such as D00001 is refused although its value fits. D has a gap: 1024 and 8999 fail
// while 9000 passes. X counts in hexadecimal with capital digits, so X7FF passes and X1a does not.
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
  // A bit read drops to the first bit of its group of 16, and BitMask keeps the place: X0013 gives
  // 1 << 3 = 0x0008. From M9000 on, groups count from 9000, which is not a multiple of 16. M9007
  // is therefore bit 7 of M9000, while counting from zero would make it bit 15 of M8992. A word
  // such as D0017 keeps its name and the full mask.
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
  // The literal is split after \x05 because a hex escape swallows every hex digit behind it, here
  // the 01FF. The leading pair is the length, high byte first: 1 + 14 + 4 = 19 = 0x13.
  EXPECT_EQ(One(CreateType0, "X0013", 1, 1),
            "00 13 " + HexText("\x05" "01FFWR1X001001\x82\x82\r\n"));
  // A word write carries four 0x80 bytes per word, so three words need 12.
  EXPECT_EQ(One(CreateType0, "D0010", 3, 0),
            "00 1F " + HexText("\x05" "01FFWW1D001003" + std::string(12, '\x80') + "\x82\x82\r\n"));
  // A bit write keeps its own number instead of moving to M0000, and carries one 0x80 byte per
  // bit.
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
    // Steps of 16 put each bit in a word of its own, so 32 items fill the frame and the next
    // starts again at position 1.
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
  // Runs after the Type0 constructor, so code 13 replaces 10 before a test body starts.
  Type17() { SetCode("13"); }
};

TEST_F(Type17, BinaryFrames) {
  // Inner lengths and addresses go low byte first. A word takes two address steps, so D0100 is
  // 0x8800 + 100 * 2 = 0x88C8. Eight bits also take two, so a 16-bit read asks for 4 instead of 2.
  EXPECT_EQ(One(CreateType17, "D0100", 1, 1), "00 0A A1 07 00 FF 02 C8 88 00 02 82");
  EXPECT_EQ(One(CreateType17, "X0010", 1, 1), "00 0A A1 07 00 FF 02 04 80 00 04 82");
  EXPECT_EQ(One(CreateType17, "R0005", 1, 0), "00 0C A1 09 00 FF 04 0A 00 00 02 80 80 88");
  // A single-bit write addresses a group of eight. M0011 is 8 + 3, giving address 0x8400 + 2 and
  // mask 1 << 3 = 0x08.
  EXPECT_EQ(One(CreateType17, "M0011", 1, 0), "00 0C A1 09 00 FF 06 01 00 02 84 00 08 82");
  EXPECT_EQ(One(CreateType17, "M9017", 1, 0), "00 0C A1 09 00 FF 06 01 00 44 87 00 02 82");
  EXPECT_EQ(One(CreateType17, "CN010", 1, 1), "00 0A A1 07 00 FF 02 14 9A 00 02 82");
  SetCode("17");  // variant 2
  EXPECT_EQ(One(CreateType17, "D9001", 1, 1), "00 0A A3 07 00 FF 02 02 9D 00 02 82");
  EXPECT_EQ(Log(), "");
  One(CreateType17, "Y0000", 2, 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~Y0001] is out of range.(EL062)\n");
}

// Ranges at both ends of the other letters, the frames of the other commands and the limits.
TEST_F(Type0, KnownAnswers) {
  test::ExpectNames(session, CheckType0,
                    {{"M2047", "M2047"}, {"M2048", nullptr}, {"L2047", "L2047"}, {"L2048", nullptr},
                     {"S2047", "S2047"}, {"F255", "F0255"},  {"W3FF", "W03FF"},  {"W400", nullptr},
                     {"R8192", nullptr}, {"TS255", "TS255"}, {"CC0", "CC000"},   {"CN256", nullptr},
                     {"M8999", nullptr}, {"M9255", "M9255"}, {"M9256", nullptr}, {"D1023", "D1023"}});
  test::ExpectNames(session, CheckType12,
                    {{"D1000000", nullptr}, {"TN99999", "TN99999"}, {"TN100000", nullptr},
                     {"M9999", "M009999"},  {"CC1", "CC00001"}});
  EXPECT_EQ(One(CreateType0, "D0000", 3, 1, "1F"), "00 13 " + HexText("\x05" "1FFFWR1D000003\x82\x82\r\n"));
  // A nullptr expects no error; otherwise the text names the first device past the limit, so 65
  // words from D0000 report D0064.
  const test::LimitCase limits[] = {{"D0000", 64, 1, nullptr}, {"D0000", 65, 1, "01~D0064"},
                                    {"M0000", 128, 1, nullptr}, {"M0000", 129, 1, "01~M0128"}};
  ExpectLimits(CreateType0, limits);
  SetCode("11");
  EXPECT_EQ(One(CreateType12, "M000005", 1, 0),
            "00 16 " + HexText("\x05" "01FFJW1M00000501\x80\x82\x82\r\n"));
  EXPECT_EQ(One(CreateType12, "W000010", 2, 0),
            "00 1D " + HexText("\x05" "01FFQW1W00001002" + std::string(8, '\x80') + "\x82\x82\r\n"));
}

TEST_F(Type17, KnownAnswers) {
  struct Case {
    const char* code;
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;
  } cases[] = {
      {"13", "W0010", 1, 1, "00 0A A1 07 00 FF 02 20 90 00 02 82"},
      {"13", "TN005", 1, 1, "00 0A A1 07 00 FF 02 0A 98 00 02 82"},
      {"13", "M9016", 1, 1, "00 0A A1 07 00 FF 02 44 87 00 04 82"},
      {"13", "Y0020", 1, 1, "00 0A A1 07 00 FF 02 08 82 00 04 82"},
      {"13", "TS017", 1, 1, "00 0A A1 07 00 FF 02 84 87 00 04 82"},
      {"13", "CC000", 1, 1, "00 0A A1 07 00 FF 02 40 9C 00 04 82"},
      {"13", "F0008", 1, 1, "00 0A A1 07 00 FF 02 00 87 00 04 82"},
      {"13", "B0010", 1, 1, "00 0A A1 07 00 FF 02 04 86 00 04 82"},
      {"13", "D0000", 2, 0, "00 0E A1 0B 00 FF 04 00 88 00 04 80 80 80 80 82"},
      {"13", "X0005", 1, 0, "00 0C A1 09 00 FF 06 01 00 00 80 00 20 82"},
      {"14", "D0000", 1, 1, "00 0A A2 07 00 FF 02 00 88 00 02 82"},
  };
  for (const Case& c : cases) {
    // The code is set per case because it changes the byte behind the length: A1 for 13, A2 for
    // 14.
    SetCode(c.code);
    EXPECT_EQ(One(CreateType17, c.name, c.count, c.flags, "00"), c.hex) << c.code << " " << c.name;
  }
  SetCode("13");
  const test::LimitCase limits[] = {{"D0000", 122, 1, nullptr}, {"D0000", 123, 1, "00~D0122"}};
  ExpectLimits(CreateType17, limits, "00");
}

}  // namespace
}  // namespace kiltrum
