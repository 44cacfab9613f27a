// make_bench_project: writes what bench/heavy_rows.sh times, with the generators of the build
// benchmarks.
//   make_bench_project project FOLDER SCREENS light|heavy   a copy of the sample program folder
//                              whose SAMPLE project holds SCREENS generated screens (S0001, ...)
//   make_bench_project screen light|heavy N FILE [LINES]    generated screen N alone; with LINES
//                              its program is the compiler benchmarks' program of that many lines
//   make_bench_project lua LINES FILE                       the Lua program of the same lines
// Exit status 0, 1 when a file could not be written, 2 on a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/compiler_programs.h"
#include "bench/project_bench_fixture.h"

namespace {

int Usage() {
  std::fputs("usage: make_bench_project project FOLDER SCREENS light|heavy\n"
             "       make_bench_project screen light|heavy N FILE [LINES]\n"
             "       make_bench_project lua LINES FILE\n",
             stderr);
  return 2;
}

bool Kind(const std::string& s, bool& heavy) {
  heavy = s == "heavy";
  return heavy || s == "light";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qx_bench;
  const std::string mode = argc > 1 ? argv[1] : "";
  bool heavy = false;
  if (mode == "project" && argc == 5 && Kind(argv[4], heavy)) {
    const int screens = std::atoi(argv[3]);
    if (screens < 1 || screens > RegistrationList::Capacity(kRegistrationScreen)) return Usage();
    return BenchProgramFolder(screens, heavy, fs::absolute(argv[2]).string()).empty() ? 1 : 0;
  }
  if (mode == "screen" && (argc == 5 || argc == 6) && Kind(argv[2], heavy)) {
    const int n = std::atoi(argv[3]);
    plat::Bytes bytes = heavy ? HeavyScreen(n) : GeneratedScreen(n);
    if (argc == 6) {
      auto s = fixtures::Screen(640, 480, 4, 16);
      std::string lf;
      for (char c : ProgramPob(std::atoi(argv[5]), true, false))
        if (c != '\r') lf += c;
      s->program.SetText(lf);
      bytes = EncodeScreenFile(*s, kEverywhere, {});
    }
    return plat::SaveFile(argv[4], bytes, plat::Durability::Unsynced).ok() ? 0 : 1;
  }
  if (mode == "lua" && argc == 4) {
    std::ofstream f(argv[3], std::ios::binary);
    f << ProgramLua(std::atoi(argv[2]), true, false);
    return f.good() ? 0 : 1;
  }
  return Usage();
}
