// The 1,023-screen project (project_bench_fixture.h) built through the download dialog in real
// windows: the dialog runs modally on the wx back end, "Build(&B)" is pressed once its window is
// up, and the build goes on the dialog's own timer, in real time, while the window shows every
// screen's lines; the time runs from the press to the end of the tick that finishes the build.
// The same build by the command-line program buildproject, started as a process on the same
// folder, is the measure. Goals: a build from nothing (the output folder removed first) within
// 1.5 times buildproject's, a build with nothing changed within 2 times buildproject's, and no
// tick longer than 100 ms. Prints, per case:
//   dialog_ms        the median of the dialog's builds
//   buildproject_ms  the median of as many builds by buildproject (each a process), the same kind
//   x_buildproject   dialog_ms / buildproject_ms
//   longest_tick_ms  the longest timer event of all the dialog's builds
//   typical_longest_tick_ms  the median of each build's longest timer event
//   ticks            timer events of one build
//   longest_screen_tick_ms   the longest timer event that converted screens
//   longest_project_tick_ms  the longest timer event that built the transmission file or packed
//                    the project behind it (both go in pieces, a tick until its share is spent)
//   project_ticks    timer events of one build that did those
// The machine is shared: a build or a tick that the system held up shows in the longest tick,
// and the medians keep such outliers out of the ratio. Needs a display (run under Xvfb).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/project_bench_fixture.h"
#include "platform/base/process.h"
#include "platform/wx/wx_ui.h"

namespace {

using namespace qx_bench;

// An id of the dialog's own timers that the build's timer (the first free of 1 to 255) never takes.
constexpr uint32_t kPressTimer = 900;

// The download dialog as the editor shows it, with a hand that presses its buttons once the
// window is up and a watch on each timer event.
class WatchedDownload : public CDlgDownload {
 public:
  explicit WatchedDownload(DownloadHost& host) : CDlgDownload(host) {}

  bool OnInitDialog() override {
    const bool r = CDlgDownload::OnInitDialog();
    SetTimer(kPressTimer, 200);
    return r;
  }
  void OnTimer(uint32_t id) override {
    if (id == kPressTimer) {
      KillTimer(kPressTimer);
      start = Clock::now();
      pressed = true;
      UserClick(1043);
      return;
    }
    const bool project = nextTickIsProject();
    const auto before = Clock::now();
    CDlgDownload::OnTimer(id);
    const auto after = Clock::now();
    const double took = std::chrono::duration<double>(after - before).count();
    longestTick = std::max(longestTick, took);
    if (pressed) {
      tickTimes.push_back(took);
      projectTicks.push_back(project);
    }
    ++ticks;
    if (pressed && mode() == 0) {
      end = after;
      messages = Item(1370).text();
      EndDialog(plat::kIdCancel);
    }
  }

  Clock::time_point start, end;
  std::string messages;  // the message area at the end of the build
  bool pressed = false;
  double longestTick = 0;
  int ticks = 0;
  std::vector<double> tickTimes;  // every timer event of the build, in order
  std::vector<bool> projectTicks;  // whether each built the transmission file or packed the project
};

// buildproject on the folder, its lines going nowhere: seconds, or -1 when it failed.
double RunBuildProject(const std::string& folder) {
  std::fflush(stdout);
  const int shown = ::dup(STDOUT_FILENO), nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (shown < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) return -1;
  const auto start = Clock::now();
  plat::ProcessId pid;
  const bool started =
      plat::SpawnProcess(QX_BINARY_DIR "/editor/buildproject", {"buildproject", folder, "SAMPLE"}, &pid);
  const int status = started ? plat::WaitProcess(pid) : -1;
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  ::dup2(shown, STDOUT_FILENO);
  ::close(shown);
  ::close(nowhere);
  return status == 0 ? s : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// state.range(0): 1 for a clean build, 0 for a build with nothing changed.
void BM_DialogBuild(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "download_dialog_wx_bench";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("DISPLAY") || !plat::StartWx(argc, argv)) return Fail(state, "no display");
  const bool clean = state.range(0) != 0;
  fixtures::ReportLog quiet;
  const std::string folder = BenchProgramFolder(1023);
  if (folder.empty()) return Fail(state, "the project could not be generated");
  Build build(folder);
  if (!build.ok()) return Fail(state, "the project could not be opened");
  if (build.Run(true) < 0) return Fail(state, "the build failed; see " + build.OutputFolder() + "COMPILE.ERR");
  BenchServices host(build, folder);
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  std::vector<double> dialogs, programs, longest;
  double longestScreenTick = 0, longestProjectTick = 0;
  int ticks = 0, projectTicks = 0;
  for (auto _ : state) {
    // A build from nothing: the output folder goes first, as it goes for buildproject.
    if (clean) fs::remove_all(build.OutputFolder());
    WatchedDownload dlg(host);
    dlg.DoModal();
    if (!dlg.pressed || dlg.messages.find("....build was finished") == std::string::npos)
      return Fail(state, "the build through the dialog failed");
    const double s = std::chrono::duration<double>(dlg.end - dlg.start).count();
    state.SetIterationTime(s);
    dialogs.push_back(s);
    longest.push_back(dlg.longestTick);
    ticks = dlg.ticks;
    projectTicks = 0;
    for (size_t i = 0; i < dlg.tickTimes.size(); ++i) {
      double& longestOfKind = dlg.projectTicks[i] ? longestProjectTick : longestScreenTick;
      longestOfKind = std::max(longestOfKind, dlg.tickTimes[i]);
      projectTicks += dlg.projectTicks[i] ? 1 : 0;
    }
    // buildproject's build of the same kind, on what the dialog's build left.
    if (clean) fs::remove_all(build.OutputFolder());
    const double program = RunBuildProject(folder);
    if (program < 0) return Fail(state, "buildproject failed");
    programs.push_back(program);
  }
  state.counters["dialog_ms"] = Median(dialogs) * 1e3;
  state.counters["buildproject_ms"] = Median(programs) * 1e3;
  state.counters["x_buildproject"] = Median(dialogs) / Median(programs);
  state.counters["longest_tick_ms"] = *std::max_element(longest.begin(), longest.end()) * 1e3;
  state.counters["typical_longest_tick_ms"] = Median(longest) * 1e3;
  state.counters["ticks"] = ticks;
  state.counters["longest_screen_tick_ms"] = longestScreenTick * 1e3;
  state.counters["longest_project_tick_ms"] = longestProjectTick * 1e3;
  state.counters["project_ticks"] = projectTicks;
  RemoveProgramFolder(folder);
}
BENCHMARK(BM_DialogBuild)->ArgName("clean")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
