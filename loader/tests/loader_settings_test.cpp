/*
 * Checks how ParseCommandLine turns an argument list into a result, a set of settings and a list
 * of messages. The messages come back in the outcome with everything else, so these tests need no
 * view and no port. Two of the tests are tables: a loop parses each row, runs the row's own check
 * on the settings and compares the complete message list. The others follow one command line
 * through field by field, or pass none at all.
 */
#include "loader/loader_settings.h"

#include <gtest/gtest.h>

namespace ferrandy {
namespace {

// Joins each message to "caption: text", so one vector comparison covers wording, number and
// order. Errors are included as well as warnings, and an empty result means the parser had nothing
// to report.
std::vector<std::string> Warnings(const ParseOutcome& o) {
  std::vector<std::string> w;
  for (const auto& m : o.messages) w.push_back(m.caption + ": " + m.text);
  return w;
}

TEST(CommandLine, SerialDownloadAsTheEditorBuildsIt) {
  ParseOutcome o = ParseCommandLine(
      {"/d", "/x320", "/y240", "/b1", "/c2", "/s5", "/w123456", "/v2048", "/home/me/Proj A/OUT/Screen.YP3"});
  // A failed parse stops the test here, before its settings are compared.
  ASSERT_EQ(o.result, 1);
  EXPECT_TRUE(o.messages.empty());
  const LoaderSettings& s = o.settings;
  EXPECT_EQ(s.mode, kDownload);
  EXPECT_EQ(s.width, 320);
  EXPECT_EQ(s.height, 240);
  EXPECT_EQ(s.colourBits, 1);
  EXPECT_EQ(s.comPort, 2);
  EXPECT_EQ(s.speedCode, 5);
  EXPECT_EQ(s.systemSize, 123456);
  EXPECT_EQ(s.backupSize, 2048);
  EXPECT_EQ(s.fileList, "/home/me/Proj A/OUT/Screen.YP3");  // case kept
  // No /a option was given, so this keeps its default.
  EXPECT_EQ(s.appconMode, 0);
}

// A path reaches the loader as one argument: a serial transfer's file is the last argument, and
// every other argument that is no option is ignored with the warning, wherever it stands.
TEST(CommandLine, OptionsAndStrayArguments) {
  // Messages follow the order of the arguments. In "/d /s x file.YP5", /s has no number attached
  // and x is none, so /s is reported, x is then ignored as a stray, and the speed code stays 3. In
  // "/y 240" the next argument is a number and is used up as the value. Stray arguments are quoted
  // in lower case, while the file list keeps its case.
  struct Case {
    std::vector<std::string> args;
    std::string fileList;
    // The rows' generic lambdas bind to const settings, so a check can read but not alter them.
    std::function<void(const LoaderSettings&)> check;
    std::vector<std::string> messages;
  } cases[] = {
      {{"/d", "stray", "/x320", "file.YP5"}, "file.YP5", [](auto& s) { EXPECT_EQ(s.width, 320); },
       {"Upload/download warning: The ignored command line option : stray"}},
      {{"/d", "/s", "x", "file.YP5"}, "file.YP5", [](auto& s) { EXPECT_EQ(s.speedCode, 3); },
       {"Upload/download error: Invalid command line option : /s",
        "Upload/download warning: The ignored command line option : x"}},
      {{"/u", "/a", "/c1", "out/Proj", "A/Screen.YP3"}, "A/Screen.YP3",
       [](auto& s) { EXPECT_EQ(s.mode, kUpload); EXPECT_EQ(s.appconMode, 1); },
       {"Upload/download warning: The ignored command line option : out/proj"}},
      {{"/d", "one.YP5", "Two.YP5"}, "Two.YP5", [](auto&) {},
       {"Upload/download warning: The ignored command line option : one.yp5"}},
      {{"/d", "/x", "abc", "/y", "240", "f"}, "f",
       [](auto& s) { EXPECT_EQ(s.width, 640); EXPECT_EQ(s.height, 240); },
       {"Upload/download error: Invalid command line option : /x",
        "Upload/download warning: The ignored command line option : abc"}},
      {{"/d", "/home/me/Out/Screen.YP5"}, "/home/me/Out/Screen.YP5", [](auto&) {}, {}},
      // Only options: the last is read as one, and no file is named.
      {{"/d", "/x320"}, "", [](auto& s) { EXPECT_EQ(s.width, 320); }, {}},
      {{"/d", "/x", "640"}, "", [](auto& s) { EXPECT_EQ(s.width, 640); }, {}},
      // USB: every argument after the last option is a file; one before it is not.
      {{"/d", "/usb", "early", "/dir\\Storage Card", "/home/me/A.YP6", "b c.YP6"},
       "\"/home/me/A.YP6\" \"b c.YP6\"", [](auto& s) { EXPECT_EQ(s.files.size(), 2u); },
       {"Upload/download warning: The ignored command line option : early"}},
  };
  for (const Case& c : cases) {
    // Every row needs at least two arguments. The second labels failures, including those raised
    // inside the row's check, because the first is nearly always /d.
    SCOPED_TRACE(c.args[1]);
    ParseOutcome o = ParseCommandLine(c.args);
    // A bad or ignored option is reported but does not fail the parse.
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.settings.fileList, c.fileList);
    c.check(o.settings);
    EXPECT_EQ(Warnings(o), c.messages);
  }
}

// The first mode option wins: "/u /d" stays an upload and /d is ignored with a warning. A number
// out of range, as in /s7, falls back to speed code 3 silently, whereas text in place of a number,
// as in /xabc, is an error and leaves the default width of 640.
TEST(CommandLine, Cases) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const LoaderSettings&)> check;
    std::vector<std::string> messages;
  } cases[] = {
      {{"/x", "640", "f"}, [](auto& s) { EXPECT_EQ(s.width, 640); EXPECT_EQ(s.fileList, "f"); }, {}},
      {{"/s7", "f"}, [](auto& s) { EXPECT_EQ(s.speedCode, 3); }, {}},
      {{"/s", "2", "f"}, [](auto& s) { EXPECT_EQ(s.speedCode, 2); }, {}},
      {{"f"}, [](auto& s) { EXPECT_EQ(s.mode, kDownload); EXPECT_EQ(s.speedCode, 3); EXPECT_EQ(s.comPort, 1); }, {}},
      {{"/u", "/d", "f"}, [](auto& s) { EXPECT_EQ(s.mode, kUpload); },
       {"Upload/download warning: The ignored command line option : /d"}},
      {{"/F", "f"}, [](auto& s) { EXPECT_EQ(s.mode, kSystemDownload); }, {}},
      {{"/k", "f"}, [](auto& s) { EXPECT_EQ(s.mode, kFontDownload); }, {}},
      {{"/e", "/q", "f"}, [](auto& s) { EXPECT_EQ(s.diagnostics, 1); },
       {"Upload/download warning: The ignored command line option : /q"}},
      {{"/x", "/y200", "f"}, [](auto& s) { EXPECT_EQ(s.width, 640); EXPECT_EQ(s.height, 200); },
       {"Upload/download error: Invalid command line option : /x"}},
      {{"/xabc", "f"}, [](auto& s) { EXPECT_EQ(s.width, 640); },
       {"Upload/download error: Invalid command line option : /xabc"}},
      {{"/appcondir", "f"}, [](auto& s) { EXPECT_EQ(s.appconMode, 1); EXPECT_EQ(s.appconFolder, ""); }, {}},
      {{"/appconfile", "f"}, [](auto& s) { EXPECT_EQ(s.appconMode, 1); }, {}},
      {{"/appconDir\\Storage Card\\X", "f"}, [](auto& s) { EXPECT_EQ(s.appconFolder, "\\storage card\\x"); }, {}},
      {{"/appconfile/home/me/Sys.YS6", "f"},
       [](auto& s) { EXPECT_EQ(s.appconFile, "/home/me/Sys.YS6"); EXPECT_EQ(s.appconMode, 0); }, {}},
      {{"/abc", "f"}, [](auto& s) { EXPECT_EQ(s.appconMode, 1); }, {}},
      // "--" ends the options: a file whose name looks like an option.
      {{"/d", "--", "/X"}, [](auto& s) { EXPECT_EQ(s.fileList, "/X"); }, {}},
  };
  for (const Case& c : cases) {
    ParseOutcome o = ParseCommandLine(c.args);
    EXPECT_EQ(o.result, 1) << c.args[0];
    c.check(o.settings);
    EXPECT_EQ(Warnings(o), c.messages) << c.args[0];
  }
}

TEST(CommandLine, UsbWithThePanelFolderAndQuotedFiles) {
  ParseOutcome o = ParseCommandLine(
      {"/d", "/usb", "/x800", "/y600", "/dir\\Storage Card\\Proj", "/home/me/Out/A.YP6", "/home/me/Out/B.YS6"});
  const LoaderSettings& s = o.settings;
  EXPECT_TRUE(o.messages.empty());
  EXPECT_EQ(s.usb, 1);
  // The panel's folder is lower-cased, unlike the local file paths below.
  EXPECT_EQ(s.remoteFolder, "\\storage card\\proj");
  // Quotes keep a path containing blanks in one piece in the joined string; the vector holds the
  // same paths without them.
  EXPECT_EQ(s.fileList, "\"/home/me/Out/A.YP6\" \"/home/me/Out/B.YS6\"");
  EXPECT_EQ(s.files, (std::vector<std::string>{"/home/me/Out/A.YP6", "/home/me/Out/B.YS6"}));
  EXPECT_EQ(s.mode, kDownload);
}

// An empty list is the one input here that gives result 0, with a single error about the file.
TEST(CommandLine, NoArgumentAtAll) {
  ParseOutcome o = ParseCommandLine({});
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(Warnings(o), (std::vector<std::string>{"Upload/download error: The specified file do not exist"}));
}

}  // namespace
}  // namespace ferrandy
