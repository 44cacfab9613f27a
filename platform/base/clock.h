#pragma once
// Time for the editor: a monotonic millisecond count and the wall-clock time, from the system or
// from a virtual clock that tests move by hand; and timers that fire on such a clock.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale.
  virtual int64_t NowMs() const = 0;
  // Seconds since 1970-01-01 UTC.
  virtual std::time_t WallTime() const = 0;
};

class SystemClock : public Clock {
 public:
  int64_t NowMs() const override;
  std::time_t WallTime() const override;
};

// The system clock shared by everything that is not given another one.
Clock& DefaultClock();

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(int64_t startMs = 0, std::time_t wall = 0) : now_(startMs), wall0_(wall), start_(startMs) {}
  int64_t NowMs() const override { return now_; }
  // The wall time moves with the monotonic time.
  std::time_t WallTime() const override { return wall0_ + static_cast<std::time_t>((now_ - start_) / 1000); }
  void Advance(int64_t ms) { now_ += ms; }
  void SetWallTime(std::time_t t) {
    wall0_ = t;
    start_ = now_;
  }

 private:
  int64_t now_;
  std::time_t wall0_;
  int64_t start_;
};

// Repeating timers on a clock, fired by whoever runs the loop (the user-interface loop, or a test).
// A timer that is late fires once, not once per missed period, and is then due one period later.
class TimerService {
 public:
  using Callback = std::function<void(uint32_t id)>;
  explicit TimerService(Clock& clock) : clock_(clock) {}

  // Starts (or restarts) timer id with the period; false for a period of 0 or an id of 0.
  bool Start(uint32_t id, uint32_t periodMs, Callback callback);
  bool Stop(uint32_t id);
  bool IsActive(uint32_t id) const { return timers_.count(id) != 0; }
  size_t ActiveCount() const { return timers_.size(); }
  // The time the next timer is due, or -1 when none runs.
  int64_t NextDueMs() const;
  // Fires every timer that is due now, in the order they fall due; the count fired.
  int RunDue();
  // Moves a virtual clock forward by ms, stopping at each due time to fire the timers then due.
  int Advance(VirtualClock& clock, int64_t ms);

 private:
  struct Timer {
    uint32_t period;
    int64_t due;
    Callback callback;
  };
  Clock& clock_;
  std::map<uint32_t, Timer> timers_;
};

}  // namespace plat
