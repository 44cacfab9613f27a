/*
 * Gives dialog controls tool tips, and gives a rich edit its plain-text paste, edit commands and
 * context menu. The objects keep a window pointer and a control id and look the control up on each
 * call, so calls made while the window is not created do nothing or return 0 or false. Menu
 * choices go through OnEditCommand, and both ways of pasting end in PastePlainText.
 */
#include "editor/common/dialogs/tip_controls.h"

#include "editor/res/command_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/ui/backend.h"

plat::Control* CTipButton::control() const {
  if (!wnd_ || !wnd_->created()) return nullptr;
  return wnd_->Find(id_);
}

int CTipButton::AddToolTipText(const char* text) {
  plat::Control* c = control();
  if (!c || !text) return 0;
  c->SetTip(text, true);
  // Set only once the tip is in place; UpdateToolTipText and SetToolTipDelay return 0 until then.
  active_ = 1;
  return 1;
}

int CTipButton::AddToolTip(uint32_t stringId) { return AddToolTipText(qxres::LoadString(stringId).c_str()); }

int CTipButton::UpdateToolTipText(const char* text) {
  plat::Control* c = control();
  if (!c || !active_ || !text) return 0;
  c->SetTip(text, true);
  return 1;
}

int CTipButton::SetToolTipDelay(int ms) {
  plat::Control* c = control();
  if (!c || !active_) return 0;
  c->SetTipDelay(ms);
  return 1;
}

void CTipBitmapButton::LoadBitmaps(std::shared_ptr<const plat::Surface> up, std::shared_ptr<const plat::Surface> down,
                                   std::shared_ptr<const plat::Surface> focus,
                                   std::shared_ptr<const plat::Surface> disabled) {
  bitmaps_[0] = std::move(up);
  bitmaps_[1] = std::move(down);
  bitmaps_[2] = std::move(focus);
  bitmaps_[3] = std::move(disabled);
  // Only the first picture is put on the control. Without a window, all four are just stored.
  if (plat::Control* c = control()) c->SetBitmap(bitmaps_[0]);
}

namespace {

constexpr uint32_t kEditMenu = 166;
constexpr int kVkInsert = 0x2D;
// One flag for all rich edits, so an open menu on one also blocks a menu on another.
bool g_menuOpen = false;

}  // namespace

void CPlainTextRichEdit::Attach(plat::Window& wnd, plat::CtrlId id) {
  wnd_ = &wnd;
  id_ = id;
  // Both handlers capture this, so the object must live as long as the window can call them.
  wnd.OnControlKey(id, [this](int vk, bool shift, bool ctrl) { return OnKeyDown(vk, shift, ctrl); });
  wnd.OnContextMenu(id, [this](plat::Point p) { ShowContextMenu(p); });
}

plat::Control* CPlainTextRichEdit::control() const {
  if (!wnd_ || !wnd_->created()) return nullptr;
  return wnd_->Find(id_);
}

bool CPlainTextRichEdit::ContextMenuOpen() { return g_menuOpen; }

bool CPlainTextRichEdit::OnKeyDown(int virtualKey, bool shift, bool ctrl) {
  if (virtualKey == kVkInsert && shift && !ctrl) {
    PastePlainText();
    return true;
  }
  return false;
}

void CPlainTextRichEdit::PastePlainText() {
  plat::Control* c = control();
  if (!c || (c->style() & plat::style::kEditReadOnly)) return;
  std::optional<std::string> text = plat::CurrentUi().clipboard().GetText();
  // Without text on the clipboard the selection is left alone, not deleted.
  if (text) c->ReplaceSel(*text);
}

bool CPlainTextRichEdit::OnEditCommand(plat::CtrlId command) {
  plat::Control* c = control();
  if (!c) return false;
  plat::Clipboard& clip = plat::CurrentUi().clipboard();
  bool readOnly = (c->style() & plat::style::kEditReadOnly) != 0;
  switch (command) {
    case cmd::Undo:
      if (!readOnly) c->Undo();
      return true;
    case cmd::Cut:
      // The clipboard is filled first and the selection removed only if that worked, so a failed
      // Cut loses no text.
      if (c->selStart() != c->selEnd() && !readOnly && clip.SetText(c->SelectedText())) c->ReplaceSel("");
      return true;
    case cmd::Copy:
      if (c->selStart() != c->selEnd()) clip.SetText(c->SelectedText());
      return true;
    case cmd::Paste:
      PastePlainText();
      return true;
    case cmd::Delete:
      if (c->selStart() != c->selEnd() && !readOnly) c->ReplaceSel("");
      return true;
    case cmd::SelectAll:
      c->SetSel(0, -1);
      return true;
  }
  return false;
}

void CPlainTextRichEdit::ShowContextMenu(plat::Point screen) {
  if (g_menuOpen || !control()) return;
  // The destructor clears the flag on every way out of the block, an exception included.
  struct Tracking {
    Tracking() { g_menuOpen = true; }
    ~Tracking() { g_menuOpen = false; }
  };
  plat::CtrlId chosen;
  {
    Tracking tracking;
    chosen = plat::CurrentUi().TrackPopupMenu(qxres::Menu(kEditMenu).items.at(0), screen, *wnd_);
  }
  // Runs after the flag is cleared; 0 means that nothing was chosen.
  if (chosen != 0) OnEditCommand(chosen);
}
