/*
 * Checks the name checkers and create routines of types 33, 34 and 42 against fixed answers. A
 * test selects a session code, builds declared or cyclic items and passes them to a create
 * routine, which produces the frames and writes positions and masks back into the items. The item
 * fields therefore hold their answers only after that call. An item flag of 1 leads to a read
 * frame and 0 to a write frame.
 */
#include "buildlib/plc/family_33_34_42.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/frame_text.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::LengthPrefixed;

class Type33 : public FamilyTest {
 protected:
  Type33() : FamilyTest("42") {}
};

TEST_F(Type33, SharedNames) {
  test::ExpectNames(session, CheckType33,
                    {{"X7FW", "X007FW"},  {"X7Fw", "X007FW"},  {"X800", nullptr},   {"X7FF", "X07FF"},
                     {"M1fff", "M1FFF"},  {"M2000", nullptr},  {"D2FFF", "D2FFF"},  {"D3000", nullptr},
                     {"Z37F", "Z037F"},   {"Z380", nullptr},   {"TC3FF", "TC03FF"}, {"TC3FW", "TC003FW"},
                     {"TC40W", nullptr},  {"D1W", nullptr},    {"W7FFF", "W7FFF"},  {"R4000", nullptr},
                     {"CN1FF", "CN01FF"}, {"CN200", nullptr},  {"TN", nullptr},     {"XW", nullptr},
                     {"T1", nullptr},     {"X1G", nullptr},    {"X12345678", nullptr}});
}

TEST_F(Type33, AsciiFrames) {
  // Bit 0x0013 is read through its word: the frame asks for one word from 0010, and the bit is
  // number 3 in it, hence the mask 1 << 3 = 0x0008.
  std::vector<DeviceItem> bit = Declaration("X0013", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType33, 0, bit), LengthPrefixed("::01?1SR0100100001\x86\x86\r"));
  EXPECT_EQ(bit[0].BitMask, 0x0008);
  EXPECT_EQ(One(CreateType33, "D0100", 2, 1), LengthPrefixed("::01?1RD0C01000002\x86\x86\r"));
  EXPECT_EQ(One(CreateType33, "X0010W", 1, 1), LengthPrefixed("::01?1RD0100100001\x86\x86\r"));
  EXPECT_EQ(One(CreateType33, "TN0010", 1, 0),
            LengthPrefixed("::01?1PPW040A00100001\x80\x80\x80\x80\x86\x86\r"));
  EXPECT_EQ(One(CreateType33, "D0001", 1, 0, "37"),
            LengthPrefixed("::37?1WD0C00010001\x80\x80\x80\x80\x86\x86\r"));
  // The byte order affects the length prefix alone; the text stays the one expected for D0100
  // above.
  LittleEndian();
  EXPECT_EQ(One(CreateType33, "D0100", 2, 1), LengthPrefixed("::01?1RD0C01000002\x86\x86\r", true));
}

TEST_F(Type33, DeclarationLimits) {
  // The reported device is the first one past the limit: 64 words from D0000 end at D003F, so a
  // count of 65 names D0040. X007FW is the last word of X, so there the second item fails on the
  // range and not on the count.
  const test::LimitCase cases[] = {
      {"M0000", 2, 0, "01~M0001"},   {"X0000", 128, 1, nullptr},   {"X0000", 129, 1, "01~X0080"},
      {"D0000", 64, 0, nullptr},     {"D0000", 65, 1, "01~D0040"}, {"TN0000", 2, 0, "01~TN0001"},
      {"TN0000", 2, 1, nullptr},     {"X007FW", 2, 1, "01~X0080W"},
  };
  ExpectLimits(CreateType33, cases);
}

TEST_F(Type33, CyclicFrameLimits) {
  // X0013 and X001F share word X0010 and X0020 lies in the next word, which gives one SR frame of
  // two words. X0020W has the same address as X0020 but is a word item, so it gets an RD frame of
  // its own.
  std::vector<DeviceItem> bits = Cyclic({"X0013", "X001F", "X0020", "X0020W"});
  EXPECT_EQ(CreatedFrames(CreateType33, 0x80, bits),
            LengthPrefixed("::01?1SR0100100002\x86\x86\r") + " " +
                LengthPrefixed("::01?1RD0100200001\x86\x86\r"));
  EXPECT_EQ(bits[1].FramePosition, 1);
  EXPECT_EQ(bits[1].BitMask, 0x8000);
  struct Case {
    CreateRoutine create;
    int limit;
  } cases[] = {{CreateType33, 64}, {CreateType34, 64}, {CreateType42, 32}};
  // One item more than the limit is built, so the last one must open a new frame and restart at
  // position 1.
  for (const Case& c : cases) {
    std::vector<DeviceItem> words;
    for (int n = 0; n <= c.limit; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "D%04X", unsigned(n));
      words.push_back(Item(name, 1, 0x81));
    }
    c.create(tables, 0x80, words);
    EXPECT_EQ(words[c.limit - 1].FramePosition, c.limit);
    EXPECT_EQ(words[c.limit].FramePosition, 1);
  }
}

TEST_F(Type33, BinaryFramesOf34) {
  SetCode("43");
  // The first two bytes count the 13 bytes behind them, and 0B counts the 11 after itself. Address
  // and count go low byte first: 0x0100 becomes 00 01.
  EXPECT_EQ(One(CreateType34, "D0100", 2, 1, "00"), "00 0D 7E 0B FF FF 00 00 0C 00 01 02 00 85 85");
  EXPECT_EQ(One(CreateType34, "D0001", 1, 0, "00"), "00 0F 7E 0D FF FF 01 00 0C 01 00 01 00 80 80 85 85");
  // A single bit is addressed by byte and bit: 0x0815 / 8 = 0x102 with remainder 5, sent as 02 01
  // 05.
  EXPECT_EQ(One(CreateType34, "M0815", 1, 0, "00"), "00 0D 7E 0B FF FF 01 02 02 02 01 05 80 85 85");
  LittleEndian();
  EXPECT_EQ(One(CreateType34, "D0100", 2, 1, "00"), "0D 00 7E 0B FF FF 00 00 0C 00 01 02 00 85 85");
}

TEST_F(Type33, AsciiFramesOf42) {
  SetCode("44");
  EXPECT_EQ(One(CreateType42, "D0100", 2, 1), LengthPrefixed(":0109FFFF00000C010002\x82\x82\r\n"));
  // 0D covers eight bytes from FFFF to the count, four data bytes and the closing pair. A byte
  // takes two characters here, so two words fill eight.
  EXPECT_EQ(One(CreateType42, "D0001", 2, 0),
            LengthPrefixed(":010DFFFF01000C000102" + std::string(8, '\x80') + "\x82\x82\r\n"));
  EXPECT_EQ(One(CreateType42, "M0815", 1, 0, "99"),
            LengthPrefixed(":9909FFFF010202020105\x80\x80\x82\x82\r\n"));
}

// Name ranges at both ends; "W" names count words of 16 bits against the bit range.
TEST_F(Type33, KnownAnswers) {
  // CC has 0x200 bits, which make 0x20 words, so CC1FW is the last word name and CC20W is refused.
  test::ExpectNames(session, CheckType33,
                    {{"K1FFF", "K1FFF"},  {"K2000", nullptr},     {"V1FF", "V01FF"},   {"V200", nullptr},
                     {"TN3FF", "TN03FF"}, {"TN400", nullptr},     {"R3FFF", "R3FFF"},  {"Z0", "Z0000"},
                     {"Y7FW", "Y007FW"},  {"Y80W", nullptr},      {"CC1FW", "CC001FW"}, {"CC20W", nullptr},
                     {"W8000", nullptr},  {"CC1FF", "CC01FF"},    {"CC200", nullptr},  {"VW", nullptr}});
}

}  // namespace
}  // namespace kiltrum
