#pragma once
// The editor's command line: "/V project screen" opens a screen of a project, "/D project" opens
// a project and starts a download.
#include <cstdint>
#include <string>
#include <string_view>

class QxCommandLineInfo {
 public:
  virtual ~QxCommandLineInfo() = default;

  // One argument, the flag marker ("/" or "-") already removed from flags.
  virtual void ParseParam(const char* param, bool isFlag, bool isLast);
  // Feeds every argument after the program name through ParseParam.
  void ParseCommandLine(int argc, const char* const* argv);

  std::string projectName;  // first plain parameter accepted
  std::string screenName;   // second plain parameter accepted
  uint32_t flagV = 0;       // open the screen
  uint32_t flagD = 0;       // start a download
  uint32_t plainCount = 0;  // plain parameters accepted, 0..2
};

// True when a name typed on the command line (UTF-8) fits the 8-character limit. The limit counts
// the name as the project keeps it, in bytes of the code page: 水位表示 fits, as ABCDEFGH does.
bool FitsCommandLineName(std::string_view typed);

// Why the editor refuses its command line (program name first, then the flags and names) before
// it starts: an argument that is not UTF-8 text, a name that is empty, holds a control character or
// is no file title, or a /V without a project and a screen, a /D without a project. Empty when the
// editor may start with it.
std::string CommandLineRefusal(int argc, const char* const* argv);

// What start-up does with the command line.
struct StartupRequest {
  bool setProject = false;  // the "Project" setting takes `project`
  std::string project;
  bool openScreen = false;  // after the project is open: open `screen`
  std::string screen;
  bool download = false;    // after the project is open: run the download command
};

// The request of a parsed command line. Names that are not valid file titles (or name a reserved
// device) make no request, since they become paths.
StartupRequest GetStartupRequest(const QxCommandLineInfo& info);
// A valid file title that is also a plain name here: no path separator and no wildcard.
bool IsSafeFileTitle(std::string_view name);
// The screen file of a request: project folder, screen name and ".PAD".
std::string ScreenFilePath(std::string_view projectFolder, std::string_view screen);
