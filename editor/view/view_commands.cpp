// The view's edit commands: cut, copy, paste, delete, select all, undo and redo, with the checks
// that guard them and the repaint after each.
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/view/screen_view.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

// 0 means there is no clipboard format, and the cut, copy and paste checks below then refuse.
uint32_t ClipFormat() { return GetDocEnvironment().clipboardFormat; }

}  // namespace

// Cut asks HasSelection(true) as delete does, because it ends in the same DeleteSelection; copy
// asks the plain form.
bool CQxView::CanCut() const { return doc_ && ClipFormat() != 0 && doc_->HasSelection(true); }
bool CQxView::CanCopy() const { return doc_ && ClipFormat() != 0 && doc_->HasSelection(); }
bool CQxView::CanPaste() const {
  return doc_ && ClipFormat() != 0 && plat::CurrentUi().clipboard().IsFormatAvailable(ClipFormat());
}
bool CQxView::CanDelete() const { return doc_ && doc_->HasSelection(true); }
bool CQxView::CanSelectAll() const {
  if (!doc_ || editState_ != kEditSelect) return false;
  const ScreenData& c = doc_->content;
  return c.drawings.count + c.controls.count + c.parts.count > 0;
}
bool CQxView::CanUndo() const { return doc_ && IsSelectionState(editState_) && !doc_->IsUndoEmpty(); }
bool CQxView::CanRedo() const { return doc_ && IsSelectionState(editState_) && !doc_->IsRedoEmpty(); }

void CQxView::OnCut() {
  if (!CanCut()) return;
  // Both refusals come before the clipboard or the document is touched, so a refused cut changes
  // nothing.
  if (!doc_->IsGroupSelectionWhole()) {
    ShowWarning(msg::E216, msg::WhyGroupSelection);
    return;
  }
  if (doc_->HasSelectedEditedPart()) {
    ShowWarning(msg::E217, msg::WhyPartBeingEdited);
    return;
  }
  // The selection is deleted after the copy has reported success; a failed copy leaves the
  // elements where they are.
  if (doc_->CopyToClipboard(this, displayInfo_.cellPitch)) DeleteSelection();
}

void CQxView::OnCopy() {
  if (!CanCopy()) return;
  if (!doc_->IsGroupSelectionWhole()) {
    ShowWarning(msg::E216, msg::WhyGroupSelection);
    return;
  }
  doc_->CopyToClipboard(this, displayInfo_.cellPitch);
}

void CQxView::OnPaste() {
  if (!CanPaste()) return;
  // A figure or placement under way is abandoned first (a drag of the selection is not left).
  if (editState_ != kEditSelect) SetEditState(kEditSelect);
  // SetEditState can decline the change, so the state is read again before the paste begins;
  // ChangeState below would overwrite whatever state is in force.
  if (editState_ != kEditSelect) return;
  // The paste states position the clipboard's elements; they come with the placement tools.
  BeginDrag();
  ChangeState(kEditPasteWaiting);
}

void CQxView::OnDelete() {
  if (!CanDelete()) return;
  if (!doc_->IsGroupSelectionWhole()) {
    ShowWarning(msg::E216, msg::WhyGroupSelection);
    return;
  }
  if (doc_->HasSelectedEditedPart()) {
    ShowWarning(msg::E217, msg::WhyPartBeingEdited);
    return;
  }
  DeleteSelection();
}

// Takes no account of groups or edited parts: OnCut and OnDelete test those first. When
// RemoveSelection gives back an area without extent, nothing is repainted and the document is not
// marked modified.
void CQxView::DeleteSelection() {
  if (!doc_) return;
  CQxDoc& d = *doc_;
  const Rect16 area = d.RemoveSelection();
  if (!HasArea(area)) return;
  RedrawScreenRect(d, area);
  d.modified = 1;
}

void CQxView::OnSelectAll() {
  if (!CanSelectAll()) return;
  ScreenData& c = doc_->content;
  // The select calls obey the selection filter, so kinds switched off there stay unselected. An
  // element that already has its flag is passed over, which keeps its XOR marks from being toggled
  // off.
  for (int i = 0; i < c.parts.count; ++i) SelectPart(i);
  for (int i = 0; i < c.controls.count; ++i) SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
  for (int i = 0; i < c.drawings.count; ++i) SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
}

namespace {
// The union of two optional rectangles.
bool Join(Rect16& out, bool hasA, const Rect16& a, bool hasB, const Rect16& b) {
  // With neither rectangle present, out keeps its value and the result is false, so the caller
  // repaints nothing.
  if (hasA && hasB) out = UnionRect16(a, b);
  else if (hasA) out = a;
  else if (hasB) out = b;
  return hasA || hasB;
}
}  // namespace

void CQxView::OnUndo() {
  if (!doc_ || doc_->IsUndoEmpty()) return;
  CQxDoc& d = *doc_;
  if (!d.CanUndo()) {
    ShowWarning(msg::W003, msg::WhyUndoWhileEditing);
    return;
  }
  // Asked before Undo runs, because the question is about the step that is next to be undone.
  if (d.UndoRedrawsWholeScreen()) {
    d.Undo();
    Invalidate(false);
    return;
  }
  Rect16 a{}, b{}, r{};
  // Both areas are fetched before Undo for the same reason. Their union is repainted so that the
  // old place is cleared and the new one drawn: areas (10,10)-(19,19) and (50,10)-(59,19) give
  // (10,10)-(59,19).
  const bool hasA = d.GetUndoAreaBefore(a), hasB = d.GetUndoAreaAfter(b);
  d.Undo();
  if (Join(r, hasA, a, hasB, b)) RedrawScreenRect(d, r);
}

void CQxView::OnRedo() {
  if (!doc_ || doc_->IsRedoEmpty()) return;
  CQxDoc& d = *doc_;
  if (d.RedoRedrawsWholeScreen()) {
    d.Redo();
    Invalidate(false);
    return;
  }
  Rect16 a{}, b{}, r{};
  const bool hasA = d.GetRedoAreaBefore(a), hasB = d.GetRedoAreaAfter(b);
  d.Redo();
  if (Join(r, hasA, a, hasB, b)) RedrawScreenRect(d, r);
}

// The result tells whether the id is an edit command of the view; for any other id, enabled is
// left unwritten.
bool CQxView::IsEditCommandEnabled(uint32_t id, bool& enabled) const {
  switch (id) {
    case cmd::Delete: enabled = CanDelete(); return true;
    case cmd::Copy: enabled = CanCopy(); return true;
    case cmd::Cut: enabled = CanCut(); return true;
    case cmd::Paste: enabled = CanPaste(); return true;
    case cmd::SelectAll: enabled = CanSelectAll(); return true;
    case cmd::Undo: enabled = CanUndo(); return true;
    case cmd::Redo: enabled = CanRedo(); return true;
    default: return false;
  }
}

// True means that the id was recognised, not that something was done: a handler whose own checks
// refuse still counts as having run.
bool CQxView::RunEditCommand(uint32_t id) {
  switch (id) {
    case cmd::Delete: OnDelete(); return true;
    case cmd::Copy: OnCopy(); return true;
    case cmd::Cut: OnCut(); return true;
    case cmd::Paste: OnPaste(); return true;
    case cmd::SelectAll: OnSelectAll(); return true;
    case cmd::Undo: OnUndo(); return true;
    case cmd::Redo: OnRedo(); return true;
    default: return false;
  }
}
