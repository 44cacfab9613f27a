// The real loader on a paced line: `ferrandy` downloads a file to the simulated panel `simpanel`
// through a relay between two pseudo-terminals that lets every byte take its line time at the
// rate the loader set (10 bits a byte, 8N1, in both directions), as a serial cable would. The
// whole run, from the loader's start to its exit, is measured against the virtual-clock model
// of the same download (serial_model.h), which counts only the line and the protocol's waits:
//   x_model      real run / model (median of the runs; goal: within 1.02)
//   run_s        the real run's median, model_s the model
//   of_line_%    the file's own line time / the real run
// The model's panel follows RTS within a millisecond, as the simulated panel does, so the model
// holds the loader's two 100 ms looks at CTS before the panel's identification, as the real run
// does; x_instant and instant_s set the run against a panel that follows RTS in no time at all
// (no wait for those looks).
// The model's panel answers the moment a request has reached it. The simulated panel is a
// process of its own behind a second pseudo-terminal: its answer reaches the relay only after
// two more hops through the kernel and its process's wake-up, which a panel on a cable does not
// add. The relay measures that turnaround (panel_ms: its sum over a run, median of the runs) and
// puts the answer on the line from the moment the request reached the panel, so that the line
// time of the run holds no simulated panel's delay.
//   exec_ms      what starting and ending a process costs on this machine (the median of
//                `ferrandy --version`): part of every real run, in no model
// Five runs of each size (SERIAL_LINE_BENCH_RUNS sets another count); at 115,200 bit/s a 2 MiB
// file takes about three minutes a run.
// SERIAL_LINE_BENCH_BASELINE may name another build's `ferrandy`: each run then takes that loader
// first and this build's right after it, and base_s and base_x_model give the other's figures
// measured side by side.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/serial_model.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

int RateOf(speed_t s) {
  switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 9600;
  }
}

// One direction of the line: bytes leave in the order they came, each when the line has carried
// it (its start is the time it was ready to go or the end of the byte before, whichever is later).
struct Direction {
  int from = -1, to = -1;
  std::deque<std::pair<Clock::time_point, uint8_t>> queue;  // byte and the time it is through
  Clock::time_point lineFree{};
  // The time the last byte handed on was through the line, and whether bytes were handed on
  // since the other direction last took any.
  Clock::time_point lastThrough{};
  bool handedOn = false;

  void Take(Clock::time_point ready, const uint8_t* b, size_t n, int rate) {
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / rate);
    for (size_t i = 0; i < n; ++i) {
      lineFree = std::max(lineFree, ready) + byteTime;
      queue.emplace_back(lineFree, b[i]);
    }
  }
  // Passes on what the line has carried by now; false when the far end is gone.
  bool Deliver(Clock::time_point now) {
    uint8_t out[4096];
    size_t n = 0;
    while (!queue.empty() && queue.front().first <= now && n < sizeof out) {
      lastThrough = queue.front().first;
      out[n++] = queue.front().second;
      queue.pop_front();
    }
    if (n > 0) handedOn = true;
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::write(to, out + done, n - done);
      if (w > 0) done += static_cast<size_t>(w);
      else if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
      else {
        pollfd p{to, POLLOUT, 0};
        ::poll(&p, 1, 10);
      }
    }
    return true;
  }
};

// The relay: the loader's pseudo-terminal master on one side, the panel's terminal on the other.
class PacedLine {
 public:
  bool Open(const std::string& panelTty, std::string* loaderTty) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
    *loaderTty = ::ptsname(master_);
    // Held open so that the pair stays while the loader closes and reopens its end.
    slave_ = ::open(loaderTty->c_str(), O_RDWR | O_NOCTTY);
    panel_ = ::open(panelTty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0 || panel_ < 0) return false;
    for (int fd : {slave_, panel_}) {
      termios t{};
      ::tcgetattr(fd, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
    return true;
  }
  ~PacedLine() {
    Stop();
    for (int fd : {master_, slave_, panel_})
      if (fd >= 0) ::close(fd);
  }
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // The simulated panel's turnaround over the run: from each request being through the line to
  // its answer reaching the relay (valid after Stop).
  double PanelMs() const { return std::chrono::duration<double, std::milli>(panelTime_).count(); }

 private:
  // The rate is the one the loader set on its end (the pair shares one set of attributes).
  int Rate() const {
    termios t{};
    if (::tcgetattr(master_, &t) != 0) return 9600;
    return RateOf(::cfgetospeed(&t));
  }
  void Run() {
    Direction up, down;
    up.from = down.to = master_;
    up.to = down.from = panel_;
    uint8_t buf[4096];
    while (!stop_) {
      const auto now = Clock::now();
      if (!up.Deliver(now) || !down.Deliver(now)) return;
      auto next = now + std::chrono::milliseconds(20);
      for (Direction* d : {&up, &down})
        if (!d->queue.empty()) next = std::min(next, d->queue.front().first);
      const auto wait = std::max<Clock::duration>(next - Clock::now(), Clock::duration::zero());
      timespec ts{0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count())};
      pollfd p[2] = {{master_, POLLIN, 0}, {panel_, POLLIN, 0}};
      if (::ppoll(p, 2, &ts, nullptr) <= 0) continue;
      const int rate = Rate();
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & POLLIN)) continue;
        ssize_t n = ::read(p[i].fd, buf, sizeof buf);
        if (n <= 0) continue;
        Clock::time_point ready = Clock::now();
        if (i == 1 && up.handedOn && up.queue.empty()) {
          // The first bytes of the panel's answer to a request it has all of: the answer is
          // on the line from the moment the request was through, as a panel on a cable would
          // answer; the time between is the simulated panel's, measured. Output long after a
          // request is the panel's own and keeps its time.
          const auto turnaround = ready - up.lastThrough;
          if (turnaround < kLongestTurnaround) {
            panelTime_ += turnaround;
            ready = up.lastThrough;
          }
          up.handedOn = false;
        }
        (i == 0 ? up : down).Take(ready, buf, static_cast<size_t>(n), rate);
      }
    }
  }
  static constexpr auto kLongestTurnaround = std::chrono::milliseconds(100);

  int master_ = -1, slave_ = -1, panel_ = -1;
  Clock::duration panelTime_{};
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  for (char** p = environ; *p; ++p) {
    const std::string v = *p;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      continue;
    e.push_back(*p);
  }
  e.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

struct RealRun {
  double seconds = -1;  // negative when the download failed
  double panelMs = 0;   // the simulated panel's turnaround, taken off the line's timing
};

// One download through the paced line.
RealRun RealDownload(const std::string& loaderProgram, const std::string& file, const fs::path& work) {
  fs::remove_all(work);
  fs::create_directories(work / "config" / "qx");
  fs::create_directories(work / "run");
  const std::string tty = (work / "tty").string(), lines = (work / "lines").string();
  const std::string received = (work / "received").string();
  const std::string bin = QX_BINARY_DIR;
  const pid_t panel = Spawn({bin + "/tools/simpanel/simpanel", "--link", tty, "--lines", lines,
                             "--kind", "large", "--resolution", "0", "--colours", "1",
                             // the model's panel takes 4 MiB, so the largest file fits
                             "--capacity", "4194304", "--save", received},
                            {});
  RealRun run;
  if (panel < 0) return run;
  for (int i = 0; i < 200 && !fs::exists(tty); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  {
    PacedLine line;
    std::string loaderTty;
    if (line.Open(tty, &loaderTty)) {
      std::ofstream(work / "config" / "qx" / "ferrandy.ini") << "[Serial]\nCOM1=" << loaderTty << "\n";
      line.Start();
      const auto start = Clock::now();
      const pid_t loader = Spawn({loaderProgram, "/d", "/x640", "/y400", "/b1", "/s5", "/c1", file},
                                 {"XDG_CONFIG_HOME=" + (work / "config").string(),
                                  "XDG_RUNTIME_DIR=" + (work / "run").string(), "QX_SERIAL_LINES=" + lines});
      int status = 0;
      if (loader > 0 && ::waitpid(loader, &status, 0) == loader && WIFEXITED(status) &&
          WEXITSTATUS(status) == 0)
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      line.Stop();
      run.panelMs = line.PanelMs();
    }
  }
  ::kill(panel, SIGTERM);
  ::waitpid(panel, nullptr, 0);
  if (run.seconds > 0 && !SameFile(file, received)) run.seconds = -1;
  return run;
}

// Milliseconds that starting and ending the loader take without a transfer (--version): the
// machine's cost of a process, the median of a few.
double ProcessMs(const std::string& loaderProgram) {
  std::vector<double> ms;
  for (int i = 0; i < 11; ++i) {
    const auto start = Clock::now();
    const pid_t pid = Spawn({loaderProgram, "--version"}, {});
    if (pid < 0 || ::waitpid(pid, nullptr, 0) != pid) return -1;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void BM_PacedLineDownload(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) * 1024;
  const std::string file = qx_bench::WriteDownloadFile(size, "serial_line_bench_" + std::to_string(size) + ".YP5");
  const fs::path work = fs::temp_directory_path() / ("serial_line_bench_" + std::to_string(::getpid()));
  const qx_bench::ModelRun model = qx_bench::ModelDownload(file, 5, 1);
  const qx_bench::ModelRun instant = qx_bench::ModelDownload(file, 5);
  const std::string loader = std::string(QX_BINARY_DIR) + "/loader/ferrandy";
  const char* baseline = std::getenv("SERIAL_LINE_BENCH_BASELINE");
  std::vector<double> runs, baseRuns, panelMs;
  const char* runsText = std::getenv("SERIAL_LINE_BENCH_RUNS");
  const int count = runsText && std::atoi(runsText) > 0 ? std::atoi(runsText) : kRuns;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const bool paired = baseline && *baseline;
      const RealRun b = paired ? RealDownload(baseline, file, work) : RealRun{};
      const RealRun s = RealDownload(loader, file, work);
      if (s.seconds < 0 || (paired && b.seconds < 0)) {
        state.SkipWithError("the download through the paced line failed");
        break;
      }
      runs.push_back(s.seconds);
      panelMs.push_back(s.panelMs);
      if (paired) baseRuns.push_back(b.seconds);
    }
  }
  fs::remove_all(work);
  fs::remove(file);
  if (runs.empty() || !model.ok) return;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double run = median(runs);
  const double modelS = static_cast<double>(model.totalMs) / 1000.0;
  state.counters["run_s"] = run;
  state.counters["model_s"] = modelS;
  state.counters["x_model"] = run / modelS;
  state.counters["of_line_%"] = static_cast<double>(size) / 11520.0 / run * 100.0;
  state.counters["panel_ms"] = median(panelMs);
  state.counters["exec_ms"] = ProcessMs(loader);
  const double instantS = static_cast<double>(instant.totalMs) / 1000.0;
  if (instant.ok) {
    state.counters["instant_s"] = instantS;
    state.counters["x_instant"] = run / instantS;
  }
  if (!baseRuns.empty()) {
    state.counters["base_s"] = median(baseRuns);
    state.counters["base_x_model"] = median(baseRuns) / modelS;
    if (instant.ok) state.counters["base_x_instant"] = median(baseRuns) / instantS;
  }
}

BENCHMARK(BM_PacedLineDownload)->ArgName("KiB")->Arg(4)->Arg(166)->Arg(2048)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
