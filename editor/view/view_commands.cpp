// The view's edit commands: cut, copy, paste, delete, select all, undo and redo, with the checks
// that guard them and the repaint after each.
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/view/screen_view.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kE216 = 16528, kE216Explanation = 16923;
constexpr uint32_t kE217 = 16529, kE217Explanation = 16924;
constexpr uint32_t kW003 = 16708, kW003Explanation = 16938;

uint32_t ClipFormat() { return GetDocEnvironment().clipboardFormat; }

}  // namespace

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
  if (!doc_->IsGroupSelectionWhole()) {
    ShowWarning(kE216, kE216Explanation);
    return;
  }
  if (doc_->HasSelectedEditedPart()) {
    ShowWarning(kE217, kE217Explanation);
    return;
  }
  if (doc_->CopyToClipboard(this, displayInfo_.cellPitch)) DeleteSelection();
}

void CQxView::OnCopy() {
  if (!CanCopy()) return;
  if (!doc_->IsGroupSelectionWhole()) {
    ShowWarning(kE216, kE216Explanation);
    return;
  }
  doc_->CopyToClipboard(this, displayInfo_.cellPitch);
}

void CQxView::OnPaste() {
  if (!CanPaste()) return;
  // The paste states position the clipboard's elements; they come with the placement tools.
  BeginDrag();
  ChangeState(kEditPasteWaiting);
}

void CQxView::OnDelete() {
  if (!CanDelete()) return;
  if (!doc_->IsGroupSelectionWhole()) {
    ShowWarning(kE216, kE216Explanation);
    return;
  }
  if (doc_->HasSelectedEditedPart()) {
    ShowWarning(kE217, kE217Explanation);
    return;
  }
  DeleteSelection();
}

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
  for (int i = 0; i < c.parts.count; ++i) SelectPart(i);
  for (int i = 0; i < c.controls.count; ++i) SelectControl(i, GetControlSelectFlag(c.controls.slots[size_t(i)]));
  for (int i = 0; i < c.drawings.count; ++i) SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
}

namespace {
// The union of two optional rectangles.
bool Join(Rect16& out, bool hasA, const Rect16& a, bool hasB, const Rect16& b) {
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
    ShowWarning(kW003, kW003Explanation);
    return;
  }
  if (d.UndoRedrawsWholeScreen()) {
    d.Undo();
    Invalidate(false);
    return;
  }
  Rect16 a{}, b{}, r{};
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

namespace {
enum : uint32_t {
  kCmdDelete = 57632,
  kCmdCopy = 57634,
  kCmdCut = 57635,
  kCmdPaste = 57637,
  kCmdSelectAll = 57642,
  kCmdUndo = 57643,
  kCmdRedo = 57644,
};
}  // namespace

bool CQxView::IsEditCommandEnabled(uint32_t id, bool& enabled) const {
  switch (id) {
    case kCmdDelete: enabled = CanDelete(); return true;
    case kCmdCopy: enabled = CanCopy(); return true;
    case kCmdCut: enabled = CanCut(); return true;
    case kCmdPaste: enabled = CanPaste(); return true;
    case kCmdSelectAll: enabled = CanSelectAll(); return true;
    case kCmdUndo: enabled = CanUndo(); return true;
    case kCmdRedo: enabled = CanRedo(); return true;
    default: return false;
  }
}

bool CQxView::RunEditCommand(uint32_t id) {
  switch (id) {
    case kCmdDelete: OnDelete(); return true;
    case kCmdCopy: OnCopy(); return true;
    case kCmdCut: OnCut(); return true;
    case kCmdPaste: OnPaste(); return true;
    case kCmdSelectAll: OnSelectAll(); return true;
    case kCmdUndo: OnUndo(); return true;
    case kCmdRedo: OnRedo(); return true;
    default: return false;
  }
}
