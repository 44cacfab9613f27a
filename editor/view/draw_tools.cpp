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
#include "editor/res/message_ids.h"
#include "editor/view/drawing_tool.h"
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
constexpr uint32_t kTextureSpread = msg::TextureSpreadedScreen;  // "Texture is spreaded to screen."

// The time passed to StartClickTimer at the first press. While that timer runs, IsDragRelease
// rejects the button release, so a quick click leaves the figure open and a second press sets its
// next point.
constexpr uint32_t kClickMs = 100;
// Line styles of the rubber bands. A band is erased by drawing it a second time, so the erasing
// call must pass the same style as the drawing call; the arc's radius line is dotted, the other
// bands are solid.
constexpr int kSolid = 0, kDotted = 2;

// The application's current drawing defaults; a fresh set when none is given.
const DrawingDefaults& Defaults(int colorBits) {
  if (const DrawingDefaults* d = GetDocEnvironment().drawingDefaults) return *d;
  static DrawingDefaults fallback(4);
  // One shared object is reset on each call, so values changed in it do not last, and a reference
  // from an earlier call sees the reset as well.
  fallback.Reset(colorBits);
  return fallback;
}

// The arrays of the defaults may be full to the last byte without a terminator, so the length
// search stops at n.
std::string FixedText(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// A refusal is just the beep. The callers return at once, before they touch the band or the state,
// so the user can go on moving and press again.
void Refuse() { plat::MessageBeep(plat::kBeepExclamation); }

// A box with equal x or equal y has no width or no height. Both coordinates must differ: (10, 10)
// with (10, 40) fails, (10, 10) with (11, 40) passes.
bool DiffersOnBothAxes(Point16 a, Point16 b) { return a.x != b.x && a.y != b.y; }

// A zero-filled record of the type with the attributes of the drawing defaults. Without memory
// for it the figure is dropped and the view returns to selecting.
std::optional<RecordBytes> NewRecord(CQxView& v, uint16_t type, uint16_t count = 0) {
  // The callers erase their rubber band and release the drag before they ask for a record. That is
  // why they can return on an empty result without further cleanup, and they must not set their
  // tool state then, since the state was already changed here.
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

// Stores a copy of a finished drawing record in the document with one undo entry; the new
// drawing's index, or -1 when the table is full or the copy failed (E206 shown).
int AddDrawing(CQxView& v, RecordView rec) {
  // Callers ignore the result and go back to their tool state either way, so after E206 the user
  // stays in the tool with no drawing added.
  if (!v.GetDocument()) return -1;
  CQxDoc& d = *v.GetDocument();
  const int index = d.AddDrawing(rec);  // a failed entry drops the history with E210
  if (index < 0) {
    ShowWarningId(msg::E206);
    return -1;
  }
  d.modified = 1;
  v.RedrawDrawing(index);
  return index;
}

}  // namespace

// ---- The figure in progress ----

bool DrawingTool::IsDragRelease(const CQxView& v, Point16 p) const {
  // With a press at (100, 100), a release at (104, 97) is still a click, since both distances are
  // at most 4; a release at (105, 100) is a drag once the timer has stopped. The distance is taken
  // from the raw point, not from the one constrained by Shift.
  if (v.clickTimerRunning()) return false;
  const Point16 p0 = points_[0];
  return !(std::abs(p.x - p0.x) <= 4 && std::abs(p.y - p0.y) <= 4);
}

// Uses the stored centreMode_, not the present Ctrl latch. The band can then be erased exactly
// where it was drawn, even if Ctrl was pressed or let go since.
Point16 DrawingTool::FirstCorner() const { return CentreCorner(centreMode_, points_[0], points_[1]); }

// Reads points 0 to n, one more than the number of segments. With count_ fixed points, passing
// count_ therefore includes the segment to the moving point at index count_.
void DrawingTool::XorSegments(CQxView& v, int n) const {
  for (int i = 0; i < n; ++i) v.XorLine(points_[size_t(i)], points_[size_t(i + 1)], kSolid);
}

// ---- Rubber bands ----

void CQxView::XorArc(Point16 a, Point16 b, Point16 start, Point16 end, bool radii, int style, plat::ColorRef color) {
  // Calls come in pairs, one to draw and one to erase, so this early return must depend on the
  // arguments and the zoom alone. Otherwise one half of a pair could be skipped and leave a trace
  // on the screen.
  if (displayInfo_.zoom == 0 || a == b) return;
  MakeSpanEven16(a, b);
  ViewBufferDc x(*this);
  RingSector rs{};
  rs.tl = a;
  rs.br = b;
  rs.start = start;
  rs.end = end;
  XorDrawArc(x.dc, PenStyleOf(style), color, rs);
  Rect16 bounds = BoundsOf2Points16(a, b);
  // The radii run from the middle of the evened box to start and end. These points need not lie
  // inside the box, so the bounds are extended to hold both.
  if (radii) {
    const Point16 c = MidPoint16(a, b);
    XorDrawLine(x.dc, PenStyleOf(style), color, c, start);
    XorDrawLine(x.dc, PenStyleOf(style), color, c, end);
    bounds = ExtendRect16(ExtendRect16(bounds, start), end);
  }
  x.Done(bounds);
}

void CQxView::XorSpline(const Point16* pts, int n, int divisions, bool closed, int style, plat::ColorRef color) {
  if (displayInfo_.zoom == 0 || n < 1) return;
  ViewBufferDc x(*this);
  XorDrawSpline(x.dc, PenStyleOf(style), color, pts, n, divisions);
  if (closed && n > 1) XorDrawLine(x.dc, PenStyleOf(style), color, pts[n - 1], pts[0]);
  // The bounds of the control points are joined in because the closing line runs between the last
  // and the first of them, and the curve's own bounds need not reach that far.
  x.Done(UnionRect16(GetSplineBounds(pts, n, divisions), GetPointsBounds16(pts, n)));
}

void CQxView::XorParallelogram(Point16 p0, Point16 p1, Point16 p2, int style, plat::ColorRef color) {
  if (displayInfo_.zoom == 0) return;
  ViewBufferDc x(*this);
  XorDrawParallelogram(x.dc, PenStyleOf(style), color, p0, p1, p2);
  x.Done(GetParallelogramBounds(p0, p1, p2));
}

void CQxView::XorTextBox(Point16 anchor, std::string_view text, int xScale, int yScale, int direction, int style,
                         plat::ColorRef color) {
  if (displayInfo_.zoom == 0) return;
  ViewBufferDc x(*this);
  XorDrawTextBox(x.dc, PenStyleOf(style), color, anchor, text, xScale, yScale, direction);
  // The opposite corner comes from the scales, the direction and the number of characters, so a
  // band is erased correctly only with the same five values it was drawn with.
  const Point16 far = CornerFromSize16(anchor, GetTextExtent16(xScale, yScale, direction, int(text.size())));
  x.Done(Widen(BoundsOf2Points16(anchor, far), 1));
}

// ---- Straight line (states 7, 8) ----

void DrawingTool::LineStart(CQxView& v, Point16 p) {
  // Both ends start at the press point and the band is drawn at once, because the first LineTrack
  // begins by erasing it. The next state is derived from the current one, as ParallelogramStart
  // calls this routine from its own tool state.
  points_[0] = points_[1] = p;
  v.XorLine(p, p, kSolid);
  v.BeginDrag();
  v.StartClickTimer(kClickMs);
  v.ChangeState(NextEditState(v.editState()));
}

void DrawingTool::LineTrack(CQxView& v, Point16 p) {
  // The band is the segment from points_[0] to points_[1], and it must be on the screen on entry.
  // It is erased with the old end before points_[1] changes; the other order would leave the old
  // line standing. An unchanged point returns early and spares a redraw. The second-point states
  // of the spline and the parallelogram use this routine too.
  const Point16 q = ConstrainAxis(v.shiftLatch(), p, points_[0]);
  if (q == points_[1]) return;
  v.XorLine(points_[0], points_[1], kSolid);
  points_[1] = q;
  v.XorLine(points_[0], points_[1], kSolid);
}

// The point of the press is not used: the line ends at points_[1], the last tracked and possibly
// constrained point, which is what the user sees. Equal ends are not refused here, unlike in the
// figures that need a box.
void DrawingTool::LineFinish(CQxView& v, Point16) {
  v.XorLine(points_[0], points_[1], kSolid);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawLine);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kLineStart, points_[0]);
  SetRecPt(rec, kLineEnd, points_[1]);
  AddDrawing(v, rec);
  v.ChangeState(kEditLineTool);
}

// Lets a line be drawn in one gesture: press, drag, release. A release that fails the test changes
// nothing, and the figure waits for a second press.
void DrawingTool::LineRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) LineFinish(v, p);
}

void DrawingTool::LineCancel(CQxView& v, Point16) {
  v.XorLine(points_[0], points_[1], kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditLineTool);
}

// ---- Arc (states 9 to 12) ----

void DrawingTool::ArcStart(CQxView& v, Point16 p) {
  // The Ctrl latch is stored before the first band, since FirstCorner reads it. EllipseStart
  // shares this routine, which is why the next state is derived from the current one.
  centreMode_ = v.ctrlLatch();
  points_[0] = points_[1] = p;
  v.XorEllipse(FirstCorner(), points_[1], kSolid);
  v.BeginDrag();
  v.StartClickTimer(kClickMs);
  v.ChangeState(NextEditState(v.editState()));
}

// The box of an arc and of an ellipse (states 10 and 25): Shift makes a circle, Ctrl centres
// the box on the press point.
void DrawingTool::EllipseTrack(CQxView& v, Point16 p) {
  const Point16 q = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  // Ctrl alone changes the box without any movement of the mouse, so the early return needs both
  // the point and the latch unchanged. The old band is erased with the old centreMode_ before the
  // new one is stored.
  if (q == points_[1] && v.ctrlLatch() == centreMode_) return;
  v.XorEllipse(FirstCorner(), points_[1], kSolid);
  points_[1] = q;
  centreMode_ = v.ctrlLatch();
  v.XorEllipse(FirstCorner(), points_[1], kSolid);
}

void DrawingTool::ArcBox(CQxView& v, Point16) {
  // All checks are made on local copies before any member is written, so a refusal leaves the band
  // and the state as they were.
  if (!DiffersOnBothAxes(points_[0], points_[1])) return Refuse();
  Point16 first = CentreCorner(v.ctrlLatch(), points_[0], points_[1]);
  Point16 second = points_[1];
  MakeSpanEven16(first, second);
  OrderCorners16(first, second);
  const Point16 centre = MidPoint16(first, second);
  const Point16 radii = SubtractPoint16(centre, first);
  // The radii are what ProjectOntoEllipse16 gets in the later steps, so they are checked
  // themselves, after the box was evened and halved, and not just the corners the user gave.
  if (radii.x == 0 || radii.y == 0) return Refuse();
  // The rubber ellipse stays on the screen as the arc's ellipse: the same box, ordered. (When
  // the Ctrl latch changed without a move, as on a focus change, the box shown is replaced.)
  if (v.ctrlLatch() != centreMode_) {
    v.XorEllipse(FirstCorner(), points_[1], kSolid);
    v.XorEllipse(first, second, kSolid);
    centreMode_ = v.ctrlLatch();
  }
  // From here on points_[0] and points_[1] hold the ordered corners of the final box. The later
  // arc routines therefore erase with these two points directly and no longer through FirstCorner,
  // which would reflect the corner again in centre mode.
  points_[0] = first;
  points_[1] = second;
  centre_ = centre;
  radii_ = radii;
  // points_[2] is the free end of the dotted radius line. It starts at the second corner and then
  // follows the mouse.
  points_[2] = second;
  v.XorLine(centre, points_[2], kDotted);
  v.ChangeState(kEditArcStart);
}

void DrawingTool::ArcBoxRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) ArcBox(v, p);
}

void DrawingTool::ArcBoxCancel(CQxView& v, Point16) {
  v.XorEllipse(FirstCorner(), points_[1], kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditArcTool);
}

// Only the radius line moves in this state; the ellipse stays untouched on the screen until
// ArcStartDir replaces it. Shift constrains the direction relative to the centre, not to the press
// point.
void DrawingTool::ArcRadiusTrack(CQxView& v, Point16 p) {
  const Point16 q = ConstrainAxis(v.shiftLatch(), p, centre_);
  if (q == points_[2]) return;
  v.XorLine(centre_, points_[2], kDotted);
  points_[2] = q;
  v.XorLine(centre_, points_[2], kDotted);
}

// Turns the full ellipse into an arc. The ellipse and the radius line are erased first, then the
// chosen direction is projected onto the ellipse and becomes the arc's start. The end begins at
// the same point, so ArcEndTrack has a drawn arc to erase.
void DrawingTool::ArcStartDir(CQxView& v, Point16) {
  v.XorEllipse(points_[0], points_[1], kSolid);
  v.XorLine(centre_, points_[2], kDotted);
  // points_[3] keeps the mouse point as tracked, for the radius line, while arcStart_ and arcEnd_
  // keep the projected points, for the arc.
  points_[3] = points_[2];
  Point16 onEllipse = points_[3];
  ProjectOntoEllipse16(onEllipse, centre_, radii_);
  arcStart_ = arcEnd_ = onEllipse;
  v.XorArc(points_[0], points_[1], arcStart_, arcEnd_, false, kSolid);
  v.XorLine(centre_, points_[3], kDotted);
  v.ChangeState(kEditArcEnd);
}

void DrawingTool::ArcStartCancel(CQxView& v, Point16) {
  v.XorEllipse(points_[0], points_[1], kSolid);
  v.XorLine(centre_, points_[2], kDotted);
  v.ReleaseDrag();
  v.ChangeState(kEditArcTool);
}

void DrawingTool::ArcEndTrack(CQxView& v, Point16 p) {
  const Point16 q = ConstrainAxis(v.shiftLatch(), p, centre_);
  // The comparison uses the tracked point and not its projection, because the radius line must
  // follow the mouse even when the projected end of the arc stays the same.
  if (q == points_[3]) return;
  v.XorArc(points_[0], points_[1], arcStart_, arcEnd_, false, kSolid);
  v.XorLine(centre_, points_[3], kDotted);
  points_[3] = q;
  Point16 onEllipse = q;
  ProjectOntoEllipse16(onEllipse, centre_, radii_);
  arcEnd_ = onEllipse;
  v.XorArc(points_[0], points_[1], arcStart_, arcEnd_, false, kSolid);
  v.XorLine(centre_, points_[3], kDotted);
}

// The record gets the evened, ordered box and the two projected points, the same values the last
// arc band was drawn with. The radius line was a guide and is not stored.
void DrawingTool::ArcFinish(CQxView& v, Point16) {
  v.XorArc(points_[0], points_[1], arcStart_, arcEnd_, false, kSolid);
  v.XorLine(centre_, points_[3], kDotted);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawArc);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kDrawBox, points_[0]);
  SetRecPt(rec, kDrawBoxEnd, points_[1]);
  SetRecPt(rec, kArcStart, arcStart_);
  SetRecPt(rec, kArcEnd, arcEnd_);
  AddDrawing(v, rec);
  v.ChangeState(kEditArcTool);
}

void DrawingTool::ArcEndCancel(CQxView& v, Point16) {
  v.XorArc(points_[0], points_[1], arcStart_, arcEnd_, false, kSolid);
  v.XorLine(centre_, points_[3], kDotted);
  v.ReleaseDrag();
  v.ChangeState(kEditArcTool);
}

// ---- Continuous straight line (states 13 to 15) ----

void DrawingTool::PolylineStart(CQxView& v, Point16 p) {
  // Indices below count_ are fixed points and points_[count_] is the moving end. The other
  // routines of the continuous line rely on this, and the spline keeps the same layout.
  count_ = 1;
  points_[0] = points_[1] = p;
  v.XorLine(p, p, kSolid);
  v.BeginDrag();
  v.StartClickTimer(kClickMs);
  v.ChangeState(kEditPolylineSecond);
}

// Works from count_, so it serves both states of the line. Shift constrains against the last fixed
// point, points_[n - 1], and only the last segment is redrawn.
void DrawingTool::PolylineTrack(CQxView& v, Point16 p) {
  const size_t n = size_t(count_);
  const Point16 q = ConstrainAxis(v.shiftLatch(), p, points_[n - 1]);
  if (q == points_[n]) return;
  v.XorLine(points_[n - 1], points_[n], kSolid);
  points_[n] = q;
  v.XorLine(points_[n - 1], points_[n], kSolid);
}

// Fixes the second point and opens a segment behind it. A zero length is refused, because in the
// next state two equal last points mean that the line is to end.
void DrawingTool::PolylineSecond(CQxView& v, Point16) {
  if (points_[1] == points_[0]) return Refuse();
  points_[2] = points_[1];
  // The new segment starts with no length; it is drawn (one dot) so that every segment counted
  // is on the screen and each erases as it was drawn.
  v.XorLine(points_[1], points_[2], kSolid);
  count_ = 2;
  v.ChangeState(kEditPolylineMore);
}

void DrawingTool::PolylineRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) PolylineSecond(v, p);
}

void DrawingTool::PolylineAdd(CQxView& v, Point16 p) {
  const size_t n = size_t(count_);
  // At the limit the press is ignored altogether; a double click or a cancel still ends the line.
  // The check also keeps the write to points_[n + 1] within the array.
  if (count_ >= kMaxDrawingPoints) return;
  // A press on the last fixed point ends the line.
  if (points_[n] == points_[n - 1]) return PolylineFinish(v, p);
  points_[n + 1] = points_[n];
  v.XorLine(points_[n], points_[n + 1], kSolid);
  ++count_;
}

// After presses on A, B and C and another on C, count_ is 3: segments 0 to 2 are erased and the
// three fixed points are stored. The moving point at index 3 is dropped.
void DrawingTool::PolylineFinish(CQxView& v, Point16) {
  const int n = count_;
  XorSegments(v, n);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawPolyline, uint16_t(n));
  if (!made) return;
  RecordBytes& rec = *made;
  // A point takes four bytes in the record, so point 2 is written at kDrawPoints + 8. The count
  // passed to NewRecord must be the same n, as it sets how many points the record has.
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), points_[size_t(i)]);
  AddDrawing(v, rec);
  v.ChangeState(kEditPolylineTool);
}

void DrawingTool::PolylineCancel(CQxView& v, Point16) {
  // Erases the fixed segments along with the moving one. The whole line is given up, not just its
  // last segment.
  XorSegments(v, count_);
  v.ReleaseDrag();
  v.ChangeState(kEditPolylineTool);
}

// ---- Spline (states 16 to 18) ----

void DrawingTool::SplineStart(CQxView& v, Point16 p) {
  count_ = 1;
  points_[0] = points_[1] = p;
  // Until a second point is fixed the band is a straight line, moved by LineTrack. SplineSecond
  // replaces it with the curve.
  v.XorLine(p, p, kSolid);
  v.BeginDrag();
  v.StartClickTimer(kClickMs);
  v.ChangeState(kEditSplineSecond);
}

void DrawingTool::SplineSecond(CQxView& v, Point16) {
  if (points_[1] == points_[0]) return Refuse();
  v.XorLine(points_[0], points_[1], kSolid);
  points_[2] = points_[1];
  // The resolution is read once and kept for the rest of the figure. If it were read for each
  // band, a change of the defaults in between would erase a different curve from the one drawn.
  divisions_ = Defaults(v.displayInfo().colorBits).splineResolution;
  // The curve starts with three points of which the last two are equal, so the moving end is part
  // of it from the beginning.
  v.XorSpline(points_.data(), 3, divisions_, false, kSolid);
  count_ = 2;
  v.ChangeState(kEditSplineMore);
}

void DrawingTool::SplineRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) SplineSecond(v, p);
}

void DrawingTool::SplineTrack(CQxView& v, Point16 p) {
  const size_t n = size_t(count_);
  const Point16 q = ConstrainAxis(v.shiftLatch(), p, points_[n - 1]);
  if (q == points_[n]) return;
  // The whole curve is redrawn, unlike a continuous line where one segment is enough, since the
  // band is a single XOR of all n + 1 points.
  v.XorSpline(points_.data(), int(n) + 1, divisions_, false, kSolid);
  points_[n] = q;
  v.XorSpline(points_.data(), int(n) + 1, divisions_, false, kSolid);
}

void DrawingTool::SplineAdd(CQxView& v, Point16 p) {
  const size_t n = size_t(count_);
  if (count_ >= kMaxDrawingPoints) return;
  if (points_[n] == points_[n - 1]) {
    // A press on the last fixed point ends a spline of three points or more.
    if (count_ > 2) SplineFinish(v, p);
    return;
  }
  // The curve is erased with its old number of points before the new end is appended. With count_
  // at 2, three points are erased, four are drawn, and count_ becomes 3.
  v.XorSpline(points_.data(), int(n) + 1, divisions_, false, kSolid);
  points_[n + 1] = points_[n];
  v.XorSpline(points_.data(), int(n) + 2, divisions_, false, kSolid);
  ++count_;
}

void DrawingTool::SplineFinish(CQxView& v, Point16) {
  const int n = count_;
  if (n <= 2) return;  // three fixed control points at least
  v.XorSpline(points_.data(), n + 1, divisions_, false, kSolid);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawSpline, uint16_t(n));
  if (!made) return;
  RecordBytes& rec = *made;
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), points_[size_t(i)]);
  AddDrawing(v, rec);
  v.ChangeState(kEditSplineTool);
}

void DrawingTool::SplineCancel(CQxView& v, Point16) {
  // The two states show different bands: a straight line before the second point, a curve after
  // it. This test must therefore run before ChangeState.
  if (v.editState() == kEditSplineSecond)
    v.XorLine(points_[0], points_[1], kSolid);
  else
    v.XorSpline(points_.data(), count_ + 1, divisions_, false, kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditSplineTool);
}

// ---- Rectangle (states 19, 20) ----

void DrawingTool::RectStart(CQxView& v, Point16 p) {
  points_[0] = points_[1] = p;
  v.XorRect(p, p, kSolid);
  v.BeginDrag();
  v.StartClickTimer(kClickMs);
  v.ChangeState(NextEditState(v.editState()));
}

// States 20 (and the box of a line-shaped scale): Shift makes a square.
void DrawingTool::RectTrack(CQxView& v, Point16 p) {
  const Point16 q = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  if (q == points_[1]) return;
  v.XorRect(points_[0], points_[1], kSolid);
  points_[1] = q;
  v.XorRect(points_[0], points_[1], kSolid);
}

void DrawingTool::RectFinish(CQxView& v, Point16) {
  // A flat box is refused with its band left on the screen, so the user can pull it open and press
  // again.
  if (!DiffersOnBothAxes(points_[0], points_[1])) return Refuse();
  v.XorRect(points_[0], points_[1], kSolid);
  v.ReleaseDrag();
  Point16 a = points_[0], b = points_[1];
  // Copies are ordered, after the band was erased from the corners as drawn. The record then holds
  // the same box whichever way it was dragged.
  OrderCorners16(a, b);
  auto made = NewRecord(v, kDrawRect);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kDrawBox, a);
  SetRecPt(rec, kDrawBoxEnd, b);
  AddDrawing(v, rec);
  v.ChangeState(kEditRectTool);
}

void DrawingTool::RectRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) RectFinish(v, p);
}

void DrawingTool::RectCancel(CQxView& v, Point16) {
  v.XorRect(points_[0], points_[1], kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditRectTool);
}

// ---- Parallelogram (states 21 to 23) ----

void DrawingTool::ParallelogramStart(CQxView& v, Point16 p) { LineStart(v, p); }

// Fixes the first side from points_[0] to points_[1]. The line band is exchanged for a
// parallelogram whose moving point, points_[2], starts on the end of that side.
void DrawingTool::ParallelogramSide(CQxView& v, Point16) {
  if (points_[1] == points_[0]) return Refuse();
  v.XorLine(points_[0], points_[1], kSolid);
  points_[2] = points_[1];
  v.XorParallelogram(points_[0], points_[2], points_[1], kSolid);
  v.ChangeState(kEditParallelogramCorner);
}

void DrawingTool::ParallelogramRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) ParallelogramSide(v, p);
}

void DrawingTool::ParallelogramTrack(CQxView& v, Point16 p) {
  const Point16 q = ConstrainAxis(v.shiftLatch(), p, points_[1]);
  if (q == points_[2]) return;
  // The moving point goes in as the second argument and the end of the first side as the third.
  // Each band call and the record in ParallelogramFinish keep this order.
  v.XorParallelogram(points_[0], points_[2], points_[1], kSolid);
  points_[2] = q;
  v.XorParallelogram(points_[0], points_[2], points_[1], kSolid);
}

void DrawingTool::ParallelogramFinish(CQxView& v, Point16) {
  v.XorParallelogram(points_[0], points_[2], points_[1], kSolid);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawParallelogram);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kParallelogramP0, points_[0]);
  SetRecPt(rec, kParallelogramP1, points_[2]);
  SetRecPt(rec, kParallelogramP2, points_[1]);
  AddDrawing(v, rec);
  v.ChangeState(kEditParallelogramTool);
}

void DrawingTool::ParallelogramCancel(CQxView& v, Point16) {
  if (v.editState() == kEditParallelogramSide)
    v.XorLine(points_[0], points_[1], kSolid);
  else
    v.XorParallelogram(points_[0], points_[2], points_[1], kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditParallelogramTool);
}

// ---- Circle or ellipse (states 24, 25) ----

void DrawingTool::EllipseStart(CQxView& v, Point16 p) { ArcStart(v, p); }

void DrawingTool::EllipseFinish(CQxView& v, Point16) {
  if (!DiffersOnBothAxes(points_[0], points_[1])) return Refuse();
  // The stored box follows the Ctrl latch at the moment of the press, while the erase on the next
  // line goes by centreMode_, the mode the band was last drawn with.
  Point16 first = CentreCorner(v.ctrlLatch(), points_[0], points_[1]);
  v.XorEllipse(FirstCorner(), points_[1], kSolid);
  v.ReleaseDrag();
  Point16 second = points_[1];
  MakeSpanEven16(first, second);
  OrderCorners16(first, second);
  auto made = NewRecord(v, kDrawEllipse);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kDrawBox, first);
  SetRecPt(rec, kDrawBoxEnd, second);
  AddDrawing(v, rec);
  v.ChangeState(kEditEllipseTool);
}

void DrawingTool::EllipseRelease(CQxView& v, Point16 p) {
  if (IsDragRelease(v, p)) EllipseFinish(v, p);
}

void DrawingTool::EllipseCancel(CQxView& v, Point16) {
  v.XorEllipse(FirstCorner(), points_[1], kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditEllipseTool);
}

// ---- Fill (states 26, 27) ----

void DrawingTool::FillStart(CQxView& v, Point16 p) {
  // No click timer is started, as this state has no release routine: the cross follows the mouse
  // until the next press sets the seed.
  points_[0] = p;
  v.XorCross(p);
  v.BeginDrag();
  v.ChangeState(kEditFillSeed);
  v.UpdateCursor(p);
}

void DrawingTool::FillTrack(CQxView& v, Point16 p) {
  if (p == points_[0]) return;
  v.XorCross(points_[0]);
  points_[0] = p;
  v.XorCross(points_[0]);
}

// The seed is where the cross stands: the last tracked point.
void DrawingTool::FillFinish(CQxView& v, Point16) {
  v.XorCross(points_[0]);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawFill);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kFillSeed, points_[0]);
  AddDrawing(v, rec);
  v.ChangeState(kEditFillTool);
}

void DrawingTool::FillCancel(CQxView& v, Point16) {
  v.XorCross(points_[0]);
  v.ReleaseDrag();
  v.ChangeState(kEditFillTool);
}

// ---- Text (states 28, 29) ----

void DrawingTool::TextStart(CQxView& v, Point16 p) {
  const DrawingDefaults& d = Defaults(v.displayInfo().colorBits);
  const std::string text = FixedText(d.text, sizeof d.text);
  // Without a text there is nothing to place: the warning is shown and the view stays in the tool
  // state with no band and no drag.
  if (text.empty()) {
    ShowWarning(msg::E223, msg::WhyNoText);
    return;
  }
  points_[0] = p;
  // The text, its scales and its direction are copied into the tool, so each erase repeats the box
  // as drawn even if the defaults change meanwhile.
  text_ = text;
  xScale_ = d.textScaleX;
  yScale_ = d.textScaleY;
  direction_ = d.textDirection;
  v.XorTextBox(p, text_, xScale_, yScale_, direction_, kSolid);
  v.BeginDrag();
  v.ChangeState(kEditTextPosition);
  v.UpdateCursor(p);
}

void DrawingTool::TextTrack(CQxView& v, Point16 p) {
  if (p == points_[0]) return;
  v.XorTextBox(points_[0], text_, xScale_, yScale_, direction_, kSolid);
  points_[0] = p;
  v.XorTextBox(points_[0], text_, xScale_, yScale_, direction_, kSolid);
}

void DrawingTool::TextFinish(CQxView& v, Point16) {
  v.XorTextBox(points_[0], text_, xScale_, yScale_, direction_, kSolid);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawText);
  if (!made) return;
  RecordBytes& rec = *made;
  SetRecPt(rec, kTextAnchor, points_[0]);
  // The box is updated after the anchor is in the record. The text is not written here: it has to
  // come from the defaults that NewRecord applied.
  UpdateTextBox(rec);
  AddDrawing(v, rec);
  v.ChangeState(kEditTextTool);
}

void DrawingTool::TextCancel(CQxView& v, Point16) {
  v.XorTextBox(points_[0], text_, xScale_, yScale_, direction_, kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditTextTool);
}

// ---- Bitmap and texture (states 30 to 33) ----

namespace {

// The messages that differ between bitmaps and textures, so that MemberSize can serve both. The
// warnings for a missing file and for a size that does not fit are shared.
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
  // An empty name and a name the library does not know end in the same warning, as both leave the
  // path empty.
  if (path.empty()) {
    ShowWarning(m.noName, m.noNameExplanation);
    return std::nullopt;
  }
  if (!plat::IsFile(path)) {
    ShowFileError(msg::E245, path.c_str(), msg::WhyLibraryFileMissing);
    return std::nullopt;
  }
  uint32_t w = 0, h = 0;
  if (!(texture ? ReadDataFileSize(w, h, path) : ReadBitmapFileSize(w, h, path))) {
    ShowFileError(m.invalid, path.c_str(), m.invalidExplanation);
    return std::nullopt;
  }
  const Rect16& a = v.displayInfo().area;
  // The corners of the area are inclusive, hence the + 1: an area from 0 to 639 is 640 dots wide,
  // so a width of 640 fits and 641 is refused. The check comes before the sizes are put into a
  // 16-bit point.
  if (w == 0 || h == 0 || w > uint32_t(a.br.x - a.tl.x + 1) || h > uint32_t(a.br.y - a.tl.y + 1)) {
    ShowWarning(msg::E215, msg::WhyTooLarge);
    return std::nullopt;
  }
  return MakePoint16(int32_t(w), int32_t(h));
}

}  // namespace

void DrawingTool::BitmapStart(CQxView& v, Point16 p) {
  const DrawingDefaults& d = Defaults(v.displayInfo().colorBits);
  const auto size = MemberSize(v, v.displayInfo().bitmapMembers, FixedText(d.bitmapName, sizeof d.bitmapName), false,
                               MemberMessages{.noName = msg::E225,
                                              .noNameExplanation = msg::WhyNoBitmapName,
                                              .invalid = msg::E224,
                                              .invalidExplanation = msg::WhyBitmapFile});
  // MemberSize has already told the user why. No band or drag was started, so the view just stays
  // in the tool state.
  if (!size) return;
  points_[0] = p;
  boxSize_ = *size;
  v.XorRect(p, CornerFromSize16(p, boxSize_), kSolid);
  v.BeginDrag();
  v.ChangeState(kEditBitmapPosition);
  v.UpdateCursor(p);
}

// States 31 and 33: the box follows the mouse inside the screen.
void DrawingTool::BoxTrack(CQxView& v, Point16 p) {
  // The clamped position is compared, so moving the mouse further past the edge of the screen
  // causes no redraw.
  const Point16 q = v.ClampBoxToScreen(p, boxSize_.x, boxSize_.y);
  if (q == points_[0]) return;
  v.XorRect(points_[0], CornerFromSize16(points_[0], boxSize_), kSolid);
  points_[0] = q;
  v.XorRect(points_[0], CornerFromSize16(points_[0], boxSize_), kSolid);
}

void DrawingTool::BitmapFinish(CQxView& v, Point16) {
  v.XorRect(points_[0], CornerFromSize16(points_[0], boxSize_), kSolid);
  v.ReleaseDrag();
  auto made = NewRecord(v, kDrawBitmap);
  if (!made) return;
  RecordBytes& rec = *made;
  // The box is two points of four bytes each, so the opposite corner follows at + 4.
  SetRecPt(rec, kBitmapBox, points_[0]);
  SetRecPt(rec, kBitmapBox + 4, CornerFromSize16(points_[0], boxSize_));
  AddDrawing(v, rec);
  v.ChangeState(kEditBitmapTool);
}

void DrawingTool::BitmapCancel(CQxView& v, Point16) {
  v.XorRect(points_[0], CornerFromSize16(points_[0], boxSize_), kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditBitmapTool);
}

void DrawingTool::TextureStart(CQxView& v, Point16 p) {
  const DrawingDefaults& d = Defaults(v.displayInfo().colorBits);
  const auto size = MemberSize(v, v.displayInfo().textureMembers, FixedText(d.textureName, sizeof d.textureName), true,
                               MemberMessages{.noName = msg::E227,
                                              .noNameExplanation = msg::WhyNoTextureName,
                                              .invalid = msg::E226,
                                              .invalidExplanation = msg::WhyTextureFile});
  if (!size) return;
  points_[0] = p;
  tileSize_ = *size;
  // The box shows all copies together while tileSize_ keeps a single one: 3 by 2 copies of a 32 by
  // 16 texture give a box of 96 by 32. The size check in MemberSize was made on one copy.
  boxSize_ = MakePoint16(d.textureReamX * size->x, d.textureReamY * size->y);
  v.XorRect(p, CornerFromSize16(p, boxSize_), kSolid);
  v.BeginDrag();
  v.ChangeState(kEditTexturePosition);
  v.UpdateCursor(p);
}

namespace {

// A first-generation panel has no texture drawing: the drawings of the texture file are put on
// the screen with their top-left at the origin, selected, as one undoable step.
void SpreadTexture(CQxView& v, const std::string& name, Point16 origin) {
  CQxDoc& d = *v.GetDocument();
  const std::string path = name.empty() ? std::string() : FindMemberPath(v.displayInfo().textureMembers, name);
  if (path.empty()) {
    ShowWarning(msg::E232, msg::WhyNotInLibrary);
    return;
  }
  if (!plat::IsFile(path)) {
    ShowWarning(msg::E245, msg::WhyLibraryFileMissing);
    return;
  }
  // The old marks are cleared first, so that afterwards just the drawings added here are selected.
  v.ClearAllMarks();
  // The whole file is read before anything is added: a damaged file adds nothing (its reader
  // reports it).
  auto file = std::make_unique<DrawingListData>();
  if (!LoadTextureFile(path, *file)) return;
  const DrawingListData& texture = *file;
  d.AddElements(kUndoPaste, [&](const CQxDoc::TableCounts& before) {
    DrawingTable& t = d.content.drawings;
    // With room for 5 drawings and a texture of 8, the warning is shown and the first 5 are still
    // added; the loop stops when the table is full.
    if (t.count + texture.drawings.count > DrawingTable::kCapacity) ShowWarningId(msg::E206);
    for (int i = 0; i < texture.drawings.count && t.count < DrawingTable::kCapacity; ++i) {
      // Each record is copied before it is moved to the origin, so the loaded list keeps its own
      // coordinates.
      RecordBytes rec = texture.drawings.slots[size_t(i)].record;
      MoveDrawingRecord(rec, origin);
      if (AppendDrawing(t, rec) < 0) break;
    }
    // The entries from the old count up to the new one are those just appended, also when the loop
    // above stopped early.
    for (int i = before.drawings; i < t.count; ++i) v.SelectDrawing(i, GetDrawingSelectFlag(t.slots[size_t(i)]));
    return true;
  });
  d.modified = 1;
  v.RedrawOwnRect(v.ScreenRect());
  ShowInfo(kTextureSpread);
}

}  // namespace

void DrawingTool::TextureFinish(CQxView& v, Point16) {
  v.XorRect(points_[0], CornerFromSize16(points_[0], boxSize_), kSolid);
  v.ReleaseDrag();
  const DrawingDefaults& d = Defaults(v.displayInfo().colorBits);
  const ViewEnvironment& env = GetViewEnvironment();
  // The panel query may not be set, so it is tested before it is called; without it the texture is
  // stored as a record of its own.
  if (env.isPanelCode200to399 && env.isPanelCode200to399()) {
    // SpreadTexture uses the document without a test of its own, so it is tested here. In the
    // other branch AddDrawing does that.
    if (v.GetDocument()) SpreadTexture(v, FixedText(d.textureName, sizeof d.textureName), points_[0]);
  } else {
    auto made = NewRecord(v, kDrawTexture);
    if (!made) return;
    RecordBytes& rec = *made;
    SetRecPt(rec, kTextureBox, points_[0]);
    // The stored box is one copy of the texture, not the larger box that followed the mouse.
    SetRecPt(rec, kTextureBox + 4, CornerFromSize16(points_[0], tileSize_));
    AddDrawing(v, rec);
  }
  v.ChangeState(kEditTextureTool);
}

void DrawingTool::TextureCancel(CQxView& v, Point16) {
  v.XorRect(points_[0], CornerFromSize16(points_[0], boxSize_), kSolid);
  v.ReleaseDrag();
  v.ChangeState(kEditTextureTool);
}
