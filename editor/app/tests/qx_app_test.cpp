// The application object's own services: palettes, cursor and icon tables, list-view states,
// system file paths and the loader it may end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "editor/app/qx_app.h"
#include "editor/app/tests/app_fixture.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/cursor.h"

namespace {

using QxAppTest = AppFixture;

TEST_F(QxAppTest, Palettes) {
  // Entries are red, green, blue and the flag byte 2: 0x02BBGGRR.
  using plat::PaletteRgb;
  const PanelPalette& color = GetDisplayPaletteByIndex(7);
  EXPECT_EQ(color[0], 0x02000000u);
  EXPECT_EQ(color[1], 0x027F0000u) << "00007F: blue 7F";
  EXPECT_EQ(color[9], PaletteRgb(0x5F, 0x60, 0x8F));
  EXPECT_EQ(color[11], 0x02FFFFFFu);
  EXPECT_EQ(color[15], 0x0200FFFFu) << "FFFF00: yellow";
  EXPECT_EQ(color[16], PaletteRgb(0xFF, 0xFF, 0xFF));
  // Index 116 is k = 100 of the cube: blue [100 / 48] = 80, red [(100 mod 48) / 8] = FF, green [100 mod 8] = 80.
  EXPECT_EQ(color[116], PaletteRgb(0xFF, 0x80, 0x80));
  EXPECT_EQ(color[255], PaletteRgb(0x00, 0x00, 0x00));
  const PanelPalette& el = GetDisplayPalette(1, "el");
  EXPECT_EQ(el[0], PaletteRgb(0, 0, 0));
  EXPECT_EQ(el[3], PaletteRgb(0xFF, 0xFF, 0));
  EXPECT_EQ(el[2], PaletteRgb(0, 0, 1));
  const PanelPalette& lcd = GetDisplayPalette(1, "LCD");
  EXPECT_EQ(lcd[0], PaletteRgb(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(lcd[1], PaletteRgb(0, 0, 0xFF));
  const PanelPalette& stn = GetDisplayPaletteByIndex(4);
  EXPECT_EQ(stn[1], PaletteRgb(0xFF, 0xFF, 0xFF));
  int unflagged = 0;
  for (const PanelPalette* p : {&color, &el, &lcd, &stn})
    for (plat::ColorRef c : *p) unflagged += (c >> 24) != 2;
  EXPECT_EQ(unflagged, 0);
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

// The process is gone from the system (ended and reaped) within 20 seconds; a process that is
// still there, defunct or running, is named with its state.
::testing::AssertionResult GoneWithin20Seconds(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::filesystem::exists(stat) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string state;
  if (std::ifstream in{stat}) std::getline(in, state);
  if (std::filesystem::exists(stat)) return ::testing::AssertionFailure() << "still there: " << state;
  return ::testing::AssertionSuccess();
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
  // The loader's watch reaps it once it has ended.
  ASSERT_TRUE(GoneWithin20Seconds(ended.pid));
  EXPECT_EQ(app.TerminateLoader(), 0);
  EXPECT_FALSE(app.loaderHeld());
}

// A loader that ends on its own is reaped then, not left a defunct child of the editor until the
// next one starts; it stays the loader shutdown would end, and ending it is then nothing.
TEST_F(QxAppTest, FinishedLoaderIsReapedAtOnce) {
  CQxApp app(dir + "QX");
  plat::ProcessId loader;
  ASSERT_TRUE(plat::SpawnProcess("/bin/true", {"true"}, &loader));
  app.SetLoaderProcess(loader);
  EXPECT_TRUE(GoneWithin20Seconds(loader.pid));
  EXPECT_TRUE(app.loaderHeld());
  EXPECT_EQ(app.TerminateLoader(), 0);
}

}  // namespace
