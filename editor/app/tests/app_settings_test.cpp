/*
 * Checks how the settings file is loaded, corrected and saved, and how command line arguments
 * become a start-up request. The settings tests write a QX.INI into the fixture's folder and load
 * it against a fixed screen, then look at the result code and the fields. The command line tests
 * touch no files: Parse collects the flags and names, and GetStartupRequest decides what they ask
 * for.
 */
#include "editor/app/app_settings.h"

#include "editor/app/qx_command_line.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/base/path.h"

namespace {

using Settings = AppFixture;
// Screen width, height and system character set. The first two become the default frame size, the
// third the value of FontSysCharSet.
const SettingsEnvironment kScreen{1024, 740, 0};

// A file that does not exist counts as success, so a first start works without one.
TEST_F(Settings, AMissingFileGivesTheDefaults) {
  AppSettings s;
  ASSERT_EQ(s.Load(dir + "QX.INI", kScreen), 1);
  EXPECT_EQ(s.Project, "");
  EXPECT_EQ(s.MainFrameMaximized, 0);
  EXPECT_EQ(s.MainFrameWidth, 1024);
  EXPECT_EQ(s.MainFrameHeight, 740);
  EXPECT_EQ(s.FontSysHeight, 13);
  EXPECT_EQ(s.Tabs, -1);
  EXPECT_EQ(s.OpeningBMP, "HAIKEI.BMP");
  EXPECT_EQ(s.Snap, 20);
  EXPECT_EQ(s.FlashDrive, "A:");
  // The text has the order of the MainFrame key: maximized, left, top, width, height. On this 800
  // by 580 screen the default is maximized, while the 1024 by 740 one above gives 0.
  EXPECT_EQ(DefaultMainFramePlacement({800, 580, 0}), "1, 0, 0, 800, 580");
}

// A single bad value makes the whole load return 0. Several rows sit on a limit: Snap refuses 0
// and takes 100, SnapX refuses 20 while SnapY takes 19, and of the two type face names the one of
// 33 characters fails and the one of 32 passes. MainFrame needs exactly five numbers, so both four
// and six are refused.
TEST_F(Settings, ChecksAtLoad) {
  struct Case {
    const char* lines;
    int ok;
  } cases[] = {
      {"MainFrame=0, 0, 0, 800\r\n", 0},
      {"MainFrame=0, 0, 0, 800, 600, 1\r\n", 0},
      {"FontSys=13, 6\r\n", 0},
      {"FontSys=13, 65, 0\r\n", 0},
      {"Snap=0\r\n", 0},
      {"Snap=100\r\n", 1},
      {"SnapX=20\r\n", 0},
      {"SnapY=19\r\n", 1},
      {"Tabs=-2\r\n", 0},
      {"Tabs=2048\r\n", 1},
      {"SwGrid=3\r\n", 0},
      {"PartView=4\r\n", 0},
      {"CtrlView=-1\r\n", 0},
      {"Project=CON\r\n", 0},
      {"Project=TOOLONGNAME\r\n", 0},
      {"Project=DEMO\r\n", 1},
      {"Project=a/b\r\n", 0},
      {"FontDrawTypeFace=123456789012345678901234567890123\r\n", 0},
      {"FontSysTypeFace=12345678901234567890123456789012\r\n", 1},
  };
  for (const auto& c : cases) {
    // Put replaces the file and the settings object is new, so no row sees the values of the one
    // before.
    Put("QX.INI", std::string("[QxApp]\r\n") + c.lines);
    AppSettings s;
    EXPECT_EQ(s.Load(dir + "QX.INI", kScreen), c.ok) << c.lines;
  }
}

// Unlike the values in ChecksAtLoad, these are repaired and Load still returns 1. A left edge of
// 5000 lies beyond the 1024 wide screen and goes back to 0, while the valid top of 10 is kept.
TEST_F(Settings, CorrectionsAreNoFailure) {
  Put("QX.INI", "[QxApp]\r\nMainFrame=1, 5000, 10, 800, 600\r\nChildZoom=120\r\nFontSys=14, 7, 128\r\nChildWnd=5\r\n");
  AppSettings s;
  ASSERT_EQ(s.Load(dir + "QX.INI", kScreen), 1);
  EXPECT_EQ(s.MainFrameLeft, 0);
  EXPECT_EQ(s.MainFrameTop, 10);
  EXPECT_EQ(s.MainFrameMaximized, 0);  // cleared by the correction
  EXPECT_EQ(s.ChildZoom, 100);
  EXPECT_EQ(s.FontSysCharSet, 0);  // taken from the system, not the file
  EXPECT_EQ(s.ChildWnd, 1);
}

TEST_F(Settings, SaveWritesEveryKeyAndLoadsBack) {
  AppSettings s;
  s.Project = "DEMO";
  s.TakeMainFrame(false, false, 10, 20, 640, 480);
  s.FontSysCharSet = 0;
  s.Snap = 7;
  s.FlashDrive = "/media/card";
  s.Usb = 1;
  ASSERT_EQ(s.Save(dir + "QX.INI"), 1);
  const std::string text = Get("QX.INI");
  // rfind with position 0 can only match at the start, so this fixes the section line and the
  // order of the first keys, not just their presence.
  EXPECT_EQ(text.rfind("[QxApp]\r\nProject=DEMO\r\nMainFrame=0, 10, 20, 640, 480\r\nChildWnd=0\r\n", 0), 0u);
  EXPECT_NE(text.find("FontSys=13, 6, 0\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nUsb=1\r\n"), std::string::npos);
  AppSettings back;
  // The environment's character set is 128 although 0 was saved, which lets the check below tell
  // the two sources apart.
  ASSERT_EQ(back.Load(dir + "QX.INI", {1024, 740, 128}), 1);
  EXPECT_EQ(back.Project, "DEMO");
  EXPECT_EQ(back.MainFrameLeft, 10);
  EXPECT_EQ(back.Snap, 7);
  EXPECT_EQ(back.FlashDrive, "/media/card");
  EXPECT_EQ(back.FontSysCharSet, 128);
  // A maximised frame keeps the last placement.
  back.TakeMainFrame(true, false, 0, 0, 1, 1);
  EXPECT_EQ(back.MainFrameMaximized, 1);
  EXPECT_EQ(back.MainFrameWidth, 640);
  // Save does not create a missing folder; it reports 0.
  EXPECT_EQ(s.Save(dir + "missing/QX.INI"), 0);
}

// 0x0804 and 0x0404 share their low byte yet give 134 and 136, so the lookup must use more of the
// number than that byte.
TEST(CharSet, ByLanguage) {
  EXPECT_EQ(CharSetForLanguage(0x0411), 128);
  EXPECT_EQ(CharSetForLanguage(0x0412), 129);
  EXPECT_EQ(CharSetForLanguage(0x0804), 134);
  EXPECT_EQ(CharSetForLanguage(0x0404), 136);
  EXPECT_EQ(CharSetForLanguage(0x0409), 0);
}

// Arguments after the program name.
QxCommandLineInfo Parse(std::vector<const char*> args) {
  // ParseCommandLine starts at index 1, so without a program name in front the first real argument
  // would be lost.
  args.insert(args.begin(), "qx");
  QxCommandLineInfo info;
  info.ParseCommandLine(static_cast<int>(args.size()), args.data());
  return info;
}

// Only the first letter of a flag counts, in either case, so "-view" acts as /V. NINECHARS has 9
// bytes and is passed over without being counted, which makes DEMO the project. A bad screen name
// withholds the whole request, so even the valid project is not set.
TEST(CommandLine, Requests) {
  struct Case {
    std::vector<const char*> args;
    const char* project;  // null: no request
    bool screen, download;
  } cases[] = {
      {{"/V", "DEMO", "MAIN"}, "DEMO", true, false},
      {{"-view", "DEMO", "MAIN"}, "DEMO", true, false},
      {{"/V", "DEMO"}, nullptr, false, false},
      {{"/d", "DEMO"}, "DEMO", false, true},
      {{"/D"}, nullptr, false, false},
      {{"/D", "/V", "DEMO", "MAIN"}, "DEMO", true, false},
      {{"/D", "NINECHARS", "DEMO"}, "DEMO", false, true},
      {{"/X", "DEMO"}, nullptr, false, false},
      {{"/D", "../x"}, nullptr, false, false},   // not a file title
      {{"/D", "CON"}, nullptr, false, false},    // a device name
      {{"/V", "DEMO", "a/b"}, nullptr, false, false},
  };
  for (const auto& c : cases) {
    StartupRequest r = GetStartupRequest(Parse(c.args));
    EXPECT_EQ(r.setProject, c.project != nullptr) << c.args.size();
    if (c.project) {
      EXPECT_EQ(r.project, c.project);
    }
    EXPECT_EQ(r.openScreen, c.screen);
    EXPECT_EQ(r.download, c.download);
  }
  // The third name is dropped: once plainCount is 2, ParseParam stores no more names.
  QxCommandLineInfo info = Parse({"A", "B", "C"});
  EXPECT_EQ(info.plainCount, 2u);
  EXPECT_EQ(info.screenName, "B");
  EXPECT_EQ(ScreenFilePath("/p/DEMO/", "MAIN"), "/p/DEMO/MAIN.PAD");
}

// The 8-character limit counts a name as the project keeps it, in code-page bytes: a kanji is two,
// a half-width katakana one, whatever its length in UTF-8.
TEST(CommandLine, NamesAreMeasuredAsStored) {
  struct Case {
    const char* name;
    bool fits;
  } cases[] = {
      {"\xe8\xa1\xa8\xe7\xa4\xba", true},                                   // 表示: 4 bytes (6 in UTF-8)
      {"\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba", true},           // 水位表示: 8 (12)
      {"\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88", true},                       // ソフト: 6 (9)
      {"\xef\xbd\xbf\xef\xbe\x8c\xef\xbe\x84\xef\xbd\xbf\xef\xbe\x8c\xef\xbe\x84\xef\xbd\xbf\xef\xbe\x8c",
       true},                                                                // ｿﾌﾄｿﾌﾄｿﾌ: 8 (24)
      {"\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba\xe7\xab\xb9", false},  // 水位表示竹: 10
      {"ABCDEFGH", true},
      {"ABCDEFGHI", false},
      {"ABCDEFG\xe7\xab\xb9", false},                                        // ABCDEFG竹: 9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitsCommandLineName(c.name), c.fits);
    // A name that is too long is dropped while parsing, so the screen name stays empty and /V
    // makes no request at all.
    const StartupRequest r = GetStartupRequest(Parse({"/V", "DEMO", c.name}));
    EXPECT_EQ(r.openScreen, c.fits);
    if (c.fits) {
      EXPECT_EQ(r.screen, plat::StoredName(c.name));
    }
  }
  const char* suiiHyouji = "\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba";
  const StartupRequest r = GetStartupRequest(Parse({"/V", "\xe8\xa1\xa8\xe7\xa4\xba", suiiHyouji}));
  // The second byte of 表 in the code page is 0x5C, the same as a backslash. The name must still
  // pass as a file title and not be taken for a path.
  EXPECT_EQ(r.project, "\x95\x5c\x8e\xa6");  // 表示 in CP932
  EXPECT_EQ(r.screen, "\x90\x85\x88\xca\x95\x5c\x8e\xa6");
}

}  // namespace
