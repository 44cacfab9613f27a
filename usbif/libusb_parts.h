#pragma once
// The parts of the libusb transport that need no device: how libusb's results become errno
// values (and so the reasons of the overlapped transfers), and where a panel's pipes are in its
// configuration. Only the transport and its tests include this header.
#include <libusb-1.0/libusb.h>

#include <cstdint>

namespace tornel {

// errno value of a libusb call's result (0 for success).
int ErrnoOf(int libusbError);
// errno value of a finished asynchronous transfer's status: a cancelled one gives ECANCELED.
int ErrnoOfStatus(libusb_transfer_status status);

// A panel's pipes: its interface number and the two bulk endpoint addresses.
struct Pipes {
  int interface = -1;
  uint8_t in = 0;
  uint8_t out = 0;
};
// The first interface whose first setting has a bulk IN and a bulk OUT endpoint (the first of
// each); false when none has both.
bool FindPipes(const libusb_config_descriptor& config, Pipes& pipes);

}  // namespace tornel
