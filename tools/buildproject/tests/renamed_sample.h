#pragma once
// The bundled sample project under another name, as Project > Copy would leave it: the project's
// folder and its name-carrying files (screens list, texts, bitmap pad) renamed, the project file's
// keys pointing at them. The name is given as the records keep it (code page); the files are
// named on disk as the system shows them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/base/path.h"

inline void CopySampleProjectAs(const std::string& programFolder, const std::string& storedName) {
  namespace fs = std::filesystem;
  const std::string disk = plat::DiskPath(storedName);
  const fs::path prog(programFolder);
  fs::create_directories(prog / disk);
  for (const auto& e : fs::directory_iterator(prog / "SAMPLE")) {
    std::string leaf = e.path().filename().string();
    if (leaf.rfind("SAMPLE.", 0) == 0) leaf = disk + leaf.substr(6);
    fs::copy_file(e.path(), prog / disk / leaf, fs::copy_options::overwrite_existing);
  }
  std::ifstream in(prog / "SYSTEM/SAMPLE.PRO", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  // The project's own keys; the library files it names (FilePLB, FileFNC) stay.
  for (const char* key : {"Dir=SAMPLE", "FileSTR=SAMPLE", "FileREG=SAMPLE"}) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at + std::string_view(key).size() - 6, 6, storedName);
  }
  std::ofstream(prog / "SYSTEM" / (disk + ".PRO"), std::ios::binary) << text;
}
