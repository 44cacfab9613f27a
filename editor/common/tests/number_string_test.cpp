/*
 * Checks the text, name, number and array helpers, mostly through tables that pair an input with
 * its exact result. The cases sit on the limits: the longest accepted length and one past it,
 * empty input, and double-byte characters that a bytewise routine would cut or misread. Many
 * helpers return 1 or 0 for success and write to an output argument, so the tests also look at
 * what a refused call leaves there. Only the key test changes state outside its own variables, and
 * it puts that back.
 */
#include "editor/common/number_string.h"

#include <gtest/gtest.h>

#include "editor/res/message_ids.h"
#include "platform/base/keys.h"
#include "platform/ui/message_box.h"

namespace {

using Strings = std::vector<std::string>;

// The number is read from the front: blanks are skipped and reading stops at the first other
// character, so "699x" counts as 699 and " 405" as 405, while "M405" has no leading number and
// fits no range. The usb column is true only for 600 to 699, a part of the third range.
TEST(PanelModel, GenerationsByLeadingNumber) {
  struct Case { const char* code; bool g1, g2, g3, usb; } cases[] = {
      {"200", true, false, false, false}, {"399", true, false, false, false},
      {"400", false, true, false, false}, {"599", false, true, false, false},
      {"600", false, false, true, true},  {"699x", false, false, true, true},
      {"700", false, false, true, false}, {"800", false, false, false, false},
      {"", false, false, false, false},   {" 405", false, true, false, false},
      {"M405", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPanelModel200To399(c.code), c.g1) << c.code;
    EXPECT_EQ(IsPanelModel400To599(c.code), c.g2) << c.code;
    EXPECT_EQ(IsPanelModel600To799(c.code), c.g3) << c.code;
    EXPECT_EQ(IsPanelModel600To699(c.code), c.usb) << c.code;
  }
}

// Comma and equals sign both separate. Empty stretches between separators are dropped before
// trimming, so "a,,b" gives two fields, but in "a, " the blank after the comma makes a field that
// is then trimmed to "". With a limit of 2, "x,y,z" gives x and y and the rest is lost.
TEST(SplitFields, SeparatorsTrimmingAndLimit) {
  struct Case { const char* line; int n; Strings fields; } cases[] = {
      {"a, b = c", 32, {"a", "b", "c"}},
      {"a,,b", 32, {"a", "b"}},
      {",a", 32, {"a"}},
      {"a, ", 32, {"a", ""}},
      {"x,y,z", 2, {"x", "y"}},
      {"\t 405 ,\tPANEL 1 ", 32, {"405", "PANEL 1"}},
      {"", 32, {}},
  };
  for (const Case& c : cases) {
    Strings out;
    int count = SplitFields(out, c.line, c.n);
    ASSERT_EQ(count, static_cast<int>(c.fields.size())) << c.line;
    // Only the first count entries are compared; the returned count, not the size of the vector,
    // says how many fields are valid.
    EXPECT_EQ(Strings(out.begin(), out.begin() + count), c.fields) << c.line;
  }
  Strings keep = {"kept"};
  // A line may be 256 characters long. A longer one gives 0 and leaves the caller's list as it
  // was.
  EXPECT_EQ(SplitFields(keep, std::string(257, 'a'), 4), 0);
  EXPECT_EQ(keep, Strings{"kept"});
  EXPECT_EQ(SplitFields(keep, std::string(256, 'a'), 4), 1);
}

TEST(TextRoutines, TrimSeparatorsAndLines) {
  std::string out = "x";
  EXPECT_EQ(TrimBlanks(out, " \t a b \t"), 1);
  EXPECT_EQ(out, "a b");
  // Unlike SplitFields, TrimBlanks empties its output when the text is too long.
  EXPECT_EQ(TrimBlanks(out, std::string(257, 'a')), 0);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(HasNoFieldSeparator(""));
  EXPECT_FALSE(HasNoFieldSeparator("a=b"));
  EXPECT_FALSE(HasNoFieldSeparator("a,b"));

  Strings lines;
  // Only the CR ends a line, so the LF of a pair stays at the head of the next line, and a final
  // CR opens one more, empty line. The result 1 means success and is not the number of lines.
  EXPECT_EQ(SplitLines(lines, "a\r\nb\r"), 1);
  EXPECT_EQ(lines, (Strings{"a", "\nb", ""}));
  EXPECT_EQ(SplitLines(lines, std::string(2001, 'a')), 0);

  std::string flat;
  // Each CR and each LF becomes one dot, so the text keeps its length.
  FlattenLineBreaks(flat, "a\r\nb\n");
  EXPECT_EQ(flat, "a..b.");
  // The result is the length that was kept, 5 for "first".
  EXPECT_EQ(CutAtCarriageReturn(out, "first\rsecond"), 5);
  EXPECT_EQ(out, "first");
  EXPECT_STREQ(GetLineEnd(), "\r\n");
}

// Empty lines at the end are dropped, but one between filled lines keeps its CR, so that C comes
// back as the third line. The joined text may hold 37 characters with the CRs counted: 36 + 1 + 1
// = 38 is refused.
TEST(CaptionLines, JoinAndSplit) {
  std::string joined;
  EXPECT_TRUE(JoinCaptionLines(joined, "A", "", "C", ""));
  EXPECT_EQ(joined, "A\r\rC");
  EXPECT_TRUE(JoinCaptionLines(joined, "A", "", "", ""));
  EXPECT_EQ(joined, "A");
  EXPECT_TRUE(JoinCaptionLines(joined, std::string(37, 'x'), "", "", ""));
  EXPECT_FALSE(JoinCaptionLines(joined, std::string(36, 'x'), "y", "", ""));

  std::string l1 = "old", l2, l3, l4;
  EXPECT_EQ(SplitCaptionLines(l1, l2, l3, l4, "A\r\rC"), 1);
  EXPECT_EQ(Strings({l1, l2, l3, l4}), (Strings{"A", "", "C", ""}));
  // A fifth line gives 0, but the first line has been written by then, which is why l1 holds "1"
  // further down.
  EXPECT_EQ(SplitCaptionLines(l1, l2, l3, l4, "1\r2\r3\r4\r5"), 0);
  EXPECT_EQ(SplitCaptionLines(l1, l2, l3, l4, std::string(38, 'x')), 0);
  EXPECT_EQ(l1, "1");  // a too long caption leaves the lines alone
}

// CrToCrLf adds an LF after every CR, even one that already has it, so running it twice doubles
// the LFs. CrLfToCr removes an LF only after a CR. LfToCrLf adds a CR only to an LF that lacks
// one, and leaves a lone CR alone.
TEST(LineBreaks, ConversionsBetweenEditAndStoredText) {
  // lf: what a text control's bare LFs become for the list files.
  struct Case { const char* text; const char* crlf; const char* cr; const char* lf; } cases[] = {
      {"a\rb", "a\r\nb", "a\rb", "a\rb"},
      {"a\r\nb", "a\r\n\nb", "a\rb", "a\r\nb"},
      {"a\rXb", "a\r\nXb", "a\rXb", "a\rXb"},  // only the LF of a pair goes, never text
      {"end\r", "end\r\n", "end\r", "end\r"},
      {"lf\nonly", "lf\nonly", "lf\nonly", "lf\r\nonly"},
      {"\nx\n\n", "\nx\n\n", "\nx\n\n", "\r\nx\r\n\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(CrToCrLf(out, c.text), 1);
    EXPECT_EQ(out, c.crlf);
    EXPECT_EQ(CrLfToCr(out, c.text), 1);
    EXPECT_EQ(out, c.cr) << c.text;
    EXPECT_EQ(LfToCrLf(out, c.text), 1);
    EXPECT_EQ(out, c.lf) << c.text;
  }
  std::string round;
  CrToCrLf(round, "x\ry\r");
  // Input and output are the same string here, so the routine must cope with writing over its own
  // source.
  CrLfToCr(round, round);
  EXPECT_EQ(round, "x\ry\r");
}

// The limit counts bytes, and a negative one means no limit. "ab" + kanji + "c" is 5 bytes: a
// limit of 3 falls between the two bytes of the kanji and drops back to 2, while 4 takes it whole.
TEST(TruncateText, NeverSplitsADoubleByteCharacter) {
  const std::string kanji = "\x93\xFA";  // one double-byte character
  struct Case { std::string text; int n; std::string want; } cases[] = {
      {"abcdef", 3, "abc"},
      {"abcdef", -1, "abcdef"},
      {"abcdef", 6, "abcdef"},
      {"ab" + kanji + "c", 3, "ab"},         // would cut inside the character
      {"ab" + kanji + "c", 4, "ab" + kanji},
      {"ab" + kanji + "c", 2, "ab"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(TruncateText(out, c.text, c.n), static_cast<int>(c.want.size()));
    EXPECT_EQ(out, c.want) << c.n;
  }
}

// A base name has at most 8 bytes and no dot. A title must also not be a device name, in either
// case of letters, nor hold a slash. A short name may add one dot and an extension of 1 to 3
// characters, and a device name stays barred with an extension.
TEST(Names, BaseTitleAndShortNames) {
  struct Case { std::string name; bool base, title, shortName; } cases[] = {
      {"ABCDEFGH", true, true, true},
      {"ABCDEFGHI", false, false, false},
      {"A.B", false, false, true},
      {"A B", false, false, false},
      {"", false, false, false},
      {"com1", true, false, false},
      {"Clock$", true, false, false},
      {"GENERAL.FNC", false, false, true},
      {"ABC.", false, false, false},
      {"ABCDEFGHI.TXT", false, false, false},
      {"A.TEXT", false, false, false},
      {"A.B.C", false, false, false},
      {"PRN.TXT", false, false, false},
      {"\x95\x5C\x8E\xA6", true, true, true},  // two kanji, one with a backslash trail byte
      {"ABCDEFG\x95", false, false, false},    // half of a double-byte character
      {"\xB1\xB2", true, true, true},          // half-width katakana
      {"A/B", true, false, false},             // a record's name may hold a slash; a file's not
      {"/", true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidBaseName(c.name), c.base) << c.name;
    EXPECT_EQ(IsValidFileTitle(c.name), c.title) << c.name;
    EXPECT_EQ(IsValidShortFileName(c.name), c.shortName) << c.name;
  }
  for (char c : std::string(",.:;<=>?[\\]| ")) EXPECT_FALSE(IsFileNameChar(static_cast<uint8_t>(c))) << c;
  EXPECT_TRUE(IsFileNameChar('!'));
  EXPECT_TRUE(IsFileNameChar(0xA0));
  EXPECT_TRUE(EndsWithBackslash("C:\\DIR\\"));
  EXPECT_TRUE(EndsWithBackslash("/home/"));
  EXPECT_FALSE(EndsWithBackslash(""));
  // The last byte is 0x5C, yet it belongs to the character begun by 0x95, so looking at the final
  // byte alone would give the wrong answer.
  EXPECT_FALSE(EndsWithBackslash("C:\\\x95\x5C"));  // the trail byte of a kanji
}

TEST(BytesAndSums, SwapAndChecksum) {
  EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  const uint8_t three[] = {1, 2, 3};
  // Bytes are summed as 16-bit words, high byte first, and an odd last byte is the high half of a
  // word: 0x0102 + 0x0300 = 0x0402. With the flag set the result has its bytes the other way
  // round, 0x0204.
  EXPECT_EQ(Checksum16(three, 3, false), 0x0402);
  EXPECT_EQ(Checksum16(three, 3, true), 0x0204);
  EXPECT_EQ(Checksum16(three, 0, true), 0);
  const uint8_t wrap[] = {0xFF, 0xFF, 0x00, 0x02};
  // 0xFFFF + 0x0002 = 0x10001; the carry is dropped and not added back in.
  EXPECT_EQ(Checksum16(wrap, 4, false), 0x0001);
}

// Reading skips blanks, takes a sign and stops at the first character that does not fit; with no
// digits the value is 0. Whole numbers beyond 32 bits stop at the nearest limit and do not wrap.
TEST(Numbers, TextConversions) {
  EXPECT_EQ(TextToLong("  -123abc"), -123);
  EXPECT_EQ(TextToLong("+7"), 7);
  EXPECT_EQ(TextToLong("x1"), 0);
  EXPECT_EQ(TextToLong("99999999999"), 2147483647);
  EXPECT_EQ(TextToLong("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(TextToInt("42"), 42);
  EXPECT_DOUBLE_EQ(TextToDouble(" -1.5e2x"), -150.0);
  EXPECT_DOUBLE_EQ(TextToDouble(".25"), 0.25);
  EXPECT_DOUBLE_EQ(TextToDouble("abc"), 0.0);
  EXPECT_STREQ(IntToText(-5), "-5");
  EXPECT_STREQ(LongToText(2147483647L), "2147483647");

  EXPECT_EQ(ParseDigits("SW12", 10), 12);
  // The letters A to F count as 10 to 15 even in base 10, so this gives 11112, while the S and W
  // of "SW12" add nothing.
  EXPECT_EQ(ParseDigits("AB12", 10), 10 * 1000 + 11 * 100 + 1 * 10 + 2);
  EXPECT_EQ(ParseDigits("D1F", 16), 0xD1F);
  EXPECT_EQ(ParseDigits("", 10), 0);
  EXPECT_EQ(ParseDigits("X-", 10), 0);

  EXPECT_EQ(ParseBitString("101"), 5);
  // A character other than 0 counts as a set bit, so "1x0" reads as binary 110.
  EXPECT_EQ(ParseBitString("1x0"), 6);
  EXPECT_EQ(ParseBitString("11111111111111111"), 0xFFFF);  // the 17th character is not read
  std::string bits;
  FormatBitString(bits, 0x8001);
  EXPECT_EQ(bits, "1000000000000001");
  EXPECT_EQ(ParseBitString(bits), 0x8001);
}

// Hexadecimal drops the fraction, so -31.7 becomes 31, or 1F, with the minus sign before &H. A
// positive hexadecimal value has a blank in the place of the sign, hence two leading blanks; a
// positive decimal has one. A decimal with a fraction gets six places, a whole one none.
TEST(Numbers, BasicNumberText) {
  struct Case { bool hex; double v; const char* want; } cases[] = {
      {true, -31.7, " -&H1F "},
      {true, 255.0, "  &HFF "},
      {false, 5.0, " 5 "},
      {false, -12.0, " -12 "},
      {false, 3.25, " 3.250000 "},
      {false, -0.5, " -0.500000 "},
  };
  for (const Case& c : cases) {
    std::string out;
    FormatBasicNumber(out, c.hex, c.v);
    EXPECT_EQ(out, c.want) << c.v;
  }
}

TEST(Texts, TwoStateTextsAndStringLists) {
  EXPECT_STREQ(GetBoolText(2, 1), "True");
  EXPECT_STREQ(GetBoolText(2, 0), "False");
  EXPECT_STREQ(GetBoolText(0, 5), "OK");
  EXPECT_STREQ(GetBoolText(1, 0), "Off");
  EXPECT_STREQ(GetBoolText(7, 0), "???");
  Strings list = {"old"};
  // The first id of 0 ends the list, so msg::True after it is not loaded, and the old contents are
  // replaced.
  EXPECT_EQ(LoadStringList(list, msg::On, msg::Off, 0, msg::True), 1);
  EXPECT_EQ(list, (Strings{"On", "Off"}));
}

TEST(Arrays, ResizeAndCopy) {
  Strings s;
  EXPECT_EQ(SetStringArraySize(s, 3), 1);
  EXPECT_EQ(s.size(), 3u);
  std::vector<uint32_t> d;
  EXPECT_EQ(SetDWordArraySize(d, 2), 1);
  std::vector<uint16_t> w = {1, 2, 3}, copy = {9};
  EXPECT_EQ(CopyWordArray(copy, w), 1);
  EXPECT_EQ(copy, w);
  // Shrinking keeps the elements at the front.
  EXPECT_EQ(SetWordArraySize(w, 1), 1);
  EXPECT_EQ(w, std::vector<uint16_t>{1});
}

TEST(Keys, HeldKeysComeFromTheInterface) {
  EXPECT_FALSE(IsKeyDown(0x10));
  plat::SetKeyStateSource([](int vk) { return vk == 0x10; });
  EXPECT_TRUE(IsKeyDown(0x10));
  EXPECT_FALSE(IsKeyDown(0x11));
  // The source is set through a free function and would outlast this test, so it is taken out
  // again for the tests that follow.
  plat::SetKeyStateSource(nullptr);
}

}  // namespace
