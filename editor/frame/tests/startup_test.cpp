// Start-up in its order: which failures end it, which let it go on, and the message of each.
#include <gtest/gtest.h>

#include <algorithm>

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

// A 24-bit bitmap file of w x h whose dot (x, y) has the colour pick(x, y).
template <typename Pick>
std::string BitmapFile24(int w, int h, Pick pick) {
  const int stride = (w * 3 + 3) / 4 * 4, size = 54 + stride * h;
  std::string f(size_t(size), '\0');
  auto put = [&](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[size_t(at + i)] = char(v >> (8 * i));
  };
  f[0] = 'B', f[1] = 'M';
  put(2, uint32_t(size), 4), put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(w), 4), put(22, uint32_t(h), 4);
  put(26, 1, 2), put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const plat::ColorRef c = pick(x, y);
      const int at = 54 + (h - 1 - y) * stride + x * 3;  // bottom row first, blue green red
      put(at, plat::BlueOf(c), 1), put(at + 1, plat::GreenOf(c), 1), put(at + 2, plat::RedOf(c), 1);
    }
  return f;
}

// The icon files hold their icons side by side: a file of three 16-dot icons gives three images,
// the series stops at the first missing file, and a file that is no bitmap ends start-up.
TEST_F(StartUp, IconFilesAreCutIntoIcons) {
  for (const char* f : {"ICON000S.BMP", "ICON016S.BMP", "ICON000L.BMP", "ICON016L.BMP"}) Remove(std::string("SYSTEM/") + f);
  {
    auto app = MakeApp();
    EXPECT_EQ(Start(*app), 1);
    EXPECT_TRUE(app->smallIcons.images.empty());
    EXPECT_TRUE(app->bigIcons.images.empty());
  }
  const plat::ColorRef colours[3] = {plat::Rgb(255, 0, 0), plat::Rgb(0, 128, 0), plat::Rgb(0, 0, 255)};
  Put("SYSTEM/ICON000S.BMP", BitmapFile24(48, 16, [&](int x, int y) { return y == 15 ? plat::kWhite : colours[x / 16]; }));
  Put("SYSTEM/ICON032S.BMP", BitmapFile24(16, 16, [](int, int) { return plat::kBlack; }));  // after a gap
  Put("SYSTEM/ICON000L.BMP", BitmapFile24(70, 40, [&](int x, int) { return colours[std::min(x / 32, 2)]; }));
  {
    auto app = MakeApp();
    EXPECT_EQ(Start(*app), 1);
    EXPECT_TRUE(ui.boxes.shown().empty());
    ASSERT_EQ(app->smallIcons.images.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const plat::Surface& icon = app->smallIcons.images[size_t(i)];
      ASSERT_EQ(icon.width(), 16);
      ASSERT_EQ(icon.height(), 16);
      EXPECT_EQ(icon.Get(0, 0), colours[i]) << i;
      EXPECT_EQ(icon.Get(15, 14), colours[i]) << i;
      EXPECT_EQ(icon.Get(15, 15), plat::kWhite) << i;
    }
    // 70 dots hold two icons of 32; the rows below the 32nd are left out.
    ASSERT_EQ(app->bigIcons.images.size(), 2u);
    EXPECT_EQ(app->bigIcons.images[1].width(), 32);
    EXPECT_EQ(app->bigIcons.images[1].height(), 32);
    EXPECT_EQ(app->bigIcons.images[1].Get(31, 31), colours[1]);
  }
  ui.boxes.Clear();
  Put("SYSTEM/ICON000S.BMP", "not a bitmap");
  auto app = MakeApp();
  EXPECT_EQ(Start(*app), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{kE104});
}

// The sample installation has icons for every number the library gives by itself: 2 and 3 for
// screens, 4 a part, 5 a texture, 6 a bitmap, 12 a group of parts, in both sizes.
TEST_F(StartUp, SampleHasTheLibraryIcons) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  EXPECT_GE(app->smallIcons.images.size(), 16u);
  EXPECT_EQ(app->bigIcons.images.size(), app->smallIcons.images.size());
  for (size_t i = 0; i < app->smallIcons.images.size(); ++i) {
    const plat::Surface& icon = app->smallIcons.images[i];
    // Each is a picture, not an empty square.
    EXPECT_TRUE(std::any_of(icon.pixels().begin(), icon.pixels().end(), [](plat::ColorRef c) { return c != plat::kWhite; }))
        << i;
  }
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
