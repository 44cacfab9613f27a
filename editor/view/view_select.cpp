// Selecting, moving, duplicating, point editing and resizing with the mouse (edit states 1 to 6),
// and resizing the area of a library part or texture (state 46).
#include <cstdio>
#include <functional>

#include "editor/common/messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/properties/oper_attribute_commands.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/view/screen_view.h"
#include "editor/view/selection_tool.h"
#include "editor/view/view_command_adapter.h"
#include "model/control_record.h"
#include "model/element_class.h"
#include "model/part_content.h"
#include "model/record_access.h"
#include "model/record_fields.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kAskDrawingOutside = msg::PartDrawingOutsideHatCannot;
constexpr plat::ColorRef kFrameBlue = 0xFF0000;  // 0x00BBGGRR
constexpr plat::ColorRef kAreaRed = 0x0000FF;

Point16 Sub(Point16 a, Point16 b) { return MakePoint16(a.x - b.x, a.y - b.y); }

void ShowStatus(const std::string& text) {
  if (const ViewEnvironment& env = GetViewEnvironment(); env.showStatusMessage) env.showStatusMessage(text);
}

// The remainder of truncating division, 0 for a pitch of 0.
int Phase(int v, int pitch) { return pitch > 0 ? v % pitch : 0; }

// The highest-index control whose bounds hold p (selected ones only when asked): a click inside
// a control where its outline is not hit and no drawing lies under the point.
bool FindControlInside(const CQxDoc& d, int& index, Point16 p, bool selectedOnly = false) {
  Rect16 r;
  // The index is left alone when nothing matches, so SelectPress can keep its -1 as the mark for
  // no control.
  for (int i = d.content.controls.count - 1; i >= 0; --i) {
    const ElementSlot& s = d.content.controls.slots[size_t(i)];
    if (selectedOnly && !(s.flags & kSlotSelected)) continue;
    if (GetControlBounds(s, r) && PtInRect16(r, p)) return index = i, true;
  }
  return false;
}

}  // namespace

// Works from the handle code of the last press, so pressTarget_.hit must be set first. The offset
// is the distance from the press point and is applied to the original box; callers don't add up
// small steps.
Rect16 SelectionTool::Resized(const CQxView& v, const Rect16& box, Point16 offset) const {
  return ResizeRectByHandle(box, pressTarget_.hit, offset, v.displayInfo().screenWidth, v.displayInfo().screenHeight);
}

// A result of 0 stands for no handle, so SelectPress can test it directly. Documents of other
// kinds have no area to resize and give 0 at once.
int SelectionTool::HitAreaHandle(CQxView& v, Point16 p) const {
  if (!v.GetDocument() || !IsLibraryDocKind(uint16_t(v.GetDocument()->kind))) return 0;
  HandleMark h[8];
  GetFrameHandles(h, v.displayInfo().area);
  for (const HandleMark& m : h)
    if (IsNearPoint16(m.pos, p)) return m.code;
  return 0;
}

// Tries the area handles first, then a forced selection rectangle, then parts, controls and
// drawings, and at last a plain selection rectangle. A press that grabs an element ends in
// kEditPressed, where it is still open whether a click or a drag follows.
void SelectionTool::SelectPress(CQxView& v, Point16 p) {
  if (!v.GetDocument()) return;
  if (const int h = HitAreaHandle(v, p)) {
    pressTarget_ = PressTarget{};
    pressTarget_.hit = h;
    points_[0] = points_[1] = p;
    // The outline is drawn by inverting dots, so the same call with the same offset removes it.
    // AreaTrack and AreaRelease count on this first one being on the screen.
    XorAreaRect(v, Point16{});
    ShowAreaText(v, Point16{}, false);
    // The first value is the snap switch, so the area is dragged without snapping until
    // AreaRelease returns to the settings.
    v.UseOwnSnap(0, 0, 0, 0);
    v.BeginDrag();
    v.ChangeState(kEditAreaResize);
    return;
  }
  // Starts with a rectangle from p to p. It must be drawn here because BandTrack begins by
  // inverting the old rectangle away.
  auto band = [&] {
    points_[0] = points_[1] = p;
    v.XorRect(p, p);
    v.BeginDrag();
    v.ChangeState(kEditSelectBox);
  };
  // Both keys together start a rectangle even on top of an element, which would otherwise be
  // grabbed.
  if (v.shiftLatch() && v.ctrlLatch()) return band();

  CQxDoc& d = *v.GetDocument();
  ScreenData& c = d.content;
  pressTarget_.kind = 0;
  // A control is hit on its outline, and also inside its bounds where no drawing lies under the
  // point (drawings inside a control stay within reach of a click).
  int inside = -1;
  if (int drawing = -1; !d.FindDrawingAt(drawing, p)) FindControlInside(d, inside, p);
  // 3 is a part, 2 a control and 1 a drawing. The first kind with something to grab at the point
  // ends the search, so a part wins over a control and a control over a drawing.
  for (uint32_t kind : {3u, 2u, 1u}) {
    int index = -1;
    bool under = kind == 3 ? d.FindPartAt(index, p) : kind == 2 ? d.FindControlAt(index, p) : d.FindDrawingAt(index, p);
    if (!under && kind == 2 && inside >= 0) under = true, index = inside;
    auto selected = [&](int i) {
      const uint16_t f = kind == 3 ? c.parts.slots[size_t(i)].flags
                                   : kind == 2 ? c.controls.slots[size_t(i)].flags : c.drawings.slots[size_t(i)].flags;
      return (f & kSlotSelected) != 0;
    };
    auto select = [&](int i) {
      if (kind == 3) return v.SelectPart(i);
      if (kind == 2) return v.SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
      return v.SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
    };
    auto unselect = [&](int i) {
      return kind == 3 ? v.UnselectPart(i) : kind == 2 ? v.UnselectControl(i) : v.UnselectDrawing(i);
    };
    // Called twice for a press without shift: before the selection changes, to see whether a
    // handle was hit, and afterwards, to find what is grabbed now. A selected control hit inside
    // its bounds reports hit 1, which PressTrack turns into a move.
    auto handleAt = [&](int& i, int& hit, int& handle) {
      if (kind == 3) return d.FindPartHandleAt(i, hit, handle, p);
      if (kind == 1) return d.FindDrawingHandleAt(i, hit, handle, p);
      if (d.FindControlHandleAt(i, hit, handle, p)) return true;
      if (inside < 0 || !selected(inside)) return false;
      i = inside, hit = 1, handle = 0;  // the body of the control
      return true;
    };
    int hi = -1, hit = 0, handle = 0;
    if (v.shiftLatch()) {
      if (under) {
        if (selected(index))
          unselect(index);
        else
          select(index);
        v.UpdateCursor(p);
      }
    } else {
      // Hit 3 is a single point and 4 to 11 are the size handles. A press on one of them keeps the
      // selection, even where another element lies under the same point.
      const bool onHandle = handleAt(hi, hit, handle) && hit >= 3 && hit <= 11;
      // A press on an element that is already selected changes nothing here, so that several
      // selected elements can be dragged together. If no drag follows, PressRelease reduces the
      // selection to the pressed one.
      if (!onHandle && under && !selected(index)) {
        v.ClearAllMarks();
        select(index);
        v.UpdateCursor(p);
      }
    }
    if (!handleAt(hi, hit, handle)) continue;

    pressTarget_ = PressTarget{.kind = kind, .index = hi, .hit = hit, .point = handle};
    points_[0] = points_[1] = p;
    selectionFrameShown_ = 0;
    std::array<int32_t, 4> snap{};
    if ((hit == 1 || hit == 2) && d.HasSelectedAlignedItem()) {
      // The switch grid with the press point's phase.
      const int pitch = v.displayInfo().cellPitch;
      // Taking the phase from the press point makes the offset a whole number of cells, so aligned
      // items stay on their grid. With a pitch of 20 and a press at x = 47 the phase is 7; the
      // snapped positions are 27, 47, 67 and the offsets -20, 0, 20. A pitch of 0 turns snapping
      // off.
      snap = {pitch > 0 ? 1 : 0, pitch, Phase(p.x, pitch), Phase(p.y, pitch)};
      pressTarget_.switchGrid = 1;
    } else {
      // The switch and the pitch come from the settings, but their x and y offsets (s[2] and s[3])
      // are replaced by the phase of the press point. The drag thus moves in whole pitches from
      // where the element was grabbed.
      const std::array<int32_t, 4> s = SettingsSnap();
      snap = {s[0], s[1], Phase(p.x, s[1]), Phase(p.y, s[1])};
    }
    // This box is the fixed base for the whole resize: the outlines, the factors and the final
    // change are computed from it.
    if (!d.GetSelectionBounds(selectionBox_)) return;
    // With more than one item selected, a frame around the whole selection shows what the size
    // handles act on. The flag records that it is on the screen and has to be inverted away by
    // PressRelease or ResizeRelease.
    if (hit >= 4 && hit <= 11 && d.CountSelected(true) > 1) {
      v.XorRect(selectionBox_.tl, selectionBox_.br, 2, kFrameBlue);
      selectionFrameShown_ = 1;
    }
    v.UseOwnSnap(snap[0], snap[1], snap[2], snap[3]);
    // PressTrack ignores the mouse while this timer runs, so a small shake during a click does not
    // move the element. Points and size handles react at once.
    if (hit == 1 || hit == 2) v.StartClickTimer(100);
    v.ChangeState(kEditPressed);
    return;
  }
  // With shift held the selection built so far must stay, and a rectangle would clear it in
  // BandRelease.
  if (v.shiftLatch()) return;
  band();
}

// Looks for parts, controls and drawings in the same order as a press, and opens the first one
// that has a handle at the point.
void SelectionTool::SelectOpen(CQxView& v, Point16 p) {
  if (!v.GetDocument()) return;
  CQxDoc& d = *v.GetDocument();
  ViewCommandAdapter& commands = v.CommandAdapter();
  int index = -1, hit = 0, handle = 0;
  if (d.FindPartHandleAt(index, hit, handle, p)) {
    const PartSlot& slot = d.content.parts.slots[size_t(index)];
    // A part whose contents are being edited gets neither a second editor nor its properties
    // dialog. After the warning its open editor is brought to the front, if the slot has one and
    // the frame offers the service.
    if (slot.flags & kSlotBeingEdited) {
      ShowWarningId(msg::W000);
      if (const ViewEnvironment& env = GetViewEnvironment(); slot.editor && env.activatePartEditor)
        env.activatePartEditor(slot.editor);
      return;
    }
    // The name label opens the part's contents, anything else its properties.
    if (hit == 2) {
      if (commands.OpenPartEditor(index)) v.DrawPartCrossAt(index);
    } else {
      EditPartProperties(commands, index, true, true);
    }
    return;
  }
  if (d.FindControlHandleAt(index, hit, handle, p)) {
    EditControlProperties(commands, index);
    return;
  }
  if (d.FindDrawingHandleAt(index, hit, handle, p)) {
    EditDrawingAttributes(commands, index);
    return;
  }
  // Inside a selected control where no drawing lies under the point, as a press selects it.
  if (int drawing = -1; !d.FindDrawingAt(drawing, p) && FindControlInside(d, index, p, true))
    EditControlProperties(commands, index);
}

// ---- Selection rectangle ----

void SelectionTool::BandTrack(CQxView& v, Point16 p) {
  if (p == points_[1]) return;
  // Inverting the same dots twice restores them, so this call removes the old rectangle. The end
  // point may change only between the two calls; otherwise traces stay on the screen.
  v.XorRect(points_[0], points_[1]);
  points_[1] = p;
  v.XorRect(points_[0], points_[1]);
}

// Uses the last tracked point and ignores the point of the release. The previous selection is
// dropped even when the rectangle holds nothing, and the three flags decide which kinds it can
// pick up.
void SelectionTool::BandRelease(CQxView& v, Point16) {
  v.XorRect(points_[0], points_[1]);
  v.ReleaseDrag();
  v.ClearAllMarks();
  const Rect16 r = BoundsOf2Points16(points_[0], points_[1]);
  ScreenData& c = v.GetDocument()->content;
  if (partSelection_)
    for (int i = 0; i < c.parts.count; ++i)
      if (IsPartInsideRect(c.parts.slots[size_t(i)], r)) v.SelectPart(i);
  if (controlSelection_)
    for (int i = 0; i < c.controls.count; ++i)
      if (IsControlInsideRect(c.controls.slots[size_t(i)], r))
        v.SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
  if (drawingSelection_)
    for (int i = 0; i < c.drawings.count; ++i)
      if (IsDrawingInsideRect(c.drawings.slots[size_t(i)], r))
        v.SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
  v.ChangeState(kEditSelect);
}

// ---- Click or drag ----

void SelectionTool::PressTrack(CQxView& v, Point16 p) {
  // The first movement after the click timer turns the press into a drag: it draws the first
  // outline and enters the state whose track method will remove it.
  if (v.clickTimerRunning()) return;
  const ScreenData& c = v.GetDocument()->content;
  // Must be stored before the outline is drawn, since the track methods compute the offset to
  // erase from points_[1] and points_[0].
  points_[1] = p;
  const Point16 off = Sub(p, points_[0]);
  switch (pressTarget_.hit) {
    case 1:
    case 2:
      v.XorSelectionOutlines(off, *v.GetDocument());
      v.BeginDrag();
      v.ChangeState(kEditMoving);
      break;
    // Drawings and controls have points to move; for a part, or an index outside its table, the
    // press is dropped.
    case 3:
      if ((pressTarget_.kind == 1 && pressTarget_.index >= 0 && pressTarget_.index < c.drawings.count) ||
          (pressTarget_.kind == 2 && pressTarget_.index >= 0 && pressTarget_.index < c.controls.count)) {
        XorPointOutline(v, off);
        v.BeginDrag();
        v.ChangeState(kEditPointMove);
      } else {
        v.ChangeState(kEditSelect);
      }
      break;
    // The remaining hits are the size handles 4 to 11.
    default:
      XorResizeOutlines(v, off);
      ShowResizeFactors(v, off, false);
      v.BeginDrag();
      v.ChangeState(kEditResizing);
      break;
  }
}

// Ends a press that never became a drag. Without shift the selection shrinks to the pressed
// element; with shift it stays as the press left it.
void SelectionTool::PressRelease(CQxView& v, Point16 p) {
  v.UseSettingsSnap();
  if (selectionFrameShown_) {
    v.XorRect(selectionBox_.tl, selectionBox_.br, 2, kFrameBlue);
    selectionFrameShown_ = 0;
  }
  if (!v.shiftLatch()) {
    v.ClearAllMarks();
    ScreenData& c = v.GetDocument()->content;
    const int i = pressTarget_.index;
    if (pressTarget_.kind == 3) v.SelectPart(i);
    if (pressTarget_.kind == 2 && i < c.controls.count)
      v.SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
    if (pressTarget_.kind == 1 && i < c.drawings.count)
      v.SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
  }
  v.ChangeState(kEditSelect);
  v.UpdateCursor(p);
}

// ---- Moving and duplicating ----

void CQxView::XorSelectionOutlines(Point16 off, const CQxDoc& d) {
  const ScreenData& c = d.content;
  auto box = [&](Rect16 r, int style) {
    OffsetRect16(off, r);
    XorRect(r.tl, r.br, style);
  };
  for (int i = 0; i < c.parts.count; ++i) {
    const PartSlot& s = c.parts.slots[size_t(i)];
    Rect16 r{};
    if ((s.flags & kSlotSelected) && GetPartBounds(s, r)) box(r, GetPartType(s) == kPartGroupHead ? 0 : 2);
  }
  for (int i = 0; i < c.controls.count; ++i) {
    const ElementSlot& s = c.controls.slots[size_t(i)];
    if (s.flags & kSlotSelected) XorControlOutline(s.record, off, false);
  }
  for (int i = 0; i < c.drawings.count; ++i) {
    const ElementSlot& s = c.drawings.slots[size_t(i)];
    if (!(s.flags & kSlotSelected)) continue;
    if (s.flags & kSlotSelectedPoints) {
      // Lines and fills: their points as a line.
      Point16 pts[50];
      // A count of 0 falls through to the bounding box below, so such a drawing still shows an
      // outline.
      const int n = GetDrawingPoints(s, pts, 50);
      if (n >= 1) {
        OffsetPoints16(off, pts, n);
        if (n == 1)
          XorCross(pts[0]);  // a fill: its seed point
        else
          XorPolyline(pts, n, false);
        continue;
      }
    }
    Rect16 r{};
    if (GetDrawingBounds(s, r)) box(r, 2);
  }
}

// Draws two lines at each inner border: the last dot of one copy and the first dot of the next.
// With tl.x = 10, w = 20 and gx = 4 the first border has lines at x = 29 and 34, the second at 53
// and 58. A count of 0 or 1 gives no lines.
void CQxView::XorResizeGrid(Point16 tl, Point16 br, int nx, int ny, int w, int h, int gx, int gy) {
  for (int k = 1; k < nx; ++k) {
    const int last = tl.x + k * w + (k - 1) * gx - 1, first = tl.x + k * (w + gx);
    XorLine(MakePoint16(last, tl.y), MakePoint16(last, br.y), 2);
    XorLine(MakePoint16(first, tl.y), MakePoint16(first, br.y), 2);
  }
  for (int k = 1; k < ny; ++k) {
    const int last = tl.y + k * h + (k - 1) * gy - 1, first = tl.y + k * (h + gy);
    XorLine(MakePoint16(tl.x, last), MakePoint16(br.x, last), 2);
    XorLine(MakePoint16(tl.x, first), MakePoint16(br.x, first), 2);
  }
}

// A repeatable kind shows its whole ream (unless only one copy moves), the kinds that are not
// box-sized their shape, the others their box.
void CQxView::XorControlOutline(RecordView rec, Point16 off, bool oneCopy) {
  const uint16_t type = RecType(rec);
  Rect16 r{};
  if ((GetControlTypeTraits(type) & kTraitRepeatable) && !oneCopy) {
    // The whole ream with the dividing lines between its copies.
    Rect16 one{};
    if (!GetControlRecordBounds(rec, r) || !GetControlExtent(rec, one)) return;
    OffsetRect16(off, r);
    XorRect(r.tl, r.br, 2);
    const size_t at = GetControlReamOffset(type);
    // The four 16-bit values of the ream take 8 bytes. When the type has no such block or the
    // record is too short, only the outer frame is shown.
    if (at == 0 || at + 8 > rec.size()) return;
    const Point16 size = GetSize16(one.tl, one.br);
    XorResizeGrid(r.tl, r.br, RecU16(rec, at + ctrl_block::kReamX), RecU16(rec, at + ctrl_block::kReamY), size.x,
                  size.y, RecU16(rec, at + ctrl_block::kIntervalX), RecU16(rec, at + ctrl_block::kIntervalY));
    return;
  }
  switch (type) {
    case kCtrlCircle:
      if (!GetControlExtent(rec, r)) return;
      OffsetRect16(off, r);
      // The ellipse is given a corner one dot beyond the extent, while XorRect takes the corner as
      // it is: (10,10)-(49,49) is passed as (10,10)-(50,50).
      XorEllipse(r.tl, MakePoint16(r.br.x + 1, r.br.y + 1), 2);
      return;
    case kCtrlSlider:
    case kCtrlPipe: {
      Point16 pts[8];
      const int n = GetControlRecordPoints(rec, pts, type == kCtrlSlider ? 2 : 8);
      // With fewer than two points there is no line to draw, and the plain box after the switch is
      // used.
      if (n < 2) break;
      OffsetPoints16(off, pts, n);
      XorPolyline(pts, n, false);
      return;
    }
    case kCtrlMeter:
      if (!GetControlRecordBounds(rec, r)) return;
      OffsetRect16(off, r);
      XorRect(r.tl, r.br, 2);
      return;
    default:
      break;
  }
  if (!GetControlExtent(rec, r)) return;
  OffsetRect16(off, r);
  XorRect(r.tl, r.br, 2);
}

void SelectionTool::MoveTrack(CQxView& v, Point16 p) {
  // The constraint comes before the comparison, so mouse movement that it cancels does not redraw
  // the outlines.
  p = ConstrainAxis(v.shiftLatch(), p, points_[0]);
  if (p == points_[1]) return;
  v.XorSelectionOutlines(Sub(points_[1], points_[0]), *v.GetDocument());
  points_[1] = p;
  v.XorSelectionOutlines(Sub(points_[1], points_[0]), *v.GetDocument());
}

// Repaints the old place, and the new one too when the change stands and something is selected. An
// undone change leaves the modified flag as it was.
void SelectionTool::FinishChange(CQxView& v, const Rect16& before, bool undone) {
  Rect16 after{};
  if (!undone && v.GetDocument()->GetSelectionBounds(after))
    v.RedrawRectPair(*v.GetDocument(), before, after);
  else
    v.RedrawScreenRect(*v.GetDocument(), before);
  if (!undone) v.GetDocument()->modified = 1;
}

// The order matters: the outlines are erased while the document still holds the old positions, and
// the old bounds are taken before the change because FinishChange needs them for repainting.
void SelectionTool::MoveRelease(CQxView& v, Point16) {
  CQxDoc& d = *v.GetDocument();
  const Point16 off = Sub(points_[1], points_[0]);
  v.XorSelectionOutlines(off, d);
  v.ReleaseDrag();
  v.UseSettingsSnap();
  Rect16 before{};
  d.GetSelectionBounds(before);

  bool changed = false;
  if (!v.ctrlLatch()) {
    d.MoveSelection(off);
    changed = true;
  } else if (!d.IsGroupSelectionWhole()) {
    ShowWarning(msg::E216, msg::WhyGroupSelection);
  } else {
    // The copies are shown selected before the parts are put in order.
    d.DuplicateSelection(off, [&](const CQxDoc::TableCounts& was) {
      const ScreenData& c = d.content;
      v.ClearAllMarks();
      for (int i = was.drawings; i < c.drawings.count; ++i)
        v.SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
      for (int i = was.parts; i < c.parts.count; ++i) v.SelectPart(i);
      for (int i = was.controls; i < c.controls.count; ++i)
        v.SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
    });
    changed = true;
  }

  uint32_t warning = 0;
  int i = 0, j = 0;
  // The rules are checked on the changed document, not in advance, and the first one broken
  // decides the warning. i and j only receive the results of the searches and are not used
  // further.
  if (changed) {
    if (d.FindOverlappingFixedParts(i, j))
      warning = msg::W011;
    else if (d.FindOverlappingSwitches(i, j))
      warning = msg::W012;
    else if (!d.AreGroupsInsideHeads())
      warning = msg::W015;
  }
  if (warning) {
    // The refused change leaves nothing behind: not in the document, and not as a step that a
    // redo would bring back.
    d.TakeBackLastChange();
    plat::MessageBeep(plat::kBeepExclamation);
    ShowWarningId(warning);
    // The picture may hold the marks of rejected copies: the whole screen is painted again.
    v.RedrawScreenRect(d, v.ScreenRect());
  } else if (changed) {
    FinishChange(v, before, false);
  }
  v.ChangeState(kEditSelect);
}

// ---- One point ----

void SelectionTool::XorPointOutline(CQxView& v, Point16 off) {
  const ScreenData& c = v.GetDocument()->content;
  const int i = pressTarget_.index;
  Point16 pts[50];
  int n = 0;
  if (pressTarget_.kind == 1 && i >= 0 && i < c.drawings.count) {
    ElementSlot copy = c.drawings.slots[size_t(i)];
    MoveDrawingPoint(copy, pressTarget_.point, off);
    n = GetDrawingPoints(copy, pts, 50);
  } else if (pressTarget_.kind == 2 && i >= 0 && i < c.controls.count) {
    ElementSlot copy = c.controls.slots[size_t(i)];
    MoveControlPoint(copy, pressTarget_.point, off);
    n = GetControlPoints(copy, pts, 8);
  }
  if (n == 1) v.XorCross(pts[0]);
  if (n >= 2) v.XorPolyline(pts, n, false);
}

void SelectionTool::PointTrack(CQxView& v, Point16 p) {
  p = ConstrainAxis(v.shiftLatch(), p, points_[0]);
  if (p == points_[1]) return;
  XorPointOutline(v, Sub(points_[1], points_[0]));
  points_[1] = p;
  XorPointOutline(v, Sub(points_[1], points_[0]));
}

// The outline must go first, because it is computed from the old shape still in the document.
// Shift has already had its effect in PointTrack, which stored the constrained point.
void SelectionTool::PointRelease(CQxView& v, Point16) {
  const Point16 off = Sub(points_[1], points_[0]);
  XorPointOutline(v, off);
  v.ReleaseDrag();
  v.UseSettingsSnap();
  CQxDoc& d = *v.GetDocument();
  const int i = pressTarget_.index;
  const bool drawing = pressTarget_.kind == 1 && i >= 0 && i < d.content.drawings.count;
  const bool control = pressTarget_.kind == 2 && i >= 0 && i < d.content.controls.count;
  if (drawing || control) {
    // A reference to the slot in the document, so the second call of bounds reads the shape after
    // the move.
    const ElementSlot& s = drawing ? d.content.drawings.slots[size_t(i)] : d.content.controls.slots[size_t(i)];
    Rect16 b0{}, b1{};
    auto bounds = [&](Rect16& r) { return drawing ? GetDrawingBounds(s, r) : GetControlBounds(s, r); };
    auto marks = [&] { return drawing ? v.ToggleDrawingMarks(i) : v.ToggleControlMarks(i); };
    bounds(b0);
    // The marks go with the old shape and come back with the new one.
    marks();
    if (drawing)
      d.MoveDrawingPointBy(i, pressTarget_.point, off);
    else
      d.MoveControlPointBy(i, pressTarget_.point, off);
    marks();
    bounds(b1);
    v.RedrawRectPair(d, b0, b1);
    d.modified = 1;
  }
  v.ChangeState(kEditSelect);
}

// ---- Resizing ----

void SelectionTool::XorResizeOutlines(CQxView& v, Point16 off) {
  const Rect16 box = Resized(v, selectionBox_, off);
  // This frame follows the mouse, while the one drawn at the press stays around the original box
  // until the release.
  if (selectionFrameShown_) v.XorRect(box.tl, box.br, 2, kFrameBlue);
  // Each selected element as it would be mapped from the selection box to the new box.
  const ScreenData& c = v.GetDocument()->content;
  auto scaled = [&](Rect16 r) {
    ScaleRectToBox16(box, selectionBox_, r);
    v.XorRect(r.tl, r.br, 2);
  };
  for (int i = 0; i < c.parts.count; ++i) {
    const PartSlot& s = c.parts.slots[size_t(i)];
    Rect16 r{};
    // A part whose contents are being edited gets no outline here.
    if ((s.flags & kSlotSelected) && !(s.flags & kSlotBeingEdited) && GetPartBounds(s, r)) scaled(r);
  }
  const bool oneControl = v.GetDocument()->CountSelectedControls() == 1;
  for (int i = 0; i < c.controls.count; ++i) {
    const ElementSlot& s = c.controls.slots[size_t(i)];
    if (!(s.flags & kSlotSelected)) continue;
    // The resize is tried on a copy of the record. The copy already lies at its new place, which
    // is why the outline below is drawn with no offset, and for one copy of a ream only.
    RecordBytes copy = s.record;
    ResizeControlRecord(copy, box, selectionBox_, uint16_t(pressTarget_.hit), oneControl ? 1 : 0,
                        v.displayInfo().cellPitch);
    v.XorControlOutline(copy, Point16{}, true);
  }
  for (int i = 0; i < c.drawings.count; ++i) {
    const ElementSlot& s = c.drawings.slots[size_t(i)];
    Rect16 r{};
    if ((s.flags & kSlotSelected) && GetDrawingBounds(s, r)) scaled(r);
  }
}

void SelectionTool::ShowResizeFactors(CQxView& v, Point16 off, bool clear) {
  if (clear) return ShowStatus("");
  const Point16 old = GetSize16(selectionBox_.tl, selectionBox_.br);
  // A selection without width or height has no factor, and the check keeps the division below from
  // using 0.
  if (old.x == 0 || old.y == 0) return;
  const Rect16 box = Resized(v, selectionBox_, off);
  const Point16 now = GetSize16(box.tl, box.br);
  char text[64];
  // The factor is the new size over the old one: from 40 to 60 dots wide shows as X=1.50times.
  std::snprintf(text, sizeof text, "Size X=%3.2ftimes, Y=%3.2ftimes", double(now.x) / old.x, double(now.y) / old.y);
  ShowStatus(text);
}

void SelectionTool::ResizeTrack(CQxView& v, Point16 p) {
  // With shift held the point is constrained using the pressed handle and the original box, so the
  // result does not depend on earlier mouse positions.
  p = ConstrainAspect(v.shiftLatch(), p, pressTarget_.hit, selectionBox_);
  if (p == points_[1]) return;
  XorResizeOutlines(v, Sub(points_[1], points_[0]));
  points_[1] = p;
  XorResizeOutlines(v, Sub(points_[1], points_[0]));
  ShowResizeFactors(v, Sub(points_[1], points_[0]), false);
}

// Clears the outlines, the status text and the frame, resizes the document, and only then checks
// the result. A result that breaks a rule, or that the user declines, is taken back as one change.
void SelectionTool::ResizeRelease(CQxView& v, Point16) {
  CQxDoc& d = *v.GetDocument();
  const Point16 off = Sub(points_[1], points_[0]);
  XorResizeOutlines(v, off);
  ShowResizeFactors(v, off, true);
  if (selectionFrameShown_) {
    v.XorRect(selectionBox_.tl, selectionBox_.br, 2, kFrameBlue);
    selectionFrameShown_ = 0;
  }
  v.ReleaseDrag();
  v.UseSettingsSnap();
  const Rect16 box = Resized(v, selectionBox_, off);
  d.ResizeSelection(selectionBox_, box, uint16_t(pressTarget_.hit), v.displayInfo().cellPitch);
  // Parts whose drawings or controls now stand out of their box.
  auto contentOutside = [&](uint16_t kind) { return d.HasPartWithContentOutside(kind); };
  // Drawings outside their part are a question and the user may accept them; controls outside are
  // refused below. The question appears only when there is such a part, and Cancel skips the other
  // checks, so no second message follows.
  const bool refused = contentOutside(kElementDrawing) && AskOkCancel(kAskDrawingOutside) != plat::kIdOk;
  uint32_t warning = 0;
  int i = 0, j = 0;
  if (refused)
    warning = 0;
  else if (d.FindOverlappingFixedParts(i, j))
    warning = msg::W011;
  else if (d.FindOverlappingSwitches(i, j))
    warning = msg::W012;
  else if (!d.AreGroupsInsideHeads())
    warning = msg::W015;
  else if (contentOutside(kElementControl))
    warning = msg::W018;
  if (refused || warning) {
    d.TakeBackLastChange();
    plat::MessageBeep(plat::kBeepExclamation);
    if (warning) ShowWarningId(warning);
    // The box around both the old and the new place covers what the resize and its reversal may
    // have touched.
    v.RedrawScreenRect(d, UnionRect16(selectionBox_, box));
  } else {
    v.RedrawRectPair(d, selectionBox_, box);
    d.modified = 1;
  }
  v.ChangeState(kEditSelect);
}

// ---- Library area ----

void SelectionTool::XorAreaRect(CQxView& v, Point16 off) {
  const Rect16 r = Resized(v, v.displayInfo().area, off);
  v.XorRect(r.tl, r.br, 2, kAreaRed);
}

void SelectionTool::ShowAreaText(CQxView& v, Point16 off, bool clear) {
  if (clear) return ShowStatus("");
  const Rect16 r = Resized(v, v.displayInfo().area, off);
  char text[80];
  std::snprintf(text, sizeof text, "The present area is (%3d,%3d)-(%3d,%3d)", r.tl.x, r.tl.y, r.br.x, r.br.y);
  ShowStatus(text);
}

void SelectionTool::AreaTrack(CQxView& v, Point16 p) {
  // The press point is the reference for the constraint, as in the other drags, so letting go of
  // shift returns to the free position.
  p = ConstrainSquare(v.shiftLatch(), p, points_[0]);
  if (p == points_[1]) return;
  XorAreaRect(v, Sub(points_[1], points_[0]));
  points_[1] = p;
  XorAreaRect(v, Sub(points_[1], points_[0]));
  ShowAreaText(v, Sub(points_[1], points_[0]), false);
}

// The rectangle and the text have to be cleared before the area is assigned. Afterwards Resized
// would start from the new area, and the erasing call would invert different dots.
void SelectionTool::AreaRelease(CQxView& v, Point16) {
  const Point16 off = Sub(points_[1], points_[0]);
  XorAreaRect(v, off);
  ShowAreaText(v, off, true);
  v.ReleaseDrag();
  v.UseSettingsSnap();
  v.displayInfo().area = Resized(v, v.displayInfo().area, off);
  // The area that saving the library member uses.
  if (CQxDoc* d = v.GetDocument(); !d->owner && IsLibraryDocKind(uint16_t(d->kind))) d->area = v.displayInfo().area;
  // Follows the assignment above because the scroll range is to be updated for the new area.
  v.UpdateScrollSizes();
  v.Invalidate(false);
  v.GetDocument()->modified = 1;
  v.ChangeState(kEditSelect);
}

void CQxView::ShowDrawMenu() {
  const ViewEnvironment& env = GetViewEnvironment();
  const plat::Point at = ClientToScreen(lastMousePoint_);
  if (env.showDrawMenu) return env.showDrawMenu(*this, at);
  // Without the frame's menu routing: the edit commands are the view's own, grayed as their
  // checks say; so are the commands registered on the view (and its chain) with an update
  // handler; the others go to the command hook when there is one.
  plat::MenuItem popup = qxres::Menu(165).items.at(0);
  // A std::function rather than auto, since the lambda calls itself for submenus. A submenu entry
  // is not grayed itself; only the items in it are.
  std::function<void(plat::MenuItem&)> gray = [&](plat::MenuItem& item) {
    bool enabled = true;
    plat::CmdUI ui;
    ui.id = item.id;
    if (item.IsPopup())
      for (plat::MenuItem& sub : item.items) gray(sub);
    else if (item.separator)
      return;
    else if (IsEditCommandEnabled(uint32_t(item.id), enabled))
      item.grayed = !enabled;
    else if (Update(ui))
      item.grayed = !ui.enabled;
    else if (!env.runViewCommand)
      item.grayed = true;
  };
  for (plat::MenuItem& item : popup.items) gray(item);
  const plat::CtrlId chosen = plat::CurrentUi().TrackPopupMenu(popup, at, *this);
  // 0 means that the menu was closed without a choice. The handlers are asked in the same order as
  // for graying, and the first that takes the command ends the search, so the hook sees only what
  // the view did not handle.
  if (chosen == 0 || RunEditCommand(uint32_t(chosen)) || Execute(chosen)) return;
  if (env.runViewCommand) env.runViewCommand(*this, uint32_t(chosen));
}
