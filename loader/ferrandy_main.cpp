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
#include "loader/loader_strings.h"
#include "loader/port_config.h"
#include "loader/program_support.h"
#include "loader/single_instance.h"
#include "loader/terminal_view.h"
#include "loader/usb_library.h"
#include "qx_install_dirs.h"
#include "qx_version.h"
#if QX_LOADER_WINDOWED
#include "loader/window/ferrandy_window.h"
#include "platform/wx/toolkit_leaks.h"
#endif

namespace {

using namespace ferrandy;

const char kUsage[] =
    "usage: ferrandy [/u | /d | /f | /k] [/xW] [/yH] [/bBITS] [/cPORT] [/sCODE] [/a] [/e]\n"
    "                [/wSIZE] [/vSIZE] [--] FILE\n"
    "       ferrandy /usb [/u | /d] /dirFOLDER FILE...\n"
    "Sends a transmission file to the panel (/d, the default), a system program (/f) or a font\n"
    "(/k), or fetches the panel's data into FILE (/u); a file to send must exist. An argument that\n"
    "starts with \"/\" and holds no other \"/\" is an option: a path such as /x.YP5 goes after \"--\"\n"
    "(ferrandy /d -- /x.YP5). Serial port n is the device named by the key COMn of the section\n"
    "[Serial] in the settings file ferrandy.ini, /dev/ttyS<n-1> otherwise; the file is\n"
    "$XDG_CONFIG_HOME/qx/ferrandy.ini for an installed loader, $XDG_CONFIG_HOME/ferrandy.ini\n"
    "for one run from the build tree (~/.config when XDG_CONFIG_HOME is unset).\n"
    "The USB panel is the device whose id (VVVV:PPPP) the key PanelId of the section [Usb] names;\n"
    "$FERRANDY_TORNEL names another USB interface library than libtornel.so.\n"
    "Without a display the transfer runs in the terminal: type b (or press Ctrl-C) to break it\n"
    "off, r to retry once it has ended, Enter to close.\n"
    "--help shows this text, --version the version.\n";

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
  if (!app.OnInitDialog(args)) return args.empty() ? 2 : 1;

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
  ApplyUsbPanelId(LoaderSettingsFile());
  sigset_t set;
  BlockSignals(&set);
  int status = RunWindowed(argc, argv);
  return status >= 0 ? status : RunInTerminal(args);
}
