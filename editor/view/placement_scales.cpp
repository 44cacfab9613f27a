// The line-shaped scale (edit states 36 and 37), the circular scale (38 to 42) and the regular
// polygon (43 to 45): their rubber bands and the drawings they create.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/common/messages.h"
#include "editor/doc/drawing_attributes.h"
#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/res/message_ids.h"
#include "editor/view/placement_tool.h"
#include "editor/view/screen_view.h"
#include "model/curve_geometry.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

// A box that is flat on either axis has no area: (10,10) to (50,10) gives false, and the step that
// would accept it refuses.
bool DiffersInBoth(Point16 a, Point16 b) { return a.x != b.x && a.y != b.y; }

void Refuse() { plat::MessageBeep(plat::kBeepExclamation); }

// The dotted XOR arc of the ellipse of a box (its span made even) from start to end.
void XorScaleArc(CQxView& v, Point16 a, Point16 b, Point16 start, Point16 end) {
  // This test depends only on the zoom and the two corners, so an arc skipped when drawn is
  // skipped again when it is erased with the same values.
  if (v.displayInfo().zoom == 0 || a == b) return;
  MakeSpanEven16(a, b);
  plat::Dc dc(&v.backBuffer());
  v.OnPrepareDC(dc);
  dc.SaveDc();
  v.PrepareScreenDC(dc);
  XorDrawArc(dc, plat::PenStyle::Dot, 0xFFFFFF, RingSector{a, b, start, end, Point16{}});
  dc.RestoreDc(-1);
  const Rect16 r = BoundsOf2Points16(a, b);
  // The arc is drawn into the back buffer, so its area must be marked for the window to show it.
  // One dot is added on each side: (10,10)-(50,40) marks (9,9)-(51,41).
  v.MarkChanged(v.DotsToClient(Rect16{MakePoint16(r.tl.x - 1, r.tl.y - 1), MakePoint16(r.br.x + 1, r.br.y + 1)}));
}

// A scale tick: a straight line with the current drawing attributes and no arrow head.
RecordBytes MakeTick(Point16 from, Point16 to) {
  RecordBytes rec = MakeDrawingRecord(kDrawLine);
  ApplyDrawingDefaults(rec);
  // These writes must follow ApplyDrawingDefaults, otherwise an arrow or linked ends in the
  // current attributes could end up on the ticks.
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
  // An incomplete set is still handed over with complete false; the document is marked modified
  // and repainted in both cases.
  d.AddScaleDrawings(created, complete);
  d.modified = 1;
  v.RedrawScreenRect(d, area);
}

}  // namespace

// Lets one press-drag-release do the work of two clicks. From a press at (100,100), a release at
// (104,96) is ignored and the band stays open for a second press, while (105,100) counts once the
// timer has stopped.
bool PlacementTool::IsValidRelease(const CQxView& v, Point16 p) const {
  if (v.clickTimerRunning()) return false;
  const Point16 o = points_[0];
  return std::abs(p.x - o.x) > 4 || std::abs(p.y - o.y) > 4;
}

// ---- Line-shaped scale ----

void PlacementTool::LineScaleStart(CQxView& v, Point16 p) {
  points_[0] = points_[1] = p;
  // Drawing the same band a second time erases it. From here until finish or cancel, points_[0]
  // and points_[1] must therefore describe exactly what is on the screen.
  v.XorRect(p, p);
  v.StartClickTimer(100);
  v.BeginDrag();
  v.ChangeState(kEditLineScaleBox);
}

void PlacementTool::LineScaleTrack(CQxView& v, Point16 p) {
  p = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  // The comparison uses the constrained point, so mouse moves that Shift maps to the same corner
  // cause no redraw.
  if (p == points_[1]) return;
  // The order matters: erase with the old corner, store the new one, then draw with it. Storing
  // first would leave the old band behind.
  v.XorRect(points_[0], points_[1]);
  points_[1] = p;
  v.XorRect(points_[0], points_[1]);
}

// Takes the end from the last tracked point, not from the point passed in. A flat box is refused
// before anything is erased, so the band and the state stay as they are and the user can go on
// dragging.
void PlacementTool::LineScaleFinish(CQxView& v, Point16) {
  if (!DiffersInBoth(points_[0], points_[1])) return Refuse();
  v.XorRect(points_[0], points_[1]);
  v.ReleaseDrag();
  Point16 a = points_[0], b = points_[1];
  // Only the local copies are put in order, after the band has been erased with the corners it was
  // drawn from.
  OrderCorners16(a, b);
  CreateLineScale(v, a, b, int(scaleDirection_), int(scaleDivisions_));
  v.ChangeState(kEditLineScaleTool);
}

void PlacementTool::LineScaleRelease(CQxView& v, Point16 p) {
  if (IsValidRelease(v, p)) LineScaleFinish(v, p);
}

void PlacementTool::LineScaleCancel(CQxView& v, Point16) {
  v.XorRect(points_[0], points_[1]);
  v.ReleaseDrag();
  v.ChangeState(kEditLineScaleTool);
}

// Direction 0 spreads vertical ticks along x, and other values spread horizontal ticks along y.
// Both end ticks are included, so n divisions need n + 1 free slots; the check comes first so that
// a scale is never added in part for lack of room.
void PlacementTool::CreateLineScale(CQxView& v, Point16 a, Point16 b, int direction, int n) {
  CQxDoc* doc = v.GetDocument();
  if (!doc || n < 1) return;
  DrawingTable& t = doc->content.drawings;
  if (t.count + n + 1 > DrawingTable::kCapacity) {
    ShowWarningId(msg::E206);
    return;
  }
  const Point16 d = SubtractPoint16(b, a);
  std::vector<RecordBytes> ticks;
  for (int i = 0; i <= n; ++i) {
    if (direction == 0) {
      // Multiplying before dividing keeps rounding errors from adding up. For a width of 100 and 8
      // divisions the offsets are 0, 12, 25, 37 and so on to exactly 100; a rounded step of 12
      // would end at 96.
      const int x = a.x + d.x * i / n;
      ticks.push_back(MakeTick(MakePoint16(x, a.y), MakePoint16(x, b.y)));
    } else {
      const int y = a.y + d.y * i / n;
      ticks.push_back(MakeTick(MakePoint16(a.x, y), MakePoint16(b.x, y)));
    }
  }
  FinishCreated(v, *doc, ticks, true, Rect16{a, b});
}

// ---- Circular scale ----

namespace {
// Gives the opposite corner of a box around the centre: centre (100,100) and corner (130,120) give
// (70,80). One tracked point is thus enough to describe the inner ellipse and keep it concentric
// with the outer one.
Point16 Twice(Point16 centre, Point16 p) { return ReflectPoint16(centre, p); }
}  // namespace

void PlacementTool::CircularScaleStart(CQxView& v, Point16 p) {
  centreMode_ = v.ctrlLatch();
  points_[0] = points_[1] = p;
  v.XorEllipse(CentreCorner(centreMode_, p, p), p);
  v.StartClickTimer(100);
  v.BeginDrag();
  v.ChangeState(kEditCircleScaleOuter);
}

void PlacementTool::CircularScaleTrack(CQxView& v, Point16 p) {
  p = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  // Pressing or releasing Ctrl changes the box even when the mouse stands still, so the mode is
  // compared as well as the point.
  if (p == points_[1] && v.ctrlLatch() == centreMode_) return;
  v.XorEllipse(CentreCorner(centreMode_, points_[0], points_[1]), points_[1]);
  points_[1] = p;
  // The mode may change only after the old ellipse is erased, because its first corner was worked
  // out with the old mode.
  centreMode_ = v.ctrlLatch();
  v.XorEllipse(CentreCorner(centreMode_, points_[0], points_[1]), points_[1]);
}

void PlacementTool::CircularScaleOuter(CQxView& v, Point16) {
  if (!DiffersInBoth(points_[0], points_[1])) return Refuse();
  // Kept apart from a, which is reordered below, because the erase has to repeat the corners as
  // they were drawn.
  const Point16 rubber = CentreCorner(centreMode_, points_[0], points_[1]);
  Point16 a = rubber, b = points_[1];
  OrderCorners16(a, b);
  const Point16 centre = MidPoint16(a, b);
  const Point16 radii = SubtractPoint16(centre, a);
  // The radii are used later to project points onto the ellipse, so a zero one is refused here,
  // while the band is still untouched.
  if (radii.x == 0 || radii.y == 0) return Refuse();
  v.XorEllipse(rubber, points_[1]);
  points_[0] = a;
  points_[1] = b;
  scaleCentre_ = centre;
  scaleRadii_ = radii;
  // The inner ellipse starts at the outer corner. For a box (0,0)-(100,60) the centre is (50,30)
  // and the reflected corner (0,0), so both outlines coincide and cancel each other until the
  // mouse moves.
  points_[2] = b;
  v.XorEllipse(points_[0], points_[1]);
  v.XorEllipse(Twice(scaleCentre_, points_[2]), points_[2]);
  v.ChangeState(kEditCircleScaleInner);
}

void PlacementTool::CircularScaleRelease(CQxView& v, Point16 p) {
  if (IsValidRelease(v, p)) CircularScaleOuter(v, p);
}

void PlacementTool::InnerEllipseTrack(CQxView& v, Point16 p) {
  p = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  if (p == points_[2]) return;
  v.XorEllipse(Twice(scaleCentre_, points_[2]), points_[2]);
  points_[2] = p;
  v.XorEllipse(Twice(scaleCentre_, points_[2]), points_[2]);
}

// Fixes the inner ellipse and starts the radius line that chooses where the scale begins. Both
// full ellipses stay on the screen during that step.
void PlacementTool::CircularScaleInner(CQxView& v, Point16) {
  Point16 a = Twice(scaleCentre_, points_[2]), b = points_[2];
  if (a.x == b.x || a.y == b.y) return Refuse();
  OrderCorners16(a, b);
  const Point16 radii = SubtractPoint16(scaleCentre_, a);
  if (radii.x == 0 || radii.y == 0) return;
  // The inner ellipse is shown from its ordered corners from now on.
  v.XorEllipse(Twice(scaleCentre_, points_[2]), points_[2]);
  // Stored only after the erase above, which still needs the tracked corner in points_[2].
  innerFirst_ = a;
  innerRadii_ = radii;
  points_[2] = b;
  v.XorEllipse(innerFirst_, points_[2]);
  points_[3] = points_[2];
  v.XorLine(scaleCentre_, points_[3], 2);
  v.ChangeState(kEditCircleScaleStart);
}

void PlacementTool::ScaleRadiusTrack(CQxView& v, Point16 p) {
  p = ConstrainAxis(v.shiftLatch(), p, scaleCentre_);
  if (p == points_[3]) return;
  v.XorLine(scaleCentre_, points_[3], 2);
  points_[3] = p;
  v.XorLine(scaleCentre_, points_[3], 2);
}

// Used both to draw and to erase, so the arc ends and points_[4] must not change between two
// paired calls.
void PlacementTool::XorScaleArcs(CQxView& v) const {
  XorScaleArc(v, points_[0], points_[1], arcStart_, arcEnd_);
  XorScaleArc(v, innerFirst_, points_[2], innerStart_, innerEnd_);
  v.XorLine(scaleCentre_, points_[4], 2);
}

void PlacementTool::CircularScaleStartDir(CQxView& v, Point16) {
  // The two full ellipses and the radius line are erased here, since from now on only the arcs
  // between start and end are shown.
  v.XorEllipse(points_[0], points_[1]);
  v.XorEllipse(innerFirst_, points_[2]);
  v.XorLine(scaleCentre_, points_[3], 2);
  // All the points begin at the chosen direction, and four are then moved onto their ellipse.
  // points_[4] keeps the unprojected point, so the line reaches the mouse and the next track can
  // compare against it.
  points_[4] = arcStart_ = arcEnd_ = innerStart_ = innerEnd_ = points_[3];
  ProjectOntoEllipse16(arcStart_, scaleCentre_, scaleRadii_);
  ProjectOntoEllipse16(arcEnd_, scaleCentre_, scaleRadii_);
  ProjectOntoEllipse16(innerStart_, scaleCentre_, innerRadii_);
  ProjectOntoEllipse16(innerEnd_, scaleCentre_, innerRadii_);
  XorScaleArcs(v);
  v.ChangeState(kEditCircleScaleEnd);
}

void PlacementTool::ScaleEndTrack(CQxView& v, Point16 p) {
  p = ConstrainAxis(v.shiftLatch(), p, scaleCentre_);
  if (p == points_[4]) return;
  XorScaleArcs(v);
  // Only the ends follow the mouse; arcStart_ and innerStart_ keep the direction chosen in the
  // step before.
  points_[4] = arcEnd_ = innerEnd_ = p;
  ProjectOntoEllipse16(arcEnd_, scaleCentre_, scaleRadii_);
  ProjectOntoEllipse16(innerEnd_, scaleCentre_, innerRadii_);
  XorScaleArcs(v);
}

void PlacementTool::CircularScaleFinish(CQxView& v, Point16) {
  XorScaleArcs(v);
  v.ReleaseDrag();
  CreateCircularScale(v, points_[0], points_[1], arcStart_, arcEnd_, innerFirst_, points_[2], innerStart_, innerEnd_,
                      int(scaleDivisions_));
  v.ChangeState(kEditCircleScaleTool);
}

// Each state has its own set of outlines on the screen, and exactly that set must be drawn again.
// An extra outline would appear instead of vanish, and a missing one would stay behind.
void PlacementTool::CircularScaleCancel(CQxView& v, Point16) {
  switch (v.editState()) {
    case kEditCircleScaleOuter:
      v.XorEllipse(CentreCorner(centreMode_, points_[0], points_[1]), points_[1]);
      break;
    case kEditCircleScaleInner:
      v.XorEllipse(points_[0], points_[1]);
      v.XorEllipse(Twice(scaleCentre_, points_[2]), points_[2]);
      break;
    case kEditCircleScaleStart:
      v.XorEllipse(points_[0], points_[1]);
      v.XorEllipse(innerFirst_, points_[2]);
      v.XorLine(scaleCentre_, points_[3], 2);
      break;
    case kEditCircleScaleEnd: XorScaleArcs(v); break;
    default: break;
  }
  v.ReleaseDrag();
  v.ChangeState(kEditCircleScaleTool);
}

// Both ends of a tick lie at the same angle from the centre, and the angles come from the outer
// arc alone. The outer and inner first corners must be the ordered ones, so that the radii come
// out positive.
void PlacementTool::CreateCircularScale(CQxView& v, Point16 outerA, Point16 outerB, Point16 outerStart,
                                        Point16 outerEnd, Point16 innerA, Point16 innerB, Point16, Point16, int n) {
  CQxDoc* doc = v.GetDocument();
  if (!doc || n < 1) return;
  DrawingTable& t = doc->content.drawings;
  if (t.count + n + 1 > DrawingTable::kCapacity) {
    ShowWarningId(msg::E206);
    return;
  }
  const Point16 c = MidPoint16(outerA, outerB);
  const double rx = c.x - outerA.x, ry = c.y - outerA.y;
  const double irx = c.x - innerA.x, iry = c.y - innerA.y;
  const double a1 = std::atan2(double(outerStart.y - c.y), double(outerStart.x - c.x));
  double a2 = std::atan2(double(outerEnd.y - c.y), double(outerEnd.x - c.x));
  // atan2 returns values from -pi to pi, so an end that lies numerically before the start gets a
  // full turn added. Start 1.571 and end -1.571 become 1.571 and 4.712, a sweep of 3.142.
  if (a2 < a1) a2 += 6.283185308;
  const double sweep = a2 - a1;
  // The point at angle t of an ellipse of radii (x, y); false when its radius is undefined.
  auto onEllipse = [&](double t, double x, double y, Point16& out) {
    const double s = std::sin(t), k = std::cos(t);
    // The distance from the centre to the ellipse along angle t is x * y / root. With radii 100
    // and 50 it is 100 at angle 0, 50 at a quarter turn and about 63.2 at 45 degrees, which
    // truncates to the offset (44,44).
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
      // The loop ends at the first tick that cannot be computed, and the flag tells FinishCreated
      // that the set is short.
      complete = false;
      break;
    }
    ticks.push_back(MakeTick(outer, inner));
  }
  // Nothing keeps the inner ellipse smaller than the outer one, so the repaint has to cover both
  // boxes.
  Rect16 outerBox = BoundsOf2Points16(outerA, outerB), innerBox = BoundsOf2Points16(innerA, innerB);
  FinishCreated(v, *doc, ticks, complete, UnionRect16(outerBox, innerBox));
}

// ---- Regular polygon ----

void PlacementTool::XorPolygonBand(CQxView& v) const {
  // The corner is worked out from the stored mode, not the live Ctrl latch, so an erase matches
  // what was drawn.
  const Point16 a = CentreCorner(centreMode_, points_[0], points_[1]);
  v.XorPolygon(a, points_[1], points_[2], int(polygonCorners_));
  v.XorEllipse(a, points_[1]);
}

void PlacementTool::XorPolygonTurn(CQxView& v) const {
  v.XorPolygon(points_[0], points_[1], points_[2], int(polygonCorners_));
  v.XorLine(scaleCentre_, points_[2], 2);
}

void PlacementTool::PolygonStart(CQxView& v, Point16 p) {
  centreMode_ = v.ctrlLatch();
  points_[0] = points_[1] = points_[2] = p;
  XorPolygonBand(v);
  v.StartClickTimer(100);
  v.BeginDrag();
  v.ChangeState(kEditPolygonBox);
}

void PlacementTool::PolygonBoxTrack(CQxView& v, Point16 p) {
  p = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  if (p == points_[1] && v.ctrlLatch() == centreMode_) return;
  XorPolygonBand(v);
  // While the box is being sized, the first polygon corner points towards the dragged corner, so
  // both points move together.
  points_[1] = points_[2] = p;
  centreMode_ = v.ctrlLatch();
  XorPolygonBand(v);
}

void PlacementTool::PolygonBox(CQxView& v, Point16) {
  if (!DiffersInBoth(points_[0], points_[1])) return Refuse();
  Point16 a = CentreCorner(centreMode_, points_[0], points_[1]), b = points_[1];
  // Must come before the points are overwritten, because the band is drawn from them.
  XorPolygonBand(v);
  OrderCorners16(a, b);
  points_[0] = a;
  points_[1] = b;
  scaleCentre_ = MidPoint16(a, b);
  // The direction restarts at the ordered second corner, which need not be the dragged one: a drag
  // from (100,100) to (40,60) without Ctrl starts it at (100,100).
  points_[2] = b;
  XorPolygonTurn(v);
  v.ChangeState(kEditPolygonCorner);
}

void PlacementTool::PolygonRelease(CQxView& v, Point16 p) {
  if (IsValidRelease(v, p)) PolygonBox(v, p);
}

void PlacementTool::PolygonDirTrack(CQxView& v, Point16 p) {
  p = ConstrainAxis(v.shiftLatch(), p, scaleCentre_);
  if (p == points_[2]) return;
  XorPolygonTurn(v);
  points_[2] = p;
  XorPolygonTurn(v);
}

void PlacementTool::PolygonFinish(CQxView& v, Point16) {
  XorPolygonTurn(v);
  v.ReleaseDrag();
  CreateRegularPolygon(v, points_[0], points_[1], points_[2], int(polygonCorners_));
  v.ChangeState(kEditPolygonTool);
}

void PlacementTool::PolygonCancel(CQxView& v, Point16) {
  // The box state shows polygon and ellipse, the corner state polygon and radius line, so the
  // state decides which pair is erased.
  if (v.editState() == kEditPolygonBox)
    XorPolygonBand(v);
  else
    XorPolygonTurn(v);
  v.ReleaseDrag();
  v.ChangeState(kEditPolygonTool);
}

void PlacementTool::CreateRegularPolygon(CQxView& v, Point16 a, Point16 b, Point16 dir, int n) {
  CQxDoc* doc = v.GetDocument();
  // The upper limit keeps the corner count within what a drawing record may hold; fewer than three
  // corners enclose no area.
  if (!doc || n < 3 || n > kMaxDrawingPoints) return;
  DrawingTable& t = doc->content.drawings;
  if (t.count + 1 > DrawingTable::kCapacity) {
    ShowWarningId(msg::E206);
    return;
  }
  RecordBytes rec = MakeDrawingRecord(kDrawPolyline, uint16_t(n));
  ApplyDrawingDefaults(rec);
  SetRecU16(rec, kDrawCount, uint16_t(n));
  // The record holds n corners without repeating the first, so the ends are linked to close the
  // outline. This follows the defaults, which could otherwise override it.
  SetRecU16(rec, kDrawLinkEnds, 1);
  std::vector<Point16> pts(static_cast<size_t>(n));
  GetEllipsePolygon(pts.data(), a, b, dir, n);
  // Each point takes 4 bytes, so corner 2 is written at kDrawPoints + 8. The record was made for n
  // points, which gives the loop its room.
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), pts[size_t(i)]);
  Rect16 bounds{};
  // The repaint area comes from the finished record, after its attributes and points are set,
  // rather than from the box the user dragged.
  GetDrawingRecordBounds(rec, bounds);
  FinishCreated(v, *doc, {rec}, true, bounds);
}
