/*
 * Turns the USB interface library's transfers into request and reply messages on a local socket.
 * SocketTransport connects to the panel and hands the descriptor to a SocketDevice, whose reads,
 * writes and control requests all end in Exchange, one request and one reply at a time. A bulk
 * read is a series of ReadOnce calls, repeated by Bulk for a blocking caller or by
 * SocketTransfer::Wait for an overlapped one. A SocketTransfer refers to its device and to the
 * caller's buffer, so both must outlive it.
 */
#include "tools/simpanel/usb/sim_transport.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/simpanel/usb/sim_wire.h"

namespace simpanel::usb {

namespace {

using tornel::IoResult;
using tornel::Pipe;
using SteadyClock = std::chrono::steady_clock;

// An unset variable and an empty one both give an empty path, which List and Open take as no
// panel.
std::string SocketPath() {
  const char* p = std::getenv(kSocketEnv);
  return p ? p : "";
}

unsigned ElapsedMs(SteadyClock::time_point since) {
  return static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count());
}

class SocketDevice;

// An overlapped transfer: carried out in steps while the caller waits on it.
class SocketTransfer final : public tornel::AsyncTransfer {
 public:
  SocketTransfer(SocketDevice& dev, Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs)
      : dev_(dev), pipe_(pipe), data_(data), length_(length), timeoutMs_(timeoutMs),
        start_(SteadyClock::now()) {}
  bool Wait(unsigned ms) override;
  // Just sets an atomic flag, so another thread may call it while Wait runs; Wait sees it at its
  // next turn, after any exchange under way.
  void Cancel() override { cancelled_ = true; }
  IoResult Result() const override { return result_; }

 private:
  SocketDevice& dev_;
  Pipe pipe_;
  uint8_t* data_;
  size_t length_;
  unsigned timeoutMs_;
  // Taken at construction, so the transfer's time-out runs from StartBulk, not from the first
  // Wait.
  SteadyClock::time_point start_;
  std::atomic<bool> cancelled_{false};
  bool done_ = false;
  IoResult result_;
};

class SocketDevice final : public tornel::UsbDevice {
 public:
  // Takes over fd: the destructor closes it, so the caller must not.
  explicit SocketDevice(int fd) : fd_(fd) {}
  ~SocketDevice() override { close(fd_); }

  IoResult Bulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs) override {
    // A write is a single exchange: its answer is awaited for kAnswerTimeoutMs, whatever timeoutMs
    // says.
    if (pipe == Pipe::Out) return Write(data, length);
    const auto start = SteadyClock::now();
    for (;;) {
      bool nothing = false;
      IoResult r = ReadOnce(data, length, &nothing);
      if (!nothing) return r;
      // A timeoutMs of 0 waits without end. The check comes after a look, so even the shortest
      // time-out asks the panel once.
      if (timeoutMs != 0 && ElapsedMs(start) >= timeoutMs) return {ETIMEDOUT, 0};
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollPauseMs));
    }
  }

  IoResult Control(const tornel::Setup& s, uint8_t* data, unsigned) override {
    // After the 'C' come the eight setup bytes, low byte first: a length of 4096 (0x1000) goes out
    // as 0x00, 0x10.
    Message m = {'C', s.requestType, s.request, static_cast<uint8_t>(s.value),
                 static_cast<uint8_t>(s.value >> 8), static_cast<uint8_t>(s.index),
                 static_cast<uint8_t>(s.index >> 8), static_cast<uint8_t>(s.length),
                 static_cast<uint8_t>(s.length >> 8)};
    // The top bit of a USB request type gives the direction; set means that data comes from the
    // device.
    const bool in = (s.requestType & 0x80) != 0;
    if (!in && s.length) m.insert(m.end(), data, data + s.length);
    Message reply;
    if (int e = Exchange(m, 'c', &reply)) return {e, 0};
    if (reply.size() < 4) return {EPROTO, 0};
    if (reply[1] != kOk) return {EPIPE, 0};
    size_t count = static_cast<size_t>(reply[2] | (reply[3] << 8));
    if (in) {
      // The announced count is cut to the bytes that really follow the 4-byte header and to
      // s.length, which data must have room for: 100 announced with 40 bytes present copies 40.
      count = std::min({count, reply.size() - 4, static_cast<size_t>(s.length)});
      if (count) std::memcpy(data, reply.data() + 4, count);
    }
    return {0, count};
  }

  int StartBulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs,
                std::unique_ptr<tornel::AsyncTransfer>& out) override {
    // Nothing is sent yet; the first Wait makes the first exchange.
    out = std::make_unique<SocketTransfer>(*this, pipe, data, length, timeoutMs);
    return 0;
  }

  int ClearHalt(Pipe pipe) override {
    return Simple({'H', static_cast<uint8_t>(pipe == Pipe::In ? 0 : 1)}, 'h');
  }
  int Reset() override { return Simple({'X'}, 'x'); }

  IoResult Write(const uint8_t* data, size_t length) {
    // One byte of the message is taken by the 'W'. A length of 0 is allowed and sends the 'W'
    // alone.
    if (length > kMaxMessage - 1) return {EMSGSIZE, 0};
    Message m(length + 1);
    m[0] = 'W';
    if (length) std::memcpy(m.data() + 1, data, length);
    Message reply;
    if (int e = Exchange(m, 'w', &reply)) return {e, 0};
    if (reply.size() < 2) return {EPROTO, 0};
    if (reply[1] != kOk) return {EPIPE, 0};
    return {0, length};
  }

  // One look for a packet; `nothing` when the panel has none ready.
  IoResult ReadOnce(uint8_t* data, size_t length, bool* nothing) {
    // Capped before the cast, so a length beyond 32 bits cannot wrap to a small capacity.
    uint32_t capacity = static_cast<uint32_t>(std::min(length, kMaxMessage));
    Message m = {'R', static_cast<uint8_t>(capacity), static_cast<uint8_t>(capacity >> 8),
                 static_cast<uint8_t>(capacity >> 16), static_cast<uint8_t>(capacity >> 24)};
    Message reply;
    *nothing = false;
    if (int e = Exchange(m, 'r', &reply)) return {e, 0};
    if (reply.size() < 2) return {EPROTO, 0};
    switch (reply[1]) {
      case kOk: break;
      // The result alone looks like an empty packet, so callers must test `nothing` first.
      case kNothingYet: *nothing = true; return {0, 0};
      case kOverflow: return {EOVERFLOW, 0};
      default: return {EPIPE, 0};
    }
    size_t n = reply.size() - 2;
    // Guards the caller's buffer even if the panel ignores the capacity it was given.
    if (n > length) return {EOVERFLOW, 0};
    if (n) std::memcpy(data, reply.data() + 2, n);
    return {0, n};
  }

 private:
  int Simple(const Message& m, uint8_t kind) {
    Message reply;
    if (int e = Exchange(m, kind, &reply)) return e;
    if (reply.size() < 2) return EPROTO;
    return reply[1] == kOk ? 0 : EPIPE;
  }

  // Sends one request and takes its reply; 0 or an errno value. A panel that answered late or
  // wrongly could pair later requests with stale replies: the connection is not used again.
  int Exchange(const Message& request, uint8_t kind, Message* reply) {
    // Held from the send to the reply, so that a reading and a writing thread cannot take each
    // other's answers.
    std::lock_guard lock(mutex_);
    if (broken_) return ENODEV;
    int e = ExchangeOnce(request, kind, reply);
    // A refusal or "nothing yet" is a proper reply with e at 0 and leaves the connection in use.
    if (e) broken_ = true;
    return e;
  }

  int ExchangeOnce(const Message& request, uint8_t kind, Message* reply) {
    // Without MSG_NOSIGNAL, sending to a panel that has closed its end would raise SIGPIPE, which
    // by default ends the process.
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      return errno == EPIPE || errno == ECONNRESET ? ENODEV : EIO;
    }
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(kAnswerTimeoutMs));
    // Unlike the ETIMEDOUT of a read that found no packet, this one makes Exchange give up the
    // connection.
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return EIO;
    // A message longer than the buffer would lose its tail in recv, so the buffer has the largest
    // size first and is cut to n afterwards.
    reply->resize(kMaxMessage);
    ssize_t n = recv(fd_, reply->data(), reply->size(), 0);
    if (n == 0) return ENODEV;  // the panel has gone
    if (n < 0) return EIO;
    reply->resize(static_cast<size_t>(n));
    if (reply->empty() || (*reply)[0] != kind) return EPROTO;
    return 0;
  }

  int fd_;
  std::mutex mutex_;
  bool broken_ = false;
};

// Carries the transfer on for about ms and tells whether it has ended; after false the caller may
// wait again, after true further calls return at once with the result kept. Cancelling is looked
// at before any exchange, so a transfer cancelled early sends nothing. With ms 10 and a time-out
// of 25, a read that finds no packet gives false about twice, then true with ETIMEDOUT.
bool SocketTransfer::Wait(unsigned ms) {
  const auto start = SteadyClock::now();
  while (!done_) {
    if (cancelled_) {
      result_ = {ECANCELED, 0};
      done_ = true;
      break;
    }
    if (pipe_ == Pipe::Out) {
      result_ = dev_.Write(data_, length_);
      done_ = true;
      break;
    }
    bool nothing = false;
    IoResult r = dev_.ReadOnce(data_, length_, &nothing);
    if (!nothing) {
      result_ = r;
      done_ = true;
      break;
    }
    // Measured from start_, over all Waits, while ms below counts from this call. It is checked
    // first, so a transfer that is out of time ends now instead of at the next Wait.
    if (timeoutMs_ != 0 && ElapsedMs(start_) >= timeoutMs_) {
      result_ = {ETIMEDOUT, 0};
      done_ = true;
      break;
    }
    if (ElapsedMs(start) >= ms) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollPauseMs));
  }
  return done_;
}

class SocketTransport final : public tornel::Transport {
 public:
  std::vector<std::string> List() override {
    const std::string path = SocketPath();
    if (path.empty()) return {};
    // The connection is a probe: a socket file without a listener does not count as a device.
    int fd = ConnectTo(path);
    if (fd < 0) return {};
    close(fd);
    return {kDevicePrefix + path};
  }

  int Open(const std::string& path, std::unique_ptr<tornel::UsbDevice>& out) override {
    const std::string socket = SocketPath();
    if (socket.empty() || path != kDevicePrefix + socket) return ENOENT;
    int fd = ConnectTo(socket);
    // A missing socket file and one that nobody listens on both mean that there is no such device.
    if (fd < 0) return errno == ENOENT || errno == ECONNREFUSED ? ENOENT : errno;
    // The panel is the user's own simulator, not whatever process took the socket's name.
    if (!SameUser(fd)) {
      close(fd);
      return EACCES;
    }
    out = std::make_unique<SocketDevice>(fd);
    return 0;
  }
};

}  // namespace

std::unique_ptr<tornel::Transport> MakeSocketTransport() {
  return std::make_unique<SocketTransport>();
}

}  // namespace simpanel::usb
