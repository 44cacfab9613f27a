#pragma once
// What every command-line program shares: the wording of a usage error, the text of the error
// that getopt_long reported, and the options of a tool that takes only operands.
#include <getopt.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace plat {

inline constexpr int kExitUsage = 2;

// "PROGRAM: TEXT" and the pointer to the help, on standard error; the usage status 2.
inline int UsageError(const char* program, const std::string& text) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, text.c_str(), program);
  return kExitUsage;
}

// The text of the error that getopt_long (run with opterr = 0 and an option string that starts
// with ':') has just reported as '?' or ':'.
inline std::string GetoptErrorText(int result, char** argv) {
  const std::string_view arg = argv[optind - 1];
  const bool isLong = arg.substr(0, 2) == "--";
  const std::string name = isLong || optopt <= 0 || optopt > 127 ? std::string(arg.substr(0, arg.find('=')))
                                                                 : std::string("-") + static_cast<char>(optopt);
  if (result == ':') return "option " + name + " needs a value";
  if (isLong && optopt != 0 && arg.find('=') != std::string_view::npos) return "option " + name + " takes no value";
  return "unknown option " + name;
}

// Looks through the arguments of a tool that takes only operands: -h and --help print the usage
// on standard output; --version, when `version` is given, prints it; any other argument that
// starts with '-' (but "-" alone) is a usage error. The exit status to end with, or -1 when the
// operands may be read.
inline int CheckOperandOnlyOptions(int argc, char** argv, const char* program, int (*usage)(std::FILE*),
                                   const char* version = nullptr) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return usage(stdout);
    if (version && a == "--version") {
      std::printf("%s %s\n", program, version);
      return 0;
    }
    if (a.size() > 1 && a[0] == '-') return UsageError(program, "unknown option " + std::string(a));
  }
  return -1;
}

// Why a file name given on a command line can name no file, in words for the user: empty, too long
// for the system (a path of PATH_MAX bytes or more, an element of more than NAME_MAX), or holding
// a control character (a line break, a tab) that no name the programs make ever holds. Empty when
// the name may be used. The name's encoding is the caller's to check.
inline std::string ImpossibleNameText(std::string_view name) {
  if (name.empty()) return "an empty file name";
  if (name.size() >= PATH_MAX)
    return "a file name of " + std::to_string(name.size()) + " bytes (a path holds at most " +
           std::to_string(PATH_MAX - 1) + ")";
  size_t element = 0;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return "a file name that holds a control character (code " + std::to_string(u) + ")";
    element = c == '/' ? 0 : element + 1;
    if (element > NAME_MAX)
      return "a file name with an element of more than " + std::to_string(NAME_MAX) + " bytes";
  }
  return {};
}

// ImpossibleNameText, and a name that is not UTF-8 text (the command line's encoding): why the
// name of a command line can name no file, empty when it may be used.
inline std::string UnusableNameText(std::string_view name) {
  std::string why = ImpossibleNameText(name);
  if (why.empty() && !IsUtf8(name)) why = "a file name that is not UTF-8";
  return why;
}

}  // namespace plat
