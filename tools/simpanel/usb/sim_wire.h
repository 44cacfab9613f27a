#pragma once
// The messages between the stand-in USB interface library and the simulated panel, one message
// per datagram of a local SOCK_SEQPACKET socket (which keeps the boundaries, as a pipe of the
// panel's driver moves one packet per transfer). The library asks, the panel answers every
// request at once with one reply; a read finds either a packet or "nothing yet", and the library
// asks again until its time-out has passed, so the library keeps the time as the USB host does.
//
//   request                                   reply
//   'W' packet                (bulk OUT)       'w' result
//   'R' u32 capacity          (bulk IN)        'r' result [packet]
//   'C' setup(8) [OUT data]   (control)        'c' result u16 count [IN data]
//   'H' u8 pipe (0 in, 1 out) (clear halt)     'h' result
//   'X'                       (reset device)   'x' result
//
// Numbers are little-endian; the setup packet is the USB one (type, request, value, index,
// length).
#include <cstdint>
#include <string>
#include <vector>

namespace simpanel::usb {

using Message = std::vector<uint8_t>;

// The environment variable that names the panel's socket for the stand-in library.
constexpr char kSocketEnv[] = "TORNEL_SIM_SOCKET";
// Device paths of the stand-in: this prefix and the socket's path.
constexpr char kDevicePrefix[] = "sim:";

enum Result : uint8_t {
  kOk = 0,
  kNothingYet = 1,  // a read: the panel has no packet ready
  kStall = 2,       // the request is refused (an unknown control request)
  kOverflow = 3,    // a read: the packet is larger than the capacity asked for
};

// The largest message: a packet of the largest size the panel can name, with its header.
constexpr size_t kMaxMessage = 65535 + 16;

// Sockets: a listening socket at `path` (an old socket file there is replaced), a connection to
// it. Both return the descriptor or -1 with errno set.
int ListenAt(const std::string& path);
int ConnectTo(const std::string& path);
// Whether the process at the other end runs as this user.
bool SameUser(int fd);

}  // namespace simpanel::usb
