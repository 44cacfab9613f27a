/*
 * Drives one serial port for the loader: it opens and configures the port, moves bytes, sets and
 * reads the modem lines, and mirrors them in the view. Without an open port, reads and writes
 * report 0 bytes and the lines read as off. The waits run in short slices and look for a stop
 * request or a lost port between them. A second thread can watch CTS and DSR; it uses the port
 * directly, so it may start only after a successful open and must have ended before the port is
 * released.
 */
#include "loader/com_port.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "loader/loader_strings.h"

namespace ferrandy {

ComPort::ComPort(LoaderView& view, plat::TickClock& clock, const LoaderSettings& settings)
    : view_(view), clock_(clock), settings_(settings) {}

ComPort::~ComPort() { CloseComPort(); }

int ComPort::OpenComPort(const PortOpener& opener) {
  std::string error;
  auto port = opener(settings_.comPort, &error);
  // Stored on success too, so the text of an earlier failed attempt does not linger.
  openError_ = error;
  if (!port) {
    if (settings_.diagnostics)
      view_.MessageBox("CreateFile for com port failed!", kCaption, true);
    if (!error.empty()) view_.LogLine(error);
    return 0;
  }
  port_ = std::move(port);
  view_.LogLine(LoadLoaderString(784) + std::to_string(settings_.comPort) +
                ": 8 data bits, no parity, 1 stop bit, no flow control");
  port_->Purge();
  if (!port_->SetBaudRate(9600)) {
    ShowFailure(view_, settings_.diagnostics, "SetCommState failed!");
    // A port that refuses its settings is released, so later calls see no port instead of a
    // half-configured one.
    port_.reset();
    return 0;
  }
  rate_ = 9600;
  view_.SetItemText(kBaudField, "9600");
  // Applying the settings raises RTS while no panel kind is known; DTR stays off.
  SetDtr(false);
  SetRts(panelKind.load() == 0);
  plat::ModemLines m = port_->Lines();
  view_.SetCheck(kCtsCheck, m.cts);
  view_.SetCheck(kDsrCheck, m.dsr);
  return 1;
}

int ComPort::CloseComPort() {
  // The watch thread must be joined first, because its loop dereferences port_ without a test. A
  // repeated call, such as the one from the destructor, finds nothing left to close.
  StopWatchThread();
  if (port_) {
    port_->SetRts(false);
    port_->SetDtr(false);
    port_->Purge();
    port_.reset();
  }
  return 1;
}

int ComPort::ApplyBaudRate(int rate) {
  if (!port_) return 0;
  // Checked before the port is touched, so a refused rate leaves the current one in force.
  if (!plat::IsKnownBaudRate(rate)) {
    ShowFailure(view_, settings_.diagnostics, "Wrong bauld rate was specifiled!");
    return 0;
  }
  if (!port_->SetBaudRate(rate)) {
    ShowFailure(view_, settings_.diagnostics, "SetCommState failed!");
    return 0;
  }
  rate_ = rate;
  view_.SetItemText(kBaudField, std::to_string(rate));
  SetRts(panelKind.load() == 0);
  // Drops whatever was queued around the change of rate.
  PurgePort();
  clock_.SleepMs(50);
  return 1;
}

void ComPort::SetRts(bool on) {
  if (port_) port_->SetRts(on);
  view_.SetCheck(kRtsCheck, on);
}

void ComPort::SetDtr(bool on) {
  if (port_) port_->SetDtr(on);
  view_.SetCheck(kDtrCheck, on);
}

int ComPort::IsCtsOn() { return port_ && port_->Lines().cts ? 1 : 0; }

bool ComPort::IsDsrOn() { return port_ && port_->Lines().dsr; }

int ComPort::BytesInQueue() { return port_ ? port_->BytesInQueue() : 0; }

void ComPort::PurgePort() {
  if (port_) port_->Purge();
}

// Returns 0 for no data, for an error and for a missing port alike; only a positive count means
// that buf was filled.
int ComPort::ReadCom(uint8_t* buf, int count) {
  int n = port_ ? port_->Read(buf, static_cast<size_t>(count)) : -1;
  if (n > 0) {
    view_.LogLine(" ReadCom :" + std::to_string(n) + " bytes");
    return n;
  }
  if (uint32_t flags = port_ ? port_->TakeErrorFlags() : 0)
    view_.LogLine("ReadCom Error:" + std::to_string(flags));
  return 0;
}

int ComPort::WriteCom(const uint8_t* buf, int count) {
  int n = port_ ? port_->Write(buf, static_cast<size_t>(count)) : -1;
  if (n >= 0) {
    view_.LogLine(" WriteCom :" + std::to_string(n) + " bytes");
    return n;
  }
  if (uint32_t flags = port_ ? port_->TakeErrorFlags() : 0)
    view_.LogLine("WriteCom Error:" + std::to_string(flags));
  return 0;
}

// Only the low 16 bits of ms count, so the longest wait is 65535 ms.
void ComPort::SetDeadline(uint32_t ms) { deadline_ = clock_.NowMs() + (ms & 0xFFFFu); }

int ComPort::DeadlinePassed() {
  // The signed difference stays right when the 32-bit clock wraps: with the deadline at 0x10 and
  // the clock at 0xFFFFFFF0 it is -32, not yet passed.
  return static_cast<int32_t>(clock_.NowMs() - deadline_) >= 0 ? 1 : 0;
}

WaitResult ComPort::WaitForBytes(int count, bool watchCts) {
  for (;;) {
    int have = BytesInQueue();
    // Tested first, so bytes that have already arrived are reported even if a stop, a lost port, a
    // CTS drop or the deadline coincides.
    if (have >= count) return WaitResult::Ready;
    if (StopRequested()) return WaitResult::Stopped;
    if (Lost()) return WaitResult::Lost;
    if (watchCts && !IsCtsOn()) return WaitResult::CtsOff;
    if (DeadlinePassed()) return WaitResult::Timeout;
    uint32_t left = deadline_ - clock_.NowMs();
    // If the deadline passes just after the test above, left wraps to a huge number; the limit of
    // 50 ms still bounds the wait.
    uint32_t slice = std::min<uint32_t>(50, left);
    if (port_)
      port_->WaitInput(slice);
    else
      clock_.SleepMs(slice);
  }
}

void ComPort::Pause(uint32_t ms) {
  // The port watches for a hang-up while it waits, so that a device that goes away ends the
  // pause at once.
  if (port_)
    port_->Pause(ms);
  else
    clock_.SleepMs(ms);
}

// Keeps its own end time and leaves the deadline of a running exchange alone. False means that the
// pause was cut short by a stop request or a lost port.
bool ComPort::Sleep(uint32_t ms) {
  const uint32_t end = clock_.NowMs() + ms;
  for (;;) {
    if (StopRequested() || Lost()) return false;
    int32_t left = static_cast<int32_t>(end - clock_.NowMs());
    if (left <= 0) return true;
    Pause(std::min<uint32_t>(50, static_cast<uint32_t>(left)));
  }
}

bool ComPort::WaitForCts(bool on, uint32_t ms, uint32_t pollMs) {
  const uint32_t end = clock_.NowMs() + ms;
  for (;;) {
    if (StopRequested() || Lost()) return false;
    // The line is read before the time is checked, so even a wait of 0 ms looks at CTS once.
    if ((IsCtsOn() != 0) == on) return true;
    int32_t left = static_cast<int32_t>(end - clock_.NowMs());
    if (left <= 0) return false;
    // "Without pause" still yields the processor briefly between reads of the lines.
    Pause(std::min<uint32_t>(pollMs ? pollMs : 1, static_cast<uint32_t>(left)));
  }
}

void ComPort::RequestStop() {
  // The flag is set before the wake, so that a wait that is woken finds it.
  stop_ = true;
  if (port_) port_->Wake();
}

void ComPort::ClearStop() { stop_ = false; }

bool ComPort::StartWatchThread() {
  // Assigning to a std::thread that is still joinable would terminate the program, so a second
  // start is refused.
  if (!port_ || watch_.joinable()) return false;
  {
    std::lock_guard<std::mutex> lock(watchMutex_);
    // StopWatchThread leaves this set; without the reset a restarted loop would end at once.
    watchEnd_ = false;
  }
  try {
    watch_ = std::thread([this] { WatchLoop(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ComPort::StopWatchThread() {
  {
    // Set under the mutex so that the loop cannot miss it between testing the flag and going to
    // sleep. The lock is released before the join, since the loop needs the mutex to wake up and
    // finish.
    std::lock_guard<std::mutex> lock(watchMutex_);
    watchEnd_ = true;
  }
  watchWake_.notify_all();
  if (watch_.joinable()) watch_.join();
}

// Holds the mutex except while waiting, so the view is updated from this thread under the lock and
// must not call StopWatchThread from there. The first pass reports both lines, later ones only
// changes.
void ComPort::WatchLoop() {
  bool first = true;
  bool cts = false, dsr = false;
  std::unique_lock<std::mutex> lock(watchMutex_);
  while (!watchEnd_) {
    plat::ModemLines m = port_->Lines();
    if (first || m.cts != cts) view_.SetCheck(kCtsCheck, m.cts);
    if (first || m.dsr != dsr) view_.SetCheck(kDsrCheck, m.dsr);
    cts = m.cts;
    dsr = m.dsr;
    first = false;
    // Sleeps up to 100 ms between readings, but a stop ends the wait at once.
    watchWake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return watchEnd_; });
  }
}

}  // namespace ferrandy
