/*
 * Draws the editor's elements and marks on a device context and recolours pixels on screen or in
 * packed bitmaps. Colour indexes, pen styles and patterns are looked up in a ScreenDisplayInfo
 * palette and turned into GDI pens and brushes. The outline functions select their own one-dot pen
 * and hollow brush, and the XOR variants wrap them in a scope object that changes the raster mode,
 * so both leave the context as they found it. The element pen and brush selectors instead hand the
 * previous object to the caller, who has to put it back. Bitmap functions work in place on the
 * buffer and return 0 when the header is not accepted.
 */
#include "editor/elements/gdi_toolkit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "model/curve_geometry.h"
#include "editor/res/string_table.h"
#include "platform/gdi/dib.h"
#include "platform/ui/backend.h"

using plat::Brush;
using plat::Dc;
using plat::Pen;
using plat::PenStyle;

// One row of eight bytes per pattern number, one byte per dot row. SelectElementBrush reads a set
// bit as the fill colour and a clear bit as the background colour, with the high bit leftmost.
const uint8_t kCoarsePatterns[16][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}, {0x3C, 0x3C, 0xC3, 0xC3, 0xC3, 0xC3, 0x3C, 0x3C},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81}, {0x81, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03},
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, {0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C},
    {0x3C, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0x3C, 0x3C}, {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83}, {0x00, 0x00, 0x0C, 0x1E, 0x33, 0xE1, 0xC0, 0x00},
    {0x06, 0x06, 0x0C, 0x18, 0x30, 0x30, 0x18, 0x0C}, {0x00, 0x00, 0x3C, 0x3C, 0x3C, 0x3C, 0x00, 0x00},
};

// Returns a pointer to the first of the 8-byte tiles, so the caller indexes it by pattern number
// and must have checked that number first.
const uint8_t (*PatternTableForZoom(uint32_t zoom))[8] {
  return (zoom == 150 || zoom == 200) ? kCoarsePatterns : kFinePatterns;
}

// ---------------------------------------------------------------------------------------------
// Colours and palettes

int ColorCountOfDepth(int depthCode) { return depthCode == 1 ? 3 : (1 << std::clamp(depthCode, 0, 8)); }

// An index outside 0 to 255 gives 0, which is black, instead of reading past the palette.
ColorRef GetPaletteColor(const ScreenDisplayInfo& info, int index) {
  return (index >= 0 && index < 256) ? info.palette[size_t(index)] : 0;
}

// XOR with the highest index of the depth mirrors the palette: at 4 bits, index 3 becomes 12 and
// 12 becomes 3 again. Other depths return the index unchanged.
int InvertColorIndex(const ScreenDisplayInfo& info, int index) {
  switch (info.colorBits) {
    case 1: return index ^ 1;
    case 4: return index ^ 15;
    case 8: return index ^ 255;
    default: return index;
  }
}

// Returns null for a count outside 0 to 256 or for missing colours. A count of 0 is valid even
// with a null pointer and gives an empty palette.
plat::PalettePtr CreateScreenPalette(const ColorRef* colors, int count) {
  if (count > 256 || count < 0 || (count > 0 && !colors)) return nullptr;
  auto pal = std::make_shared<plat::Palette>();
  pal->entries.assign(colors, colors + count);
  // The top byte of a ColorRef holds flags and not a colour channel, so it is cleared before the
  // entry is stored.
  for (auto& c : pal->entries) c &= 0xFFFFFF;
  return pal;
}

// Hands back the palette that was selected before, for the caller to restore. Null also comes back
// when the new palette could not be built, and then the context has not been touched.
plat::PalettePtr SelectScreenPalette(Dc& dc, const ColorRef* colors, int count) {
  plat::PalettePtr pal = CreateScreenPalette(colors, count);
  if (!pal) return nullptr;
  plat::PalettePtr old = dc.SelectPalette(pal);
  dc.RealizePalette();
  return old;
}

// The search starts at index 1, so entry 0 is never chosen unless there are fewer than two
// colours. Darkness is the plain sum of the three channels, and on a tie the lowest index wins
// because the comparison is strict.
int FindDarkestPaletteIndex(const ColorRef* colors, int n) {
  if (n < 2) return 0;
  int best = 1;
  unsigned bestSum = ~0u;
  for (int i = 1; i < n; ++i) {
    unsigned sum = plat::RedOf(colors[i]) + plat::GreenOf(colors[i]) + plat::BlueOf(colors[i]);
    if (sum < bestSum) {
      bestSum = sum;
      best = i;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Pens and brushes

PenStyle ElementPenStyle(int style) {
  // The element numbering differs from the order of GDI's own PS_ constants, so the value has to
  // be mapped and cannot be cast. Unknown values become solid.
  switch (style) {
    case 1: return PenStyle::Dot;
    case 2: return PenStyle::DashDot;
    case 3: return PenStyle::Dash;
    default: return PenStyle::Solid;
  }
}

// An empty result means the attributes were out of range and nothing was selected, so there is
// nothing to restore. Otherwise the result is the previously selected pen.
std::optional<Pen> SelectElementPen(Dc& dc, const ScreenDisplayInfo& info, const DrawAttributes& a) {
  if (a.penStyle >= 4 || a.penColor >= 256) return std::nullopt;
  // Colour index 0 means no line here, as does width 0. A null pen is still selected, so the
  // caller restores the old pen in the same way as for a visible line.
  if (a.penColor == 0 || a.penWidth == 0) return dc.SelectPen(Pen{PenStyle::Null, 1, 0});
  // GDI draws dashed and dotted styles of simple pens only at a width of one dot, so wider lines
  // are made solid.
  PenStyle style = a.penWidth == 1 ? ElementPenStyle(a.penStyle) : PenStyle::Solid;
  return dc.SelectPen(Pen{style, a.penWidth, GetPaletteColor(info, a.penColor)});
}

// Range errors give an empty result with nothing selected, and otherwise the previous brush is
// returned. The two solid cases are tested before the empty-fill test, and only what passes all
// three reaches the pattern tile.
std::optional<Brush> SelectElementBrush(Dc& dc, const ScreenDisplayInfo& info, const DrawAttributes& a) {
  if (a.pattern >= 16 || a.fillColor >= 256 || a.backColor >= 256) return std::nullopt;
  if (a.pattern == 0 && a.backColor != 0) return dc.SelectBrush(Brush::MakeSolid(GetPaletteColor(info, a.backColor)));
  if (a.pattern == 1 && a.fillColor != 0) return dc.SelectBrush(Brush::MakeSolid(GetPaletteColor(info, a.fillColor)));
  if (IsFillEmpty(a.pattern, a.fillColor, a.backColor)) return dc.SelectBrush(Brush::MakeHollow());
  const uint8_t* tile = PatternTableForZoom(info.zoom)[a.pattern];
  const ColorRef fore = GetPaletteColor(info, a.fillColor) & 0xFFFFFF, back = GetPaletteColor(info, a.backColor) & 0xFFFFFF;
  std::array<ColorRef, 64> t{};
  // Expands the tile to 64 colours, row by row. The mask 0x80 >> x walks from the left, so a row
  // byte of 0x3C puts the fill colour at x = 2 to 5 and the background colour at the other four
  // dots.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) t[size_t(y * 8 + x)] = (tile[y] & (0x80 >> x)) ? fore : back;
  return dc.SelectBrush(Brush::MakePattern(t));
}

// ---------------------------------------------------------------------------------------------
// Outlines

namespace {

// Selects a one-dot pen of the style and colour (and a hollow brush) for one outline, and puts
// the previous objects back afterwards.
class OutlinePen {
 public:
  // Selecting returns the object that was active before, and the members keep it for the
  // destructor.
  OutlinePen(Dc& dc, PenStyle style, ColorRef color)
      : dc_(dc), pen_(dc.SelectPen(Pen{style, 1, color})), brush_(dc.SelectBrush(Brush::MakeHollow())) {}
  ~OutlinePen() {
    dc_.SelectPen(pen_);
    dc_.SelectBrush(brush_);
  }

 private:
  Dc& dc_;
  Pen pen_;
  Brush brush_;
};

// Switches the context to XOR drawing for the lifetime of the object and then restores the earlier
// mode. Drawing the same shape twice with the same colour in this mode brings back the original
// dots, which is how a temporary outline can be removed without a repaint.
class XorMode {
 public:
  explicit XorMode(Dc& dc) : dc_(dc), old_(dc.SetRop2(plat::Rop2::XorPen)) {}
  ~XorMode() { dc_.SetRop2(old_); }

 private:
  Dc& dc_;
  plat::Rop2 old_;
};

// GDI's LineTo leaves out the end point, so the line is aimed one dot further to make b itself
// visible.
void LineWithEndDot(Dc& dc, Point16 a, Point16 b) {
  Point16 s, e;
  ExtendLineEnd16(s, e, a, b);
  dc.MoveTo(s.x, s.y);
  dc.LineTo(e.x, e.y);
}

void ArcOf(Dc& dc, const RingSector& rs) {
  plat::Rect r = GdiRect(rs.tl, rs.br);
  // The end point is passed before the start point. GDI runs arcs counter-clockwise by default, so
  // the swap makes the arc go clockwise on screen from start to end.
  dc.Arc(r.left, r.top, r.right, r.bottom, rs.end.x, rs.end.y, rs.start.x, rs.start.y);
}

}  // namespace

// Arc, rectangle and ellipse outlines all take their 32-bit box from here, so a change to the edge
// handling moves the three together.
plat::Rect GdiRect(Point16 a, Point16 b) {
  Point32 tl, br;
  MakeGdiRect16(tl, br, a, b);
  return plat::Rect{tl.x, tl.y, br.x, br.y};
}

// Moves the end one dot onward on each axis along which the line runs: (10,10) to (20,15) ends at
// (21,16), and (10,10) to (5,10) ends at (4,10). The inputs are copies, so the outputs may be the
// caller's own start and end variables.
void ExtendLineEnd16(Point16& outStart, Point16& outEnd, Point16 start, Point16 end) {
  outStart = start;
  outEnd = end;
  // Without a direction there is nothing to extend along, and LineTo to the same point would draw
  // nothing. One step to the right yields a single dot.
  if (start == end) {
    outEnd = MakePoint16(end.x + 1, end.y);
    return;
  }
  if (end.x > start.x) outEnd.x = int16_t(end.x + 1);
  else if (end.x < start.x) outEnd.x = int16_t(end.x - 1);
  if (end.y > start.y) outEnd.y = int16_t(end.y + 1);
  else if (end.y < start.y) outEnd.y = int16_t(end.y - 1);
}

void DrawLineOutline(Dc& dc, PenStyle style, ColorRef color, Point16 a, Point16 b) {
  OutlinePen p(dc, style, color);
  LineWithEndDot(dc, a, b);
}

void DrawArcOutline(Dc& dc, PenStyle style, ColorRef color, const RingSector& rs) {
  OutlinePen p(dc, style, color);
  ArcOf(dc, rs);
}

void DrawRectOutline(Dc& dc, PenStyle style, ColorRef color, const Rect16& rc) {
  OutlinePen p(dc, style, color);
  plat::Rect r = GdiRect(rc.tl, rc.br);
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
}

void DrawParallelogramOutline(Dc& dc, PenStyle style, ColorRef color, Point16 p0, Point16 p1, Point16 p2) {
  OutlinePen p(dc, style, color);
  Point16 p3 = ParallelogramFourth16(p0, p1, p2);
  // The corners are visited as p0, p2, p1, p3, so p0 and p1 are opposite each other, not
  // neighbours. Listing them in numeric order would make the sides cross.
  plat::Point pts[5] = {{p0.x, p0.y}, {p2.x, p2.y}, {p1.x, p1.y}, {p3.x, p3.y}, {p0.x, p0.y}};
  dc.Polygon(pts);
}

void DrawEllipseOutline(Dc& dc, PenStyle style, ColorRef color, const Rect16& box) {
  OutlinePen p(dc, style, color);
  plat::Rect r = GdiRect(box.tl, box.br);
  dc.Ellipse(r.left, r.top, r.right, r.bottom);
}

// The inner arc is derived from the outer one, and two straight lines then join the matching start
// and end points to close the shape.
void DrawRingSectorOutline(Dc& dc, PenStyle style, ColorRef color, const RingSector& rs) {
  OutlinePen p(dc, style, color);
  RingSector in = GetInnerArc(rs);
  ArcOf(dc, rs);
  ArcOf(dc, in);
  LineWithEndDot(dc, rs.start, in.start);
  LineWithEndDot(dc, rs.end, in.end);
}

void DrawPolylineOutline(Dc& dc, PenStyle style, ColorRef color, const Point16* pts, int n) {
  OutlinePen p(dc, style, color);
  // Plain LineTo is used here without the extra end dot. Each segment leaves its last dot to the
  // next one, so a joint is drawn once; drawn twice in XOR mode it would vanish. The last point of
  // the whole line stays undrawn, and fewer than two points draw nothing.
  for (int i = 0; i + 1 < n; ++i) {
    dc.MoveTo(pts[i].x, pts[i].y);
    dc.LineTo(pts[i + 1].x, pts[i + 1].y);
  }
}

// Returns 0 without drawing when no curve could be computed from the points, and 1 otherwise.
int DrawSplineOutline(Dc& dc, PenStyle style, ColorRef color, const Point16* pts, int n, int resolution) {
  std::vector<Point16> curve = SplineCurve(pts, n, resolution);
  if (curve.empty()) return 0;
  DrawPolylineOutline(dc, style, color, curve.data(), int(curve.size()));
  return 1;
}

void DrawTextBoxOutline(Dc& dc, PenStyle style, ColorRef color, Point16 anchor, std::string_view text, int xScale,
                        int yScale, int direction) {
  // Only the length of the text counts, not its characters. The far corner can lie on either side
  // of the anchor, so the two points are put through BoundsOf2Points16 before drawing.
  Point16 far = CornerFromSize16(anchor, GetTextExtent16(xScale, yScale, direction, int(text.size())));
  DrawRectOutline(dc, style, color, BoundsOf2Points16(anchor, far));
}

// In this and the following XOR variants the mode object is created first and so outlives the pen
// object inside the called function. Repeating a call with identical arguments erases the outline.
void XorDrawLine(Dc& dc, PenStyle s, ColorRef c, Point16 a, Point16 b) {
  XorMode x(dc);
  DrawLineOutline(dc, s, c, a, b);
}
void XorDrawArc(Dc& dc, PenStyle s, ColorRef c, const RingSector& rs) {
  XorMode x(dc);
  DrawArcOutline(dc, s, c, rs);
}
void XorDrawRect(Dc& dc, PenStyle s, ColorRef c, const Rect16& rc) {
  XorMode x(dc);
  DrawRectOutline(dc, s, c, rc);
}
void XorDrawParallelogram(Dc& dc, PenStyle s, ColorRef c, Point16 p0, Point16 p1, Point16 p2) {
  XorMode x(dc);
  DrawParallelogramOutline(dc, s, c, p0, p1, p2);
}
void XorDrawEllipse(Dc& dc, PenStyle s, ColorRef c, const Rect16& box) {
  XorMode x(dc);
  DrawEllipseOutline(dc, s, c, box);
}
void XorDrawRingSector(Dc& dc, PenStyle s, ColorRef c, const RingSector& rs) {
  XorMode x(dc);
  DrawRingSectorOutline(dc, s, c, rs);
}
void XorDrawPolyline(Dc& dc, PenStyle s, ColorRef c, const Point16* pts, int n) {
  XorMode x(dc);
  DrawPolylineOutline(dc, s, c, pts, n);
}
int XorDrawSpline(Dc& dc, PenStyle s, ColorRef c, const Point16* pts, int n, int resolution) {
  XorMode x(dc);
  return DrawSplineOutline(dc, s, c, pts, n, resolution);
}
void XorDrawTextBox(Dc& dc, PenStyle s, ColorRef c, Point16 anchor, std::string_view text, int xScale, int yScale,
                    int direction) {
  XorMode x(dc);
  DrawTextBoxOutline(dc, s, c, anchor, text, xScale, yScale, direction);
}

// ---------------------------------------------------------------------------------------------
// Marks, halftone and pixel operations

void DrawHandleSquare(Dc& dc, ColorRef color, Point16 p) {
  XorMode x(dc);
  Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, color});
  // Five rows of five dots centred on p. LineTo stops before its end point, so for p.x = 10 the
  // row covers 8 to 12. The rows do not overlap, so each dot is inverted once and a second call
  // removes the square.
  for (int y = p.y - 2; y <= p.y + 2; ++y) {
    dc.MoveTo(p.x - 2, y);
    dc.LineTo(p.x + 3, y);
  }
  dc.SelectPen(old);
}

void DrawDottedFrame(Dc& dc, int step, ColorRef color, const Rect16& rc) {
  if (step < 1) return;  // a step of 0 would never reach the far edge
  // Dots are counted from the top left corner. If the step does not divide the side, the far
  // corner is missed: a width from 0 to 10 with step 4 gets dots at 0, 4 and 8.
  for (int x = rc.tl.x; x <= rc.br.x; x += step) {
    dc.SetPixel(x, rc.tl.y, color);
    dc.SetPixel(x, rc.br.y, color);
  }
  for (int y = rc.tl.y; y <= rc.br.y; y += step) {
    dc.SetPixel(rc.tl.x, y, color);
    dc.SetPixel(rc.br.x, y, color);
  }
}

void DrawHalftone(Dc& dc, ColorRef color, const Rect16& rc) {
  // Odd rows start one dot later, which gives a checkerboard: with a left edge of 0, row 0 gets 0,
  // 2, 4 and row 1 gets 1, 3, 5. The phase follows the left edge, so adjoining areas mesh only if
  // their left edges are both even or both odd.
  for (int y = rc.tl.y; y <= rc.br.y; ++y)
    for (int x = rc.tl.x + (y & 1); x <= rc.br.x; x += 2) dc.SetPixel(x, y, color);
}

// Each channel may differ by up to 8, so 100 matches 108 but not 109. A channel stored in 5 bits
// moves in steps of about 8, so a colour read back from a 16-bit device can be off by that much.
int ColorsNearlyEqual(ColorRef a, ColorRef b) {
  auto near = [](unsigned p, unsigned q) { return (p > q ? p - q : q - p) <= 8; };
  return (near(plat::RedOf(a), plat::RedOf(b)) && near(plat::GreenOf(a), plat::GreenOf(b)) &&
          near(plat::BlueOf(a), plat::BlueOf(b)))
             ? 1
             : 0;
}

namespace {

// Colour match of a dot: with tolerance on devices of 16 bits per dot, exact otherwise.
bool DotMatches(const Dc& dc, ColorRef dot, ColorRef want) {
  if (dc.GetDeviceCaps(plat::DeviceCap::BitsPixel) == 16) return ColorsNearlyEqual(dot, want);
  // The top byte can carry palette flags, as in PALETTERGB values, and must not take part in the
  // comparison.
  return (dot & 0xFFFFFF) == (want & 0xFFFFFF);
}

// FillRect leaves out the right and bottom edges, so a rectangle one wider and one higher than the
// point covers exactly that dot.
void OneDotFill(Dc& dc, int x, int y, const Brush& b) { dc.FillRect(plat::Rect{x, y, x + 1, y + 1}, b); }

// Calls f(x, y) for every dot of the rectangle (mode 0) or of the ellipse of the box (mode 1).
template <typename F>
void ForEachAreaDot(const Rect16& box, int mode, F f) {
  if (mode == 0) {
    for (int y = box.tl.y; y <= box.br.y; ++y)
      for (int x = box.tl.x; x <= box.br.x; ++x) f(x, y);
    return;
  }
  if (mode != 1) return;
  Point16 c = MidPoint16(box.tl, box.br), r = HalfSize16(box.tl, box.br);
  std::vector<int> t = EllipseHalfWidths(r.x, r.y);
  if (t.empty()) return;
  // Covers the inside of the ellipse only. With a vertical radius of 5 the rows run from 4 above
  // the centre to 4 below, and the table is indexed by distance from the centre row. One is taken
  // off the half width, so a value of 7 visits 6 dots on either side of the centre.
  for (int y = c.y - r.y + 1; y <= c.y + r.y - 1; ++y) {
    int w = t[size_t(std::abs(y - c.y))] - 1;
    for (int x = c.x - w; x <= c.x + w; ++x) f(x, y);
  }
}

}  // namespace

void RecolorPixels(Dc& dc, const Rect16& box, ColorRef a, ColorRef b, int mode) {
  // GetPixel reports what the device really holds, so the wanted colour is first resolved for the
  // same device.
  const ColorRef want = dc.ResolveColor(a);
  const Brush br = Brush::MakeSolid(b);
  // Each dot is read just before it is painted and is visited once, so a new colour is never taken
  // for an old one.
  ForEachAreaDot(box, mode, [&](int x, int y) {
    if (DotMatches(dc, dc.GetPixel(x, y), want)) OneDotFill(dc, x, y, br);
  });
}

// Paints b into the target wherever the source dot does not match a; where it matches, the target
// stays as it is. Both contexts use the same coordinates, and the source device decides on the
// colour tolerance.
void RecolorOtherPixels(Dc& target, const Dc& source, const Rect16& rc, ColorRef a, ColorRef b) {
  const ColorRef want = source.ResolveColor(a);
  const Brush br = Brush::MakeSolid(b);
  for (int y = rc.tl.y; y <= rc.br.y; ++y)
    for (int x = rc.tl.x; x <= rc.br.x; ++x)
      if (!DotMatches(source, source.GetPixel(x, y), want)) OneDotFill(target, x, y, br);
}

// Finds the first palette entry that matches the colour and returns the index of its inverse. At 4
// bits entry 3 gives 12, in line with InvertColorIndex. A colour that matches no entry gives 0,
// which callers cannot tell from a real result.
int MatchPaletteIndexInverted(const Dc& dc, const ScreenDisplayInfo& info, ColorRef color) {
  if (info.colorBits == 1) {
    for (int i = 0; i < 3; ++i)
      if (DotMatches(dc, color, info.palette[size_t(i)])) return i == 1 ? 2 : 1;
    return 0;
  }
  const int count = ColorCountOfDepth(info.colorBits);
  for (int i = 0; i < count && i < 256; ++i)
    if (DotMatches(dc, color, info.palette[size_t(i)])) return count - 1 - i;
  return 0;
}

void InvertArea(Dc& dc, const ScreenDisplayInfo& info, const Rect16& box, int mode) {
  const int count = std::min(ColorCountOfDepth(info.colorBits), 256);
  std::vector<Brush> brushes;
  brushes.reserve(size_t(count));
  // The brushes are built once up front and not per dot. At one bit per dot ColorCountOfDepth
  // gives 3, which is needed because the inverted index can be 2.
  for (int i = 0; i < count; ++i) brushes.push_back(Brush::MakeSolid(info.palette[size_t(i)]));
  ForEachAreaDot(box, mode, [&](int x, int y) {
    int k = MatchPaletteIndexInverted(dc, info, dc.GetPixel(x, y));
    // A dot whose colour is not in the palette comes back as index 0 and is painted with that
    // entry.
    if (k >= 0 && k < count) OneDotFill(dc, x, y, brushes[size_t(k)]);
  });
}

void DrawNoticeText(Dc& dc, const ScreenDisplayInfo& info, int x, int y, std::string_view text) {
  plat::MessageBeep(plat::kBeepExclamation);
  plat::Font f;
  f.height = 16;
  f.width = 8;
  f.weight = 400;
  f.charSet = plat::kDefaultCharset;
  f.pitchAndFamily = plat::kModernFamily;
  // The face name may fill its array without a terminating zero, so its length is limited to the
  // size of the array.
  f.face = std::string(info.fontFace, strnlen(info.fontFace, sizeof info.fontFace));
  plat::Font oldFont = dc.SelectFont(f);
  ColorRef oldColor = dc.SetTextColor(plat::PaletteRgb(255, 255, 255));
  dc.TextOut(x, y, text);
  dc.SetTextColor(oldColor);
  dc.SelectFont(oldFont);
}

void DrawNoticeTextId(Dc& dc, const ScreenDisplayInfo& info, int x, int y, uint32_t stringId) {
  DrawNoticeText(dc, info, x, y, qxres::LoadString(stringId));
}

void DrawButtonFrame(Dc& dc, const plat::Rect& r, bool raised) {
  // The given rectangle includes its right and bottom edges, but FrameRect does not, hence the
  // added 1.
  dc.FrameRect(plat::Rect{r.left, r.top, r.right + 1, r.bottom + 1}, Brush::MakeSolid(plat::Rgb(64, 64, 64)));
  Pen old = dc.SelectPen(Pen{PenStyle::Solid, 1, plat::kWhite});
  dc.MoveTo(r.left, r.bottom);
  // White covers two sides of the grey frame: left and top when raised, bottom and right
  // otherwise. Both paths end at the top right corner, whose dot stays grey because LineTo omits
  // it.
  if (raised) {
    dc.LineTo(r.left, r.top);
  } else {
    dc.LineTo(r.right, r.bottom);
  }
  dc.LineTo(r.right, r.top);
  dc.SelectPen(old);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

namespace {

// The header of a packed bitmap, checked so that its colour table and rows lie in the buffer.
std::optional<plat::DibHeader> CheckedHeader(std::span<const uint8_t> packed, size_t bitsOffset) {
  auto dib = plat::DecodePackedDib(packed, bitsOffset);
  // Only uncompressed bitmaps pass, since the callers find rows and dots by a fixed row size.
  if (!dib || dib->header.compression != plat::kBiRgb) return std::nullopt;
  return dib->header;
}

// The colour table directly follows the header, whose own size field is used so that longer header
// types work too.
size_t ColorTableOffset(const plat::DibHeader& h) { return h.size; }

}  // namespace

// Rewrites the bitmap in place with the colours a panel can show. With thirdGenerationPanel set,
// the header is still checked but the data stays unchanged and the result is 1.
int ReduceDibColors(const ScreenDisplayInfo& info, bool thirdGenerationPanel, std::span<uint8_t> packed,
                    size_t bitsOffset) {
  auto h = CheckedHeader(packed, bitsOffset);
  if (!h) return 0;
  if (thirdGenerationPanel) return 1;
  // The height is negative for top-down bitmaps. Row order does not matter here, so only its
  // absolute value is used.
  const size_t rows = plat::DibRowSize(h->width, h->bitCount) * size_t(std::abs(h->height));
  // An offset of 0 means that the dots follow the colour table, which takes 4 bytes per entry.
  const size_t bits = bitsOffset ? bitsOffset : ColorTableOffset(*h) + 4 * plat::DibColorCount(*h);
  std::span<uint8_t> area = packed.subspan(bits, rows);
  switch (h->bitCount) {
    case 24:
    case 32:
      // Each channel is pushed to its nearer extreme, 127 to 0 and 128 to 255, leaving eight
      // possible colours. The loop also passes over row padding and the fourth byte of 32-bit
      // dots.
      for (uint8_t& b : area) b = b < 128 ? 0 : 255;
      return 1;
    case 16:
      for (size_t i = 0; i + 1 < area.size(); i += 2) {
        unsigned v = area[i] | (area[i + 1] << 8), out = v & 0x8000;
        // The same threshold for 5-bit channels: 15 becomes 0 and 16 becomes 31, so 0x4210 turns
        // into 0x7FFF. The top bit is carried over unchanged.
        for (int shift : {0, 5, 10}) out |= (((v >> shift) & 31) < 16 ? 0u : 31u) << shift;
        area[i] = uint8_t(out);
        area[i + 1] = uint8_t(out >> 8);
      }
      return 1;
    default: {
      const size_t n = plat::DibColorCount(*h);
      const int panelColors = std::min(1 << std::clamp<int>(info.colorBits, 0, 8), 256);
      uint8_t* table = packed.data() + ColorTableOffset(*h);
      // For bitmaps with a palette only the colour table is rewritten, and the dots keep their
      // indexes. Each entry takes the panel colour with the smallest squared distance, the lower
      // index winning a tie; a bestDist of -1 means that none has been measured yet.
      for (size_t k = 0; k < n; ++k) {
        int b = table[k * 4], g = table[k * 4 + 1], r = table[k * 4 + 2];
        int best = 0;
        long bestDist = -1;
        for (int i = 0; i < panelColors; ++i) {
          ColorRef c = info.palette[size_t(i)];
          long dr = long(plat::RedOf(c)) - r, dg = long(plat::GreenOf(c)) - g, db = long(plat::BlueOf(c)) - b;
          long d = dr * dr + dg * dg + db * db;
          if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
          }
        }
        ColorRef c = info.palette[size_t(best)];
        // Table entries are stored as blue, green, red and a fourth byte, which is left alone.
        table[k * 4] = uint8_t(plat::BlueOf(c));
        table[k * 4 + 1] = uint8_t(plat::GreenOf(c));
        table[k * 4 + 2] = uint8_t(plat::RedOf(c));
      }
      return 1;
    }
  }
}

// Reduces the bitmap to two colours in place: pure black becomes b and everything else becomes a.
// Returns 0 if the header is not accepted, otherwise 1.
int RecolorDib(ColorRef a, ColorRef b, std::span<uint8_t> packed, size_t bitsOffset) {
  auto h = CheckedHeader(packed, bitsOffset);
  if (!h) return 0;
  const size_t rowSize = plat::DibRowSize(h->width, h->bitCount);
  const size_t bits = bitsOffset ? bitsOffset : ColorTableOffset(*h) + 4 * plat::DibColorCount(*h);
  const int height = std::abs(h->height), width = h->width;
  auto put3 = [](uint8_t* p, ColorRef c) {
    p[0] = uint8_t(plat::BlueOf(c));
    p[1] = uint8_t(plat::GreenOf(c));
    p[2] = uint8_t(plat::RedOf(c));
  };
  switch (h->bitCount) {
    case 24:
    case 32: {
      const size_t step = h->bitCount / 8;
      for (int y = 0; y < height; ++y) {
        uint8_t* row = packed.data() + bits + rowSize * size_t(y);
        for (int x = 0; x < width; ++x) {
          uint8_t* p = row + step * size_t(x);
          // The test reads the old dot before put3 overwrites it. In 32-bit bitmaps the fourth
          // byte is neither tested nor changed.
          put3(p, (p[0] | p[1] | p[2]) == 0 ? b : a);
        }
      }
      return 1;
    }
    case 16: {
      // A colour that would come out black in 5 bits per channel is replaced by the darkest blue.
      if (plat::RedOf(a) < 8 && plat::GreenOf(a) < 8 && plat::BlueOf(a) < 8) a = plat::Rgb(0, 0, 8);
      auto to555 = [](ColorRef c) {
        // Keeps the top five bits of each channel: 255 becomes 31, so white is 0x7FFF, while
        // values below 8 become 0.
        return uint16_t(((plat::RedOf(c) >> 3) << 10) | ((plat::GreenOf(c) >> 3) << 5) | (plat::BlueOf(c) >> 3));
      };
      const uint16_t va = to555(a), vb = to555(b);
      for (int y = 0; y < height; ++y) {
        uint8_t* row = packed.data() + bits + rowSize * size_t(y);
        for (int x = 0; x < width; ++x) {
          uint8_t* p = row + 2 * size_t(x);
          // The unused top bit is masked off, so a dot of 0x8000 still counts as black.
          uint16_t v = uint16_t((p[0] | (p[1] << 8)) & 0x7FFF);
          uint16_t out = v == 0 ? vb : va;
          p[0] = uint8_t(out);
          p[1] = uint8_t(out >> 8);
        }
      }
      return 1;
    }
    default: {
      const size_t n = plat::DibColorCount(*h);
      uint8_t* table = packed.data() + ColorTableOffset(*h);
      // Changing the table entries recolours all dots that refer to them, so the rows need no
      // pass.
      for (size_t k = 0; k < n; ++k) {
        uint8_t* p = table + k * 4;
        put3(p, (p[0] | p[1] | p[2]) == 0 ? b : a);
      }
      return 1;
    }
  }
}
