#pragma once
// Modal message boxes: a text, a caption, an icon and a button set in; the code of the pressed
// button out. The box is shown by the current back end: the terminal one by default (command-line
// runs), the headless one in tests, the windowed one when a program has a display.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace plat {

// Codes of the buttons that end a message box or a dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

enum class BoxButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class BoxIcon { None, Stop, Question, Exclamation, Information };

struct MessageBoxSpec {
  std::string text;
  std::string caption;
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
  int defaultButton = 0;  // index of the default button in ButtonCodes(buttons)
};

// The button codes of a set, in the order the box shows them.
std::vector<int> ButtonCodes(BoxButtons buttons);
// The code of the box's default button (the first button when the index is out of range).
int DefaultAnswer(const MessageBoxSpec& box);
// "OK", "Cancel", "Yes", ... for a button code.
const char* ButtonName(int code);
const char* IconName(BoxIcon icon);

class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  // Shows the box modally and gives the pressed button's code. May throw std::bad_alloc.
  virtual int Show(const MessageBoxSpec& box) = 0;
};

// Shows a box through the current back end.
int ShowMessageBox(const MessageBoxSpec& box);

MessageBoxBackend& CurrentMessageBoxBackend();
// Makes a back end current until the guard ends; the previous one comes back then.
class ScopedMessageBoxBackend {
 public:
  explicit ScopedMessageBoxBackend(MessageBoxBackend& backend);
  ~ScopedMessageBoxBackend();
  ScopedMessageBoxBackend(const ScopedMessageBoxBackend&) = delete;
  ScopedMessageBoxBackend& operator=(const ScopedMessageBoxBackend&) = delete;

 private:
  MessageBoxBackend* previous_;
};

// For tests: records every box; answers from a queue, or with the box's default when the queue
// is empty. A queued answer that is not one of the box's buttons is a test error (logic_error).
class HeadlessMessageBoxes : public MessageBoxBackend {
 public:
  struct Shown {
    MessageBoxSpec box;
    int answer = 0;
    bool byDefault = false;  // no answer was queued
    std::vector<int> iconSizes;  // of the program icon the box showed
  };
  // The sizes of the program icon that boxes show (the headless back end sets them).
  std::vector<int> programIconSizes;

  void QueueAnswer(int code) { answers_.push_back(code); }
  // The next box fails as the class library does when memory runs out (throws std::bad_alloc);
  // the failed box is not recorded.
  void QueueOutOfMemory() { answers_.push_back(kOutOfMemory); }
  size_t PendingAnswers() const { return answers_.size(); }

  const std::vector<Shown>& shown() const { return shown_; }
  const Shown& last() const { return shown_.back(); }
  void Clear() {
    shown_.clear();
    answers_.clear();
  }

  int Show(const MessageBoxSpec& box) override;

 private:
  static constexpr int kOutOfMemory = -1;
  std::deque<int> answers_;
  std::vector<Shown> shown_;
};

// For command-line runs: prints each box to a stream (stderr); a box with more than one button
// reads the answer from the input when it is a terminal, otherwise takes the default.
class TerminalMessageBoxes : public MessageBoxBackend {
 public:
  TerminalMessageBoxes();  // stderr, stdin, interactive when stdin is a terminal
  TerminalMessageBoxes(std::FILE* out, std::FILE* in, bool interactive)
      : out_(out), in_(in), interactive_(interactive) {}

  int Show(const MessageBoxSpec& box) override;

 private:
  std::FILE* out_;
  std::FILE* in_;
  bool interactive_;
};

}  // namespace plat
