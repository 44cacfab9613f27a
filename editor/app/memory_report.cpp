/*
 * Reads and writes a text report with a [PROJECT] section, one name with three sizes, and a [PAD]
 * section with one line per screen. Read sorts the lines into the fields and three parallel lists;
 * Encode builds the same layout from them and Write puts it into a file. The sizes stay text
 * throughout.
 */
#include "editor/app/memory_report.h"

#include "editor/app/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/number_string.h"

bool MemoryReport::Read(std::string_view path) {
  if (!FileExists(path)) return false;
  CQxStdioFile file;
  if (!file.Open(path, CQxFile::modeRead)) {
    ShowOpenError(path);
    return false;
  }
  // The old contents go only once the file is open, so a missing or unopenable file leaves the
  // report as it was.
  projectName.clear();
  dataSize.clear();
  systemSize.clear();
  backupSize.clear();
  screenNames.clear();
  screenDataSizes.clear();
  screenSystemSizes.clear();
  enum { kNone, kProject, kPad } section = kNone;
  bool ok = true;
  std::string line;
  std::vector<std::string> f;
  while (true) {
    // 0 is the end of the file and a negative value a read error; lines read before the error stay
    // in the report although the result is false.
    int r = file.ReadLine(line);
    if (r == 0) break;
    if (r < 0) {
      ok = false;
      break;
    }
    if (line.empty()) continue;
    if (IsSectionHeader(line, "[PROJECT]")) {
      section = kProject;
      continue;
    }
    if (IsSectionHeader(line, "[PAD]")) {
      section = kPad;
      continue;
    }
    int n = SplitFields(f, line, 32);
    // Only the fields the line really has are taken; the rest stay empty.
    auto field = [&](int i) { return i < n ? f[static_cast<size_t>(i)] : std::string(); };
    // Lines ahead of the first header fit neither branch and are dropped. A second line in
    // [PROJECT] overwrites the first.
    if (section == kProject) {
      projectName = field(0);
      dataSize = field(1);
      systemSize = field(2);
      backupSize = field(3);
    } else if (section == kPad) {
      // The three lists grow together even when a line has too few fields, so one index means the
      // same screen in each.
      screenNames.push_back(field(0));
      screenDataSizes.push_back(field(1));
      screenSystemSizes.push_back(field(2));
    }
  }
  file.Close();
  return ok;
}

std::string MemoryReport::Encode() const {
  std::string out = "[PROJECT]\r\n";
  out += projectName + " = " + dataSize + ", " + systemSize + ", " + backupSize + "\r\n";
  out += "\r\n[PAD]\r\n";
  for (size_t i = 0; i < screenNames.size(); ++i) {
    // A size list shorter than the name list gives an empty text here instead of a read past its
    // end.
    out += screenNames[i] + " = " + (i < screenDataSizes.size() ? screenDataSizes[i] : std::string()) + ", " +
           (i < screenSystemSizes.size() ? screenSystemSizes[i] : std::string()) + "\r\n";
  }
  return out;
}

bool MemoryReport::Write(std::string_view path) const {
  CQxFile file;
  if (!file.Open(path, CQxFile::modeCreate | CQxFile::modeWrite)) return false;
  std::string text = Encode();
  bool ok = file.WriteBytes(text.data(), static_cast<uint32_t>(text.size())) != 0;
  file.Close();
  // Success also requires that the file is no longer open after Close.
  return ok && !file.IsOpen();
}
