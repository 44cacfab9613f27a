#pragma once
// Top-level windows as another program on the same display sees them (for the GUI tests). Under a
// window manager a program's top-level window is a child of the manager's frame window, so the
// search goes down the window tree.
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

// How many menus are open: pop-up windows (shown windows that no window manager frames) that are
// not tool tips.
int ShownMenus();

// The title of the window that has the keyboard (the window manager's active window when one
// runs), or "".
std::string ActiveTitle();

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
