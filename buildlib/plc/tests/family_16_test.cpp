/*
 * Checks how CheckType16 completes device names and how CreateType16 builds request frames from
 * lists of points. Event runs come from Declaration or One, cyclic lists from Cyclic with mode
 * 0x80. CreateType16 rewrites the items in place with word name, bit mask and frame position, so
 * the tests compare both the frame text and the items.
 */
#include "buildlib/plc/family_16.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/frame_text.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::LengthPrefixed;

class Type16 : public FamilyTest {
 protected:
  Type16() : FamilyTest("41") {}
  // The base call is qualified because this One hides the inherited one; an unqualified call with
  // four arguments would not compile.
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType16, name, count, flags);
  }
};

TEST_F(Type16, Names) {
  test::ExpectNames(session, CheckType16,
                    {{"M12", "M0012"},      {"M999F", "M999F"},     {"M10000", nullptr},
                     {"M001G", nullptr},    {"M001f", nullptr},     {"D0012", "D0012"},
                     {"DD1", nullptr},      {"BD12", "BD0012"},     {"BD10000", nullptr},
                     {"W24.1", "W24.0001"}, {"W25.1", nullptr},     {"W30.9999", "W30.9999"},
                     {"W9.1", nullptr},     {"W24.", nullptr},      {"WB999", "WB0999"},
                     {"WB1000", nullptr},   {"TR9999", "TR9999"},   {"CS1", "CS0001"},
                     {"TX1", nullptr},      {"Q1", nullptr}});
}

TEST_F(Type16, BitsCountFromTheMostSignificantBit) {
  // M0012 is bit 2 of word M0010, and counting from the top gives 0x8000 >> 2 = 0x2000. All three
  // points stay in that word, so one two-byte read serves them.
  std::vector<DeviceItem> items = Declaration("M0012", 3, 1);
  EXPECT_EQ(CreatedFrames(CreateType16, 0, items), LengthPrefixed(":000100010401000200\r\n"));
  const uint16_t masks[] = {0x2000, 0x1000, 0x0800};
  for (int k = 0; k < 3; ++k) {
    EXPECT_STREQ(items[k].Name, "M0010");
    EXPECT_EQ(items[k].BitMask, masks[k]);
    EXPECT_EQ(items[k].FramePosition, 1);
  }
  std::vector<DeviceItem> carry = Declaration("M001F", 2, 1);
  CreatedFrames(CreateType16, 0, carry);
  EXPECT_STREQ(carry[1].Name, "M0020");
  EXPECT_EQ(carry[1].BitMask, 0x8000);
  EXPECT_EQ(carry[1].FramePosition, 2);
}

TEST_F(Type16, Frames) {
  EXPECT_EQ(One("D0010", 1, 0),
            LengthPrefixed(":010100050601000200\x80\x80\x80\x80\r\n"));
  // Two TR points ask for 8 bytes, two W24 points for 4. Numbers go low byte first: WB0999 is
  // 0x03E7, sent as E703.
  EXPECT_EQ(One("TR0005", 2, 1), LengthPrefixed(":0001000B0405000800\r\n"));
  EXPECT_EQ(One("W24.0010", 2, 1), LengthPrefixed(":00010018040A000400\r\n"));
  EXPECT_EQ(One("W33.0001", 1, 1), LengthPrefixed(":00010021040100" "0400\r\n"));
  EXPECT_EQ(One("WB0999", 1, 1), LengthPrefixed(":0001000004E7030200\r\n"));
  LittleEndian();
  EXPECT_EQ(One("TR0005", 2, 1), LengthPrefixed(":0001000B0405000800\r\n", true));
}

TEST_F(Type16, Limits) {
  // The last field names the point expected in the fault, or is null where the run fits. 128 M
  // points fill eight words, so the 129th is M0080; M9990 fails at its 17th point, which would
  // need a fifth digit.
  const test::LimitCase cases[] = {
      {"TR0000", 29, 1, nullptr},         {"TR0000", 30, 1, "01~TR0029"},
      {"W24.0000", 32, 1, nullptr},       {"W24.0000", 33, 1, "01~W24.0032"},
      {"W34.0000", 30, 1, "01~W34.0029"}, {"M0000", 128, 1, nullptr},
      {"M0000", 129, 1, "01~M0080"},      {"M9990", 17, 1, "01~M10000"},
  };
  ExpectLimits(CreateType16, cases);
  std::vector<DeviceItem> twoWords;
  // Thirty two-word points are one more than a frame holds, so the last restarts at position 1.
  for (int n = 0; n <= 29; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "TR%04d", n);
    twoWords.push_back(Item(name, 1, 0x81));
  }
  CreateType16(tables, 0x80, twoWords);
  EXPECT_EQ(twoWords[28].FramePosition, 29);
  EXPECT_EQ(twoWords[29].FramePosition, 1);
  // M0013 is read through M0010, so three M words join into 6 bytes. K0030 is next in number but
  // has another letter and gets its own frame.
  std::vector<DeviceItem> words = Cyclic({"M0000", "M0013", "M0020", "K0030"});
  EXPECT_EQ(CreatedFrames(CreateType16, 0x80, words),
            LengthPrefixed(":000100010400000600\r\n") + " " +
                LengthPrefixed(":000100020403000200\r\n"));
}

// Name ranges at both ends of the "W" forms and the two-word devices.
TEST_F(Type16, KnownAnswers) {
  test::ExpectNames(session, CheckType16,
                    {{"W24.0", "W24.0000"},   {"W99.9999", "W99.9999"}, {"W29.1", nullptr},
                     {"W23.1", nullptr},      {"W24.10000", nullptr},   {"A999F", "A999F"},
                     {"F1", "F0001"},         {"K1000", "K1000"},       {"BD9999", "BD9999"},
                     {"CR1", "CR0001"},       {"TS10000", nullptr},     {"WB0", "WB0000"}});
  // A bit read crossing a word carries into the word and starts again at the top bit.
  std::vector<DeviceItem> items = Declaration("B000E", 3, 1);
  CreatedFrames(CreateType16, 0, items);
  EXPECT_STREQ(items[2].Name, "B0010");
  const uint16_t masks[] = {0x0002, 0x0001, 0x8000};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(items[k].BitMask, masks[k]) << k;
}

}  // namespace
}  // namespace kiltrum
