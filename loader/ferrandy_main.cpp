// ferrandy: sends a built transmission file to the panel over a serial port (or USB) and
// fetches the panel's data back. With a display it shows its dialog; without one it runs in the
// terminal (see loader/terminal_view.h).
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "loader/loader_app.h"
#include "loader/loader_settings.h"
#include "loader/loader_strings.h"
#include "loader/port_config.h"
#include "loader/program_support.h"
#include "loader/single_instance.h"
#include "loader/terminal_view.h"
#include "loader/usb_library.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "qx_install_dirs.h"
#include "qx_version.h"
#if QX_LOADER_WINDOWED
#include "loader/window/ferrandy_window.h"
#include "platform/wx/toolkit_leaks.h"
#endif

namespace {

using namespace ferrandy;

const char kUsage[] =
    "Usage: ferrandy [/u | /d | /f | /k] [OPTION]... [--] FILE\n"
    "  or:  ferrandy /usb [/u | /d] [OPTION]... /dirFOLDER FILE...\n"
    "Sends a built transmission file to the panel, or fetches the panel's data, over a serial port\n"
    "or USB. An argument that starts with \"/\" and holds no other \"/\" is an option. The last\n"
    "argument names the file, or everything after \"--\" does: a path such as /x.YP5 goes after \"--\"\n"
    "(ferrandy /d -- /x.YP5); a USB transfer also sends the files named after the last option. Quote\n"
    "a path that holds blanks: any other argument that is no option is warned of and left out. A\n"
    "number may also follow its option as the next argument (/x 640).\n"
    "\n"
    "An unknown option letter (/zz) or a second transfer mode is warned of (\"The ignored command\n"
    "line option\") and left out, and an option whose number cannot be read is reported (\"Invalid\n"
    "command line option\"): in both cases the transfer goes on with the other settings.\n"
    "\n"
    "The settings file is $XDG_CONFIG_HOME/qx/ferrandy.ini (~/.config/qx/ferrandy.ini when\n"
    "XDG_CONFIG_HOME is unset), for an installed loader and one run from the build tree alike.\n"
    "The USB panel is the device whose id (VVVV:PPPP) the key PanelId of its section [Usb] names;\n"
    "$FERRANDY_TORNEL names another USB interface library than libtornel.so.\n"
    "Without a display the transfer runs in the terminal: type b (or press Ctrl-C) to break it\n"
    "off, r to retry once it has ended, Enter to close.\n"
    "\n"
    "Options:\n"
    "  /d            send FILE, a transmission file of user data, to the panel (the default)\n"
    "  /u            upload: fetch the panel's user data into FILE\n"
    "  /f            send FILE as the panel's system program\n"
    "  /k            send FILE as a font\n"
    "  /xW           the display width in dots the data was built for (default 640)\n"
    "  /yH           the display height in dots the data was built for (default 400)\n"
    "  /bBITS        the colour depth of the data: 1 monochrome (default), 4 16 colours,\n"
    "                8 256 colours\n"
    "  /cPORT        the serial port number n (default 1): the device that the key COMn of the\n"
    "                section [Serial] in ferrandy.ini names, else /dev/ttyS<n-1>\n"
    "  /sCODE        the line speed: 1 9600 bit/s, 2 38400, 4 57600, 5 115200; 3 (the default,\n"
    "                and any other number) the fastest rate the panel allows\n"
    "  /a            the panel is of the first generation (a .YP3 file, converted before it is\n"
    "                sent)\n"
    "  /e            show the English diagnostic texts in failure messages\n"
    "  /wSIZE        the size in bytes of data and system together, for the memory display\n"
    "  /vSIZE        the size in bytes of the backup data, for the memory display and the\n"
    "                backup check\n"
    "  /usb          transfer over USB instead of the serial port\n"
    "  /dirFOLDER    the folder on the panel for a USB transfer\n"
    "  --            end of the options: every later argument is a file\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0   the transfer finished\n"
    "  1   the transfer failed or was broken off, a file to send does not exist, the serial\n"
    "      port could not be opened, or the copy already running was kept; a transmission file\n"
    "      cut short, damaged or built for another panel is refused before the port is opened\n"
    "  2   wrong usage: no file named, an empty or impossible file name (too long, holding a\n"
    "      control character, not UTF-8), or an option of the form -x or --name other than\n"
    "      -h, --help and --version\n";

constexpr int kExitUsage = 2;

// Options of the GNU form that the loader does not have: a word starting with "-" before any
// "--" (a file whose name starts with "-" goes after "--").
bool RefuseUnknownOptions(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "ferrandy: unknown option %s\nTry 'ferrandy --help' for more information.\n", a.c_str());
      return true;
    }
  }
  return false;
}

// After the loader's own message on a start that went no further: the file it means and where
// the command line is explained (nothing more when only the port failed, or a file was refused:
// their messages say why).
void ExplainRefusedStart(const std::vector<std::string>& args, const std::string& nameProblem) {
  const ParseOutcome parsed = ParseCommandLine(args);
  const bool usage = args.empty() || !nameProblem.empty() || !parsed.messages.empty();
  if (!nameProblem.empty() || parsed.settings.files.empty()) {
    std::fprintf(stderr, "ferrandy: %s\n", nameProblem.empty() ? "no file was named" : nameProblem.c_str());
  } else if (parsed.settings.mode != kUpload) {
    for (const std::string& f : parsed.settings.files) {
      // The name as typed (UTF-8); the programs look paths up in the code page.
      const std::string held = plat::StoredPath(f);
      if (plat::IsFile(held)) continue;
      std::fprintf(stderr, "ferrandy: %s: %s\n", f.c_str(),
                   plat::PathExists(held) ? "not a file" : "no such file");
    }
  }
  if (usage) std::fputs("Try 'ferrandy --help' for more information.\n", stderr);
}

// The dialog logic that a signal may reach, published while it lives.
class SignalTarget {
 public:
  void Set(LoaderApp* app) {
    std::lock_guard<std::mutex> lock(m_);
    app_ = app;
  }
  // Ctrl-C breaks a running transfer off; otherwise, and for a close request, the program closes.
  void Deliver(int sig) {
    std::lock_guard<std::mutex> lock(m_);
    if (!app_) return;
    if (sig == SIGINT && app_->transferEnd() == kTransferRuns)
      app_->PostCommand(kBreakButton);
    else
      app_->PostCommand(kCloseCommand);
  }

 private:
  std::mutex m_;
  LoaderApp* app_ = nullptr;
};

void HandleTyped(LoaderApp& app, const std::string& line) {
  const std::string c = line.substr(0, line.find_first_of(" \t"));
  const bool ended = app.transferEnd() == kTransferEndShown;
  if ((c == "b" || c == "break") && app.transferEnd() == kTransferRuns) {
    app.PostCommand(kBreakButton);
  } else if ((c == "r" || c == "retry") && ended) {
    app.PostCommand(kStartButton);
  } else if ((c.empty() || c == "e" || c == "end" || c == "q") && ended) {
    app.PostCommand(kBreakButton);  // "End"
  }
}

int RunInTerminal(const std::vector<std::string>& args) {
  const bool interactive = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  TerminalInput input(STDIN_FILENO);
  TerminalView view(stdout, stderr, input, interactive);
  SignalTarget target;
  Signals signals([&](int sig) {
    input.Interrupt();  // a question waiting now is answered No
    target.Deliver(sig);
  });

  SingleInstance instance;
  if (!instance.Acquire([&] { return view.AskYesNo(LoadLoaderString(786), kCaption); })) return 1;

  UsbSide usb;
  LoaderApp app(view, OpenSerial);
  app.usb = usb.Hooks();
  // The terminal shows no control-line check boxes: a thread that mirrors CTS and DSR there
  // would only hold up the start of the transfer.
  app.watchLines = false;
  target.Set(&app);
  struct Unpublish {
    SignalTarget& t;
    ~Unpublish() { t.Set(nullptr); }
  } unpublish{target};
  if (!app.OnInitDialog(args)) {
    ExplainRefusedStart(args, app.nameProblem());
    return args.empty() || app.refusedNames() ? kExitUsage : 1;
  }

  // Typed lines and the end of the input are looked at before every wait, so that the program
  // closes as soon as a transfer that nobody can answer any more is over.
  while (!app.Ended()) {
    std::string line;
    while (input.TryCommand(&line)) HandleTyped(app, line);
    // Nobody can press End once the input has ended: close as soon as the transfer is over.
    if (app.transferEnd() == kTransferEndShown && input.AtEnd()) app.PostCommand(kBreakButton);
    int id = 0;
    if (app.NextCommand(&id, 100)) app.OnCommand(id);
  }
  return app.outcome() == Outcome::Done ? 0 : 1;
}

#if QX_LOADER_WINDOWED
// The window module: next to the program (the build tree, a plain copy) or in the library folder
// of the installation, both found from the program's own path. Null with the reason when it is
// in neither place or does not load.
void* LoadWindowModule(std::string* why) {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    *why = "the program's own folder is unknown";
    return nullptr;
  }
  std::string dir(exe, static_cast<size_t>(n));
  dir.resize(dir.rfind('/') + 1);
  for (const std::string& path : {dir + FERRANDY_WINDOW_MODULE,
                                  dir + QX_LIBRARY_FOLDER_FROM_PROGRAM "/" FERRANDY_WINDOW_MODULE}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    // Kept loaded until the program ends: the toolkit does not come apart cleanly.
    if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    const char* error = ::dlerror();
    *why = error ? error : path + " does not load";
    return nullptr;
  }
  *why = FERRANDY_WINDOW_MODULE " is neither next to the program nor in " + dir + QX_LIBRARY_FOLDER_FROM_PROGRAM;
  return nullptr;
}
#endif

// The dialog in a window, when there is a display and the window module loads; -1 when the
// program should run in the terminal instead.
int RunWindowed(int& argc, char** argv) {
#if QX_LOADER_WINDOWED
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!((display && *display) || (wayland && *wayland))) return -1;
  std::string why;
  void* module = LoadWindowModule(&why);
  auto run = module ? reinterpret_cast<FerrandyRunWindowedFn>(::dlsym(module, FERRANDY_WINDOW_ENTRY)) : nullptr;
  if (module && !run) why = FERRANDY_WINDOW_MODULE " has no entry " FERRANDY_WINDOW_ENTRY;
  if (!run) {
    std::fprintf(stderr, "ferrandy: no window (%s): running in the terminal\n", why.c_str());
    return -1;
  }
  return run(&argc, argv);
#else
  (void)argc;
  (void)argv;
  return -1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::puts("ferrandy " QX_VERSION);
    return 0;
  }
  if (RefuseUnknownOptions(args)) return kExitUsage;
  ApplyUsbPanelId(LoaderSettingsFile());
  sigset_t set;
  BlockSignals(&set);
  int status = RunWindowed(argc, argv);
  return status >= 0 ? status : RunInTerminal(args);
}
