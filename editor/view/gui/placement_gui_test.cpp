// A circular scale being placed on the sample's main screen through real toolkit mouse events:
// the outer and inner arcs with the end direction following the mouse, then the ticks. Screenshots
// under the build folder (screenshots/placement_circular_scale_*.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/app/drawing_defaults.h"
#include "editor/doc/qx_doc.h"
#include "editor/view/screen_view.h"
#include "model/slot_table.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/frame.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_ui.h"

// The program's leak suppressions come with the editing script's file of the same program.

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

class PlacementGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    use.emplace(ui);
    saved = GetViewEnvironment();
    GetViewEnvironment() = ViewEnvironment{};
    GetViewEnvironment().panel = ViewPanel{640, 480, 4, 20, "TFT"};
    GetDocEnvironment().drawingDefaults = &defaults;
    ASSERT_TRUE(frame.Create("Qx", plat::Rect{0, 0, 760, 640}));
    plat::PumpWxEvents(3);
    mdi.emplace(frame);
    plat::PumpWxEvents(2);
    ASSERT_TRUE(child.Create(*mdi, "MAIN", plat::Rect{0, 0, 680, 540}));
    plat::PumpWxEvents(2);
  }
  void TearDown() override {
    if (!use) return;
    v.DestroyWindow();
    child.DestroyWindow();
    mdi.reset();
    frame.DestroyWindow();
    plat::PumpWxEvents(2);
    GetViewEnvironment() = saved;
    GetDocEnvironment() = DocEnvironment{};
  }
  void Mouse(MouseMsg m, int x, int y, uint32_t flags = 0) {
    ASSERT_TRUE(ui.SendMouse(v, m, {x, y}, flags));
    plat::PumpWxEvents(1);
  }
  void ClickAt(int x, int y) {
    Mouse(MouseMsg::Move, x, y);
    Mouse(MouseMsg::LButtonDown, x, y, plat::mk::kLButton);
    Mouse(MouseMsg::LButtonUp, x, y);
  }

  plat::WxUi ui;
  std::optional<plat::ScopedUiBackend> use;
  plat::FrameWindow frame;
  std::optional<plat::MdiClient> mdi;
  plat::ChildFrame child;
  ViewEnvironment saved;
  DrawingDefaults defaults{4};  // the ticks' pen: the panel's base colour
  CQxDoc doc;
  CQxView v;
};

TEST_F(PlacementGui, CircularScaleInProgressAndPlaced) {
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile((fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE" / "MAIN.PAD").string()), 1);
  ASSERT_TRUE(v.Create(child));
  v.SetupScreen(doc);
  v.Invalidate();
  plat::PumpWxEvents(5);
  const int drawings = doc.content.drawings.count;

  v.scaleDivisions = 10;
  v.SetEditState(38);
  ClickAt(380, 220);  // outer box
  ClickAt(580, 420);
  ClickAt(540, 380);  // inner ellipse
  ClickAt(380, 320);  // start: left
  Mouse(MouseMsg::Move, 480, 220);  // end following the mouse: up
  ASSERT_EQ(v.EditState, 42u);
  fs::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/placement_circular_scale_dragging.png"));

  Mouse(MouseMsg::LButtonDown, 480, 220, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 480, 220);
  plat::PumpWxEvents(3);
  EXPECT_EQ(v.EditState, 38u);
  EXPECT_EQ(doc.content.drawings.count, drawings + 11);
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/placement_circular_scale_placed.png"));
}

}  // namespace
