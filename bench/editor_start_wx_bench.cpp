// The editor's start-up: the time from starting `qx` on a copy of the bundled sample to its main
// window on the display at its full size, against the ten-line wxWidgets program
// wx_reference_frame started the same way. Both are timed from outside as whole processes, as a
// user waits for them: the benchmark starts the program and watches the display, as any other X
// client does, for the program's shown window of the normal kind (a window manager's frame around
// it or not) and for its size; the window counts from the moment it is shown at the size it then
// keeps (a window mapped small and then grown, or maximised by the window manager, counts once
// it is grown). The splash window, a window of another kind, is timed as well. Each case runs 21
// pairs, the two programs one after the other, and reports the medians:
//   x_ref          time to the editor's main window at its full size / the reference's (median
//                  of the pairs' ratios; goal: at most 1.5)
//   qx_ms, ref_ms  the times to the main windows at their full sizes in milliseconds
//   qx_mapped_ms   the time to the editor's main window first shown, at whatever size
//   qx_width, qx_height   the editor's main window's full size (ref_width, ref_height the
//                  reference's)
//   qx_ready_ms    the time until the editor's main window names the open project in its caption
//                  (its start-up has ended: the project is read and the main loop runs next);
//                  qx_mapped_ms close to it says that the window reached the display only once
//                  the start-up had ended
//   splash_ms      the time to the editor's splash window when it shows before the main window
//                  (-1: it came after, as it should: the splash must not hold the main window up)
//   qx_cpu_ms, ref_cpu_ms   processor time the programs used until their main windows showed
//                  (a figure a busy machine disturbs less than the wall time)
//   qx_peak_MiB, ref_peak_MiB, x_ref_peak   peak resident memory when the main window shows
//   load_start, load_end, cores   the machine's one-minute load average at the start and the end,
//                  and its number of cores: other work on the machine stretches a start-up
// Needs a display (run under Xvfb with a window manager, as a user's desktop has one).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 21;
constexpr auto kGiveUp = std::chrono::seconds(30);

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The display, watched for windows that appear on it.
class Screen {
 public:
  Screen() {
    XSetErrorHandler(IgnoreXError);
    d_ = XOpenDisplay(nullptr);
    if (!d_) return;
    root_ = DefaultRootWindow(d_);
    pid_ = XInternAtom(d_, "_NET_WM_PID", False);
    type_ = XInternAtom(d_, "_NET_WM_WINDOW_TYPE", False);
    normal_ = XInternAtom(d_, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    name_ = XInternAtom(d_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    // Every window made, mapped or taken in by a window manager below the root.
    XSelectInput(d_, root_, SubstructureNotifyMask);
    XSync(d_, False);
  }
  ~Screen() {
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }

  // What of the process shows: a window of the normal kind (a main window), one of another kind.
  struct Shown {
    bool main = false;
    bool other = false;
    std::string mainTitle;  // the main window's title
    int width = 0, height = 0;  // the main window's size
  };
  Shown Look(pid_t pid) {
    Shown s;
    Visit(root_, 0, pid, s);
    return s;
  }

  // Waits for the display's next event, at most ms milliseconds.
  void Wait(int ms) {
    if (XPending(d_) == 0) {
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, ms);
    }
    while (XPending(d_) > 0) {
      XEvent e;
      XNextEvent(d_, &e);
    }
  }

 private:
  long Property(::Window w, Atom name, Atom type) {
    Atom got = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d_, w, name, 0, 1, False, type, &got, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
      value = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return value;
  }
  std::string Title(::Window w) {
    Atom got = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d_, w, name_, 0, 256, False, utf8_, &got, &format, &n, &after, &data) == Success && data &&
        format == 8)
      title.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    return title;
  }
  // The root's shown children, and below a window manager's frame its children.
  void Visit(::Window w, int depth, pid_t pid, Shown& s) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d_, w, &root, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d_, children[i], &a) || a.map_state != IsViewable) continue;
      if (Property(children[i], pid_, XA_CARDINAL) == pid) {
        const long type = Property(children[i], type_, XA_ATOM);
        if (type == long(normal_)) {
          s.main = true;
          s.mainTitle = Title(children[i]);
          s.width = a.width;
          s.height = a.height;
        } else {
          s.other = true;
        }
      } else if (depth < 2) {
        Visit(children[i], depth + 1, pid, s);
      }
    }
    if (children) XFree(children);
  }

  Display* d_ = nullptr;
  ::Window root_ = 0;
  Atom pid_ = 0, type_ = 0, normal_ = 0, name_ = 0, utf8_ = 0;
};

// The peak resident memory of a running process so far, in MiB.
double PeakMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// The processor time a running process has used so far (all its threads, user and system), in
// milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The fields after the command's name in parentheses: state is the 3rd, utime the 14th and
  // stime the 15th of the whole line.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
  return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Start {
  double mainMs = 0;    // the main window shown at the size it keeps
  double mappedMs = 0;  // the main window first shown
  int width = 0, height = 0;
  double readyMs = -1;  // when the main window's caption started with `ready`
  double cpuMs = 0;
  double otherMs = -1;  // the first window of another kind, -1 when none came before the main one
  double peakMiB = 0;
  bool ok = false;
};

// How long a main window's size must stay as it is, after the program's start-up has ended, to
// count as its full size.
constexpr auto kSettled = std::chrono::milliseconds(300);

// Starts the program and waits for its main window, and then for its caption to start with
// `ready` when that is given, and for its size to stay; then ends it.
Start Run(Screen& screen, const std::vector<std::string>& argv, const std::string& ready = "") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  Start run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return run;
  auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  bool shown = false;
  int width = 0, height = 0;
  Clock::time_point sized{};  // when the main window took its present size
  while (Clock::now() - start < kGiveUp) {
    const Screen::Shown s = screen.Look(pid);
    if (s.other && !s.main && run.otherMs < 0) run.otherMs = ms();
    if (s.main && (!shown || s.width != width || s.height != height)) {
      // Shown for the first time, or at a new size: the full size counts from now.
      if (!shown) run.mappedMs = ms();
      shown = true;
      width = s.width;
      height = s.height;
      sized = Clock::now();
      run.mainMs = ms();
      run.cpuMs = CpuMs(pid);
      run.peakMiB = PeakMiB(pid);
      run.width = width;
      run.height = height;
    }
    if (shown && run.readyMs < 0 && s.mainTitle.rfind(ready, 0) == 0) run.readyMs = ms();
    if (run.readyMs >= 0 && Clock::now() - sized >= kSettled) {
      run.ok = true;
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return Start{};  // it ended without a window
    // A caption's or a client's size change sends the root no event: looked at again soon.
    screen.Wait(shown ? 5 : 100);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return run;
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_EditorStartAgainstWxReference(benchmark::State& state) {
  Screen screen;
  if (!std::getenv("DISPLAY") || !screen.ok()) {
    state.SkipWithError("no display");
    return;
  }
  // A copy of the sample program folder, and settings and run folders of the benchmark's own.
  const fs::path work = fs::temp_directory_path() / ("qx_editor_start_bench_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "home");
  fs::copy(QX_SOURCE_DIR "/samples", work / "sample", fs::copy_options::recursive);
  ::setenv("XDG_CONFIG_HOME", (work / "home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (work / "home").c_str(), 1);
  const std::vector<std::string> qx{QX_BINARY_DIR "/editor/qx", "--folder", (work / "sample").string()};
  const std::vector<std::string> ref{QX_BENCH_DIR "/wx_reference_frame"};

  const double loadStart = LoadAverage();
  std::vector<double> ratios, qxMs, qxMapped, qxReady, refMs, splashMs, qxCpu, refCpu, qxPeak, refPeak;
  int qxWidth = 0, qxHeight = 0, refWidth = 0, refHeight = 0;
  // One start of each before the pairs, so that neither pays alone for the files it reads first.
  Run(screen, qx);
  Run(screen, ref);
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      const Start q = Run(screen, qx, "SAMPLE");
      const Start r = Run(screen, ref);
      if (!q.ok || !r.ok) {
        state.SkipWithError(q.ok ? "the reference showed no window" : "the editor showed no main window");
        fs::remove_all(work);
        return;
      }
      ratios.push_back(q.mainMs / r.mainMs);
      qxMs.push_back(q.mainMs);
      qxMapped.push_back(q.mappedMs);
      qxWidth = q.width;
      qxHeight = q.height;
      refWidth = r.width;
      refHeight = r.height;
      qxReady.push_back(q.readyMs);
      refMs.push_back(r.mainMs);
      splashMs.push_back(q.otherMs);
      qxCpu.push_back(q.cpuMs);
      refCpu.push_back(r.cpuMs);
      qxPeak.push_back(q.peakMiB);
      refPeak.push_back(r.peakMiB);
    }
  }
  fs::remove_all(work);
  state.counters["x_ref"] = Median(ratios);
  state.counters["qx_ms"] = Median(qxMs);
  state.counters["qx_mapped_ms"] = Median(qxMapped);
  state.counters["qx_ready_ms"] = Median(qxReady);
  state.counters["qx_width"] = qxWidth;
  state.counters["qx_height"] = qxHeight;
  state.counters["ref_width"] = refWidth;
  state.counters["ref_height"] = refHeight;
  state.counters["ref_ms"] = Median(refMs);
  state.counters["splash_ms"] = Median(splashMs);
  state.counters["qx_cpu_ms"] = Median(qxCpu);
  state.counters["ref_cpu_ms"] = Median(refCpu);
  state.counters["qx_peak_MiB"] = Median(qxPeak);
  state.counters["ref_peak_MiB"] = Median(refPeak);
  state.counters["x_ref_peak"] = Median(qxPeak) / std::max(Median(refPeak), 1e-9);
  state.counters["load_start"] = loadStart;
  state.counters["load_end"] = LoadAverage();
  state.counters["cores"] = double(sysconf(_SC_NPROCESSORS_ONLN));
}

BENCHMARK(BM_EditorStartAgainstWxReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
