#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include "platform/base/path.h"

using namespace plat;

TEST(CodePage, LeadBytesFollowTheConfiguredPage) {
  struct Case { int cp; uint8_t b; bool lead; } cases[] = {
      {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false},
      {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false},
      {932, 'A', false},  {936, 0xA0, true},  {936, 0xFE, true},  {949, 0xFF, false},
      {1252, 0x81, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLeadByteIn(c.cp, c.b), c.lead) << c.cp << " " << int(c.b);
  EXPECT_EQ(CodePage(), 932);
  EXPECT_TRUE(IsLeadByte(0x93));
  SetCodePage(1252);
  EXPECT_FALSE(IsLeadByte(0x93));
  SetCodePage(932);
}

TEST(CodePage, ConvertsToUtf8ForDisplayOnly) {
  const std::string nihon = "\x93\xFA\x96\x7B";  // "Japan" in Shift-JIS
  EXPECT_EQ(ToUtf8("A" + nihon), "A\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(FromUtf8("A\xE6\x97\xA5\xE6\x9C\xAC"), "A" + nihon);
  // A character the page lacks cannot be stored.
  EXPECT_FALSE(FromUtf8("\xF0\x9F\x98\x80").has_value());
  // A byte that is no character shows as a replacement, the rest still converts.
  EXPECT_EQ(ToUtf8("\xA0Z"), "\xEF\xBF\xBDZ");
}

// IsUtf8 checks a text that should be UTF-8; ShownUtf8 keeps what is well formed and marks the
// rest, so that a toolkit never drops a whole text.
TEST(CodePage, MalformedUtf8IsMarkedNotDropped) {
  struct Case { std::string in; bool utf8; std::string shown; } cases[] = {
      {"Control(ポンプ) out", true, "Control(ポンプ) out"},
      {"", true, ""},
      {"\xC0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is no UTF-8
      {"a\xE3\x83", false, "a\xEF\xBF\xBD\xEF\xBF\xBD"},         // cut short
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.in), c.utf8) << c.in;
    EXPECT_EQ(ShownUtf8(c.in), c.shown) << c.in;
  }
  // A code-page text is converted by where it comes from, whatever its bytes look like.
  EXPECT_EQ(ToUtf8("\xE5\xB8\x92\x75"), "蟶置");
}

TEST(CodePage, CaseFoldingLeavesTrailBytesAlone) {
  EXPECT_TRUE(EqualsNoCase("Screen01", "SCREEN01"));
  EXPECT_FALSE(EqualsNoCase("ab", "abc"));
  // 0x83 0x41 and 0x83 0x61 are two katakana whose trail bytes look like "A" and "a".
  EXPECT_FALSE(EqualsNoCase("\x83\x41", "\x83\x61"));
  EXPECT_EQ(UpperCase("a\x83\x61z"), "A\x83\x61Z");
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
}

TEST(Path, BackslashBecomesSlashExceptInsideDoubleByteCharacters) {
  // 0x95 0x5C is one kanji whose trail byte is a backslash.
  EXPECT_EQ(NativePath("C\\\x95\x5C\\f.txt"), "C/\x95\x5C/f.txt");
  EXPECT_EQ(FolderOf("/a/b/c"), "/a/b");
  EXPECT_EQ(FolderOf("/a"), "/");
  EXPECT_EQ(FolderOf("c"), ".");
  EXPECT_EQ(LeafOf("/a/b/c/"), "c");
}
