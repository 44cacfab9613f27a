/*
 * Passes each report to the matching callback of one process-wide sink, or to the message
 * functions when that callback is empty. ReportCapture swaps in a sink that records into its own
 * members and restores the earlier one when it is destroyed.
 */
#include "editor/elements/reports.h"

#include "editor/common/messages.h"

namespace {
ReportSink& Sink() {
  static ReportSink sink;
  return sink;
}
}  // namespace

// Hands the old sink to the caller, who needs it to restore the earlier state.
ReportSink SetReportSink(ReportSink sink) {
  ReportSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void ReportWarning(uint32_t headline, uint32_t explanation) {
  if (Sink().warning) return Sink().warning(headline, explanation);
  if (explanation == 0)
    ShowWarningId(headline);
  else
    ShowWarning(headline, explanation);
}

void ReportFileError(uint32_t headline, const std::string& path, uint32_t explanation) {
  if (Sink().fileError) return Sink().fileError(headline, path, explanation);
  ShowFileError(headline, path.c_str(), explanation);
}

void ReportInfoText(const std::string& text) {
  if (Sink().info) return Sink().info(text);
  ShowInfoText(text.c_str());
}

void ReportOutOfMemory() {
  if (Sink().outOfMemory) return Sink().outOfMemory();
  ShowOutOfMemory();
}

ReportCapture::ReportCapture() {
  ReportSink sink;
  // The callbacks hold this, so a capture must stay where it was built, and nested captures must
  // end in reverse order.
  sink.warning = [this](uint32_t head, uint32_t) { warnings.push_back(head); };
  sink.fileError = [this](uint32_t head, const std::string& path, uint32_t) {
    files.push_back(std::to_string(head) + " " + path);
  };
  sink.info = [this](const std::string& text) { infos.push_back(text); };
  sink.outOfMemory = [this] { ++outOfMemory; };
  previous_ = SetReportSink(std::move(sink));
}

ReportCapture::~ReportCapture() { SetReportSink(std::move(previous_)); }
