// Window forms beyond the plain dialog: the dialog bar docked in a frame, the frameless splash
// window that closes itself on a timer and the child pane inside a dialog.
#include <gtest/gtest.h>

#include "platform/ui/frame.h"
#include "platform/ui/headless.h"

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 130 "" size=400,24
  static 1380 "Project" pos=2,4,60,14
  edit 1079 pos=66,4,200,14 readonly
  button 1383 "" pos=270,4,16,14
  combo 1001 pos=290,4,70,60 dropdownlist
  button 1002 "Update" pos=364,4,34,14
end
dialog 100 "" size=120,80 frameless
  picture 1300 pos=0,0,120,80
end
dialog 176 "Owner" size=200,120
  listbox 1142 pos=7,50,60,60
end
dialog 177 "Pane" size=120,80 child
  edit 1149 pos=4,4,60,12
end
)RES");
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors.front());
  return set;
}

// A bar that gives its edit the width the others leave, in bars at least 320 pixels wide.
class ReferenceBar : public Dialog {
 public:
  ReferenceBar() : Dialog(Res().dialogs.at(130)) {}
  std::vector<int> widths;
  void OnSize(Size client) override {
    widths.push_back(client.cx);
    if (client.cx < 320) return;
    Size unit = CurrentUi().DialogUnitsToPixels(Size{4, 8});
    int w = client.cx * 4 / unit.cx;  // dialog units
    Rect edit = Item(1079).pos();
    int right = w - 2;
    for (CtrlId id : {1002u, 1001u, 1383u}) {
      Rect r = Item(id).pos();
      Item(id).SetPos(Rect{right - r.Width(), r.top, right, r.bottom});
      right -= r.Width() + 4;
    }
    Item(1079).SetPos(Rect{edit.left, edit.top, right, edit.bottom});
  }
};

TEST(WindowForms, DialogBarFollowsTheFrameWidth) {
  HeadlessUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  ReferenceBar bar;
  int inits = 0;
  bar.On(1002, Notify::Clicked, [&] { ++inits; });
  ASSERT_TRUE(frame.Create("QX", Rect{0, 0, 800, 600}));
  frame.SetDialogBar(&bar, 61221);
  EXPECT_TRUE(bar.created());
  EXPECT_EQ(bar.parent(), &frame);
  EXPECT_EQ(frame.dialogBarId(), 61221u);
  EXPECT_EQ(bar.clientSize().cx, 800);

  frame.UserResize(Size{1000, 700});
  frame.UserResize(Size{1000, 650});  // height only: the bar keeps its layout
  frame.UserResize(Size{300, 650});   // too narrow: the bar keeps its layout
  EXPECT_EQ(bar.widths, (std::vector<int>{800, 1000, 300}));
  Size unit = ui.DialogUnitsToPixels(Size{4, 8});
  EXPECT_EQ(bar.Item(1002).pos().right, 1000 * 4 / unit.cx - 2);
  EXPECT_GT(bar.Item(1079).pos().Width(), 200);
  bar.UserClick(1002);
  EXPECT_EQ(inits, 1);
  frame.DestroyWindow();
  EXPECT_FALSE(bar.created());
}

// A splash window: no frame, gone after its time.
class Splash : public Dialog {
 public:
  Splash() : Dialog(Res().dialogs.at(100)) {}
  bool OnInitDialog() override {
    SetTimer(1, 2000);
    return true;
  }
  void OnTimer(uint32_t) override {
    KillTimer(1);
    DestroyWindow();
  }
};

TEST(WindowForms, SplashClosesItselfOnItsTimer) {
  HeadlessUi ui;
  ScopedUiBackend use(ui);
  Splash s;
  EXPECT_TRUE(s.tmpl().frameless);
  ASSERT_TRUE(s.Create());
  ui.Advance(1999);
  EXPECT_TRUE(s.created());
  ui.Advance(1);
  EXPECT_FALSE(s.created());
  EXPECT_EQ(ui.timerCount(), 0u);
}

// A child pane has no frame of its own, starts at its owner's client origin and stays inside
// the owner's client area wherever the program moves it; without an owner it is a dialog.
TEST(WindowForms, ChildPaneStaysInsideItsOwnersClientArea) {
  HeadlessUi ui;
  ScopedUiBackend use(ui);
  Dialog owner(Res().dialogs.at(176));
  ASSERT_TRUE(owner.Create());
  const Rect area = ClientRectOnScreen(owner);
  EXPECT_EQ(area.left, owner.windowRect().left + kDialogBorder);
  EXPECT_EQ(area.top, owner.windowRect().top + kDialogBorder + kDialogCaption);
  const Size inner = ui.DialogUnitsToPixels(Size{120, 80});
  EXPECT_EQ(area.Width(), ui.DialogUnitsToPixels(Size{200, 120}).cx);

  Dialog pane(Res().dialogs.at(177), &owner);
  ASSERT_TRUE(pane.Create());
  EXPECT_TRUE(pane.isChild());
  EXPECT_EQ(pane.windowRect(), (Rect{area.left, area.top, area.left + inner.cx, area.top + inner.cy}));
  EXPECT_EQ(ClientOrigin(pane), (Point{area.left, area.top}));

  struct Case {
    Point at;      // where the program puts the pane's top left corner, from the owner's client origin
    Point expect;  // where it stays
  };
  const int maxX = area.Width() - inner.cx, maxY = area.Height() - inner.cy;
  for (const Case& c : {Case{{10, 20}, {10, 20}}, Case{{maxX + 30, maxY + 9}, {maxX, maxY}}, Case{{-5, -7}, {0, 0}},
                        Case{{maxX, 5}, {maxX, 5}}}) {
    pane.MoveWindow(Rect{area.left + c.at.x, area.top + c.at.y, area.left + c.at.x + inner.cx,
                         area.top + c.at.y + inner.cy});
    EXPECT_EQ(pane.windowRect().left - area.left, c.expect.x) << c.at.x;
    EXPECT_EQ(pane.windowRect().top - area.top, c.expect.y) << c.at.y;
    EXPECT_EQ(pane.windowRect().Width(), inner.cx);
  }
  pane.DestroyWindow();

  Dialog alone(Res().dialogs.at(177));
  ASSERT_TRUE(alone.Create());
  EXPECT_FALSE(alone.isChild());
  EXPECT_EQ(alone.windowRect().Width(), inner.cx + 2 * kDialogBorder);
  alone.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
}  // namespace plat
