// Positioning pasted clipboard contents (edit states 47 and 48): the outlines of a preview
// document follow the mouse on the switch grid, and a press pastes at that point.
#include <cstdio>

#include "editor/common/messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/properties/oper_attribute_commands.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_adapter.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kW011 = 16716, kW012 = 16717;

Point16 Offset(const CQxView& v) { return SubtractPoint16(v.bandPoints[1], v.bandPoints[0]); }

// The first multiple of the pitch at or above v.
int UpToPitch(int v, int pitch) { return (v + pitch - 1) / pitch * pitch; }

}  // namespace

void CQxView::PasteStart(Point16 p) {
  if (!doc_) return;
  const int pitch = displayInfo_.cellPitch;
  // Without a switch grid nothing can be positioned: only a cancel leaves the state.
  if (pitch <= 0) return;
  pastePreview = std::make_unique<CQxDoc>();
  pastePreview->kind = doc_->kind;
  const Point16 at = MakePoint16(UpToPitch(p.x, pitch), UpToPitch(p.y, pitch));
  if (!pastePreview->PasteFromClipboard(this, at.x, at.y)) {
    pastePreview.reset();
    ReleaseDrag();
    ChangeState(kEditSelect);
    return;
  }
  ScreenData& c = pastePreview->content;
  for (int i = 0; i < c.drawings.count; ++i)
    c.drawings.slots[size_t(i)].flags |= GetDrawingSelectFlag(c.drawings.slots[size_t(i)]);
  for (int i = 0; i < c.controls.count; ++i)
    c.controls.slots[size_t(i)].flags |= GetControlSelectFlag(c.controls.slots[size_t(i)]);
  for (int i = 0; i < c.parts.count; ++i) c.parts.slots[size_t(i)].flags |= kSlotSelectedBox;
  if (pastePreview->HasSelectedAlignedItem()) UseOwnSnap(1, pitch, at.x % pitch, at.y % pitch);
  bandPoints[0] = bandPoints[1] = at;
  XorSelectionOutlines(Point16{}, *pastePreview);
  ChangeState(kEditPastePosition);
  UpdateCursor(p);
}

void CQxView::PasteTrack(Point16 p) {
  if (!pastePreview || p == bandPoints[1]) return;
  XorSelectionOutlines(Offset(*this), *pastePreview);
  bandPoints[1] = p;
  XorSelectionOutlines(Offset(*this), *pastePreview);
}

void CQxView::PasteFinish(Point16) {
  if (pastePreview) XorSelectionOutlines(Offset(*this), *pastePreview);
  ReleaseDrag();
  UseSettingsSnap();
  pastePreview.reset();
  const uint32_t format = GetDocEnvironment().clipboardFormat;
  if (!doc_ || format == 0 || !plat::CurrentUi().clipboard().IsFormatAvailable(format)) {
    ChangeState(kEditSelect);
    return;
  }
  CQxDoc& d = *doc_;
  ScreenData& c = d.content;
  if (const ViewEnvironment& env = GetViewEnvironment(); env.closeDrawingAttributePanel) env.closeDrawingAttributePanel();
  ClearAllMarks();
  // The pasted elements are shown selected, named and (parts) edited before the parts are put
  // in order.
  const Rect16 area = d.AddElements(kUndoPaste, [&](const CQxDoc::TableCounts& was) {
    d.PasteFromClipboard(this, bandPoints[1].x, bandPoints[1].y);
    for (int i = was.drawings; i < c.drawings.count; ++i)
      SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
    for (int i = was.controls; i < c.controls.count; ++i)
      SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
    for (int i = was.parts; i < c.parts.count; ++i) SelectPart(i);
    if (c.controls.count > was.controls) {
      std::string names;
      d.ListSelectedControlNames(names);
      const std::string text = "Name the pasted control with the following name\n\n" + names;
      ShowInfoText(text.c_str());
    }
    if (c.parts.count > was.parts) EditSelectedParts(CommandAdapter(), false, false, false);
    return true;
  });

  uint32_t warning = 0;
  int i = 0, j = 0;
  if (d.FindOverlappingFixedParts(i, j))
    warning = kW011;
  else if (d.FindOverlappingSwitches(i, j))
    warning = kW012;
  if (warning) {
    // The rejected paste leaves nothing behind: not in the document, and not as a step that a
    // redo would bring back.
    d.TakeBackLastChange();
    plat::MessageBeep(plat::kBeepExclamation);
    ShowWarningId(warning);
    RedrawScreenRect(d, Rect16{MakePoint16(0, 0), MakePoint16(displayInfo_.screenWidth - 1, displayInfo_.screenHeight - 1)});
  } else {
    if (HasArea(area)) RedrawScreenRect(d, area);
    d.modified = 1;
  }
  ChangeState(kEditSelect);
}

void CQxView::PasteAbort(Point16) {
  ReleaseDrag();
  UseSettingsSnap();
  pastePreview.reset();
  ChangeState(kEditSelect);
}

void CQxView::PasteCancel(Point16 p) {
  if (pastePreview) XorSelectionOutlines(Offset(*this), *pastePreview);
  PasteAbort(p);
}
