#include "listprint/list_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "listprint/page_printer.h"
#include "listprint/print_bitmap.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace lumisto {

std::string FileReadProblem(const std::string& path, int64_t limit) {
  const std::string native = plat::ResolvePath(plat::StoredPath(path));
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return plat::NotPlainFileText(st.st_mode);
  return plat::ReadRefusal(native, limit);
}

std::string NoListFileText(const std::string& listPath) {
  const std::string why = FileReadProblem(listPath);
  return "No exist list file. " + listPath + ": " + (why.empty() ? "cannot be read" : why);
}

namespace {

// The name and extension of a path written with either separator.
std::string NameAndExtension(const std::string& path) { return plat::LeafOf(plat::NativePath(path)); }

// A file name of the list as the status list and the documents show it. The list names files as
// the file system does (UTF-8); a byte that is not part of a UTF-8 character is shown as U+FFFD,
// so that a stray byte can neither garble the status line nor make an unreadable document name.
std::string ShownName(const std::string& name) {
  if (plat::IsUtf8(name)) return name;
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const size_t n = plat::Utf8CharLength(name, i);
    if (plat::IsUtf8(std::string_view(name).substr(i, n))) {
      out.append(name, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::string BaseName(const std::string& nameAndExt) {
  const size_t dot = plat::ExtensionDot(nameAndExt);
  return dot == std::string::npos || dot == 0 ? nameAndExt : nameAndExt.substr(0, dot);
}

}  // namespace

bool ReadListLine(std::FILE* f, std::string& line, bool* tooLong) {
  line.clear();
  int c;
  bool any = false, over = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    // One byte more than a path may hold tells a CR LF line end from a line that is too long.
    if (line.size() > kMaxListLine) {
      over = true;
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  over = over || line.size() > kMaxListLine;
  if (over) line.clear();
  if (tooLong) *tooLong = over;
  return any;
}

RunOutcome ListPrinter::Run(const std::string& listPath, const std::function<bool()>& stopRequested,
                            const StatusSink& status) {
  if (!Begin(listPath)) return RunOutcome::ListNotOpened;
  while (Step(stopRequested, status)) {
  }
  return outcome_;
}

bool ListPrinter::Begin(const std::string& listPath) {
  // The file routines take the stored form; fopen takes the name the file system shows.
  const std::string stored = plat::StoredPath(listPath);
  const std::string native = plat::ResolvePath(stored);
  list_.reset();
  listPath_ = listPath;
  listProblem_.clear();
  listLine_ = 0;
  // A list larger than any the editor writes is refused by its size, before a byte of it is read.
  const int fd = plat::OpenPlainFile(native, O_RDONLY, &listProblem_, plat::InputLimit(plat::InputKind::PrintList));
  std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    if (fd >= 0) {
      listProblem_ = std::strerror(errno);
      ::close(fd);
    }
    if (listProblem_.empty()) listProblem_ = "cannot be read";
    outcome_ = RunOutcome::ListNotOpened;
    return false;
  }
  list_ = std::shared_ptr<std::FILE>(f, [](std::FILE* p) { std::fclose(p); });
  outcome_ = RunOutcome::Finished;
  return true;
}

bool ListPrinter::Step(const std::function<bool()>& stopRequested, const StatusSink& status) {
  std::string path;
  bool tooLong = false;
  if (!list_ || !ReadListLine(list_.get(), path, &tooLong)) {
    list_.reset();
    return false;
  }
  ++listLine_;
  if (stopRequested && stopRequested()) {
    list_.reset();
    Append(" print canceled", status);
    outcome_ = RunOutcome::Canceled;
    return false;
  }
  if (tooLong) {
    // No path is that long: the line fails on its own, named by the list and its number.
    failed_ = true;
    Append(ShownName(NameAndExtension(listPath_)) + " line " + std::to_string(listLine_) +
               " print fail: longer than a path can be (at most " + std::to_string(kMaxListLine) + " bytes)",
           status);
    return true;
  }
  const std::string name = ShownName(NameAndExtension(path));
  Append(name + " printing...", status);
  const bool ok = PrintOne(path, BaseName(name), name);
  if (!ok) failed_ = true;
  std::string line = name + (ok ? " print end" : " print fail");
  if (!ok) {
    // The file and the system's reason, where the file is what failed.
    const std::string why = FileReadProblem(path, plat::InputLimit(plat::InputKind::PrintText));
    if (!why.empty()) line += ": " + ShownName(path) + ": " + why;
  }
  ReplaceLast(line, status);
  return true;
}

bool ListPrinter::PrintOne(const std::string& path, const std::string& docName, const std::string& fileName) {
  const auto bitmap = LoadPrintBitmap(path);
  if (!device_->StartDoc(docName, fileName, bitmap ? Orientation::Landscape : Orientation::Portrait)) return false;
  const int result = bitmap ? PrintBitmapFile(*device_, path, *bitmap, settings_, clock_.WallTime())
                            : PrintTextFile(*device_, path, settings_);
  if (result != 1) {
    // Nothing of a file that failed is handed on: a half-printed listing would pass for a whole one.
    device_->AbortDoc();
    return false;
  }
  return device_->EndDoc();
}

void ListPrinter::Append(const std::string& line, const StatusSink& sink) {
  status_.push_back(line);
  if (sink) sink(line, false);
}

void ListPrinter::ReplaceLast(const std::string& line, const StatusSink& sink) {
  if (status_.empty()) {
    Append(line, sink);
    return;
  }
  status_.back() = line;
  if (sink) sink(line, true);
}

}  // namespace lumisto
