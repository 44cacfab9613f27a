#include "platform/ui/message_box.h"
#include "platform/ui/message_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <new>
#include <stdexcept>

#include "platform/base/codepage.h"

namespace plat {

std::vector<int> ButtonCodes(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok: return {kIdOk};
    case BoxButtons::OkCancel: return {kIdOk, kIdCancel};
    case BoxButtons::AbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
    case BoxButtons::YesNoCancel: return {kIdYes, kIdNo, kIdCancel};
    case BoxButtons::YesNo: return {kIdYes, kIdNo};
    case BoxButtons::RetryCancel: return {kIdRetry, kIdCancel};
  }
  return {kIdOk};
}

int DefaultAnswer(const MessageBoxSpec& box) {
  std::vector<int> codes = ButtonCodes(box.buttons);
  if (box.defaultButton < 0 || box.defaultButton >= static_cast<int>(codes.size())) return codes[0];
  return codes[static_cast<size_t>(box.defaultButton)];
}

const char* ButtonName(int code) {
  switch (code) {
    case kIdOk: return "OK";
    case kIdCancel: return "Cancel";
    case kIdAbort: return "Abort";
    case kIdRetry: return "Retry";
    case kIdIgnore: return "Ignore";
    case kIdYes: return "Yes";
    case kIdNo: return "No";
  }
  return "?";
}

const char* IconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return "";
    case BoxIcon::Stop: return "error";
    case BoxIcon::Question: return "question";
    case BoxIcon::Exclamation: return "warning";
    case BoxIcon::Information: return "information";
  }
  return "";
}

namespace {

TerminalMessageBoxes& DefaultBackend() {
  static TerminalMessageBoxes backend;
  return backend;
}

MessageBoxBackend* g_current = nullptr;

}  // namespace

MessageBoxBackend& CurrentMessageBoxBackend() { return g_current ? *g_current : DefaultBackend(); }

// When QX_MESSAGE_LOG names a file, each box's caption, a tab and its text (backslash, line
// break, return and tab written as \\, \n, \r, \t) are added to it as one line before the box
// shows: a program driven from outside (the end-to-end test) cannot read a box's text off the
// screen.
void LogMessageBox(const MessageBoxSpec& box) {
  const char* path = std::getenv("QX_MESSAGE_LOG");
  if (!path || !*path) return;
  std::string line = box.caption + "\t";
  for (char c : box.text) {
    if (c == '\\') line += "\\\\";
    else if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else if (c == '\t') line += "\\t";
    else line += c;
  }
  line += '\n';
  // One write of the whole line at the end of the file: the programs a test starts share the log.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::write(fd, line.data(), line.size()) < 0) {
    // A log that cannot be written changes nothing for the box.
  }
  ::close(fd);
}

int ShowMessageBox(const MessageBoxSpec& spec) {
  // The box's texts are UTF-8, like every text of the window model: callers convert the code
  // page's texts they put together (editor/common/messages.cpp).
  LogMessageBox(spec);
  return CurrentMessageBoxBackend().Show(spec);
}

ScopedMessageBoxBackend::ScopedMessageBoxBackend(MessageBoxBackend& backend) : previous_(g_current) {
  g_current = &backend;
}

ScopedMessageBoxBackend::~ScopedMessageBoxBackend() { g_current = previous_; }

int HeadlessMessageBoxes::Show(const MessageBoxSpec& box) {
  Shown s{box, DefaultAnswer(box), true, programIconSizes};
  if (!answers_.empty()) {
    int answer = answers_.front();
    answers_.pop_front();
    if (answer == kOutOfMemory) throw std::bad_alloc();
    std::vector<int> codes = ButtonCodes(box.buttons);
    if (std::find(codes.begin(), codes.end(), answer) == codes.end()) {
      throw std::logic_error(std::string("queued answer ") + ButtonName(answer) +
                             " is not a button of the box \"" + box.text + "\"");
    }
    s.answer = answer;
    s.byDefault = false;
  }
  shown_.push_back(s);
  return s.answer;
}

TerminalMessageBoxes::TerminalMessageBoxes()
    : out_(stderr), in_(stdin), interactive_(isatty(STDIN_FILENO) != 0) {}

int TerminalMessageBoxes::Show(const MessageBoxSpec& box) {
  std::string head = box.caption;
  if (box.icon != BoxIcon::None) head += std::string(head.empty() ? "" : " ") + "(" + IconName(box.icon) + ")";
  std::fprintf(out_, "%s\n%s\n", head.c_str(), box.text.c_str());
  std::vector<int> codes = ButtonCodes(box.buttons);
  int answer = DefaultAnswer(box);
  if (codes.size() == 1 || !interactive_) {
    if (codes.size() > 1) std::fprintf(out_, "-> %s\n", ButtonName(answer));
    std::fflush(out_);
    return answer;
  }
  // Each button is chosen by the first letter of its name; an empty line takes the default.
  std::string prompt;
  for (int c : codes) {
    std::string name = ButtonName(c);
    prompt += (prompt.empty() ? "" : "/") + std::string("[") + name[0] + "]" + name.substr(1);
  }
  prompt += std::string(" (default ") + ButtonName(answer) + "): ";
  for (int tries = 0; tries < 5; ++tries) {
    std::fprintf(out_, "%s", prompt.c_str());
    std::fflush(out_);
    char line[256];
    if (!std::fgets(line, sizeof line, in_)) break;
    char first = 0;
    for (char* p = line; *p; ++p) {
      if (!std::isspace(static_cast<unsigned char>(*p))) {
        first = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        break;
      }
    }
    if (first == 0) return answer;
    for (int c : codes) {
      if (std::tolower(static_cast<unsigned char>(ButtonName(c)[0])) == first) return c;
    }
  }
  return answer;
}

}  // namespace plat
