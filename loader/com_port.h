#pragma once
// The loader's layer over its one serial port: open and close, line rate, control lines,
// purge, logged reads and writes, the millisecond deadline, waits that a Break ends early,
// and the thread that mirrors CTS and DSR in the dialog.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "loader/loader_settings.h"
#include "loader/loader_view.h"
#include "platform/serial/tick_clock.h"
#include "platform/serial/serial_port.h"

namespace ferrandy {

// Opens the device of serial port n; null with a reason on failure.
using PortOpener = std::function<std::unique_ptr<plat::SerialPort>(int comPort, std::string* error)>;

// Results of a wait for received bytes; Lost: the device hung up or went away.
enum class WaitResult { Ready, CtsOff, Stopped, Timeout, Lost };

class ComPort {
 public:
  ComPort(LoaderView& view, plat::TickClock& clock, const LoaderSettings& settings);
  ~ComPort();

  int OpenComPort(const PortOpener& opener);
  // Why the last open failed, as the opener told it (empty when it said nothing).
  const std::string& openError() const { return openError_; }
  int CloseComPort();
  bool IsOpen() const { return port_ != nullptr; }
  int ApplyBaudRate(int rate);
  void SetRts(bool on);
  void SetDtr(bool on);
  int IsCtsOn();
  bool IsDsrOn();
  int BytesInQueue();
  // True once the device has hung up or gone away.
  bool Lost() { return port_ && port_->Gone(); }
  void PurgePort();
  int ReadCom(uint8_t* buf, int count);
  int WriteCom(const uint8_t* buf, int count);
  void SetDeadline(uint32_t ms);
  int DeadlinePassed();
  uint32_t Deadline() const { return deadline_; }
  int Rate() const { return rate_; }

  // Waits until count bytes have arrived or the deadline passes; CTS dropping (when watched),
  // a stop request or the device going away end the wait early. Polls at most every 50 ms and returns as soon as
  // input arrives.
  WaitResult WaitForBytes(int count, bool watchCts);
  // Waits ms milliseconds; false when a stop request or the device going away ended the wait
  // (at once, not at the end of the pause).
  bool Sleep(uint32_t ms);
  // Waits up to ms for CTS to reach the state wanted, polling every pollMs (0: without pause);
  // false on time-out, stop or the device going away.
  bool WaitForCts(bool on, uint32_t ms, uint32_t pollMs);

  // Stop requests of a Break: every wait above ends at its next poll.
  void RequestStop();
  void ClearStop();
  bool StopRequested() const { return stop_.load(); }

  // The panel kind the transfer learnt; the rate change keeps RTS on only for kind 0.
  std::atomic<int32_t> panelKind{0};

  // Mirrors CTS and DSR in the dialog's check boxes until the port closes.
  bool StartWatchThread();

  plat::TickClock& clock() { return clock_; }
  LoaderView& view() { return view_; }

 private:
  void StopWatchThread();
  void WatchLoop();
  // A slice of a pause: ends early when the device hangs up or a stop wakes the port.
  void Pause(uint32_t ms);

  LoaderView& view_;
  plat::TickClock& clock_;
  const LoaderSettings& settings_;
  std::unique_ptr<plat::SerialPort> port_;
  std::string openError_;
  uint32_t deadline_ = 0;
  int rate_ = 9600;
  std::atomic<bool> stop_{false};

  std::thread watch_;
  std::mutex watchMutex_;
  std::condition_variable watchWake_;
  bool watchEnd_ = false;
};

}  // namespace ferrandy
