// The transport over libusb-1.0: panels are the devices with the configured vendor and product id;
// the first interface with a bulk IN and a bulk OUT endpoint carries the two pipes.
#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "usbif/libusb_parts.h"
#include "usbif/tornel.h"
#include "usbif/transport.h"

namespace tornel {

// Splits at the first colon and reads each half as one to four hex digits: "1a2b:0c3d" gives
// 0x1a2b and 0x0c3d. A second colon ends up in the product half and fails there, because it is not
// a hex digit.
std::optional<UsbId> ParseUsbId(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto hex = [](std::string_view s, uint16_t& out) {
    if (s.empty() || s.size() > 4) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // check is what refuses "0c3g", which parses as far as 0c3.
    return ec == std::errc() && end == s.data() + s.size();
  };
  UsbId id;
  if (!hex(text.substr(0, colon), id.vendor) || !hex(text.substr(colon + 1), id.product)) {
    return std::nullopt;
  }
  return id;
}

// Turns libusb's negative return codes into positive errno values. Codes without a case of their
// own become EIO, so a failure never reads as 0.
int ErrnoOf(int libusbError) {
  switch (libusbError) {
    case LIBUSB_SUCCESS: return 0;
    case LIBUSB_ERROR_TIMEOUT: return ETIMEDOUT;
    case LIBUSB_ERROR_PIPE: return EPIPE;
    case LIBUSB_ERROR_NO_DEVICE: return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND: return ENOENT;
    case LIBUSB_ERROR_BUSY: return EBUSY;
    case LIBUSB_ERROR_ACCESS: return EACCES;
    case LIBUSB_ERROR_OVERFLOW: return EOVERFLOW;
    case LIBUSB_ERROR_INTERRUPTED: return EINTR;
    case LIBUSB_ERROR_NO_MEM: return ENOMEM;
    case LIBUSB_ERROR_NOT_SUPPORTED: return ENOTSUP;
    case LIBUSB_ERROR_INVALID_PARAM: return EINVAL;
    default: return EIO;
  }
}

// Completion statuses are a different enum from the return codes above, so the two mappings cannot
// be swapped. A cancelled transfer becomes ECANCELED here, and the general transfer error falls
// through to EIO.
int ErrnoOfStatus(libusb_transfer_status status) {
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return 0;
    case LIBUSB_TRANSFER_TIMED_OUT: return ETIMEDOUT;
    case LIBUSB_TRANSFER_CANCELLED: return ECANCELED;
    case LIBUSB_TRANSFER_STALL: return EPIPE;
    case LIBUSB_TRANSFER_NO_DEVICE: return ENODEV;
    case LIBUSB_TRANSFER_OVERFLOW: return EOVERFLOW;
    default: return EIO;
  }
}

// Looks only at alternate setting 0 of each interface. pipes is written only when one interface
// offers both directions; endpoints of two interfaces are never combined.
bool FindPipes(const libusb_config_descriptor& config, Pipes& pipes) {
  bool found = false;
  for (int i = 0; i < config.bNumInterfaces && !found; ++i) {
    const libusb_interface& itf = config.interface[i];
    if (itf.num_altsetting < 1) continue;
    const libusb_interface_descriptor& alt = itf.altsetting[0];
    // Zero means "not seen yet". It cannot clash with a bulk endpoint, since endpoint number 0 is
    // reserved for control transfers.
    uint8_t in = 0, out = 0;
    for (int e = 0; e < alt.bNumEndpoints; ++e) {
      const libusb_endpoint_descriptor& ep = alt.endpoint[e];
      // The low two bits of bmAttributes hold the transfer type; the bits above them carry other
      // properties and must be masked off first.
      if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      bool isIn = (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
      if (isIn && !in) in = ep.bEndpointAddress;
      if (!isIn && !out) out = ep.bEndpointAddress;
    }
    if (in && out) {
      pipes = {alt.bInterfaceNumber, in, out};
      found = true;
    }
  }
  return found;
}

namespace {

bool FindDevicePipes(libusb_device* dev, Pipes& pipes) {
  libusb_config_descriptor* config = nullptr;
  // A device that is not configured has no active descriptor, so the first configuration is tried
  // instead. Pipes holds copied numbers, which lets the descriptor be freed before returning.
  if (libusb_get_active_config_descriptor(dev, &config) != 0 &&
      libusb_get_config_descriptor(dev, 0, &config) != 0) {
    return false;
  }
  bool found = FindPipes(*config, pipes);
  libusb_free_config_descriptor(config);
  return found;
}

// "usb:<bus>-<port>.<port>...", with a sort key that orders panels by bus and port chain.
struct Located {
  std::string path;
  // Compared as integers, so port 2 sorts before port 10; as text, "usb:1-10" would come before
  // "usb:1-2".
  std::vector<int> key;
  // Borrowed from the device list, so it is valid only until ForEachPanel frees that list.
  libusb_device* dev = nullptr;
  Pipes pipes;
};

// Bus 1 with the port chain 2, 4 gives the path "usb:1-2.4" and the key {1, 2, 4}. A negative
// count from libusb, as when the chain does not fit in ports, drops the device.
bool Locate(libusb_device* dev, Located& out) {
  uint8_t ports[8];
  int n = libusb_get_port_numbers(dev, ports, sizeof ports);
  if (n < 0) return false;
  out.dev = dev;
  out.key = {libusb_get_bus_number(dev)};
  out.path = "usb:" + std::to_string(libusb_get_bus_number(dev)) + "-";
  if (n == 0) {
    out.key.push_back(libusb_get_device_address(dev));
    out.path += "0";
  }
  for (int i = 0; i < n; ++i) {
    out.key.push_back(ports[i]);
    out.path += (i ? "." : "") + std::to_string(ports[i]);
  }
  return true;
}

// Owns one libusb transfer. The callback writes through user_data into completed_, so the object
// must stay at one address while the transfer is in flight.
class LibusbTransfer final : public AsyncTransfer {
 public:
  LibusbTransfer(libusb_context* ctx, libusb_transfer* t) : ctx_(ctx), t_(t) {
    t_->user_data = &completed_;
  }
  ~LibusbTransfer() override {
    // libusb may still use the transfer and the caller's buffer until the callback has run, so an
    // unfinished transfer is cancelled and events are handled until completion arrives. Only then
    // may it be freed.
    if (!completed_) {
      Cancel();
      while (!completed_) Wait(100);
    }
    libusb_free_transfer(t_);
  }
  // A transfer whose submit failed has nothing to wait for.
  void NeverStarted() { completed_ = 1; }
  static void LIBUSB_CALL Done(libusb_transfer* t) { *static_cast<int*>(t->user_data) = 1; }

  bool Wait(unsigned ms) override {
    if (completed_) return true;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    // Passing completed_ lets libusb return early if another thread has already handled the
    // completion. The return code is not used; completed_ alone decides the answer.
    libusb_handle_events_timeout_completed(ctx_, &tv, &completed_);
    return completed_ != 0;
  }
  void Cancel() override {
    // This only requests cancellation. The transfer ends when a later Wait runs the callback.
    if (!completed_) libusb_cancel_transfer(t_);
  }
  IoResult Result() const override {
    // Meaningful only after Wait has returned true. Bytes moved before an error or time-out are
    // still counted.
    return {ErrnoOfStatus(t_->status), static_cast<size_t>(std::max(0, t_->actual_length))};
  }

 private:
  libusb_context* ctx_;
  libusb_transfer* t_;
  int completed_ = 0;
};

// Owns an open handle whose interface is already claimed, and releases the interface before
// closing. The context belongs to the transport, which must outlive the device.
class LibusbDevice final : public UsbDevice {
 public:
  LibusbDevice(libusb_context* ctx, libusb_device_handle* h, Pipes pipes)
      : ctx_(ctx), h_(h), pipes_(pipes) {}
  ~LibusbDevice() override {
    libusb_release_interface(h_, pipes_.interface);
    libusb_close(h_);
  }

  IoResult Bulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs) override {
    // libusb takes an int length, so larger sizes are refused before the cast could change them.
    if (length > INT_MAX) return {EINVAL, 0};
    int done = 0;
    int rc = libusb_bulk_transfer(h_, Endpoint(pipe), data, static_cast<int>(length), &done,
                                  timeoutMs);
    // The count is passed on with an error too, since a transfer that times out may have moved
    // part of the data.
    return {ErrnoOf(rc), static_cast<size_t>(std::max(0, done))};
  }

  IoResult Control(const Setup& s, uint8_t* data, unsigned timeoutMs) override {
    int rc = libusb_control_transfer(h_, s.requestType, s.request, s.value, s.index, data,
                                     s.length, timeoutMs);
    // One return value serves two purposes: negative is an error, anything else is the number of
    // bytes in the data stage.
    if (rc < 0) return {ErrnoOf(rc), 0};
    return {0, static_cast<size_t>(rc)};
  }

  // On success the caller must keep data alive until the transfer has completed or been destroyed.
  // On failure out is left untouched.
  int StartBulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs,
                std::unique_ptr<AsyncTransfer>& out) override {
    if (length > INT_MAX) return EINVAL;
    libusb_transfer* t = libusb_alloc_transfer(0);
    if (!t) return ENOMEM;
    libusb_fill_bulk_transfer(t, h_, Endpoint(pipe), data, static_cast<int>(length),
                              &LibusbTransfer::Done, nullptr, timeoutMs);
    auto transfer = std::make_unique<LibusbTransfer>(ctx_, t);
    if (int rc = libusb_submit_transfer(t); rc != 0) {
      // Must come before the return: the callback will not run for this transfer, and the
      // destructor would otherwise wait for it forever.
      transfer->NeverStarted();
      return ErrnoOf(rc);
    }
    out = std::move(transfer);
    return 0;
  }

  int ClearHalt(Pipe pipe) override { return ErrnoOf(libusb_clear_halt(h_, Endpoint(pipe))); }
  int Reset() override { return ErrnoOf(libusb_reset_device(h_)); }

 private:
  uint8_t Endpoint(Pipe pipe) const { return pipe == Pipe::In ? pipes_.in : pipes_.out; }
  libusb_context* ctx_;
  libusb_device_handle* h_;
  Pipes pipes_;
};

class LibusbTransport final : public Transport {
 public:
  LibusbTransport() {
    // A null context makes ForEachPanel return at once, so List is empty and Open gives ENOENT.
    if (libusb_init(&ctx_) != 0) ctx_ = nullptr;
  }
  ~LibusbTransport() override {
    if (ctx_) libusb_exit(ctx_);
  }

  std::vector<std::string> List() override {
    std::vector<std::string> paths;
    ForEachPanel([&](Located& p) {
      paths.push_back(p.path);
      return false;
    });
    return paths;
  }

  int Open(const std::string& path, std::unique_ptr<UsbDevice>& out) override {
    int result = ENOENT;
    // Opening happens inside the walk because p.dev is valid only there; the open handle keeps its
    // own reference to the device. The first matching path ends the walk, whether or not it opens.
    ForEachPanel([&](Located& p) {
      if (p.path != path) return false;
      libusb_device_handle* h = nullptr;
      if (int rc = libusb_open(p.dev, &h); rc != 0) {
        result = ErrnoOf(rc);
        return true;
      }
      libusb_set_auto_detach_kernel_driver(h, 1);  // not every platform has kernel drivers to detach
      if (int rc = libusb_claim_interface(h, p.pipes.interface); rc != 0) {
        // No LibusbDevice owns the handle yet, so it has to be closed here.
        libusb_close(h);
        result = ErrnoOf(rc);
        return true;
      }
      out = std::make_unique<LibusbDevice>(ctx_, h, p.pipes);
      result = 0;
      return true;
    });
    return result;
  }

 private:
  // Calls fn for each present panel in path order until it returns true.
  template <typename Fn>
  void ForEachPanel(Fn&& fn) {
    if (!ctx_) return;
    // Read on every walk, so a changed id takes effect at the next List or Open.
    const char* text = std::getenv(TORNEL_USB_ID_ENV);
    auto id = ParseUsbId(text ? text : "");
    if (!id) return;
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(ctx_, &list);
    if (n < 0) return;
    std::vector<Located> panels;
    for (ssize_t i = 0; i < n; ++i) {
      libusb_device_descriptor desc;
      if (libusb_get_device_descriptor(list[i], &desc) != 0) continue;
      if (desc.idVendor != id->vendor || desc.idProduct != id->product) continue;
      Located p;
      if (!Locate(list[i], p) || !FindDevicePipes(list[i], p.pipes)) continue;
      // The size must stay below TORNEL_PATH_SIZE to leave room for the terminating null.
      if (p.path.size() >= TORNEL_PATH_SIZE) continue;
      panels.push_back(std::move(p));
    }
    std::sort(panels.begin(), panels.end(),
              [](const Located& a, const Located& b) { return a.key < b.key; });
    for (auto& p : panels) {
      if (fn(p)) break;
    }
    // The 1 also drops the list's device references, so this has to follow the last call of fn.
    libusb_free_device_list(list, 1);
  }

  libusb_context* ctx_ = nullptr;
};

}  // namespace

std::unique_ptr<Transport> MakeLibusbTransport() { return std::make_unique<LibusbTransport>(); }

}  // namespace tornel
