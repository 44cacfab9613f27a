#pragma once
// The windowed back end: shows the window and dialog model in real wxWidgets windows. Dialogs are
// built from their templates (positions in dialog units of the system's dialog font), the user's
// actions go into the model through its User* calls, and every change of the model is shown.
// Message boxes, timers, pop-up menus, the file dialog, the clipboard and the cursor use the
// toolkit's own. This header includes no toolkit header.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/frame.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace plat {

// Starts the toolkit for a program that keeps its own main(); false when there is no display.
bool StartWx(int& argc, char** argv);
void StopWx();
// Handles the pending events of the toolkit (lets windows appear and paint).
void PumpWxEvents(int rounds = 5);
// Waits until the X server has done every request the toolkit has sent (what a capture of the
// screen over another connection then reads includes them).
void SyncWxDisplay();
// Whether the toolkit has events waiting that PumpWxEvents would handle now.
bool WxEventsPending();

class WxUi : public UiBackend {
 public:
  WxUi();
  ~WxUi() override;

  int RunModal(Dialog& d) override;
  bool CreateFrame(FrameWindow& f) override;
  void DestroyFrame(FrameWindow& f) override;
  bool IsForegroundFrame(const FrameWindow& f) const override;
  bool MaximizeFrame(FrameWindow& f) override;
  std::optional<bool> FrameMaximized(const FrameWindow& f) const override;
  int StatusTextWidth(std::string_view text) const override;
  bool CreateModeless(Dialog& d) override;
  void DestroyModeless(Dialog& d) override;
  // Gives the keyboard to an open modeless dialog's window (installed as the model's activator
  // while the back end lives).
  void ActivateModeless(Dialog& d);
  void WindowChanged(Window& w) override;
  void WindowDestroyed(Window& w) override;
  CtrlId TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) override;
  int RunFileDialog(FileDialogSpec& spec) override;
  int RunFolderDialog(FolderDialogSpec& spec) override;
  MessageBoxBackend& messageBoxes() override;
  Clipboard& clipboard() override;
  void Beep(uint32_t type) override;
  Size ScreenClientArea() const override;
  Size DialogUnitsToPixels(Size dlu) const override;
  bool StartTimer(Window& w, uint32_t id, uint32_t periodMs) override;
  bool StopTimer(Window& w, uint32_t id) override;
  // The model's capture and confinement also hold the real pointer (on X11).
  void SetCapture(Window* w) override;
  void ClipCursor(const Rect* r) override;
  void SetCursorPos(Point p) override;
  // Whether the real pointer is grabbed by this back end.
  bool pointerGrabbed() const;
  // Cursor pictures become toolkit cursors; the shape shows over the view the mouse is in.
  void RegisterCursor(const CursorImage& c) override;
  void SetCursorShape(int id) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool KeyHeld(int virtualKey) const override;
  bool KeyToggled(int virtualKey) const override;
  // Every top-level window of the toolkit made afterwards gets the icon's pictures.
  void SetProgramIcon(IconBundle icon) override;

  // Child windows (wx_frames.cpp) and views (wx_view.cpp).
  bool CreateMdi(MdiClient& m) override;
  void DestroyMdi(MdiClient& m) override;
  void MdiChanged(MdiClient& m) override;
  void ChildFormChanged(ChildFrame& c, Dialog* gone) override;
  // The native panel of a child frame's form (a wxWindow*), nullptr when it has none.
  void* FormPanelHandle(const ChildFrame& c) const;
  bool CreateView(ScrollView& v) override;
  void DestroyView(ScrollView& v) override;
  void ViewChanged(ScrollView& v) override;
  void PresentView(ScrollView& v, const std::vector<Rect>& rects) override;
  Point ViewToScreen(const ScrollView& v, Point client) const override;
  std::optional<Rect> ControlOnScreen(const Window& w, CtrlId id) const override;
  void WhenShown(Window& w, std::function<void()> then) override;
  // A frame made afterwards that the window manager maps from the main loop gets its tool bars,
  // dialog bar and status bar once it has shown rather than before: it reaches the screen
  // sooner. Off by default; a tool state asked for makes the bars at once.
  void HoldFrameBarsUntilShown(bool on);
  int RunMainLoop(FrameWindow& main) override;

  // For tests: mouse and key input to a view through the toolkit's own events (a key by its
  // toolkit code), and a click at a point of a child window's frame (caption, buttons).
  bool SendMouse(const ScrollView& v, MouseMsg m, Point client, uint32_t flags);
  bool SendKey(const ScrollView& v, int wxKeyCode, bool down);
  bool SendChildClick(const ChildFrame& c, Point workSpacePoint, bool dbl = false);

  // Saves what the shown window looks like on the screen as a PNG file; false when the window
  // is not shown or the file cannot be written.
  bool SaveScreenshot(const Window& w, const std::string& path);

  // For tests: what the native control shows, and user input sent to it through the toolkit's
  // own events (a button press or a click on a picture, text typed into an edit).
  std::string NativeText(const Window& w, CtrlId id) const;
  bool SendClick(const Window& w, CtrlId id);
  bool SendText(const Window& w, CtrlId id, const std::string& text);
  // Text typed key by key into an edit or a combo box's field that has the focus: each character
  // replaces the field's selection, as a key does.
  bool TypeKeys(const Window& w, CtrlId id, const std::string& text);
  // Whether a one-line edit is wide enough to show its whole text (false for any other control).
  bool NativeTextShownWhole(const Window& w, CtrlId id) const;
  // The face name of the font a control shows its text in (empty without a native control).
  std::string NativeFontFace(const Window& w, CtrlId id) const;
  // A key (virtual-key number) pressed in a control, as the toolkit reports it to the windows
  // around the control first.
  bool SendControlKey(const Window& w, CtrlId id, int virtualKey, bool shift = false, bool ctrl = false);
  // For tests: whether a child pane shows as a child window in its parent's native window, lying
  // inside that window's client area with every shown control of it.
  bool PaneInsideParent(const Dialog& pane) const;
  // The toolkit's window of a control (a wxWindow*), for tests that drive it directly.
  void* NativeControl(const Window& w, CtrlId id) const;
  // For tests: where a control's native window lies in its parent, in pixels as the toolkit
  // laid it out (an empty rectangle without a native control).
  Rect NativeRect(const Window& w, CtrlId id) const;
  // For tests: gives the keyboard focus to a control's native window, and whether that window
  // (or a part of it) has it now, as the toolkit records it and as the display sends the keys.
  bool FocusNative(const Window& w, CtrlId id);
  bool HasNativeFocus(const Window& w, CtrlId id) const;
  // For tests: whether a combo box's list is dropped down.
  bool DropDownShown(const Window& w, CtrlId id) const;
  // A click on a spin control's up (+1) or down (-1) arrow, as the mouse gives it.
  bool SendSpin(const Window& w, CtrlId id, int arrow);
  // The pointer moved to a client point of a control, or of the window's own surface for id 0
  // (the model's client pixels; its mouse handler is that of control id 0), as the mouse gives it.
  bool SendMouseMove(const Window& w, CtrlId id, Point client);
  // A menu command or a key of a frame, through the toolkit's own events.
  bool SendMenu(const FrameWindow& f, CtrlId command);
  // A frame's tool button as the toolkit shows it: 1 pressed, 0 raised, -1 not shown.
  int ToolState(const FrameWindow& f, CtrlId command) const;
  // Whether the bar holding a frame's tool button lies whole inside the frame's client area, so
  // that the button can be clicked.
  bool ToolShownWhole(const FrameWindow& f, CtrlId command) const;
  // A frame's menu entry as the toolkit shows it when its pop-up opens: 1 checked, 0 no mark, 2 an
  // empty check box, -1 no such entry.
  int MenuMark(const FrameWindow& f, CtrlId command);
  // A frame's menu entry as the toolkit shows it when its pop-up opens: 1 enabled, 0 greyed, -1
  // no such entry.
  int MenuEnabled(const FrameWindow& f, CtrlId command);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
