/*
 * Turns a terminal device into a byte stream with modem lines. Open claims and configures the
 * descriptor before an object exists; the object then owns it until its destructor lowers both
 * lines and closes it. Received bytes pass through Pump into rx_ under rxMutex_, so reading,
 * counting and purging agree on what is waiting. Poll results go to NoteHangUp, which sets gone_
 * once the device has nothing more to give; a pipe lets Wake end a wait from another thread.
 */
#include "platform/serial/termios_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/serial/tick_clock.h"
#include "platform/serial/serial_devices.h"

namespace plat {

bool IsKnownBaudRate(int bps) {
  return bps == 9600 || bps == 38400 || bps == 57600 || bps == 115200;
}

namespace {

// Any rate outside the list would silently become 115200, so callers check with IsKnownBaudRate
// first or pass a listed constant.
speed_t SpeedOf(int bps) {
  switch (bps) {
    case 9600: return B9600;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B115200;
  }
}

bool ApplyRaw(int fd, int bps) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  // CSIZE is a field of several bits and must be cleared before CS8 goes in. With HUPCL off,
  // closing does not lower the lines by itself; the destructor does that.
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS | HUPCL);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both at zero a read returns at once with what is there, which is what lets Pump loop
  // until the driver is empty.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, SpeedOf(bps));
  cfsetospeed(&t, SpeedOf(bps));
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<TermiosPort> TermiosPort::Open(const std::string& device, std::string* error,
                                               PortTimeouts timeouts) {
  // The text is built before the call, so errno is still that of the failed step when close runs.
  auto fail = [&](const std::string& text, int fd) -> std::unique_ptr<TermiosPort> {
    if (error) *error = text;
    if (fd >= 0) ::close(fd);
    return nullptr;
  };
  // O_NONBLOCK keeps the open from waiting for a carrier; O_NOCTTY keeps the device from becoming
  // the controlling terminal.
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(SerialOpenFailureText(device, errno), -1);
  if (!::isatty(fd)) return fail(device + ": not a serial device", fd);
  // Exclusive use: an advisory lock that other programs honour, and TIOCEXCL for the rest.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(device + ": in use by another program", fd);
  ::ioctl(fd, TIOCEXCL);
  if (!ApplyRaw(fd, 9600)) return fail(SystemError(device + ": line settings refused"), fd);
  ::tcflush(fd, TCIOFLUSH);

  std::unique_ptr<LineFile> lines;
  if (const char* path = std::getenv(kLineFileVariable); path && *path) {
    lines = LineFile::Open(path, false);
    if (!lines) return fail(SystemError(std::string("line file ") + path), fd);
  }
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return fail(SystemError("pipe"), fd);
  // From here the port owns the descriptor and both pipe ends, so a later return needs no fail().
  std::unique_ptr<TermiosPort> port(new TermiosPort(fd, wake[0], wake[1], std::move(lines), timeouts));
  port->SetDtr(false);
  port->SetRts(true);
  // Takes the driver's running totals as the baseline, so errors from before this open are not
  // reported later.
  port->TakeErrorFlags();
  return port;
}

TermiosPort::TermiosPort(int fd, int wakeRead, int wakeWrite, std::unique_ptr<LineFile> lines,
                         PortTimeouts t)
    : fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite), lines_(std::move(lines)), timeouts_(t) {}

TermiosPort::~TermiosPort() {
  SetRts(false);
  SetDtr(false);
  ::tcflush(fd_, TCIOFLUSH);
  ::close(fd_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

bool TermiosPort::SetBaudRate(int bps) {
  if (!IsKnownBaudRate(bps)) return false;
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return false;
  cfsetispeed(&t, SpeedOf(bps));
  cfsetospeed(&t, SpeedOf(bps));
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  // Changed only after the driver took the rate, so Rate() keeps the old value on a refusal.
  rate_ = bps;
  return true;
}

bool TermiosPort::SetModemBit(int bit, Line line, bool on) {
  if (lines_) return lines_->Set(line, on);
  return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool TermiosPort::SetRts(bool on) {
  // Recorded even if the driver refuses, because Lines falls back on it for devices that cannot
  // report their modem bits.
  rts_ = on;
  return SetModemBit(TIOCM_RTS, Line::Rts, on);
}

bool TermiosPort::SetDtr(bool on) {
  dtr_ = on;
  return SetModemBit(TIOCM_DTR, Line::Dtr, on);
}

ModemLines TermiosPort::Lines() {
  ModemLines m;
  if (lines_) {
    m.rts = lines_->Get(Line::Rts);
    m.dtr = lines_->Get(Line::Dtr);
    m.cts = lines_->Get(Line::Cts);
    m.dsr = lines_->Get(Line::Dsr);
    return m;
  }
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
    m.rts = rts_;
    m.dtr = dtr_;
    return m;
  }
  m.rts = (bits & TIOCM_RTS) != 0;
  m.dtr = (bits & TIOCM_DTR) != 0;
  m.cts = (bits & TIOCM_CTS) != 0;
  m.dsr = (bits & TIOCM_DSR) != 0;
  return m;
}

// The caller holds rxMutex_. A failed read ends the loop just as an empty queue does; hang-ups are
// found through poll instead.
void TermiosPort::Pump() {
  uint8_t buf[4096];
  for (;;) {
    ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got <= 0) return;
    rx_.insert(rx_.end(), buf, buf + got);
  }
}

int TermiosPort::BytesInQueue() {
  std::lock_guard<std::mutex> lock(rxMutex_);
  Pump();
  return static_cast<int>(rx_.size());
}

void TermiosPort::Purge() {
  std::lock_guard<std::mutex> lock(rxMutex_);
  ::tcflush(fd_, TCIOFLUSH);
  rx_.clear();
}

// Returns as soon as there is anything: with 2 bytes waiting and n = 4 the result is 2. Zero means
// the time ran out, -1 a failure.
int TermiosPort::Read(uint8_t* buf, size_t n) {
  if (n == 0) return 0;
  TickClock& clock = SystemTickClock();
  const uint32_t start = clock.NowMs();
  for (;;) {
    {
      // The lock ends before the poll below, so other threads can count or purge meanwhile and
      // NoteHangUp can take the same mutex.
      std::lock_guard<std::mutex> lock(rxMutex_);
      Pump();
      if (!rx_.empty()) {
        size_t k = std::min(n, rx_.size());
        std::copy_n(rx_.begin(), k, buf);
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(k));
        return static_cast<int>(k);
      }
    }
    // Unsigned subtraction holds across the clock's wrap: start 0xFFFFFF00 and now 0x100 give
    // 0x200, 512 ms.
    uint32_t spent = clock.NowMs() - start;
    if (spent >= timeouts_.readMs) return 0;
    if (gone_) return -1;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeouts_.readMs - spent)) < 0 && errno != EINTR) return -1;
    NoteHangUp(p.revents);
  }
}

int TermiosPort::Write(const uint8_t* buf, size_t n) {
  TickClock& clock = SystemTickClock();
  const uint32_t start = clock.NowMs();
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(fd_, buf + done, n - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) {
      // These errors mean the device itself went away; others end this write without marking the
      // port gone.
      if (errno == EIO || errno == ENXIO || errno == ENODEV) gone_ = true;
      break;
    }
    // One deadline covers all n bytes; it does not start again after each part written.
    uint32_t spent = clock.NowMs() - start;
    if (spent >= timeouts_.writeMs) break;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(timeouts_.writeMs - spent)) < 0 && errno != EINTR) break;
    NoteHangUp(p.revents);
    if (gone_) break;
  }
  return static_cast<int>(done);
}

void TermiosPort::DrainWake() {
  uint8_t sink[64];
  // The pipe is non-blocking, so this ends when it is empty. Bytes left behind would end the next
  // wait at once.
  while (::read(wakeRead_, sink, sizeof sink) > 0) {
  }
}

// A Wake sent before the wait stays in the pipe and ends it at once, so it is not lost.
void TermiosPort::WaitInput(uint32_t ms) {
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int r = ::poll(p, 2, static_cast<int>(ms));
  if (r <= 0) return;
  if (p[1].revents) DrainWake();
  NoteHangUp(p[0].revents);
}

void TermiosPort::Pause(uint32_t ms) {
  if (gone_) return;
  // No events asked of the device: poll still reports its hang-up, error or closing, but not
  // input, which waits for the next read.
  pollfd p[2] = {{fd_, 0, 0}, {wakeRead_, POLLIN, 0}};
  int r = ::poll(p, 2, static_cast<int>(ms));
  if (r <= 0) return;
  if (p[1].revents) DrainWake();
  NoteHangUp(p[0].revents);
}

void TermiosPort::NoteHangUp(short revents) {
  // A hang-up or error keeps being reported at once by every later poll (a pseudo-terminal
  // whose other side closed also reports input that reads as nothing; a USB adapter pulled
  // out): once what was received has been read, the device is gone for good.
  if (revents & POLLNVAL) {
    gone_ = true;
    return;
  }
  if (!(revents & (POLLHUP | POLLERR))) return;
  std::lock_guard<std::mutex> lock(rxMutex_);
  // Only bytes new from the driver count. With 2 bytes already in rx_ and none added, the device
  // is gone, yet Read still hands out those 2.
  const size_t before = rx_.size();
  Pump();
  if (rx_.size() == before) gone_ = true;
}

void TermiosPort::Wake() {
  const uint8_t b = 1;
  // If the pipe is full the write fails harmlessly: bytes are already there to end the wait.
  [[maybe_unused]] ssize_t r = ::write(wakeWrite_, &b, 1);
}

uint32_t TermiosPort::TakeErrorFlags() {
  serial_icounter_struct c{};
  if (::ioctl(fd_, TIOCGICOUNT, &c) != 0) return 0;
  uint32_t total = static_cast<uint32_t>(c.overrun + c.frame + c.parity + c.brk + c.buf_overrun);
  // The driver counts up from its own start, so totals of 7 and then 9 return 2.
  uint32_t delta = total - lastErrors_;
  lastErrors_ = total;
  return delta;
}

}  // namespace plat
