#pragma once
// Runs xdotool for the GUI tests while the toolkit goes on handling its events, so that the keys
// and clicks it sends through the display's input queue reach the test's own windows.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/process.h"
#include "platform/wx/wx_ui.h"

namespace plat {

inline bool HaveXdotool() { return std::filesystem::exists("/usr/bin/xdotool"); }

// Runs xdotool with the arguments; its exit code (-1 when it could not start or did not end).
inline int Xdotool(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "xdotool");
  ProcessId tool{};
  int code = -1;
  if (!SpawnProcess("/usr/bin/xdotool", argv, &tool)) return -1;
  for (int i = 0; i < 400 && !TryWaitProcess(tool, &code); ++i) PumpWxEvents(1);
  return code;
}

}  // namespace plat
