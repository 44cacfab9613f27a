/*
 * Carries the project's list files between disk and memory as lines or separated records. A reader
 * opens a file with OpenListFile, then hands it to ReadListLines or ReadSeparatedRecords, which
 * pass the content piece by piece to a callback that can stop the load. Both keep a running line
 * count, which the caller can turn into a detail text for the shared LoadErrorDetail; no function
 * here sets that string. Writing goes the other way: the whole text is built first, then passed to
 * WriteListFile.
 */
#include "editor/projectdata/list_file.h"

#include <string>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/text_list.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_messages.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/res/message_ids.h"
#include "platform/base/clock.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

std::string LoadErrorDetail;

std::string LineErrorDetail(int line) {
  return FormatText(AppText(app_text::kLineErrorExists), line, AppText(app_text::kItemsOrValueInvalid));
}

std::string ErrorOnLineDetail(int line) { return FormatText(AppText(app_text::kErrorOnLine), line); }

void ShowOpenError(std::string_view path, const std::string& reason) {
  std::string p(path);
  ShowFileErrorWhy(msg::E002, p.c_str(), reason, msg::WhyFile);
}

bool OpenListFile(CQxStdioFile& file, std::string_view path, std::optional<plat::InputKind> kind) {
  if (file.Open(path, CQxFile::modeRead, kind ? plat::InputLimit(*kind) : -1)) return true;
  ShowOpenError(path, file.GetError());
  return false;
}

// lineNo goes up from the caller's value and is not reset here. The lines "a", "" and "b" add 3 to
// it but reach each only twice.
bool ReadListLines(CQxStdioFile& file, int& lineNo, const std::function<bool(const std::string& line)>& each) {
  std::string line;
  while (true) {
    int r = file.ReadLine(line);
    if (r == 0) return true;
    ++lineNo;
    if (r < 0) return false;
    if (line.empty()) continue;
    if (!each(line)) return false;
  }
}

bool WriteListFile(std::string_view path, std::string_view text) {
  BackupBeforeWrite(path);  // whatever its result: the write below decides
  CQxFile file;
  if (!file.Open(path, CQxFile::modeCreate | CQxFile::modeWrite)) return false;
  // Empty text skips the write and still leaves a new, empty file.
  if (!text.empty() && !file.WriteBytes(text.data(), static_cast<uint32_t>(text.size()))) {
    file.Abort();
    return false;
  }
  file.Close();
  // Success is judged by the file no longer being open after Close.
  return file.IsOpen() == 0;
}

bool GetFileModifiedSeconds(std::string_view path, std::time_t& seconds) {
  auto status = plat::GetFileStatus(path);
  if (!status) return false;
  // Nanoseconds become whole seconds and the fraction is dropped: 1999999999 gives 1.
  seconds = static_cast<std::time_t>(status->modified / 1000000000);
  return true;
}

bool SetFileModifiedSeconds(std::string_view path, std::time_t seconds) {
  plat::FileTime t = static_cast<plat::FileTime>(seconds) * 1000000000;
  return plat::SetFileTimes(path, t, t);
}

std::time_t CurrentSeconds() { return plat::DefaultClock().WallTime(); }

std::string OneLineValue(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

bool IsSectionHeader(std::string_view line, std::string_view section) {
  return line.size() >= section.size() && plat::EqualsNoCase(line.substr(0, section.size()), section);
}

// The text must hold no line equal to kListSeparator, since the reader ends the record at the
// first one. Empty text becomes one empty line and reads back as empty.
void AppendSeparatedRecord(std::string& out, std::string_view name, std::string_view text) {
  out += name;
  out += "\r\n";
  out += kListSeparator;
  out += "\r\n";
  out += text;
  out += "\r\n";
  out += kListSeparator;
  out += "\r\n";
}

int ReadSeparatedRecords(CQxStdioFile& file, size_t maxName, int& linesRead,
                         bool (*store)(void* context, std::string& name, std::string& text), void* context) {
  std::string name, line, text;
  while (true) {
    int r = file.ReadLine(name);
    if (r == 0) return 1;  // the end of the file between records
    if (r < 0) return 0;
    ++linesRead;
    r = file.ReadLine(line);
    if (r <= 0) return 0;
    ++linesRead;
    if (name.size() > maxName || line != kListSeparator) return 0;
    text.clear();
    // A flag, not text.empty(), marks the first line: the lines "" and "a" must give "\r\na",
    // keeping the leading empty line.
    bool first = true;
    while (true) {
      r = file.ReadLine(line);
      if (r <= 0) return 0;
      ++linesRead;
      if (line == kListSeparator) break;
      if (!first) text += "\r\n";
      text += line;
      first = false;
    }
    if (!store(context, name, text)) return 0;
  }
}
