// Start-up in its order: which failures end it, which let it go on, and the message of each.
#include <gtest/gtest.h>

#include "editor/app/splash.h"
#include "editor/frame/tests/frame_fixture.h"

namespace {

const char* kE014 = "E014: Constructing library failed.";
const char* kE100 = "E100: Reading initial file(QX.INI) failed.";
const char* kE101 = "E101: Reading file of entry(ENTRY.INI) failed.";
const char* kE102 = "E102: Reading project file failed.";
const char* kE103 = "E103: Cannot entry in panel.";
const char* kE104 = "E104: Icon initialization failed.";

using StartUp = FrameFixture;

TEST_F(StartUp, SampleOpensItsProjectAndPanel) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  EXPECT_TRUE(ui.boxes.shown().empty());
  EXPECT_TRUE(app->HasProject());
  EXPECT_EQ(app->currentPanel.code, "410");
  CMainFrame& f = Frame(*app);
  EXPECT_EQ(f.caption(), "SAMPLE ");
  EXPECT_EQ(f.referenceBar().Item(ctl::ReferenceBarPane::Project).text(), "Project SAMPLE");
  EXPECT_EQ(f.referenceBar().Item(ctl::ReferenceBarPane::PanelName).text(), "Panel 640x480 16colors");
  EXPECT_TRUE(std::filesystem::is_directory(dir + "QX_TMP"));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "QX_UPX"));
  EXPECT_EQ(app->clipboardFormat, ui.clipboard().RegisterFormat("QxDraw0400ClipFormat"));
}

TEST_F(StartUp, MissingSettingsFileKeepsDefaultsAndOpensNoProject) {
  Remove("QX.INI");
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 1);
  EXPECT_TRUE(ui.boxes.shown().empty());
  EXPECT_FALSE(app->HasProject());
  EXPECT_EQ(Frame(*app).referenceBar().Item(ctl::ReferenceBarPane::Project).text(), "");
}

TEST_F(StartUp, BadSettingEndsStartUpAfterE100) {
  Put("QX.INI", "[QxApp]\r\nProject=SAMPLE\r\nSnap=0\r\n");
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 0);
  ASSERT_FALSE(Headlines().empty());
  EXPECT_EQ(Headlines(), std::vector<std::string>{kE100});
  // The file stays as it is for the user to check.
  EXPECT_EQ(app->CloseProjectAndSave(), 1);
  EXPECT_EQ(Get("QX.INI"), "[QxApp]\r\nProject=SAMPLE\r\nSnap=0\r\n");
}

TEST_F(StartUp, MissingEntryTableEndsStartUpEvenAfterTheProjectReports) {
  Remove("SYSTEM/ENTRY.INI");
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 0);
  std::vector<std::string> h = Headlines();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0], kE101);
  EXPECT_EQ(h[1], kE103);  // the project's panel is not in the empty table
}

TEST_F(StartUp, UnreadableProjectGoesOnWithoutProject) {
  Put("SYSTEM/SAMPLE.PRO", "[Page 1]\r\nPanel=410\r\nFilePLB=NOT A NAME\r\n");
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 1);
  std::vector<std::string> h = Headlines();
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.back(), kE102);
  EXPECT_FALSE(app->HasProject());
}

TEST_F(StartUp, ProjectPanelOutsideTheTableOpensWithoutPanel) {
  std::string pro = Get("SYSTEM/SAMPLE.PRO");
  pro.replace(pro.find("Panel=410"), 9, "Panel=999");
  Put("SYSTEM/SAMPLE.PRO", pro);
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 1);
  EXPECT_EQ(Headlines(), std::vector<std::string>{kE103});
  EXPECT_TRUE(app->HasProject());
  EXPECT_EQ(app->project.panel, "");
}

TEST_F(StartUp, FailedLibraryMergeEndsStartUp) {
  auto app = MakeApp();
  app->constructLibraries = [](const LibraryFolders&) { return 0; };
  EXPECT_EQ(Start(*app), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{kE014});
}

TEST_F(StartUp, IconBitmaps) {
  {
    // None: both lists stay empty.
    auto app = MakeApp();
    EXPECT_EQ(Start(*app), 1);
    EXPECT_TRUE(app->smallIcons.empty());
  }
  ui.boxes.Clear();
  Put("SYSTEM/ICON000S.BMP", "not a bitmap");
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{kE104});
}

TEST_F(StartUp, NoFrameShowsTheOutOfMemoryReport) {
  auto app = MakeApp();
  app->makeFrame = [](CQxApp&) { return std::unique_ptr<AppFrame>(); };
  EXPECT_EQ(Start(*app), 0);
  ASSERT_EQ(Headlines().size(), 1u);
  EXPECT_EQ(Headlines()[0], "E000: Not enough memory");
}

// The command line's requests run after a start-up without failure.
TEST_F(StartUp, CommandLineRequests) {
  struct Case {
    std::vector<const char*> args;
    std::string screen;  // the screen file opened, empty for none
    int downloads;
  };
  const Case cases[] = {
      {{"/V", "SAMPLE", "MAIN"}, "MAIN.PAD", 0},
      {{"/D", "SAMPLE"}, "", 1},
      {{"/D", "/V", "SAMPLE", "MAIN"}, "MAIN.PAD", 0},
      {{"/V", "SAMPLE"}, "", 0},
      {{"/D"}, "", 0},
      {{"/V", "..", "MAIN"}, "", 0},  // not a file title: no request
  };
  for (const Case& c : cases) {
    auto app = MakeApp();
    std::string opened;
    int downloads = 0;
    app->openScreenFile = [&](const std::string& path, const std::string&) { opened = path; };
    app->download = [&] { ++downloads; };
    EXPECT_EQ(Start(*app, c.args), 1);
    if (c.screen.empty()) {
      EXPECT_EQ(opened, "") << c.args[0];
    } else {
      EXPECT_EQ(opened.substr(opened.size() - c.screen.size()), c.screen);
      EXPECT_NE(opened.find("SAMPLE"), std::string::npos);
    }
    EXPECT_EQ(downloads, c.downloads);
    Frame(*app).DestroyWindow();
  }
}

TEST_F(StartUp, CommandLineProjectThatCannotBeReadDoesNothingElse) {
  auto app = MakeApp();
  int actions = 0;
  app->openScreenFile = [&](const std::string&, const std::string&) { ++actions; };
  EXPECT_EQ(Start(*app, {"/V", "NOPROJ", "MAIN"}), 1);
  EXPECT_EQ(Headlines().back(), kE102);
  EXPECT_FALSE(app->HasProject());
  EXPECT_EQ(actions, 0);
}

TEST_F(StartUp, SplashShowsTheOpeningPictureOrItsEmptyBoxForTwoSeconds) {
  for (const bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "with the sample's opening picture" : "without a picture");
    if (!picture) Remove("SYSTEM/HAIKEI.BMP");
    auto app = MakeApp();
    ASSERT_EQ(Start(*app), 1);
    ASSERT_NE(app->splash, nullptr);
    EXPECT_EQ(app->splash->hasPicture(), picture);
    EXPECT_EQ(app->splash->caption(), "Qx");  // frameless, still named in the desktop's window lists
    // The sample's picture is 300 x 180 dots: the frameless window is exactly that; without it,
    // the template's 160 x 80 units of a 6 x 13 font. No border or caption lies around the area.
    const plat::Size client = picture ? plat::Size{300, 180} : plat::Size{240, 130};
    EXPECT_EQ(app->splash->clientSize(), client);
    EXPECT_EQ(app->splash->windowRect().Width(), client.cx);
    EXPECT_EQ(app->splash->windowRect().Height(), client.cy);
    EXPECT_EQ(plat::ClientOrigin(*app->splash).x, app->splash->windowRect().left);
    if (picture) {
      const plat::Control& shown = app->splash->Item(ctl::Splash::Picture);
      const plat::Size covers = ui.DialogUnitsToPixels(plat::Size{shown.pos().Width(), shown.pos().Height()});
      EXPECT_GE(covers.cx, 300);
      EXPECT_GE(covers.cy, 180);
      EXPECT_EQ(shown.pos().left, 0);
      EXPECT_EQ(shown.pos().top, 0);
    }
    ui.Advance(1999);
    EXPECT_NE(app->splash, nullptr);
    ui.Advance(1);
    EXPECT_EQ(app->splash, nullptr);
  }
}

TEST_F(StartUp, ClosingSavesSettingsAndProject) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  app->settings.Snap = 37;
  Frame(*app).UserClose();
  EXPECT_FALSE(Frame(*app).created());
  EXPECT_NE(Get("QX.INI").find("Snap=37"), std::string::npos);
  EXPECT_NE(Get("QX.INI").find("Project=SAMPLE"), std::string::npos);
  EXPECT_FALSE(app->initialised);
}

}  // namespace
