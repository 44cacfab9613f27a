#pragma once
// Shared by the GUI test programs: starts the toolkit once (tests skip without a display) and
// keeps the toolkit's own process-lifetime allocations out of the leak report.
#include <chrono>
#include <cstdlib>

#include "platform/wx/wx_ui.h"

namespace plat {

inline bool HaveWx() {
  static bool started = [] {
    if (!std::getenv("DISPLAY")) return false;
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    return StartWx(argc, argv);
  }();
  return started;
}

// Handles the toolkit's events until the condition (the program's or the window manager's word)
// holds; false when it still does not after the limit, which only a test that would hang reaches:
// on a loaded machine the window manager and the X server take their time.
template <typename Done>
bool PumpUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    PumpWxEvents(1);
  }
  return true;
}

// One turn of this program while a test waits for the window manager: the toolkit handles the
// events it has, and the X server does what they asked of it.
inline void WxTurn() {
  PumpWxEvents(1);
  SyncWxDisplay();
}

}  // namespace plat

// The toolkit, its libraries and the fonts keep caches for the life of the process.
#define QX_GUI_LEAK_SUPPRESSIONS                                                                    \
  extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {   \
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n" \
           "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"      \
           "leak:libatk\nleak:libatk-bridge\nleak:libdbus\nleak:libwx_\nleak:libgdk_pixbuf\n"       \
           "leak:libepoxy\nleak:libxkbcommon\nleak:libfreetype\nleak:libatspi\n";                   \
  }
