// The first-generation script compiler on a screen program of many labels: every line a label,
// every eighth line a GOTO as well (backward and forward in turn). Finding a label, a duplicate
// and the jumps that wait for a label must not walk all the labels before it, so the time per
// label stays flat as the program grows. Prints, per case:
//   per_label_x2000  time per label at this length / time per label at 2,000 labels (goal: ~1)
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/compiler_programs.h"
#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/frame/build_session.h"

namespace {

using kiltrum::compiler::CompileContextPac;
using kiltrum::compiler::CompilerPac;
using Clock = std::chrono::steady_clock;

std::string ProgramWithLabels(int labels) {
  std::string s = "CONF\r\n";
  for (int i = 0; i < labels; ++i) {
    s += "L" + std::to_string(i) + ":\r\n";
    if (i % 8 == 3) s += "GOTO L" + std::to_string(i - 2) + "\r\n";
    if (i % 8 == 7) s += "GOTO L" + std::to_string(i + 5) + "\r\n";
  }
  return s + "END CONF\r\n";
}

double gSecondsPerLabel2000 = 0;

void BM_PacProgramOfManyLabels(benchmark::State& state) {
  const int labels = static_cast<int>(state.range(0));
  const std::string program = ProgramWithLabels(labels);
  qx_bench::BenchProject project;
  auto compile = [&] {
    CompilerPac compiler(project.session);
    compiler.SetupCompilerPac("SCR1", false);
    CompileContextPac context;
    context.screen = "SCR1";
    context.part = "P1";
    context.program = program;
    int32_t offset = -1;
    const int16_t r = compiler.CompilePartProgramPac(context, offset);
    uint32_t a = 0, b = 0;
    compiler.EndCompilerPac(a, b);
    return r;
  };
  // The last forward jumps of the program have no label: only they may be reported.
  compile();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(compile());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double perLabel = seconds / double(state.iterations()) / labels;
  if (labels == 2000) gSecondsPerLabel2000 = perLabel;
  state.counters["labels"] = labels;
  if (gSecondsPerLabel2000 > 0) state.counters["per_label_x2000"] = perLabel / gSecondsPerLabel2000;
}
BENCHMARK(BM_PacProgramOfManyLabels)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
