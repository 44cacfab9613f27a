/*
 * Prints text files and an in-memory bitmap through PrintTextFile and PrintBitmapFile and compares
 * the recorded positions, fonts and texts with worked numbers. The tests start the document
 * themselves, because the two functions add pages to one already open. Text pages are measured in
 * twips and bitmap pages in hundredths of an inch; in both, y is negative down the page.
 */
#include "listprint/page_printer.h"

#include <gtest/gtest.h>

#include "listprint/page_layout.h"
#include "listprint/tests/test_support.h"
#include "platform/base/codepage.h"

using namespace lumisto;
using namespace lumisto::test;
using namespace std::string_literals;

namespace {

// Numbered lines show which line landed where: Lines(2) is "L1", "L2", each ended by CR LF.
std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

// Prints the text into one recorded document.
RecordingDevice::Doc PrintText(const std::string& content, const PrintSettings& settings = {}) {
  const std::string dir = ScratchFolder("text");
  WriteText(dir + "/T.TXT", content);
  RecordingDevice dev;
  dev.StartDoc("T", "T.TXT", Orientation::Portrait);
  // The result is 1 for a printed file and -1 for one that cannot be read. The recorded document
  // is returned by value, as the device ends with this function.
  EXPECT_EQ(PrintTextFile(dev, dir + "/T.TXT", settings), 1);
  return dev.docs.at(0);
}

}  // namespace

TEST(PrintText, PagesOfFiftySixLines) {
  // 220-twip font, 15,000 twips printable: 56 lines a page.
  RecordingDevice::Doc doc = PrintText(Lines(57));
  ASSERT_EQ(doc.pages.size(), 2u);
  const auto& p1 = doc.pages[0].texts;
  ASSERT_EQ(p1.size(), 57u);  // page number and 56 lines
  EXPECT_EQ(p1[0].text, "Page    1");
  EXPECT_EQ(p1[0].x, 10120);
  EXPECT_EQ(p1[0].y, 0);
  EXPECT_EQ(p1[1].text, "L1");
  EXPECT_EQ(p1[1].x, 1417);
  EXPECT_EQ(p1[1].y, -(220 + 1134));
  EXPECT_EQ(p1[56].text, "L56");
  EXPECT_EQ(p1[56].y, -(56 * 220 + 1134));
  const auto& p2 = doc.pages[1].texts;
  ASSERT_EQ(p2.size(), 2u);
  EXPECT_EQ(p2[0].text, "Page    2");
  EXPECT_EQ(p2[1].text, "L57");
  EXPECT_EQ(p2[1].y, -(220 + 1134));
  // Every page in twips, with the settings' font selected.
  for (const auto& page : doc.pages) {
    // The font is selected once on each page, the second included, not just at the start of the
    // document.
    ASSERT_EQ(page.fonts.size(), 1u);
    EXPECT_EQ(page.fonts[0], FontSpec{});
    for (const auto& t : page.texts) EXPECT_EQ(t.mode, MapMode::Twips);
  }
}

TEST(PrintText, EmptyAndExactlyFullFiles) {
  // No lines: one empty page, without a page number.
  RecordingDevice::Doc doc = PrintText("");
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(doc.pages[0].texts.empty());
  // A last line that fills the page starts one more, empty page.
  doc = PrintText(Lines(56));
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_TRUE(doc.pages[1].texts.empty());
}

TEST(PrintText, LineTexts) {
  std::string longLine(300, 'x');
  // A double-byte character (0x82 0xA0) whose lead byte would be byte 254 moves to the next line.
  std::string dbcs = std::string(253, 'y') + "\x82\xA0" + "z";
  // The s suffix keeps the bytes after the embedded zero, so that they reach the file; the printed
  // line still ends at the zero.
  RecordingDevice::Doc doc =
      PrintText("a\tb\r\n\r\nlone\rcr\nnul\0after\n"s + longLine + "\n" + dbcs + "\nlast without line end");
  const auto& t = doc.pages.at(0).texts;
  std::vector<std::string> got;
  for (size_t i = 1; i < t.size(); ++i) got.push_back(t[i].text);
  // A tab becomes four blanks and a lone CR stays within its line. Lines break after 254 bytes, so
  // 300 are printed as 254 and 46. The double-byte character would take bytes 254 and 255, so its
  // line ends at 253 and both its bytes go to the next.
  const std::vector<std::string> want = {
      "a    b", "", "lone\rcr", "nul", std::string(254, 'x'), std::string(46, 'x'), std::string(253, 'y'),
      "\x82\xA0z", "last without line end"};
  EXPECT_EQ(got, want);
}

TEST(PrintText, SettingsShapeThePage) {
  PrintSettings s;
  s.textLeftSpace = 10;
  s.textTopSpace = 0;
  s.textBottomSpace = 0;
  s.textLineSpace = 1;
  s.font.height = 240;
  s.font.faceName = "Courier";
  const std::string dir = ScratchFolder("text_settings");
  WriteText(dir + "/T.TXT", Lines(3));
  RecordingDevice dev;
  // The font height is 240 and the external leading 20. With 1 mm of line space, 57 twips, the
  // pitch is 317, so the second line lies at -634 when the top margin is 0.
  dev.metrics = {240, 190, 20};
  dev.StartDoc("T", "T.TXT", Orientation::Portrait);
  ASSERT_EQ(PrintTextFile(dev, dir + "/T.TXT", s), 1);
  const auto& page = dev.docs[0].pages.at(0);
  EXPECT_EQ(page.fonts.at(0).faceName, "Courier");
  EXPECT_EQ(page.texts.at(1).x, 567);
  EXPECT_EQ(page.texts.at(2).y, -2 * (57 + 20 + 240));
}

TEST(PrintText, UnreadableFileFails) {
  const std::string dir = ScratchFolder("text_missing");
  RecordingDevice dev;
  dev.StartDoc("T", "T.TXT", Orientation::Portrait);
  // A missing file and a folder both fail before a page is started, which leaves the open document
  // without pages.
  EXPECT_EQ(PrintTextFile(dev, dir + "/NONE.TXT", {}), -1);
  EXPECT_EQ(PrintTextFile(dev, dir, {}), -1);  // a folder
  EXPECT_TRUE(dev.docs[0].pages.empty());
}

TEST(PrintBitmap, OnePageUnderTheDateLine) {
  setenv("TZ", "UTC0", 1);
  tzset();
  plat::Surface bmp(200, 100);
  // Placement on a page 1,169 wide: centred, 200 leaves (1169 - 200) / 2 = 484 at the left, and at
  // 200 per cent 400 leaves 384. At the right edge and 50 per cent x is 1,069. The bitmap's own
  // 200 x 100 pixels stay the same at each scale.
  struct Case { int scale, position, reverse; RecordingDevice::Blit want; } cases[] = {
      {100, 1, 1, {(1169 - 200) / 2, -98, 200, 100, 200, 100, true}},
      {200, 1, 0, {(1169 - 400) / 2, -98, 400, 200, 200, 100, false}},
      {50, 2, 1, {1169 - 100, -98, 100, 50, 200, 100, true}},
  };
  for (const auto& c : cases) {
    PrintSettings s;
    s.bitmapScale = c.scale;
    s.bitmapPosition = c.position;
    s.bitmapReverse = c.reverse;
    RecordingDevice dev;
    dev.StartDoc("S", "S.TXT", Orientation::Landscape);
    // The picture comes from the surface, and the path is what the date line shows. One hour past
    // midnight UTC gives "01:00".
    ASSERT_EQ(PrintBitmapFile(dev, "/x/S.BMP", bmp, s, 1797206400 + 3600), 1);
    ASSERT_EQ(dev.docs[0].pages.size(), 1u);
    const auto& page = dev.docs[0].pages[0];
    ASSERT_EQ(page.blits.size(), 1u);
    const auto& b = page.blits[0];
    EXPECT_EQ(b.x, c.want.x) << c.scale;
    EXPECT_EQ(b.y, c.want.y);
    EXPECT_EQ(b.w, c.want.w);
    EXPECT_EQ(b.h, c.want.h);
    EXPECT_EQ(b.invert, c.want.invert);
    ASSERT_EQ(page.texts.size(), 1u);
    // The date line starts one inch from the left and half an inch down, above the bitmap, whose
    // top is at -98 for a space of 25 mm.
    EXPECT_EQ(page.texts[0].x, 100);
    EXPECT_EQ(page.texts[0].y, -50);
    EXPECT_EQ(page.texts[0].mode, MapMode::Hundredths);
    EXPECT_EQ(page.texts[0].text, "2026/12/14 01:00    /x/S.BMP");
  }
}
