/*
 * Draws the marks of selected elements and the decorations of arrangement parts onto a device
 * context. The table walks visit the slots below the table's count, pass over unused and
 * unselected ones and hand the rest to the slot routine, which takes the handle positions from the
 * record and draws a square at each. The slot routines do not test the selection themselves, so a
 * caller may mark a slot directly. Name frame, halftone and cross work from the bounds of the part
 * record and return 0, drawing nothing, when it yields none.
 */
#include "editor/render/selection_marks.h"

#include <algorithm>

#include "editor/render/drawing_renderers.h"
#include "editor/render/library_members.h"
#include "model/part_record.h"

namespace {

bool Selected(const ElementSlot& slot) { return (slot.flags & kSlotSelected) != 0; }
bool Hidden(const ElementSlot& slot) { return (slot.flags & kSlotHidden) != 0; }

void Squares(plat::Dc& dc, ColorRef color, const HandleMark* marks, int n) {
  for (int i = 0; i < n; ++i) DrawHandleSquare(dc, color, marks[i].pos);
}

}  // namespace

int DrawDrawingSlotMarks(const ElementSlot& slot, plat::Dc& dc) {
  HandleMark marks[kMaxDrawingPoints];
  const int n = GetDrawingHandles(slot, marks, kMaxDrawingPoints);
  // The count is forced into the array's range: a negative one draws nothing, and a larger one
  // cannot read past the marks.
  Squares(dc, kDrawingMarkColor, marks, std::clamp(n, 0, kMaxDrawingPoints));
  return 1;
}

void DrawDrawingMarks(const DrawingTable& table, plat::Dc& dc) {
  for (int i = 0; i < table.count; ++i) {
    const ElementSlot& s = table.slots[size_t(i)];
    if (s.Used() && Selected(s)) DrawDrawingSlotMarks(s, dc);
  }
}

int DrawControlSlotMarks(const ElementSlot& slot, plat::Dc& dc) {
  // A hidden control gets no handles and returns 0 even while selected; drawings have no such
  // test.
  if (Hidden(slot)) return 0;
  HandleMark marks[8];
  const int n = GetControlHandles(slot, marks, 8);
  Squares(dc, kControlMarkColor, marks, std::clamp(n, 0, 8));
  return 1;
}

void DrawControlMarks(const ControlTable& table, plat::Dc& dc) {
  for (int i = 0; i < table.count; ++i) {
    const ElementSlot& s = table.slots[size_t(i)];
    if (s.Used() && Selected(s)) DrawControlSlotMarks(s, dc);
  }
}

int DrawPartSlotMarks(const PartSlot& slot, plat::Dc& dc) {
  if (Hidden(slot)) return 0;
  HandleMark marks[8];
  const int n = GetPartHandles(slot, marks);
  Squares(dc, kPartMarkColor, marks, std::clamp(n, 0, 8));
  return 1;
}

void DrawPartMarks(const PartTable& table, plat::Dc& dc) {
  for (int i = 0; i < table.count; ++i) {
    const PartSlot& s = table.slots[size_t(i)];
    if (s.Used() && Selected(s)) DrawPartSlotMarks(s, dc);
  }
}

int DrawPartNameFrame(const PartSlot& slot, plat::Dc& dc, const ScreenDisplayInfo& info) {
  if (!slot.Used()) return 0;
  Rect16 box;
  if (!GetPartRecordBounds(slot.record, box)) return 0;
  const bool mono = info.colorBits == 1;
  // A display of 1 bit takes colours 1 and 2 for the label, other depths 11 and 8.
  const RecordBytes label = MakeTextDrawing(box.tl, GetPartRecordName(slot.record), 0, 5, 0, mono ? 1 : 11,
                                            mono ? 2 : 8, 0);
  const int result = DrawTextRecord(dc, info, label);
  if (RecType(slot.record) == kPartGroupHead) {
    DrawDottedFrame(dc, 4, plat::kWhite, box);
  } else {
    DrawRectOutline(dc, plat::PenStyle::Dot, plat::kWhite, box);
  }
  // The result is the label's alone: the frame is drawn even when the label returns 0.
  return result;
}

int DrawPartHalftone(const PartSlot& slot, plat::Dc& dc, ColorRef color) {
  Rect16 box;
  if (!GetPartRecordBounds(slot.record, box)) return 0;
  DrawHalftone(dc, color, box);
  return 1;
}

int DrawPartCross(const PartSlot& slot, plat::Dc& dc) {
  Rect16 box;
  if (!GetPartRecordBounds(slot.record, box)) return 0;
  XorDrawLine(dc, plat::PenStyle::Dot, plat::kWhite, box.tl, box.br);
  XorDrawLine(dc, plat::PenStyle::Dot, plat::kWhite, MakePoint16(box.br.x, box.tl.y), MakePoint16(box.tl.x, box.br.y));
  return 1;
}
