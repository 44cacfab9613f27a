// Compiling a large screen program with the script compiler of the POB output family: every
// statement kind, thousands of lines. Reports lines per second; a typical screen program must
// compile well inside the editor's 100 ms build tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/compiler_programs.h"
#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"

namespace {

using kiltrum::compiler::CompilerPob;

// One block of the program: declarations, assignments, calls, IF, SELECT, FOR, WHILE, GOTO and
// GOSUB, with expressions of every operator.
std::string Chunk(int i) {
  std::string n = std::to_string(i);
  std::string s;
  s += "DIM A" + n + "%(9), S" + n + "$ * 20\r\n";
  s += "LOCAL R" + n + "! = 1.5\r\n";
  s += "X% = (A" + n + "%(1) + 2) * 3 - 4 \\ 2 MOD 7\r\n";
  s += "R" + n + "! = R" + n + "! ^ 2 / 3.5 + SIN(X%)\r\n";
  s += "S" + n + "$ = LEFT$(\"ABCDEF\", 3) + CHR$(65)\r\n";
  s += "IF X% > 3 AND NOT X% = 7 THEN Y% = 1 ELSE Y% = 2\r\n";
  s += "IF X% = 1 THEN\r\nY% = 2\r\nELSEIF X% = 2 THEN\r\nY% = 3\r\nELSE\r\nY% = 4\r\nENDIF\r\n";
  s += "SELECT CASE X%\r\nCASE 1, 2\r\nY% = 1\r\nCASE 3 TO 5\r\nY% = 2\r\nCASE ELSE\r\nY% = 3\r\nEND SELECT\r\n";
  s += "FOR I% = 0 TO 9 STEP 1\r\nA" + n + "%(I%) = I% * 2\r\nNEXT\r\n";
  s += "WHILE Y% < 10\r\nY% = Y% + 1\r\nWEND\r\n";
  s += "L" + n + ": PRINT X%, S" + n + "$, \"DONE\"\r\n";
  s += "IF Y% < 0 THEN GOTO L" + n + "\r\n";
  s += "GOSUB SUB1\r\n";
  s += "Z% = F%(X%, Y% + 1)\r\n";
  return s;
}

std::string Program(int chunks, int* lines) {
  std::string s = "FUNCTION F%(P%, Q%)\r\nF% = P% + Q%\r\nEND FUNCTION\r\nSUB1:\r\nX% = 0\r\nRETURN\r\nCONF\r\n";
  for (int i = 0; i < chunks; ++i) s += Chunk(i);
  s += "END CONF\r\n";
  *lines = 0;
  for (char c : s) *lines += c == '\n';
  return s;
}

void CompileProgram(benchmark::State& state) {
  int lines = 0;
  const std::string program = Program(static_cast<int>(state.range(0)), &lines);
  qx_bench::BenchProject project;
  kiltrum::BuildSession& session = project.session;
  for (auto _ : state) {
    CompilerPob compiler(session);
    compiler.InitCompilerPob("SCR1");
    compiler.source = program;
    uint32_t offset = 0;
    int16_t result = compiler.CompilePartProgramPob({"SCR1", "P1"}, offset);
    if (result != 0) state.SkipWithError(std::string(session.log.text()).c_str());
    uint32_t a, b;
    compiler.EndCompilerPob(a, b);
    benchmark::DoNotOptimize(compiler.sections[18].data());
  }
  state.counters["lines"] = lines;
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CompileProgram)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
