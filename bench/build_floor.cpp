// build_floor PROGRAM_FOLDER [OUT_FOLDER FILES BYTES]: the floor a project build is measured
// against, run as a process of its own in the program folder as buildproject is. It reads every
// input of the build once (the project's folder but its OBJ folders, LIB/, SYSTEM/ and QX.INI);
// with an output folder it then writes as many files and bytes as the build wrote into it, without
// a sync. Exit status 0, or 1 when a file could not be written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fputs("usage: build_floor PROGRAM_FOLDER [OUT_FOLDER FILES BYTES]\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  std::vector<char> buf(1 << 16);
  auto readAll = [&buf](const fs::path& p) {
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
      while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) {
      }
      std::fclose(f);
    }
  };
  std::error_code ec;
  for (const char* sub : {"SAMPLE", "LIB", "SYSTEM"})
    for (const auto& e : fs::recursive_directory_iterator(folder / sub, ec)) {
      if (!e.is_regular_file()) continue;
      const std::string parent = e.path().parent_path().filename().string();
      if (parent == "OBJ" || parent == "OBJ3") continue;
      readAll(e.path());
    }
  readAll(folder / "QX.INI");
  if (argc == 2) return 0;
  const fs::path out = argv[2];
  const long files = std::strtol(argv[3], nullptr, 10);
  uint64_t left = std::strtoull(argv[4], nullptr, 10);
  const std::vector<char> block(files > 0 ? left / uint64_t(files) + 1 : 1, 'x');
  for (long i = 0; i < files; ++i) {
    const uint64_t n = i + 1 == files ? left : std::min<uint64_t>(left, block.size() - 1);
    left -= n;
    FILE* f = std::fopen((out / ("F" + std::to_string(i) + ".BIN")).c_str(), "wb");
    if (!f) return 1;
    const bool ok = std::fwrite(block.data(), 1, n, f) == n;
    if (std::fclose(f) != 0 || !ok) return 1;
  }
  return 0;
}
