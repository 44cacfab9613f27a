#include "loader/loader_settings.h"

#include <algorithm>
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
  // Messages by the argument they are about, so that they are shown in the order of the line
  // although an argument that is no option is judged only once every option is known.
  std::vector<std::pair<size_t, ParseMessage>> messages;
  auto warn = [&](size_t at) {
    messages.push_back({at, {"The ignored command line option : " + Lower(args[at]), kCaptionWarning}});
  };
  auto setMode = [&](int32_t m, size_t at) {
    if (s.mode == 0)
      s.mode = m;
    else
      warn(at);
  };

  // The options end at "--", everything after which names files; without it the last argument
  // names the file unless it is an option or an option's number.
  const auto dashes = std::find(args.begin(), args.end(), "--");
  const size_t end = size_t(dashes - args.begin());
  std::vector<size_t> others;  // arguments before the end that are no options
  size_t afterOptions = 0;     // the first argument after the last option and its number
  for (size_t i = 0; i < end; ++i) {
    const std::string& arg = args[i];
    if (!IsOptionArgument(arg)) {
      others.push_back(i);
      continue;
    }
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
      setMode(kDownload, i);
    } else if (body == "u") {
      setMode(kUpload, i);
    } else if (body == "f") {
      setMode(kSystemDownload, i);
    } else if (body == "k") {
      setMode(kFontDownload, i);
    } else if (body == "e") {
      s.diagnostics = 1;
    } else if (int32_t* field = NumericField(s, body[0])) {
      int32_t n = 0;
      bool ok = false;
      if (body.size() > 1) {
        ok = ParseNumber(body.substr(1), &n);
      } else if (i + 1 < end && ParseNumber(args[i + 1], &n)) {
        ok = true;
        ++i;
      }
      if (!ok) {
        messages.push_back({i, {"Invalid command line option : " + l, kCaptionError}});
      } else if (body[0] == 's') {
        s.speedCode = (n == 1 || n == 2 || n == 4 || n == 5) ? n : 3;
      } else {
        *field = n;
        if (body[0] == 'b') s.colourBitsGiven = true;
      }
    } else {
      warn(i);
    }
    afterOptions = i + 1;
  }

  // A path reaches the loader whole, as one argument. A USB transfer sends every file named
  // after the last option; a serial transfer has one file, the last argument. Any other argument
  // that is no option is ignored with the warning.
  const bool dashed = dashes != args.end();
  for (size_t i : others) {
    if (!dashed && i + 1 == args.size())
      s.files.push_back(args[i]);
    else if (s.usb && !dashed && i >= afterOptions)
      s.files.push_back(args[i]);
    else
      warn(i);
  }
  if (dashed) s.files.insert(s.files.end(), dashes + 1, args.end());
  if (!s.usb && s.files.size() > 1) {
    for (size_t k = 0; k + 1 < s.files.size(); ++k)
      messages.push_back({args.size(), {"The ignored command line option : " + Lower(s.files[k]), kCaptionWarning}});
    s.files.erase(s.files.begin(), s.files.end() - 1);
  }
  for (size_t k = 0; k < s.files.size(); ++k) {
    if (k) s.fileList += ' ';
    s.fileList += s.usb ? "\"" + s.files[k] + "\"" : s.files[k];
  }
  std::stable_sort(messages.begin(), messages.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& m : messages) out.messages.push_back(std::move(m.second));
  if (s.mode == 0) s.mode = kDownload;
  if (s.speedCode == 0) s.speedCode = 3;
  out.result = 1;
  return out;
}

}  // namespace ferrandy
