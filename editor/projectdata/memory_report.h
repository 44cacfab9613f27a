#pragma once
// The build's memory report ("<project>.MEM" in the output folder): how much panel memory the
// project and each screen use. Every value stays the text the file holds.
#include <string>
#include <string_view>
#include <vector>

class MemoryReport {
 public:
  // True when the whole file was read; false without a message for a missing file.
  bool Read(std::string_view path);
  // True when the file was created and every write succeeded.
  bool Write(std::string_view path) const;
  std::string Encode() const;

  std::string projectName;
  std::string dataSize;
  std::string systemSize;
  std::string backupSize;
  std::vector<std::string> screenNames;
  std::vector<std::string> screenDataSizes;
  std::vector<std::string> screenSystemSizes;
};
