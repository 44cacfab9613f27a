#pragma once
// How the element and data-file code reports failures. The routines forward to the program's
// default sink (the editor installs its message reports there; without one they go to standard
// error); a test (or a program without message boxes) installs a sink that records the reports
// instead. Ids are string-table ids of message headlines and explanations.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ReportSink {
  // A headline with an optional explanation (0 for none).
  std::function<void(uint32_t headline, uint32_t explanation)> warning;
  // A headline, a file path and an explanation.
  std::function<void(uint32_t headline, const std::string& path, uint32_t explanation)> fileError;
  std::function<void(const std::string& text)> info;
  std::function<void()> outOfMemory;
};

// Installs a sink and returns the previous one; an empty sink restores the default.
ReportSink SetReportSink(ReportSink sink);

// The reports used while no sink is installed (the editor's message reports).
void SetDefaultReportSink(ReportSink sink);

void ReportWarning(uint32_t headline, uint32_t explanation = 0);
void ReportFileError(uint32_t headline, const std::string& path, uint32_t explanation);
void ReportInfoText(const std::string& text);
void ReportOutOfMemory();

// Records every report instead of showing it while the object lives (tests, and runs without
// message boxes).
class ReportCapture {
 public:
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  std::vector<uint32_t> warnings;  // headline ids
  std::vector<std::string> files;  // "headline path"
  std::vector<std::string> infos;
  int outOfMemory = 0;

  bool Empty() const { return warnings.empty() && files.empty() && infos.empty() && outOfMemory == 0; }

 private:
  ReportSink previous_;
};

// Message ids used by the element tables and the data files.
enum : uint32_t {
  kMsgE002 = 16388,  // "E002: File cannot be opened"
  kMsgE003 = 16389,  // "E003: File cannot be read"
  kMsgE004 = 16390,  // "E004: File cannot be written in"
  kMsgFileExplanation = 16899,
  kMsgE006 = 16392,  // "E006: Contents of file invalid"
  kMsgE006Explanation = 16910,
  kMsgE203 = 16515,  // "E203: Data or file of the parts invalid."
  kMsgE203Explanation = 16912,
  kMsgE204 = 16516,  // "E204: Saving data of parts failed."
  kMsgE204Explanation = 16913,
  kMsgE206 = 16518,  // "E206: Cannot be created or saved. exceeds the max."
  kMsgE229 = 16541,  // "E229: Cannot be deleted when being edited."
};
