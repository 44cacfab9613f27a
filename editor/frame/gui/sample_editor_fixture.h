#pragma once
// What the main frame's toolkit tests share: a fresh copy of the bundled sample as the program
// folder, and the editor started over it as the program starts it, with the real main frame.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/qx_app.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/main_frame.h"
#include "editor/res/cursors.h"
#include "platform/ui/backend.h"

// Copies the sample into an empty test-tmp/qx_frame_gui/<name>/ under the build folder and makes
// the screenshots folder; returns the copy's folder with its trailing "/".
inline std::string CopySampleProgram(const std::string& name) {
  namespace fs = std::filesystem;
  fs::create_directories(QX_BINARY_DIR "/screenshots");
  const std::string dir = QX_BINARY_DIR "/test-tmp/qx_frame_gui/" + name + "/";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(QX_SOURCE_DIR "/samples", dir, fs::copy_options::recursive);
  return dir;
}

// The editor's cursors and dialog check messages, installed as at the program's start.
inline void InstallEditorResources() {
  qxres::RegisterEditorCursors();
  InstallDialogCheckMessages();
}

// The application makes the real main frame and sizes it for the screen the back end has.
inline void UseMainFrame(CQxApp& app, const plat::UiBackend& ui) {
  const plat::Size screen = ui.ScreenClientArea();
  app.environment = SettingsEnvironment{screen.cx, screen.cy, 0};
  app.makeFrame = [](CQxApp& a) { return std::make_unique<CMainFrame>(a); };
}

// Starts the editor on the real main frame as the program starts it with these arguments after
// "qx", with the application's wiring installed first when one is given; the start's result.
inline int StartEditor(CQxApp& app, const plat::UiBackend& ui, std::vector<const char*> args = {},
                       AppWiring* wiring = nullptr) {
  UseMainFrame(app, ui);
  if (wiring) wiring->Install();
  args.insert(args.begin(), "qx");
  return app.InitInstance(int(args.size()), args.data());
}
