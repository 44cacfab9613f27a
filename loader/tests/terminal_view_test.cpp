/*
 * Runs the terminal front end on a pipe for typed input and two temporary files for output, then
 * compares the text exactly. Status, progress and memory figures are expected in the first file
 * and message boxes in the second. TerminalInput reads the pipe and serves both the yes/no
 * questions and the commands that the test polls for.
 */
#include "loader/terminal_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace ferrandy {
namespace {

struct Terminal : ::testing::Test {
  Terminal() {
    EXPECT_EQ(::pipe(in), 0);
    out = std::tmpfile();
    err = std::tmpfile();
  }
  ~Terminal() override {
    if (in[1] >= 0) ::close(in[1]);
    std::fclose(out);
    std::fclose(err);
  }
  static std::string Text(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
  }
  int in[2] = {-1, -1};
  FILE* out;
  FILE* err;
};

TEST_F(Terminal, StatusProgressAndOutcome) {
  {
    // The inner scope destroys the view and the input before the files are read back.
    TerminalInput input(in[0]);
    TerminalView view(out, err, input, false);
    ShowStatus(view, 385);
    ShowStatus(view, 385);  // unchanged: not printed again
    view.SetProgressRange(4);
    for (int i = 0; i < 4; ++i) view.StepProgress();
    ShowStatus(view, 905);  // ends in the code page's double-byte blank
    SetDlgItemNumber(view, kDataUsage, 17);
    // The three numbers come out as one line, after the status text.
    SetDlgItemNumber(view, kDataCapacity, 1024);
    SetDlgItemNumber(view, kDataPercent, -2);
    view.SetItemText(kFileNameField, "not on the main layout");
    view.SetItemText(kBreakButton, "End");
    view.MessageBox("File reading error", "Upload/download", true);
  }
  EXPECT_EQ(Text(out),
            "Download started\n"
            "progress 25% (1 of 4)\n"
            "progress 50% (2 of 4)\n"
            "progress 75% (3 of 4)\n"
            "progress 100% (4 of 4)\n"
            "Font data is being transmitted\xE3\x80\x80\n"
            "Memory Data        usage 17 kbytes, capacity 1024 kbytes, -2 %\n");
  EXPECT_EQ(Text(err), "Upload/download: File reading error\n");
}

TEST_F(Terminal, QuestionsTakeTypedAnswersAndCommandsWait) {
  TerminalInput input(in[0]);
  TerminalView view(out, err, input, false);
  // Both lines are written before the question is put, so "y" must answer it and "r" must stay
  // queued for TryCommand.
  const char typed[] = "y\nr\n";
  ASSERT_EQ(::write(in[1], typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
  EXPECT_TRUE(view.AskYesNo("Unsupported transmit rate, change and continue ?", "Upload/download"));
  std::string line;
  for (int i = 0; i < 200 && !input.TryCommand(&line); ++i) ::usleep(5000);
  EXPECT_EQ(line, "r");
  ::close(in[1]);
  // Keeps the destructor from closing the same descriptor a second time.
  in[1] = -1;
  EXPECT_FALSE(view.AskYesNo("again ?", "Upload/download"));  // the input has ended: No
  for (int i = 0; i < 200 && !input.AtEnd(); ++i) ::usleep(5000);
  EXPECT_TRUE(input.AtEnd());
}

}  // namespace
}  // namespace ferrandy
