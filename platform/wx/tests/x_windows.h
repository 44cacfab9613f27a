#pragma once
// Top-level windows as another program on the same display sees them (for the GUI tests). Under a
// window manager a program's top-level window is a child of the manager's frame window, so the
// search goes down the window tree.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace xtest {

// Whether a shown top-level window has the title.
bool HasTopLevel(const std::string& title);
// The shown top-level window with the title (or whose title starts with it), as the window
// manager and xdotool know it; 0 when there is none. Windows that go while the tree is read are
// passed over.
unsigned long ShownWindow(const std::string& title, bool prefix = false);
// Asks the shown top-level window with the title to close, as a window manager's close button
// does; false when there is none.
bool CloseTopLevel(const std::string& title);

// The titles of every shown, titled window (top-level windows, whether or not a window manager
// framed them), topmost first.
std::vector<std::string> ShownTitles();

// Where a shown window whose title starts with the text stands on the screen (its client area,
// without a window manager's frame); false when there is none.
bool FindByTitlePrefix(const std::string& prefix, int& x, int& y, int& width, int& height);

// Waits until the window manager has done everything asked of it before the call: it handles
// requests in order, and it answers one of its own (the frame extents of a window of ours that it
// does not manage) after them. False when no window manager answers within a minute.
bool WindowManagerCaughtUp();

// Where the shown top-level window whose title starts with the text stands (its client area) once
// the window manager has taken it (framed it, with its _NET_FRAME_EXTENTS set) and neither the
// window manager nor the program moves it any more. `turn` runs between looks: in a program that
// shows the window, it handles the toolkit's events and has the X server do what they asked (the
// toolkit moves its windows as it learns their frames). False when the window is not taken within
// a minute. No look waits by time: each waits for the window manager's answer.
bool PlacedWindow(const std::string& prefix, int& x, int& y, int& width, int& height,
                  const std::function<void()>& turn);

// How many menus are open: pop-up windows (shown windows that no window manager frames) that are
// not tool tips.
int ShownMenus();
// Those pop-up windows.
std::vector<unsigned long> ShownMenuWindows();

// The window the window manager says is active (_NET_ACTIVE_WINDOW), or 0.
unsigned long ActiveWindow();

// The title of the window that has the keyboard (the window manager's active window when one
// runs), or "".
std::string ActiveTitle();

// The titled window the X server gives the keys to (the input focus, or its titled ancestor), 0
// when none, with its title from the same look. The window manager names a window active before
// the server has moved the keyboard to it: keys sent in between reach the window that had it.
unsigned long KeyboardWindow(std::string* title = nullptr);
std::string KeyboardTitle();

// Binds the characters (Unicode code points) to free key codes of the display's keyboard map
// until it ends, so that typing them needs no change of the map while keys are on their way (a
// program that reads the map late would take the key for another character).
class ScopedKeysFor {
 public:
  explicit ScopedKeysFor(const std::vector<unsigned>& codePoints);
  ~ScopedKeysFor();
  ScopedKeysFor(const ScopedKeysFor&) = delete;
  ScopedKeysFor& operator=(const ScopedKeysFor&) = delete;
  // Whether every character got a key.
  bool ok() const { return ok_; }

 private:
  std::vector<int> codes_;
  bool ok_ = false;
};

// The functions and decorations words of the window manager hints (_MOTIF_WM_HINTS) of the shown
// window whose title starts with the text; false when it has none.
bool MotifHints(const std::string& prefix, unsigned long& functions, unsigned long& decorations);

// Whether a window manager runs on the display (it announces itself on the root window).
bool WindowManagerRuns();

// Waits until a window manager announces itself on the display; false when the process `pid`
// (the manager just started) ends first, or after a minute.
bool AwaitWindowManager(pid_t pid);

// The window manager of the display held still for the life of the object, as one on a busy
// machine is: the openbox process that runs on this display is stopped, and goes on when the
// object goes. ok() is false when there is no such process.
class StoppedWindowManager {
 public:
  StoppedWindowManager();
  ~StoppedWindowManager();
  StoppedWindowManager(const StoppedWindowManager&) = delete;
  StoppedWindowManager& operator=(const StoppedWindowManager&) = delete;
  bool ok() const { return pid_ != 0; }

 private:
  pid_t pid_ = 0;
};

// A window manager on the display for the life of the object: openbox, started when none runs.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // Whether one runs.
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = 0;
  bool ok_ = false;
};

}  // namespace xtest
