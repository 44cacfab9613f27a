// The drawing tools through real toolkit mouse and key events on an empty screen: a rectangle
// dragged (a screenshot while its rubber band shows), then a line, an ellipse, a continuous line,
// an arc, a text and a bitmap. Screenshots under the build folder (screenshots/draw_tools_*.png).
// (The leak suppressions of this program are in view_editing_gui_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "editor/app/drawing_defaults.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/view/gui/view_window_fixture.h"
#include "model/drawing_record.h"
#include "model/slot_table.h"

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

constexpr int WXK_SHIFT = 306;

class DrawToolsGui : public ViewWindowGui {
 protected:
  DrawToolsGui() : ViewWindowGui("DRAW") {}
  void SetUp() override {
    ViewWindowGui::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ViewEnvironment& env = GetViewEnvironment();
    for (size_t i = 0; i < 256; ++i) env.panelPalette[i] = render_fixtures::kPanelColors16[i % 16];
    bitmaps = render_fixtures::MembersInFolder((fs::path(QX_SOURCE_DIR) / "samples" / "LIB" / "BMP").string(), ".BMP");
    env.bitmapMembers = &bitmaps;
    defaults.lineColor = 15;
    defaults.fillColor = 0;
    defaults.fillBackColor = 0;
    std::strcpy(defaults.text, "Drawn with the tools");
    std::strcpy(defaults.bitmapName, "PLANT");
    GetDocEnvironment().drawingDefaults = &defaults;
  }
  // Past the click timer (a real timer here), once the view says it has run out.
  void Wait() { ClickTimerRunsOut(); }
  void Click(int x, int y) {
    Mouse(MouseMsg::Move, x, y);
    Mouse(MouseMsg::LButtonDown, x, y, plat::mk::kLButton);
    Mouse(MouseMsg::LButtonUp, x, y);
    Wait();
  }
  Point16 PointAt(int drawing, size_t offset) const {
    return RecPt(doc.content.drawings.slots[size_t(drawing)].record, offset);
  }

  LibraryMemberList bitmaps;
  DrawingDefaults defaults{4};
};

TEST_F(DrawToolsGui, ARubberBandAndTheFiguresDrawn) {
  doc.kind = kDocScreen;
  doc.loaded = 1;
  doc.content.header.Create("", kFileScreen, kDataFileFormat, 640, 480, 0, 4, 20, 0, render_fixtures::kPanelColors16);
  ASSERT_TRUE(v.Create(child));
  v.SetupScreen(doc);
  v.Invalidate();
  plat::PumpWxEvents(5);

  // A rectangle dragged from (40, 40) to (240, 160): the rubber band shows while the button is
  // held.
  v.SetEditState(kEditRectTool);
  Mouse(MouseMsg::Move, 40, 40);
  Mouse(MouseMsg::LButtonDown, 40, 40, plat::mk::kLButton);
  Wait();
  Mouse(MouseMsg::Move, 140, 100, plat::mk::kLButton);
  Mouse(MouseMsg::Move, 240, 160, plat::mk::kLButton);
  EXPECT_EQ(v.editState(), kEditRectCorner);
  EXPECT_TRUE(Screenshot("draw_tools_rubber_band"));
  Mouse(MouseMsg::LButtonUp, 240, 160);
  EXPECT_EQ(v.editState(), kEditRectTool);
  ASSERT_EQ(doc.content.drawings.count, 1);
  EXPECT_EQ(PointAt(0, 32), MakePoint16(40, 40));
  EXPECT_EQ(PointAt(0, 36), MakePoint16(240, 160));

  // A line held horizontal with Shift, by two clicks.
  defaults.lineColor = 14;
  v.SetEditState(kEditLineTool);
  Click(40, 200);
  Key(WXK_SHIFT, true);
  Click(300, 212);
  Key(WXK_SHIFT, false);
  ASSERT_EQ(doc.content.drawings.count, 2);
  EXPECT_EQ(PointAt(1, 36), MakePoint16(300, 200));

  // An ellipse, a continuous line ended by a double click, an arc.
  defaults.lineColor = 10;
  v.SetEditState(kEditEllipseTool);
  Click(300, 40);
  Click(420, 160);
  defaults.lineColor = 11;
  v.SetEditState(kEditPolylineTool);
  Click(40, 260);
  Click(140, 320);
  Click(240, 260);
  Click(340, 320);
  Mouse(MouseMsg::LButtonDblClk, 340, 320, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 340, 320);
  Wait();
  defaults.lineColor = 13;
  v.SetEditState(kEditArcTool);
  Click(460, 40);
  Click(600, 160);
  Click(620, 100);
  Click(530, 180);
  // A text and a bitmap.
  v.SetEditState(kEditTextTool);
  Click(40, 360);
  Click(40, 360);
  v.SetEditState(kEditBitmapTool);
  Click(420, 300);
  Click(420, 300);
  v.SetEditState(kEditSelect);
  ASSERT_EQ(doc.content.drawings.count, 7);
  EXPECT_EQ(RecU16(doc.content.drawings.slots[3].record, kDrawCount), 4);
  EXPECT_EQ(ui.capture(), nullptr);
  plat::PumpWxEvents(3);
  EXPECT_TRUE(Screenshot("draw_tools_figures"));
}

}  // namespace
