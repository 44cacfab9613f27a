// The 1,023-screen project (project_bench_fixture.h) built through the download dialog in real
// windows: the dialog runs modally on the wx back end, "Build(&B)" is pressed once its window is
// up, and the build goes on the dialog's own timer, in real time, while the window shows every
// screen's lines; the time runs from the press to the end of the tick that finishes the build.
// The same build by the command-line program buildproject, started as a process on the same
// folder, is the measure. Goals: a clean build ("Compile all the screen again(&R)" ticked) within
// 1.5 times buildproject's clean build, a build with nothing changed within 2 times
// buildproject's, and no tick longer than 100 ms. Prints, per case:
//   buildproject_ms  the median of buildproject's builds of the same kind (each a process)
//   x_buildproject   the dialog's build / buildproject_ms
//   longest_tick_ms  the longest timer event of the dialog's builds
//   ticks            timer events of one build
// Needs a display (run under Xvfb).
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
  WatchedDownload(DownloadHost& host, bool compileAll) : CDlgDownload(host), compileAll_(compileAll) {}

  bool OnInitDialog() override {
    const bool r = CDlgDownload::OnInitDialog();
    SetTimer(kPressTimer, 200);
    return r;
  }
  void OnTimer(uint32_t id) override {
    if (id == kPressTimer) {
      KillTimer(kPressTimer);
      if (compileAll_) UserClick(1098);
      start = Clock::now();
      pressed = true;
      UserClick(1043);
      return;
    }
    const auto before = Clock::now();
    CDlgDownload::OnTimer(id);
    const auto after = Clock::now();
    longestTick = std::max(longestTick, std::chrono::duration<double>(after - before).count());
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

 private:
  bool compileAll_;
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
  // buildproject's builds of the same kind, each after what the dialog's build finds.
  std::vector<double> programs;
  for (int i = 0; i < 5; ++i) {
    if (clean) fs::remove_all(build.OutputFolder());
    const double s = RunBuildProject(folder);
    if (s < 0) return Fail(state, "buildproject failed");
    programs.push_back(s);
  }
  BenchServices host(build, folder);
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  double total = 0, longest = 0;
  int ticks = 0;
  for (auto _ : state) {
    WatchedDownload dlg(host, clean);
    dlg.DoModal();
    if (!dlg.pressed || dlg.messages.find("....build was finished") == std::string::npos)
      return Fail(state, "the build through the dialog failed");
    const double s = std::chrono::duration<double>(dlg.end - dlg.start).count();
    state.SetIterationTime(s);
    total += s;
    longest = std::max(longest, dlg.longestTick);
    ticks = dlg.ticks;
  }
  const double program = Median(programs);
  state.counters["buildproject_ms"] = program * 1e3;
  state.counters["x_buildproject"] = total / double(state.iterations()) / program;
  state.counters["longest_tick_ms"] = longest * 1e3;
  state.counters["ticks"] = ticks;
  RemoveProgramFolder(folder);
}
BENCHMARK(BM_DialogBuild)->ArgName("clean")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
