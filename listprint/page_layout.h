#pragma once
// Page arithmetic of the list printer: millimetre settings in the page units, the lines of a text
// page and the place of a bitmap on its page, and the date line printed above a bitmap.
#include <ctime>
#include <string>

namespace lumisto {

// Text pages are laid out in twips (1/1440 inch), bitmap pages in 0.01 inch; both with y growing
// upwards and the top of the printable area at y = 0.
int MmToTwips(int mm);
int MmToHundredths(int mm);

struct TextPageLayout {
  int left = 0;          // twips from the left edge of the printable area
  int top = 0;           // twips below its top
  int bottom = 0;
  int linePitch = 1;     // twips from one line to the next
  int linesPerPage = 0;  // lines before a new page is started
  int pageNumberX = 0;   // where "Page %4d" is written, at y = 0
};

// The layout of a text page from the printable size (twips), the margins and line space (mm) and
// the font's height and external leading (twips).
TextPageLayout LayOutTextPage(int pageWidth, int pageHeight, int leftMm, int topMm, int bottomMm,
                              int lineSpaceMm, int fontHeight, int externalLeading);
// The y of the top of line n (1-based) on a text page.
int TextLineY(const TextPageLayout& layout, int line);

struct BitmapPlacement {
  int x = 0, y = 0;           // top left, 0.01 inch (y <= 0)
  int width = 0, height = 0;  // scaled size, 0.01 inch
};

// Where a bitmap of the given pixels lands on a page of the printable size (0.01 inch): one pixel
// is 0.01 inch at 100 %; position 0 left, 1 centre, 2 right.
BitmapPlacement PlaceBitmap(int pageWidth, int bitmapWidth, int bitmapHeight, int scalePercent,
                            int position, int topSpaceMm);

// The local time as "%4d/%02d/%02d %02d:%02d    ", as printed before the file path of a bitmap.
std::string FormatPrintDate(std::time_t when);

}  // namespace lumisto
