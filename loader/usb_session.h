#pragma once
// The USB transfers of one loader run, as the dialog drives them: every Start or Retry makes a
// new worker (which loads the USB interface library and connects) and runs the transfer on the
// calling transfer thread; Break cancels it from any thread. The worker of a run lives until the
// next run or the end of the session, so the panel can finish storing a file after a Break.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "loader/loader_settings.h"
#include "loader/loader_view.h"
#include "loader/usb_worker.h"

namespace ferrandy {

class UsbSession {
 public:
  using LibraryLoader = std::function<std::unique_ptr<TornelLibrary>()>;

  // By default the library is loaded from TornelPath().
  explicit UsbSession(plat::TickClock& clock, LibraryLoader load = {});
  ~UsbSession();

  // One transfer, on the transfer thread: 0 when every file was transferred, 1 otherwise (the
  // status line shows why; nothing is shown after a Break).
  int Run(const LoaderSettings& settings, LoaderView& view);
  // Break: the running file operation ends at its next data packet, the transfer at its next poll.
  void Cancel();

 private:
  plat::TickClock& clock_;
  LibraryLoader load_;
  std::mutex mutex_;
  std::shared_ptr<UsbWorker> worker_;
  std::atomic<bool> stop_{false};
};

}  // namespace ferrandy
