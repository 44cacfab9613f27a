// A rotated and grouped selection in a real screen window: three drawings turned by a quarter
// turn through the view's command, then two parts grouped. Screenshot under the build folder
// (screenshots/view_arrange_grouped.png).
#include <gtest/gtest.h>

#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/res/command_ids.h"
#include "editor/view/arrange_commands.h"
#include "editor/view/gui/view_window_fixture.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"

// The leak suppressions of the toolkit come with the other test file of this program.

namespace {

Rect16 R(int l, int t, int r, int b) { return Rect16{MakePoint16(l, t), MakePoint16(r, b)}; }

class ArrangeGui : public ViewWindowGui {
 protected:
  ArrangeGui() : ViewWindowGui("ARRANGE") {}
  void SetUp() override {
    ViewWindowGui::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GetViewEnvironment().settings.partView = 2;
  }
  void TearDown() override {
    ViewWindowGui::TearDown();
    GetArrangeEnvironment() = ArrangeEnvironment{};
  }
};

TEST_F(ArrangeGui, RotatedAndGroupedSelection) {
  doc.kind = kDocScreen;
  doc.loaded = 1;
  doc.content = std::move(*fixtures::Screen(640, 480, 4, 20));
  ScreenData& c = doc.content;
  c.header.SetPalette(render_fixtures::kPanelColors16);
  // An arrow of a polyline, a framed box and a title, to be turned.
  AppendDrawing(c.drawings, fixtures::Polyline({MakePoint16(60, 200), MakePoint16(180, 200), MakePoint16(150, 170),
                                                MakePoint16(180, 200), MakePoint16(150, 230)}, 12));
  AppendDrawing(c.drawings, fixtures::Rectangle(R(60, 120, 180, 160), 14, 1, 9, 0));
  AppendDrawing(c.drawings, fixtures::Text(MakePoint16(60, 90), "ROTATE", 15));
  // Two parts with a drawing each, to be grouped.
  auto part = fixtures::LibraryPart(80, 60, 4, 20);
  AppendDrawing(part->drawings, fixtures::Rectangle(R(0, 0, 79, 59), 10, 1, 2, 0));
  AppendDrawing(part->drawings, fixtures::Line(MakePoint16(0, 0), MakePoint16(79, 59), 15));
  AppendPart(c.parts, fixtures::Part("PUMP1", R(360, 120, 439, 179), *part));
  AppendPart(c.parts, fixtures::Part("PUMP2", R(480, 200, 559, 259), *part));

  ASSERT_TRUE(v.Create(child));
  v.SetupScreen(doc);
  v.RegisterCommands();
  v.Invalidate();
  plat::PumpWxEvents(5);

  for (int i = 0; i < 3; ++i) v.SelectDrawing(i, GetDrawingSelectFlag(c.drawings.slots[size_t(i)]));
  ASSERT_TRUE(v.Execute(cmd::Rotate90));
  plat::PumpWxEvents(3);
  Rect16 box{};
  GetDrawingBounds(c.drawings.slots[0], box);
  EXPECT_GT(box.br.y - box.tl.y, box.br.x - box.tl.x);  // the arrow points down now

  v.ClearAllMarks();
  v.SelectPart(0);
  v.SelectPart(1);
  GetArrangeEnvironment().groupPartsDialog = [](const PartTable&, const ScreenDisplayInfo&, const std::string&) {
    GroupPartsAnswer a;
    a.name = "PUMPS";
    a.margins[0] = a.margins[1] = a.margins[2] = a.margins[3] = 10;
    return std::optional<GroupPartsAnswer>(a);
  };
  ASSERT_TRUE(v.Execute(cmd::GroupParts));
  plat::PumpWxEvents(5);
  ASSERT_EQ(c.parts.count, 3);
  EXPECT_EQ(GetPartType(c.parts.slots[0]), kPartGroupHead);
  EXPECT_EQ(doc.CountSelectedParts(), 3);

  EXPECT_TRUE(Screenshot("view_arrange_grouped"));
}

}  // namespace
