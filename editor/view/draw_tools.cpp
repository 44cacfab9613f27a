// The drawing tools of the screen editing view (edit states 7 to 33): the clicks that define each
// figure, its XOR rubber band, the refusals of degenerate figures, and the record that is built
// from the current drawing defaults and added to the document with one undo entry.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "editor/app/drawing_defaults.h"
#include "editor/common/messages.h"
#include "editor/doc/drawing_attributes.h"
#include "editor/doc/qx_doc.h"
#include "editor/render/library_members.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_buffer_dc.h"
#include "model/curve_geometry.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "model/slot_table.h"
#include "platform/base/file.h"
#include "platform/ui/backend.h"

namespace {

// Message texts (headline ids and their explanations).
constexpr uint32_t kE206 = 16518;
constexpr uint32_t kE215 = 16527, kE215Explanation = 16922;
constexpr uint32_t kE223 = 16535, kE223Explanation = 16930;
constexpr uint32_t kE224 = 16536, kE224Explanation = 16931;
constexpr uint32_t kE225 = 16537, kE225Explanation = 16932;
constexpr uint32_t kE226 = 16538, kE226Explanation = 16933;
constexpr uint32_t kE227 = 16539, kE227Explanation = 16934;
constexpr uint32_t kE232 = 16544, kE232Explanation = 16942;
constexpr uint32_t kE245 = 16557, kE245Explanation = 16968;
constexpr uint32_t kTextureSpread = 61900;  // "Texture is spreaded to screen."

constexpr uint32_t kClickMs = 100;
constexpr int kSolid = 0, kDotted = 2;

// The application's current drawing defaults; a fresh set when none is given.
const DrawingDefaults& Defaults(int colorBits) {
  if (const DrawingDefaults* d = GetDocEnvironment().drawingDefaults) return *d;
  static DrawingDefaults fallback(4);
  fallback.Reset(colorBits);
  return fallback;
}

std::string FixedText(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

void Refuse() { plat::MessageBeep(plat::kBeepExclamation); }

// A release in a second-point state acts as the next press only after the click timer and away
// from the press point.
bool IsDragRelease(const CQxView& v, Point16 p) {
  if (v.clickTimerRunning()) return false;
  const Point16 p0 = v.bandPoints[0];
  return !(std::abs(p.x - p0.x) <= 4 && std::abs(p.y - p0.y) <= 4);
}

bool DiffersOnBothAxes(Point16 a, Point16 b) { return a.x != b.x && a.y != b.y; }

Rect16 Widen(const Rect16& r, int by) {
  return Rect16{MakePoint16(r.tl.x - by, r.tl.y - by), MakePoint16(r.br.x + by, r.br.y + by)};
}

// A zero-filled record of the type with the attributes of the drawing defaults. Without memory
// for it the figure is dropped and the view returns to selecting.
std::optional<RecordBytes> NewRecord(CQxView& v, uint16_t type, uint16_t count = 0) {
  try {
    RecordBytes rec = MakeDrawingRecord(type, count);
    ApplyDrawingDefaults(rec);
    return rec;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    v.ChangeState(kEditSelect);
    return std::nullopt;
  }
}

// The ellipse box of a box rubber band: from the first corner (the press point, or its
// reflection in centre mode) to the current point.
Point16 FirstCorner(const CQxView& v, uint32_t centreMode) {
  return CentreCorner(centreMode, v.bandPoints[0], v.bandPoints[1]);
}

}  // namespace

// ---- Adding a finished drawing ----

int CQxView::AddDrawingRecord(RecordView rec) {
  if (!GetDocument()) return -1;
  CQxDoc& d = *GetDocument();
  const int index = d.AddDrawing(rec);  // a failed entry drops the history with E210
  if (index < 0) {
    ShowWarningId(kE206);
    return -1;
  }
  d.modified = 1;
  RedrawDrawing(index);
  return index;
}

// ---- Rubber bands ----

namespace {
plat::PenStyle PenStyleOf(int style) { return style == kDotted ? plat::PenStyle::Dot : plat::PenStyle::Solid; }
}  // namespace

void CQxView::XorArc(Point16 a, Point16 b, Point16 start, Point16 end, bool radii, int style, plat::ColorRef color) {
  if (displayInfo.zoom == 0 || a == b) return;
  MakeSpanEven16(a, b);
  ViewBufferDc x(*this);
  RingSector rs{};
  rs.tl = a;
  rs.br = b;
  rs.start = start;
  rs.end = end;
  XorDrawArc(x.dc, PenStyleOf(style), color, rs);
  Rect16 bounds = BoundsOf2Points16(a, b);
  if (radii) {
    const Point16 c = MidPoint16(a, b);
    XorDrawLine(x.dc, PenStyleOf(style), color, c, start);
    XorDrawLine(x.dc, PenStyleOf(style), color, c, end);
    bounds = ExtendRect16(ExtendRect16(bounds, start), end);
  }
  x.Done(bounds);
}

void CQxView::XorSpline(const Point16* pts, int n, int divisions, bool closed, int style, plat::ColorRef color) {
  if (displayInfo.zoom == 0 || n < 1) return;
  ViewBufferDc x(*this);
  XorDrawSpline(x.dc, PenStyleOf(style), color, pts, n, divisions);
  if (closed && n > 1) XorDrawLine(x.dc, PenStyleOf(style), color, pts[n - 1], pts[0]);
  x.Done(UnionRect16(GetSplineBounds(pts, n, divisions), GetPointsBounds16(pts, n)));
}

void CQxView::XorParallelogram(Point16 p0, Point16 p1, Point16 p2, int style, plat::ColorRef color) {
  if (displayInfo.zoom == 0) return;
  ViewBufferDc x(*this);
  XorDrawParallelogram(x.dc, PenStyleOf(style), color, p0, p1, p2);
  x.Done(GetParallelogramBounds(p0, p1, p2));
}

void CQxView::XorTextBox(Point16 anchor, std::string_view text, int xScale, int yScale, int direction, int style,
                         plat::ColorRef color) {
  if (displayInfo.zoom == 0) return;
  ViewBufferDc x(*this);
  XorDrawTextBox(x.dc, PenStyleOf(style), color, anchor, text, xScale, yScale, direction);
  const Point16 far = CornerFromSize16(anchor, GetTextExtent16(xScale, yScale, direction, int(text.size())));
  x.Done(Widen(BoundsOf2Points16(anchor, far), 1));
}

// ---- Straight line (states 7, 8) ----

void CQxView::LineStart(Point16 p) {
  bandPoints[0] = bandPoints[1] = p;
  XorLine(p, p, kSolid);
  BeginDrag();
  StartClickTimer(kClickMs);
  ChangeState(NextEditState(EditState));
}

void CQxView::LineTrack(Point16 p) {
  const Point16 q = ConstrainAxis(shiftLatch, p, bandPoints[0]);
  if (q == bandPoints[1]) return;
  XorLine(bandPoints[0], bandPoints[1], kSolid);
  bandPoints[1] = q;
  XorLine(bandPoints[0], bandPoints[1], kSolid);
}

void CQxView::LineFinish(Point16) {
  XorLine(bandPoints[0], bandPoints[1], kSolid);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawLine);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kLineStart, bandPoints[0]);
  SetRecPt(rec, kLineEnd, bandPoints[1]);
  AddDrawingRecord(rec);
  ChangeState(kEditLineTool);
}

void CQxView::LineRelease(Point16 p) {
  if (IsDragRelease(*this, p)) LineFinish(p);
}

void CQxView::LineCancel(Point16) {
  XorLine(bandPoints[0], bandPoints[1], kSolid);
  ReleaseDrag();
  ChangeState(kEditLineTool);
}

// ---- Arc (states 9 to 12) ----

void CQxView::ArcStart(Point16 p) {
  drawBand.centreMode = ctrlLatch;
  bandPoints[0] = bandPoints[1] = p;
  XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
  BeginDrag();
  StartClickTimer(kClickMs);
  ChangeState(NextEditState(EditState));
}

// States 10 and 25 (and the outer ellipse of a circular scale): Shift makes a circle, Ctrl
// centres the box on the press point.
void CQxView::EllipseTrack(Point16 p) {
  const Point16 q = ConstrainSquare(shiftLatch, p, bandPoints[0]);
  if (q == bandPoints[1] && ctrlLatch == drawBand.centreMode) return;
  XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
  bandPoints[1] = q;
  drawBand.centreMode = ctrlLatch;
  XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
}

void CQxView::ArcBox(Point16) {
  if (!DiffersOnBothAxes(bandPoints[0], bandPoints[1])) return Refuse();
  Point16 first = CentreCorner(ctrlLatch, bandPoints[0], bandPoints[1]);
  Point16 second = bandPoints[1];
  MakeSpanEven16(first, second);
  OrderCorners16(first, second);
  const Point16 centre = MidPoint16(first, second);
  const Point16 radii = SubtractPoint16(centre, first);
  if (radii.x == 0 || radii.y == 0) return Refuse();
  // The rubber ellipse stays on the screen as the arc's ellipse: the same box, ordered. (When
  // the Ctrl latch changed without a move, as on a focus change, the box shown is replaced.)
  if (ctrlLatch != drawBand.centreMode) {
    XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
    XorEllipse(first, second, kSolid);
    drawBand.centreMode = ctrlLatch;
  }
  bandPoints[0] = first;
  bandPoints[1] = second;
  drawBand.centre = centre;
  drawBand.radii = radii;
  bandPoints[2] = second;
  XorLine(centre, bandPoints[2], kDotted);
  ChangeState(kEditArcStart);
}

void CQxView::ArcBoxRelease(Point16 p) {
  if (IsDragRelease(*this, p)) ArcBox(p);
}

void CQxView::ArcBoxCancel(Point16) {
  XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
  ReleaseDrag();
  ChangeState(kEditArcTool);
}

void CQxView::ArcRadiusTrack(Point16 p) {
  const Point16 q = ConstrainAxis(shiftLatch, p, drawBand.centre);
  if (q == bandPoints[2]) return;
  XorLine(drawBand.centre, bandPoints[2], kDotted);
  bandPoints[2] = q;
  XorLine(drawBand.centre, bandPoints[2], kDotted);
}

void CQxView::ArcStartDir(Point16) {
  XorEllipse(bandPoints[0], bandPoints[1], kSolid);
  XorLine(drawBand.centre, bandPoints[2], kDotted);
  bandPoints[3] = bandPoints[2];
  Point16 onEllipse = bandPoints[3];
  ProjectOntoEllipse16(onEllipse, drawBand.centre, drawBand.radii);
  drawBand.arcStart = drawBand.arcEnd = onEllipse;
  XorArc(bandPoints[0], bandPoints[1], drawBand.arcStart, drawBand.arcEnd, false, kSolid);
  XorLine(drawBand.centre, bandPoints[3], kDotted);
  ChangeState(kEditArcEnd);
}

void CQxView::ArcStartCancel(Point16) {
  XorEllipse(bandPoints[0], bandPoints[1], kSolid);
  XorLine(drawBand.centre, bandPoints[2], kDotted);
  ReleaseDrag();
  ChangeState(kEditArcTool);
}

void CQxView::ArcEndTrack(Point16 p) {
  const Point16 q = ConstrainAxis(shiftLatch, p, drawBand.centre);
  if (q == bandPoints[3]) return;
  XorArc(bandPoints[0], bandPoints[1], drawBand.arcStart, drawBand.arcEnd, false, kSolid);
  XorLine(drawBand.centre, bandPoints[3], kDotted);
  bandPoints[3] = q;
  Point16 onEllipse = q;
  ProjectOntoEllipse16(onEllipse, drawBand.centre, drawBand.radii);
  drawBand.arcEnd = onEllipse;
  XorArc(bandPoints[0], bandPoints[1], drawBand.arcStart, drawBand.arcEnd, false, kSolid);
  XorLine(drawBand.centre, bandPoints[3], kDotted);
}

void CQxView::ArcFinish(Point16) {
  XorArc(bandPoints[0], bandPoints[1], drawBand.arcStart, drawBand.arcEnd, false, kSolid);
  XorLine(drawBand.centre, bandPoints[3], kDotted);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawArc);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kDrawBox, bandPoints[0]);
  SetRecPt(rec, kDrawBoxEnd, bandPoints[1]);
  SetRecPt(rec, kArcStart, drawBand.arcStart);
  SetRecPt(rec, kArcEnd, drawBand.arcEnd);
  AddDrawingRecord(rec);
  ChangeState(kEditArcTool);
}

void CQxView::ArcEndCancel(Point16) {
  XorArc(bandPoints[0], bandPoints[1], drawBand.arcStart, drawBand.arcEnd, false, kSolid);
  XorLine(drawBand.centre, bandPoints[3], kDotted);
  ReleaseDrag();
  ChangeState(kEditArcTool);
}

// ---- Continuous straight line (states 13 to 15) ----

namespace {
// The rubber segments 0 to n - 1 (segment i runs from point i to point i + 1).
void XorSegments(CQxView& v, int n) {
  for (int i = 0; i < n; ++i) v.XorLine(v.bandPoints[size_t(i)], v.bandPoints[size_t(i + 1)], kSolid);
}
}  // namespace

void CQxView::PolylineStart(Point16 p) {
  drawBand.count = 1;
  bandPoints[0] = bandPoints[1] = p;
  XorLine(p, p, kSolid);
  BeginDrag();
  StartClickTimer(kClickMs);
  ChangeState(kEditPolylineSecond);
}

void CQxView::PolylineTrack(Point16 p) {
  const size_t n = size_t(drawBand.count);
  const Point16 q = ConstrainAxis(shiftLatch, p, bandPoints[n - 1]);
  if (q == bandPoints[n]) return;
  XorLine(bandPoints[n - 1], bandPoints[n], kSolid);
  bandPoints[n] = q;
  XorLine(bandPoints[n - 1], bandPoints[n], kSolid);
}

void CQxView::PolylineSecond(Point16) {
  if (bandPoints[1] == bandPoints[0]) return Refuse();
  bandPoints[2] = bandPoints[1];
  // The new segment starts with no length; it is drawn (one dot) so that every segment counted
  // is on the screen and each erases as it was drawn.
  XorLine(bandPoints[1], bandPoints[2], kSolid);
  drawBand.count = 2;
  ChangeState(kEditPolylineMore);
}

void CQxView::PolylineRelease(Point16 p) {
  if (IsDragRelease(*this, p)) PolylineSecond(p);
}

void CQxView::PolylineAdd(Point16 p) {
  const size_t n = size_t(drawBand.count);
  if (drawBand.count >= kMaxDrawingPoints) return;
  // A press on the last fixed point ends the line.
  if (bandPoints[n] == bandPoints[n - 1]) return PolylineFinish(p);
  bandPoints[n + 1] = bandPoints[n];
  XorLine(bandPoints[n], bandPoints[n + 1], kSolid);
  ++drawBand.count;
}

void CQxView::PolylineFinish(Point16) {
  const int n = drawBand.count;
  XorSegments(*this, n);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawPolyline, uint16_t(n));
  if (!made) return;
  RecordBytes& rec = *made;
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), bandPoints[size_t(i)]);
  AddDrawingRecord(rec);
  ChangeState(kEditPolylineTool);
}

void CQxView::PolylineCancel(Point16) {
  XorSegments(*this, drawBand.count);
  ReleaseDrag();
  ChangeState(kEditPolylineTool);
}

// ---- Spline (states 16 to 18) ----

void CQxView::SplineStart(Point16 p) {
  drawBand.count = 1;
  bandPoints[0] = bandPoints[1] = p;
  XorLine(p, p, kSolid);
  BeginDrag();
  StartClickTimer(kClickMs);
  ChangeState(kEditSplineSecond);
}

void CQxView::SplineSecond(Point16) {
  if (bandPoints[1] == bandPoints[0]) return Refuse();
  XorLine(bandPoints[0], bandPoints[1], kSolid);
  bandPoints[2] = bandPoints[1];
  drawBand.divisions = Defaults(displayInfo.colorBits).splineResolution;
  XorSpline(bandPoints.data(), 3, drawBand.divisions, false, kSolid);
  drawBand.count = 2;
  ChangeState(kEditSplineMore);
}

void CQxView::SplineRelease(Point16 p) {
  if (IsDragRelease(*this, p)) SplineSecond(p);
}

void CQxView::SplineTrack(Point16 p) {
  const size_t n = size_t(drawBand.count);
  const Point16 q = ConstrainAxis(shiftLatch, p, bandPoints[n - 1]);
  if (q == bandPoints[n]) return;
  XorSpline(bandPoints.data(), int(n) + 1, drawBand.divisions, false, kSolid);
  bandPoints[n] = q;
  XorSpline(bandPoints.data(), int(n) + 1, drawBand.divisions, false, kSolid);
}

void CQxView::SplineAdd(Point16 p) {
  const size_t n = size_t(drawBand.count);
  if (drawBand.count >= kMaxDrawingPoints) return;
  if (bandPoints[n] == bandPoints[n - 1]) {
    // A press on the last fixed point ends a spline of three points or more.
    if (drawBand.count > 2) SplineFinish(p);
    return;
  }
  XorSpline(bandPoints.data(), int(n) + 1, drawBand.divisions, false, kSolid);
  bandPoints[n + 1] = bandPoints[n];
  XorSpline(bandPoints.data(), int(n) + 2, drawBand.divisions, false, kSolid);
  ++drawBand.count;
}

void CQxView::SplineFinish(Point16) {
  const int n = drawBand.count;
  if (n <= 2) return;  // three fixed control points at least
  XorSpline(bandPoints.data(), n + 1, drawBand.divisions, false, kSolid);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawSpline, uint16_t(n));
  if (!made) return;
  RecordBytes& rec = *made;
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), bandPoints[size_t(i)]);
  AddDrawingRecord(rec);
  ChangeState(kEditSplineTool);
}

void CQxView::SplineCancel(Point16) {
  if (EditState == kEditSplineSecond)
    XorLine(bandPoints[0], bandPoints[1], kSolid);
  else
    XorSpline(bandPoints.data(), drawBand.count + 1, drawBand.divisions, false, kSolid);
  ReleaseDrag();
  ChangeState(kEditSplineTool);
}

// ---- Rectangle (states 19, 20) ----

void CQxView::RectStart(Point16 p) {
  bandPoints[0] = bandPoints[1] = p;
  XorRect(p, p, kSolid);
  BeginDrag();
  StartClickTimer(kClickMs);
  ChangeState(NextEditState(EditState));
}

// States 20 (and the box of a line-shaped scale): Shift makes a square.
void CQxView::RectTrack(Point16 p) {
  const Point16 q = ConstrainSquare(shiftLatch, p, bandPoints[0]);
  if (q == bandPoints[1]) return;
  XorRect(bandPoints[0], bandPoints[1], kSolid);
  bandPoints[1] = q;
  XorRect(bandPoints[0], bandPoints[1], kSolid);
}

void CQxView::RectFinish(Point16) {
  if (!DiffersOnBothAxes(bandPoints[0], bandPoints[1])) return Refuse();
  XorRect(bandPoints[0], bandPoints[1], kSolid);
  ReleaseDrag();
  Point16 a = bandPoints[0], b = bandPoints[1];
  OrderCorners16(a, b);
  auto made = NewRecord(*this, kDrawRect);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kDrawBox, a);
  SetRecPt(rec, kDrawBoxEnd, b);
  AddDrawingRecord(rec);
  ChangeState(kEditRectTool);
}

void CQxView::RectRelease(Point16 p) {
  if (IsDragRelease(*this, p)) RectFinish(p);
}

void CQxView::RectCancel(Point16) {
  XorRect(bandPoints[0], bandPoints[1], kSolid);
  ReleaseDrag();
  ChangeState(kEditRectTool);
}

// ---- Parallelogram (states 21 to 23) ----

void CQxView::ParallelogramStart(Point16 p) { LineStart(p); }

void CQxView::ParallelogramSide(Point16) {
  if (bandPoints[1] == bandPoints[0]) return Refuse();
  XorLine(bandPoints[0], bandPoints[1], kSolid);
  bandPoints[2] = bandPoints[1];
  XorParallelogram(bandPoints[0], bandPoints[2], bandPoints[1], kSolid);
  ChangeState(kEditParallelogramCorner);
}

void CQxView::ParallelogramRelease(Point16 p) {
  if (IsDragRelease(*this, p)) ParallelogramSide(p);
}

void CQxView::ParallelogramTrack(Point16 p) {
  const Point16 q = ConstrainAxis(shiftLatch, p, bandPoints[1]);
  if (q == bandPoints[2]) return;
  XorParallelogram(bandPoints[0], bandPoints[2], bandPoints[1], kSolid);
  bandPoints[2] = q;
  XorParallelogram(bandPoints[0], bandPoints[2], bandPoints[1], kSolid);
}

void CQxView::ParallelogramFinish(Point16) {
  XorParallelogram(bandPoints[0], bandPoints[2], bandPoints[1], kSolid);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawParallelogram);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kParallelogramP0, bandPoints[0]);
  SetRecPt(rec, kParallelogramP1, bandPoints[2]);
  SetRecPt(rec, kParallelogramP2, bandPoints[1]);
  AddDrawingRecord(rec);
  ChangeState(kEditParallelogramTool);
}

void CQxView::ParallelogramCancel(Point16) {
  if (EditState == kEditParallelogramSide)
    XorLine(bandPoints[0], bandPoints[1], kSolid);
  else
    XorParallelogram(bandPoints[0], bandPoints[2], bandPoints[1], kSolid);
  ReleaseDrag();
  ChangeState(kEditParallelogramTool);
}

// ---- Circle or ellipse (states 24, 25) ----

void CQxView::EllipseStart(Point16 p) { ArcStart(p); }

void CQxView::EllipseFinish(Point16) {
  if (!DiffersOnBothAxes(bandPoints[0], bandPoints[1])) return Refuse();
  Point16 first = CentreCorner(ctrlLatch, bandPoints[0], bandPoints[1]);
  XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
  ReleaseDrag();
  Point16 second = bandPoints[1];
  MakeSpanEven16(first, second);
  OrderCorners16(first, second);
  auto made = NewRecord(*this, kDrawEllipse);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kDrawBox, first);
  SetRecPt(rec, kDrawBoxEnd, second);
  AddDrawingRecord(rec);
  ChangeState(kEditEllipseTool);
}

void CQxView::EllipseRelease(Point16 p) {
  if (IsDragRelease(*this, p)) EllipseFinish(p);
}

void CQxView::EllipseCancel(Point16) {
  XorEllipse(FirstCorner(*this, drawBand.centreMode), bandPoints[1], kSolid);
  ReleaseDrag();
  ChangeState(kEditEllipseTool);
}

// ---- Fill (states 26, 27) ----

void CQxView::FillStart(Point16 p) {
  bandPoints[0] = p;
  XorCross(p);
  BeginDrag();
  ChangeState(kEditFillSeed);
  UpdateCursor(p);
}

void CQxView::FillTrack(Point16 p) {
  if (p == bandPoints[0]) return;
  XorCross(bandPoints[0]);
  bandPoints[0] = p;
  XorCross(bandPoints[0]);
}

// The seed is where the cross stands: the last tracked point.
void CQxView::FillFinish(Point16) {
  XorCross(bandPoints[0]);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawFill);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kFillSeed, bandPoints[0]);
  AddDrawingRecord(rec);
  ChangeState(kEditFillTool);
}

void CQxView::FillCancel(Point16) {
  XorCross(bandPoints[0]);
  ReleaseDrag();
  ChangeState(kEditFillTool);
}

// ---- Text (states 28, 29) ----

void CQxView::TextStart(Point16 p) {
  const DrawingDefaults& d = Defaults(displayInfo.colorBits);
  const std::string text = FixedText(d.text, sizeof d.text);
  if (text.empty()) {
    ShowWarning(kE223, kE223Explanation);
    return;
  }
  bandPoints[0] = p;
  drawBand.text = text;
  drawBand.xScale = d.textScaleX;
  drawBand.yScale = d.textScaleY;
  drawBand.direction = d.textDirection;
  XorTextBox(p, drawBand.text, drawBand.xScale, drawBand.yScale, drawBand.direction, kSolid);
  BeginDrag();
  ChangeState(kEditTextPosition);
  UpdateCursor(p);
}

void CQxView::TextTrack(Point16 p) {
  if (p == bandPoints[0]) return;
  XorTextBox(bandPoints[0], drawBand.text, drawBand.xScale, drawBand.yScale, drawBand.direction, kSolid);
  bandPoints[0] = p;
  XorTextBox(bandPoints[0], drawBand.text, drawBand.xScale, drawBand.yScale, drawBand.direction, kSolid);
}

void CQxView::TextFinish(Point16) {
  XorTextBox(bandPoints[0], drawBand.text, drawBand.xScale, drawBand.yScale, drawBand.direction, kSolid);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawText);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kTextAnchor, bandPoints[0]);
  UpdateTextBox(rec);
  AddDrawingRecord(rec);
  ChangeState(kEditTextTool);
}

void CQxView::TextCancel(Point16) {
  XorTextBox(bandPoints[0], drawBand.text, drawBand.xScale, drawBand.yScale, drawBand.direction, kSolid);
  ReleaseDrag();
  ChangeState(kEditTextTool);
}

// ---- Bitmap and texture (states 30 to 33) ----

namespace {

struct MemberMessages {
  uint32_t noName, noNameExplanation;
  uint32_t invalid, invalidExplanation;
};

// The size of a bitmap or texture member of the library by its name, after the checks that
// report a missing name, a missing file, an unreadable size and a size that does not fit the
// view's area; nothing when one of them failed.
std::optional<Point16> MemberSize(const CQxView& v, const LibraryMemberList* members, const std::string& name,
                                  bool texture, const MemberMessages& m) {
  const std::string path = name.empty() ? std::string() : FindMemberPath(members, name);
  if (path.empty()) {
    ShowWarning(m.noName, m.noNameExplanation);
    return std::nullopt;
  }
  if (!plat::IsFile(path)) {
    ShowFileError(kE245, path.c_str(), kE245Explanation);
    return std::nullopt;
  }
  uint32_t w = 0, h = 0;
  if (!(texture ? ReadDataFileSize(w, h, path) : ReadBitmapFileSize(w, h, path))) {
    ShowFileError(m.invalid, path.c_str(), m.invalidExplanation);
    return std::nullopt;
  }
  const Rect16& a = v.displayInfo.area;
  if (w == 0 || h == 0 || w > uint32_t(a.br.x - a.tl.x + 1) || h > uint32_t(a.br.y - a.tl.y + 1)) {
    ShowWarning(kE215, kE215Explanation);
    return std::nullopt;
  }
  return MakePoint16(int32_t(w), int32_t(h));
}

}  // namespace

void CQxView::BitmapStart(Point16 p) {
  const DrawingDefaults& d = Defaults(displayInfo.colorBits);
  const auto size = MemberSize(*this, displayInfo.bitmapMembers, FixedText(d.bitmapName, sizeof d.bitmapName), false,
                               MemberMessages{kE225, kE225Explanation, kE224, kE224Explanation});
  if (!size) return;
  bandPoints[0] = p;
  drawBand.boxSize = *size;
  XorRect(p, CornerFromSize16(p, drawBand.boxSize), kSolid);
  BeginDrag();
  ChangeState(kEditBitmapPosition);
  UpdateCursor(p);
}

// States 31 and 33: the box follows the mouse inside the screen.
void CQxView::BoxTrack(Point16 p) {
  const Point16 q = ClampBoxToScreen(p, drawBand.boxSize.x, drawBand.boxSize.y);
  if (q == bandPoints[0]) return;
  XorRect(bandPoints[0], CornerFromSize16(bandPoints[0], drawBand.boxSize), kSolid);
  bandPoints[0] = q;
  XorRect(bandPoints[0], CornerFromSize16(bandPoints[0], drawBand.boxSize), kSolid);
}

void CQxView::BitmapFinish(Point16) {
  XorRect(bandPoints[0], CornerFromSize16(bandPoints[0], drawBand.boxSize), kSolid);
  ReleaseDrag();
  auto made = NewRecord(*this, kDrawBitmap);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kBitmapBox, bandPoints[0]);
  SetRecPt(rec, kBitmapBox + 4, CornerFromSize16(bandPoints[0], drawBand.boxSize));
  AddDrawingRecord(rec);
  ChangeState(kEditBitmapTool);
}

void CQxView::BitmapCancel(Point16) {
  XorRect(bandPoints[0], CornerFromSize16(bandPoints[0], drawBand.boxSize), kSolid);
  ReleaseDrag();
  ChangeState(kEditBitmapTool);
}

void CQxView::TextureStart(Point16 p) {
  const DrawingDefaults& d = Defaults(displayInfo.colorBits);
  const auto size =
      MemberSize(*this, displayInfo.textureMembers, FixedText(d.textureName, sizeof d.textureName), true,
                 MemberMessages{kE227, kE227Explanation, kE226, kE226Explanation});
  if (!size) return;
  bandPoints[0] = p;
  drawBand.tileSize = *size;
  drawBand.boxSize = MakePoint16(d.textureReamX * size->x, d.textureReamY * size->y);
  XorRect(p, CornerFromSize16(p, drawBand.boxSize), kSolid);
  BeginDrag();
  ChangeState(kEditTexturePosition);
  UpdateCursor(p);
}

namespace {

// A first-generation panel has no texture drawing: the drawings of the texture file are put on
// the screen with their top-left at the origin, selected, as one undoable step.
void SpreadTexture(CQxView& v, const std::string& name, Point16 origin) {
  CQxDoc& d = *v.GetDocument();
  const std::string path = name.empty() ? std::string() : FindMemberPath(v.displayInfo.textureMembers, name);
  if (path.empty()) {
    ShowWarning(kE232, kE232Explanation);
    return;
  }
  if (!plat::IsFile(path)) {
    ShowWarning(kE245, kE245Explanation);
    return;
  }
  v.ClearAllMarks();
  // The whole file is read before anything is added: a damaged file adds nothing (its reader
  // reports it).
  auto file = std::make_unique<DrawingListData>();
  if (!LoadTextureFile(path, *file)) return;
  const DrawingListData& texture = *file;
  d.AddElements(kUndoPaste, [&](const CQxDoc::TableCounts& before) {
    DrawingTable& t = d.content.drawings;
    if (t.count + texture.drawings.count > DrawingTable::kCapacity) ShowWarningId(kE206);
    for (int i = 0; i < texture.drawings.count && t.count < DrawingTable::kCapacity; ++i) {
      RecordBytes rec = texture.drawings.slots[size_t(i)].record;
      MoveDrawingRecord(rec, origin);
      if (AppendDrawing(t, rec) < 0) break;
    }
    for (int i = before.drawings; i < t.count; ++i) v.SelectDrawing(i, GetDrawingSelectFlag(t.slots[size_t(i)]));
    return true;
  });
  d.modified = 1;
  v.RedrawOwnRect(
      Rect16{MakePoint16(0, 0), MakePoint16(v.displayInfo.screenWidth - 1, v.displayInfo.screenHeight - 1)});
  ShowInfo(kTextureSpread);
}

}  // namespace

void CQxView::TextureFinish(Point16) {
  XorRect(bandPoints[0], CornerFromSize16(bandPoints[0], drawBand.boxSize), kSolid);
  ReleaseDrag();
  const DrawingDefaults& d = Defaults(displayInfo.colorBits);
  const ViewEnvironment& env = GetViewEnvironment();
  if (env.isPanelCode200to399 && env.isPanelCode200to399()) {
    if (GetDocument()) SpreadTexture(*this, FixedText(d.textureName, sizeof d.textureName), bandPoints[0]);
  } else {
    auto made = NewRecord(*this, kDrawTexture);
    if (!made) return;
    RecordBytes& rec = *made;
    SetRecPt(rec, kTextureBox, bandPoints[0]);
    SetRecPt(rec, kTextureBox + 4, CornerFromSize16(bandPoints[0], drawBand.tileSize));
    AddDrawingRecord(rec);
  }
  ChangeState(kEditTextureTool);
}

void CQxView::TextureCancel(Point16) {
  XorRect(bandPoints[0], CornerFromSize16(bandPoints[0], drawBand.boxSize), kSolid);
  ReleaseDrag();
  ChangeState(kEditTextureTool);
}
