// The POB compiler as a build runs it, one process per program, against luac5.4 -p on the Lua
// program of the same lines and statements, both timed as whole processes from start to exit
// (page faults, first touch of fresh memory and all), each started from a small process of its own
// (child_usage) so that its peak memory is its own. Each case runs seven pairs, the two
// processes one after the other, and reports the medians:
//   x_luac       compile time / luac5.4 -p time (median of the pairs' ratios; goal: at most 2)
//   pob_ms       compile time in milliseconds, luac_ms the same for luac5.4 -p
//   pob_peak_MiB peak resident memory of the compiling process (goal at 50,000 lines: under 16)
//   luac_peak_MiB the same for luac5.4 -p
// Cases: 1,000, 10,000, 50,000 and 100,000 lines, with many variables (a new one every five
// lines), with few (eight), and with many variables and a label and a GOTO in every five lines.
// The goal holds at every length and shape: x_luac at most 2, and from 10,000 lines on flat (the
// same ratio within the noise at 50,000 and 100,000 as at 10,000). luac5.4 comes from the lua5.4
// package (scripts/install-deps).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/compiler_programs.h"

extern char** environ;

namespace {

constexpr const char* kLuac = "/usr/bin/luac5.4";
constexpr int kPairs = 7;

struct Run {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;
};

// Runs a program to its end through child_usage, which starts it from a small process of its own:
// its wall time and its own peak resident memory. (Started from here, the program's ru_maxrss
// would be at least this benchmark's: the kernel counts the memory a process had before its exec
// as its own, and a spawned or forked child starts out with its parent's.)
Run RunProcess(const std::vector<std::string>& argv, const std::string& report) {
  std::vector<std::string> all{std::string(QX_BENCH_DIR) + "/child_usage", report};
  all.insert(all.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (std::string& a : all) args.push_back(a.data());
  args.push_back(nullptr);
  Run run;
  std::filesystem::remove(report);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  std::ifstream in(report);
  long peakKiB = 0;
  int code = -1;
  if (!(in >> run.seconds >> peakKiB >> code)) return run;
  run.peakMiB = double(peakKiB) / 1024.0;
  run.ok = code == 0;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

void BM_CompilerProcessAgainstLuac(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const bool many = state.range(1) != 0;
  const bool labels = state.range(2) != 0;
  if (!std::filesystem::exists(kLuac)) {
    state.SkipWithError("luac5.4 is not installed (scripts/install-deps installs lua5.4)");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() /
                      ("qx_compiler_process_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string pob = (folder / "program.txt").string();
  const std::string lua = (folder / "program.lua").string();
  WriteFile(pob, qx_bench::ProgramPob(lines, many, labels));
  WriteFile(lua, qx_bench::ProgramLua(lines, many, labels));
  const std::string compiler = std::string(QX_BENCH_DIR) + "/pob_compile_once";
  const std::string report = (folder / "usage.txt").string();

  std::vector<double> ratios, pobMs, luacMs, pobPeak, luacPeak;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      const Run p = RunProcess({compiler, pob}, report);
      const Run l = RunProcess({kLuac, "-p", lua}, report);
      if (!p.ok || !l.ok) {
        state.SkipWithError(p.ok ? "luac5.4 -p failed" : "the program did not compile");
        std::filesystem::remove_all(folder);
        return;
      }
      ratios.push_back(p.seconds / l.seconds);
      pobMs.push_back(p.seconds * 1000);
      luacMs.push_back(l.seconds * 1000);
      pobPeak.push_back(p.peakMiB);
      luacPeak.push_back(l.peakMiB);
    }
  }
  std::filesystem::remove_all(folder);
  state.counters["lines"] = lines;
  state.counters["x_luac"] = Median(ratios);
  state.counters["pob_ms"] = Median(pobMs);
  state.counters["luac_ms"] = Median(luacMs);
  state.counters["pob_peak_MiB"] = Median(pobPeak);
  state.counters["luac_peak_MiB"] = Median(luacPeak);
}

BENCHMARK(BM_CompilerProcessAgainstLuac)
    ->ArgNames({"lines", "many_variables", "labels"})
    ->ArgsProduct({{1002, 10002, 50002, 100002}, {1}, {0, 1}})
    ->ArgsProduct({{1002, 10002, 50002, 100002}, {0}, {0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
