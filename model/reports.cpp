/*
 * Sends each report to a handler looked up at the moment of the call: the installed sink's, else
 * the default sink's, else a line on standard error. Both sinks are function-local statics, built
 * on first use and shared by the whole program. ReportCapture builds on SetReportSink: its
 * constructor swaps in handlers that record into its own members, and its destructor puts the
 * earlier sink back.
 */
#include "model/reports.h"

#include <cstdio>

namespace {
ReportSink& Sink() {
  static ReportSink sink;
  return sink;
}

// Where reports go while no sink is installed: the program's message reports (the editor
// installs them), else standard error.
ReportSink& DefaultSink() {
  static ReportSink sink;
  return sink;
}

// The active handler of one kind: the installed sink's, else the default's.
template <typename F>
const F* Pick(F ReportSink::*member) {
  // The choice is made for each kind separately, so a sink that sets only warning leaves file
  // errors to the default.
  if (Sink().*member) return &(Sink().*member);
  if (DefaultSink().*member) return &(DefaultSink().*member);
  return nullptr;
}
}  // namespace

void SetDefaultReportSink(ReportSink sink) { DefaultSink() = std::move(sink); }

ReportSink SetReportSink(ReportSink sink) {
  ReportSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void ReportWarning(uint32_t headline, uint32_t explanation) {
  if (auto* f = Pick(&ReportSink::warning)) return (*f)(headline, explanation);
  std::fprintf(stderr, "warning %u (%u)\n", unsigned(headline), unsigned(explanation));
}

void ReportFileError(uint32_t headline, const std::string& path, uint32_t explanation) {
  if (auto* f = Pick(&ReportSink::fileError)) return (*f)(headline, path, explanation);
  std::fprintf(stderr, "file error %u: %s (%u)\n", unsigned(headline), path.c_str(), unsigned(explanation));
}

void ReportInfoText(const std::string& text) {
  if (auto* f = Pick(&ReportSink::info)) return (*f)(text);
  std::fprintf(stderr, "%s\n", text.c_str());
}

void ReportOutOfMemory() {
  if (auto* f = Pick(&ReportSink::outOfMemory)) return (*f)();
  std::fprintf(stderr, "out of memory\n");
}

ReportCapture::ReportCapture() {
  ReportSink sink;
  sink.warning = [this](uint32_t head, uint32_t) { warnings.push_back(head); };
  sink.fileError = [this](uint32_t head, const std::string& path, uint32_t) {
    files.push_back(std::to_string(head) + " " + path);
  };
  sink.info = [this](const std::string& text) { infos.push_back(text); };
  sink.outOfMemory = [this] { ++outOfMemory; };
  previous_ = SetReportSink(std::move(sink));
}

// Nested captures must end in reverse order of creation, since each puts back the sink it found.
ReportCapture::~ReportCapture() { SetReportSink(std::move(previous_)); }
