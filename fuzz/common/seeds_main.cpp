// fuzz_seeds OUT [TARGET...]: writes the seeds of every target (or of the named ones) to
// OUT/<target>/seed-NNN, made with the project's own writers. Old seeds in those folders are
// replaced.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fuzz/common/fuzz_target.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT [TARGET...]\n");
    return 2;
  }
  if (argc == 3 && std::strcmp(argv[2], "--list") == 0) {
    for (const auto& t : qxfuzz::Targets()) std::printf("%s\n", t.name);
    return 0;
  }
  int written = 0;
  for (const auto& t : qxfuzz::Targets()) {
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], t.name) == 0;
    if (!wanted) continue;
    fs::path dir = fs::path(argv[1]) / t.name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    int n = 0;
    for (const auto& seed : t.seeds()) {
      char name[32];
      std::snprintf(name, sizeof name, "seed-%03d", n++);
      std::ofstream(dir / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    }
    written += n;
  }
  std::printf("fuzz_seeds: %d seeds written to %s\n", written, argv[1]);
  return 0;
}
