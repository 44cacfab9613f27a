#pragma once
// Frame windows of the programs: a top-level window with a menu bar, accelerator keys, tool bars
// and a status bar of panes. Commands from the menu, the keys and the tool buttons go first to
// the active target's chain (a view, then its document) and then to the frame's own chain (the
// frame, then the application); update handlers on the same route decide whether a command is
// enabled, checked or renamed before a menu opens and whenever the tool bars are refreshed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace plat {

enum class DockSide : uint8_t { Top, Left, Right, Bottom, Floating };

struct ToolButton {
  CtrlId command = 0;  // 0 for a separator
  std::string tip;
  int image = -1;
  bool hidden = false;
  bool enabled = true;
  int checked = 0;
  bool separator() const { return command == 0; }
};

struct ToolBar {
  CtrlId barId = 0;  // the bar's own window id
  uint32_t resourceId = 0;
  std::string title;
  DockSide side = DockSide::Top;
  bool visible = true;
  Size buttonSize{16, 15};
  std::vector<ToolButton> buttons;
  // The pictures of the buttons side by side in one strip, buttonSize each; may be empty.
  Surface images;
  ToolButton* Find(CtrlId command);
};

// Status-bar pane styles.
inline constexpr uint32_t kPaneNoBorders = 0x1;
inline constexpr uint32_t kPaneStretch = 0x2;   // takes the width the others leave
inline constexpr uint32_t kPaneDisabled = 0x4;  // an indicator that is off shows no text

struct StatusPane {
  std::string text;
  int width = 0;  // pixels
  uint32_t style = 0;
};

class MdiClient;

// How a windowed back end follows a frame beyond what every window reports.
class FramePeer {
 public:
  virtual ~FramePeer() = default;
  virtual void MenuChanged() = 0;
  virtual void BarsChanged() = 0;
  virtual void PaneChanged(int index) = 0;
};

class FrameWindow : public Window {
 public:
  explicit FrameWindow(Window* parent = nullptr) : Window(parent) {}
  ~FrameWindow() override;

  // Shows the frame through the current back end at its window rectangle; false on failure.
  bool Create(std::string_view caption, const Rect& rect);
  void DestroyWindow();
  // Maximises the shown frame: the window manager gives it the work area, borders and caption
  // included, until the user restores it. A back end without window manager places it there.
  void Maximize();
  // Whether the frame is maximised now (the user may have restored it since).
  bool IsMaximized() const;
  virtual void OnCreate() {}
  virtual void OnDestroy() {}
  // The user closes the frame (its close box); by default it goes.
  virtual void OnClose() { DestroyWindow(); }

  // Menu bar.
  void SetMenu(const MenuTemplate& menu);
  const std::vector<MenuItem>& menu() const { return menu_; }
  // The pop-up at a path of positions (top-level first); nullptr when a position is missing.
  MenuItem* Popup(const std::vector<int>& path);
  // Removes the item at a position of a pop-up; false when there is none.
  bool DeleteMenuItem(MenuItem& popup, int position);
  // Replaces the text of the command's items.
  bool SetMenuItemText(CtrlId command, std::string_view text);
  // Tell the back end after changing the menu through Popup.
  void MenuChanged();
  // The top-level pop-up at an index as it shows when opened: states from the update handlers.
  MenuItem OpenedPopup(int index);

  // Accelerator keys.
  void SetAccelerators(const AcceleratorTable& table) { accelerators_ = table; }
  const AcceleratorTable& accelerators() const { return accelerators_; }

  // Commands: the active target (a view) routes first; nullptr routes from the frame itself.
  void SetActiveTarget(CommandTarget* t) { active_ = t; }
  CommandTarget* activeTarget() const { return active_; }
  // The command's state as its update handler sets it (enabled when only a handler exists);
  // false when nothing on the route knows the command (then it shows disabled).
  bool QueryCommand(CmdUI& ui);
  // Runs an enabled command along the route; false when it is disabled or nobody handles it.
  bool RunCommand(CtrlId id);

  // Tool bars, in creation order.
  ToolBar& AddToolBar(const ToolBarTemplate& t, CtrlId barId, std::string_view title, DockSide side,
                      bool visible = true);
  ToolBar* FindBar(CtrlId barId);
  const std::vector<ToolBar>& toolBars() const { return bars_; }
  void ShowBar(CtrlId barId, bool show);
  void DockBar(CtrlId barId, DockSide side);
  // Hides a tool button (and the separator in front of it when asked).
  bool HideButton(CtrlId barId, CtrlId command, bool withSeparatorBefore);
  void SetBarImages(CtrlId barId, Surface strip);
  // Runs the update handlers of every tool button (the back ends call it when idle).
  void UpdateToolBars();

  // A dialog bar: the controls of a dialog docked along the frame's bottom edge, as wide as the
  // frame and as high as its template, under a bar id. The frame opens the dialog (its
  // OnInitDialog runs) and, whenever its width changes, passes the bar's new client size to the
  // dialog's OnSize so the dialog can lay its controls out again. The dialog closes with the
  // frame. A frame that handles OnSize itself calls this class's OnSize as well.
  void SetDialogBar(Dialog* bar, CtrlId barId);
  Dialog* dialogBar() const { return dialogBar_; }
  CtrlId dialogBarId() const { return dialogBarId_; }
  // Shows or hides the dialog bar; a hidden bar keeps its controls and takes no room.
  void ShowDialogBar(bool show);
  bool dialogBarVisible() const { return dialogBar_ && dialogBarVisible_; }
  void OnSize(Size client) override;

  // Status bar.
  void CreateStatusBar(const std::vector<StatusPane>& panes);
  bool hasStatusBar() const { return !panes_.empty(); }
  bool statusBarVisible() const { return statusVisible_; }
  void ShowStatusBar(bool show);
  const std::vector<StatusPane>& panes() const { return panes_; }
  void SetPaneText(int index, std::string_view text);
  void SetPaneStyle(int index, uint32_t style);
  // Sizes a pane to hold a sample text in the status bar's font.
  void SetPaneWidthForText(int index, std::string_view sample);
  const std::string& PaneText(int index) const;

  // The user's actions, as the back ends feed them in.
  void UserMenu(CtrlId id) { RunCommand(id); }
  void UserToolButton(CtrlId id) { RunCommand(id); }
  void UserClose() { OnClose(); }
  // The frame's own keys first (OnFrameKey), then the keys that switch between the child windows
  // of its work space, then the accelerators, then what every window does with keys.
  bool UserFrameKey(int virtualKey, bool shift, bool ctrl, bool alt);

  // What a program's frame may watch: a key before the accelerators see it (true: used), every
  // command as it is asked to run, and the idle pass, after the tool bars' update.
  virtual bool OnFrameKey(int virtualKey, bool shift, bool ctrl, bool alt) { return false; }
  virtual void OnCommandRequest(CtrlId id) {}
  virtual void OnIdleUpdate() {}

  FramePeer* framePeer() const { return framePeer_; }
  void SetFramePeer(FramePeer* p) { framePeer_ = p; }
  // For back ends.
  void SetCreatedState(bool on) { SetCreated(on); }
  // The work space of child windows inside the frame (set by the work space itself).
  MdiClient* workSpace() const { return workSpace_; }
  void SetWorkSpace(MdiClient* space) { workSpace_ = space; }

 private:
  void NotifyBars() {
    if (framePeer_) framePeer_->BarsChanged();
  }

  std::vector<MenuItem> menu_;
  AcceleratorTable accelerators_;
  CommandTarget* active_ = nullptr;
  std::vector<ToolBar> bars_;
  std::vector<StatusPane> panes_;
  bool statusVisible_ = true;
  bool maximized_ = false;  // asked for by Maximize, for back ends that keep no native state
  FramePeer* framePeer_ = nullptr;
  Dialog* dialogBar_ = nullptr;
  CtrlId dialogBarId_ = 0;
  bool dialogBarVisible_ = true;
  MdiClient* workSpace_ = nullptr;
};

}  // namespace plat
