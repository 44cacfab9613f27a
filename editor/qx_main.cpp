// qx: the screen editor for the operator panels.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/app_settings.h"
#include "editor/app/qx_command_line.h"
#include "editor/app/qx_app.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/main_frame.h"
#include "editor/res/cursors.h"
#include "editor/res/res_tables.h"
#include "platform/base/codepage.h"
#include "platform/base/command_line.h"
#include "platform/base/path.h"
#include "platform/base/user_folders.h"
#include "platform/ui/icon/program_icon.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"
#include "platform/wx/end_of_session.h"
#include "platform/wx/toolkit_leaks.h"
#include "platform/wx/window_report.h"
#include "platform/wx/wx_ui.h"
#include "qx_version.h"

namespace {

void PrintUsage() {
  std::puts(
      "Usage: qx [--folder DIR] [/V project screen | /D project]\n"
      "The screen editor for the operator panels: design screens, build the panel's data and send it.\n"
      "\n"
      "Options:\n"
      "  /V project screen  open the project and its screen in a screen window\n"
      "  /D project         open the project and start its download\n"
      "  --folder DIR       the editor's folder: QX.INI, SYSTEM, LIB and the work folders\n"
      "                     (default: the folder of the program; for an installed editor\n"
      "                     $XDG_DATA_HOME/qx, made from the installed templates at the\n"
      "                     first start)\n"
      "  -h, --help         show this help and exit\n"
      "  --version          show the version and exit\n"
      "\n"
      "Flags of the form /X or -X other than /V and /D (first letter, upper or lower case) are\n"
      "ignored with a warning; so are names after the second and names of more than 8 characters\n"
      "(a double-byte letter, such as a kanji, counts as two).\n"
      "\n"
      "Exit status:\n"
      "  0   the editor was closed\n"
      "  1   the editor could not start: no display, its folder is missing or cannot be set up,\n"
      "      or its settings, panel table or libraries cannot be read (a message says which)\n"
      "  2   wrong usage: an unknown option of the form --name, --folder without a folder, an\n"
      "      argument that is not UTF-8 text, an empty name or one that holds a control character\n"
      "      or is no file name, /V without a project and a screen, or /D without a project");
}

// The folder of the running program.
std::string ProgramFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

// A failure before the editor's window: on standard error, and in a box when there is a display.
void ShowStartFailure(int argc, char** argv, const std::string& text) {
  std::fprintf(stderr, "qx: %s\n", text.c_str());
  if (!plat::StartWx(argc, argv)) return;
  {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    plat::ShowMessageBox({text, "qx", plat::BoxIcon::Stop, plat::BoxButtons::Ok});
  }
  plat::StopWx();
}

// Warns of a flag or name that the editor's command line passes over (see PrintUsage).
void WarnIgnoredArguments(const std::vector<const char*>& args) {
  int names = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a.size() > 0 && (a[0] == '/' || a[0] == '-')) {
      const char flag = a.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(a[1]))) : 0;
      if (flag != 'V' && flag != 'D') std::fprintf(stderr, "qx: ignored option %s\n", args[i]);
    } else if (!FitsCommandLineName(a) || names >= 2) {
      std::fprintf(stderr, "qx: ignored argument %s\n", args[i]);
    } else {
      ++names;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  bool folderGiven = false;
  std::vector<const char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintUsage();
      return 0;
    }
    if (a == "--version") {
      std::puts("qx " QX_VERSION);
      return 0;
    }
    if (a == "--folder") {
      if (i + 1 >= argc) return plat::UsageError("qx", "option --folder needs a value");
      folder = argv[++i];
      folderGiven = true;
    } else if (a.rfind("--folder=", 0) == 0) {
      folder = argv[i] + 9;
      folderGiven = true;
    } else if (a.rfind("--help=", 0) == 0 || a.rfind("--version=", 0) == 0) {
      return plat::UsageError("qx", "option " + std::string(a.substr(0, a.find('='))) + " takes no value");
    } else if (a.size() > 2 && a.substr(0, 2) == "--") {
      return plat::UsageError("qx", "unknown option " + std::string(a.substr(0, a.find('='))));
    } else {
      args.push_back(argv[i]);
    }
  }
  if (folderGiven && folder.empty()) return plat::UsageError("qx", "--folder needs a folder");
  // Before the toolkit sees the arguments (it converts them itself, and asks about those it
  // cannot): text that is no UTF-8, names that can name nothing, a flag without its names.
  if (!plat::IsUtf8(folder)) return plat::UsageError("qx", "the folder is not UTF-8 text: " + plat::ShownUtf8(folder));
  if (const std::string refusal = CommandLineRefusal(static_cast<int>(args.size()), args.data()); !refusal.empty())
    return plat::UsageError("qx", refusal);
  WarnIgnoredArguments(args);
  if (folder.empty()) {
    // An installed editor keeps the user's folder apart from the installed, read-only templates.
    const std::string templates = plat::InstalledDataFolder();
    if (templates.empty()) {
      folder = ProgramFolder(argv[0]);
    } else {
      folder = plat::UserDataFolder();
      std::string error;
      if (!plat::PrepareUserFolder(templates, folder, &error)) {
        ShowStartFailure(argc, argv, "Your program folder could not be set up: " + error);
        return 1;
      }
    }
  }
  std::error_code ec;
  folder = std::filesystem::absolute(folder, ec).lexically_normal().string();
  if (!std::filesystem::is_directory(folder, ec)) {
    // The system's reason where it has one (no such folder, a name too long, no permission).
    if (ec)
      std::fprintf(stderr, "qx: %s: %s\n", folder.c_str(), ec.message().c_str());
    else
      std::fprintf(stderr, "qx: %s is not a folder\n", folder.c_str());
    return 1;
  }
  // The editor works in its folder: projects name library members (bitmaps, textures, parts)
  // relative to it, and the build finds them from there.
  std::filesystem::current_path(folder, ec);
  if (ec) {
    std::fprintf(stderr, "qx: cannot work in %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  if (!plat::StartWx(argc, argv)) {
    std::fputs("qx: cannot open the display (is DISPLAY set?)\n", stderr);
    return 1;
  }
  plat::StartWindowReport();  // only for tests that ask for it
  int code = 1;
  {
    plat::WxUi ui;
    ui.SetProgramIcon(qxres::ProgramIcon());
    // The main window reaches the screen first; its bars follow at once.
    ui.HoldFrameBarsUntilShown(true);
    plat::ScopedUiBackend use(ui);
    qxres::RegisterEditorCursors();
    InstallDialogCheckMessages();
    // The settings file "QX.INI" lies beside the program file "QX" of the folder.
    // The editor holds paths in the code page, as the records hold names; the folder enters once.
    CQxApp app(plat::StoredPath((std::filesystem::path(folder) / "QX").string()));
    plat::Size screen = ui.ScreenClientArea();
    app.environment = SettingsEnvironment{screen.cx, screen.cy, SystemCharSet()};
    app.makeFrame = [](CQxApp& a) { return std::make_unique<CMainFrame>(a); };
    // The editing windows and the areas' services; dropped before the application object.
    AppWiring wiring(app);
    wiring.Install();
    if (app.InitInstance(static_cast<int>(args.size()), args.data())) {
      wiring.RefreshEnvironments();  // the opened project's panel and edition
      auto* frame = static_cast<CMainFrame*>(app.frame());
      // The end of the desktop's session (SIGTERM) ends the editor as the end of a session does.
      plat::WatchEndOfSession([frame](bool modalOpen) { return frame->EndSession(modalOpen); });
      code = ui.RunMainLoop(*frame);
      plat::WatchEndOfSession({});
    }
  }
  plat::StopWx();
  return code;
}
