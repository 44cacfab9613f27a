#pragma once
// The user-interface back end: what opens windows and dialogs, runs timers and pop-up menus, holds
// the clipboard, the cursor and the mouse capture. Programs use the current back end through the
// free functions below; tests install the headless one, windowed programs the wx one. Without an
// installed back end a headless one serves (modal dialogs end with Cancel, boxes print).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/clock.h"
#include "platform/base/keys.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_types.h"

namespace plat {

class ChildFrame;
class Dialog;
class FrameWindow;
class MdiClient;
class ScrollView;
class Window;

// Clipboard formats: 1 plain text; registered formats from 0xC000.
inline constexpr uint32_t kClipText = 1;

// The clipboard as the programs use it: open, empty, put or take one block per format, close.
// This model keeps the data itself; a windowed back end mirrors it with the system clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The same name always gives the same format.
  uint32_t RegisterFormat(std::string_view name);
  std::string FormatName(uint32_t format) const;
  // Every registered format, in the order of their names.
  std::vector<uint32_t> RegisteredFormats() const;
  virtual bool Open(Window* owner);
  virtual bool Close();
  bool isOpen() const { return open_; }
  // These need the clipboard open; false otherwise.
  bool Empty();
  bool SetData(uint32_t format, Bytes data);
  std::optional<Bytes> GetData(uint32_t format) const;
  bool IsFormatAvailable(uint32_t format) const { return data_.count(format) != 0; }
  // Plain text helpers (open, put or take, close).
  bool SetText(std::string_view text);
  std::optional<std::string> GetText();
  // For tests: makes the next Open fail, as when another program holds the clipboard.
  void FailNextOpen() { failOpen_ = true; }

 protected:
  std::map<uint32_t, Bytes> data_;

 private:
  std::map<std::string, uint32_t> formats_;
  bool open_ = false;
  bool failOpen_ = false;
};

// The system file dialog.
struct FileDialogSpec {
  bool open = true;  // open or save
  std::string defaultExt;
  std::string fileName;  // initial name in; chosen path out
  uint32_t flags = 0;
  std::string filter;  // "Text (*.TXT)|*.TXT|All (*.*)|*.*||"
  std::string title;
  std::string okText;
};

// The program's icon at one size: a square picture of `size` pixels as a PNG file.
struct IconImage {
  int size = 0;
  Bytes png;
};
using IconBundle = std::vector<IconImage>;
// The sizes of an icon's pictures, in its order.
std::vector<int> IconSizes(const IconBundle& icon);

// The system's folder chooser.
struct FolderDialogSpec {
  std::string title;
  std::string folder;  // initial folder in; chosen folder out
};

class UiBackend {
 public:
  virtual ~UiBackend() = default;

  virtual int RunModal(Dialog& d) = 0;
  // Shows a frame window (menu bar, tool bars, status bar) and takes it down; the model's state
  // is all a headless run needs.
  virtual bool CreateFrame(FrameWindow& f);
  virtual void DestroyFrame(FrameWindow& f) {}
  // Whether the frame is the window the user works in (the foreground window): true headless.
  virtual bool IsForegroundFrame(const FrameWindow& f) const { return true; }
  // Asks the window system to maximise a frame's native window; false when the back end has none
  // (the frame then takes the screen's client area itself).
  virtual bool MaximizeFrame(FrameWindow& f) { return false; }
  // Whether a frame's native window is maximised; nullopt when the back end has none.
  virtual std::optional<bool> FrameMaximized(const FrameWindow& f) const { return std::nullopt; }
  // The width in pixels of a text in the status bar's font.
  virtual int StatusTextWidth(std::string_view text) const { return static_cast<int>(text.size()) * 6 + 8; }
  virtual bool CreateModeless(Dialog& d) = 0;
  virtual void DestroyModeless(Dialog& d) = 0;
  virtual void WindowChanged(Window& w) {}
  // Stops the window's timers and releases what it holds (capture).
  virtual void WindowDestroyed(Window& w);

  // Shows a pop-up menu at a screen point; the chosen command, 0 when none.
  virtual CtrlId TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) = 0;
  virtual int RunFileDialog(FileDialogSpec& spec) = 0;
  // Lets the user choose a folder; kIdOk with the folder in spec.folder, or kIdCancel.
  virtual int RunFolderDialog(FolderDialogSpec& spec) { return kIdCancel; }
  virtual MessageBoxBackend& messageBoxes() = 0;
  virtual Clipboard& clipboard() = 0;

  // The program's icon: every top-level window opened afterwards (frames, dialogs, message boxes,
  // file and folder dialogs) shows it, in the window's title bar and the desktop's task list.
  virtual void SetProgramIcon(IconBundle icon) { programIcon_ = std::move(icon); }
  const IconBundle& programIcon() const { return programIcon_; }

  virtual void Beep(uint32_t type) = 0;
  // The full-screen client area (the screen less the task bar).
  virtual Size ScreenClientArea() const = 0;
  // Dialog units to pixels, for a dialog font of 6 x 13 pixels.
  virtual Size DialogUnitsToPixels(Size dlu) const { return Size{dlu.cx * 6 / 4, dlu.cy * 13 / 8}; }

  virtual bool StartTimer(Window& w, uint32_t id, uint32_t periodMs) = 0;
  virtual bool StopTimer(Window& w, uint32_t id) = 0;
  // The clock the timers run on: the system's, or one that tests move.
  virtual Clock& clock() { return DefaultClock(); }

  // Cursor, its confinement and the mouse capture. The model records them; a windowed back end
  // also confines and captures the real pointer.
  virtual void SetCursorShape(int index) { cursorShape_ = index; }
  int cursorShape() const { return cursorShape_; }
  virtual void SetCursorPos(Point p) { cursorPos_ = p; }
  Point cursorPos() const { return cursorPos_; }
  virtual void ClipCursor(const Rect* r);
  const std::optional<Rect>& cursorClip() const { return cursorClip_; }
  virtual void SetCapture(Window* w) { capture_ = w; }
  Window* capture() const { return capture_; }
  // Cursor pictures by resource id (see cursor.h); the shape to show is chosen by SetCursorShape.
  virtual void RegisterCursor(const CursorImage& c) { cursors_[c.id] = c; }
  const CursorImage* FindCursor(int id) const;
  // The wait cursor, nested; shown while the depth is above 0.
  virtual void BeginWaitCursor() { ++waitDepth_; }
  virtual void EndWaitCursor() {
    if (waitDepth_ > 0) --waitDepth_;
  }
  int waitDepth() const { return waitDepth_; }

  // Whether a key (virtual-key number) is held down now. ScopedUiBackend makes this the answer
  // of IsKeyHeld.
  virtual bool KeyHeld(int virtualKey) const { return false; }
  // Whether a lock key (Caps Lock, Num Lock, Scroll Lock, Kana) is on now.
  virtual bool KeyToggled(int virtualKey) const { return false; }

  // Child windows in a frame's work space and scrolling views: the model keeps their state and
  // layout; a windowed back end shows them. The headless back end needs nothing of them.
  virtual bool CreateMdi(MdiClient& m) { return true; }
  virtual void DestroyMdi(MdiClient& m) {}
  virtual void MdiChanged(MdiClient& m) {}  // layout, Z order, activation, captions or icons
  // A child frame's form came (gone: nullptr) or went (gone: the form that goes, still open).
  virtual void ChildFormChanged(ChildFrame& c, Dialog* gone) {}
  virtual bool CreateView(ScrollView& v) { return true; }
  virtual void DestroyView(ScrollView& v) {}
  virtual void ViewChanged(ScrollView& v) {}  // size, scroll bars or position
  // Shows the given client rectangles of the view's back buffer on the screen.
  virtual void PresentView(ScrollView& v, const std::vector<Rect>& rects) {}
  // A view's client point on the desktop; the headless answer follows the model's layout.
  virtual Point ViewToScreen(const ScrollView& v, Point client) const;
  // Where a dialog control's window stands on the desktop as the window system shows it; none
  // without such a window (headless: the caller works the place out from the model's layout).
  virtual std::optional<Rect> ControlOnScreen(const Window& w, CtrlId id) const { return std::nullopt; }

  // Runs `then` once the window is on the screen: at once headless and when it shows already,
  // otherwise as soon as the toolkit has put it there (the main loop runs it). What waits for a
  // window's showing does not hold it up. Nothing runs when the window goes before it shows.
  virtual void WhenShown(Window& w, std::function<void()> then) { then(); }

  // Runs the program's main loop until the frame is destroyed; modal dialogs run their own loops
  // inside it. Idle time updates the frame's tool bars. The code the loop ended with.
  virtual int RunMainLoop(FrameWindow& main);

 private:
  IconBundle programIcon_;
  int cursorShape_ = 0;
  std::map<int, CursorImage> cursors_;
  int waitDepth_ = 0;
  Point cursorPos_;
  std::optional<Rect> cursorClip_;
  Window* capture_ = nullptr;
};

UiBackend& CurrentUi();

// Makes a back end (and its message boxes) current until the guard ends.
class ScopedUiBackend {
 public:
  explicit ScopedUiBackend(UiBackend& b);
  ~ScopedUiBackend();
  ScopedUiBackend(const ScopedUiBackend&) = delete;
  ScopedUiBackend& operator=(const ScopedUiBackend&) = delete;

 private:
  UiBackend* previous_;
  KeyStateSource previousKeys_;
  ScopedMessageBoxBackend boxes_;
};

// Beep kinds.
inline constexpr uint32_t kBeepQuestion = 0x20;
inline constexpr uint32_t kBeepExclamation = 0x30;
void MessageBeep(uint32_t type = kBeepExclamation);

}  // namespace plat
