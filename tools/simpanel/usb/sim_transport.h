#pragma once
// The stand-in for the USB stack behind the USB interface library's exports: the panel is the
// simulated panel listening on the local socket named by TORNEL_SIM_SOCKET, and its device path
// is "sim:" followed by the socket's path. Requests go to the panel as messages (sim_wire.h);
// reads poll the panel until the time-out of the transfer has passed.
#include <memory>

#include "usbif/transport.h"

namespace simpanel::usb {

std::unique_ptr<tornel::Transport> MakeSocketTransport();

// How long the library waits for the panel's answer to one request before it counts the panel
// as gone, and the pause between two reads that found nothing yet.
constexpr unsigned kAnswerTimeoutMs = 5000;
constexpr unsigned kPollPauseMs = 1;

}  // namespace simpanel::usb
