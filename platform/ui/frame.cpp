/*
 * Runs a frame window: its life, menu, commands, tool bars, status bar and dialog bar. The frame
 * holds the state and passes changes on to the back end through framePeer_ or NotifyBars. Commands
 * from keys go through RunCommand, which asks QueryCommand whether they are enabled, and menus and
 * tool bars take their look from the same query, so all three agree. The active window is asked
 * before the frame itself.
 */
#include "platform/ui/frame.h"

#include <algorithm>

#include "platform/ui/backend.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/view.h"

namespace plat {

// Separators are passed over, so a command value they hold cannot match.
ToolButton* ToolBar::Find(CtrlId command) {
  for (auto& b : buttons) {
    if (!b.separator() && b.command == command) return &b;
  }
  return nullptr;
}

// The derived part of the object is already gone here, so a virtual call made during this
// DestroyWindow stops at this class.
FrameWindow::~FrameWindow() { DestroyWindow(); }

// A second call on a created frame does nothing and returns true. OnCreate comes before the back
// end makes the frame, so bars and menus set up there already exist at that point, with button
// states brought up to date by UpdateToolBars.
bool FrameWindow::Create(std::string_view caption, const Rect& rect) {
  if (created()) return true;
  SetCaption(caption);
  MoveWindow(rect);
  SetClientSize(Size{rect.Width(), rect.Height()});
  OnCreate();
  UpdateToolBars();
  return CurrentUi().CreateFrame(*this);
}

// If the back end does not maximize the frame itself, the frame is moved to fill the screen area.
// The flag is set in both cases, as IsMaximized falls back on it when the back end gives no
// answer.
void FrameWindow::Maximize() {
  maximized_ = true;
  if (CurrentUi().MaximizeFrame(*this)) return;
  const Size screen = CurrentUi().ScreenClientArea();
  MoveWindow(Rect{0, 0, screen.cx, screen.cy});
}

bool FrameWindow::IsMaximized() const { return CurrentUi().FrameMaximized(*this).value_or(maximized_); }

// OnDestroy runs first, while the back end still has the frame. The created flag is cleared last,
// and it makes a repeated call, such as the destructor's, do nothing.
void FrameWindow::DestroyWindow() {
  if (!created()) return;
  OnDestroy();
  CurrentUi().DestroyFrame(*this);
  if (dialogBar_) dialogBar_->Close();
  CurrentUi().WindowDestroyed(*this);
  SetCreated(false);
}

// The frame does not own the bar: it closes a bar that is replaced but does not delete it. Passing
// the present bar again does not close it, and null removes the bar.
void FrameWindow::SetDialogBar(Dialog* bar, CtrlId barId) {
  if (dialogBar_ && dialogBar_ != bar) dialogBar_->Close();
  dialogBar_ = bar;
  dialogBarId_ = barId;
  if (bar) {
    bar->SetParent(this);
    if (!bar->created()) bar->Open(false);
    // The height comes from the bar's template and the width from the frame, so the bar spans the
    // client area.
    Size height = CurrentUi().DialogUnitsToPixels(bar->tmpl().size);
    bar->UserResize(Size{clientSize().cx, height.cy});  // the bar lays itself out for its first size
  }
  NotifyBars();
}

void FrameWindow::ShowDialogBar(bool show) {
  if (dialogBarVisible_ == show) return;
  dialogBarVisible_ = show;
  NotifyBars();
}

void FrameWindow::OnSize(Size client) {
  // A bar follows the frame's width and keeps its own height; a change of height alone does not
  // lay it out again.
  if (dialogBar_ && dialogBar_->clientSize().cx != client.cx)
    dialogBar_->UserResize(Size{client.cx, dialogBar_->clientSize().cy});
}

// ---- Menu ----------------------------------------------------------------------------------

void FrameWindow::SetMenu(const MenuTemplate& menu) {
  menu_ = menu.items;
  MenuChanged();
}

// Each number is a position in the menu reached so far, separators included: {2, 0} is the first
// entry of the third top-level menu. An empty path, a bad position or an entry that is no popup
// gives null. The pointer holds until the menu is changed.
MenuItem* FrameWindow::Popup(const std::vector<int>& path) {
  std::vector<MenuItem>* items = &menu_;
  MenuItem* found = nullptr;
  for (int pos : path) {
    if (pos < 0 || pos >= static_cast<int>(items->size())) return nullptr;
    found = &(*items)[static_cast<size_t>(pos)];
    if (!found->IsPopup()) return nullptr;
    items = &found->items;
  }
  return found;
}

bool FrameWindow::DeleteMenuItem(MenuItem& popup, int position) {
  if (position < 0 || position >= static_cast<int>(popup.items.size())) return false;
  popup.items.erase(popup.items.begin() + position);
  MenuChanged();
  return true;
}

namespace {

bool SetTextIn(std::vector<MenuItem>& items, CtrlId command, std::string_view text) {
  bool any = false;
  for (auto& item : items) {
    if (item.IsPopup()) {
      // The recursive call stands left of the || so that it runs even after a match; the other way
      // round, later submenus would keep their old text.
      any = SetTextIn(item.items, command, text) || any;
    } else if (!item.separator && item.id == command) {
      item.text = std::string(text);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool FrameWindow::SetMenuItemText(CtrlId command, std::string_view text) {
  bool any = SetTextIn(menu_, command, text);
  if (any) MenuChanged();
  return any;
}

void FrameWindow::MenuChanged() {
  if (framePeer_) framePeer_->MenuChanged();
}

// Returns a copy of the popup with its items brought up to date; the states and texts found here
// are not written back to menu_.
MenuItem FrameWindow::OpenedPopup(int index) {
  if (index < 0 || index >= static_cast<int>(menu_.size())) return MenuItem{};
  // Update handlers may change the menu itself (remove items) before it shows.
  auto update = [this](auto& self, std::vector<MenuItem>& items) -> void {
    for (auto& item : items) {
      if (item.IsPopup()) {
        self(self, item.items);
        continue;
      }
      if (item.separator) continue;
      CmdUI ui;
      ui.id = item.id;
      ui.checked = item.checked ? 1 : 0;
      bool known = QueryCommand(ui);
      // A command that neither the active window nor the frame knows is grayed, just like a
      // disabled one.
      item.grayed = !known || !ui.enabled;
      item.checked = ui.checked != 0;
      if (ui.text) item.text = *ui.text;
    }
  };
  // Working on a copy keeps the loop valid when a handler removes items from menu_ during the
  // update.
  MenuItem shown = menu_[static_cast<size_t>(index)];
  update(update, shown.items);
  return shown;
}

// ---- Commands ------------------------------------------------------------------------------

bool FrameWindow::QueryCommand(CmdUI& ui) {
  // The frame may be its own active window; the test against this keeps it from being asked twice.
  if (active_ && active_ != this && active_->Update(ui)) return true;
  return Update(ui);
}

// The state is queried afresh, so a menu or button that shows an old state cannot start a disabled
// command. OnCommandRequest hears of the request before that check, even if it is then refused.
bool FrameWindow::RunCommand(CtrlId id) {
  OnCommandRequest(id);
  CmdUI ui;
  ui.id = id;
  if (!QueryCommand(ui) || !ui.enabled) return false;
  if (active_ && active_ != this && active_->Execute(id)) return true;
  return Execute(id);
}

// The order sets who wins a key: the frame's own hook, then the workspace's switching keys, then
// accelerators, and last the general key handler. False leaves the key to the caller.
bool FrameWindow::UserFrameKey(int virtualKey, bool shift, bool ctrl, bool alt) {
  if (OnFrameKey(virtualKey, shift, ctrl, alt)) return true;
  if (workSpace_ && workSpace_->UserSwitchKey(virtualKey, shift, ctrl, alt)) return true;
  // Find takes ctrl before shift, unlike the calls around it. A result of 0 means no accelerator
  // matched.
  if (CtrlId command = accelerators_.Find(virtualKey, ctrl, shift, alt)) {
    RunCommand(command);  // a disabled command swallows its key, as a menu key does
    return true;
  }
  if (alt) return false;
  // A frame has no Cancel button: Escape goes on to the window that has the keyboard (a screen
  // view ends its tool or its figure with it).
  if (virtualKey == vk::kEscape) return false;
  return UserKeyDown(virtualKey, shift, ctrl);
}

// ---- Tool bars -----------------------------------------------------------------------------

ToolBar& FrameWindow::AddToolBar(const ToolBarTemplate& t, CtrlId barId, std::string_view title, DockSide side,
                                 bool visible) {
  ToolBar bar;
  bar.barId = barId;
  bar.resourceId = t.id;
  bar.title = std::string(title);
  bar.side = side;
  bar.visible = visible;
  bar.buttonSize = t.buttonSize;
  for (const auto& b : t.buttons) bar.buttons.push_back(ToolButton{b.command, b.tip, b.image, b.hidden, true, 0});
  // The bar is added complete before NotifyBars, so whoever is notified finds it with its buttons.
  bars_.push_back(std::move(bar));
  NotifyBars();
  return bars_.back();
}

ToolBar* FrameWindow::FindBar(CtrlId barId) {
  for (auto& b : bars_) {
    if (b.barId == barId) return &b;
  }
  return nullptr;
}

void FrameWindow::ShowBar(CtrlId barId, bool show) {
  if (ToolBar* b = FindBar(barId)) {
    b->visible = show;
    NotifyBars();
  }
}

void FrameWindow::DockBar(CtrlId barId, DockSide side) {
  if (ToolBar* b = FindBar(barId)) {
    b->side = side;
    NotifyBars();
  }
}

// Hides the first button with this command and stops. The separator option affects just the entry
// directly before it, so a group's last button can go without leaving its divider behind.
bool FrameWindow::HideButton(CtrlId barId, CtrlId command, bool withSeparatorBefore) {
  ToolBar* bar = FindBar(barId);
  if (!bar) return false;
  for (size_t i = 0; i < bar->buttons.size(); ++i) {
    ToolButton& b = bar->buttons[i];
    if (b.separator() || b.command != command) continue;
    b.hidden = true;
    if (withSeparatorBefore && i > 0 && bar->buttons[i - 1].separator()) bar->buttons[i - 1].hidden = true;
    NotifyBars();
    return true;
  }
  return false;
}

void FrameWindow::SetBarImages(CtrlId barId, Surface strip) {
  if (ToolBar* b = FindBar(barId)) {
    b->images = std::move(strip);
    NotifyBars();
  }
}

// Collects the differences over all bars and notifies once at the end, or not at all when nothing
// changed, which keeps repeated calls cheap. OnIdleUpdate runs either way.
void FrameWindow::UpdateToolBars() {
  bool changed = false;
  for (auto& bar : bars_) {
    for (auto& b : bar.buttons) {
      if (b.separator()) continue;
      CmdUI ui;
      ui.id = b.command;
      // The query starts from the present check state, so a handler that does not set it leaves
      // the button as it was.
      ui.checked = b.checked;
      bool known = QueryCommand(ui);
      bool enabled = known && ui.enabled;
      if (enabled != b.enabled || ui.checked != b.checked) changed = true;
      b.enabled = enabled;
      b.checked = ui.checked;
    }
  }
  if (changed) NotifyBars();
  OnIdleUpdate();
}

// ---- Status bar ----------------------------------------------------------------------------

void FrameWindow::CreateStatusBar(const std::vector<StatusPane>& panes) {
  panes_ = panes;
  statusVisible_ = true;
  NotifyBars();
}

void FrameWindow::ShowStatusBar(bool show) {
  statusVisible_ = show;
  NotifyBars();
}

void FrameWindow::SetPaneText(int index, std::string_view text) {
  if (index < 0 || index >= static_cast<int>(panes_.size())) return;
  StatusPane& p = panes_[static_cast<size_t>(index)];
  // Setting the same text again sends nothing to the peer, so callers may do it freely.
  if (p.text == text) return;
  p.text = std::string(text);
  if (framePeer_) framePeer_->PaneChanged(index);
}

void FrameWindow::SetPaneStyle(int index, uint32_t style) {
  if (index < 0 || index >= static_cast<int>(panes_.size())) return;
  StatusPane& p = panes_[static_cast<size_t>(index)];
  if (p.style == style) return;
  // The XOR leaves the bits that differ. If kPaneDisabled is the one that differs, masking it out
  // gives 0 and the pane alone is refreshed; any other differing bit remains and the bars are
  // notified.
  const bool onlyOnOff = ((p.style ^ style) & ~kPaneDisabled) == 0;
  p.style = style;
  // An indicator going on or off changes only its text; the bar keeps its shape.
  if (onlyOnOff && framePeer_) framePeer_->PaneChanged(index);
  else NotifyBars();
}

// The sample is measured and not kept: the pane's own text stays as it is.
void FrameWindow::SetPaneWidthForText(int index, std::string_view sample) {
  if (index < 0 || index >= static_cast<int>(panes_.size())) return;
  panes_[static_cast<size_t>(index)].width = CurrentUi().StatusTextWidth(sample);
  NotifyBars();
}

const std::string& FrameWindow::PaneText(int index) const {
  // A static string gives the returned reference something lasting to name when the index is out
  // of range.
  static const std::string empty;
  if (index < 0 || index >= static_cast<int>(panes_.size())) return empty;
  return panes_[static_cast<size_t>(index)].text;
}

}  // namespace plat
