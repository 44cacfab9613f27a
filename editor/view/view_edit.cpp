// The editing side of the screen view: coordinates and snap, states, cursor and capture, rubber
// bands, the selection routines, the click timer, and the dispatch of mouse and key input.
#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/doc/qx_doc.h"
#include "editor/render/selection_marks.h"
#include "editor/res/cursors.h"
#include "editor/view/debug_probe.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_buffer_dc.h"
#include "model/drawing_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

using qxres::kMoveCursor;
using qxres::kNorthSouthBarCursor;
using qxres::kTopLeftCornerCursor;
using qxres::kWestEastBarCursor;

// The picture of each cursor index of the view: the system's shapes and the cursor resources.
int CursorResource(int index) {
  // Indexes 4 to 6 are the counterparts of 1 to 3 that UpdateCursor reaches by adding 3. Index 14
  // has no picture here and becomes the arrow, as 0 does.
  switch (index) {
    case 1: return 170;
    case 2: return 171;
    case 3: return 172;
    case 4: return 173;
    case 5: return 174;
    case 6: return 175;
    case 7: return plat::cursor::kSizeNWSE;
    case 8: return plat::cursor::kSizeNESW;
    case 9: return plat::cursor::kSizeWE;
    case 10: return plat::cursor::kSizeNS;
    case 11: return plat::cursor::kCross;
    case 12: return kMoveCursor;
    case 13: return 246;
    case 15: return kWestEastBarCursor;
    case 16: return kNorthSouthBarCursor;
    case 17: return 304;
    case 18: return kTopLeftCornerCursor;
    case 19: return 306;
    case 20: return 305;
    case 21: return 291;
    default: return plat::cursor::kArrow;
  }
}

// States whose move routine shows the Shift constraint, and those that show Ctrl's centre mode.
bool ShiftRedrawState(EditStateId s) {
  // In these states a change of the Shift latch runs the move routine again at the last pointer
  // position, so the rubber band follows the key without a mouse move.
  switch (s) {
    case kEditMoving:
    case kEditPointMove:
    case kEditResizing:
    case kEditLineEnd:
    case kEditArcBox:
    case kEditArcStart:
    case kEditArcEnd:
    case kEditPolylineSecond:
    case kEditPolylineMore:
    case kEditSplineSecond:
    case kEditSplineMore:
    case kEditRectCorner:
    case kEditParallelogramSide:
    case kEditParallelogramCorner:
    case kEditEllipseBox:
    case kEditLineScaleBox:
    case kEditCircleScaleOuter:
    case kEditCircleScaleInner:
    case kEditCircleScaleStart:
    case kEditCircleScaleEnd:
    case kEditPolygonBox:
    case kEditPolygonCorner:
    case kEditAreaResize: return true;
    default:
      return false;
  }
}
bool CtrlRedrawState(EditStateId s) {
  // These four are also in the Shift list, so either key redraws them.
  return s == kEditArcBox || s == kEditEllipseBox || s == kEditCircleScaleOuter || s == kEditPolygonBox;
}

}  // namespace

// ---- Coordinates and snap ----

std::array<int32_t, 4> CQxView::SnapValues() const {
  // The values are on, pitch, x offset and y offset. The view's own snap replaces all four of the
  // settings' values; the two are not mixed.
  if (ownSnapInForce_) return ownSnap_;
  return SettingsSnap();
}

void CQxView::UseOwnSnap(int32_t on, int32_t pitch, int32_t dx, int32_t dy) {
  ownSnap_ = {on, pitch, dx, dy};
  ownSnapInForce_ = true;
}

namespace {
// One axis of the snap: to the nearest line of the grid whose lines lie at the offset plus
// multiples of the pitch (with offset 0, the nearest multiple of the pitch). Rounding to the
// plain grid and adding the offset afterwards would put a point as far as a whole pitch from the
// pointer: a selection moved on the grid of its press point's phase would jump ahead of it. A
// result past the last dot steps back by the pitch, one before the first dot forward, so that it
// stays on the grid while it can, and it never leaves the screen.
int SnapAxis(int v, int pitch, int offset, int last) {
  const int from = v - offset + pitch / 2;
  // Integer division cuts toward zero, so a negative value needs its own form: -3 with pitch 10
  // gives -((3 + 9) / 10) = -1, where -3 / 10 would give 0.
  const int lines = from >= 0 ? from / pitch : -((-from + pitch - 1) / pitch);  // rounded down
  v = lines * pitch + offset;
  // With last 99, pitch 10 and offset 0, 97 rounds to 100 and steps back to 90.
  if (v > last) v -= pitch;
  while (v > last && v - pitch >= 0) v -= pitch;
  while (v < 0 && v + pitch <= last) v += pitch;
  // The upper bound is held at 0 or more because std::clamp requires bounds in order, even for a
  // screen of size 0.
  return std::clamp(v, 0, std::max(last, 0));
}
}  // namespace

// Turns client pixels into screen dots: the scroll position is added, the zoom percentage divided
// out and the result clamped to the screen. At zoom 200 and scroll 50, pixel 151 becomes 201 * 100
// / 200 = dot 100. At zoom 0 it returns false and leaves out unwritten, so callers must test the
// result.
bool CQxView::ToScreenPoint(plat::Point c, Point16& out, bool noSnap) const {
  const plat::Rect cr = clientRect();
  if (c.x >= cr.right) c.x = cr.right - 1;
  if (c.y >= cr.bottom) c.y = cr.bottom - 1;
  c.x += scrollPosition().x;
  c.y += scrollPosition().y;
  const int zoom = int(displayInfo_.zoom);
  if (zoom == 0) return false;
  const int w = displayInfo_.screenWidth, h = displayInfo_.screenHeight;
  int x = std::clamp(c.x * 100 / zoom, 0, std::max(w - 1, 0));
  int y = std::clamp(c.y * 100 / zoom, 0, std::max(h - 1, 0));
  if (!noSnap && IsSnapState(editState_)) {
    const auto s = SnapValues();
    // The pitch must be above 0 since SnapAxis divides by it.
    if (s[0] != 0 && s[1] > 0) {
      x = SnapAxis(x, s[1], s[2], w - 1);
      y = SnapAxis(y, s[1], s[3], h - 1);
    }
  }
  out = MakePoint16(x, y);
  return true;
}

// Moves a box of w by h dots back from the right and bottom edges. With snap on, it starts on the
// last grid line that still leaves room: on a screen 640 wide, a box of 100 with pitch 16 and
// offset 0 starts at 540 / 16 * 16 = 528; without snap it starts at 540.
Point16 CQxView::ClampBoxToScreen(Point16 p, int w, int h) const {
  const auto s = SnapValues();
  const bool snap = s[0] != 0 && s[1] > 0;
  int x = p.x, y = p.y;
  if (x + w - 1 >= displayInfo_.screenWidth)
    x = snap ? ((displayInfo_.screenWidth - s[2] - w) / s[1]) * s[1] + s[2] : displayInfo_.screenWidth - w;
  if (y + h - 1 >= displayInfo_.screenHeight)
    y = snap ? ((displayInfo_.screenHeight - s[3] - h) / s[1]) * s[1] + s[3] : displayInfo_.screenHeight - h;
  return MakePoint16(x, y);
}

// The axis with the longer travel from o is kept and the other coordinate is taken from o. On a
// tie the vertical wins: from (10,10), the point (15,15) becomes (10,15).
Point16 ConstrainAxis(uint32_t shift, Point16 p, Point16 o) {
  if (!shift) return p;
  const int dx = p.x - o.x, dy = p.y - o.y;
  return std::abs(dx) <= std::abs(dy) ? MakePoint16(o.x, p.y) : MakePoint16(p.x, o.y);
}

// The shorter side is stretched to the longer one, on the side of o where the point lies: from
// (100,100), (130,110) becomes (130,130). With no travel on the stretched axis, the square opens
// upward or to the left.
Point16 ConstrainSquare(uint32_t shift, Point16 p, Point16 o) {
  if (!shift) return p;
  const int dx = p.x - o.x, dy = p.y - o.y;
  const int m = int16_t(std::abs(dx)), n = int16_t(std::abs(dy));
  if (m > n)
    p.y = int16_t(dy < 1 ? o.y - m : o.y + m);
  else
    p.x = int16_t(dx > 0 ? o.x + n : o.x - n);
  return p;
}

// Keeps the proportions of the box while a corner handle is dragged; other handles give the point
// back unchanged.
Point16 ConstrainAspect(uint32_t shift, Point16 p, int handle, const Rect16& box) {
  if (!shift || handle < kHandleTopLeft || handle > kHandleBottomLeft) return p;
  const Point16 size = GetSize16(box.tl, box.br);
  const int W = size.x, H = size.y;
  Point16 q{};
  // q is the corner opposite the handle, which stays fixed during the drag.
  switch (handle) {
    case kHandleTopLeft: q = box.br; break;
    case kHandleTopRight: q = MakePoint16(box.tl.x, box.br.y); break;
    case kHandleBottomRight: q = box.tl; break;
    default: q = MakePoint16(box.br.x, box.tl.y); break;
  }
  const Point16 wh = GetSize16(q, p);
  // Cross products compare the two proportions without dividing. Here the height governs and x
  // follows from it: with W 200 and H 100, a bottom right handle 50 right of and 60 below q moves
  // to q.x + 60 * 200 / 100, which is 120 to the right.
  if (wh.x * H <= wh.y * W) {
    // A box without height has no proportion to keep, and H is the divisor below.
    if (H == 0) return p;
    switch (handle) {
      case kHandleTopLeft: p.x = int16_t(q.x - (q.y - p.y) * W / H); break;
      case kHandleTopRight: p.x = int16_t(q.x + (q.y - p.y) * W / H); break;
      case kHandleBottomRight: p.x = int16_t(q.x + (p.y - q.y) * W / H); break;
      default: p.x = int16_t(q.x - (p.y - q.y) * W / H); break;
    }
  } else {
    if (W == 0) return p;
    switch (handle) {
      case kHandleTopLeft: p.y = int16_t(q.y - (q.x - p.x) * H / W); break;
      case kHandleTopRight: p.y = int16_t(q.y - (p.x - q.x) * H / W); break;
      case kHandleBottomRight: p.y = int16_t(q.y + (p.x - q.x) * H / W); break;
      default: p.y = int16_t(q.y + (q.x - p.x) * H / W); break;
    }
  }
  return p;
}

// Without Ctrl the press point is itself the first corner; with Ctrl the corner is found by
// reflection, which lets the figure grow around the press point.
Point16 CentreCorner(uint32_t ctrl, Point16 press, Point16 current) {
  return ctrl ? ReflectPoint16(press, current) : press;
}

// The hit codes run clockwise: 4 to 7 are the corners from the top left, 8 to 11 the top, right,
// bottom and left middles. A corner moves two edges, a middle one.
Rect16 ResizeRectByHandle(const Rect16& box, int hit, Point16 off, int screenWidth, int screenHeight) {
  int l = box.tl.x, t = box.tl.y, r = box.br.x, b = box.br.y;
  const bool left = hit == 4 || hit == 7 || hit == 11, right = hit == 5 || hit == 6 || hit == 9;
  const bool top = hit == 4 || hit == 5 || hit == 8, bottom = hit == 6 || hit == 7 || hit == 10;
  // A dragged edge stops one dot before the opposite one, so the box cannot turn over: with l 10,
  // r 50 and an offset of 60, l becomes min(70, 49) = 49.
  if (left) l = std::min(l + off.x, r - 1);
  if (right) r = std::max(r + off.x, l + 1);
  if (top) t = std::min(t + off.y, b - 1);
  if (bottom) b = std::max(b + off.y, t + 1);
  // Each edge is cut to the screen by itself, so a box dragged past the border is clipped and not
  // shifted.
  l = std::max(l, 0);
  t = std::max(t, 0);
  if (r >= screenWidth) r = screenWidth - 1;
  if (b >= screenHeight) b = screenHeight - 1;
  return Rect16{MakePoint16(l, t), MakePoint16(r, b)};
}

// Opposite handles share a code because a sizing arrow points both ways: 4 and 6 give code 2,
// which the table in UpdateCursor turns into index 7, the northwest to southeast arrow.
int HandleToCursorCode(int hit) {
  switch (hit) {
    case 1: return 1;
    case 2: return 7;
    case 3: return 6;
    case 4: case 6: return 2;
    case 5: case 7: return 3;
    case 8: case 10: return 5;
    case 9: case 11: return 4;
    default: return 0;
  }
}

// ---- States ----

EditStateId CQxView::SetEditState(EditStateId state) {
  // The result is the state on entry, even if the cancel steps below pass through others.
  const EditStateId old = editState_;
  if (state == old) return old;
  // A figure, placement, scale or polygon under way is abandoned as Esc abandons it: its cancel
  // steps run back to the tool's first state (or to select), so no element is made and nothing
  // is recorded for undo. A user who picks another tool, or the arrow, between the clicks of a
  // figure has left that figure.
  if (!abandoning_ && old >= kEditLineTool && old <= kEditPolygonCorner) {
    // Stops a cancel routine that itself calls SetEditState from starting this loop a second time.
    abandoning_ = true;
    Point16 d;
    if (!ToScreenPoint(lastMousePoint_, d)) d = Point16{};
    // The limit of 8 steps ends the loop even if the cancel routines never reach an idle state.
    for (int step = 0; step < 8 && !IsIdleState(editState_); ++step) {
      const auto cancel = GetEditState(editState_).cancel;
      if (!cancel) break;
      cancel(*this, tools_, d);
    }
    abandoning_ = false;
    // The cancel steps may already have arrived at the requested state, and then nothing is left
    // to enter.
    if (editState_ == state) return old;
  }
  // A state that is not idle is kept, so the request can go unfulfilled; a caller that depends on
  // it must read editState_ afterwards, as OnPaste does.
  if (IsIdleState(editState_)) editState_ = state;
  // Leaving select for a tool drops the selection along with its marks.
  if (old == kEditSelect && doc_) ClearAllMarks();
  ViewEnvironment& env = GetViewEnvironment();
  if (old != kEditSelect && state == kEditSelect) {
    if (env.closeDrawingAttributePanel) env.closeDrawingAttributePanel();
    return old;
  }
  // The type comes from the state now in force, not from the request, so the panel matches the
  // tool even when the change was declined.
  if (const uint16_t type = StateToDrawingType(editState_); type != 0 && env.showDrawingAttributePanel)
    env.showDrawingAttributePanel(type, displayInfo_.palette.data(), ColorCountOfDepth(displayInfo_.colorBits));
  return old;
}

// Sets the state unconditionally, without the cancel steps, mark clearing or panel handling of
// SetEditState. It serves the steps within an operation, whose caller has already settled what
// came before.
EditStateId CQxView::ChangeState(EditStateId state) {
  Point16 p;
  if (ToScreenPoint(lastMousePoint_, p)) UpdateCursor(p);
  const EditStateId old = editState_;
  editState_ = state;
  return old;
}

// ---- Cursor and capture ----

int CQxView::HitCursorCode(Point16 p) const {
  if (!doc_) return 0;
  // In a library document the handles of the area's frame are tried first and win over an element
  // at the same place.
  if (IsLibraryDocKind(uint16_t(doc_->kind))) {
    HandleMark h[8];
    GetFrameHandles(h, displayInfo_.area);
    for (const HandleMark& m : h) {
      if (!IsNearPoint16(m.pos, p)) continue;
      switch (m.code) {
        case kHandleTopLeft: return 12;
        case kHandleTopRight: return 11;
        case kHandleBottomRight: return 13;
        case kHandleBottomLeft: return 14;
        case kHandleTopMiddle: case kHandleBottomMiddle: return 10;
        default: return 9;
      }
    }
  }
  int index = 0, hit = 0, handle = 0;
  // The search stops at the first hit, so parts come before controls and controls before drawings.
  if (doc_->FindPartHandleAt(index, hit, handle, p) || doc_->FindControlHandleAt(index, hit, handle, p) ||
      doc_->FindDrawingHandleAt(index, hit, handle, p))
    return HandleToCursorCode(hit);
  return 0;
}

void CQxView::UpdateCursor(Point16 p) {
  // Indexed by the code from HitCursorCode. Code 12, the frame's top left handle, gives index 18,
  // the same picture that the area resize state shows during the drag.
  static const int kByHit[15] = {0, 12, 7, 8, 9, 10, 11, 13, 0, 15, 16, 17, 18, 19, 20};
  const ViewEnvironment& env = GetViewEnvironment();
  int index = 0;
  switch (editState_) {
    case kEditSelect:
    case kEditPressed: {
      const int code = HitCursorCode(p);
      index = code >= 0 && code < 15 ? kByHit[code] : 0;
      break;
    }
    case kEditSelectBox: index = 0; break;
    case kEditMoving: index = 12; break;
    case kEditPointMove:
    case kEditResizing: index = 11; break;
    case kEditFillTool:
    case kEditTextTool:
    case kEditBitmapTool:
    case kEditTextureTool:
    case kEditPlaceWaiting:
    case kEditPasteWaiting: index = 21; break;
    case kEditPlacePosition: index = env.curXor ? 4 : 1; break;
    case kEditAreaResize:
      // The handle pressed at the start decides the picture, so it does not change when the
      // pointer runs off the handle.
      switch (tools_.selection.pressTarget().hit) {
        case kHandleTopLeft: index = 18; break;
        case kHandleTopRight: index = 17; break;
        case kHandleBottomRight: index = 19; break;
        case kHandleBottomLeft: index = 20; break;
        case kHandleTopMiddle: case kHandleBottomMiddle: index = 16; break;
        case kHandleRightMiddle: case kHandleLeftMiddle: index = 15; break;
        default: index = 0; break;
      }
      break;
    default:
      // The pictures for line kinds 4 and 5 are used at zoom 100; at other zooms the plain one
      // stands in for them.
      if (displayInfo_.zoom == 100)
        index = env.drawingLineKind == 4 ? 2 : env.drawingLineKind == 5 ? 3 : 1;
      else
        index = 1;
      if (env.curXor) index += 3;
      break;
  }
  cursorIndex_ = index;
  plat::CurrentUi().SetCursorShape(CursorResource(index));
}

// The pointer is held at once if the button is down. An operation started from a command such as
// paste leaves it free, and the next press in the view holds it.
void CQxView::BeginDrag() {
  dragging_ = true;
  if (buttonDown_) HoldPointer();
}

void CQxView::ReleaseDrag() {
  FreePointer();
  dragging_ = false;
}

void CQxView::HoldPointer() {
  // The clip rectangle is in desktop coordinates, so the client rectangle is shifted by the
  // position of its origin on the desktop.
  const plat::Point o = ClientToScreen(plat::Point{0, 0});
  const plat::Rect r{o.x, o.y, o.x + clientSize().cx, o.y + clientSize().cy};
  plat::CurrentUi().ClipCursor(&r);
  plat::CurrentUi().SetCapture(this);
  pointerHeld_ = true;
}

void CQxView::FreePointer() {
  // Capture is given up if this view has it, so that of another window is left alone. The cursor
  // clip names no owner; pointerHeld_ records that this view set it.
  if (plat::CurrentUi().capture() == this) plat::CurrentUi().SetCapture(nullptr);
  if (pointerHeld_) plat::CurrentUi().ClipCursor(nullptr);
  pointerHeld_ = false;
}

// ---- Rubber bands ----

void CQxView::XorLine(Point16 a, Point16 b, int style, plat::ColorRef color) {
  // XOR drawing undoes itself: the same call with the same points, style and colour takes the line
  // away again. A caller must therefore keep the values it drew with until it has erased the band.
  if (displayInfo_.zoom == 0) return;
  ViewBufferDc x(*this);
  XorDrawLine(x.dc, PenStyleOf(style), color, a, b);
  x.Done(BoundsOf2Points16(a, b));
}

void CQxView::XorRect(Point16 a, Point16 b, int style, plat::ColorRef color) {
  // Equal corners draw nothing. The erasing call with the same corners is skipped too, so drawing
  // and erasing stay paired.
  if (displayInfo_.zoom == 0 || a == b) return;
  ViewBufferDc x(*this);
  const Rect16 r = BoundsOf2Points16(a, b);
  XorDrawRect(x.dc, PenStyleOf(style), color, r);
  x.Done(r);
}

void CQxView::XorEllipse(Point16 a, Point16 b, int style, plat::ColorRef color) {
  if (displayInfo_.zoom == 0 || a == b) return;
  // Adjusts the local copies of the corners before the bounds are taken, so the area marked as
  // changed is that of the ellipse actually drawn.
  MakeSpanEven16(a, b);
  ViewBufferDc x(*this);
  const Rect16 r = BoundsOf2Points16(a, b);
  XorDrawEllipse(x.dc, PenStyleOf(style), color, r);
  x.Done(r);
}

void CQxView::XorPolyline(const Point16* pts, int n, bool closed, int style, plat::ColorRef color) {
  if (displayInfo_.zoom == 0 || n < 1) return;
  ViewBufferDc x(*this);
  XorDrawPolyline(x.dc, PenStyleOf(style), color, pts, n);
  if (closed && n > 1) XorDrawLine(x.dc, PenStyleOf(style), color, pts[n - 1], pts[0]);
  // The closing edge joins two of the points, so their bounds cover it as well.
  x.Done(GetPointsBounds16(pts, n));
}

void CQxView::XorCross(Point16 p) {
  XorLine(MakePoint16(p.x - 6, p.y - 6), MakePoint16(p.x + 6, p.y + 6), 2);
  XorLine(MakePoint16(p.x + 6, p.y - 6), MakePoint16(p.x - 6, p.y + 6), 2);
}

// ---- Selection ----

namespace {
template <typename Table>
bool InTable(const Table& t, int index) {
  return index >= 0 && index < t.count;
}
}  // namespace

// Flips the marks: one call shows them, the next removes them. It does not touch the selection
// flags, so callers must pair each call with a change of the flags, or the screen and the document
// disagree.
int CQxView::ToggleDrawingMarks(int index) {
  if (!doc_ || !InTable(doc_->content.drawings, index) || displayInfo_.zoom == 0) return 0;
  const ElementSlot& s = doc_->content.drawings.slots[size_t(index)];
  Rect16 b{};
  GetDrawingBounds(s, b);
  ViewBufferDc x(*this);
  DrawDrawingSlotMarks(s, x.dc);
  // Leaves room for marks that reach beyond the element's bounds; Done adds one more dot.
  x.Done(Widen(b, 4));
  return 1;
}

int CQxView::ToggleControlMarks(int index) {
  if (!doc_ || !InTable(doc_->content.controls, index) || displayInfo_.zoom == 0) return 0;
  const ElementSlot& s = doc_->content.controls.slots[size_t(index)];
  Rect16 b{};
  GetControlBounds(s, b);
  ViewBufferDc x(*this);
  DrawControlSlotMarks(s, x.dc);
  x.Done(Widen(b, 4));
  return 1;
}

int CQxView::TogglePartMarks(int index) {
  if (!doc_ || !InTable(doc_->content.parts, index) || displayInfo_.zoom == 0) return 0;
  const PartSlot& s = doc_->content.parts.slots[size_t(index)];
  Rect16 b{};
  GetPartBounds(s, b);
  ViewBufferDc x(*this);
  DrawPartSlotMarks(s, x.dc);
  // The name label may stand outside the box.
  x.Done(Widen(b, 24));
  return 1;
}

// Returns 0 for a missing document or a bad index and 1 otherwise, also when the filter refuses
// the drawing; 1 is thus no proof that it is selected.
int CQxView::SelectDrawing(int index, uint16_t kind) {
  if (!doc_ || !InTable(doc_->content.drawings, index)) return 0;
  if (!tools_.selection.drawingSelection()) return 1;
  ElementSlot& s = doc_->content.drawings.slots[size_t(index)];
  if (s.flags & kind) return 1;
  // Marks of another selection kind are erased while the slot still has its old flags, then drawn
  // again with the new ones. The marks are drawn from the slot, so changing the flags first could
  // leave remains of the old marks.
  if (s.flags & kSlotSelected) ToggleDrawingMarks(index);
  s.flags = uint16_t((s.flags & ~kSlotSelected) | kind);
  ToggleDrawingMarks(index);
  return 1;
}

int CQxView::UnselectDrawing(int index) {
  if (!doc_ || !InTable(doc_->content.drawings, index)) return 0;
  ElementSlot& s = doc_->content.drawings.slots[size_t(index)];
  if (s.flags & kSlotSelected) {
    // Erased before the flag is cleared, for the same reason as in SelectDrawing.
    ToggleDrawingMarks(index);
    s.flags = uint16_t(s.flags & ~kSlotSelected);
  }
  return 1;
}

int CQxView::SelectControl(int index, uint16_t kind) {
  if (!doc_ || !InTable(doc_->content.controls, index)) return 0;
  if (!tools_.selection.controlSelection()) return 1;
  ElementSlot& s = doc_->content.controls.slots[size_t(index)];
  if (s.flags & kind) return 1;
  // The same order as for drawings: old marks off, flags changed, new marks on.
  if (s.flags & kSlotSelected) ToggleControlMarks(index);
  s.flags = uint16_t((s.flags & ~kSlotSelected) | kind);
  ToggleControlMarks(index);
  return 1;
}

int CQxView::UnselectControl(int index) {
  if (!doc_ || !InTable(doc_->content.controls, index)) return 0;
  ElementSlot& s = doc_->content.controls.slots[size_t(index)];
  if (s.flags & kSlotSelected) {
    ToggleControlMarks(index);
    s.flags = uint16_t(s.flags & ~kSlotSelected);
  }
  return 1;
}

int CQxView::SelectPart(int index) {
  if (!doc_ || !InTable(doc_->content.parts, index)) return 0;
  PartSlot& s = doc_->content.parts.slots[size_t(index)];
  // A part has one kind of selection, so an already selected one needs no change of marks.
  if (!tools_.selection.partSelection() || (s.flags & kSlotSelected)) return 1;
  s.flags = uint16_t(s.flags | kSlotSelectedBox);
  TogglePartMarks(index);
  return 1;
}

int CQxView::UnselectPart(int index) {
  if (!doc_ || !InTable(doc_->content.parts, index)) return 0;
  PartSlot& s = doc_->content.parts.slots[size_t(index)];
  if (s.flags & kSlotSelected) {
    TogglePartMarks(index);
    s.flags = uint16_t(s.flags & ~kSlotSelected);
  }
  return 1;
}

// The unselect calls do not ask the selection filter, so elements of a kind switched off since
// they were selected are released too.
void CQxView::ClearAllMarks() {
  if (!doc_) return;
  ScreenData& c = doc_->content;
  for (int i = 0; i < c.drawings.count; ++i) UnselectDrawing(i);
  for (int i = 0; i < c.controls.count; ++i) UnselectControl(i);
  for (int i = 0; i < c.parts.count; ++i) UnselectPart(i);
}

int CQxView::RedrawDrawing(int index) {
  if (!doc_ || !InTable(doc_->content.drawings, index)) return 0;
  const ElementSlot& s = doc_->content.drawings.slots[size_t(index)];
  Rect16 b{};
  // A fill can colour dots far from its own position, so the whole screen is repainted for it.
  if (RecType(s.record) == kDrawFill)
    b = ScreenRect();
  else
    GetDrawingBounds(s, b);
  RedrawOwnRect(b);
  return 1;
}

int CQxView::RedrawControl(int index) {
  if (!doc_ || !InTable(doc_->content.controls, index)) return 0;
  Rect16 b{};
  GetControlBounds(doc_->content.controls.slots[size_t(index)], b);
  RedrawOwnRect(b);
  return 1;
}

int CQxView::RedrawPart(int index) {
  if (!doc_ || !InTable(doc_->content.parts, index)) return 0;
  Rect16 b{};
  GetPartBounds(doc_->content.parts.slots[size_t(index)], b);
  RedrawOwnRect(b);
  return 1;
}

// ---- Click timer ----

void CQxView::StartClickTimer(uint32_t ms) {
  StopClickTimer();
  // A timer stopped before it ran out no longer runs: without a new one, releases are judged by
  // their distance alone.
  clickTimerRunning_ = 0;
  // An id of 0 means that no timer was started, and the running flag then stays 0.
  clickTimerId_ = SetFreeTimer(*this, ms);
  if (clickTimerId_ != 0) clickTimerRunning_ = 1;
}

void CQxView::StopClickTimer() {
  // Leaves clickTimerRunning_ as it is; StartClickTimer and OnTimer set it themselves.
  if (clickTimerId_ != 0) KillTimer(clickTimerId_);
  clickTimerId_ = 0;
}

void CQxView::OnTimer(uint32_t) {
  // Stopping the timer on its first tick makes it run once.
  StopClickTimer();
  clickTimerRunning_ = 0;
}

// ---- Mouse ----

bool CQxView::TakePress(plat::Point p) {
  // The flag lasts until the release, which OnLButtonUp then swallows. A refused press also leaves
  // lastMousePoint_ alone, so keys go on working from the last accepted position.
  pressOutside_ = dragging_ && (p.x < 0 || p.y < 0 || p.x >= clientSize().cx || p.y >= clientSize().cy);
  if (pressOutside_) return false;
  buttonDown_ = true;
  lastMousePoint_ = p;
  return true;
}

void CQxView::OnLButtonDown(uint32_t, plat::Point p) {
  // While an operation runs, a press outside the client area (which reaches the view only while
  // it holds the mouse) is none of its points: it would land on the edge the pointer is pulled to.
  if (!TakePress(p)) return;
  Point16 d;
  if (ToScreenPoint(p, d))
    if (auto h = GetEditState(editState_).lbuttonDown) h(*this, tools_, d);
  // A further click of an operation under way holds the pointer again until its release.
  if (dragging_ && !pointerHeld_) HoldPointer();
}

void CQxView::OnLButtonUp(uint32_t, plat::Point p) {
  // The release of a press the view did not take is not taken either.
  if (std::exchange(pressOutside_, false)) return;
  // Cleared before the handler runs, so a BeginDrag called from the release does not hold the
  // pointer.
  buttonDown_ = false;
  lastMousePoint_ = p;
  Point16 d;
  if (ToScreenPoint(p, d))
    if (auto h = GetEditState(editState_).lbuttonUp) h(*this, tools_, d);
  // Between the clicks of an operation the pointer is free: the tool bars can be reached.
  if (pointerHeld_) FreePointer();
}

void CQxView::OnLButtonDblClk(uint32_t, plat::Point p) {
  // The second press of a double click arrives here in place of OnLButtonDown, so it is tested and
  // holds the pointer in the same way.
  if (!TakePress(p)) return;
  Point16 d;
  if (ToScreenPoint(p, d))
    if (auto h = GetEditState(editState_).lbuttonDblClk) h(*this, tools_, d);
  if (dragging_ && !pointerHeld_) HoldPointer();
}

void CQxView::OnRButtonDown(uint32_t, plat::Point) {}

void CQxView::OnRButtonUp(uint32_t, plat::Point p) {
  lastMousePoint_ = p;
  Point16 d;
  if (!ToScreenPoint(p, d)) return;
  // The right button runs the same cancel routine as Esc, but without Esc's limit to the drawing
  // and placement states.
  if (auto h = GetEditState(editState_).cancel) h(*this, tools_, d);
}

void CQxView::OnMouseMove(uint32_t, plat::Point p) {
  lastMousePoint_ = p;
  Point16 d;
  const bool ok = ToScreenPoint(p, d);
  // At zoom 0 there are no dots to show, so the position text gives the client pixels and the
  // handler below is not reached.
  if (!ok) d = MakePoint16(p.x, p.y);
  if (const ViewEnvironment& env = GetViewEnvironment(); env.setPositionText) {
    // Two 16-bit coordinates need at most 15 characters, as in (-32768,-32768), so the text fits.
    char text[32];
    std::snprintf(text, sizeof text, "(%03d,%03d)", d.x, d.y);
    env.setPositionText(text);
  }
  UpdateCursor(d);
  // In select and the states before it, a move changes just the position text and the cursor.
  if (!ok || editState_ <= kEditSelect) return;
  if (auto h = GetEditState(editState_).mouseMove) h(*this, tools_, d);
}

// Repeats the state's move routine at the last pointer position, for a change of Shift or Ctrl.
void CQxView::RunMove() {
  Point16 d;
  if (!ToScreenPoint(lastMousePoint_, d)) return;
  if (auto h = GetEditState(editState_).mouseMove) h(*this, tools_, d);
}

// ---- Keys ----

void CQxView::OnKeyPress(int key, int, uint32_t keyFlags) {
  switch (key) {
    case plat::vk::kReturn: {
      Point16 d;
      // Enter acts as a left press at the last pointer position, except in select, where it opens.
      // The handler is called directly, so buttonDown_ stays as it was and the pointer is not held
      // on account of the key.
      if (ToScreenPoint(lastMousePoint_, d) && editState_ >= kEditSelect && editState_ <= kEditPolygonCorner) {
        const EditStateRow& row = GetEditState(editState_);
        if (editState_ == kEditSelect)
          tools_.selection.SelectOpen(*this, d);
        else if (row.lbuttonDown)
          row.lbuttonDown(*this, tools_, d);
      }
      break;
    }
    case plat::vk::kShift:
      // The latch and the previous-state bit both filter out auto-repeat, so a held key redraws
      // once.
      if (shiftLatch_ == 0 && !(keyFlags & plat::kf::kPrevious)) {
        shiftLatch_ = 1;
        if (ShiftRedrawState(editState_)) RunMove();
      }
      break;
    case plat::vk::kControl:
      if (ctrlLatch_ == 0 && !(keyFlags & plat::kf::kPrevious)) {
        ctrlLatch_ = 1;
        if (CtrlRedrawState(editState_)) RunMove();
      }
      break;
    case plat::vk::kEscape:
      // The same range of states that SetEditState abandons. The cancel runs even at zoom 0, with
      // a default point.
      if (editState_ >= kEditLineTool && editState_ <= kEditPolygonCorner) {
        Point16 d;
        if (!ToScreenPoint(lastMousePoint_, d)) d = Point16{};
        if (auto h = GetEditState(editState_).cancel) h(*this, tools_, d);
      }
      break;
    case plat::vk::kLeft:
    case plat::vk::kUp:
    case plat::vk::kRight:
    case plat::vk::kDown:
      // With a selection in the select state the arrows move the elements; otherwise they move the
      // pointer.
      if (editState_ == kEditSelect && doc_ && doc_->HasSelection())
        MoveSelectionByKey(key);
      else
        MoveCursorByKey(key);
      break;
    case plat::vk::kDelete:
      if (editState_ == kEditSelect) OnDelete();
      break;
    case 'A': case 'D': case 'S': case 'X': case 'Z':
    case 97: case 100: case 115: case 120: case 122:
      // The keypad 1 and 4, F4, F9 and F11 codes act as A, D, S, X and Z.
      if (shiftLatch_ && editState_ == kEditSelect && doc_ && IsLibraryDocKind(uint16_t(doc_->kind))) {
        const char letter = key >= 97 ? (key == 97 ? 'A' : key == 100 ? 'D' : key == 115 ? 'S' : key == 120 ? 'X' : 'Z')
                                      : char(key);
        FitAreaToContent(letter);
      }
      break;
    case 'Q':
    case 113:
      if (!(keyFlags & plat::kf::kExtended)) JumpToNearestPoint();
      break;
    default:
      break;
  }
  // Reached for each key, including those handled above, because the cases break and do not
  // return.
  MatchHiddenKeys(*this, key);
}

void CQxView::OnKeyRelease(int key, int, uint32_t keyFlags) {
  // A release counts if the latch is set; one whose press went to another window is ignored.
  if (key == plat::vk::kShift && shiftLatch_ == 1 && (keyFlags & plat::kf::kPrevious)) {
    shiftLatch_ = 0;
    if (ShiftRedrawState(editState_)) RunMove();
  } else if (key == plat::vk::kControl && ctrlLatch_ == 1 && (keyFlags & plat::kf::kPrevious)) {
    ctrlLatch_ = 0;
    if (CtrlRedrawState(editState_)) RunMove();
  }
}

void CQxView::OnSetFocus() {
  if (displayInfo_.zoom == 0) return;
  const ViewEnvironment& env = GetViewEnvironment();
  // An open panel follows the tool of the view that gets the keyboard; a panel the user closed
  // stays closed.
  const bool panelOpen = env.drawingAttributePanelOpen && env.drawingAttributePanelOpen();
  if (const uint16_t type = StateToDrawingType(editState_); type != 0 && panelOpen && env.showDrawingAttributePanel)
    env.showDrawingAttributePanel(type, displayInfo_.palette.data(), ColorCountOfDepth(displayInfo_.colorBits));
  // The keys may have changed while another window had the focus.
  shiftLatch_ = plat::CurrentUi().KeyHeld(plat::vk::kShift) ? 1 : 0;
  ctrlLatch_ = plat::CurrentUi().KeyHeld(plat::vk::kControl) ? 1 : 0;
}

void CQxView::OnKillFocus() {
  // The release of a key held now may go to another window, which would leave its latch set.
  shiftLatch_ = 0;
  ctrlLatch_ = 0;
}

void CQxView::MoveCursorByKey(int key) {
  // The step is one client pixel, not one dot: at zoom 200 it takes two steps to cross a dot.
  plat::Point p = lastMousePoint_;
  if (key == plat::vk::kLeft) --p.x;
  if (key == plat::vk::kUp) --p.y;
  if (key == plat::vk::kRight) ++p.x;
  if (key == plat::vk::kDown) ++p.y;
  lastMousePoint_ = p;
  plat::CurrentUi().SetCursorPos(ClientToScreen(p));
  // The pointer's move comes back as a mouse move, which redraws any rubber band.
  OnMouseMove(0, p);
}

void CQxView::JumpToNearestPoint() {
  const int zoom = int(displayInfo_.zoom);
  if (zoom == 0) return;
  const plat::Point s = scrollPosition();
  // The pointer in dots, neither snapped nor clamped to the screen as ToScreenPoint would have it,
  // so distances are measured from its true position.
  const Point16 p = MakePoint16((lastMousePoint_.x + s.x) * 100 / zoom, (lastMousePoint_.y + s.y) * 100 / zoom);
  const Rect16 visible{MakePoint16(s.x * 100 / zoom, s.y * 100 / zoom),
                       MakePoint16((s.x + clientSize().cx) * 100 / zoom, (s.y + clientSize().cy) * 100 / zoom)};
  const Rect16& a = displayInfo_.area;
  const Point16 corners[4] = {a.tl, MakePoint16(a.br.x, a.tl.y), a.br, MakePoint16(a.tl.x, a.br.y)};
  Point16 best = corners[0];
  int bestD = -1;
  for (const Point16& c : corners) {
    const int d = SquaredLength(c.x - p.x, c.y - p.y);
    // -1 stands for no distance yet, so the first corner is taken; on a tie the later corner wins.
    if (bestD < 0 || d <= bestD) best = c, bestD = d;
  }
  if (doc_) {
    Point16 q;
    const int d = doc_->FindNearestPoint(q, p, visible);
    // A negative distance means that no point was found. A point of the document must be strictly
    // nearer than the best corner, so a tie stays with the corner.
    if (d >= 0 && d < bestD) best = q;
  }
  // The way back from dots to client pixels: at zoom 150 and scroll 30, dot 100 becomes 150 - 30 =
  // pixel 120.
  lastMousePoint_ = plat::Point{best.x * zoom / 100 - s.x, best.y * zoom / 100 - s.y};
  plat::CurrentUi().SetCursorPos(ClientToScreen(lastMousePoint_));
}
