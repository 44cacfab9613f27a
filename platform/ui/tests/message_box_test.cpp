/*
 * Checks message boxes from the request to the answer. ShowMessageBox hands a spec to the current
 * back end, which a scope object installs and puts back; the headless back end answers from a
 * queue or with the default button and records what it showed, while the terminal one prints the
 * box and reads a reply. A log named by an environment variable is checked as a side effect that
 * leaves the answers alone. Tests that go through ShowMessageBox must install a back end first;
 * the others call Show directly.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

namespace plat {
namespace {

// Builds the spec that most tests share; def is the zero-based place of the default button within
// its set, not a button code.
MessageBoxSpec Box(BoxButtons b, int def = 0) {
  MessageBoxSpec s;
  s.text = "Save it?";
  s.caption = "Message";
  s.icon = BoxIcon::Question;
  s.buttons = b;
  s.defaultButton = def;
  return s;
}

// A box's text is UTF-8 like every text of the window model, and is shown as it is even when it
// would also read as a text of the code page.
TEST(MessageBox, TextIsShownAsGiven) {
  HeadlessMessageBoxes boxes;
  ScopedMessageBoxBackend use(boxes);
  MessageBoxSpec box = Box(BoxButtons::OkCancel);
  box.text = "Release group 帒u completely?";
  ShowMessageBox(box);
  EXPECT_EQ(boxes.last().box.text, "Release group 帒u completely?");
}

// Button codes must come in the order the buttons are shown, because the default is counted along
// that order: index 2 of Abort, Retry, Ignore is Ignore. An index past the end, such as 5 of two
// buttons, falls back to the first.
TEST(MessageBox, ButtonSetsAndDefaults) {
  struct Case {
    BoxButtons buttons;
    int def;
    std::vector<int> codes;
    int answer;
  } cases[] = {
      {BoxButtons::Ok, 0, {kIdOk}, kIdOk},
      {BoxButtons::OkCancel, 1, {kIdOk, kIdCancel}, kIdCancel},
      {BoxButtons::AbortRetryIgnore, 2, {kIdAbort, kIdRetry, kIdIgnore}, kIdIgnore},
      {BoxButtons::YesNoCancel, 0, {kIdYes, kIdNo, kIdCancel}, kIdYes},
      {BoxButtons::YesNo, 1, {kIdYes, kIdNo}, kIdNo},
      {BoxButtons::RetryCancel, 5, {kIdRetry, kIdCancel}, kIdRetry},  // out of range: first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonCodes(c.buttons), c.codes);
    EXPECT_EQ(DefaultAnswer(Box(c.buttons, c.def)), c.answer);
  }
  // These numbers are the same as the Win32 values of IDOK, IDCANCEL, IDYES and IDNO, so code that
  // compares plain numbers keeps working.
  EXPECT_EQ(kIdOk, 1);
  EXPECT_EQ(kIdCancel, 2);
  EXPECT_EQ(kIdYes, 6);
  EXPECT_EQ(kIdNo, 7);
}

TEST(HeadlessMessageBoxes, AnswersFromQueueThenDefaultAndRecordsAll) {
  HeadlessMessageBoxes h;
  ScopedMessageBoxBackend use(h);
  h.QueueAnswer(kIdNo);
  EXPECT_EQ(ShowMessageBox(Box(BoxButtons::YesNoCancel)), kIdNo);
  // The one queued answer is used up by the first box, so this one takes its default button, index
  // 2, which is Cancel.
  EXPECT_EQ(ShowMessageBox(Box(BoxButtons::YesNoCancel, 2)), kIdCancel);
  ASSERT_EQ(h.shown().size(), 2u);
  // byDefault tells a planned answer from one that no test supplied.
  EXPECT_FALSE(h.shown()[0].byDefault);
  EXPECT_TRUE(h.shown()[1].byDefault);
  EXPECT_EQ(h.last().box.text, "Save it?");
  EXPECT_EQ(h.last().box.caption, "Message");
  EXPECT_EQ(h.last().box.icon, BoxIcon::Question);
}

TEST(HeadlessMessageBoxes, AnswerThatIsNoButtonIsATestError) {
  HeadlessMessageBoxes h;
  h.QueueAnswer(kIdYes);
  // OK/Cancel has no Yes button, so the queued answer can only be a mistake in the test; throwing
  // shows it at once.
  EXPECT_THROW(h.Show(Box(BoxButtons::OkCancel)), std::logic_error);
}

TEST(HeadlessMessageBoxes, OutOfMemoryFailsTheNextBoxOnly) {
  HeadlessMessageBoxes h;
  h.QueueOutOfMemory();
  EXPECT_THROW(h.Show(Box(BoxButtons::Ok)), std::bad_alloc);
  // The box that failed was never shown, so it leaves no record, and the next one works normally.
  EXPECT_TRUE(h.shown().empty());
  EXPECT_EQ(h.Show(Box(BoxButtons::Ok)), kIdOk);
}

TEST(ScopedMessageBoxBackend, RestoresThePreviousBackend) {
  HeadlessMessageBoxes outer, inner;
  ScopedMessageBoxBackend a(outer);
  {
    // The inner scope ends with the block, and the back end that was current before it must
    // return, not some fixed default.
    ScopedMessageBoxBackend b(inner);
    EXPECT_EQ(&CurrentMessageBoxBackend(), &inner);
  }
  EXPECT_EQ(&CurrentMessageBoxBackend(), &outer);
}

// A program driven from outside finds each box's caption and text, one line per box, in the log
// that QX_MESSAGE_LOG names; without the variable nothing is written.
TEST(ShowMessageBox, LogsEachBoxAsOneLineWhenAsked) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(QX_TEST_TMP) / "message-log";
  // The directory has a fixed name, so what an earlier run left there must go first; an old log
  // would break both the check for no file and the comparison of the content.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "boxes.log";
  HeadlessMessageBoxes boxes;
  ScopedMessageBoxBackend use(boxes);
  ::unsetenv("QX_MESSAGE_LOG");
  ShowMessageBox(Box(BoxButtons::Ok));
  EXPECT_FALSE(fs::exists(log));
  ::setenv("QX_MESSAGE_LOG", log.c_str(), 1);
  MessageBoxSpec two = Box(BoxButtons::YesNo);
  // Line break, backslash and tab are the characters that would spoil a format of one line per box
  // with a tab between caption and text.
  two.text = "Line one\nC:\\DIR\tend";
  EXPECT_EQ(ShowMessageBox(Box(BoxButtons::Ok)), kIdOk);
  EXPECT_EQ(ShowMessageBox(two), kIdYes);
  ::unsetenv("QX_MESSAGE_LOG");
  // Binary mode compares the bytes as they were written, without any translation of line ends.
  std::ifstream in(log, std::ios::binary);
  // The tab after the caption is a real one. Inside the text the line break, the backslash and the
  // tab come out as backslash pairs, so the second box still fills one line.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Message\tSave it?\nMessage\tLine one\\nC:\\\\DIR\\tend\n");
  // The count includes the box shown while the variable was unset.
  EXPECT_EQ(boxes.shown().size(), 3u);  // the log changes nothing of what the box does
}

// Runs a terminal box over in-memory streams; gives the answer and what was printed.
std::pair<int, std::string> Terminal(const MessageBoxSpec& box, const char* input, bool interactive) {
  char* outBuf = nullptr;
  size_t outLen = 0;
  std::FILE* out = open_memstream(&outBuf, &outLen);
  std::string in = input;
  // The size includes the closing null, so even an empty input gives a buffer of one byte and not
  // of none.
  std::FILE* inFile = fmemopen(in.data(), in.size() + 1, "r");
  TerminalMessageBoxes t(out, inFile, interactive);
  int answer = t.Show(box);
  std::fclose(inFile);
  // Closing the stream brings outBuf and outLen up to date, so it must come before the copy. The
  // buffer belongs to the caller, hence the free() after it.
  std::fclose(out);
  std::string printed(outBuf, outLen);
  free(outBuf);
  return {answer, printed};
}

TEST(TerminalMessageBoxes, PrintsTheBoxAndReadsAnAnswer) {
  MessageBoxSpec ok = Box(BoxButtons::Ok);
  ok.icon = BoxIcon::Exclamation;
  ok.text = "E003: File cannot be read\n\nExplanation: x";
  auto [a1, p1] = Terminal(ok, "", false);
  EXPECT_EQ(a1, kIdOk);
  // With a single button there is nothing to choose, so neither a prompt nor an answer line is
  // printed.
  EXPECT_EQ(p1, "Message (warning)\nE003: File cannot be read\n\nExplanation: x\n");

  // Leading blanks and the full button name are accepted. An empty line and the end of the input
  // both give the default, and the unknown "q" leads to another question, which "c" answers.
  // Without interaction the "n" is not used and the default Yes stands.
  struct Case {
    const char* input;
    bool interactive;
    int answer;
  } cases[] = {
      {"n\n", true, kIdNo},          {"  Cancel\n", true, kIdCancel}, {"\n", true, kIdYes},
      {"", true, kIdYes},            {"q\nc\n", true, kIdCancel},     {"n\n", false, kIdYes},
  };
  for (const auto& c : cases) {
    auto [answer, printed] = Terminal(Box(BoxButtons::YesNoCancel), c.input, c.interactive);
    EXPECT_EQ(answer, c.answer) << c.input;
    // An interactive box shows the prompt with the default named; the other kind prints the answer
    // it took by itself.
    if (c.interactive) EXPECT_NE(printed.find("[Y]es/[N]o/[C]ancel (default Yes): "), std::string::npos);
    else EXPECT_NE(printed.find("-> Yes"), std::string::npos);
  }
}

}  // namespace
}  // namespace plat
