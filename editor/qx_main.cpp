// qx: the screen editor for the operator panels.
#include <cstdio>
#include <cstring>

namespace {

void PrintUsage() {
  std::puts(
      "Usage: qx [/V project screen | /D project]\n"
      "The screen editor for the operator panels: design screens, build the panel's data and send it.\n"
      "This build holds the editor's common services; the editing windows are not built yet.");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      PrintUsage();
      return 0;
    }
  }
  PrintUsage();
  return 0;
}
