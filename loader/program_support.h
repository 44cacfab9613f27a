#pragma once
// What the loader program needs in the terminal and in its window alike: the serial port it
// opens by number, the USB side of its transfers and the signals it takes on a thread of its own.
#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "loader/loader_app.h"
#include "loader/usb_session.h"
#include "platform/serial/tick_clock.h"
#include "platform/serial/serial_port.h"

namespace ferrandy {

// Serial port n as the settings name it; null with the reason in *error when it cannot be
// opened (the port's message box shows it).
std::unique_ptr<plat::SerialPort> OpenSerial(int comPort, std::string* error);

// The USB transfer: each Start or Retry makes a new worker (which loads the USB library and
// connects to the panel) on the transfer thread; Break cancels the running file operation at its
// next data packet and stops the transfer at its next poll.
struct UsbSide {
  UsbSession session{plat::SystemTickClock()};
  UsbHooks Hooks();
};

// The signals the program takes on a thread of its own: Ctrl-C, the close request of another
// copy (SIGTERM) and a hang-up. They are blocked in every thread from the start of main, so only
// that thread sees them; SIGUSR1 only ends it.
void BlockSignals(sigset_t* set);

class Signals {
 public:
  explicit Signals(std::function<void(int)> handler);
  ~Signals();
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;

 private:
  sigset_t set_;
  std::function<void(int)> handler_;
  std::thread thread_;
};

}  // namespace ferrandy
