// The script compiler measured as a user meets it, and the POB compiler alone, each against
// luac5.4 -p on the Lua program of the same lines and statements. Every process is started by the
// benchmark and timed whole, from start to exit (page faults, first touch of fresh memory and
// all), each from a small process of its own (child_usage) so that its peak memory is its own;
// the figures are medians over interleaved runs, and every case reports the machine's load
// average (one minute, at its start and end: load_start, load_end) and its number of cores, since
// a loaded machine stretches the short processes more than the long ones.
//
// BM_BuildWithProgramAgainstLuac, as the user waits for it: buildproject on a copy of the sample
// with one more screen, BIG, whose program has the given lines, less the same build whose BIG has
// a program of two lines. Both folders are built once first; each round then saves BIG again in
// both (as the editor saves an edited screen) and builds them one after the other, then runs
// luac5.4 -p; fifteen rounds.
//   x_luac           (program build - plain build) / luac time, median of the rounds' ratios
//                    (goal: at most 2)
//   program_ms, plain_ms, luac_ms   the medians of each
//   mem_x_luac       (program build's peak - plain build's peak) / luac's peak (goal: at most 2)
//   program_peak_MiB, plain_peak_MiB, luac_peak_MiB   the medians of each
//
// BM_CompilerProcessAgainstLuac, the compiler alone: pob_compile_once compiles the program file
// and ends, seven pairs.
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
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/compiler_programs.h"
#include "editor/projectdata/registration_list.h"
#include "model/data_file.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"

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
  // The build's lines go nowhere, as they go to a terminal nobody reads.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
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

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void Load(benchmark::State& state, double start) {
  state.counters["load_start"] = start;
  state.counters["load_end"] = LoadAverage();
  state.counters["cores"] = double(sysconf(_SC_NPROCESSORS_ONLN));
}

void BM_CompilerProcessAgainstLuac(benchmark::State& state) {
  const double load = LoadAverage();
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
  Load(state, load);
}

// ---- The compiler as the user waits for it: a build with the program, less the plain build.

constexpr int kRounds = 15;
// A screen's program holds at most 1 MiB: the program goes to as many screens as it needs, each
// with a program of at most this many lines.
constexpr int kLinesPerScreen = 25002;

std::string ScreenName(int k) { return "BIG" + std::to_string(k); }

// A copy of the sample program folder whose SAMPLE project has `screens` more screens, BIG1, ...,
// each with a program of `lines` lines (a plain build: 2 lines each). Empty on failure.
std::string ProgramFolder(const std::string& folder, int screens, int linesPerScreen) {
  namespace fs = std::filesystem;
  fs::remove_all(folder);
  fs::copy(std::string(QX_SOURCE_DIR) + "/samples", folder, fs::copy_options::recursive);
  RegistrationList reg;
  const std::string regPath = folder + "SAMPLE/SAMPLE.REG";
  if (!reg.Load(regPath)) return {};
  int slot = 1;
  for (int k = 1; k <= screens; ++k) {
    while (slot <= RegistrationList::Capacity(kRegistrationScreen) && reg.GetNameAt(slot, kRegistrationScreen) &&
           *reg.GetNameAt(slot, kRegistrationScreen))
      ++slot;
    reg.SetName(ScreenName(k), slot, kRegistrationScreen);
  }
  if (!reg.Save(regPath)) return {};
  for (int k = 1; k <= screens; ++k) {
    auto screen = fixtures::Screen(640, 480, 4, 16);
    std::string text = qx_bench::ProgramPob(linesPerScreen, true, false);
    std::string lf;
    lf.reserve(text.size());
    for (char c : text)
      if (c != '\r') lf += c;
    screen->program.SetText(lf);
    const plat::Bytes bytes = EncodeScreenFile(*screen, Rect16{Point16{-32768, -32768}, Point16{32767, 32767}}, {});
    if (!plat::SaveFile(folder + "SAMPLE/" + ScreenName(k) + ".PAD", bytes).ok()) return {};
  }
  return folder;
}

// The screens BIG1, ... saved again, as the editor saves an edited screen: the next build
// converts them again.
void SaveAgain(const std::string& folder, int screens) {
  for (int k = 1; k <= screens; ++k) {
    const std::string path = folder + "SAMPLE/" + ScreenName(k) + ".PAD";
    if (auto bytes = plat::LoadFile(path); bytes.ok()) (void)plat::SaveFile(path, *bytes, plat::Durability::Unsynced);
  }
}

void BM_BuildWithProgramAgainstLuac(benchmark::State& state) {
  const double load = LoadAverage();
  const int lines = static_cast<int>(state.range(0));
  if (!std::filesystem::exists(kLuac)) {
    state.SkipWithError("luac5.4 is not installed (scripts/install-deps installs lua5.4)");
    return;
  }
  const int screens = (lines + kLinesPerScreen - 1) / kLinesPerScreen;
  const auto base = std::filesystem::temp_directory_path() /
                    ("qx_compiler_build_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base);
  const std::string plain = ProgramFolder((base / "plain").string() + "/", screens, 2);
  const std::string program = ProgramFolder((base / "program").string() + "/", screens, lines / screens);
  const std::string lua = (base / "program.lua").string();
  WriteFile(lua, qx_bench::ProgramLua(screens * (lines / screens), true, false));
  const std::string report = (base / "usage.txt").string();
  const std::string buildproject = QX_BUILDPROJECT;
  auto build = [&](const std::string& folder) { return RunProcess({buildproject, folder, "SAMPLE"}, report); };
  auto fail = [&](const char* what) {
    state.SkipWithError(what);
    std::filesystem::remove_all(base);
  };
  if (plain.empty() || program.empty()) return fail("the program folders could not be made");
  // A first build of each from nothing.
  if (!build(plain).ok || !build(program).ok) return fail("buildproject failed");

  std::vector<double> ratios, memRatios, programMs, plainMs, luacMs, programPeak, plainPeak, luacPeak;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      SaveAgain(plain, screens);
      SaveAgain(program, screens);
      const Run a = build(plain);
      const Run b = build(program);
      const Run l = RunProcess({kLuac, "-p", lua}, report);
      if (!a.ok || !b.ok || !l.ok) return fail(l.ok ? "buildproject failed" : "luac5.4 -p failed");
      ratios.push_back((b.seconds - a.seconds) / l.seconds);
      memRatios.push_back((b.peakMiB - a.peakMiB) / l.peakMiB);
      programMs.push_back(b.seconds * 1000);
      plainMs.push_back(a.seconds * 1000);
      luacMs.push_back(l.seconds * 1000);
      programPeak.push_back(b.peakMiB);
      plainPeak.push_back(a.peakMiB);
      luacPeak.push_back(l.peakMiB);
    }
  }
  if (!std::getenv("QX_BENCH_KEEP")) std::filesystem::remove_all(base);
  state.counters["lines"] = screens * (lines / screens);
  state.counters["x_luac"] = Median(ratios);
  state.counters["program_ms"] = Median(programMs);
  state.counters["plain_ms"] = Median(plainMs);
  state.counters["luac_ms"] = Median(luacMs);
  state.counters["mem_x_luac"] = Median(memRatios);
  state.counters["program_peak_MiB"] = Median(programPeak);
  state.counters["plain_peak_MiB"] = Median(plainPeak);
  state.counters["luac_peak_MiB"] = Median(luacPeak);
  Load(state, load);
}

BENCHMARK(BM_BuildWithProgramAgainstLuac)
    ->ArgNames({"lines"})
    ->Arg(50004)
    ->Arg(100008)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CompilerProcessAgainstLuac)
    ->ArgNames({"lines", "many_variables", "labels"})
    ->ArgsProduct({{1002, 10002, 50002, 100002}, {1}, {0, 1}})
    ->ArgsProduct({{1002, 10002, 50002, 100002}, {0}, {0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
