/*
 * Drives scroll views on a headless backend and compares their pixels, scroll positions, handler
 * calls and timers with worked-out values. Input enters through the view's User... methods or the
 * backend's key and clock calls, runs the view's handlers, and changes the back buffer. Presenting
 * then copies the changed parts to the surface that ui.Shown returns, so a test can tell what was
 * painted from what reached the screen. After creating or invalidating a view, a test calls Flush
 * before it reads pixels. The small view classes paint predictable content or record calls, and
 * the fixture installs a fresh backend for each test.
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/child_frame.h"
#include "platform/ui/headless.h"
#include "platform/ui/tests/band_view.h"

namespace plat {
namespace {

// Content that differs at every pixel position, so a picture shifted by a pixel shows.
ColorRef ContentAt(int x, int y) { return Rgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x ^ y) * 3) & 0xFF); }

// Painting is limited to the clip box, so pixels the view fails to invalidate after a scroll keep
// their old content and show up as a mismatch. The draws counter tells how many paint calls an
// action caused.
class PatternView : public ScrollView {
 public:
  int draws = 0;
  void OnDraw(Dc& dc) override {
    ++draws;
    // Paints the content of the part being painted, in logical (content) coordinates.
    Rect clip = dc.GetClipBox();
    // The clip rectangle is half-open: right and bottom are not painted.
    for (int y = clip.top; y < clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) dc.SetPixel(x, y, ContentAt(x, y));
    }
  }
};

// A view with the rubber-band protocol of the editor: the press captures and confines the mouse,
// moves redraw an XOR frame, Esc erases it and lets the mouse go.
class BandView : public BandScrollView {
 public:
  void OnDraw(Dc& dc) override {
    Rect clip = dc.GetClipBox();
    dc.FillRect(clip, Brush::MakeSolid(Rgb(0, 0, 128)));
    dc.SelectPen(Pen{PenStyle::Solid, 1, Rgb(255, 255, 0)});
    // The lines give the band two background colours to cross, so erasing it has to restore both.
    for (int x = 0; x < totalSize().cx; x += 100) {
      dc.MoveTo(x, 0);
      dc.LineTo(x, totalSize().cy);
    }
  }
  void OnLButtonDown(uint32_t, Point p) override {
    dragging = true;
    // Start and end coincide at the press, so the first XorBand call draws a frame of no extent,
    // which later calls can erase and replace.
    start = end = p;
    CurrentUi().SetCapture(this);
    Point o = ClientToScreen({0, 0});
    // ClipCursor takes desktop coordinates, so the client area is shifted by the desktop position
    // of its own origin.
    Rect confine{o.x, o.y, o.x + clientSize().cx, o.y + clientSize().cy};
    CurrentUi().ClipCursor(&confine);
    XorBand();
  }
  void OnKeyPress(int key, int, uint32_t) override {
    if (key != vk::kEscape || !dragging) return;
    // A second XOR over the same frame restores the pixels beneath it, so this must run while
    // start and end still hold the frame last drawn.
    XorBand();
    dragging = false;
    CurrentUi().SetCapture(nullptr);
    CurrentUi().ClipCursor(nullptr);
  }
};

class View : public ::testing::Test {
 protected:
  // The backend is declared before the scope that installs it. Members are destroyed in reverse
  // order, so the scope ends while the backend still exists.
  HeadlessUi ui;
  ScopedUiBackend use{ui};
};

// Overlapping rectangles are counted twice, so the sum is never less than the area really covered.
long Area(const std::vector<Rect>& rects) {
  long a = 0;
  for (const Rect& r : rects) a += static_cast<long>(r.Width()) * r.Height();
  return a;
}

TEST_F(View, XorBandDraggedAcrossTheViewAndCancelledLeavesThePictureAsItWas) {
  BandView v;
  ASSERT_TRUE(v.Create(nullptr, Size{1600, 1200}));
  v.SetScrollSizes(Size{1600, 1200});
  v.Flush();
  ASSERT_NE(ui.Shown(v), nullptr);
  // A copy is needed here, since the shown surface changes with later presents.
  const Surface before = *ui.Shown(v);
  EXPECT_EQ(before, v.backBuffer());

  v.UserMouse(MouseMsg::LButtonDown, {5, 7}, mk::kLButton);
  EXPECT_EQ(ui.capture(), &v);
  ASSERT_TRUE(ui.cursorClip().has_value());
  for (int i = 1; i <= 40; ++i) {
    v.UserMouse(MouseMsg::Move, {5 + i * 39, 7 + i * 29}, mk::kLButton);
    // Only the two frames' edges go to the screen, never the whole view.
    EXPECT_LT(Area(ui.lastPresented(v)), 4 * (1600 + 1200) * 2);
  }
  EXPECT_NE(*ui.Shown(v), before);  // the band is on the screen
  // After 40 moves the band's corner is at 5 + 40 * 39 = 1565 and 7 + 40 * 29 = 1167. The point
  // (1565, 500) is therefore on its right edge, where XOR with white flips all colour bits.
  EXPECT_EQ(ui.Shown(v)->Get(1565, 500), before.Get(1565, 500) ^ kWhite);

  ui.KeyDown(v, vk::kEscape);
  ui.KeyUp(v, vk::kEscape);
  EXPECT_EQ(*ui.Shown(v), before);
  EXPECT_EQ(ui.capture(), nullptr);
  EXPECT_FALSE(ui.cursorClip().has_value());
}

TEST_F(View, ScrollBarsShowWhereTheContentDoesNotFit) {
  struct Case {
    Size total;
    bool h, v;
  };
  // An outer area of 400 x 300; a bar takes 16 pixels from the other axis.
  const Case cases[] = {
      {{400, 300}, false, false},
      {{401, 300}, true, true},   // the horizontal bar leaves 284 rows: too few
      {{400, 284}, false, false},
      {{401, 284}, true, false},
      {{384, 301}, false, true},
      {{385, 301}, true, true},
      {{1600, 1200}, true, true},
  };
  // A bar on one axis can force one on the other. Content of 385 x 301 needs a vertical bar, which
  // leaves 384 columns, one too few, so the horizontal bar appears too; at 384 columns it does
  // not.
  for (const Case& c : cases) {
    PatternView v;
    ASSERT_TRUE(v.Create(nullptr, Size{400, 300}));
    v.SetScrollSizes(c.total);
    EXPECT_EQ(v.hasHScroll(), c.h) << c.total.cx << "x" << c.total.cy;
    EXPECT_EQ(v.hasVScroll(), c.v) << c.total.cx << "x" << c.total.cy;
    EXPECT_EQ(v.clientSize(), (Size{400 - (c.v ? kScrollBarSize : 0), 300 - (c.h ? kScrollBarSize : 0)}));
    EXPECT_EQ(v.backBuffer().width(), v.clientSize().cx);
  }
}

TEST_F(View, ScrolledPictureMatchesAFreshPaintAtThatPosition) {
  // With both bars the client is 284 x 184, so the furthest position is (1316, 1016). The list has
  // moves along one axis and both, jumps longer than the client, where no old pixels can be
  // reused, and targets outside the range, such as (-50, 5000), which ends at (0, 1016).
  const Point moves[] = {{0, 37}, {53, 37}, {20, 10}, {20, 300}, {1000, 0}, {-50, 5000}, {1599, 1199}};
  PatternView v;
  ASSERT_TRUE(v.Create(nullptr, Size{300, 200}));
  v.SetScrollSizes(Size{1600, 1200});
  v.Flush();
  for (Point to : moves) {
    v.ScrollToPosition(to);
    v.Flush();
    Point at = v.scrollPosition();
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x, 1600 - v.clientSize().cx);
    EXPECT_LE(at.y, 1200 - v.clientSize().cy);
    bool mismatch = false;
    for (int y = 0; y < v.clientSize().cy && !mismatch; ++y) {
      for (int x = 0; x < v.clientSize().cx && !mismatch; ++x) {
        mismatch = ui.Shown(v)->Get(x, y) != ContentAt(x + at.x, y + at.y);
      }
    }
    EXPECT_FALSE(mismatch) << "after scrolling to " << to.x << "," << to.y;
  }
  // A small scroll paints only the uncovered strip.
  v.ScrollToPosition({100, 100});
  // Pending painting is finished before the counter is reset, so the count covers just the
  // three-row scroll that follows.
  v.Flush();
  v.draws = 0;
  v.ScrollToPosition({100, 103});
  v.UpdateWindow();
  EXPECT_EQ(v.draws, 1);
}

TEST_F(View, ScrollCommandsStepByLineAndPageAndStopAtTheEnds) {
  PatternView v;
  ASSERT_TRUE(v.Create(nullptr, Size{216, 216}));
  v.SetScrollSizes(Size{1000, 1000}, Size{150, 150}, Size{10, 10});  // client 200 x 200
  struct Step {
    bool vertical;
    ScrollCmd cmd;
    int thumb;
    Point expect;
  };
  const Step steps[] = {
      {true, ScrollCmd::LineDown, 0, {0, 10}},   {true, ScrollCmd::PageDown, 0, {0, 160}},
      {false, ScrollCmd::PageDown, 0, {150, 160}}, {true, ScrollCmd::LineUp, 0, {150, 150}},
      {true, ScrollCmd::Bottom, 0, {150, 800}},  {true, ScrollCmd::LineDown, 0, {150, 800}},
      {false, ScrollCmd::Thumb, 777, {777, 800}}, {false, ScrollCmd::Thumb, 900, {800, 800}},
      {true, ScrollCmd::Top, 0, {800, 0}},       {true, ScrollCmd::PageUp, 0, {800, 0}},
  };
  // The steps build on each other: a line down gives 10, a page down 160, a line up 150.
  // Reordering the table changes the expected positions.
  for (const Step& s : steps) {
    v.UserScroll(s.vertical, s.cmd, s.thumb);
    EXPECT_EQ(v.scrollPosition(), s.expect) << static_cast<int>(s.cmd);
  }
}

TEST_F(View, InvalidateErasesOnlyWhenAskedAndOnlyTheGivenPart) {
  struct Marker : ScrollView {
    void OnDraw(Dc& dc) override { dc.SetPixel(5, 5, kBlack); }  // draws one dot, nothing else
  } v;
  ASSERT_TRUE(v.Create(nullptr, Size{50, 50}));
  v.SetBackground(Rgb(200, 200, 200));
  v.Flush();
  // The red dots go straight into the back buffer, and OnDraw never paints there, so they vanish
  // only when the background is erased.
  v.backBuffer().Set(1, 1, Rgb(255, 0, 0));
  v.backBuffer().Set(30, 30, Rgb(255, 0, 0));
  v.MarkChanged(v.clientRect());
  v.Present();

  v.InvalidateRect(Rect{0, 0, 10, 10}, false);
  v.Flush();
  EXPECT_EQ(ui.Shown(v)->Get(1, 1), Rgb(255, 0, 0));  // not erased
  EXPECT_EQ(ui.lastPresented(v), (std::vector<Rect>{{0, 0, 10, 10}}));

  v.InvalidateRect(Rect{0, 0, 10, 10}, true);
  v.Flush();
  EXPECT_EQ(ui.Shown(v)->Get(1, 1), Rgb(200, 200, 200));
  EXPECT_EQ(ui.Shown(v)->Get(5, 5), kBlack);
  EXPECT_EQ(ui.Shown(v)->Get(30, 30), Rgb(255, 0, 0));  // outside the part: untouched

  // A part inside a pending one keeps the stronger erase; one outside the client is dropped.
  v.backBuffer().Set(2, 2, Rgb(255, 0, 0));
  v.InvalidateRect(Rect{0, 0, 20, 20}, true);
  v.InvalidateRect(Rect{0, 0, 5, 5}, false);
  v.InvalidateRect(Rect{60, 60, 70, 70}, true);
  v.Flush();
  // The pixel (2, 2) lies in both requests, so it would still be red if the later one without
  // erase had won.
  EXPECT_EQ(ui.Shown(v)->Get(2, 2), Rgb(200, 200, 200));
  EXPECT_EQ(ui.lastPresented(v), (std::vector<Rect>{{0, 0, 20, 20}}));
}

TEST_F(View, MouseAndKeyInputReachTheHandlersWithTheirFlags) {
  struct Recorder : ScrollView {
    std::vector<std::string> log;
    void Add(const char* what, uint32_t flags, Point p) {
      log.push_back(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnLButtonDown(uint32_t f, Point p) override { Add("ldown", f, p); }
    void OnLButtonUp(uint32_t f, Point p) override { Add("lup", f, p); }
    void OnLButtonDblClk(uint32_t f, Point p) override { Add("ldbl", f, p); }
    void OnRButtonDown(uint32_t f, Point p) override { Add("rdown", f, p); }
    void OnRButtonUp(uint32_t f, Point p) override { Add("rup", f, p); }
    void OnMouseMove(uint32_t f, Point p) override { Add("move", f, p); }
    void OnKeyPress(int k, int r, uint32_t f) override {
      // The held state is read inside the handler, which shows it is already updated when the
      // handler runs.
      log.push_back("kdown " + std::to_string(k) + " " + std::to_string(r) + " " + std::to_string(f) +
                    (IsKeyHeld(vk::kShift) ? " shift" : ""));
    }
    void OnKeyRelease(int k, int, uint32_t f) override { log.push_back("kup " + std::to_string(k) + " " + std::to_string(f)); }
    void OnChar(uint32_t ch, int, uint32_t) override { log.push_back("char " + std::to_string(ch)); }
    void OnSetFocus() override { log.push_back("focus"); }
    void OnKillFocus() override { log.push_back("blur"); }
  } v;
  ASSERT_TRUE(v.Create(nullptr, Size{100, 100}));
  v.UserFocus(true);
  v.UserMouse(MouseMsg::LButtonDown, {3, 4}, mk::kLButton | mk::kShift);
  v.UserMouse(MouseMsg::Move, {5, 6}, mk::kLButton | mk::kControl);
  v.UserMouse(MouseMsg::LButtonUp, {5, 6}, 0);
  v.UserMouse(MouseMsg::LButtonDblClk, {5, 6}, mk::kLButton);
  v.UserMouse(MouseMsg::RButtonDown, {7, 8}, mk::kRButton);
  v.UserMouse(MouseMsg::RButtonUp, {7, 8}, 0);
  ui.KeyDown(v, vk::kShift);
  ui.KeyDown(v, vk::kShift);  // auto-repeat: the key was down before
  ui.KeyUp(v, vk::kShift);
  ui.KeyDown(v, vk::kLeft);   // an extended key
  ui.KeyDown(v, vk::kNumpad0 + 1);
  v.UserChar('a');
  v.UserFocus(false);
  v.UserFocus(false);  // no second loss
  // Mouse flags add up: 5 is left button 1 plus Shift 4, and 9 is 1 plus Control 8. In key flags
  // 256 marks an extended key, 16384 a key that was already down, and 49152 adds the release bit
  // 32768 to that.
  const std::vector<std::string> expect = {
      "focus",
      "ldown 5 3,4",
      "move 9 5,6",
      "lup 0 5,6",
      "ldbl 1 5,6",
      "rdown 2 7,8",
      "rup 0 7,8",
      "kdown 16 1 0 shift",
      "kdown 16 1 16384 shift",
      "kup 16 49152",
      "kdown 37 1 256",
      "kdown 97 1 0",
      "char 97",
      "blur",
  };
  EXPECT_EQ(v.log, expect);
  // Left was pressed and not released above, so it still counts as held.
  EXPECT_TRUE(IsKeyHeld(vk::kLeft));
  EXPECT_FALSE(IsKeyHeld(vk::kShift));
}

TEST_F(View, ClientPointsMapToTheDesktopThroughTheChildFrame) {
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Main", Rect{0, 0, 800, 600}));
  MdiClient mdi(frame);
  mdi.SetArea(Size{780, 520}, Point{10, 60});
  ChildFrame child;
  ASSERT_TRUE(child.Create(mdi, "Screen1", Rect{20, 30, 420, 330}));
  PatternView v;
  ASSERT_TRUE(v.Create(child));
  // The corner adds the MDI area's origin, the child's position inside it, and the child's border
  // and caption; the main frame sits at (0, 0) and adds nothing.
  Point corner{10 + 20 + kChildBorder, 60 + 30 + kChildBorder + kChildCaption};
  EXPECT_EQ(v.ClientToScreen({0, 0}), corner);
  EXPECT_EQ(v.ClientToScreen({7, 9}), (Point{corner.x + 7, corner.y + 9}));
  EXPECT_EQ(v.ScreenToClient({corner.x + 7, corner.y + 9}), (Point{7, 9}));

  // A context menu at a client point opens at its desktop position; its command reaches the view.
  MenuItem popup;
  MenuItem copy;
  copy.id = 57634;
  copy.text = "Copy";
  popup.items.push_back(copy);
  int copies = 0;
  v.OnCommand(57634, [&] { ++copies; });
  // The answer must be queued before the menu is tracked, because the call returns with the choice
  // already made and its command run.
  ui.QueuePopupAnswer(57634);
  EXPECT_EQ(TrackPopupMenu(popup, v.ClientToScreen({7, 9}), v), 57634u);
  ASSERT_EQ(ui.popups().size(), 1u);
  EXPECT_EQ(ui.popups()[0].at, (Point{corner.x + 7, corner.y + 9}));
  EXPECT_EQ(copies, 1);
}

// A view whose own creation step refuses is taken down again and leaves its child frame empty.
TEST_F(View, CreationRefusedByTheViewFails) {
  struct Refusing : ScrollView {
    int OnCreate() override {
      ++calls;
      return refuse ? -1 : 0;
    }
    bool refuse = true;
    int calls = 0;
  };
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Main", Rect{0, 0, 800, 600}));
  MdiClient mdi(frame);
  ChildFrame child;
  ASSERT_TRUE(child.Create(mdi, "Screen1", Rect{20, 30, 420, 330}));
  Refusing v;
  EXPECT_FALSE(v.Create(child));
  EXPECT_EQ(v.calls, 1);
  EXPECT_FALSE(v.created());
  EXPECT_EQ(child.view(), nullptr);
  v.refuse = false;
  // The same view and child frame are used again, which works only if the refused attempt left
  // neither of them occupied.
  EXPECT_TRUE(v.Create(child));
  EXPECT_EQ(child.view(), &v);
}

TEST_F(View, TimerInputIsPresentedLikeMouseInput) {
  struct Blink : ScrollView {
    void OnTimer(uint32_t) override {
      Dc dc(&backBuffer());
      dc.SetPixel(3, 3, kBlack);
      // The handler marks the pixel as changed but does not present it, so seeing it on the screen
      // proves that presenting follows the timer call.
      MarkChanged(Rect{3, 3, 4, 4});
    }
  } v;
  ASSERT_TRUE(v.Create(nullptr, Size{10, 10}));
  v.Flush();
  ASSERT_TRUE(v.SetTimer(1, 100));
  EXPECT_EQ(ui.Advance(100), 1);
  EXPECT_EQ(ui.Shown(v)->Get(3, 3), kBlack);
  // Destroying the window must remove both its shown surface and its running timer.
  v.DestroyWindow();
  EXPECT_EQ(ui.Shown(v), nullptr);
  EXPECT_FALSE(ui.TimerRunning(v, 1));
}

}  // namespace
}  // namespace plat
