#include "loader/loader_settings.h"

#include <cctype>
#include <charconv>

#include "loader/loader_strings.h"

namespace ferrandy {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

bool ParseNumber(const std::string& s, int32_t* out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, *out);
  return ec == std::errc() && p == e;
}

bool IsOptionArgument(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  if (arg.find('/', 1) == std::string::npos) return true;
  std::string l = Lower(arg);
  return StartsWith(l, "/dir") || StartsWith(l, "/appconfile") || StartsWith(l, "/appcondir");
}

int32_t* NumericField(LoaderSettings& s, char letter) {
  switch (letter) {
    case 'b': return &s.colourBits;
    case 'c': return &s.comPort;
    case 's': return &s.speedCode;
    case 'v': return &s.backupSize;
    case 'w': return &s.systemSize;
    case 'x': return &s.width;
    case 'y': return &s.height;
    default: return nullptr;
  }
}

}  // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
  ParseOutcome out;
  LoaderSettings& s = out.settings;
  if (args.empty()) {
    out.messages.push_back({"The specified file do not exist", kCaptionError});
    return out;
  }
  auto warn = [&](const std::string& arg) {
    out.messages.push_back({"The ignored command line option : " + arg, kCaptionWarning});
  };
  auto setMode = [&](int32_t m, const std::string& arg) {
    if (s.mode == 0)
      s.mode = m;
    else
      warn(arg);
  };

  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (!IsOptionArgument(arg)) break;
    const std::string l = Lower(arg);
    const std::string body = l.substr(1);
    if (StartsWith(body, "appcondir")) {
      if (body.size() > 9)
        s.appconFolder = body.substr(9);
      else
        s.appconMode = 1;
    } else if (StartsWith(body, "appconfile")) {
      if (arg.size() > 11)
        s.appconFile = arg.substr(11);  // local paths keep their case
      else
        s.appconMode = 1;
    } else if (body == "usb") {
      s.usb = 1;
    } else if (StartsWith(body, "dir")) {
      s.remoteFolder = body.substr(3);
    } else if (body[0] == 'a') {
      s.appconMode = 1;
    } else if (body == "d") {
      setMode(kDownload, arg);
    } else if (body == "u") {
      setMode(kUpload, arg);
    } else if (body == "f") {
      setMode(kSystemDownload, arg);
    } else if (body == "k") {
      setMode(kFontDownload, arg);
    } else if (body == "e") {
      s.diagnostics = 1;
    } else if (int32_t* field = NumericField(s, body[0])) {
      int32_t n = 0;
      bool ok = false;
      if (body.size() > 1) {
        ok = ParseNumber(body.substr(1), &n);
      } else if (i + 1 < args.size() && ParseNumber(args[i + 1], &n)) {
        ok = true;
        ++i;
      }
      if (!ok) {
        out.messages.push_back({"Invalid command line option : " + arg, kCaptionError});
      } else if (body[0] == 's') {
        s.speedCode = (n == 1 || n == 2 || n == 4 || n == 5) ? n : 3;
      } else {
        *field = n;
      }
    } else {
      warn(arg);
    }
  }

  for (; i < args.size(); ++i) s.files.push_back(args[i]);
  for (size_t k = 0; k < s.files.size(); ++k) {
    if (k) s.fileList += ' ';
    s.fileList += s.usb ? "\"" + s.files[k] + "\"" : s.files[k];
  }
  // A serial transfer has one file: a path split at its blanks by the caller is joined again.
  if (!s.usb && s.files.size() > 1) s.files = {s.fileList};
  if (s.mode == 0) s.mode = kDownload;
  if (s.speedCode == 0) s.speedCode = 3;
  out.result = 1;
  return out;
}

}  // namespace ferrandy
