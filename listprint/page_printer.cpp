#include "listprint/page_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "listprint/page_layout.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace lumisto {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads one line as a text-mode read gives it: CR LF counts as LF, the line ends at its LF (which
// is not kept) or after kMaxPrintLine bytes, and a double-byte character is never split. False at
// the end of the file when nothing was read.
bool ReadTextLine(std::FILE* f, std::string& line) {
  line.clear();
  bool trail = false;  // the next byte completes a double-byte character
  for (;;) {
    int c = std::fgetc(f);
    if (c == EOF) return !line.empty();
    if (c == '\r') {
      int n = std::fgetc(f);
      if (n == '\n') return true;
      if (n != EOF) std::ungetc(n, f);
    } else if (c == '\n') {
      return true;
    }
    const auto b = static_cast<uint8_t>(c);
    if (!trail && plat::IsLeadByte(b) && line.size() + 1 == kMaxPrintLine) {
      std::ungetc(c, f);
      return true;
    }
    trail = !trail && plat::IsLeadByte(b);
    line.push_back(static_cast<char>(c));
    if (line.size() == kMaxPrintLine) return true;
  }
}

// The printed form of a line: tabs as four blanks, cut at a NUL byte as the text is a C string.
std::string PrintedText(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\0') break;
    if (c == '\t') {
      out += "    ";
    } else {
      out += c;
    }
  }
  return out;
}

// A path of the list (a file-system name, UTF-8) in the code page the printer's text takes. A
// character the code page cannot hold, or a byte that is no UTF-8, is printed as "?".
std::string PrintedPath(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size();) {
    const size_t n = plat::Utf8CharLength(path, i);
    const std::string_view ch = path.substr(i, n);
    const auto converted = plat::IsUtf8(ch) ? plat::FromUtf8(ch) : std::nullopt;
    out += converted ? *converted : std::string("?");
    i += n;
  }
  return out;
}

bool BeginTextPage(PrintDevice& device, const FontSpec& font) {
  if (!device.StartPage()) return false;
  device.SetMapMode(MapMode::Twips);
  return device.SelectFont(font);
}

}  // namespace

int PrintTextFile(PrintDevice& device, const std::string& path, const PrintSettings& settings) {
  device.SetMapMode(MapMode::Twips);
  const int pageWidth = device.PageWidth();
  const int pageHeight = device.PageHeight();

  // The file routines take the stored form; fopen takes the name the file system shows.
  const std::string stored = plat::StoredPath(path);
  const std::string native = plat::ResolvePath(stored);
  if (!plat::IsFile(stored)) return -1;
  // A file larger than any listing is refused by its size: it would print without end.
  const int fd = plat::OpenPlainFile(native, O_RDONLY, nullptr, plat::InputLimit(plat::InputKind::PrintText));
  if (fd < 0) return -1;
  FilePtr file(fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return -1;
  }

  if (!BeginTextPage(device, settings.font)) return -1;
  const TextMetrics tm = device.GetTextMetrics();
  const TextPageLayout layout =
      LayOutTextPage(pageWidth, pageHeight, settings.textLeftSpace, settings.textTopSpace, settings.textBottomSpace,
                     settings.textLineSpace, tm.height, tm.externalLeading);

  int lineNumber = 1;
  int pageNumber = 1;
  std::string line;
  while (ReadTextLine(file.get(), line)) {
    if (lineNumber == 1) {
      char head[32];
      std::snprintf(head, sizeof head, "Page %4d", pageNumber);
      device.TextOut(layout.pageNumberX, 0, head);
      ++pageNumber;
    }
    device.TextOut(layout.left, TextLineY(layout, lineNumber), PrintedText(line));
    if (++lineNumber > layout.linesPerPage) {
      lineNumber = 1;
      device.SelectDefaultFont();
      if (!device.EndPage() || !BeginTextPage(device, settings.font)) return -1;
    }
  }
  // A read error is not the end of the file: the listing would be cut short without a word.
  const bool readFailed = std::ferror(file.get()) != 0;
  file.reset();
  device.SelectDefaultFont();
  if (!device.EndPage() || readFailed) return -1;
  return 1;
}

int PrintBitmapFile(PrintDevice& device, const std::string& path, const plat::Surface& bitmap,
                    const PrintSettings& settings, std::time_t now) {
  if (!device.StartPage()) return -1;
  device.SetMapMode(MapMode::Hundredths);
  const BitmapPlacement p = PlaceBitmap(device.PageWidth(), bitmap.width(), bitmap.height(), settings.bitmapScale,
                                        settings.bitmapPosition, settings.bitmapTopSpace);
  if (p.width > 0 && p.height > 0) device.StretchBitmap(p.x, p.y, p.width, p.height, bitmap, settings.bitmapReverse != 0);
  device.SelectDefaultFont();
  device.TextOut(100, -50, FormatPrintDate(now) + PrintedPath(path));
  return device.EndPage() ? 1 : -1;
}

}  // namespace lumisto
