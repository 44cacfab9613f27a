// make_sample_files PROGRAM_FOLDER
// Writes the generated files of the bundled sample projects (screens, library parts, textures and
// bitmaps, the stand-in protocol drivers) below the program folder, normally samples/.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/command_line.h"
#include "tools/buildproject/sample_files.h"

namespace {

int Usage(std::FILE* out) {
  std::fputs("usage: make_sample_files PROGRAM_FOLDER\n"
             "Writes the generated files of the bundled sample projects below PROGRAM_FOLDER\n"
             "(normally samples/) and lists them.\n",
             out);
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Never a folder named after an option.
  if (const int status = plat::CheckOperandOnlyOptions(argc, argv, "make_sample_files", Usage); status >= 0)
    return status;
  if (argc != 2) return Usage(stderr);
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
