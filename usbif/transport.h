#pragma once
// The narrow seam between the library's logic and the USB stack: find panels, open one, move
// bulk packets with a time-out (waiting or overlapped), send control requests, clear a halt, reset.
// The libusb implementation lives in libusb_transport.cpp; tests put a fake panel behind it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tornel {

enum class Pipe { In, Out };

// A USB setup packet; the data stage is up to `length` bytes.
struct Setup {
  uint8_t requestType = 0;
  uint8_t request = 0;
  uint16_t value = 0;
  uint16_t index = 0;
  uint16_t length = 0;
};

// The outcome of one transfer: 0 or an errno value, and the bytes moved (also on a time-out).
struct IoResult {
  int error = 0;
  size_t count = 0;
};

// One bulk transfer in flight. Destroying it before it completed cancels it and waits.
class AsyncTransfer {
 public:
  virtual ~AsyncTransfer() = default;
  // Waits up to `ms` for completion; true once the transfer has completed (also after a cancel).
  virtual bool Wait(unsigned ms) = 0;
  // Asks for the transfer to stop; it still completes, with ECANCELED unless it finished first.
  virtual void Cancel() = 0;
  // Valid after Wait returned true.
  virtual IoResult Result() const = 0;
};

// One opened panel with its claimed interface.
class UsbDevice {
 public:
  virtual ~UsbDevice() = default;
  // timeoutMs 0 waits without limit.
  virtual IoResult Bulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs) = 0;
  // `data` holds at least setup.length bytes; an IN request fills it.
  virtual IoResult Control(const Setup& setup, uint8_t* data, unsigned timeoutMs) = 0;
  // 0 with the transfer in `out`, or the errno value of a failed start.
  virtual int StartBulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs,
                        std::unique_ptr<AsyncTransfer>& out) = 0;
  virtual int ClearHalt(Pipe pipe) = 0;
  virtual int Reset() = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Paths of the panels present now, in a stable order.
  virtual std::vector<std::string> List() = 0;
  // 0 with the device in `out`, or an errno value (ENOENT when no panel has that path).
  virtual int Open(const std::string& path, std::unique_ptr<UsbDevice>& out) = 0;
};

// A vendor and product id as "VVVV:PPPP" (1 to 4 hex digits each); empty when malformed.
struct UsbId {
  uint16_t vendor = 0;
  uint16_t product = 0;
};
std::optional<UsbId> ParseUsbId(std::string_view text);

// The libusb-1.0 transport; panels are matched by the id in the environment (see tornel.h).
std::unique_ptr<Transport> MakeLibusbTransport();

}  // namespace tornel
