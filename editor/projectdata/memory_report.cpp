#include "editor/projectdata/memory_report.h"

#include "editor/projectdata/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/number_string.h"
#include "platform/base/replace_file.h"

bool MemoryReport::Read(std::string_view path) {
  if (!FileExists(path)) return false;
  CQxStdioFile file;
  if (!OpenListFile(file, path)) return false;
  projectName.clear();
  dataSize.clear();
  systemSize.clear();
  backupSize.clear();
  screenNames.clear();
  screenDataSizes.clear();
  screenSystemSizes.clear();
  enum { kNone, kProject, kPad } section = kNone;
  std::vector<std::string> f;
  int lineNo = 0;
  bool ok = ReadListLines(file, lineNo, [&](const std::string& line) {
    if (IsSectionHeader(line, "[PROJECT]")) {
      section = kProject;
      return true;
    }
    if (IsSectionHeader(line, "[PAD]")) {
      section = kPad;
      return true;
    }
    int n = SplitFields(f, line, 32);
    // Only the fields the line really has are taken; the rest stay empty.
    auto field = [&](int i) { return i < n ? f[static_cast<size_t>(i)] : std::string(); };
    if (section == kProject) {
      projectName = field(0);
      dataSize = field(1);
      systemSize = field(2);
      backupSize = field(3);
    } else if (section == kPad) {
      screenNames.push_back(field(0));
      screenDataSizes.push_back(field(1));
      screenSystemSizes.push_back(field(2));
    }
    return true;
  });
  file.Close();
  return ok;
}

std::string MemoryReport::Encode() const {
  std::string out = "[PROJECT]\r\n";
  out += projectName + " = " + dataSize + ", " + systemSize + ", " + backupSize + "\r\n";
  out += "\r\n[PAD]\r\n";
  for (size_t i = 0; i < screenNames.size(); ++i) {
    out += screenNames[i] + " = " + (i < screenDataSizes.size() ? screenDataSizes[i] : std::string()) + ", " +
           (i < screenSystemSizes.size() ? screenSystemSizes[i] : std::string()) + "\r\n";
  }
  return out;
}

// Written as the build writes its other outputs: a link or a second name at the name is
// replaced by a file of its own, never written through.
bool MemoryReport::Write(std::string_view path) const {
  const std::string text = Encode();
  return plat::WriteInPlace(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())).ok();
}
