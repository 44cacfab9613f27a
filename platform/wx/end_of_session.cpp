/*
 * SIGTERM sets a flag, and a repeating wxTimer turns that flag into calls of the handler on the
 * main loop. The flag is a sig_atomic_t because the signal handler may do little more than store
 * to it. WatchEndOfSession drops the old timer first, then sets the signal's action, and starts a
 * new timer only for a non-empty handler.
 */
#include "platform/wx/end_of_session.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <csignal>
#include <memory>
#include <utility>

namespace plat {

namespace {

volatile std::sig_atomic_t g_requested = 0;

void OnTerminate(int) { g_requested = 1; }

bool ModalOpen() {
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal()) return true;
  return false;
}

class SessionWatch : public wxTimer {
 public:
  explicit SessionWatch(std::function<bool(bool)> handle) : handle_(std::move(handle)) {}
  void Notify() override {
    if (g_requested) {
      g_requested = 0;
      pending_ = true;
    }
    if (!pending_ || running_) return;
    // The handler may open boxes (the editors' questions), whose loops run this timer again.
    running_ = true;
    // A false result leaves pending_ set, so the next tick, 250 ms later, asks again without a new
    // signal.
    pending_ = !handle_(ModalOpen());
    running_ = false;
  }

 private:
  std::function<bool(bool)> handle_;
  bool pending_ = false;
  bool running_ = false;
};

std::unique_ptr<SessionWatch>& Watch() {
  static std::unique_ptr<SessionWatch> watch;
  return watch;
}

}  // namespace

void WatchEndOfSession(std::function<bool(bool modalOpen)> handle) {
  Watch().reset();
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = handle ? OnTerminate : SIG_DFL;
  sigaction(SIGTERM, &sa, nullptr);
  if (!handle) return;
  Watch() = std::make_unique<SessionWatch>(std::move(handle));
  Watch()->Start(250);
}

}  // namespace plat
