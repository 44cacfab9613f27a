/*
 * Opens a numbered serial port through its configured device, wraps a USB session in callbacks,
 * and gives signals to a handler on their own thread. BlockSignals must run before other threads
 * start, since they inherit its mask and sigwait needs the signals blocked.
 */
#include "loader/program_support.h"

#include <unistd.h>

#include "loader/port_config.h"
#include "platform/serial/termios_port.h"

namespace ferrandy {

std::unique_ptr<plat::SerialPort> OpenSerial(int comPort, std::string* error) {
  const std::string device = SerialDevicePath(comPort, LoaderSettingsFile());
  if (device.empty()) {
    *error = "no serial port " + std::to_string(comPort);
  } else if (auto port = plat::TermiosPort::Open(device, error)) {
    return port;
  }
  return nullptr;  // the port's box shows the reason
}

UsbHooks UsbSide::Hooks() {
  // The hooks hold this, so the UsbSide must outlive them and stay at its address.
  UsbHooks h;
  h.run = [this](const LoaderSettings& s, LoaderView& v) { return session.Run(s, v); };
  h.cancel = [this] { session.Cancel(); };
  return h;
}

namespace {

void TakenSignals(sigset_t* set) {
  sigemptyset(set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(set, s);
}

}  // namespace

void BlockSignals(sigset_t* set) {
  TakenSignals(set);
  pthread_sigmask(SIG_BLOCK, set, nullptr);
}

Signals::Signals(std::function<void(int)> handler) : handler_(std::move(handler)) {
  TakenSignals(&set_);
  thread_ = std::thread([this] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set_, &sig) != 0) continue;
      if (sig == SIGUSR1) return;
      handler_(sig);
    }
  });
}

Signals::~Signals() {
  ::kill(::getpid(), SIGUSR1);
  // Waits until a handler still running has returned.
  thread_.join();
}

}  // namespace ferrandy
