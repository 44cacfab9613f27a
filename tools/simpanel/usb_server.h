#pragma once
// The simulated panel's USB side on a local socket: it answers the stand-in USB interface
// library's requests (tools/simpanel/usb/sim_wire.h) from a UsbPanel. Every request is answered
// at once; a reply the panel is still working on is "nothing yet" until its time has come.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "tools/simpanel/usb/sim_wire.h"
#include "tools/simpanel/usb_panel.h"

namespace simpanel {

// The answer to one request at the time `nowMs`.
usb::Message AnswerUsbRequest(UsbPanel& panel, const usb::Message& request, uint32_t nowMs);

class UsbServer {
 public:
  // Listens at `socketPath`; the socket file is removed again when the server goes.
  static plat::Result<std::unique_ptr<UsbServer>> Listen(const std::string& socketPath,
                                                         UsbPanel& panel);
  ~UsbServer();
  UsbServer(const UsbServer&) = delete;
  UsbServer& operator=(const UsbServer&) = delete;

  // Takes connections and answers requests for up to `waitMs`; false when listening failed.
  bool Serve(int waitMs);

 private:
  UsbServer(int listenFd, std::string path, UsbPanel& panel);

  int listen_;
  std::string path_;
  UsbPanel& panel_;
  std::vector<int> clients_;
  std::vector<uint8_t> buffer_;
};

// The storage card as a host folder: its folders and files become the panel's below
// "\Storage Card", and every file the panel stores and folder it makes afterwards is written
// there. The number of files taken, or why the folder cannot serve.
plat::Result<int> AttachStorage(UsbPanel& panel, const std::string& dir);

// Milliseconds of the monotonic clock, wrapping like the panel's tick counter.
uint32_t MonotonicMs();

}  // namespace simpanel
