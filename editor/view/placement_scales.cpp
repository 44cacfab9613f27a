// The line-shaped scale (edit states 36 and 37), the circular scale (38 to 42) and the regular
// polygon (43 to 45): their rubber bands and the drawings they create.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/common/messages.h"
#include "editor/doc/drawing_attributes.h"
#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/view/screen_view.h"
#include "model/curve_geometry.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kE206 = 16518;

// A release that acts as a second press: the click timer has run out and the point lies more
// than 4 dots from the press point on one axis at least.
bool IsValidRelease(const CQxView& v, Point16 p) {
  if (v.clickTimerRunning()) return false;
  const Point16 o = v.bandPoints[0];
  return std::abs(p.x - o.x) > 4 || std::abs(p.y - o.y) > 4;
}

bool DiffersInBoth(Point16 a, Point16 b) { return a.x != b.x && a.y != b.y; }

void Refuse() { plat::MessageBeep(plat::kBeepExclamation); }

// The dotted XOR arc of the ellipse of a box (its span made even) from start to end.
void XorScaleArc(CQxView& v, Point16 a, Point16 b, Point16 start, Point16 end) {
  if (v.displayInfo().zoom == 0 || a == b) return;
  MakeSpanEven16(a, b);
  plat::Dc dc(&v.backBuffer());
  v.OnPrepareDC(dc);
  dc.SaveDc();
  v.PrepareScreenDC(dc);
  XorDrawArc(dc, plat::PenStyle::Dot, 0xFFFFFF, RingSector{a, b, start, end, Point16{}});
  dc.RestoreDc(-1);
  const Rect16 r = BoundsOf2Points16(a, b);
  v.MarkChanged(v.DotsToClient(Rect16{MakePoint16(r.tl.x - 1, r.tl.y - 1), MakePoint16(r.br.x + 1, r.br.y + 1)}));
}

// A scale tick: a straight line with the current drawing attributes and no arrow head.
RecordBytes MakeTick(Point16 from, Point16 to) {
  RecordBytes rec = MakeDrawingRecord(kDrawLine);
  ApplyDrawingDefaults(rec);
  SetRecU16(rec, kDrawArrowAngle, 0);
  SetRecU16(rec, kDrawArrowLength, 0);
  SetRecU16(rec, kDrawLinkEnds, 0);
  SetRecPt(rec, kLineStart, from);
  SetRecPt(rec, kLineEnd, to);
  return rec;
}

// The drawings a tool created, as one undo step (the history dropped when not all of them could be
// added); then the document is modified and the area repainted.
void FinishCreated(CQxView& v, CQxDoc& d, const std::vector<RecordBytes>& created, bool complete, const Rect16& area) {
  d.AddScaleDrawings(created, complete);
  d.modified = 1;
  v.RedrawScreenRect(d, area);
}

}  // namespace

// ---- Line-shaped scale ----

void CQxView::LineScaleStart(Point16 p) {
  bandPoints[0] = bandPoints[1] = p;
  XorRect(p, p);
  StartClickTimer(100);
  BeginDrag();
  ChangeState(kEditLineScaleBox);
}

void CQxView::LineScaleTrack(Point16 p) {
  p = ConstrainSquare(shiftLatch_, p, bandPoints[0]);
  if (p == bandPoints[1]) return;
  XorRect(bandPoints[0], bandPoints[1]);
  bandPoints[1] = p;
  XorRect(bandPoints[0], bandPoints[1]);
}

void CQxView::LineScaleFinish(Point16) {
  if (!DiffersInBoth(bandPoints[0], bandPoints[1])) return Refuse();
  XorRect(bandPoints[0], bandPoints[1]);
  ReleaseDrag();
  Point16 a = bandPoints[0], b = bandPoints[1];
  OrderCorners16(a, b);
  CreateLineScale(a, b, int(scaleDirection), int(scaleDivisions));
  ChangeState(kEditLineScaleTool);
}

void CQxView::LineScaleRelease(Point16 p) {
  if (IsValidRelease(*this, p)) LineScaleFinish(p);
}

void CQxView::LineScaleCancel(Point16) {
  XorRect(bandPoints[0], bandPoints[1]);
  ReleaseDrag();
  ChangeState(kEditLineScaleTool);
}

void CQxView::CreateLineScale(Point16 a, Point16 b, int direction, int n) {
  if (!doc_ || n < 1) return;
  DrawingTable& t = doc_->content.drawings;
  if (t.count + n + 1 > DrawingTable::kCapacity) {
    ShowWarningId(kE206);
    return;
  }
  const Point16 d = SubtractPoint16(b, a);
  std::vector<RecordBytes> ticks;
  for (int i = 0; i <= n; ++i) {
    if (direction == 0) {
      const int x = a.x + d.x * i / n;
      ticks.push_back(MakeTick(MakePoint16(x, a.y), MakePoint16(x, b.y)));
    } else {
      const int y = a.y + d.y * i / n;
      ticks.push_back(MakeTick(MakePoint16(a.x, y), MakePoint16(b.x, y)));
    }
  }
  FinishCreated(*this, *doc_, ticks, true, Rect16{a, b});
}

// ---- Circular scale ----

namespace {
Point16 Twice(Point16 centre, Point16 p) { return ReflectPoint16(centre, p); }
}  // namespace

void CQxView::CircularScaleStart(Point16 p) {
  centreMode = ctrlLatch_;
  bandPoints[0] = bandPoints[1] = p;
  XorEllipse(CentreCorner(centreMode, p, p), p);
  StartClickTimer(100);
  BeginDrag();
  ChangeState(kEditCircleScaleOuter);
}

void CQxView::CircularScaleTrack(Point16 p) {
  p = ConstrainSquare(shiftLatch_, p, bandPoints[0]);
  if (p == bandPoints[1] && ctrlLatch_ == centreMode) return;
  XorEllipse(CentreCorner(centreMode, bandPoints[0], bandPoints[1]), bandPoints[1]);
  bandPoints[1] = p;
  centreMode = ctrlLatch_;
  XorEllipse(CentreCorner(centreMode, bandPoints[0], bandPoints[1]), bandPoints[1]);
}

void CQxView::CircularScaleOuter(Point16) {
  if (!DiffersInBoth(bandPoints[0], bandPoints[1])) return Refuse();
  const Point16 rubber = CentreCorner(centreMode, bandPoints[0], bandPoints[1]);
  Point16 a = rubber, b = bandPoints[1];
  OrderCorners16(a, b);
  const Point16 centre = MidPoint16(a, b);
  const Point16 radii = SubtractPoint16(centre, a);
  if (radii.x == 0 || radii.y == 0) return Refuse();
  XorEllipse(rubber, bandPoints[1]);
  bandPoints[0] = a;
  bandPoints[1] = b;
  scaleCentre = centre;
  scaleRadii = radii;
  bandPoints[2] = b;
  XorEllipse(bandPoints[0], bandPoints[1]);
  XorEllipse(Twice(scaleCentre, bandPoints[2]), bandPoints[2]);
  ChangeState(kEditCircleScaleInner);
}

void CQxView::CircularScaleRelease(Point16 p) {
  if (IsValidRelease(*this, p)) CircularScaleOuter(p);
}

void CQxView::InnerEllipseTrack(Point16 p) {
  p = ConstrainSquare(shiftLatch_, p, bandPoints[0]);
  if (p == bandPoints[2]) return;
  XorEllipse(Twice(scaleCentre, bandPoints[2]), bandPoints[2]);
  bandPoints[2] = p;
  XorEllipse(Twice(scaleCentre, bandPoints[2]), bandPoints[2]);
}

void CQxView::CircularScaleInner(Point16) {
  Point16 a = Twice(scaleCentre, bandPoints[2]), b = bandPoints[2];
  if (a.x == b.x || a.y == b.y) return Refuse();
  OrderCorners16(a, b);
  const Point16 radii = SubtractPoint16(scaleCentre, a);
  if (radii.x == 0 || radii.y == 0) return;
  // The inner ellipse is shown from its ordered corners from now on.
  XorEllipse(Twice(scaleCentre, bandPoints[2]), bandPoints[2]);
  innerFirst = a;
  innerRadii = radii;
  bandPoints[2] = b;
  XorEllipse(innerFirst, bandPoints[2]);
  bandPoints[3] = bandPoints[2];
  XorLine(scaleCentre, bandPoints[3], 2);
  ChangeState(kEditCircleScaleStart);
}

void CQxView::ScaleRadiusTrack(Point16 p) {
  p = ConstrainAxis(shiftLatch_, p, scaleCentre);
  if (p == bandPoints[3]) return;
  XorLine(scaleCentre, bandPoints[3], 2);
  bandPoints[3] = p;
  XorLine(scaleCentre, bandPoints[3], 2);
}

namespace {
void XorScaleArcs(CQxView& v) {
  XorScaleArc(v, v.bandPoints[0], v.bandPoints[1], v.arcStart, v.arcEnd);
  XorScaleArc(v, v.innerFirst, v.bandPoints[2], v.innerStart, v.innerEnd);
  v.XorLine(v.scaleCentre, v.bandPoints[4], 2);
}
}  // namespace

void CQxView::CircularScaleStartDir(Point16) {
  XorEllipse(bandPoints[0], bandPoints[1]);
  XorEllipse(innerFirst, bandPoints[2]);
  XorLine(scaleCentre, bandPoints[3], 2);
  bandPoints[4] = arcStart = arcEnd = innerStart = innerEnd = bandPoints[3];
  ProjectOntoEllipse16(arcStart, scaleCentre, scaleRadii);
  ProjectOntoEllipse16(arcEnd, scaleCentre, scaleRadii);
  ProjectOntoEllipse16(innerStart, scaleCentre, innerRadii);
  ProjectOntoEllipse16(innerEnd, scaleCentre, innerRadii);
  XorScaleArcs(*this);
  ChangeState(kEditCircleScaleEnd);
}

void CQxView::ScaleEndTrack(Point16 p) {
  p = ConstrainAxis(shiftLatch_, p, scaleCentre);
  if (p == bandPoints[4]) return;
  XorScaleArcs(*this);
  bandPoints[4] = arcEnd = innerEnd = p;
  ProjectOntoEllipse16(arcEnd, scaleCentre, scaleRadii);
  ProjectOntoEllipse16(innerEnd, scaleCentre, innerRadii);
  XorScaleArcs(*this);
}

void CQxView::CircularScaleFinish(Point16) {
  XorScaleArcs(*this);
  ReleaseDrag();
  CreateCircularScale(bandPoints[0], bandPoints[1], arcStart, arcEnd, innerFirst, bandPoints[2], innerStart, innerEnd,
                      int(scaleDivisions));
  ChangeState(kEditCircleScaleTool);
}

void CQxView::CircularScaleCancel(Point16) {
  switch (editState_) {
    case kEditCircleScaleOuter:
      XorEllipse(CentreCorner(centreMode, bandPoints[0], bandPoints[1]), bandPoints[1]);
      break;
    case kEditCircleScaleInner:
      XorEllipse(bandPoints[0], bandPoints[1]);
      XorEllipse(Twice(scaleCentre, bandPoints[2]), bandPoints[2]);
      break;
    case kEditCircleScaleStart:
      XorEllipse(bandPoints[0], bandPoints[1]);
      XorEllipse(innerFirst, bandPoints[2]);
      XorLine(scaleCentre, bandPoints[3], 2);
      break;
    case kEditCircleScaleEnd: XorScaleArcs(*this); break;
    default: break;
  }
  ReleaseDrag();
  ChangeState(kEditCircleScaleTool);
}

void CQxView::CreateCircularScale(Point16 outerA, Point16 outerB, Point16 outerStart, Point16 outerEnd,
                                  Point16 innerA, Point16 innerB, Point16, Point16, int n) {
  if (!doc_ || n < 1) return;
  DrawingTable& t = doc_->content.drawings;
  if (t.count + n + 1 > DrawingTable::kCapacity) {
    ShowWarningId(kE206);
    return;
  }
  const Point16 c = MidPoint16(outerA, outerB);
  const double rx = c.x - outerA.x, ry = c.y - outerA.y;
  const double irx = c.x - innerA.x, iry = c.y - innerA.y;
  const double a1 = std::atan2(double(outerStart.y - c.y), double(outerStart.x - c.x));
  double a2 = std::atan2(double(outerEnd.y - c.y), double(outerEnd.x - c.x));
  if (a2 < a1) a2 += 6.283185308;
  const double sweep = a2 - a1;
  // The point at angle t of an ellipse of radii (x, y); false when its radius is undefined.
  auto onEllipse = [&](double t, double x, double y, Point16& out) {
    const double s = std::sin(t), k = std::cos(t);
    const double root = std::sqrt(x * x * s * s + y * y * k * k);
    if (root == 0) return false;
    const double r = x * y / root;
    out = MakePoint16(c.x + int(std::trunc(r * k)), c.y + int(std::trunc(r * s)));
    return true;
  };
  std::vector<RecordBytes> ticks;
  bool complete = true;
  for (int i = 0; i <= n; ++i) {
    const double at = a1 + i * sweep / n;
    Point16 outer{}, inner{};
    if (!onEllipse(at, rx, ry, outer) || !onEllipse(at, irx, iry, inner)) {
      complete = false;
      break;
    }
    ticks.push_back(MakeTick(outer, inner));
  }
  Rect16 outerBox = BoundsOf2Points16(outerA, outerB), innerBox = BoundsOf2Points16(innerA, innerB);
  FinishCreated(*this, *doc_, ticks, complete, UnionRect16(outerBox, innerBox));
}

// ---- Regular polygon ----

namespace {
void XorPolygonBand(CQxView& v) {
  const Point16 a = CentreCorner(v.centreMode, v.bandPoints[0], v.bandPoints[1]);
  v.XorPolygon(a, v.bandPoints[1], v.bandPoints[2], int(v.polygonCorners));
  v.XorEllipse(a, v.bandPoints[1]);
}
void XorPolygonTurn(CQxView& v) {
  v.XorPolygon(v.bandPoints[0], v.bandPoints[1], v.bandPoints[2], int(v.polygonCorners));
  v.XorLine(v.scaleCentre, v.bandPoints[2], 2);
}
}  // namespace

void CQxView::PolygonStart(Point16 p) {
  centreMode = ctrlLatch_;
  bandPoints[0] = bandPoints[1] = bandPoints[2] = p;
  XorPolygonBand(*this);
  StartClickTimer(100);
  BeginDrag();
  ChangeState(kEditPolygonBox);
}

void CQxView::PolygonBoxTrack(Point16 p) {
  p = ConstrainSquare(shiftLatch_, p, bandPoints[0]);
  if (p == bandPoints[1] && ctrlLatch_ == centreMode) return;
  XorPolygonBand(*this);
  bandPoints[1] = bandPoints[2] = p;
  centreMode = ctrlLatch_;
  XorPolygonBand(*this);
}

void CQxView::PolygonBox(Point16) {
  if (!DiffersInBoth(bandPoints[0], bandPoints[1])) return Refuse();
  Point16 a = CentreCorner(centreMode, bandPoints[0], bandPoints[1]), b = bandPoints[1];
  XorPolygonBand(*this);
  OrderCorners16(a, b);
  bandPoints[0] = a;
  bandPoints[1] = b;
  scaleCentre = MidPoint16(a, b);
  bandPoints[2] = b;
  XorPolygonTurn(*this);
  ChangeState(kEditPolygonCorner);
}

void CQxView::PolygonRelease(Point16 p) {
  if (IsValidRelease(*this, p)) PolygonBox(p);
}

void CQxView::PolygonDirTrack(Point16 p) {
  p = ConstrainAxis(shiftLatch_, p, scaleCentre);
  if (p == bandPoints[2]) return;
  XorPolygonTurn(*this);
  bandPoints[2] = p;
  XorPolygonTurn(*this);
}

void CQxView::PolygonFinish(Point16) {
  XorPolygonTurn(*this);
  ReleaseDrag();
  CreateRegularPolygon(bandPoints[0], bandPoints[1], bandPoints[2], int(polygonCorners));
  ChangeState(kEditPolygonTool);
}

void CQxView::PolygonCancel(Point16) {
  if (editState_ == kEditPolygonBox)
    XorPolygonBand(*this);
  else
    XorPolygonTurn(*this);
  ReleaseDrag();
  ChangeState(kEditPolygonTool);
}

void CQxView::CreateRegularPolygon(Point16 a, Point16 b, Point16 dir, int n) {
  if (!doc_ || n < 3 || n > kMaxDrawingPoints) return;
  DrawingTable& t = doc_->content.drawings;
  if (t.count + 1 > DrawingTable::kCapacity) {
    ShowWarningId(kE206);
    return;
  }
  RecordBytes rec = MakeDrawingRecord(kDrawPolyline, uint16_t(n));
  ApplyDrawingDefaults(rec);
  SetRecU16(rec, kDrawCount, uint16_t(n));
  SetRecU16(rec, kDrawLinkEnds, 1);
  std::vector<Point16> pts(static_cast<size_t>(n));
  GetEllipsePolygon(pts.data(), a, b, dir, n);
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), pts[size_t(i)]);
  Rect16 bounds{};
  GetDrawingRecordBounds(rec, bounds);
  FinishCreated(*this, *doc_, {rec}, true, bounds);
}
