#pragma once
// A millisecond tick clock that the serial and USB transfer protocols wait on. The system clock
// reads CLOCK_MONOTONIC; tests put a virtual clock in its place so that time-outs take no real
// time. (Named apart from the editor's plat::TickClock of platform/base, which has no sleep.)
#include <cstdint>

namespace plat {

class TickClock {
 public:
  virtual ~TickClock() = default;
  // Milliseconds since an arbitrary start; wraps after about 49 days like a tick counter.
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

TickClock& SystemTickClock();

// A clock that moves only when told to: SleepMs advances it at once.
class VirtualTickClock : public TickClock {
 public:
  explicit VirtualTickClock(uint32_t start = 0) : now_(start) {}
  uint32_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_;
};

}  // namespace plat
