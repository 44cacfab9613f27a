#include "platform/base/mbcs_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/path.h"

using namespace plat;

namespace {

constexpr size_t npos = std::string_view::npos;

// Every double-byte character of 932 whose second byte is a printable ASCII code (0x40-0x7E: "@",
// the letters, "[", "\", "]", "^", "_", "`", "{", "|", "}", "~"), after every lead byte.
std::vector<std::string> AsciiTrailCharacters() {
  std::vector<std::string> out;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0x7E; ++trail) out.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  }
  return out;
}

std::string Hex(const std::string& c) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X %02X", static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]));
  return b;
}

}  // namespace

TEST(MbcsName, SecondBytesAreNeverTakenForCharacters) {
  const std::vector<std::string> all = AsciiTrailCharacters();
  ASSERT_EQ(all.size(), 60u * 63u);
  for (const std::string& c : all) {
    SCOPED_TRACE(Hex(c));
    const char t = c[1];
    // Turning "\" round, and finding the separators.
    EXPECT_EQ(NativePath("P\\" + c + "\\" + c + c), "P/" + c + "/" + c + c);
    EXPECT_EQ(LastSeparator(c + "\\" + c), 2u);
    EXPECT_EQ(LastSeparator(c + c), npos);
    EXPECT_EQ(FileNameOf("P\\" + c + c), c + c);
    EXPECT_EQ(FileNameOf(c), c);
    EXPECT_EQ(FolderPartOf(c + "/" + c), c + "/");
    EXPECT_EQ(FolderPartOf(c), "");
    EXPECT_FALSE(EndsWithSeparator("P\\" + c));
    EXPECT_TRUE(EndsWithSeparator(c + "\\"));
    // The extension's dot.
    EXPECT_EQ(ExtensionOf("P\\" + c + ".P" + c), ".P" + c);
    EXPECT_EQ(TitleOf("P\\" + c + "X" + c + ".PAD"), c + "X" + c);
    EXPECT_EQ(TitleOf("D.E\\" + c), c);
    EXPECT_EQ(WithoutExtension(c + "\\" + c + ".PAD"), c + "\\" + c);
    EXPECT_EQ(ExtensionDot(c + "." + c), 2u);
    // Searching a character: the second byte's code is found only where it stands on its own.
    EXPECT_EQ(FindChar(c + c, t), npos);
    EXPECT_EQ(FindChar(c + t + c, t), 2u);
    EXPECT_EQ(FindChar(std::string(1, t) + c + t, t, 1), 3u);
    EXPECT_EQ(FindLastChar(t + c + c, t), 0u);
    EXPECT_EQ(FindLastChar(c, t), npos);
    EXPECT_EQ(FindCharOf(c + "|\\", "\\|"), 2u);
    EXPECT_EQ(FindLastCharOf("|" + c, "\\|"), 0u);
    EXPECT_TRUE(IsTrailByteAt(c + c, 3));
    EXPECT_FALSE(IsTrailByteAt(c + c, 2));
    std::string replaced = c + t;
    ReplaceChar(replaced, t, '#');
    EXPECT_EQ(replaced, c + "#");
    // Case and blanks.
    EXPECT_EQ(UpperCase(c + "a"), c + "A");
    EXPECT_EQ(LowerCase(c + "A"), c + "a");
    EXPECT_TRUE(EqualsNoCase(c + "x", c + "X"));
    EXPECT_EQ(TrimBlanksOf(" \t" + c + " " + c + "\t "), c + " " + c);
  }
}

TEST(MbcsName, PlainPathsSplitAsUsual) {
  struct Case { std::string path, folder, name, ext, title; } cases[] = {
      {"C:\\QX\\SAMPLE\\MAIN.PAD", "C:\\QX\\SAMPLE\\", "MAIN.PAD", ".PAD", "MAIN"},
      {"/tmp/a.b/MAIN", "/tmp/a.b/", "MAIN", "", "MAIN"},
      {"LIST.TXT", "", "LIST.TXT", ".TXT", "LIST"},
      {"A.", "", "A.", ".", "A"},
      {"DIR/", "DIR/", "", "", ""},
      {"", "", "", "", ""},
      // A lead byte at the very end stands alone.
      {"X\\\x95", "X\\", "\x95", "", "\x95"},
      // A lead byte before a byte that cannot be its second one stands alone too: a UTF-8 folder
      // name ("ポ" E3 83 9D) keeps its separator in front of a code-page name (表 95 5C).
      {"/u/\xE3\x83\x9D/\x95\x5C.PAD", "/u/\xE3\x83\x9D/", "\x95\x5C.PAD", ".PAD", "\x95\x5C"},
      {"\x95.\x95\x5C", "", "\x95.\x95\x5C", ".\x95\x5C", "\x95"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPartOf(c.path), c.folder);
    EXPECT_EQ(FileNameOf(c.path), c.name);
    EXPECT_EQ(ExtensionOf(c.path), c.ext);
    EXPECT_EQ(TitleOf(c.path), c.title);
  }
  EXPECT_EQ(TrimBlanksOf("  \t "), "");
  EXPECT_EQ(LowerCase("ABC.Pad"), "abc.pad");
}

TEST(MbcsName, OnlyBytesThatCanFollowALeadByteArePaired) {
  for (int b = 0; b < 256; ++b) {
    const bool trail = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    EXPECT_EQ(CharLength(std::string{'\x81', static_cast<char>(b)}, 0), trail ? 2u : 1u) << b;
    EXPECT_EQ(CharLength(std::string{'\xFC', static_cast<char>(b)}, 0), trail ? 2u : 1u) << b;
  }
}

TEST(MbcsName, SingleBytePagesHaveNoSecondBytes) {
  SetCodePage(1252);
  EXPECT_EQ(FileNameOf("\x95\\X"), "X");
  EXPECT_EQ(NativePath("\x95\\X"), "\x95/X");
  SetCodePage(932);
  EXPECT_EQ(FileNameOf("\x95\\X"), "\x95\\X");
}
