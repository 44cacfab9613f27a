/*
 * Checks the child windows of a multi-document frame on the headless back end: stacking,
 * activation, switch keys, the rectangles of each show state, and how views, forms and bars share
 * the client area. The tests act through the User... calls and the work space, then read back the
 * z-order, the active child and the rectangles. The Mdi fixture supplies a frame, a work space and
 * three children that write their activations to one shared log. The children are not created
 * there, as the order of creation is part of what each test sets up.
 */
#include "platform/ui/child_frame.h"

#include <gtest/gtest.h>

#include "platform/ui/headless.h"
#include "platform/ui/resources.h"
#include "platform/ui/view.h"

namespace plat {
namespace {

class Child : public ChildFrame {
 public:
  // Null in a child that the fixture does not own, such as the local one in the switch key test,
  // so OnActivate looks before writing.
  std::string* log = nullptr;
  void OnActivate(bool on) override {
    // Going from A to B is logged as "A- B+ ", which shows the order of the calls as well as their
    // number.
    if (log) *log += caption() + (on ? "+ " : "- ");
  }
  void OnSize() override { ++sizes; }
  int sizes = 0;
};

class Mdi : public ::testing::Test {
 protected:
  // The work space lies at (50, 80) on the desktop, so a mix-up of work space and desktop
  // coordinates shows in the results.
  Mdi() {
    frame.Create("Main", Rect{0, 0, 1000, 800});
    mdi.SetArea(Size{900, 700}, Point{50, 80});
    for (Child* c : {&a, &b, &c}) c->log = &log;
  }
  // The captions from the front child to the rear one, hidden children included.
  std::vector<std::string> Z() const {
    std::vector<std::string> z;
    for (ChildFrame* f : mdi.zOrder()) z.push_back(f->caption());
    return z;
  }
  // The order of the members counts: the back end is in use before a window is built, and the
  // children are destroyed before the log and the work space they use.
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  FrameWindow frame;
  MdiClient mdi{frame};
  std::string log;
  Child a, b, c;
};

TEST_F(Mdi, NewChildrenGoOnTopAndActivateHiddenOnesKeepTheirPlace) {
  ASSERT_TRUE(a.Create(mdi, "A", Rect{0, 0, 300, 200}));
  ASSERT_TRUE(b.Create(mdi, "B", Rect{40, 40, 340, 240}));
  ASSERT_TRUE(c.Create(mdi, "C", Rect{80, 80, 380, 280}, /*visible=*/false));
  EXPECT_EQ(Z(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(mdi.active(), &b);
  // The child that loses activation is told before the one that gains it. C was created hidden and
  // logs nothing, though it stands on top.
  EXPECT_EQ(log, "A+ A- B+ ");
  EXPECT_FALSE(mdi.Activate(c));  // hidden
  // The point is in work space coordinates and lies in all three rectangles; hidden C is passed
  // over, so B is hit. Taken as a desktop point it would be (50, 20) and hit A.
  EXPECT_EQ(mdi.ChildAt({100, 100}), &b);

  EXPECT_TRUE(mdi.Activate(a));
  EXPECT_EQ(Z(), (std::vector<std::string>{"A", "C", "B"}));
  mdi.Show(c, true);
  EXPECT_EQ(mdi.active(), &c);
  mdi.Show(c, false);
  EXPECT_EQ(mdi.active(), &a);  // the next shown child below

  // The order is C, A, B with C hidden. A goes to the rear, C is passed over and B becomes active.
  mdi.ActivateNext();  // A goes to the back
  EXPECT_EQ(mdi.active(), &b);
  EXPECT_EQ(Z().back(), "A");
  b.UserClose();
  EXPECT_EQ(mdi.active(), &a);
  // Closing B activates A, which thereby moves in front of the hidden C.
  EXPECT_EQ(Z(), (std::vector<std::string>{"A", "C"}));
}

// The frame's keys for its children: Ctrl+F6 and Ctrl+Tab go to the next child (the active one to
// the back), Ctrl+Shift+F6 and Ctrl+Shift+Tab to the one before, hidden children passed over;
// other keys, Alt with them, or no active child leave them to the rest of the frame.
TEST_F(Mdi, SwitchKeysCycleThroughTheShownChildren) {
  constexpr int kF6 = vk::kF1 + 5;
  EXPECT_FALSE(frame.UserFrameKey(kF6, false, true, false));  // no child yet
  ASSERT_TRUE(a.Create(mdi, "A", Rect{0, 0, 300, 200}));
  ASSERT_TRUE(b.Create(mdi, "B", Rect{40, 40, 340, 240}, /*visible=*/false));
  ASSERT_TRUE(c.Create(mdi, "C", Rect{80, 80, 380, 280}));
  Child d;
  ASSERT_TRUE(d.Create(mdi, "D", Rect{120, 120, 420, 320}));
  struct Step {
    int key;
    bool shift;
    const char* active;
  };
  // The shown children start as D, C, A. Three steps forward give C, A and D again; a step back
  // fetches the rear child, first A, then C. Tab forward then sends C to the rear and shows A, and
  // two steps back end at D.
  const Step steps[] = {{kF6, false, "C"},     {kF6, false, "A"},     {kF6, false, "D"},
                        {kF6, true, "A"},      {kF6, true, "C"},      {vk::kTab, false, "A"},
                        {vk::kTab, true, "C"}, {vk::kTab, true, "D"}};
  for (const Step& s : steps) {
    EXPECT_TRUE(frame.UserFrameKey(s.key, s.shift, /*ctrl=*/true, /*alt=*/false));
    ASSERT_NE(mdi.active(), nullptr);
    EXPECT_EQ(mdi.active()->caption(), s.active) << (s.key == kF6 ? "F6" : "Tab") << (s.shift ? " shift" : "");
  }
  // Plain F6, F6 with Alt, and Ctrl+F5 are refused and must leave D active.
  EXPECT_FALSE(mdi.UserSwitchKey(kF6, false, false, false));
  EXPECT_FALSE(mdi.UserSwitchKey(kF6, false, true, true));
  EXPECT_FALSE(mdi.UserSwitchKey(vk::kF1 + 4, false, true, false));
  EXPECT_EQ(mdi.active(), &d);
}

TEST_F(Mdi, RectanglesFollowTheShowState) {
  ASSERT_TRUE(a.Create(mdi, "A", Rect{10, 20, 310, 220}));
  EXPECT_EQ(a.frameRect(), (Rect{10, 20, 310, 220}));
  // A normal child loses the border on all four sides and the caption at the top.
  EXPECT_EQ(a.clientRect(), (Rect{10 + kChildBorder, 20 + kChildBorder + kChildCaption, 310 - kChildBorder, 220 - kChildBorder}));
  EXPECT_EQ(a.windowRect(), (Rect{60, 100, 360, 300}));  // on the desktop
  Rect close = a.closeBox();
  EXPECT_EQ(close.right, 310 - kChildBorder - 2);
  EXPECT_LT(a.maximizeBox().right, close.left);
  EXPECT_LT(a.minimizeBox().right, a.maximizeBox().right);

  a.UserMaximize();
  EXPECT_TRUE(a.IsZoomed());
  // Maximised, the frame fills the work space and has no border, so the client area loses just the
  // caption. The normal rectangle is kept for restoring.
  EXPECT_EQ(a.frameRect(), (Rect{0, 0, 900, 700}));
  EXPECT_EQ(a.clientRect(), (Rect{0, kChildCaption, 900, 700}));
  EXPECT_EQ(a.restoreRect(), (Rect{10, 20, 310, 220}));
  a.UserRestore();
  EXPECT_EQ(a.frameRect(), (Rect{10, 20, 310, 220}));

  a.UserMinimize();
  EXPECT_TRUE(a.IsIconic());
  // The minimised tile stands at the lower left corner of the 700 high work space, as high as a
  // caption and two borders.
  EXPECT_EQ(a.frameRect(), (Rect{0, 700 - kChildCaption - 2 * kChildBorder, kChildTileWidth, 700}));
  EXPECT_TRUE(a.clientRect().IsEmpty());
  ASSERT_TRUE(b.Create(mdi, "B", Rect{0, 0, 300, 200}));
  b.UserMinimize();
  EXPECT_EQ(b.frameRect().left, kChildTileWidth);  // the next free tile
  a.UserRestore();
  b.UserRestore();
  EXPECT_EQ(b.frameRect(), (Rect{0, 0, 300, 200}));

  // The work space resizes: a maximised child follows it.
  b.UserMaximize();
  mdi.SetArea(Size{600, 500}, Point{50, 80});
  EXPECT_EQ(b.frameRect(), (Rect{0, 0, 600, 500}));

  // Dragging keeps a usable size.
  b.UserRestore();
  // The 5 by 5 rectangle is widened to the least size with its upper left corner held in place.
  b.UserMoveTo(Rect{5, 5, 10, 10});
  EXPECT_EQ(b.frameRect(), (Rect{5, 5, 5 + kChildMinWidth, 5 + kChildMinHeight}));
}

TEST_F(Mdi, AMaximisedWorkSpaceStaysMaximisedAcrossActivationCreationAndClosing) {
  ASSERT_TRUE(a.Create(mdi, "A", Rect{0, 0, 300, 200}));
  ASSERT_TRUE(b.Create(mdi, "B", Rect{40, 40, 340, 240}));
  b.UserMaximize();
  // The maximised state belongs to the work space: it passes to the child that becomes active, and
  // the one before goes back to normal.
  a.UserActivate();
  EXPECT_TRUE(a.IsZoomed());
  EXPECT_EQ(b.showState(), ChildShow::Normal);
  ASSERT_TRUE(c.Create(mdi, "C", Rect{80, 80, 380, 280}));
  EXPECT_TRUE(c.IsZoomed());
  EXPECT_FALSE(a.IsZoomed());
  // Closing the maximised child hands the state back to A, the next one to become active.
  c.DestroyWindow();
  EXPECT_EQ(mdi.active(), &a);
  EXPECT_TRUE(a.IsZoomed());

  // Minimising the maximised child ends the maximised state; the next child is active.
  a.UserMinimize();
  EXPECT_EQ(mdi.active(), &b);
  EXPECT_EQ(b.showState(), ChildShow::Normal);
  // The only child left minimised stays active.
  b.UserClose();
  EXPECT_EQ(mdi.active(), &a);
  EXPECT_TRUE(a.IsIconic());
}

TEST_F(Mdi, TheViewFillsTheClientAreaAndTakesTheCommands) {
  ASSERT_TRUE(a.Create(mdi, "A", Rect{0, 0, 300, 200}));
  ASSERT_TRUE(b.Create(mdi, "B", Rect{40, 40, 340, 240}));
  ScrollView va, vb;
  ASSERT_TRUE(va.Create(a));
  ASSERT_TRUE(vb.Create(b));
  EXPECT_EQ(va.outerSize(), a.clientSize());
  // B was created last and is active, so its view gets the commands, not the view of A.
  EXPECT_EQ(frame.activeTarget(), &vb);
  a.UserActivate();
  EXPECT_EQ(frame.activeTarget(), &va);

  // Creation has already caused size calls, so the count is taken here to show that maximising
  // adds exactly one.
  int sizes = a.sizes;
  a.UserMaximize();
  EXPECT_EQ(va.outerSize(), (Size{900, 700 - kChildCaption}));
  EXPECT_EQ(a.sizes, sizes + 1);
  a.UserRestore();
  EXPECT_EQ(va.outerSize(), a.clientSize());

  Surface icon(32, 32, Rgb(1, 2, 3));
  a.SetBigIcon(icon);
  EXPECT_EQ(a.bigIcon(), icon);

  // With A gone, B is active again and the frame's commands go to B's view.
  a.DestroyWindow();  // takes its view down
  EXPECT_FALSE(va.created());
  EXPECT_EQ(frame.activeTarget(), &vb);
}

// A form: the controls of a dialog filling the child's client area.
class Form : public Dialog {
 public:
  explicit Form(const DialogTemplate& t) : Dialog(t) {}
  void OnSize(Size client) override { sizes.push_back(client); }
  void OnDestroy() override { ++destroyed; }
  std::vector<Size> sizes;
  int destroyed = 0;
};

TEST_F(Mdi, AFormFollowsTheClientAreaAndClosesWithTheChild) {
  static const ResourceSet res = ParseResources(R"RES(
dialog 9 "" size=100,60
  edit 10 pos=0,0,100,60 multiline
end
)RES");
  Form form(res.dialogs.at(9));
  ASSERT_TRUE(a.Create(mdi, "A", Rect{0, 0, 300, 200}));
  // Attaching the form creates it as a window of the child; the test never creates it itself.
  a.SetForm(&form);
  EXPECT_TRUE(form.created());
  EXPECT_EQ(form.parent(), &a);
  // An assertion, because back() on an empty vector is undefined.
  ASSERT_FALSE(form.sizes.empty());
  EXPECT_EQ(form.sizes.back(), a.clientSize());
  EXPECT_EQ(form.clientSize(), a.clientSize());
  a.UserMaximize();
  EXPECT_EQ(form.sizes.back(), (Size{900, 700 - kChildCaption}));
  EXPECT_EQ(form.windowRect().left, 50);  // the work space's screen origin
  // The form is taken down once with its child, and the child forgets its pointer. The form object
  // belongs to the test.
  a.DestroyWindow();
  EXPECT_FALSE(form.created());
  EXPECT_EQ(form.destroyed, 1);
  EXPECT_EQ(a.form(), nullptr);
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

// A child with a ruler along the top and one down the left edge.
class RuledChild : public ChildFrame {
 public:
  // Painted in a colour by id and counted; the picture has its size by the time it is filled.
  void OnPaintBar(ChildBar& bar) override {
    ++paints;
    bar.picture.Fill(bar.id == 1 ? kBlack : kWhite);
  }
  int paints = 0;
};

TEST(ChildBars, BarsTakeTheirEdgesAndTheViewTheRestInsideItsEdge) {
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  FrameWindow frame;
  frame.Create("Main", Rect{0, 0, 1000, 800});
  MdiClient mdi{frame};
  mdi.SetArea(Size{900, 700}, Point{0, 0});
  RuledChild c;
  ScrollView v;
  ASSERT_TRUE(c.Create(mdi, "A", Rect{0, 0, 300, 200}));
  ASSERT_TRUE(v.Create(c));
  c.SetViewEdge(2);
  c.AddBar(1, DockSide::Top, 12);
  c.AddBar(2, DockSide::Left, 11);
  const Rect client = c.clientRect();
  // Bars take their edges in the order they were added: the top bar gets the whole width, the left
  // bar starts 12 below it.
  EXPECT_EQ(c.barRect(1), (Rect{client.left, client.top, client.right, client.top + 12}));
  EXPECT_EQ(c.barRect(2), (Rect{client.left, client.top + 12, client.left + 11, client.bottom}));
  // The edge of 2 lies around the view inside the bars: 11 + 2 = 13 at the left, 12 + 2 = 14 at
  // the top. The view is thus 11 + 4 = 15 narrower and 12 + 4 = 16 lower than the client area.
  EXPECT_EQ(c.viewRect(), (Rect{client.left + 13, client.top + 14, client.right - 2, client.bottom - 2}));
  EXPECT_EQ(v.outerSize(), (Size{client.Width() - 15, client.Height() - 16}));
  // Each shown bar was painted at its size.
  EXPECT_GE(c.paints, 2);
  EXPECT_EQ(c.FindBar(2)->picture.height(), client.Height() - 12);

  // A hidden bar gives its strip back: the left bar moves up to the top and the view keeps just
  // its edge of 2 there.
  c.ShowBar(1, false);
  EXPECT_TRUE(c.barRect(1).IsEmpty());
  EXPECT_EQ(c.viewRect().top, client.top + 2);
  EXPECT_EQ(c.barRect(2).top, client.top);
}

}  // namespace
}  // namespace plat
