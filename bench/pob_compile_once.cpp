// Compiles one screen program file with the POB compiler, as a build compiles a part's program,
// and ends: the process that compiler_process_bench times and measures against luac5.4 -p.
// Exit status 0 when the program compiled, 1 when it did not (the log goes to standard error),
// 2 when the file cannot be read.
#include <cstdio>
#include <string>
#include <utility>

#include "bench/compiler_programs.h"
#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"

namespace {

bool ReadText(const char* path, std::string& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  // The text is read whole, as a build reads a screen file: its size first, then its bytes.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    if (const long size = std::ftell(f); size > 0) out.reserve(static_cast<size_t>(size));
    std::rewind(f);
  }
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pob_compile_once PROGRAM_FILE\n");
    return 2;
  }
  // The program text goes straight into the compiler's source, as a build hands it over.
  std::string source;
  if (!ReadText(argv[1], source)) {
    std::fprintf(stderr, "pob_compile_once: cannot read %s\n", argv[1]);
    return 2;
  }
  qx_bench::BenchProject project;
  kiltrum::BuildSession& session = project.session;

  kiltrum::compiler::CompilerPob compiler(session);
  compiler.InitCompilerPob("SCR1");
  compiler.source = std::move(source);
  uint32_t offset = 0;
  const int16_t result = compiler.CompilePartProgramPob({"SCR1", "P1"}, offset);
  uint32_t largest = 0, tables = 0;
  compiler.EndCompilerPob(largest, tables);
  if (result != 0) {
    std::fprintf(stderr, "%s", std::string(session.log.text()).c_str());
    return 1;
  }
  return 0;
}
