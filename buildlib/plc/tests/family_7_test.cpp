/*
 * Checks a PLC link whose requests are hex digits written as text, from a colon to carriage return
 * and line feed. Names are padded and range-checked, then declarations and cyclic lists are built
 * into frames and compared with texts wrapped by F. Masks and positions left in the items show
 * where each value lies in the answer.
 */
#include "buildlib/plc/family_7.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

// A frame's bytes behind its big-endian length word.
std::string F(const std::string& text) {
  char length[8];
  std::snprintf(length, sizeof length, "%02X %02X ", unsigned(text.size() >> 8),
                unsigned(text.size() & 0xFF));
  return length + HexText(text);
}

class Type7 : public FamilyTest {
 protected:
  Type7() : FamilyTest("40") {}
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType7, name, count, flags);
  }
};

TEST_F(Type7, Names) {
  // Area letters and hex digits must be upper case, as d1 and D1f show. The numbers are
  // hexadecimal, and the timer and counter areas have two-letter names with ranges of their own.
  test::ExpectNames(session, CheckType7,
                    {{"D6FF", "D06FF"},   {"D700", nullptr},   {"D1", "D0001"},    {"R3DFF", "R3DFF"},
                     {"R3E00", nullptr},  {"X3FF", "X03FF"},   {"X400", nullptr},  {"TN1FF", "TN01FF"},
                     {"TN200", nullptr},  {"CC0FF", "CC00FF"}, {"CN100", nullptr}, {"d1", nullptr},
                     {"D1f", nullptr},    {"D00001", nullptr}, {"Q1", nullptr},    {"TN", nullptr}});
}

TEST_F(Type7, Frames) {
  std::vector<DeviceItem> bit = Declaration("X0013", 1, 1);
  // The bit is read through its word: X0013 is sent as 0010 with count 01 and keeps mask 1 << 3.
  EXPECT_EQ(CreatedFrames(CreateType7, 0, bit), F(":0109FFFF0000010010" "01\x82\x82\r\n"));
  EXPECT_STREQ(bit[0].Name, "X0010");
  EXPECT_EQ(bit[0].BitMask, 0x0008);
  // The second byte pair grows with the data: 09 for a read, plus two bytes for each word written,
  // so two words give 0D and three give 0F. Each word has four placeholder characters.
  EXPECT_EQ(One("D0100", 2, 0),
            F(":010DFFFF01000C0100" "02" + std::string(8, '\x80') + "\x82\x82\r\n"));
  // A bit write has one placeholder character and keeps the bit's own number 0005 instead of its
  // word.
  EXPECT_EQ(One("M0005", 1, 0), F(":0109FFFF0102020005" "01\x80\x82\x82\r\n"));
  EXPECT_EQ(One("TN0010", 1, 1), F(":0109FFFF00000A0010" "01\x82\x82\r\n"));
  LittleEndian();
  EXPECT_EQ(One("TN0010", 1, 1), "19 00 " + HexText(":0109FFFF00000A0010" "01\x82\x82\r\n"));
}

TEST_F(Type7, DeclarationLimits) {
  // Words are limited to 32 and bit reads to 128, while a bit write takes one point. D06FF with
  // count 2 fails by range, not by length.
  const test::LimitCase cases[] = {
      {"D0000", 32, 0, nullptr}, {"D0000", 33, 1, "01~D0020"}, {"M0000", 128, 1, nullptr},
      {"M0000", 129, 1, "01~M0080"}, {"M0000", 2, 0, "01~M0001"}, {"D06FF", 2, 1, "01~D0700"},
  };
  ExpectLimits(CreateType7, cases);
}

TEST_F(Type7, CyclicFrames) {
  // X0003 and X000A share word 0000 and X0012 lies in word 0010, so a count of 02 covers all
  // three. Y0020 needs its own request because the area differs.
  std::vector<DeviceItem> items = Cyclic({"X0003", "X000A", "X0012", "Y0020"});
  EXPECT_EQ(CreatedFrames(CreateType7, 0x80, items),
            F(":0109FFFF0000010000" "02\x82\x82\r\n") + " " +
                F(":0109FFFF0000000020" "01\x82\x82\r\n"));
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
  std::vector<DeviceItem> words;
  // With 33 consecutive words, the last one no longer fits in the first request and starts again
  // at position 1.
  for (int n = 0; n <= 32; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%04X", n);
    words.push_back(Item(name, 1, 0x81));
  }
  CreateType7(tables, 0x80, words);
  EXPECT_EQ(words[31].FramePosition, 32);
  EXPECT_EQ(words[32].FramePosition, 1);
}

// Name ranges at both ends, and frames whose device code and length field the table gives.
TEST_F(Type7, KnownAnswers) {
  test::ExpectNames(session, CheckType7,
                    {{"TC1FF", "TC01FF"}, {"TC200", nullptr}, {"CN0FF", "CN00FF"}, {"CC100", nullptr},
                     {"L3FF", "L03FF"},   {"L400", nullptr},  {"M3FF", "M03FF"},   {"Y400", nullptr},
                     {"R0", "R0000"},     {"D06FF", "D06FF"}});
  EXPECT_EQ(One("R3DFF", 1, 1), F(":0109FFFF00000D3DFF" "01\x82\x82\r\n"));
  EXPECT_EQ(One("D0000", 3, 0),
            F(":010FFFFF01000C0000" "03" + std::string(12, '\x80') + "\x82\x82\r\n"));
}

}  // namespace
}  // namespace kiltrum
