// make_sample_files PROGRAM_FOLDER
// Writes the generated files of the bundled sample projects (screens, library textures and
// bitmaps, the stand-in protocol drivers) below the program folder, normally samples/.
#include <cstdio>
#include <string>

#include "tools/buildproject/sample_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_sample_files PROGRAM_FOLDER\n", stderr);
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string failed;
  if (!WriteSampleFiles(folder, failed)) {
    std::fprintf(stderr, "make_sample_files: cannot write %s\n", failed.c_str());
    return 1;
  }
  for (const SampleFile& f : MakeSampleFiles()) std::printf("%s%s\n", folder.c_str(), f.path.c_str());
  return 0;
}
