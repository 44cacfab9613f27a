#pragma once
// Generated long screen programs for the compiler benchmarks, each with the Lua program of the
// same lines and statements: chunks of five lines that assign, compute, branch and refer to an
// older variable. With many variables every chunk brings a new one (V0%, V1%, ...); with few,
// the chunks cycle over eight. With labels every chunk also holds a label of its own and a GOTO
// to it (in Lua each chunk is a do ... end block, so that luac's label scopes stay short).
#include <memory>
#include <string>

#include "buildlib/frame/build_session.h"

namespace qx_bench {

// A build session bound to a project without files, in which a screen program can be compiled.
struct BenchProject {
  const char* options[10] = {"..", "..", "..", "..", "..", "..", "..", "..", "..", ".."};
  MKC_PROJ record{};
  std::unique_ptr<MKC_REG> reg = std::make_unique<MKC_REG>();
  kiltrum::BuildSession session;
  BenchProject() {
    record.projectName = "BENCH";
    record.projectFolder = record.outputFolder = record.programFolder = record.systemFolder = "/nonexistent/";
    record.externalCharFile = record.comment = "";
    for (int i = 0; i < 10; ++i) record.options[i] = options[i];
    for (auto& r : reg->names) r = "";
    reg->names[0] = "GLOBAL";
    session.SetBuildContext(&record, reg.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  }
};

inline std::string ChunkPob(int n, bool manyVariables, bool labels = false) {
  const int k = manyVariables ? n : n % 8;
  const std::string v = "V" + std::to_string(k) + "%";
  const std::string older = "V" + std::to_string(k / 2) + "%";
  if (labels) {
    const std::string label = "L" + std::to_string(n);
    return v + " = " + std::to_string(n) + " + X%\r\n" +
           "IF " + v + " > 3 THEN GOTO " + label + "\r\n" +
           "Y% = " + v + " * 2 - Y%\r\n" +
           label + ": X% = X% + " + v + " MOD 7\r\n" +
           "Y% = Y% \\ 3 + " + older + "\r\n";
  }
  return v + " = " + std::to_string(n) + " + X%\r\n" +
         "Y% = " + v + " * 2 - Y%\r\n" +
         "IF " + v + " > 3 THEN X% = 1 ELSE X% = 2\r\n" +
         "X% = X% + " + v + " MOD 7\r\n" +
         "Y% = Y% \\ 3 + " + older + "\r\n";
}

inline std::string ChunkLua(int n, bool manyVariables, bool labels = false) {
  const int k = manyVariables ? n : n % 8;
  const std::string v = "v" + std::to_string(k);
  const std::string older = "v" + std::to_string(k / 2);
  if (labels) {
    const std::string label = "l" + std::to_string(n);
    return "do " + v + " = " + std::to_string(n) + " + x\n" +
           "if " + v + " > 3 then goto " + label + " end\n" +
           "y = " + v + " * 2 - y\n" +
           "::" + label + ":: x = x + " + v + " % 7\n" +
           "y = y // 3 + " + older + " end\n";
  }
  return v + " = " + std::to_string(n) + " + x\n" +
         "y = " + v + " * 2 - y\n" +
         "if " + v + " > 3 then x = 1 else x = 2 end\n" +
         "x = x + " + v + " % 7\n" +
         "y = y // 3 + " + older + "\n";
}

// Programs of the given number of lines (two of them the frame, the rest whole chunks).
inline std::string ProgramPob(int lines, bool manyVariables = true, bool labels = false) {
  std::string s = "CONF\r\n";
  for (int n = 0; n < (lines - 2) / 5; ++n) s += ChunkPob(n, manyVariables, labels);
  return s + "END CONF\r\n";
}

inline std::string ProgramLua(int lines, bool manyVariables = true, bool labels = false) {
  std::string s = "-- conf\n";
  for (int n = 0; n < (lines - 2) / 5; ++n) s += ChunkLua(n, manyVariables, labels);
  return s + "-- end conf\n";
}

}  // namespace qx_bench
