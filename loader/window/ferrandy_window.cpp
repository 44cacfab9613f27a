// The window module's entry point: the loader's dialog on the windowed back end.
#include "loader/window/ferrandy_window.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/ui/icon/program_icon.h"
#include "loader/dialog/loader_dialog.h"
#include "loader/loader_strings.h"
#include "loader/program_support.h"
#include "loader/single_instance.h"
#include "platform/ui/backend.h"
#include "platform/wx/wx_ui.h"

namespace {

using namespace ferrandy;

int RunWindowed(int& argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!plat::StartWx(argc, argv)) return -1;
  int status = 1;
  {
    plat::WxUi ui;
    ui.SetProgramIcon(qxres::ProgramIcon());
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
      box.text = plat::ToUtf8(LoadLoaderString(786));  // the loader's texts are in the code page
      box.caption = kCaption;
      box.buttons = plat::BoxButtons::YesNo;
      return plat::ShowMessageBox(box) == plat::kIdYes;
    };
    if (instance.Acquire(ask)) {
      shown = true;
      dialog.DoModal();
      shown = false;
      status = dialog.app().outcome() == Outcome::Done ? 0 : dialog.app().refusedNames() ? 2 : 1;
    }
  }
  plat::StopWx();
  return status;
}

}  // namespace

extern "C" int ferrandy_run_windowed(int* argc, char** argv) {
  // Nothing of C++ crosses into the program.
  try {
    return RunWindowed(*argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ferrandy: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "ferrandy: the window ended with an unexpected error\n");
  }
  return 1;
}
