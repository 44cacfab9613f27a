/*
 * Runs ListPrinter over list files in a scratch folder and compares the outcome, the status lines
 * and the documents that a RecordingDevice took down. A test makes its files with MakeFiles,
 * sometimes writes the list anew, calls Run and then reads the printer and the device. Status list
 * and failure flag belong to the printer and outlast a run, so the order of runs within a test
 * matters.
 */
#include "listprint/list_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "listprint/tests/test_support.h"

using namespace lumisto;
using namespace lumisto::test;

namespace {

// dir is the folder of the test's files, without a slash at the end; list is the full path of the
// list file in it.
struct Fixture {
  std::string dir;
  std::string list;
};

// A folder with a text file, a bitmap, a ".BMP" that is text and one with a broken header.
Fixture MakeFiles(const std::string& name, const std::string& listLines) {
  Fixture f{ScratchFolder(name), ""};
  WriteText(f.dir + "/PROJ.TXT", "one\r\ntwo\r\n");
  WriteBytes(f.dir + "/SCR1.BMP", MakeBmp({}, [](int, int) { return 0x123456u; }));
  WriteText(f.dir + "/TEXT.BMP", "not a bitmap\r\n");
  WriteBytes(f.dir + "/BROKEN.BMP", MakeBmp({.cutPixels = 4}, [](int, int) { return 0u; }));
  std::string content;
  size_t start = 0;
  // Cuts the names at '|': "A|B" becomes two lines. An empty string never enters the loop and
  // leaves an empty list file.
  while (start < listLines.size()) {
    size_t end = listLines.find('|', start);
    if (end == std::string::npos) end = listLines.size();
    // Each name gets the folder in front, so a list holds full paths and does not depend on the
    // current folder. The name need not exist, which is how a test lists a missing file.
    content += f.dir + "/" + listLines.substr(start, end - start) + "\r\n";
    start = end + 1;
  }
  f.list = f.dir + "/$PRN$LIS.TXT";
  WriteText(f.list, content);
  return f;
}

}  // namespace

TEST(ListRun, PrintsEachFileAsItsKind) {
  // The date line shows local time, so the zone is fixed; otherwise the expected "00:00" would
  // change with the machine.
  setenv("TZ", "UTC0", 1);
  tzset();
  Fixture f = MakeFiles("run_kinds", "PROJ.TXT|SCR1.BMP|TEXT.BMP|BROKEN.BMP");
  RecordingDevice dev;
  // 1797206400 is midnight UTC of 14 December 2026, the time expected in the bitmap's date line
  // below.
  plat::VirtualClock clock(0, 1797206400);
  ListPrinter printer(dev, PrintSettings{}, clock);
  // The flag tells whether a line replaces the one before it: "printing..." is added with false,
  // then "print end" takes its place with true. Four files thus make eight calls but leave four
  // lines in the status list.
  std::vector<std::pair<std::string, bool>> seen;
  EXPECT_EQ(printer.Run(f.list, {}, [&](const std::string& l, bool r) { seen.emplace_back(l, r); }),
            RunOutcome::Finished);
  EXPECT_FALSE(printer.failed());
  EXPECT_EQ(printer.statusList(), (std::vector<std::string>{"PROJ.TXT print end", "SCR1.BMP print end",
                                                             "TEXT.BMP print end", "BROKEN.BMP print end"}));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("PROJ.TXT printing..."), false));
  EXPECT_EQ(seen[1], std::make_pair(std::string("PROJ.TXT print end"), true));

  ASSERT_EQ(dev.docs.size(), 4u);
  // The extension does not decide the kind: TEXT.BMP and BROKEN.BMP get an upright page like the
  // text file, and only the readable bitmap is turned to landscape.
  struct Want { const char* name; Orientation o; } want[] = {
      {"PROJ", Orientation::Portrait}, {"SCR1", Orientation::Landscape},
      {"TEXT", Orientation::Portrait}, {"BROKEN", Orientation::Portrait}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(dev.docs[i].name, want[i].name);
    EXPECT_EQ(dev.docs[i].orientation, want[i].o) << want[i].name;
    EXPECT_TRUE(dev.docs[i].ended);
    EXPECT_EQ(dev.docs[i].pages.size(), 1u);
  }
  // Entry 0 of a text page is the page number, so the file's second line is entry 2. On a bitmap
  // page entry 0 is the date line.
  EXPECT_EQ(dev.docs[0].pages[0].texts.at(2).text, "two");
  EXPECT_EQ(dev.docs[1].pages[0].blits.at(0).bitmapWidth, 4);
  EXPECT_EQ(dev.docs[1].pages[0].texts.at(0).text, "2026/12/14 00:00    " + f.dir + "/SCR1.BMP");
  EXPECT_EQ(dev.docs[2].pages[0].texts.at(1).text, "not a bitmap");
}

TEST(ListRun, MissingFileFailsAndTheRunGoesOn) {
  Fixture f = MakeFiles("run_missing", "GONE.TXT|PROJ.TXT");
  RecordingDevice dev;
  ListPrinter printer(dev, PrintSettings{});
  EXPECT_EQ(printer.Run(f.list), RunOutcome::Finished);
  EXPECT_TRUE(printer.failed());
  EXPECT_EQ(printer.statusList(), (std::vector<std::string>{
                                      "GONE.TXT print fail: " + f.dir + "/GONE.TXT: No such file or directory",
                                      "PROJ.TXT print end"}));
  ASSERT_EQ(dev.docs.size(), 2u);
  // The missing file's document had been started by then, so it is recorded as aborted and still
  // counts among the two.
  EXPECT_TRUE(dev.docs[0].aborted);
  EXPECT_TRUE(dev.docs[1].ended);

  // The failure and the status list last into the next run of the same program start.
  WriteText(f.list, f.dir + "/PROJ.TXT\r\n");
  // Two lines from the first run and one from this make three, and failed() stays true although
  // this run printed its only file.
  EXPECT_EQ(printer.Run(f.list), RunOutcome::Finished);
  EXPECT_TRUE(printer.failed());
  EXPECT_EQ(printer.statusList().size(), 3u);
}

// A special file or a folder among the printed files fails with what it is.
TEST(ListRun, SpecialFilesFailWithWhatTheyAre) {
  Fixture f = MakeFiles("run_special", "PROJ.TXT");
  std::filesystem::create_directories(f.dir + "/DIR.TXT");
  // Opening a pipe that has no writer would block, and /dev/zero never ends, so both must be
  // recognised before any reading or this test would hang.
  ASSERT_EQ(::mkfifo((f.dir + "/PIPE.TXT").c_str(), 0644), 0);
  WriteText(f.list, f.dir + "/DIR.TXT\r\n" + f.dir + "/PIPE.TXT\r\n/dev/zero\r\n");
  RecordingDevice dev;
  ListPrinter printer(dev, PrintSettings{});
  EXPECT_EQ(printer.Run(f.list), RunOutcome::Finished);
  EXPECT_EQ(printer.statusList(), (std::vector<std::string>{
                                      "DIR.TXT print fail: " + f.dir + "/DIR.TXT: Is a directory",
                                      "PIPE.TXT print fail: " + f.dir + "/PIPE.TXT: a pipe, not a plain file",
                                      "zero print fail: /dev/zero: a device, not a plain file"}));
}

TEST(ListRun, DocumentThatCannotStartFails) {
  Fixture f = MakeFiles("run_nostart", "PROJ.TXT");
  RecordingDevice dev;
  // Without a document there is no reason to show: the line ends after "print fail", and the run
  // still counts as finished.
  dev.failStartDoc = true;
  ListPrinter printer(dev, PrintSettings{});
  EXPECT_EQ(printer.Run(f.list), RunOutcome::Finished);
  EXPECT_TRUE(printer.failed());
  EXPECT_EQ(printer.statusList(), std::vector<std::string>{"PROJ.TXT print fail"});
}

TEST(ListRun, StopRequestEndsBeforeTheNextFile) {
  Fixture f = MakeFiles("run_stop", "PROJ.TXT|SCR1.BMP|PROJ.TXT");
  RecordingDevice dev;
  ListPrinter printer(dev, PrintSettings{});
  int asked = 0;
  // The request is asked before each file: the first answer is false and PROJ.TXT prints, the
  // second is true and the run ends ahead of SCR1.BMP. Canceling is not a failure.
  EXPECT_EQ(printer.Run(f.list, [&] { return ++asked == 2; }), RunOutcome::Canceled);
  EXPECT_EQ(printer.statusList(), (std::vector<std::string>{"PROJ.TXT print end", " print canceled"}));
  EXPECT_EQ(dev.docs.size(), 1u);
  EXPECT_FALSE(printer.failed());
}

TEST(ListRun, EmptyAndMissingLists) {
  Fixture f = MakeFiles("run_lists", "");
  RecordingDevice dev;
  ListPrinter printer(dev, PrintSettings{});
  // An empty list is a finished run with nothing to print, unlike a list that is missing or is a
  // folder.
  EXPECT_EQ(printer.Run(f.list), RunOutcome::Finished);
  EXPECT_FALSE(printer.failed());
  EXPECT_TRUE(printer.statusList().empty());
  EXPECT_EQ(printer.Run(f.dir + "/NOLIST.TXT"), RunOutcome::ListNotOpened);
  EXPECT_EQ(printer.Run(f.dir), RunOutcome::ListNotOpened);
  EXPECT_TRUE(dev.docs.empty());
}

TEST(ListRun, ListLinesAndWindowsPaths) {
  Fixture f = MakeFiles("run_lines", "");
  // LF-only and CR LF line ends, a last line without one, and a path written with backslashes and
  // in another case.
  std::string backslashed = f.dir + "\\proj.txt";
  WriteText(f.list, f.dir + "/PROJ.TXT\n" + backslashed + "\r\n" + f.dir + "/SCR1.BMP");
  RecordingDevice dev;
  ListPrinter printer(dev, PrintSettings{});
  EXPECT_EQ(printer.Run(f.list), RunOutcome::Finished);
  // The status shows the name as the list spells it, "proj.txt", although the file found on disk
  // is PROJ.TXT.
  EXPECT_EQ(printer.statusList(),
            (std::vector<std::string>{"PROJ.TXT print end", "proj.txt print end", "SCR1.BMP print end"}));
  EXPECT_FALSE(printer.failed());
}
