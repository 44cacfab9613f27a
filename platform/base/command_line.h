#pragma once
// The options of a command-line tool that takes only operands: -h and --help ask for the usage
// on standard output; any other argument that starts with '-' (but "-" alone) is refused.
#include <cstdio>
#include <string_view>

namespace plat {

// Looks through the arguments; the exit status to end with (after the usage is printed), or -1
// when the operands may be read.
inline int CheckOperandOnlyOptions(int argc, char** argv, const char* program, int (*usage)(std::FILE*)) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return usage(stdout);
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", program, argv[i]);
      return usage(stderr);
    }
  }
  return -1;
}

}  // namespace plat
