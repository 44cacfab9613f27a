#include "editor/view/view_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/common/dialog_setup.h"
#include "platform/ui/headless.h"

namespace {

struct ViewDialogs : ::testing::Test {
  ViewDialogs() { InstallDialogCheckMessages(); }
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use{ui};
};

TEST_F(ViewDialogs, ScaleDivisionsFromOneTo640) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{"0", false}, {"641", false}, {"640", true}, {"1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CDlgScaleProp dlg(1);
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.caption(), "line scale");
    EXPECT_TRUE(dlg.Item(1301).enabled());
    EXPECT_EQ(dlg.focus(), 1182u);
    EXPECT_EQ(dlg.Item(1182).text(), "8");
    dlg.UserSetText(1182, c.text);
    dlg.UserClick(1302);
    dlg.UserClick(plat::kIdOk);
    EXPECT_EQ(dlg.IsOpen(), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(dlg.direction, 1);
      EXPECT_EQ(dlg.divisions, atoi(c.text));
    } else {
      EXPECT_EQ(ui.boxes.last().box.text, "E200: Invalid input value.\n\nDivision number is outside.");
      EXPECT_EQ(dlg.focus(), 1182u);
    }
  }
}

TEST_F(ViewDialogs, CircleScaleHasNoDirection) {
  CDlgScaleProp dlg(0);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.caption(), "circle scale");
  for (plat::CtrlId id : {1486u, 1301u, 1302u}) EXPECT_FALSE(dlg.Item(id).enabled()) << id;
}

TEST_F(ViewDialogs, PolygonCornersFromThreeTo48) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{"2", false}, {"49", false}, {"48", true}, {"3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CDlgPolygonProp dlg;
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.focus(), 1308u);
    dlg.UserSetText(1308, c.text);
    dlg.UserClick(plat::kIdOk);
    EXPECT_EQ(dlg.IsOpen(), !c.accepted);
    if (c.accepted)
      EXPECT_EQ(dlg.corners, atoi(c.text));
    else
      EXPECT_EQ(ui.boxes.last().box.text, "E200: Invalid input value.\n\nAngle is outside.");
  }
}

}  // namespace
