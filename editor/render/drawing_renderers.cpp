/*
 * Paints the elements of a screen from their packed records. The dispatcher picks a renderer by
 * record type; the renderer checks type and size, decodes the fields, selects the element's pen,
 * brush or font, paints, and puts the previous objects back. The result is 1 for a record that was
 * handled, even if nothing became visible, and 0 for one that was refused. Bitmaps and textures
 * come from library files through two caches shared by later calls, so cached data is copied
 * before it is changed. A texture sends its own drawings back through the dispatcher, once per
 * tile.
 */
#include "editor/render/drawing_renderers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/render/file_cache.h"
#include "model/color_index.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"
#include "platform/gdi/dib.h"

using plat::Brush;
using plat::Dc;
using plat::Pen;

namespace {

// Callers check the record's length before calling, since nothing is checked here.
DrawAttributes ReadAttributes(RecordView rec) {
  DrawAttributes a;
  a.penColor = RecU16(rec, kDrawPenColor);
  a.penStyle = RecU16(rec, kDrawPenStyle);
  a.penWidth = RecU16(rec, kDrawPenWidth);
  a.pattern = RecU16(rec, kDrawTile);
  a.fillColor = RecU16(rec, kDrawFillColor);
  a.backColor = RecU16(rec, kDrawBackColor);
  return a;
}

// Decides between the two ways of drawing a figure: an empty fill gives an outline of strokes, any
// other fill a closed area.
bool FillEmpty(const DrawAttributes& a) { return IsFillEmpty(a.pattern, a.fillColor, a.backColor) != 0; }

// The element's pen (and brush) for one renderer; the previous objects go back at the end.
class ElementObjects {
 public:
  ElementObjects(Dc& dc, const ScreenDisplayInfo& info, const DrawAttributes& a, bool withBrush) : dc_(dc) {
    // SelectElementPen and SelectElementBrush hand back the object that was selected before, or
    // nothing on failure. A renderer must stop when ok() is false, because the device context may
    // then lack the pen or brush it needs.
    pen_ = SelectElementPen(dc, info, a);
    if (withBrush) brush_ = SelectElementBrush(dc, info, a);
    ok_ = pen_.has_value() && (!withBrush || brush_.has_value());
  }
  ~ElementObjects() {
    // The two are tested separately, so when the pen was selected but the brush failed, the pen is
    // still put back.
    if (pen_) dc_.SelectPen(*pen_);
    if (brush_) dc_.SelectBrush(*brush_);
  }
  bool ok() const { return ok_; }

 private:
  Dc& dc_;
  std::optional<Pen> pen_;
  std::optional<Brush> brush_;
  bool ok_ = false;
};

// Polygons are filled with the winding rule, the rule the hit tests of filled shapes use, so a
// self-crossing figure is picked exactly where it is painted.
class WindingFill {
 public:
  // SetPolyFillMode returns the mode it replaces, which the destructor sets again, so the change
  // lasts just for the one polygon.
  explicit WindingFill(Dc& dc) : dc_(dc), old_(dc.SetPolyFillMode(plat::FillMode::Winding)) {}
  ~WindingFill() { dc_.SetPolyFillMode(old_); }

 private:
  Dc& dc_;
  plat::FillMode old_;
};

void Polygon16(Dc& dc, const Point16* pts, int n) {
  // A negative count becomes 0 here; cast straight to size_t it would ask for an enormous vector.
  std::vector<plat::Point> p(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) p[size_t(i)] = plat::Point{pts[i].x, pts[i].y};
  WindingFill wf(dc);
  dc.Polygon(p);
}

// The open or closed run of segments through the points; the last segment of an open run gets its
// end dot with a one-dot pen.
void PointRun(Dc& dc, const Point16* pts, int n, bool closed, int penWidth) {
  // The end dot below reads pts[n - 2], so at least two points are needed.
  if (n < 2) return;
  dc.MoveTo(pts[0].x, pts[0].y);
  for (int i = 1; i < n; ++i) dc.LineTo(pts[i].x, pts[i].y);
  if (closed) {
    // LineTo stops short of its end dot, as GDI does. A closed run comes back to a dot its first
    // segment has already painted, but an open run would lose its last dot without this extra
    // step.
    dc.LineTo(pts[0].x, pts[0].y);
  } else if (penWidth <= 1) {
    Point16 s, e;
    ExtendLineEnd16(s, e, pts[n - 2], pts[n - 1]);
    dc.LineTo(e.x, e.y);
  }
}

// Returns the number of points, or 0 when the record is refused; with a minCount of at least 1 the
// two can't be confused. A point takes 4 bytes, so a record of 3 points must hold kDrawPoints + 12
// bytes. The length is checked before the vector is sized or a point is read.
int LoadPoints(RecordView rec, std::vector<Point16>& pts, int minCount) {
  const int n = RecU16(rec, kDrawCount);
  if (n < minCount || n > kMaxDrawingPoints) return 0;
  if (rec.size() < kDrawPoints + 4 * size_t(n)) return 0;
  pts.resize(size_t(n));
  for (int i = 0; i < n; ++i) pts[size_t(i)] = RecPt(rec, kDrawPoints + 4 * size_t(i));
  return n;
}

// Pairs each end with its neighbour, which gives the arrow head its direction: with 4 points the
// pairs are 0 and 1, then 3 and 2. A single point is paired with itself, and n must be at least 1.
ArrowLine ArrowsOf(RecordView rec, const Point16* pts, int n) {
  ArrowLine line;
  line.first0 = pts[0];
  line.first1 = pts[n > 1 ? 1 : 0];
  line.last0 = pts[n - 1];
  line.last1 = pts[n > 1 ? n - 2 : 0];
  line.position = RecU16(rec, kDrawArrowPos);
  line.angle = RecU16(rec, kDrawArrowAngle);
  line.length = RecU16(rec, kDrawArrowLength);
  return line;
}

void DrawNotice(Dc& dc, const ScreenDisplayInfo& info, Point16 at, uint32_t id) {
  DrawNoticeTextId(dc, info, at.x, at.y, id);
}

std::optional<plat::Bytes> ReadWholeFile(const std::string& path) {
  auto bytes = LoadDataFile(path, false);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dispatch

int DrawDrawing(const ElementSlot& slot, Dc& dc, const ScreenDisplayInfo& info) {
  // An unused slot draws nothing and reports 0, the same as a record of unknown type.
  if (!slot.Used()) return 0;
  return DrawDrawingRecord(dc, info, slot.record);
}

int DrawDrawingRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  // The renderers test the type again themselves because they can also be called directly with a
  // record.
  switch (RecType(rec)) {
    case kDrawLine: return DrawLineRecord(dc, info, rec);
    case kDrawPolyline: return DrawPolylineRecord(dc, info, rec);
    case kDrawArc: return DrawArcRecord(dc, info, rec);
    case kDrawSpline: return DrawSplineRecord(dc, info, rec);
    case kDrawRect: return DrawRectRecord(dc, info, rec);
    case kDrawParallelogram: return DrawParallelogramRecord(dc, info, rec);
    case kDrawEllipse: return DrawEllipseRecord(dc, info, rec);
    case kDrawFill: return DrawFillRecord(dc, info, rec);
    case kDrawText: return DrawTextRecord(dc, info, rec);
    case kDrawBitmap: return DrawBitmapRecord(dc, info, rec);
    case kDrawTexture: return DrawTextureRecord(dc, info, rec);
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Lines and curves

void DrawArrowHead(Dc& dc, Point16 tip, Point16 second, int angle, int length) {
  Point16 barbs[2];
  ArrowHeadPoints(barbs, tip, second, angle, length);
  // The barbs are two separate strokes out from the tip, made with whatever pen is selected, so
  // the caller's ElementObjects must still be alive.
  for (const Point16& b : barbs) {
    dc.MoveTo(tip.x, tip.y);
    dc.LineTo(b.x, b.y);
  }
}

void DrawArrowHeads(Dc& dc, const ArrowLine& line) {
  // Position 1 puts a head at the start, 2 at the end and 3 at both; other values draw none.
  if (line.position == 1 || line.position == 3) DrawArrowHead(dc, line.first0, line.first1, line.angle, line.length);
  if (line.position == 2 || line.position == 3) DrawArrowHead(dc, line.last0, line.last1, line.angle, line.length);
}

int DrawLineRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawLine || rec.size() < 40) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  ElementObjects objects(dc, info, a, false);
  if (!objects.ok()) return 0;
  const Point16 s = RecPt(rec, kLineStart), e = RecPt(rec, kLineEnd);
  dc.MoveTo(s.x, s.y);
  if (s != e) {
    dc.LineTo(e.x, e.y);
    // With a one-dot pen the end dot is still unpainted after LineTo, so the line goes on to a
    // point just past the end.
    if (a.penWidth <= 1) {
      Point16 s2, e2;
      ExtendLineEnd16(s2, e2, s, e);
      dc.LineTo(e2.x, e2.y);
    }
  } else if (a.penWidth <= 1) {
    // Start and end coincide, and a line to the same point would paint nothing with a one-dot pen.
    // Going one dot right paints just the start: from (5,5) to (6,5) only (5,5) is set.
    dc.LineTo(s.x + 1, s.y);
  } else {
    dc.LineTo(s.x, s.y);
  }
  if (RecU16(rec, kDrawArrowPos) != 0) {
    const Point16 pts[2] = {s, e};
    DrawArrowHeads(dc, ArrowsOf(rec, pts, 2));
  }
  return 1;
}

int DrawPolylineRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawPolyline) return 0;
  std::vector<Point16> pts;
  const int n = LoadPoints(rec, pts, 1);
  if (n == 0) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  const bool closed = RecU16(rec, kDrawLinkEnds) != 0;
  // An unfilled polyline is open or closed by its link flag and may carry arrow heads. A filled
  // one goes to Polygon, which closes it whatever the flag says, and gets no heads.
  if (FillEmpty(a)) {
    ElementObjects objects(dc, info, a, false);
    if (!objects.ok()) return 0;
    PointRun(dc, pts.data(), n, closed, a.penWidth);
    // A single point has no second point for a start arrow; it carries no arrow head.
    if (n >= 2) DrawArrowHeads(dc, ArrowsOf(rec, pts.data(), n));
    return 1;
  }
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  Polygon16(dc, pts.data(), n);
  return 1;
}

int DrawArcRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawArc || rec.size() < 48) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  const Point16 tl = RecPt(rec, kDrawBox), br = RecPt(rec, kDrawBoxEnd);
  const Point16 s = RecPt(rec, kArcStart), e = RecPt(rec, kArcEnd);
  const plat::Rect r = GdiRect(tl, br);
  if (FillEmpty(a)) {
    // By default GDI sweeps counter-clockwise from the first radial point to the second. Passing
    // the end before the start therefore makes the arc run clockwise from s to e; Pie below takes
    // them in the same order.
    dc.Arc(r.left, r.top, r.right, r.bottom, e.x, e.y, s.x, s.y);
    if (RecU16(rec, kDrawLinkEnds) != 0) {
      // Arc paints the curve alone, so linked ends are drawn as two radii from the middle of the
      // box. Each is extended past its point so that the dot on the curve is painted too. Pie
      // needs none of this, as it draws its own radii.
      const Point16 c = MidPoint16(MakePoint16(r.left, r.top), MakePoint16(r.right, r.bottom));
      for (const Point16& p : {s, e}) {
        Point16 a2, b2;
        ExtendLineEnd16(a2, b2, c, p);
        dc.MoveTo(c.x, c.y);
        dc.LineTo(b2.x, b2.y);
      }
    }
  } else {
    dc.Pie(r.left, r.top, r.right, r.bottom, e.x, e.y, s.x, s.y);
  }
  return 1;
}

int DrawSplineRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawSpline) return 0;
  std::vector<Point16> pts;
  const int n = LoadPoints(rec, pts, 2);
  if (n == 0) return 0;
  // From here on the computed curve replaces the control points for the outline, the area and the
  // arrow heads, so a head follows the curve's last step and not the line between two control
  // points.
  const std::vector<Point16> curve = SplineCurve(pts.data(), n, RecU16(rec, kDrawResolution));
  if (curve.size() < 2) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  const int m = int(curve.size());
  if (FillEmpty(a)) {
    ElementObjects objects(dc, info, a, false);
    if (!objects.ok()) return 0;
    PointRun(dc, curve.data(), m, RecU16(rec, kDrawLinkEnds) != 0, a.penWidth);
    DrawArrowHeads(dc, ArrowsOf(rec, curve.data(), m));
    return 1;
  }
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  Polygon16(dc, curve.data(), m);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Areas

int DrawRectRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawRect || rec.size() < 40) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  const Point16 p1 = RecPt(rec, kDrawBox), p2 = RecPt(rec, kDrawBoxEnd);
  const int chamfer = RecU16(rec, kDrawResolution);
  if (chamfer == 0) {
    const Point16 box[4] = {p1, MakePoint16(p2.x, p1.y), p2, MakePoint16(p1.x, p2.y)};
    Polygon16(dc, box, 4);
  } else {
    // RoundRect takes the full width and height of the corner ellipse, hence twice the chamfer,
    // limited to the shorter side. For corners (10,10) and (50,30) with chamfer 15 that is min(40,
    // 20, 30) = 20. The absolute values let the corners come in either order.
    const int d = std::min({std::abs(p2.x - p1.x), std::abs(p2.y - p1.y), 2 * chamfer});
    const plat::Rect r = GdiRect(p1, p2);
    dc.RoundRect(r.left, r.top, r.right, r.bottom, d, d);
  }
  return 1;
}

int DrawParallelogramRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawParallelogram || rec.size() < 44) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  const Point16 p0 = RecPt(rec, kParallelogramP0), p1 = RecPt(rec, kParallelogramP1),
                p2 = RecPt(rec, kParallelogramP2);
  // The corners go round the outline, with p0 and p1 opposite each other and p2 between them.
  // Listing them as p0, p1, p2 would turn a diagonal into a side.
  const Point16 pts[4] = {p0, p2, p1, ParallelogramFourth16(p0, p1, p2)};
  Polygon16(dc, pts, 4);
  return 1;
}

int DrawEllipseRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawEllipse || rec.size() < 40) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  const Point16 p1 = RecPt(rec, kDrawBox), p2 = RecPt(rec, kDrawBoxEnd);
  if (p1 == p2) {
    // A one-dot box: the dot in the pen's colour, or the fill's when there is no pen.
    const int index = a.penColor != 0 ? a.penColor : (a.pattern == 0 ? a.backColor : a.fillColor);
    // With no pen, pattern 0 takes the back colour and any other pattern the fill colour; pen 0,
    // pattern 0 and back colour 5 give a dot of colour 5. Index 0 means no colour, so nothing is
    // painted, but the record still counts as drawn.
    if (index != 0) dc.SetPixel(p1.x, p1.y, GetPaletteColor(info, index));
    return 1;
  }
  const plat::Rect r = GdiRect(p1, p2);
  dc.Ellipse(r.left, r.top, r.right, r.bottom);
  return 1;
}

int DrawFillRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawFill || rec.size() < 36) return 0;
  const DrawAttributes a = ReadAttributes(rec);
  // With nothing to fill this is a success, not a refusal, and no objects are selected.
  if (FillEmpty(a)) return 1;
  ElementObjects objects(dc, info, a, true);
  if (!objects.ok()) return 0;
  const Point16 seed = RecPt(rec, kFillSeed);
  // The pen colour here is the border at which the fill stops, not a stroke. The fill spreads over
  // what is already on the target, so the outline that bounds it has to be drawn earlier.
  dc.FloodFill(seed.x, seed.y, GetPaletteColor(info, a.penColor));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Text

void DrawTextCells(Dc& dc, Point16 origin, int xScale, int yScale, int direction, std::string_view text) {
  int x = origin.x, y = origin.y;
  for (size_t i = 0; i < text.size();) {
    // A lead byte takes the byte after it into one double-byte character. A lead byte at the very
    // end has no partner and is output as a single byte, which keeps the read inside the text.
    const bool wide = i + 1 < text.size() && plat::IsLeadByte(uint8_t(text[i]));
    const size_t len = wide ? 2 : 1;
    dc.TextOut(x, y, text.substr(i, len));
    // The turned cell gives the step: along x for directions 0 and 2, along y for 1 and 3.
    const Point16 adv = GetTextAdvance16(xScale, yScale, wide ? 1 : 0, direction);
    if (direction == 0 || direction == 2)
      x += adv.x;
    else
      y += adv.y;
    i += len;
  }
}

int DrawTextRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawText) return 0;
  // The count is in bytes, so a double-byte character counts as two.
  const int count = RecU16(rec, kTextByteCount);
  if (count < 2 || rec.size() < kTextChars + size_t(count)) return 0;
  const std::string text = RecText(rec, kTextChars, size_t(count));
  if (text.empty()) return 0;
  const int xs = RecU16(rec, kTextXScale), ys = RecU16(rec, kTextYScale);
  // The mask keeps the direction within 0 to 3, the range of the two tables indexed below.
  const int dir = RecU16(rec, kTextDirection) & 3;
  const Point16 cell = GetTextCellSize(xs, ys, 0);

  plat::Font f;
  // A positive height asks GDI for the full cell height, not the height of the glyphs alone, so
  // the font fills the cell that the layout steps by.
  f.height = cell.y;
  f.width = cell.x;
  // The text's angle by direction, in tenths of a degree.
  constexpr int kTenths = 10;
  // GDI measures the angle counter-clockwise, so direction 1 at 270 degrees reads downwards,
  // matching the steps along y in DrawTextCells.
  static const int kEscapement[4] = {0, 270 * kTenths, 180 * kTenths, 90 * kTenths};
  f.escapement = kEscapement[dir];
  f.weight = 400;
  f.charSet = plat::kDefaultCharset;
  f.pitchAndFamily = plat::kModernFamily;
  // The face name may fill its array without a terminator, so its length is bounded by the array.
  f.face = std::string(info.fontFace, strnlen(info.fontFace, sizeof info.fontFace));

  const Point16 anchor = RecPt(rec, kTextAnchor);
  // A turned cell extends left of or above its origin and would miss the anchor's own dot. One dot
  // of shift on the affected axes brings the anchor back inside the cell: direction 1 moves x,
  // direction 3 moves y and direction 2 both.
  static const Point16 kShift[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Point16 origin = AddPoint16(anchor, kShift[dir]);

  const uint16_t back = RecU16(rec, kTextBackColor), shadow = RecU16(rec, kTextShadowColor);
  // Index 0 means no background. The corners are put in order because turned text can extend left
  // or up from the anchor, and 1 is added because the corners are inclusive while the rectangle's
  // right and bottom edges are not.
  if (back != 0) {
    Point16 a = anchor, b = CornerFromSize16(anchor, GetTextExtent16(xs, ys, dir, int(text.size())));
    OrderCorners16(a, b);
    dc.FillRect(plat::Rect{a.x, a.y, b.x + 1, b.y + 1}, Brush::MakeSolid(GetPaletteColor(info, back)));
  }
  const plat::Font oldFont = dc.SelectFont(f);
  // With an opaque background the cells of the text would wipe out the shadow drawn before it.
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const ColorRef oldColor = dc.GetTextColor();
  // The shadow goes first, one dot right and down, so the text covers it where they overlap.
  if (shadow != 0) {
    dc.SetTextColor(GetPaletteColor(info, shadow));
    DrawTextCells(dc, AddPoint16(origin, Point16{1, 1}), xs, ys, dir, text);
  }
  dc.SetTextColor(GetPaletteColor(info, RecU16(rec, kTextColor)));
  DrawTextCells(dc, origin, xs, ys, dir, text);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

namespace {

// The bitmap of a library member, checked whole before any pixel is touched: an information
// header that promises more rows or colours than the file holds is refused.
struct PackedBitmap {
  plat::Bytes packed;  // the file without its 14-byte file header
  // Counted from the start of packed, not of the file.
  size_t bitsOffset = 0;
};

std::optional<PackedBitmap> LoadPackedBitmap(const std::string& path) {
  auto file = ReadWholeFile(path);
  // The bytes of both headers are read by fixed index, so their presence is checked first.
  if (!file || file->size() < 14 + plat::kDibHeaderSize) return std::nullopt;
  const plat::Bytes& f = *file;
  if (f[0] != 'B' || f[1] != 'M') return std::nullopt;
  // The file header stores the offset of the pixels as a little-endian number; bytes 54, 0, 0, 0
  // give 54, which becomes 40 once the 14-byte header is gone.
  const uint32_t offBits = uint32_t(f[10]) | (uint32_t(f[11]) << 8) | (uint32_t(f[12]) << 16) | (uint32_t(f[13]) << 24);
  PackedBitmap pb;
  pb.packed.assign(f.begin() + 14, f.end());
  // An offset below 14 would wrap round in the unsigned subtraction, so it is tested first.
  if (offBits < 14 || offBits - 14 > pb.packed.size()) return std::nullopt;
  pb.bitsOffset = offBits - 14;
  // Decoded here just to check the data; the result is dropped and the packed bytes are kept.
  // Compressed pixels are refused.
  auto dib = plat::DecodePackedDib(pb.packed, pb.bitsOffset);
  if (!dib || dib->header.compression != plat::kBiRgb) return std::nullopt;
  return pb;
}

// Bitmap files checked once and kept while unchanged; each paint recolours its own copy.
FileCache<PackedBitmap>& BitmapFiles() {
  static FileCache<PackedBitmap> cache(64, 64 << 20);
  return cache;
}

// Decodes again on every call, because the packed bytes have been recoloured since they were
// loaded.
std::optional<plat::Surface> SurfaceOf(const PackedBitmap& pb) {
  auto dib = plat::DecodePackedDib(pb.packed, pb.bitsOffset);
  if (!dib) return std::nullopt;
  auto s = plat::DibToSurface(*dib);
  if (!s) return std::nullopt;
  return std::move(*s);
}

}  // namespace

int DrawBitmapRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawBitmap || rec.size() < 34) return 0;
  const Rect16 box = RecRect(rec, kBitmapBox);
  const std::string path = FindMemberPath(info.bitmapMembers, RecText(rec, kBitmapName, kMemberNameSize));
  // A missing file fails the read below and shows the same notice.
  std::optional<PackedBitmap> pb;
  // The dereference copies the cached bitmap. Recolouring through the shared entry instead would
  // carry this record's colours into later paints of the same file.
  if (!path.empty()) pb = *BitmapFiles().Get(path, LoadPackedBitmap);
  if (!pb) {
    DrawNotice(dc, info, box.tl, kNoticeBitmapFile);
    return 0;
  }
  const int mode = RecU16(rec, kBitmapColorMode);
  // Mode 0 keeps the bitmap's own colours, reduced by ReduceDibColors; another value is the
  // palette index of the single colour used with black.
  if (mode == 0) {
    ReduceDibColors(info, false, pb->packed, pb->bitsOffset);
  } else {
    RecolorDib(GetPaletteColor(info, mode), plat::kBlack, pb->packed, pb->bitsOffset);
  }
  const int transparent = RecU16(rec, kBitmapTransparent);
  // 0 copies the bitmap opaque and 1 leaves its background see-through.
  if (transparent != 0 && transparent != 1) return 1;

  auto image = SurfaceOf(*pb);
  if (!image) {
    DrawNotice(dc, info, box.tl, kNoticeBitmapFile);
    return 0;
  }
  const int w = image->width(), h = image->height();
  const int x = box.tl.x, y = box.tl.y;
  // The bitmap is composed at one pixel per dot and copied with the target's mapping, so the zoom
  // scales it; it is never stretched to the record's box.
  Dc mem(&*image);
  // The opaque case needs no mask and replaces the target's dots outright.
  if (transparent == 0) {
    dc.StretchBlt(x, y, w, h, &mem, 0, 0, w, h, plat::rop::kSrcCopy);
    return 1;
  }
  // The mask is made from a second copy, since mem still needs the image in its own colours.
  PackedBitmap maskBits = *pb;
  RecolorDib(plat::kWhite, plat::kBlack, maskBits.packed, maskBits.bitsOffset);
  auto mask = SurfaceOf(maskBits);
  if (!mask) {
    DrawNotice(dc, info, box.tl, kNoticeBitmapFile);
    return 0;
  }
  Dc maskDc(&*mask);
  // After the inversion the mask is black where the image has to show and white where the target
  // has to stay.
  maskDc.PatBlt(0, 0, w, h, plat::rop::kDstInvert);
  // The AND must come before the OR. Under black mask dots it clears the target to 0, and the OR
  // then sets the image's colour there; under white mask dots the target survives the AND, and OR
  // with a black image dot leaves it as it was.
  dc.StretchBlt(x, y, w, h, &maskDc, 0, 0, w, h, plat::rop::kSrcAnd);
  dc.StretchBlt(x, y, w, h, &mem, 0, 0, w, h, plat::rop::kSrcPaint);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Textures

namespace {

std::optional<DrawingListData> LoadTexture(const std::string& path) {
  auto file = ReadWholeFile(path);
  if (!file) return std::nullopt;
  DrawingListData tex;
  plat::ByteReader r(*file);
  // The header and the table are read in sequence by one reader, so the header must come first. A
  // table that yields 0 refuses the whole texture.
  if (!tex.header.FromMemory(r).ok() || ReadDrawingTableFromMemory(r, tex.drawings, Point16{}, false) == 0)
    return std::nullopt;
  return tex;
}

// Texture files read once and kept while unchanged.
FileCache<DrawingListData>& TextureFiles() {
  static FileCache<DrawingListData> cache(64, 16 << 20);
  return cache;
}

}  // namespace

int DrawTextureRecord(Dc& dc, const ScreenDisplayInfo& info, RecordView rec) {
  if (RecType(rec) != kDrawTexture || rec.size() < 42) return 0;
  const Rect16 tileBox = RecRect(rec, kTextureBox);
  const std::string path = FindMemberPath(info.textureMembers, RecText(rec, kTextureName, kMemberNameSize));
  // Holding the shared pointer keeps the drawings alive until the last tile is painted, even if
  // the cache lets go of the entry meanwhile. It is null for an unknown member, and the optional
  // inside is empty for a file that could not be read.
  const std::shared_ptr<const std::optional<DrawingListData>> loaded =
      path.empty() ? nullptr : TextureFiles().Get(path, LoadTexture);
  if (!loaded || !loaded->has_value()) {
    DrawNotice(dc, info, tileBox.tl, kNoticeTextureFile);
    return 0;
  }
  const DrawingListData& tex = **loaded;

  const int dir = RecU16(rec, kTextureRotation) & 3;
  int w = tex.header.Width(), h = tex.header.Height();
  Point16 turnOffset{};
  // Turning about (0,0) moves the texture to negative coordinates, and this offset brings its top
  // left corner back to (0,0). A texture 8 wide and 4 high in direction 1 needs (3,0) and becomes
  // 4 by 8. The offsets use the unturned size, so they come before the swap.
  if (dir == 1) turnOffset = MakePoint16(h - 1, 0);
  if (dir == 2) turnOffset = MakePoint16(w - 1, h - 1);
  if (dir == 3) turnOffset = MakePoint16(0, w - 1);
  if (dir == 1 || dir == 3) std::swap(w, h);
  const Rect16 texBox{Point16{0, 0}, MakePoint16(w - 1, h - 1)};

  const Point16 size = GetSize16(tileBox.tl, tileBox.br);
  // The pitch is the tile's size plus a signed gap: size 20 and gap 5 put the third tile 50 dots
  // from the first, and a negative gap makes the tiles overlap.
  const int pitchX = size.x + RecI16(rec, kTextureGapX), pitchY = size.y + RecI16(rec, kTextureGapY);
  const int trace = RecU16(rec, kTextureTrace);
  const int reamX = RecU16(rec, kTextureReamX), reamY = RecU16(rec, kTextureReamY);

  // Each tile is drawn with the target clipped to it, so nothing of the texture shows outside
  // its tiles.
  RecordBytes work;
  for (int j = 0; j < reamY; ++j) {
    for (int i = 0; i < reamX; ++i) {
      Rect16 tile = tileBox;
      OffsetRect16(MakePoint16(i * pitchX, j * pitchY), tile);
      Point16 a = tile.tl, b = tile.br;
      OrderCorners16(a, b);
      // IntersectClipRect can only shrink the clip, so it is saved and restored around each tile;
      // otherwise the second tile would be cut down to its overlap with the first.
      dc.SaveDc();
      dc.IntersectClipRect(plat::Rect{a.x, a.y, b.x + 1, b.y + 1});
      for (int k = 0; k < tex.drawings.count; ++k) {
        const ElementSlot& slot = tex.drawings.slots[size_t(k)];
        if (!slot.Used()) continue;
        // The drawings belong to the shared cache, so turning, moving and resizing work on a copy.
        // The buffer is declared outside the loops and reused.
        work = slot.record;
        if (dir != 0) {
          RotateDrawingRecord(work, Point16{0, 0}, dir);
          MoveDrawingRecord(work, turnOffset);
        }
        // Trace 0 centres the texture at its own size: a tile from 10 to 29 and a width of 8 give
        // (10 + 29 + 1 - 8) / 2 = 16, leaving 6 dots on either side. Trace 1 stretches it from its
        // own box to the tile. Other values leave the drawings at the texture's own coordinates,
        // so a tile shows just the part that falls inside it.
        if (trace == 0) {
          MoveDrawingRecord(work, MakePoint16((a.x + b.x + 1 - w) / 2, (a.y + b.y + 1 - h) / 2));
        } else if (trace == 1) {
          ResizeDrawingRecord(work, Rect16{a, b}, texBox, kHandleBottomRight, 0);
        }
        DrawDrawingRecord(dc, info, work);
      }
      dc.RestoreDc(-1);
    }
  }
  return 1;
}
