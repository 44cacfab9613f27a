#pragma once
// The serial port over a termios device: opened exclusively, raw 8N1, no flow control.
// Reads, writes and waits use poll() with deadlines. When QX_SERIAL_LINES names a line file
// (a pseudo-terminal in tests), the modem lines go through that file instead of ioctl.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>
#include <string>

#include "platform/serial/line_file.h"
#include "platform/serial/serial_port.h"

namespace plat {

struct PortTimeouts {
  uint32_t readMs = 10000;
  uint32_t writeMs = 10000;
};

class TermiosPort : public SerialPort {
 public:
  // Opens the device for reading and writing, refuses a device that another process holds,
  // sets 9600 bit/s 8N1 raw mode, drops DTR and raises RTS. Null with a reason on failure.
  static std::unique_ptr<TermiosPort> Open(const std::string& device, std::string* error,
                                           PortTimeouts timeouts = {});
  ~TermiosPort() override;

  bool SetBaudRate(int bitsPerSecond) override;
  bool SetRts(bool on) override;
  bool SetDtr(bool on) override;
  ModemLines Lines() override;
  int BytesInQueue() override;
  void Purge() override;
  int Read(uint8_t* buf, size_t n) override;
  int Write(const uint8_t* buf, size_t n) override;
  void WaitInput(uint32_t ms) override;
  void Pause(uint32_t ms) override;
  void Wake() override;
  uint32_t TakeErrorFlags() override;
  bool Gone() override { return gone_.load(); }

  int Rate() const { return rate_; }

 private:
  TermiosPort(int fd, int wakeRead, int wakeWrite, std::unique_ptr<LineFile> lines,
              PortTimeouts t);
  bool SetModemBit(int bit, Line line, bool on);
  void DrainWake();
  // Moves what the driver holds into the receive buffer: a terminal's own input queue is
  // smaller than the frames the protocols wait for.
  void Pump();
  // Notes a hang-up, error or closed device that poll reported without input to read.
  void NoteHangUp(short revents);

  int fd_;
  int wakeRead_;
  int wakeWrite_;
  std::unique_ptr<LineFile> lines_;
  PortTimeouts timeouts_;
  int rate_ = 9600;
  std::atomic<bool> rts_{false};  // set from the transfer and the dialog thread
  std::atomic<bool> dtr_{false};
  std::atomic<bool> gone_{false};
  uint32_t lastErrors_ = 0;
  std::mutex rxMutex_;
  std::vector<uint8_t> rx_;
};

}  // namespace plat
