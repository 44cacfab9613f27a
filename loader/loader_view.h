#pragma once
// What the loader's logic needs of its window: the display routines that the transfer threads
// call (from any thread), the buttons' states, and the message boxes. The dialog front end and
// the terminal front end implement it.
#include <cstdint>
#include <string>

namespace ferrandy {

// Control ids of the main dialog.
enum ControlId : int {
  kStatusLine = 1000,
  kProgress = 1001,
  kDataUsage = 1002,
  kDataSystemUsage = 1003,
  kComPortField = 1004,
  kWidthField = 1005,
  kColourField = 1006,
  kFileNameField = 1007,
  kHeightField = 1008,
  kLogList = 1009,
  kBaudField = 1010,
  kModeField = 1011,
  kDataSystemCapacity = 1012,
  kDataSystemPercent = 1013,
  kBackupCapacity = 1014,
  kStartButton = 1015,
  kBackupPercent = 1016,
  kBreakButton = 1018,
  kRtsCheck = 1019,
  kDtrCheck = 1020,
  kCtsCheck = 1021,
  kDsrCheck = 1022,
  kDataCapacity = 1025,
  kBackupUsage = 1026,
  kDataPercent = 1027,
};

class LoaderView {
 public:
  virtual ~LoaderView() = default;
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual void SetCheck(int id, bool on) = 0;
  virtual void EnableItem(int id, bool on) = 0;
  virtual void SetFocus(int id) = 0;
  virtual void LogLine(const std::string& text) = 0;
  virtual void SetProgressRange(int n) = 0;
  virtual void SetProgressPos(int pos) = 0;
  virtual void StepProgress() = 0;
  virtual void Beep() = 0;
  virtual void MessageBox(const std::string& text, const std::string& caption, bool exclamation) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
};

// Display routines over a view.
void ShowStatus(LoaderView& v, int stringId);
void SetDlgItemNumber(LoaderView& v, int id, int32_t n);
void SetDlgItemString(LoaderView& v, int id, const std::string& text);
// A failure box: the diagnostic text with diagnostics on, the general text 787 otherwise.
void ShowFailure(LoaderView& v, bool diagnostics, const std::string& diagnosticText);

}  // namespace ferrandy
