#include "listprint/page_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumisto;

TEST(PageLayout, MillimetresRoundToNearest) {
  struct Case { int mm, twips, hundredths; } cases[] = {
      {25, 1417, 98},  // 1,417.25 and 98.425
      {20, 1134, 79},  // 1,133.8 and 78.74
      {0, 0, 0},
      {30, 1701, 118},  // 1,700.7 and 118.11
      {-5, -283, -20},  // halves and fractions away from zero alike
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MmToTwips(c.mm), c.twips) << c.mm;
    EXPECT_EQ(MmToHundredths(c.mm), c.hundredths) << c.mm;
  }
}

TEST(PageLayout, TextPageKnownAnswers) {
  // A 220-twip font without external leading, no line space, 20 mm top and bottom on a printable
  // height of 15,000 twips: (15,000 - 2,268) / 220 - 1 = 56 lines.
  TextPageLayout l = LayOutTextPage(11906, 15000, 25, 20, 20, 0, 220, 0);
  EXPECT_EQ(l.linePitch, 220);
  EXPECT_EQ(l.linesPerPage, 56);
  EXPECT_EQ(l.left, 1417);
  EXPECT_EQ(l.pageNumberX, 10120);  // 11,906 x 0.85 = 10,120.1
  EXPECT_EQ(TextLineY(l, 1), -(220 + 1134));
  EXPECT_EQ(TextLineY(l, 56), -(56 * 220 + 1134));

  // Line space and external leading both widen the pitch.
  l = LayOutTextPage(11906, 15000, 25, 20, 20, 2, 220, 10);
  EXPECT_EQ(l.linePitch, 113 + 10 + 220);
  EXPECT_EQ(l.linesPerPage, 12732 / 343 - 1);
}

TEST(PageLayout, PitchNeverBelowOneTwip) {
  // A negative line space from a hand-edited settings file must not divide by zero.
  TextPageLayout l = LayOutTextPage(11906, 15000, 25, 20, 20, -10, 220, 0);
  EXPECT_EQ(l.linePitch, 1);
  EXPECT_EQ(l.linesPerPage, 12732 - 1);
}

TEST(PageLayout, BitmapPlacement) {
  struct Case { int scale, position; BitmapPlacement want; } cases[] = {
      {100, 0, {0, -98, 200, 100}},
      {100, 1, {(1169 - 200) / 2, -98, 200, 100}},
      {100, 2, {1169 - 200, -98, 200, 100}},
      {200, 1, {(1169 - 400) / 2, -98, 400, 200}},  // twice as wide and high, still centred
      {75, 1, {(1169 - 150) / 2, -98, 150, 75}},
      {50, 7, {0, -98, 100, 50}},  // an unknown position prints at the left edge
  };
  for (const auto& c : cases) {
    BitmapPlacement p = PlaceBitmap(1169, 200, 100, c.scale, c.position, 25);
    EXPECT_EQ(p.x, c.want.x) << c.scale << " " << c.position;
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
  }
  // Sizes truncate: 3 pixels at 75 % are 2.25 hundredths.
  EXPECT_EQ(PlaceBitmap(1169, 3, 3, 75, 0, 0).width, 2);
}

TEST(PageLayout, PrintDateFormat) {
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(FormatPrintDate(1797206400 + 9 * 3600 + 5 * 60 + 59), "2026/12/14 09:05    ");
  EXPECT_EQ(FormatPrintDate(0), "1970/01/01 00:00    ");
}
