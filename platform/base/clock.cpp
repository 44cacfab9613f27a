/*
 * Reads the system's steady and wall clocks, and runs repeating timers kept in a map by id.
 * Nothing fires by itself: a loop calls RunDue, or Advance walks a virtual clock from one due time
 * to the next and calls RunDue at each.
 */
#include "platform/base/clock.h"

#include <chrono>

namespace plat {

int64_t SystemClock::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::time_t SystemClock::WallTime() const { return std::time(nullptr); }

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}

bool TimerService::Start(uint32_t id, uint32_t periodMs, Callback callback) {
  if (id == 0 || periodMs == 0) return false;
  timers_[id] = Timer{periodMs, clock_.NowMs() + periodMs, std::move(callback)};
  return true;
}

bool TimerService::Stop(uint32_t id) { return timers_.erase(id) != 0; }

int64_t TimerService::NextDueMs() const {
  int64_t next = -1;
  for (const auto& [id, t] : timers_)
    if (next < 0 || t.due < next) next = t.due;
  return next;
}

int TimerService::RunDue() {
  int fired = 0;
  int64_t now = clock_.NowMs();
  while (true) {
    // The earliest due timer; a callback may start or stop timers, so search again each time.
    uint32_t pick = 0;
    int64_t due = 0;
    for (const auto& [id, t] : timers_) {
      if (t.due <= now && (pick == 0 || t.due < due)) {
        pick = id;
        due = t.due;
      }
    }
    // 0 can stand for "none found" because Start refuses that id.
    if (pick == 0) break;
    Timer& t = timers_[pick];
    // Set before the callback runs, so a Start or Stop made there has the last word. A timer of
    // period 100 due at 100 but run at 350 is next due at 450.
    t.due = now + t.period;
    Callback cb = t.callback;  // the callback may stop its own timer
    ++fired;
    if (cb) cb(pick);
  }
  return fired;
}

// clock must be the one this service was built on, since RunDue takes its time from clock_.
int TimerService::Advance(VirtualClock& clock, int64_t ms) {
  int64_t end = clock.NowMs() + ms;
  int fired = RunDue();
  while (true) {
    int64_t next = NextDueMs();
    if (next < 0 || next > end) break;
    clock.Advance(next - clock.NowMs());
    fired += RunDue();
  }
  clock.Advance(end - clock.NowMs());
  return fired;
}

}  // namespace plat
