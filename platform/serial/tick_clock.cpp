/*
 * Supplies real milliseconds from a clock that setting the system's time of day does not move.
 */
#include "platform/serial/tick_clock.h"

#include <ctime>

namespace plat {
namespace {

class MonotonicClock : public TickClock {
 public:
  uint32_t NowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
  }
  void SleepMs(uint32_t ms) override {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // A signal ends nanosleep early with the time left in ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
};

}  // namespace

TickClock& SystemTickClock() {
  static MonotonicClock clock;
  return clock;
}

}  // namespace plat
