#pragma once
// A loader view that shows nothing: every display call is dropped. What it answers to a Yes/No
// question is each user's own (AskYesNo stays to be written), and a user may watch any call by
// overriding it.
#include <string>

#include "loader/loader_view.h"

namespace ferrandy {

class SilentView : public LoaderView {
 public:
  void SetItemText(int, const std::string&) override {}
  void SetCheck(int, bool) override {}
  void EnableItem(int, bool) override {}
  void SetFocus(int) override {}
  void LogLine(const std::string&) override {}
  void SetProgressRange(int) override {}
  void SetProgressPos(int) override {}
  void StepProgress() override {}
  void Beep() override {}
  void MessageBox(const std::string&, const std::string&, bool) override {}
};

}  // namespace ferrandy
