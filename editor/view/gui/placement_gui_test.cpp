// A circular scale being placed on the sample's main screen through real toolkit mouse events:
// the outer and inner arcs with the end direction following the mouse, then the ticks. Screenshots
// under the build folder (screenshots/placement_circular_scale_*.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/app/drawing_defaults.h"
#include "editor/view/gui/view_window_fixture.h"
#include "model/slot_table.h"

// The program's leak suppressions come with the editing script's file of the same program.

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

class PlacementGui : public ViewWindowGui {
 protected:
  PlacementGui() : ViewWindowGui("MAIN") {}
  void SetUp() override {
    ViewWindowGui::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GetDocEnvironment().drawingDefaults = &defaults;
  }
  void ClickAt(int x, int y) {
    Mouse(MouseMsg::Move, x, y);
    Mouse(MouseMsg::LButtonDown, x, y, plat::mk::kLButton);
    Mouse(MouseMsg::LButtonUp, x, y);
  }

  DrawingDefaults defaults{4};  // the ticks' pen: the panel's base colour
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

  v.tools().placement.SetScaleDivisions(10);
  v.SetEditState(kEditCircleScaleTool);
  ClickAt(380, 220);  // outer box
  ClickAt(580, 420);
  ClickAt(540, 380);  // inner ellipse
  ClickAt(380, 320);  // start: left
  Mouse(MouseMsg::Move, 480, 220);  // end following the mouse: up
  ASSERT_EQ(v.editState(), kEditCircleScaleEnd);
  EXPECT_TRUE(Screenshot("placement_circular_scale_dragging"));

  Mouse(MouseMsg::LButtonDown, 480, 220, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 480, 220);
  plat::PumpWxEvents(3);
  EXPECT_EQ(v.editState(), kEditCircleScaleTool);
  EXPECT_EQ(doc.content.drawings.count, drawings + 11);
  EXPECT_TRUE(Screenshot("placement_circular_scale_placed"));
}

}  // namespace
