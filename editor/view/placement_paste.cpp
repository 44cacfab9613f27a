// Positioning pasted clipboard contents (edit states 47 and 48): the outlines of a preview
// document follow the mouse on the switch grid, and a press pastes at that point.
#include <cstdio>

#include "editor/common/messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/properties/oper_attribute_commands.h"
#include "editor/res/message_ids.h"
#include "editor/view/placement_tool.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_adapter.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

// The first multiple of the pitch at or above v.
int UpToPitch(int v, int pitch) { return (v + pitch - 1) / pitch * pitch; }

}  // namespace

Point16 PlacementTool::PasteOffset() const { return SubtractPoint16(points_[1], points_[0]); }

void PlacementTool::PasteStart(CQxView& v, Point16 p) {
  if (!v.GetDocument()) return;
  const int pitch = v.displayInfo().cellPitch;
  // Without a switch grid nothing can be positioned: only a cancel leaves the state.
  if (pitch <= 0) return;
  pastePreview_ = std::make_unique<CQxDoc>();
  pastePreview_->kind = v.GetDocument()->kind;
  const Point16 at = MakePoint16(UpToPitch(p.x, pitch), UpToPitch(p.y, pitch));
  if (!pastePreview_->PasteFromClipboard(&v, at.x, at.y)) {
    pastePreview_.reset();
    v.ReleaseDrag();
    v.ChangeState(kEditSelect);
    return;
  }
  ScreenData& c = pastePreview_->content;
  for (int i = 0; i < c.drawings.count; ++i)
    c.drawings.slots[size_t(i)].flags |= GetDrawingSelectFlag(c.drawings.slots[size_t(i)]);
  for (int i = 0; i < c.controls.count; ++i)
    c.controls.slots[size_t(i)].flags |= GetControlSelectFlag(c.controls.slots[size_t(i)]);
  for (int i = 0; i < c.parts.count; ++i) c.parts.slots[size_t(i)].flags |= kSlotSelectedBox;
  if (pastePreview_->HasSelectedAlignedItem()) v.UseOwnSnap(1, pitch, at.x % pitch, at.y % pitch);
  points_[0] = points_[1] = at;
  v.XorSelectionOutlines(Point16{}, *pastePreview_);
  v.ChangeState(kEditPastePosition);
  v.UpdateCursor(p);
}

void PlacementTool::PasteTrack(CQxView& v, Point16 p) {
  if (!pastePreview_ || p == points_[1]) return;
  v.XorSelectionOutlines(PasteOffset(), *pastePreview_);
  points_[1] = p;
  v.XorSelectionOutlines(PasteOffset(), *pastePreview_);
}

void PlacementTool::PasteFinish(CQxView& v, Point16) {
  if (pastePreview_) v.XorSelectionOutlines(PasteOffset(), *pastePreview_);
  v.ReleaseDrag();
  v.UseSettingsSnap();
  pastePreview_.reset();
  const uint32_t format = GetDocEnvironment().clipboardFormat;
  if (!v.GetDocument() || format == 0 || !plat::CurrentUi().clipboard().IsFormatAvailable(format)) {
    v.ChangeState(kEditSelect);
    return;
  }
  CQxDoc& d = *v.GetDocument();
  ScreenData& c = d.content;
  if (const ViewEnvironment& env = GetViewEnvironment(); env.closeDrawingAttributePanel) env.closeDrawingAttributePanel();
  v.ClearAllMarks();
  // The pasted elements are shown selected, named and (parts) edited before the parts are put
  // in order.
  const Rect16 area = d.AddElements(kUndoPaste, [&](const CQxDoc::TableCounts& was) {
    d.PasteFromClipboard(&v, points_[1].x, points_[1].y);
    for (int i = was.drawings; i < c.drawings.count; ++i)
      v.SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
    for (int i = was.controls; i < c.controls.count; ++i)
      v.SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
    for (int i = was.parts; i < c.parts.count; ++i) v.SelectPart(i);
    if (c.controls.count > was.controls) {
      std::string names;
      d.ListSelectedControlNames(names);
      const std::string text = "Name the pasted control with the following name\n\n" + names;
      ShowInfoText(text.c_str());
    }
    if (c.parts.count > was.parts) EditSelectedParts(v.CommandAdapter(), false, false, false);
    return true;
  });

  uint32_t warning = 0;
  int i = 0, j = 0;
  if (d.FindOverlappingFixedParts(i, j))
    warning = msg::W011;
  else if (d.FindOverlappingSwitches(i, j))
    warning = msg::W012;
  if (warning) {
    // The rejected paste leaves nothing behind: not in the document, and not as a step that a
    // redo would bring back.
    d.TakeBackLastChange();
    plat::MessageBeep(plat::kBeepExclamation);
    ShowWarningId(warning);
    v.RedrawScreenRect(d, v.ScreenRect());
  } else {
    if (HasArea(area)) v.RedrawScreenRect(d, area);
    d.modified = 1;
  }
  v.ChangeState(kEditSelect);
}

void PlacementTool::PasteAbort(CQxView& v, Point16) {
  v.ReleaseDrag();
  v.UseSettingsSnap();
  pastePreview_.reset();
  v.ChangeState(kEditSelect);
}

void PlacementTool::PasteCancel(CQxView& v, Point16 p) {
  if (pastePreview_) v.XorSelectionOutlines(PasteOffset(), *pastePreview_);
  PasteAbort(v, p);
}
