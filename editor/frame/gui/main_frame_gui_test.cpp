// The editor's main frame in real windows: started on the bundled sample project, it shows its
// bars, panes and reference bar; screenshots go under the build folder (screenshots/).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <memory>
#include <string>

#include "editor/app/qx_app.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/frame/app_dialogs.h"
#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "platform/base/ini.h"
#include "platform/wx/tests/gui_support.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

class MainFrameGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    dir = CopySampleProgram("sample");
  }
  std::string Shot(const std::string& name) { return QX_BINARY_DIR "/screenshots/" + name + ".png"; }
  std::string dir;
};

TEST_F(MainFrameGui, StartsOnTheSampleWithBarsPanesAndATickingClock) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  CQxApp app(dir + "QX");
  ASSERT_EQ(StartEditor(app, ui), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  EXPECT_EQ(frame.caption(), "SAMPLE ");
  EXPECT_EQ(frame.referenceBar().Item(ctl::ReferenceBarPane::Project).text(), "Project SAMPLE");
  frame.RefreshReference();
  plat::PumpWxEvents(20);
  // The clock ticks every second while the frame is in the foreground.
  for (int i = 0; i < 60 && frame.PaneText(CMainFrame::kClockPane).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plat::PumpWxEvents(5);
  }
  EXPECT_FALSE(frame.PaneText(CMainFrame::kClockPane).empty());
  EXPECT_EQ(frame.toolBars().size(), 4u);
  EXPECT_EQ(frame.panes().size(), 9u);
  EXPECT_TRUE(ui.SaveScreenshot(frame, Shot("main_frame")));
  frame.ToggleReferenceWindow();
  plat::PumpWxEvents(10);
  ASSERT_NE(frame.referenceWindow(), nullptr);
  EXPECT_TRUE(ui.SaveScreenshot(*frame.referenceWindow(), Shot("dialog_281")));
  frame.ToggleReferenceWindow();
  // Bars hidden give their room to the work space.
  frame.ShowControlBar(CMainFrame::kDialogBar, false);
  frame.ShowControlBar(CMainFrame::kDrawBar, false);
  frame.ShowControlBar(CMainFrame::kControlBar, true);
  plat::PumpWxEvents(10);
  EXPECT_TRUE(ui.SaveScreenshot(frame, Shot("main_frame_bars_changed")));
  frame.UserClose();
  plat::PumpWxEvents(5);
  EXPECT_FALSE(frame.created());
  EXPECT_EQ(plat::GetProfileInt(dir + "QX.INI", "QxBars-Summary", "Bars", 0), 6);
  EXPECT_EQ(plat::GetProfileInt(dir + "QX.INI", "QxBars-Bar4", "Visible", 1), 0);  // the reference bar
}

TEST_F(MainFrameGui, AppDialogs) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallDialogCheckMessages();
  CQxApp app(dir + "QX");
  app.makeFrame = [](CQxApp& a) { return std::make_unique<CMainFrame>(a); };
  ASSERT_EQ(app.InitInstance(1, std::vector<const char*>{"qx"}.data()), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  auto shoot = [&](plat::Dialog& d) {
    ASSERT_TRUE(d.Create());
    plat::PumpWxEvents(10);
    EXPECT_TRUE(ui.SaveScreenshot(d, Shot("dialog_" + std::to_string(d.templateId()))));
    d.DestroyWindow();
  };
  CDlgVersion version(1, &frame);
  shoot(version);
  CDlgDisplay display(frame);
  shoot(display);
  CDlgOption option(app, &frame);
  shoot(option);
  frame.UserClose();
}

}  // namespace
