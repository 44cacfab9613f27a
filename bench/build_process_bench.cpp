// The 1,023-screen project built as the user waits for it: whole buildproject processes, each
// against a floor process (build_floor) run in the same program folder, in interleaved pairs; each
// row gives the median of the pairs' ratios and the machine's load while it ran (load1 at the start
// and at the end, and the processors), on the light generated project and on the heavy one (heavy:1,
// a user's screens, see HeavyScreen). Goals at 1,023 screens:
//   x_touched  one screen changed and built / a build with nothing changed: at most 3
//   x_floor    a clean build (outputs removed untimed) / reading every input and writing as many
//              files and bytes as the build wrote: at most 5
//   x_read     a build with nothing changed / reading every input once in one process: at most 2
// The in-process benchmark (project_build_bench) times the build loop alone: no process start, no
// project opened, no exit, and the packer's threads on an idle machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/project_bench_fixture.h"

extern char** environ;

namespace {

using namespace qx_bench;

constexpr int kScreens = 1023;
constexpr int kPairs = 15;

// The wall time of one whole process run in the folder, its output thrown away; -1 on failure.
double RunProcess(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Load1() {
  std::ifstream in("/proc/loadavg");
  double l = 0;
  in >> l;
  return l;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Tool(const char* name) { return std::string(QX_BENCH_DIR) + "/" + name; }

// The outputs a clean build starts without: every file of the project's output folders.
void RemoveOutputs(const std::string& folder, int& files, uint64_t& bytes) {
  files = 0;
  bytes = 0;
  for (const char* sub : {"SAMPLE/OBJ", "SAMPLE/OBJ3"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder + sub, ec))
      if (e.is_regular_file()) {
        ++files;
        bytes += e.file_size();
        fs::remove(e.path());
      }
  }
}

struct Rows {
  std::vector<double> a, b, ratio;
  double loadStart = Load1();
  void Add(double x, double y) {
    a.push_back(x);
    b.push_back(y);
    ratio.push_back(x / y);
  }
  void Report(benchmark::State& state, const char* name) {
    state.counters[name] = Median(ratio);
    state.counters["build_ms"] = Median(a) * 1e3;
    state.counters["floor_ms"] = Median(b) * 1e3;
    state.counters["load1_start"] = loadStart;
    state.counters["load1_end"] = Load1();
    state.counters["cpus"] = std::thread::hardware_concurrency();
  }
};

enum Row { kTouched, kClean, kNoChange };

void BM_BuildProcess(benchmark::State& state) {
  const Row row = Row(state.range(0));
  const bool heavy = state.range(1) != 0;
  const std::string folder = BenchProgramFolder(kScreens, heavy);
  if (folder.empty()) return Fail(state, "the project could not be generated");
  const std::vector<std::string> build{QX_BUILDPROJECT, folder, "SAMPLE"};
  if (RunProcess(build, folder) < 0) return Fail(state, "the first build failed");
  const plat::Bytes screens[2] = {heavy ? HeavyScreen(1) : GeneratedScreen(1),
                                  heavy ? HeavyScreen(kScreens + 1) : GeneratedScreen(kScreens + 1)};
  int turn = 0;
  Rows rows;
  for (auto _ : state) {
    double x = -1, y = -1;
    if (row == kTouched) {
      // The first screen saved with other contents, as the editor saves it, then built.
      if (!plat::SaveFile(folder + "SAMPLE/S0001.PAD", screens[++turn % 2])) return Fail(state, "cannot save");
      x = RunProcess(build, folder);
      y = RunProcess(build, folder);
    } else if (row == kClean) {
      int files = 0;
      uint64_t bytes = 0;
      RemoveOutputs(folder, files, bytes);
      x = RunProcess(build, folder);
      RemoveOutputs(folder, files, bytes);  // what the build wrote, for the floor
      const std::string out = folder + "FLOOR/";
      fs::remove_all(out);
      fs::create_directories(out);
      y = RunProcess({Tool("build_floor"), folder, out, std::to_string(files), std::to_string(bytes)}, folder);
      fs::remove_all(out);
    } else {
      x = RunProcess(build, folder);
      y = RunProcess({Tool("build_floor"), folder}, folder);
    }
    if (x < 0 || y < 0) return Fail(state, "a process failed");
    state.SetIterationTime(x);
    rows.Add(x, y);
  }
  rows.Report(state, row == kTouched ? "x_touched" : row == kClean ? "x_floor" : "x_read");
  RemoveProgramFolder(folder);
}
BENCHMARK(BM_BuildProcess)
    ->ArgNames({"row", "heavy"})
    ->ArgsProduct({{kTouched, kClean, kNoChange}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPairs);

}  // namespace
