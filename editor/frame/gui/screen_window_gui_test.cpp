// The sample project's main screen in its child window inside a real frame: the window sized to
// the screen with both rulers, what the screen shows of the view, and a screenshot under the
// build folder (screenshots/screen_window_main.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/projectdata/panel_model_table.h"
#include "editor/frame/qx_wnd.h"
#include "editor/render/screen_render.h"
#include "editor/res/control_ids.h"
#include "editor/view/display_confirm.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_ui.h"

// The leak check's suppressions come with main_frame_gui_test.cpp, linked into the same program.

namespace {

namespace fs = std::filesystem;

class ScreenWindowGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    use.emplace(ui);
    // The sample's panel, from the panel table.
    const fs::path samples = fs::path(QX_SOURCE_DIR) / "samples";
    ASSERT_EQ(models.Load((samples / "SYSTEM" / "ENTRY.INI").string()), 1);
    const PanelModel* m = models.GetModel(models.FindModel("410"));
    ASSERT_NE(m, nullptr);
    saved = GetViewEnvironment();
    ViewEnvironment& env = GetViewEnvironment();
    env.panel = ViewPanel{m->width, m->height, m->colorBits, m->cellPitch, m->displayKind};
    bitmaps.members.clear();
    for (const auto& e : fs::directory_iterator(samples / "LIB" / "TEX"))
      textures.members.push_back({e.path().stem().string(), e.path().string()});
    for (const auto& e : fs::directory_iterator(samples / "LIB" / "BMP"))
      bitmaps.members.push_back({e.path().stem().string(), e.path().string()});
    env.bitmapMembers = &bitmaps;
    env.textureMembers = &textures;
    ASSERT_TRUE(frame.Create("Qx - SAMPLE", plat::Rect{0, 0, 900, 700}));
    plat::PumpWxEvents(3);
    mdi.emplace(frame);
    plat::PumpWxEvents(2);
  }
  void TearDown() override {
    if (!use) return;
    window.reset();
    mdi.reset();
    frame.DestroyWindow();
    plat::PumpWxEvents(2);
    GetViewEnvironment() = saved;
  }

  plat::WxUi ui;
  std::optional<plat::ScopedUiBackend> use;
  plat::FrameWindow frame;
  std::optional<plat::MdiClient> mdi;
  std::unique_ptr<ScreenWindow> window;
  PanelModelTable models;
  LibraryMemberList bitmaps, textures;
  ViewEnvironment saved;
};

TEST_F(ScreenWindowGui, SampleMainScreenShowsWithItsRulers) {
  const std::string folder = (fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE").string();
  window = OpenScreenWindow(*mdi, folder, "MAIN");
  ASSERT_NE(window, nullptr);
  plat::PumpWxEvents(6);
  CQxWnd& f = *window->frame;
  CQxView& v = *window->view;
  EXPECT_EQ(v.clientSize(), (plat::Size{640, 480}));
  EXPECT_FALSE(v.hasHScroll() || v.hasVScroll());
  EXPECT_TRUE(f.AreRulersVisible());

  // What the screen shows of the view is the renderer's picture of the file.
  RenderOptions o;
  o.controlView = uint16_t(GetViewEnvironment().settings.controlView);
  o.partView = uint16_t(GetViewEnvironment().settings.partView);
  o.gridMode = uint16_t(GetViewEnvironment().settings.gridMode);
  o.bitmapMembers = &bitmaps;
  o.textureMembers = &textures;
  plat::Surface want;
  ASSERT_TRUE(RenderScreenFile(folder + "/MAIN.PAD", 100, o, want));
  const plat::Point at = v.ClientToScreen({0, 0});
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(plat::CaptureScreen(at.x, at.y, 640, 480, rgb));
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = &rgb[size_t(3 * (y * 640 + x))];
      differ += plat::Rgb(p[0], p[1], p[2]) != want.Get(x, y);
    }
  EXPECT_EQ(differ, 0);

  fs::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/screen_window_main.png"));

  // The close box of an unchanged screen closes it without a question.
  bool closed = false;
  f.onDestroyed = [&](CQxWnd&) { closed = true; };
  ASSERT_TRUE(ui.SendChildClick(f, plat::Point{f.closeBox().left + 3, f.closeBox().top + 3}));
  plat::PumpWxEvents(3);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(f.created());
  EXPECT_EQ(mdi->active(), nullptr);
}

TEST_F(ScreenWindowGui, DisplayConfirmationShowsTheScreenInEachDevice) {
  const std::string folder = (fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE").string();
  window = OpenScreenWindow(*mdi, folder, "MAIN");
  ASSERT_NE(window, nullptr);
  // The standard monochrome palette: black, white on odd entries, near-black on the others.
  GetViewEnvironment().displayPaletteByIndex = [](int) {
    PaletteTable t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = i == 0 ? 0 : (i % 2 ? 0xFFFFFF : 0x010000);
    return t;
  };
  CDlgDisplayConfirm d("MAIN", 500, 400, window->view->displayInfo(), *window->doc);
  ASSERT_TRUE(d.Create());
  fs::create_directories(QX_BINARY_DIR "/screenshots");
  // The sample's sixteen-colour panel starts on "16 colors" with the screen's own palette.
  plat::PumpWxEvents(10);
  EXPECT_EQ(d.device(), kDevice16);
  EXPECT_TRUE(ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/dialog_258.png"));
  ASSERT_TRUE(ui.SendClick(d, ctl::DisplayConfirmation::Monochrome));
  plat::PumpWxEvents(10);
  EXPECT_EQ(d.device(), kDeviceMono);
  EXPECT_TRUE(ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/dialog_258_monochrome.png"));
  d.DestroyWindow();
  plat::PumpWxEvents(2);
}

}  // namespace
