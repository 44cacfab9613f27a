#pragma once
// Shared by the GUI test programs: starts the toolkit once (tests skip without a display) and
// keeps the toolkit's own process-lifetime allocations out of the leak report.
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

}  // namespace plat

// The toolkit, its libraries and the fonts keep caches for the life of the process.
#define QX_GUI_LEAK_SUPPRESSIONS                                                                    \
  extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {   \
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n" \
           "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"      \
           "leak:libatk\nleak:libatk-bridge\nleak:libdbus\nleak:libwx_\nleak:libgdk_pixbuf\n"       \
           "leak:libepoxy\nleak:libxkbcommon\nleak:libfreetype\nleak:libatspi\n";                   \
  }
