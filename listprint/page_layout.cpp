/*
 * Turns millimetre settings into whole page units and works out from them where text lines and a
 * bitmap go. LayOutTextPage sums up a text page once, and TextLineY then takes the y of a line
 * from that result, while PlaceBitmap works in the other unit. Nothing is kept between calls.
 */
#include "listprint/page_layout.h"

#include <cmath>
#include <cstdio>

namespace lumisto {

namespace {
constexpr double kTwipsPerMm = 56.69;
constexpr double kHundredthsPerMm = 3.937;
constexpr int kTmYearBase = 1900;  // struct tm counts the years from 1900
}  // namespace

int MmToTwips(int mm) { return static_cast<int>(std::lround(mm * kTwipsPerMm)); }
int MmToHundredths(int mm) { return static_cast<int>(std::lround(mm * kHundredthsPerMm)); }

TextPageLayout LayOutTextPage(int pageWidth, int pageHeight, int leftMm, int topMm, int bottomMm,
                              int lineSpaceMm, int fontHeight, int externalLeading) {
  TextPageLayout l;
  l.left = MmToTwips(leftMm);
  l.top = MmToTwips(topMm);
  l.bottom = MmToTwips(bottomMm);
  // A pitch below one twip (a negative line space from a hand-edited settings file) would divide
  // by zero or run the lines upwards.
  l.linePitch = MmToTwips(lineSpaceMm) + externalLeading + fontHeight;
  if (l.linePitch < 1) l.linePitch = 1;
  l.linesPerPage = (pageHeight - l.bottom - l.top) / l.linePitch - 1;
  l.pageNumberX = static_cast<int>(pageWidth * 0.85);
  return l;
}

int TextLineY(const TextPageLayout& layout, int line) { return -(line * layout.linePitch + layout.top); }

BitmapPlacement PlaceBitmap(int pageWidth, int bitmapWidth, int bitmapHeight, int scalePercent,
                            int position, int topSpaceMm) {
  BitmapPlacement p;
  p.width = static_cast<int>(static_cast<long long>(bitmapWidth) * scalePercent / 100);
  p.height = static_cast<int>(static_cast<long long>(bitmapHeight) * scalePercent / 100);
  p.y = -MmToHundredths(topSpaceMm);
  switch (position) {
    // A bitmap wider than the page gets a negative x: 1000 on a page of 800 gives -100, so both
    // sides overhang alike.
    case 1: p.x = (pageWidth - p.width) / 2; break;
    case 2: p.x = pageWidth - p.width; break;
    default: p.x = 0; break;
  }
  return p;
}

std::string FormatPrintDate(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%4d/%02d/%02d %02d:%02d    ", tm.tm_year + kTmYearBase, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min);
  return buf;
}

}  // namespace lumisto
