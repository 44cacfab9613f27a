// Child windows holding views in a real frame: layout, maximise and restore, what the screen
// shows of a view, a rubber band drawn and cancelled through the toolkit's events, cursors, keys
// and the main loop.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/scrolbar.h>

#include "platform/ui/child_frame.h"
#include "platform/ui/tests/band_view.h"
#include "platform/ui/view.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"
#include "platform/wx/wx_internal.h"
#include "platform/wx/wx_ui.h"


namespace plat {
namespace {

// A screen being edited: white, a grid of dots every 20 pixels, a few figures, and the XOR
// rubber-band protocol of the editor on the left button and Esc.
class ScreenView : public BandScrollView {
 public:
  void OnDraw(Dc& dc) override {
    Rect clip = dc.GetClipBox();
    dc.FillRect(Rect{0, 0, 640, 480}, Brush::MakeSolid(kWhite));
    for (int y = (clip.top / 20) * 20; y < std::min(clip.bottom, 480); y += 20) {
      for (int x = (clip.left / 20) * 20; x < std::min(clip.right, 640); x += 20) dc.SetPixel(x, y, Rgb(0, 0, 160));
    }
    dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
    dc.SelectBrush(Brush::MakeSolid(Rgb(0, 160, 0)));
    dc.Rectangle(40, 40, 200, 120);
    dc.SelectBrush(Brush::MakeSolid(Rgb(200, 0, 0)));
    dc.Ellipse(240, 60, 360, 180);
    dc.MoveTo(40, 300);
    dc.LineTo(600, 300);
  }
  void OnLButtonDown(uint32_t, Point p) override {
    dragging = true;
    start = end = p;
    CurrentUi().SetCapture(this);
    XorBand();
  }
  void OnKeyPress(int key, int, uint32_t) override {
    lastKey = key;
    if (key == vk::kLeft || key == vk::kUp || key == vk::kRight || key == vk::kDown) arrows.push_back(key);
    if (key != vk::kEscape || !dragging) return;
    XorBand();
    dragging = false;
    CurrentUi().SetCapture(nullptr);
  }
  int lastKey = 0;
  std::vector<int> arrows;
};

Surface Icon(ColorRef c) {
  Surface s(32, 32, kWhite);
  Dc dc(&s);
  dc.SelectBrush(Brush::MakeSolid(c));
  dc.Rectangle(4, 4, 28, 28);
  return s;
}

class ChildGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWx()) GTEST_SKIP() << "no display";
    use.emplace(ui);
    ASSERT_TRUE(frame.Create("Qx - test", Rect{0, 0, 1000, 760}));
    PumpWxEvents(3);
    mdi.emplace(frame);
  }
  // A screen view in a child window of the main frame, the frame active under the window manager
  // and the view holding the keyboard, for keys typed as a user types them.
  void OpenFocusedView(ChildFrame& a, ScreenView& v) {
    ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD", Rect{0, 0, 500, 400}));
    ASSERT_TRUE(v.Create(a));
    v.SetScrollSizes(Size{640, 480});
    PumpWxEvents(3);
    ASSERT_EQ(ActivateShownWindow("Qx - test"), 0);
    wxi::FocusView(v);
    PumpWxEvents(2);
    ASSERT_TRUE(v.hasFocus());
  }
  void TearDown() override {
    if (!use) return;
    mdi.reset();
    frame.DestroyWindow();
    PumpWxEvents(2);
  }
  // What the screen shows of a view's client area.
  std::vector<uint8_t> ScreenOf(const ScrollView& v) {
    Point o = v.ClientToScreen({0, 0});
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(CaptureScreen(o.x, o.y, v.clientSize().cx, v.clientSize().cy, rgb));
    return rgb;
  }
  ColorRef ScreenAt(const ScrollView& v, Point p) {
    Point o = v.ClientToScreen(p);
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(CaptureScreen(o.x, o.y, 1, 1, rgb));
    return rgb.size() == 3 ? Rgb(rgb[0], rgb[1], rgb[2]) : 0xFFFFFFFFu;
  }

  WxUi ui;
  std::optional<ScopedUiBackend> use;
  FrameWindow frame;
  std::optional<MdiClient> mdi;
};

TEST_F(ChildGui, TwoChildWindowsWithViewsMaximiseRestoreAndLookLikeAnEditor) {
  ChildFrame a, b;
  ScreenView va, vb;
  ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD - screen 1", Rect{10, 10, 520, 420}));
  a.SetBigIcon(Icon(Rgb(0, 128, 255)));
  ASSERT_TRUE(va.Create(a));
  va.SetScrollSizes(Size{640, 480});
  ASSERT_TRUE(b.Create(*mdi, "SCREEN2.PAD - screen 2", Rect{300, 100, 960, 640}));
  b.SetBigIcon(Icon(Rgb(255, 128, 0)));
  ASSERT_TRUE(vb.Create(b));
  vb.SetScrollSizes(Size{640, 480});
  va.Flush();
  vb.Flush();
  PumpWxEvents(5);

  // The work space is the frame's inside; the native child windows sit at the model's places.
  Size area = mdi->area();
  EXPECT_GT(area.cx, 900);
  EXPECT_GT(area.cy, 600);
  wxWindow* na = wxi::ChildWindowOf(&a);
  ASSERT_NE(na, nullptr);
  EXPECT_EQ(na->GetRect(), wxRect(10, 10, 510, 410));
  EXPECT_TRUE(va.hasHScroll() && va.hasVScroll());  // 640 x 480 does not fit in a's client area
  EXPECT_FALSE(vb.hasHScroll());

  // What the screen shows of the view is its back buffer.
  EXPECT_EQ(ScreenAt(vb, {100, 80}), Rgb(0, 160, 0));
  EXPECT_EQ(ScreenAt(vb, {300, 120}), Rgb(200, 0, 0));

  // The maximise box of a maximises it over the whole work space; its view follows.
  ASSERT_TRUE(ui.SendChildClick(a, Point{a.maximizeBox().left + 3, a.maximizeBox().top + 3}));
  PumpWxEvents(3);
  EXPECT_TRUE(a.IsZoomed());
  EXPECT_EQ(mdi->active(), &a);
  EXPECT_EQ(na->GetRect(), wxRect(0, 0, area.cx, area.cy));
  EXPECT_EQ(va.outerSize(), (Size{area.cx, area.cy - kChildCaption}));
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/child_windows_maximised.png"));

  // A double click on the caption restores it.
  ASSERT_TRUE(ui.SendChildClick(a, Point{a.captionRect().left + 40, a.captionRect().top + 5}, true));
  PumpWxEvents(3);
  EXPECT_EQ(a.showState(), ChildShow::Normal);
  EXPECT_EQ(na->GetRect(), wxRect(10, 10, 510, 410));
  va.ScrollToPosition({0, 0});
  PumpWxEvents(3);
  EXPECT_EQ(ScreenAt(va, {100, 80}), Rgb(0, 160, 0));

  // Where the two overlap, the screen shows the child on top of the Z order.
  Point overlap = va.ClientToScreen({300, 120});  // a's red circle, under b
  Point inB = vb.ScreenToClient(overlap);
  ASSERT_EQ(va.backBuffer().Get(300, 120), Rgb(200, 0, 0));
  ASSERT_EQ(vb.backBuffer().Get(inB.x, inB.y), kWhite);
  a.UserActivate();
  PumpWxEvents(3);
  EXPECT_EQ(ScreenAt(va, {300, 120}), Rgb(200, 0, 0));
  b.UserActivate();
  PumpWxEvents(3);
  EXPECT_EQ(ScreenAt(vb, inB), kWhite);
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/child_windows.png"));

  // The close box takes the child and its view down.
  ASSERT_TRUE(ui.SendChildClick(b, Point{b.closeBox().left + 3, b.closeBox().top + 3}));
  PumpWxEvents(2);
  EXPECT_FALSE(b.created());
  EXPECT_FALSE(vb.created());
  EXPECT_EQ(mdi->active(), &a);
}

TEST_F(ChildGui, RubberBandThroughTheToolkitLeavesTheScreenAsItWasAfterEsc) {
  ChildFrame a;
  ScreenView v;
  ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD", Rect{0, 0, 700, 560}));
  ASSERT_TRUE(v.Create(a));
  v.SetScrollSizes(Size{640, 480});
  v.Flush();
  PumpWxEvents(4);
  std::vector<uint8_t> before = ScreenOf(v);

  ui.SendMouse(v, MouseMsg::LButtonDown, {30, 30}, mk::kLButton);
  for (int i = 1; i <= 20; ++i) ui.SendMouse(v, MouseMsg::Move, {30 + i * 25, 30 + i * 19}, mk::kLButton);
  PumpWxEvents(1);
  EXPECT_EQ(ui.capture(), &v);
  EXPECT_NE(ScreenOf(v), before);
  ui.SendKey(v, WXK_ESCAPE, true);
  ui.SendKey(v, WXK_ESCAPE, false);
  PumpWxEvents(1);
  EXPECT_EQ(v.lastKey, vk::kEscape);
  EXPECT_EQ(ui.capture(), nullptr);
  EXPECT_EQ(ScreenOf(v), before);
}

// Arrow keys typed on a view as a user types them: every press reaches the view, which keeps the
// keyboard. Left to the toolkit, the first press moved the keyboard on to the next window of the
// frame, and the later ones reached no view.
TEST_F(ChildGui, EveryArrowKeyPressReachesTheView) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  ChildFrame a;
  ScreenView v;
  OpenFocusedView(a, v);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Xdotool({"key", "--delay", "30", "Right", "Right", "Down", "Left", "Up", "Up"}), 0);
  PumpUntil([&] { return v.arrows.size() >= 6; });
  EXPECT_EQ(v.arrows, (std::vector<int>{vk::kRight, vk::kRight, vk::kDown, vk::kLeft, vk::kUp, vk::kUp}));
  EXPECT_TRUE(v.hasFocus());
}

// Escape typed on a view while a rubber band is drawn reaches the view, which ends the band: the
// frame, which has no Cancel, took the key for itself before the view saw it.
TEST_F(ChildGui, EscapeTypedOnAViewReachesTheView) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  ChildFrame a;
  ScreenView v;
  OpenFocusedView(a, v);
  if (HasFatalFailure()) return;
  ui.SendMouse(v, MouseMsg::LButtonDown, {30, 30}, mk::kLButton);
  ui.SendMouse(v, MouseMsg::Move, {130, 90}, mk::kLButton);
  PumpWxEvents(1);
  ASSERT_TRUE(v.dragging);
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  PumpUntil([&] { return v.lastKey == vk::kEscape; });
  EXPECT_EQ(v.lastKey, vk::kEscape);
  EXPECT_FALSE(v.dragging);
  EXPECT_TRUE(v.hasFocus());
}

// The child windows are switched on the keyboard as the desktop's windows inside a window are:
// Ctrl+F6 and Ctrl+Tab to the next, Ctrl+Shift+F6 and Ctrl+Shift+Tab back, typed as a user types
// them while a view holds the keyboard; the view of the child that comes up takes the keyboard.
TEST_F(ChildGui, CtrlF6AndCtrlTabSwitchTheChildWindows) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  ChildFrame a, b, c;
  ScreenView va, vb, vc;
  ASSERT_TRUE(a.Create(*mdi, "MAIN.PAD", Rect{0, 0, 500, 400}));
  ASSERT_TRUE(va.Create(a));
  ASSERT_TRUE(b.Create(*mdi, "LEVEL.PAD", Rect{40, 40, 540, 440}));
  ASSERT_TRUE(vb.Create(b));
  OpenFocusedView(c, vc);
  if (HasFatalFailure()) return;
  ASSERT_EQ(mdi->active(), &c);
  struct Step {
    const char* keys;
    ChildFrame* active;
    ScreenView* view;
  };
  for (const Step& s : {Step{"ctrl+F6", &b, &vb}, Step{"ctrl+shift+F6", &c, &vc}, Step{"ctrl+Tab", &b, &vb},
                        Step{"ctrl+Tab", &a, &va}, Step{"ctrl+shift+Tab", &b, &vb}}) {
    SCOPED_TRACE(s.keys);
    ASSERT_EQ(Xdotool({"key", s.keys}), 0);
    PumpUntil([&] { return mdi->active() == s.active; });
    EXPECT_EQ(mdi->active(), s.active) << (mdi->active() ? mdi->active()->caption() : "none");
    PumpUntil([&] { return s.view->hasFocus(); });
    EXPECT_TRUE(s.view->hasFocus());
  }
}

TEST_F(ChildGui, CursorPicturesShowOverTheViewAndTheWaitCursorNests) {
  ChildFrame a;
  ScreenView v;
  ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD", Rect{0, 0, 400, 300}));
  ASSERT_TRUE(v.Create(a));
  PumpWxEvents(2);
  CursorSet set = ParseCursors("cursor 291 \"place\" hot=1,1\n.X.\nXoX\n.*.\nend\n");
  ui.RegisterCursor(set.cursors.at(0));
  ui.SendMouse(v, MouseMsg::Move, {10, 10}, 0);  // the pointer is over the view
  ui.SetCursorShape(291);
  wxWindow* shown = wxi::CursorWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->GetCursor().IsOk());
  EXPECT_EQ(ui.cursorShape(), 291);
  {
    WaitCursor outer;
    WaitCursor inner;
    EXPECT_TRUE(wxIsBusy());
  }
  EXPECT_FALSE(wxIsBusy());
}

// The native scroll bar of a view (vertical or horizontal) among a child window's descendants.
wxScrollBar* FindBar(wxWindow* w, bool vertical) {
  for (wxWindow* c : w->GetChildren()) {
    if (auto* bar = dynamic_cast<wxScrollBar*>(c); bar && bar->IsVertical() == vertical) return bar;
    if (wxScrollBar* found = FindBar(c, vertical)) return found;
  }
  return nullptr;
}

TEST_F(ChildGui, ScrollBarsMoveTheViewByLinesPagesAndThumb) {
  ChildFrame a;
  ScreenView v;
  ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD", Rect{0, 0, 300, 250}));
  ASSERT_TRUE(v.Create(a));
  v.SetScrollSizes(Size{640, 480}, Size{100, 100}, Size{20, 20});
  v.Flush();
  PumpWxEvents(2);
  wxScrollBar* vbar = FindBar(wxi::ChildWindowOf(&a), true);
  wxScrollBar* hbar = FindBar(wxi::ChildWindowOf(&a), false);
  ASSERT_NE(vbar, nullptr);
  ASSERT_NE(hbar, nullptr);
  EXPECT_TRUE(vbar->IsShown());
  EXPECT_EQ(vbar->GetRange(), 480);
  EXPECT_EQ(vbar->GetThumbSize(), v.clientSize().cy);
  auto send = [](wxScrollBar* bar, wxEventType type, int pos) {
    wxScrollEvent e(type, bar->GetId(), pos, bar->IsVertical() ? wxVERTICAL : wxHORIZONTAL);
    e.SetEventObject(bar);
    bar->ProcessWindowEvent(e);
  };
  send(vbar, wxEVT_SCROLL_LINEDOWN, 0);
  EXPECT_EQ(v.scrollPosition(), (Point{0, 20}));
  send(vbar, wxEVT_SCROLL_PAGEDOWN, 0);
  EXPECT_EQ(v.scrollPosition(), (Point{0, 120}));
  send(hbar, wxEVT_SCROLL_THUMBTRACK, 37);
  EXPECT_EQ(v.scrollPosition(), (Point{37, 120}));
  EXPECT_EQ(vbar->GetThumbPosition(), 120);  // the bar follows the model
  PumpWxEvents(2);
  // The screen shows the content moved by the scroll position: the red circle's middle (300, 150)
  // and the line along y = 300.
  EXPECT_EQ(ScreenAt(v, {300 - 37, 150 - 120}), Rgb(200, 0, 0));
  EXPECT_EQ(ScreenAt(v, {100 - 37, 300 - 120}), kBlack);
  EXPECT_EQ(ScreenAt(v, {100 - 37, 301 - 120}), kWhite);
}

TEST_F(ChildGui, FrameTakenDownBeforeItsChildrenLeavesNothingBehind) {
  ChildFrame a;
  ScreenView v;
  ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD", Rect{0, 0, 400, 300}));
  ASSERT_TRUE(v.Create(a));
  frame.DestroyWindow();
  PumpWxEvents(2);  // the native windows go
  v.Invalidate();
  v.Flush();  // the model goes on without them
  a.UserMaximize();
  a.DestroyWindow();
  EXPECT_FALSE(v.created());
  mdi.reset();
}

// Making a child's native window reports the work space's place again, which changes the work
// space while its children are being given windows: the child still gets exactly one.
TEST_F(ChildGui, AChildMadeWhileTheWorkSpaceChangesGetsOneWindow) {
  wxWindow* space = wxi::WorkSpaces().at(&frame);
  auto hosts = [&] {
    int n = 0;
    for (wxWindow* w : space->GetChildren()) n += !wxTheApp->IsScheduledForDestruction(w);
    return n;
  };
  mdi->SetArea(Size{1, 1}, Point{0, 0});  // not the work space's real size: the next report changes it
  ChildFrame a;
  ASSERT_TRUE(a.Create(*mdi, "SCREEN1.PAD", Rect{0, 0, 400, 300}));
  PumpWxEvents(3);
  EXPECT_GT(mdi->area().cx, 1);
  EXPECT_EQ(hosts(), 1);
  a.DestroyWindow();
  PumpWxEvents(3);
  EXPECT_EQ(hosts(), 0);
}

TEST(WxKeys, EveryKeyTheEditorReadsHasItsNumber) {
  struct Case {
    int wxKey;
    int virtualKey;
    bool extended;
  };
  const Case cases[] = {
      {WXK_TAB, 0x09, false},          {WXK_BACK, 0x08, false},        {WXK_DELETE, 0x2E, true},
      {WXK_NUMPAD_DELETE, 0x2E, false}, {WXK_LEFT, 0x25, true},         {WXK_NUMPAD_LEFT, 0x25, false},
      {WXK_DOWN, 0x28, true},          {WXK_SHIFT, 0x10, false},       {WXK_CONTROL, 0x11, false},
      {WXK_ALT, 0x12, false},          {WXK_RETURN, 0x0D, false},      {WXK_NUMPAD_ENTER, 0x0D, true},
      {WXK_ESCAPE, 0x1B, false},       {WXK_NUMPAD1, 97, false},       {WXK_NUMPAD4, 100, false},
      {WXK_F2, 113, false},            {WXK_F4, 115, false},           {WXK_F9, 120, false},
      {WXK_F11, 122, false},           {'q', 81, false},               {'A', 65, false},
      {'7', 0x37, false},              {WXK_NUMPAD_ADD, 0x6B, false},  {WXK_NUMPAD_DIVIDE, 0x6F, true},
      {WXK_F1, 0x70, false},           {WXK_F24, 0x87, false},         {WXK_HOME, 0x24, true},
      {'#', 0, false},
  };
  for (const Case& c : cases) {
    wxi::KeyInfo k = wxi::MapKey(c.wxKey);
    EXPECT_EQ(k.virtualKey, c.virtualKey) << c.wxKey;
    EXPECT_EQ(k.extended, c.extended) << c.wxKey;
    // The way back gives a key with the same number.
    if (c.virtualKey != 0) {
      EXPECT_EQ(wxi::MapKey(wxi::WxKeyOf(c.virtualKey)).virtualKey, c.virtualKey) << c.wxKey;
    }
  }
}

TEST_F(ChildGui, MainLoopRunsUntilTheFrameClosesWithAModalDialogInside) {
  static const ResourceSet res = ParseResources("dialog 7 \"Nested\"\n  button 1 \"OK\" default\nend\n");
  class SelfClosing : public Dialog {
   public:
    SelfClosing() : Dialog(res.dialogs.at(7)) {}
    bool OnInitDialog() override {
      Dialog::OnInitDialog();
      SetTimer(1, 30);
      return true;
    }
    void OnTimer(uint32_t) override {
      KillTimer(1);
      EndDialog(kIdOk);
    }
  };
  int result = 0;
  // Started from within the loop: a modal dialog, then the frame's close box.
  wxTheApp->CallAfter([&] {
    SelfClosing d;
    result = d.DoModal();
    wxTheApp->CallAfter([&] { frame.UserClose(); });
  });
  mdi.reset();
  EXPECT_EQ(ui.RunMainLoop(frame), 0);
  EXPECT_EQ(result, kIdOk);
  EXPECT_FALSE(frame.created());
}

}  // namespace
}  // namespace plat
