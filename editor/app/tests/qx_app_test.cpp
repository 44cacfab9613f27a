// The application object's own services: palettes, cursor and icon tables, list-view states,
// system file paths and the loader it may end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "editor/app/qx_app.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/cursor.h"

namespace {

using QxAppTest = AppFixture;

TEST_F(QxAppTest, Palettes) {
  const PanelPalette& color = GetDisplayPaletteByIndex(7);
  EXPECT_EQ(color[1], plat::Rgb(0x00, 0x00, 0x7F));
  EXPECT_EQ(color[9], plat::Rgb(0x5F, 0x60, 0x8F));
  EXPECT_EQ(color[16], plat::Rgb(0xFF, 0xFF, 0xFF));
  // Index 116 is k = 100 of the cube: blue [100 / 48] = 80, red [(100 mod 48) / 8] = FF, green [100 mod 8] = 80.
  EXPECT_EQ(color[116], plat::Rgb(0xFF, 0x80, 0x80));
  EXPECT_EQ(color[255], plat::Rgb(0x00, 0x00, 0x00));
  const PanelPalette& el = GetDisplayPalette(1, "el");
  EXPECT_EQ(el[0], plat::Rgb(0, 0, 0));
  EXPECT_EQ(el[3], plat::Rgb(0xFF, 0xFF, 0));
  EXPECT_EQ(el[2], plat::Rgb(0, 0, 1));
  const PanelPalette& lcd = GetDisplayPalette(1, "LCD");
  EXPECT_EQ(lcd[0], plat::Rgb(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(lcd[1], plat::Rgb(0, 0, 0xFF));
  EXPECT_EQ(&GetDisplayPalette(1, "TFT"), &GetDisplayPaletteByIndex(4));
  EXPECT_EQ(&GetDisplayPalette(4, "EL"), &color);
  EXPECT_EQ(&GetDisplayPalette(1, "OLED"), &color);
}

TEST_F(QxAppTest, CursorAndIconTables) {
  EXPECT_EQ(CQxApp::GetAppCursor(0), plat::cursor::kArrow);
  EXPECT_EQ(CQxApp::GetAppCursor(1), 170);
  EXPECT_EQ(CQxApp::GetAppCursor(11), plat::cursor::kCross);
  EXPECT_EQ(CQxApp::GetAppCursor(22), 303);
  EXPECT_EQ(CQxApp::GetAppCursor(23), plat::cursor::kArrow);
  EXPECT_EQ(CQxApp::GetAppIcon(2), 249);
  EXPECT_EQ(CQxApp::GetAppIcon(-1), 248);
}

TEST_F(QxAppTest, ListViewStates) {
  CQxApp app(dir + "QX");
  EXPECT_EQ(app.SaveListViewState({0, 1, 1, 1}), 0);
  for (uint32_t id = 1; id <= 16; ++id) EXPECT_EQ(app.SaveListViewState({id, static_cast<int>(id), 0, 0}), 1);
  EXPECT_EQ(app.SaveListViewState({17, 0, 0, 0}), 0);
  EXPECT_EQ(app.SaveListViewState({5, 9, 1, 3}), 1);  // replaces its own slot
  ListViewState s{5};
  EXPECT_EQ(app.LoadListViewState(s), 1);
  EXPECT_EQ(s.column, 9);
  ListViewState none{0};
  EXPECT_EQ(app.LoadListViewState(none), 0);
  app.ClearListViewStates();
  EXPECT_EQ(app.LoadListViewState(s), 0);
}

TEST_F(QxAppTest, SystemFilePathsAndProfile) {
  CQxApp app(dir + "QX");
  EXPECT_EQ(app.profilePath, dir + "QX.INI");
  ASSERT_EQ(app.InitResources(), 1);
  std::string path;
  EXPECT_EQ(app.GetSystemFilePath(0, path), 1);
  EXPECT_EQ(path, dir + "SYSTEM/ENTRY.INI");
  EXPECT_EQ(app.GetSystemFilePath(1, path), 0);
  EXPECT_EQ(app.GetSystemFilePath(2, path), 1);
  EXPECT_EQ(path, dir + "LIB/GENERAL.FNC");
  app.project.name = "ABC";
  EXPECT_EQ(app.GetSystemFilePath(1, path), 1);
  EXPECT_EQ(path, dir + "SYSTEM/ABC.PRO");
  EXPECT_EQ(app.GetSystemFilePath(3, path), 0);
  app.project.fileFnc = "ABC.FNC";
  EXPECT_EQ(app.GetSystemFilePath(3, path), 1);
  EXPECT_EQ(app.GetSystemFilePath(4, path), 0);
  EXPECT_EQ(app.aptFolder, dir + "LIB/APT/");
  EXPECT_EQ(app.upxFolder, dir + "QX_UPX/");
}

TEST_F(QxAppTest, PanelCodeRangesAndLimits) {
  CQxApp app(dir + "QX");
  EXPECT_EQ(app.GetTextNumberLimit(), 0);
  app.project.name = "P";
  app.currentPanel.code = "210";
  EXPECT_TRUE(app.IsPanelCode200to399());
  EXPECT_EQ(app.GetTextNumberLimit(), 1024);
  app.currentPanel.code = "710";
  EXPECT_TRUE(app.IsPanelCode600to799());
  EXPECT_FALSE(app.IsPanelCode600to699());
  EXPECT_EQ(app.GetTextNumberLimit(), 10240);
  app.settings.Tabs = -1;
  app.settings.FontSysTypeFace = "terminal";
  EXPECT_EQ(app.GetTabWidth(), 360);
  app.settings.FontSysTypeFace = "Fixedsys";
  EXPECT_EQ(app.GetTabWidth(), 480);
  app.settings.FontSysCharSet = 128;
  plat::Font font = app.CreateSystemFont();
  EXPECT_EQ(font.height, 13);
  EXPECT_EQ(font.width, 6);
  EXPECT_EQ(font.charSet, 128);
  EXPECT_EQ(font.face, "Fixedsys");
}

// The loader is ended only while it runs; a loader that has ended is reaped, never signalled.
TEST_F(QxAppTest, TerminateLoader) {
  CQxApp app(dir + "QX");
  EXPECT_EQ(app.TerminateLoader(), 0);
  plat::ProcessId running;
  ASSERT_TRUE(plat::SpawnProcess("/bin/sleep", {"sleep", "30"}, &running));
  app.SetLoaderProcess(running);
  EXPECT_EQ(app.TerminateLoader(), 1);
  EXPECT_EQ(app.TerminateLoader(), 0);
  plat::ProcessId ended;
  ASSERT_TRUE(plat::SpawnProcess("/bin/true", {"true"}, &ended));
  app.SetLoaderProcess(ended);
  // Wait until it has ended without reaping it.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(ended.pid), &info, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(app.TerminateLoader(), 0);
  EXPECT_FALSE(app.loaderHeld());
}

}  // namespace
