// qx: the screen editor for the operator panels.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/res/cursors.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/frame.h"
#include "platform/wx/wx_ui.h"

#if defined(__SANITIZE_ADDRESS__)
// In sanitizer builds: the toolkit, its libraries and the fonts keep caches for the life of the
// process, which the leak check is not to report as the program's own.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libatk-bridge\nleak:libdbus\nleak:libwx_\nleak:libgdk_pixbuf\n"
         "leak:libepoxy\nleak:libxkbcommon\nleak:libfreetype\nleak:libatspi\n";
}
#endif

namespace {

void PrintUsage() {
  std::puts(
      "Usage: qx [/V project screen | /D project]\n"
      "The screen editor for the operator panels: design screens, build the panel's data and send it.");
}

// Shows the main frame with its work space for child windows and runs until the frame closes.
int RunEditor() {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  qxres::RegisterEditorCursors();
  plat::Size screen = ui.ScreenClientArea();
  plat::FrameWindow mainFrame;
  if (!mainFrame.Create("Qx", plat::Rect{0, 0, std::min(screen.cx, 1024), std::min(screen.cy, 768)})) {
    std::fputs("qx: the main window cannot be created\n", stderr);
    return 1;
  }
  plat::MdiClient workSpace(mainFrame);
  return ui.RunMainLoop(mainFrame);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      PrintUsage();
      return 0;
    }
  }
  if (!plat::StartWx(argc, argv)) {
    std::fputs("qx: cannot open the display (is DISPLAY set?)\n", stderr);
    return 1;
  }
  int code = RunEditor();
  plat::StopWx();
  return code;
}
