// The script compiler of the POB output family against luac5.4 -p on the same program: a long
// screen program whose every chunk of five lines declares a new variable and refers to older
// ones, and the Lua program of the same lines and statements. Prints two ratios:
//   x_luac         compile time / luac5.4 -p time at 50,000 lines
//   per_line_x6000 time per line at this length / time per line at 6,000 lines
// luac5.4 comes from the lua5.4 package (scripts/install-deps); without it the Lua case is
// skipped and x_luac stays 0.
// These are warm, in-process figures (how the compile scales with length); what a user waits for,
// a compile as a whole process from a cold start, is measured by compiler_process_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/compiler_programs.h"
#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"
#include "platform/base/file.h"
#include "platform/base/process.h"

namespace {

using kiltrum::compiler::CompilerPob;
using Clock = std::chrono::steady_clock;

constexpr const char* kLuac = "/usr/bin/luac5.4";

using qx_bench::ProgramLua;
using qx_bench::ProgramPob;

// Seconds per compile, by length, filled as the cases run (the shorter ones first).
double gPobSeconds6000 = 0, gLuacSeconds50000 = 0;

using Project = qx_bench::BenchProject;

void BM_CompileLongProgram(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string program = ProgramPob(lines);
  Project project;
  auto compile = [&] {
    CompilerPob compiler(project.session);
    compiler.InitCompilerPob("SCR1");
    compiler.source = program;
    uint32_t offset = 0;
    const int16_t result = compiler.CompilePartProgramPob({"SCR1", "P1"}, offset);
    uint32_t a, b;
    compiler.EndCompilerPob(a, b);
    return result;
  };
  // One compile before the timing: it checks the program and leaves the allocator with the
  // memory a compile of this length needs, as a build that converts screen after screen has it
  // (on this machine the first touch of fresh pages costs more than the compile itself).
  if (compile() != 0) {
    state.SkipWithError(std::string(project.session.log.text()).c_str());
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(compile());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double each = seconds / double(state.iterations());
  if (lines == 6002) gPobSeconds6000 = each;
  state.counters["lines"] = lines;
  if (gPobSeconds6000 > 0) state.counters["per_line_x6000"] = (each / lines) / (gPobSeconds6000 / 6002);
  if (lines == 50002 && gLuacSeconds50000 > 0) state.counters["x_luac"] = each / gLuacSeconds50000;
}

// luac5.4 -p on the Lua program of 50,000 lines: the whole run of the program, as the compile
// above is the whole compile.
void BM_LuacSameProgram(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  if (!plat::IsFile(kLuac)) {
    state.SkipWithError("luac5.4 is not installed (scripts/install-deps installs lua5.4)");
    return;
  }
  const std::string path = (std::filesystem::temp_directory_path() / "qx_bench_program.lua").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << ProgramLua(lines);
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    plat::ProcessId id;
    if (!plat::SpawnProcess(kLuac, {"luac5.4", "-p", path}, &id) || plat::WaitProcess(id) != 0) {
      state.SkipWithError("luac5.4 -p failed");
      break;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::filesystem::remove(path);
  if (state.iterations() > 0) gLuacSeconds50000 = seconds / double(state.iterations());
  state.counters["lines"] = lines;
}

// The Lua case first, so the compile of the same length can print its ratio.
BENCHMARK(BM_LuacSameProgram)->Arg(50002)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileLongProgram)->Arg(6002)->Arg(50002)->Arg(100002)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace
