#include "editor/app/qx_command_line.h"

#include <cctype>

#include "editor/common/number_string.h"
#include "platform/base/codepage.h"
#include "platform/base/command_line.h"
#include "platform/base/path.h"

void QxCommandLineInfo::ParseParam(const char* param, bool isFlag, bool isLast) {
  if (!param) return;
  if (isFlag) {
    int c = std::toupper(static_cast<unsigned char>(param[0]));
    if (c == 'V') flagV = 1;
    else if (c == 'D') flagD = 1;
    return;
  }
  if (!FitsCommandLineName(param)) return;
  if (plainCount == 0) {
    projectName = param;
    plainCount = 1;
  } else if (plainCount == 1) {
    screenName = param;
    plainCount = 2;
  }
}

void QxCommandLineInfo::ParseCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    bool flag = a[0] == '/' || a[0] == '-';
    ParseParam(flag ? a + 1 : a, flag, i == argc - 1);
  }
}

bool FitsCommandLineName(std::string_view typed) { return plat::StoredName(typed).size() <= 8; }

bool IsSafeFileTitle(std::string_view name) {
  // The title rules allow "/" and "*", which here would make the name a path or a pattern.
  return IsValidFileTitle(name) && name.find_first_of("/*\"") == std::string_view::npos;
}

StartupRequest GetStartupRequest(const QxCommandLineInfo& infoAsTyped) {
  // Names come from the command line in UTF-8 and are kept in the code page.
  QxCommandLineInfo info = infoAsTyped;
  info.projectName = plat::StoredName(info.projectName);
  info.screenName = plat::StoredName(info.screenName);
  StartupRequest r;
  if (info.projectName.empty() || !IsSafeFileTitle(info.projectName)) return r;
  if (info.flagV && !info.screenName.empty() && IsSafeFileTitle(info.screenName)) {
    r.setProject = true;
    r.project = info.projectName;
    r.openScreen = true;
    r.screen = info.screenName;
    return r;  // the screen request wins over a download
  }
  if (info.flagD) {
    r.setProject = true;
    r.project = info.projectName;
    r.download = true;
  }
  return r;
}

std::string ScreenFilePath(std::string_view projectFolder, std::string_view screen) {
  return std::string(projectFolder) + std::string(screen) + ".PAD";
}

std::string CommandLineRefusal(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!plat::IsUtf8(a)) return "argument " + std::to_string(i) + " is not UTF-8 text: " + plat::ShownUtf8(a);
    if (!a.empty() && (a[0] == '/' || a[0] == '-')) continue;
    // Names of more than 8 characters are passed over (with a warning); the others name files.
    if (!FitsCommandLineName(a)) continue;
    if (a.empty()) return "an empty name";
    for (char c : a)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return "the name \"" + plat::ShownUtf8(a) + "\" holds a control character";
    if (!IsSafeFileTitle(plat::StoredName(a))) return "\"" + std::string(a) + "\" is no name of a project or a screen";
  }
  // The names given, counted whether or not they fit (one too long is warned of at start-up).
  QxCommandLineInfo info;
  info.ParseCommandLine(argc, argv);
  int names = 0;
  for (int i = 1; i < argc; ++i) names += argv[i][0] != '/' && argv[i][0] != '-';
  if (info.flagV && names < 2) return "/V needs a project name and a screen name";
  if (info.flagD && !info.flagV && names < 1) return "/D needs a project name";
  return {};
}
