// The main frame's drawing tool bar in real windows: with the sample's MAIN screen open, the
// button of the tool at work shows pressed, and so do the selection filters that are on; a
// screenshot goes under the build folder (screenshots/draw_bar_rectangle.png).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/qx_wnd.h"
#include "editor/res/command_ids.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_ui.h"

// The leak check's suppressions come with main_frame_gui_test.cpp, linked into the same program.

namespace {

TEST(DrawBarGui, ThePressedButtonIsTheToolAtWork) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  const std::string dir = CopySampleProgram("draw_bar");
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  CQxApp app(dir + "QX");
  ASSERT_EQ(StartEditor(app, ui), 1);
  auto& frame = *static_cast<CMainFrame*>(app.frame());
  ASSERT_NE(frame.workSpace(), nullptr);
  std::unique_ptr<ScreenWindow> window = OpenScreenWindow(*frame.workSpace(), dir + "SAMPLE", "MAIN");
  ASSERT_NE(window, nullptr);
  plat::PumpWxEvents(10);
  EXPECT_EQ(ui.ToolState(frame, cmd::SelectMode), 1);
  EXPECT_EQ(ui.ToolState(frame, cmd::DrawRectangle), 0);

  // The rectangle tool, as its button sends it.
  ASSERT_TRUE(ui.SendMenu(frame, cmd::DrawRectangle));
  plat::PumpWxEvents(10);
  EXPECT_EQ(window->view->editState(), kEditRectTool);
  EXPECT_EQ(ui.ToolState(frame, cmd::DrawRectangle), 1);
  EXPECT_EQ(ui.ToolState(frame, cmd::SelectMode), 0);
  // Its button again keeps it pressed: the tool is still at work.
  ASSERT_TRUE(ui.SendMenu(frame, cmd::DrawRectangle));
  plat::PumpWxEvents(10);
  EXPECT_EQ(ui.ToolState(frame, cmd::DrawRectangle), 1);
  // In a screen the part filter shows on, the control filter off.
  EXPECT_EQ(ui.ToolState(frame, cmd::DrawingSelection), 1);
  EXPECT_EQ(ui.ToolState(frame, cmd::ControlSelection), 0);
  EXPECT_EQ(ui.ToolState(frame, cmd::PartSelection), 1);
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/draw_bar_rectangle.png"));

  // Switching the drawing filter off raises its button.
  ASSERT_TRUE(ui.SendMenu(frame, cmd::DrawingSelection));
  plat::PumpWxEvents(10);
  EXPECT_EQ(ui.ToolState(frame, cmd::DrawingSelection), 0);
  ASSERT_TRUE(ui.SendMenu(frame, cmd::SelectMode));
  plat::PumpWxEvents(10);
  EXPECT_EQ(ui.ToolState(frame, cmd::SelectMode), 1);
  EXPECT_EQ(ui.ToolState(frame, cmd::DrawRectangle), 0);

  window->frame->DestroyWindow();
  plat::PumpWxEvents(3);
  window.reset();
  frame.UserClose();
  plat::PumpWxEvents(5);
}

}  // namespace
