/*
 * Collects typed lines on a background thread and prints a transfer's status, progress, messages
 * and questions. The reader splits raw bytes into a queue; TryCommand takes a line without
 * waiting, while Answer blocks for one and keeps TryCommand away from the queue meanwhile. An
 * interactive progress bar leaves its output line open, so statuses, messages and questions close
 * that line before printing. Input and view each have a mutex of their own, and the view's is not
 * held while an answer is awaited.
 */
#include "loader/terminal_view.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/codepage.h"

namespace ferrandy {

TerminalInput::TerminalInput(int fd) : fd_(fd) {
  // The reader polls without a timeout, so this pipe is what lets the destructor wake it. If it
  // cannot be made, no thread starts and the input counts as ended, so Answer returns false
  // instead of waiting forever.
  if (::pipe2(stop_, O_CLOEXEC) != 0) {
    atEnd_ = true;
    return;
  }
  reader_ = std::thread([this] { ReadLoop(); });
}

TerminalInput::~TerminalInput() {
  if (stop_[1] >= 0) {
    [[maybe_unused]] ssize_t r = ::write(stop_[1], "x", 1);
  }
  // Join before closing: until the thread has ended it may still poll stop_[0].
  if (reader_.joinable()) reader_.join();
  for (int fd : stop_)
    if (fd >= 0) ::close(fd);
}

void TerminalInput::ReadLoop() {
  std::string partial;
  char buf[256];
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) break;
    ssize_t n = ::read(fd_, buf, sizeof buf);
    // End of input and a read error are treated alike; characters still in partial without a
    // newline are not delivered.
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] != '\n') {
        partial += buf[i];
        continue;
      }
      if (!partial.empty() && partial.back() == '\r') partial.pop_back();
      std::lock_guard<std::mutex> lock(m_);
      lines_.push_back(partial);
      partial.clear();
      cv_.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(m_);
  atEnd_ = true;
  cv_.notify_all();
}

bool TerminalInput::TryCommand(std::string* line) {
  std::lock_guard<std::mutex> lock(m_);
  // While a question waits, the next line belongs to Answer, even if the command loop polls first.
  if (questions_ > 0 || lines_.empty()) return false;
  *line = lines_.front();
  lines_.pop_front();
  return true;
}

bool TerminalInput::Answer(std::string* line) {
  std::unique_lock<std::mutex> lock(m_);
  ++questions_;
  // Interrupt only counts up, so each question compares with the count at its own start. If it
  // starts at 2 and Interrupt makes it 3, it ends; the next question starts from 3 and waits
  // normally.
  const uint64_t interrupts = interrupts_;
  cv_.wait(lock, [&] { return !lines_.empty() || atEnd_ || interrupts_ != interrupts; });
  --questions_;
  // Lines already queued are still handed out after the end of input. An interrupt wins over a
  // queued line, which stays for the next reader.
  if (lines_.empty() || interrupts_ != interrupts) return false;
  *line = lines_.front();
  lines_.pop_front();
  return true;
}

void TerminalInput::Interrupt() {
  std::lock_guard<std::mutex> lock(m_);
  ++interrupts_;
  cv_.notify_all();
}

TerminalView::TerminalView(FILE* out, FILE* err, TerminalInput& input, bool interactive)
    : out_(out), err_(err), input_(input), interactive_(interactive) {}

void TerminalView::EndProgressLine() {
  if (progressLineOpen_) std::fputc('\n', out_);
  progressLineOpen_ = false;
}

void TerminalView::SetItemText(int id, const std::string& text) {
  std::lock_guard<std::mutex> lock(m_);
  switch (id) {
    case kStatusLine:
      // A repeated status must not break off an open progress bar.
      if (text == status_) return;
      status_ = text;
      EndProgressLine();
      std::fprintf(out_, "%s\n", plat::ToUtf8(text).c_str());  // texts are in the panel's code page
      break;
    case kBreakButton:
      // The button's text changing to "End" is the signal that the run is over.
      if (text == "End") {
        EndProgressLine();
        PrintMemory();
        if (interactive_) std::fprintf(out_, "Type r and Enter to retry, or Enter to close.\n");
      }
      break;
    case kDataUsage:
    case kDataCapacity:
    case kDataPercent:
    case kDataSystemUsage:
    case kDataSystemCapacity:
    case kDataSystemPercent:
    case kBackupUsage:
    case kBackupCapacity:
    case kBackupPercent:
      memory_[id] = text;
      break;
    default:
      break;  // fields of the diagnosis layout
  }
  std::fflush(out_);
}

void TerminalView::PrintMemory() {
  if (memory_.empty()) return;
  auto field = [&](int id) {
    auto it = memory_.find(id);
    return it == memory_.end() ? std::string("-") : it->second;
  };
  struct Row {
    const char* name;
    int usage, capacity, percent;
  } rows[] = {{"Data", kDataUsage, kDataCapacity, kDataPercent},
              {"Data&System", kDataSystemUsage, kDataSystemCapacity, kDataSystemPercent},
              {"Backup", kBackupUsage, kBackupCapacity, kBackupPercent}};
  for (const Row& r : rows) {
    // A row needs a usage or a capacity to be printed; its other missing fields show as "-".
    if (!memory_.count(r.usage) && !memory_.count(r.capacity)) continue;
    std::fprintf(out_, "Memory %-11s usage %s kbytes, capacity %s kbytes, %s %%\n", r.name,
                 field(r.usage).c_str(), field(r.capacity).c_str(), field(r.percent).c_str());
  }
}

void TerminalView::SetProgressRange(int n) {
  std::lock_guard<std::mutex> lock(m_);
  range_ = std::max(n, 0);
  pos_ = 0;
  // With -1 no percentage counts as shown, so the next drawing is printed even at 0 %.
  shownPercent_ = -1;
}

void TerminalView::SetProgressPos(int pos) {
  std::lock_guard<std::mutex> lock(m_);
  pos_ = pos;
  if (pos == 0) {
    shownPercent_ = -1;
    return;
  }
  ShowProgress();
}

void TerminalView::StepProgress() {
  std::lock_guard<std::mutex> lock(m_);
  if (pos_ < range_) ++pos_;
  ShowProgress();
}

// Draws only when the shown value changes; the caller holds m_. Step 1 of 6 gives 16 %, a bar of 3
// marks and 17 dots. In a log with 30 steps, 3 % is printed, 6 % is skipped and 10 % is printed.
// The test for shownPercent_ >= 0 matters because -1 / 10 is 0 and would otherwise swallow a first
// value below 10 %.
void TerminalView::ShowProgress() {
  if (range_ <= 0) return;
  const int percent = pos_ * 100 / range_;
  if (interactive_) {
    if (percent == shownPercent_) return;
    const int bar = percent / 5;
    std::fprintf(out_, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(bar), '#').c_str(),
                 std::string(static_cast<size_t>(20 - bar), '.').c_str(), percent);
    progressLineOpen_ = true;
  } else {
    // Without a terminal one line per tenth, so logs stay short.
    if (percent / 10 == shownPercent_ / 10 && shownPercent_ >= 0) return;
    std::fprintf(out_, "progress %d%% (%d of %d)\n", percent, pos_, range_);
  }
  shownPercent_ = percent;
  std::fflush(out_);
}

void TerminalView::Beep() {
  if (interactive_) {
    std::fputc('\a', out_);
    std::fflush(out_);
  }
}

void TerminalView::MessageBox(const std::string& text, const std::string& caption, bool) {
  std::lock_guard<std::mutex> lock(m_);
  EndProgressLine();
  // Flushed first so that the closing newline comes before the message when both streams reach the
  // same terminal.
  std::fflush(out_);
  std::fprintf(err_, "%s: %s\n", caption.c_str(), plat::ToUtf8(text).c_str());
  std::fflush(err_);
}

bool TerminalView::AskYesNo(const std::string& text, const std::string& caption) {
  {
    // The lock covers only the prompt: held during Answer, it would block other threads that
    // report status or progress.
    std::lock_guard<std::mutex> lock(m_);
    EndProgressLine();
    std::fprintf(out_, "%s: %s [y/N] ", caption.c_str(), plat::ToUtf8(text).c_str());
    std::fflush(out_);
  }
  std::string answer;
  // Only the first letter counts. An empty line, the end of input or an interrupt all mean no.
  bool yes = input_.Answer(&answer) && !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
  std::lock_guard<std::mutex> lock(m_);
  std::fprintf(out_, "%s\n", yes ? "yes" : "no");
  std::fflush(out_);
  return yes;
}

}  // namespace ferrandy
