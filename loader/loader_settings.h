#pragma once
// The loader's settings, taken once from its command line.
#include <cstdint>
#include <string>
#include <vector>

#include "loader/sent_files.h"

namespace ferrandy {

constexpr int32_t kSizeNotGiven = 0x7FFFFFFF;

enum TransferMode : int32_t { kUpload = 1, kDownload = 2, kSystemDownload = 3, kFontDownload = 4 };

struct LoaderSettings {
  int32_t appconMode = 0;   // "/a": the panel is of the first generation
  int32_t diagnostics = 0;  // "/e": English diagnostic texts in failure boxes
  int32_t comPort = 1;      // "/c": serial port number
  int32_t mode = 0;         // "/u", "/d", "/f", "/k"
  int32_t speedCode = 0;    // "/s"
  int32_t width = 640;      // "/x"
  int32_t height = 400;     // "/y"
  int32_t colourBits = 1;   // "/b"
  bool colourBitsGiven = false;  // "/b" was on the line: the file sent is checked against it
  int32_t systemSize = kSizeNotGiven;  // "/w"
  int32_t backupSize = kSizeNotGiven;  // "/v"
  // The transmission file (serial) or the local files quoted and separated by blanks (USB).
  std::string fileList;
  // The same files one by one, as given.
  std::vector<std::string> files;
  int32_t usb = 0;             // "/usb"
  std::string remoteFolder;    // "/dir": panel folder for USB transfers (lower-cased)
  std::string appconFile;      // "/appconfile": second local file list (case kept)
  std::string appconFolder;    // "/appcondir": panel folder of appconFile (lower-cased)
  // Not from the command line: the bytes of the files a download sends, read and checked before
  // each Start or Retry; the transfers send these.
  SentFiles sent;
};

struct ParseMessage {
  std::string text;
  std::string caption;
};

struct ParseOutcome {
  int result = 0;  // 1 parsed (warnings included), 0 started without any argument
  LoaderSettings settings;
  std::vector<ParseMessage> messages;  // boxes to show, in order
};

// Options begin with "/"; an argument with a second "/" is a path, not an option, unless it is
// one of the text-taking options (/dir, /appconfile, /appcondir). The last argument names the
// file unless it is an option or an option's number, or everything after "--" does; a USB
// transfer also sends the arguments after the last option. Every other argument that is no
// option is ignored with a warning, as are extra files of a serial transfer.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args);

}  // namespace ferrandy
