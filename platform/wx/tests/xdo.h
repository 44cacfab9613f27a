#pragma once
// Runs xdotool for the GUI tests while the toolkit goes on handling its events, so that the keys
// and clicks it sends through the display's input queue reach the test's own windows.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/process.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/wx_ui.h"

namespace plat {

inline bool HaveXdotool() { return std::filesystem::exists("/usr/bin/xdotool"); }

// Runs xdotool with the arguments; its exit code (-1 when it could not start or did not end, and
// then it is stopped: a late activation or key must not reach the next case's windows).
inline int Xdotool(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "xdotool");
  ProcessId tool{};
  int code = -1;
  if (!SpawnProcess("/usr/bin/xdotool", argv, &tool)) return -1;
  if (!PumpUntil([&] { return TryWaitProcess(tool, &code); })) {
    TerminateProcess(tool);
    WaitProcess(tool);
    return -1;
  }
  return code;
}

// Presses the keys that open a menu (xdotool's names: an access key of the menu bar), then waits
// until the menu shows; false when it never does.
inline bool MenuOpenedByKeys(const std::string& keys) {
  const std::vector<unsigned long> before = xtest::ShownMenuWindows();
  return Xdotool({"key", "--clearmodifiers", keys}) == 0 && PumpUntil([&] {
           for (unsigned long w : xtest::ShownMenuWindows())
             if (std::find(before.begin(), before.end(), w) == before.end()) return true;
           return false;
         });
}

// The id of the shown top-level window with the title (or whose title starts with it), as xdotool
// takes it, once the window manager shows it; "" when it never shows. The window is looked for
// here, not with xdotool's search: that dies of the X error when a window of an earlier case goes
// while it reads the window tree, and without --onlyvisible it finds a window not mapped yet (or
// one hidden and going), which the window manager does not activate.
inline std::string ShownWindowId(const std::string& title, bool prefix = false) {
  unsigned long w = 0;
  PumpUntil([&] { return (w = xtest::ShownWindow(title, prefix)) != 0; });
  return w ? std::to_string(w) : "";
}

// Activates the shown window with the title (or whose title starts with it) once it shows, and
// waits until the window manager says it is active and the X server gives it the keys (a little
// later: a key sent in between reaches the window that had them); xdotool's exit code, -1 when
// the window never showed or never got the keys.
inline int ActivateShownWindow(const std::string& title, bool prefix = false) {
  const std::string id = ShownWindowId(title, prefix);
  if (id.empty()) return -1;
  const int code = Xdotool({"windowactivate", "--sync", id});
  if (code != 0) return code;
  return PumpUntil([&] { return std::to_string(xtest::KeyboardWindow()) == id; }) ? 0 : -1;
}

}  // namespace plat
