#pragma once
// The loader's front end without a display: the status line, the progress and the outcome are
// printed, message boxes go to the error stream, questions and the buttons are typed.
//   b, break   breaks a running transfer off (so does Ctrl-C)
//   r, retry   runs the transfer again once it has ended
//   e, end, or an empty line   closes the program once the transfer has ended
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "loader/loader_view.h"

namespace ferrandy {

// Lines typed on the standard input, read on a thread of their own.
class TerminalInput {
 public:
  explicit TerminalInput(int fd);
  ~TerminalInput();
  // The next line for the command loop; false when none is waiting or a question holds the input.
  bool TryCommand(std::string* line);
  // Waits for the answer to a question; false at the end of the input or after Interrupt.
  bool Answer(std::string* line);
  // Ends the questions that wait now (a Break or a close request came).
  void Interrupt();
  bool AtEnd() const { return atEnd_.load(); }

 private:
  void ReadLoop();
  int fd_;
  int stop_[2] = {-1, -1};
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> lines_;
  int questions_ = 0;
  uint64_t interrupts_ = 0;
  std::atomic<bool> atEnd_{false};
  std::thread reader_;
};

class TerminalView : public LoaderView {
 public:
  TerminalView(FILE* out, FILE* err, TerminalInput& input, bool interactive);

  void SetItemText(int id, const std::string& text) override;
  void SetCheck(int, bool) override {}
  void EnableItem(int, bool) override {}
  void SetFocus(int) override {}
  void LogLine(const std::string&) override {}
  void SetProgressRange(int n) override;
  void SetProgressPos(int pos) override;
  void StepProgress() override;
  void Beep() override;
  void MessageBox(const std::string& text, const std::string& caption, bool exclamation) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;

 private:
  void ShowProgress();
  void EndProgressLine();
  void PrintMemory();

  FILE* out_;
  FILE* err_;
  TerminalInput& input_;
  bool interactive_;
  std::mutex m_;
  std::string status_;
  std::map<int, std::string> memory_;
  int range_ = 0;
  int pos_ = 0;
  int shownPercent_ = -1;
  bool progressLineOpen_ = false;
};

}  // namespace ferrandy
