#pragma once
// The print run of the list printer: every path of the list file printed as one document, a
// bitmap on a landscape page and any other file as text on portrait pages, with a status line per
// file. The status list and the failure flag last over several runs of one program start.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "listprint/print_device.h"
#include "listprint/print_settings.h"
#include "platform/base/clock.h"

namespace lumisto {

// Why a file named by the list or on the command line (as the file system names it) cannot be
// printed from: the system's reason, or what it is when it is no plain file, or that it is larger
// than the limit (not -1); empty when it can be read.
std::string FileReadProblem(const std::string& path, int64_t limit = -1);

// The longest line of a list file taken as a path: the system's longest path.
inline constexpr size_t kMaxListLine = 4096;

// The list printer's message for a list file that is not there to read: its own text, then the
// file and the system's reason.
std::string NoListFileText(const std::string& listPath);

enum class RunOutcome {
  Finished,       // the end of the list was reached
  Canceled,       // the stop request ended the run before a file
  ListNotOpened,  // "Fail to open."
};

class ListPrinter {
 public:
  // Called for every change of the status list: the new line, and whether it took the place of
  // the last line (a file's " printing..." line replaced by its outcome).
  using StatusSink = std::function<void(const std::string& line, bool replacesLast)>;

  ListPrinter(PrintDevice& device, PrintSettings settings, plat::Clock& clock = plat::DefaultClock())
      : device_(&device), settings_(std::move(settings)), clock_(clock) {}

  // Prints the files of the list; stopRequested is asked before each file.
  RunOutcome Run(const std::string& listPath, const std::function<bool()>& stopRequested = {},
                 const StatusSink& status = {});

  // The same run a file at a time, for a window that stays responsive between files: Begin opens
  // the list (false: "Fail to open.", and listProblem() says why), each Step prints the next file
  // and tells whether the run goes on; outcome() then says how it ended.
  bool Begin(const std::string& listPath);
  // Why the list could not be opened: the system's reason, what it is, or that it is larger than
  // any list the editor writes; empty when it was opened.
  const std::string& listProblem() const { return listProblem_; }
  bool Step(const std::function<bool()>& stopRequested = {}, const StatusSink& status = {});
  RunOutcome outcome() const { return outcome_; }

  // True when a file has failed since this printer was made.
  bool failed() const { return failed_; }
  const std::vector<std::string>& statusList() const { return status_; }
  const PrintSettings& settings() const { return settings_; }
  void SetSettings(PrintSettings s) { settings_ = std::move(s); }
  // The printer of the next files (after the printer was set up anew).
  void SetDevice(PrintDevice& device) { device_ = &device; }

 private:
  bool PrintOne(const std::string& path, const std::string& docName, const std::string& fileName);
  void Append(const std::string& line, const StatusSink& sink);
  void ReplaceLast(const std::string& line, const StatusSink& sink);

  PrintDevice* device_;
  PrintSettings settings_;
  plat::Clock& clock_;
  bool failed_ = false;
  std::vector<std::string> status_;
  std::shared_ptr<std::FILE> list_;
  std::string listPath_;
  std::string listProblem_;
  int listLine_ = 0;  // the number of the list's line read last
  RunOutcome outcome_ = RunOutcome::Finished;
};

// Reads one path of a list file: the line up to its line feed, without the CR of a CR LF line end.
// A line of more than kMaxListLine bytes is read to its end but not kept: *tooLong is set and the
// line is left empty. False at the end of the file.
bool ReadListLine(std::FILE* f, std::string& line, bool* tooLong = nullptr);

}  // namespace lumisto
