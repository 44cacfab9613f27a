#pragma once
// Runs xdotool for the GUI tests while the toolkit goes on handling its events, so that the keys
// and clicks it sends through the display's input queue reach the test's own windows.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/process.h"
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
  bool ended = false;
  for (int i = 0; i < 400 && !(ended = TryWaitProcess(tool, &code)); ++i) PumpWxEvents(1);
  if (!ended) {
    TerminateProcess(tool);
    WaitProcess(tool);
    return -1;
  }
  return code;
}

// The id of the shown top-level window with the title (or whose title starts with it), as xdotool
// takes it, once the window manager shows it; "" when it never shows. The window is looked for
// here, not with xdotool's search: that dies of the X error when a window of an earlier case goes
// while it reads the window tree, and without --onlyvisible it finds a window not mapped yet (or
// one hidden and going), which the window manager does not activate.
inline std::string ShownWindowId(const std::string& title, bool prefix = false) {
  for (int i = 0; i < 400; ++i) {
    if (unsigned long w = xtest::ShownWindow(title, prefix)) return std::to_string(w);
    PumpWxEvents(1);
  }
  return "";
}

// Activates the shown window with the title (or whose title starts with it) once it shows, and
// waits until the window manager says it is active; xdotool's exit code, -1 when it never showed.
inline int ActivateShownWindow(const std::string& title, bool prefix = false) {
  const std::string id = ShownWindowId(title, prefix);
  if (id.empty()) return -1;
  return Xdotool({"windowactivate", "--sync", id});
}

}  // namespace plat
