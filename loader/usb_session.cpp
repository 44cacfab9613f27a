#include "loader/usb_session.h"

#include <utility>

namespace ferrandy {

UsbSession::UsbSession(plat::TickClock& clock, LibraryLoader load)
    : clock_(clock), load_(std::move(load)) {
  if (!load_) load_ = [] { return LoadTornel(TornelPath()); };
}

UsbSession::~UsbSession() {
  std::shared_ptr<UsbWorker> last;
  {
    std::lock_guard lock(mutex_);
    last = std::move(worker_);
  }
  // Destroying the worker cancels its operation and waits for its thread.
}

int UsbSession::Run(const LoaderSettings& settings, LoaderView& view) {
  std::shared_ptr<UsbWorker> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::move(worker_);
  }
  previous.reset();  // waits until the previous run's worker has let go of the panel
  auto worker = std::make_shared<UsbWorker>(load_(), clock_);
  {
    std::lock_guard lock(mutex_);
    worker_ = worker;
    if (stop_) worker->Cancel();  // a Break that came before the worker was there
  }
  UsbTransfer transfer(*worker, view, clock_, settings, stop_);
  int text = transfer.Run();
  stop_ = false;  // a Break from now on is for a run that has ended
  return text == 388 ? 0 : 1;
}

void UsbSession::Cancel() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  if (worker_) worker_->Cancel();
}

}  // namespace ferrandy
