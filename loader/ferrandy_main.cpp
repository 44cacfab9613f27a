// ferrandy: sends a built transmission file to the panel over a serial port (or USB) and
// fetches the panel's data back. With a display it shows its dialog; without one it runs in the
// terminal (see loader/terminal_view.h).
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loader/dialog/loader_dialog.h"
#include "loader/loader_app.h"
#include "loader/loader_strings.h"
#include "loader/port_config.h"
#include "loader/single_instance.h"
#include "loader/terminal_view.h"
#include "loader/usb_library.h"
#include "loader/usb_session.h"
#include "platform/serial/termios_port.h"
#include "platform/ui/backend.h"
#if QX_LOADER_WINDOWED
#include "platform/wx/toolkit_leaks.h"
#include "platform/wx/wx_ui.h"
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
    "off, r to retry once it has ended, Enter to close.\n";

std::unique_ptr<plat::SerialPort> OpenSerial(int comPort, std::string* error) {
  const std::string device = SerialDevicePath(comPort, LoaderSettingsFile());
  if (device.empty()) {
    *error = "no serial port " + std::to_string(comPort);
  } else if (auto port = plat::TermiosPort::Open(device, error)) {
    return port;
  }
  std::fprintf(stderr, "ferrandy: %s\n", error->c_str());
  return nullptr;
}

// The USB transfer: each Start or Retry makes a new worker (which loads the USB library and
// connects to the panel) on the transfer thread; Break cancels the running file operation at its
// next data packet and stops the transfer at its next poll.
struct UsbSide {
  UsbSession session{plat::SystemTickClock()};
  UsbHooks Hooks() {
    UsbHooks h;
    h.run = [this](const LoaderSettings& s, LoaderView& v) { return session.Run(s, v); };
    h.cancel = [this] { session.Cancel(); };
    return h;
  }
};

// The signals the program takes on a thread of its own: Ctrl-C, the close request of another
// copy (SIGTERM) and a hang-up. They are blocked in every thread from the start of main, so only
// this thread sees them; SIGUSR1 only ends it.
void BlockSignals(sigset_t* set) {
  sigemptyset(set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(set, s);
  pthread_sigmask(SIG_BLOCK, set, nullptr);
}

class Signals {
 public:
  explicit Signals(std::function<void(int)> handler) : handler_(std::move(handler)) {
    sigemptyset(&set_);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&set_, s);
    thread_ = std::thread([this] {
      for (;;) {
        int sig = 0;
        if (sigwait(&set_, &sig) != 0) continue;
        if (sig == SIGUSR1) return;
        handler_(sig);
      }
    });
  }
  ~Signals() {
    ::kill(::getpid(), SIGUSR1);
    thread_.join();
  }

 private:
  sigset_t set_;
  std::function<void(int)> handler_;
  std::thread thread_;
};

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
  target.Set(&app);
  struct Unpublish {
    SignalTarget& t;
    ~Unpublish() { t.Set(nullptr); }
  } unpublish{target};
  if (!app.OnInitDialog(args)) return args.empty() ? 2 : 1;

  while (!app.Ended()) {
    int id = 0;
    if (app.NextCommand(&id, 100)) {
      app.OnCommand(id);
      continue;
    }
    std::string line;
    while (input.TryCommand(&line)) HandleTyped(app, line);
    // Nobody can press End once the input has ended: close as soon as the transfer is over.
    if (app.transferEnd() == kTransferEndShown && input.AtEnd()) app.PostCommand(kBreakButton);
  }
  return app.outcome() == Outcome::Done ? 0 : 1;
}

// The dialog in a window, when there is a display and the program has the windowed back end;
// -1 when the program should run in the terminal instead.
int RunWindowed(int& argc, char** argv, const std::vector<std::string>& args) {
#if QX_LOADER_WINDOWED
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!((display && *display) || (wayland && *wayland)) || !plat::StartWx(argc, argv)) return -1;
  int status = 1;
  {
    plat::WxUi ui;
    plat::ScopedUiBackend scope(ui);
    UsbSide usb;
    LoaderDialog dialog(args, OpenSerial, plat::SystemTickClock(), usb.Hooks());
    std::atomic<bool> shown{false};
    // A close request from another copy closes the dialog as its close box does.
    Signals signals([&](int sig) {
      if (sig != SIGINT && shown) dialog.OnCancel();
    });
    SingleInstance instance;
    auto ask = [] {
      plat::MessageBoxSpec box;
      box.text = LoadLoaderString(786);
      box.caption = kCaption;
      box.buttons = plat::BoxButtons::YesNo;
      return plat::ShowMessageBox(box) == plat::kIdYes;
    };
    if (instance.Acquire(ask)) {
      shown = true;
      dialog.DoModal();
      shown = false;
      status = dialog.app().outcome() == Outcome::Done ? 0 : 1;
    }
  }
  plat::StopWx();
  return status;
#else
  (void)argc;
  (void)argv;
  (void)args;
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
  ApplyUsbPanelId(LoaderSettingsFile());
  sigset_t set;
  BlockSignals(&set);
  int status = RunWindowed(argc, argv, args);
  return status >= 0 ? status : RunInTerminal(args);
}
