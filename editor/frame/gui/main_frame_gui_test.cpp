// The editor's main frame in real windows: started on the bundled sample project, it shows its
// bars, panes and reference bar; screenshots go under the build folder (screenshots/).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/app/qx_app.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/frame/app_dialogs.h"
#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/res/res_tables.h"
#include "platform/base/ini.h"
#include "platform/wx/end_of_session.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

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

// Handles events until the window manager has placed the frame and nothing moves it any more.
void Placed(const CMainFrame& frame) {
  int x = 0, y = 0, width = 0, height = 0;
  EXPECT_TRUE(xtest::PlacedWindow(frame.caption(), x, y, width, height, plat::WxTurn)) << "no window " << frame.caption();
}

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
  EXPECT_TRUE(plat::PumpUntil([&] { return !frame.PaneText(CMainFrame::kClockPane).empty(); }));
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

// The main window opens at the size the settings keep, and keeps the user's size on the way
// out.
TEST_F(MainFrameGui, OpensAtTheKeptSizeAndSavesIt) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  ASSERT_TRUE(plat::WriteProfileString(dir + "QX.INI", "QxApp", "MainFrame", "0, 100, 100, 800, 600"));
  CQxApp app(dir + "QX");
  ASSERT_EQ(StartEditor(app, ui), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  Placed(frame);
  EXPECT_EQ(frame.windowRect().Width(), 800);
  EXPECT_EQ(frame.windowRect().Height(), 600);
  frame.UserClose();
  plat::PumpWxEvents(5);
  // The place is the window manager's to keep here (the day test sees it in the program's own
  // run); the size is the one kept.
  const std::string kept = plat::GetProfileString(dir + "QX.INI", "QxApp", "MainFrame", "", 64);
  EXPECT_EQ(kept.substr(kept.size() - 10), ", 800, 600") << kept;
}

// In a main window of 800 x 600 every button of the bars beside the work space can still be
// clicked: a bar taller than the room beside the work space goes on in a second column. Bigger
// again, each bar is one column as before.
TEST_F(MainFrameGui, EveryToolButtonIsInReachInASmallWindow) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  ASSERT_TRUE(plat::WriteProfileString(dir + "QX.INI", "QxApp", "MainFrame", "0, 0, 0, 800, 600"));
  CQxApp app(dir + "QX");
  ASSERT_EQ(StartEditor(app, ui), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  frame.ShowControlBar(CMainFrame::kControlBar, true);
  Placed(frame);
  ASSERT_EQ(frame.windowRect().Height(), 600);
  auto allInReach = [&] {
    int missed = 0;
    for (uint32_t bar : {133u, 135u, 191u, 192u}) {
      for (const plat::ToolButtonTemplate& b : qxres::ToolBar(bar)->buttons) {
        if (b.command == 0 || ui.ToolState(frame, b.command) < 0) continue;  // a gap, a hidden button
        if (!ui.ToolShownWhole(frame, b.command)) {
          ++missed;
          ADD_FAILURE() << "bar " << bar << ": button " << b.command << " out of reach";
        }
      }
    }
    return missed;
  };
  EXPECT_EQ(allInReach(), 0);
  EXPECT_TRUE(ui.SaveScreenshot(frame, Shot("main_frame_800x600")));
  frame.MoveTo(0, 0, 1400, 1100);
  Placed(frame);
  EXPECT_EQ(frame.windowRect().Height(), 1100);
  EXPECT_EQ(allInReach(), 0);
  frame.UserClose();
  plat::PumpWxEvents(5);
}

// The status bar's clock goes on while a dialog or a box of the editor has the keyboard.
TEST_F(MainFrameGui, ClockTicksWhileABoxIsOpen) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  CQxApp app(dir + "QX");
  ASSERT_EQ(StartEditor(app, ui), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  plat::PumpWxEvents(20);
  // A dialog that, once it has the keyboard, empties the clock and looks at it 2.5 s later.
  class Watch : public CDlgVersion {
   public:
    Watch(CMainFrame& f) : CDlgVersion(1, &f), frame_(f) {}
    bool OnInitDialog() override {
      SetTimer(7, 250);
      return CDlgVersion::OnInitDialog();
    }
    void OnTimer(uint32_t id) override {
      if (id != 7) return CDlgVersion::OnTimer(id);
      if (++ticks_ == 2) frame_.SetPaneText(CMainFrame::kClockPane, "");
      if (ticks_ == 12) {
        seen = frame_.PaneText(CMainFrame::kClockPane);
        KillTimer(7);
        EndDialog(plat::kIdOk);
      }
    }
    std::string seen = "(not looked at)";

   private:
    CMainFrame& frame_;
    int ticks_ = 0;
  } watch(frame);
  watch.DoModal();
  EXPECT_FALSE(watch.seen.empty()) << "the clock stood still under the dialog";
  EXPECT_NE(watch.seen, "(not looked at)");
  frame.UserClose();
  plat::PumpWxEvents(5);
}

// SIGTERM, as the desktop sends it when the session ends, ends the editor as the end of a session
// does: the library changes not yet saved with the project are saved, then the window goes.
TEST_F(MainFrameGui, TerminateSignalSavesTheLibraryAndEndsTheEditor) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  CQxApp app(dir + "QX");
  ASSERT_EQ(StartEditor(app, ui), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  plat::PumpWxEvents(10);
  const std::string plb = app.project.LibraryFilePath();
  ASSERT_TRUE(std::filesystem::remove(plb)) << plb;
  app.project.library.SetChanged(true);
  plat::WatchEndOfSession([&frame](bool modalOpen) { return frame.EndSession(modalOpen); });
  ASSERT_EQ(std::raise(SIGTERM), 0);
  plat::PumpUntil([&] { return !frame.created(); });
  plat::WatchEndOfSession({});
  EXPECT_FALSE(frame.created());
  EXPECT_TRUE(std::filesystem::exists(plb));
  EXPECT_FALSE(app.project.library.IsChanged());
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
