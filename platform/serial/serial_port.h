#pragma once
// The serial port as the transfer protocols see it: a byte stream with modem lines. The termios
// port is the real one; tests drive the protocols through an in-memory port of their own.
#include <cstddef>
#include <cstdint>

namespace plat {

struct ModemLines {
  bool rts = false;
  bool dtr = false;
  bool cts = false;
  bool dsr = false;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Sets the line rate; only 9600, 38400, 57600 and 115200 bit/s are taken.
  virtual bool SetBaudRate(int bitsPerSecond) = 0;
  virtual bool SetRts(bool on) = 0;
  virtual bool SetDtr(bool on) = 0;
  virtual ModemLines Lines() = 0;
  // Received bytes waiting to be read.
  virtual int BytesInQueue() = 0;
  // Discards everything received and not yet sent.
  virtual void Purge() = 0;
  // Reads up to n bytes of what has arrived, waiting up to the read time-out for the first one.
  // Returns the count read, or -1 on failure.
  virtual int Read(uint8_t* buf, size_t n) = 0;
  // Writes n bytes within the write time-out; returns the count written, or -1 on failure.
  virtual int Write(const uint8_t* buf, size_t n) = 0;
  // Blocks until input arrives, Wake is called or ms milliseconds pass, whichever comes first.
  virtual void WaitInput(uint32_t ms) = 0;
  // Blocks ms milliseconds, less when the device hangs up or goes away or Wake is called;
  // arriving input does not end it. A port that cannot watch for a hang-up alone waits as
  // WaitInput does.
  virtual void Pause(uint32_t ms) { WaitInput(ms); }
  // Ends a WaitInput or Pause of another thread early (safe to call from any thread).
  virtual void Wake() = 0;
  // Line error flags (overrun, framing, parity) seen since the last call; 0 when none.
  virtual uint32_t TakeErrorFlags() { return 0; }
  // True once the device has hung up, failed or gone away: nothing more will pass through it.
  virtual bool Gone() { return false; }
};

// The four known line rates.
bool IsKnownBaudRate(int bitsPerSecond);

}  // namespace plat
