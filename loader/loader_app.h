#pragma once
// The loader's main dialog without its window: start-up, the Start/Retry and Break/End buttons,
// the control-line check boxes and close. A front end (dialog or terminal) shows the view and
// feeds the posted commands back through OnCommand on its main thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loader/com_port.h"
#include "loader/loader_settings.h"
#include "loader/loader_view.h"
#include "platform/serial/tick_clock.h"

namespace ferrandy {

// transferEnd: 0 a transfer runs (or was broken off), 1 the thread has finished, 2 "End" shown.
enum TransferEnd : int32_t { kTransferRuns = 0, kTransferFinished = 1, kTransferEndShown = 2 };

// Outcome of the last transfer, for the program's exit status.
enum class Outcome { None, Done, Failed, Cancelled };

constexpr int kCloseCommand = -1;

// A transfer over USB, supplied by the USB side of the loader. Run is called on the transfer
// thread and returns 0 when done; Cancel asks a running transfer to stop and may be called
// from any thread.
struct UsbHooks {
  std::function<int(const LoaderSettings&, LoaderView&)> run;
  std::function<void()> cancel;
};

class LoaderApp {
 public:
  LoaderApp(LoaderView& view, PortOpener opener, plat::TickClock& clock = plat::SystemTickClock());
  ~LoaderApp();

  // Start-up of the dialog; false when it ends at once (no argument, or the port cannot be opened).
  bool OnInitDialog(const std::vector<std::string>& args);
  void OnCommand(int id);
  void OnClose();
  // The control-line check boxes of the diagnosis layout: RTS and DTR follow the box, CTS and
  // DSR are set back to the lines' real states.
  void OnLineCheck(int id, bool ticked);

  // Commands posted from any thread, taken on the main thread.
  void PostCommand(int id);
  bool NextCommand(int* id, uint32_t waitMs);

  bool Ended() const { return ended_.load(); }
  int32_t transferEnd() const { return transferEnd_.load(); }
  Outcome outcome() const { return outcome_.load(); }
  // The start was refused for the command line's file names (none, an empty or an impossible
  // one): the program ends with the usage status.
  bool refusedNames() const { return !nameProblem_.empty(); }
  // What is wrong with them (UTF-8), for the program's error stream.
  const std::string& nameProblem() const { return nameProblem_; }
  const LoaderSettings& settings() const { return settings_; }
  ComPort* port() { return port_.get(); }

  void RefreshSettingsDisplay();
  // The serial port's device was changed in the settings: the next Start opens the port again.
  void ReopenPortAtNextStart() { reopen_ = true; }

  // Set before OnInitDialog: the USB transfer, and whether the control-line watch runs.
  UsbHooks usb;
  bool watchLines = true;
  // Runs on the main thread as each posted command is taken, before it is handled: a front end
  // that queues the threads' display changes applies them here, so that they come first.
  std::function<void()> beforeCommand;

 private:
  // Whether every file to be sent exists.
  bool FilesToSendExist() const;
  // Refuses (with its box) a line that names no file, or a name that can name no file.
  bool NamesUsable();
  // Reads each file a download sends once into settings_.sent and checks the transmission files
  // among them from those bytes: a file that cannot be read, and a transmission file that is cut
  // short, damaged, or built for another panel than the command line describes, is refused with
  // its box. The transfer then sends the bytes that were checked.
  bool ReadFilesToSend();
  struct Posted {
    int id;
    uint64_t run;  // the transfer run that posted it, 0 for the user's commands
  };
  void Post(int id, uint64_t run);
  void StartTransfer();
  void BreakOrEnd(uint64_t run);
  void StopRunningTransfer();
  void ShowOpenFailure();
  // Closes the port and opens its device again; false (after the box) when it cannot be opened.
  bool ReopenPort();

  LoaderView& view_;
  PortOpener opener_;
  plat::TickClock& clock_;
  LoaderSettings settings_;
  std::unique_ptr<ComPort> port_;
  std::thread worker_;
  std::atomic<int32_t> transferEnd_{kTransferRuns};
  std::atomic<Outcome> outcome_{Outcome::None};
  std::atomic<bool> ended_{false};
  uint64_t run_ = 0;
  bool reopen_ = false;
  std::string nameProblem_;

  std::mutex queueMutex_;
  std::condition_variable queueWake_;
  std::deque<Posted> queue_;
};

}  // namespace ferrandy
