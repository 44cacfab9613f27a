#include "editor/frame/qx_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"
#include "editor/view/tests/view_test_support.h"
#include "platform/ui/frame.h"

namespace {

using view_test::Differences;

struct ScreenFrame : view_test::ViewFixture {
  ScreenFrame() {
    main.Create("Qx", plat::Rect{0, 0, 1200, 900});
    mdi.SetArea(plat::Size{1100, 800}, plat::Point{10, 60});
  }
  // A frame over a document of every type, sized to the screen.
  void Open(CQxWnd& f, CQxView& v, CQxDoc& d) {
    ASSERT_TRUE(f.CreateEditor(mdi, d, v, plat::Rect{30, 30, 300, 200}));
    v.SetupScreen(d);
    f.ArrangeToObject();
    f.ShowEditor();
    v.Flush();
  }
  plat::FrameWindow main;
  plat::MdiClient mdi{main};
};

TEST_F(ScreenFrame, ClientHoldsTheScreenTheEdgesAndTheRulers) {
  auto doc = EveryTypeDoc();
  CQxWnd f;
  CQxView v;
  Open(f, v, *doc);
  EXPECT_TRUE(f.AreRulersVisible());
  EXPECT_EQ(f.GetClientSizeForScreen(),
            (plat::Size{640 + 2 * CQxWnd::kEdge + CGaugeBar::kVerticalWidth, 480 + 2 * CQxWnd::kEdge + CGaugeBar::kHorizontalHeight}));
  EXPECT_EQ(f.clientSize(), f.GetClientSizeForScreen());
  EXPECT_EQ(v.clientSize(), (plat::Size{640, 480}));
  EXPECT_FALSE(v.hasHScroll() || v.hasVScroll());
  // No other frame stood in the corner: the frame went there.
  EXPECT_EQ(f.frameRect().left, 0);
  EXPECT_EQ(f.frameRect().top, 0);

  EXPECT_EQ(f.StoreZoom(75), 100u);
  v.UpdateScrollSizes();
  f.ArrangeToObject();
  EXPECT_EQ(v.clientSize(), (plat::Size{480, 360}));
  // The rulers tick at the new zoom: 20 dots are 15 pixels.
  const plat::Surface& top = f.FindBar(CGaugeBar::kHorizontalId)->picture;
  EXPECT_EQ(top.Get(13 + 15, 8), plat::kBlack);
  EXPECT_NE(top.Get(13 + 20, 8), plat::kBlack);
  EXPECT_FALSE(v.hasHScroll() || v.hasVScroll());

  f.ShowRulers(false);
  EXPECT_FALSE(f.AreRulersVisible());
  EXPECT_EQ(f.GetClientSizeForScreen(), (plat::Size{480 + 2 * CQxWnd::kEdge, 360 + 2 * CQxWnd::kEdge}));
}

TEST_F(ScreenFrame, ClientOnePixelShortIsWidenedTwoPixelsIsLeft) {
  auto doc = EveryTypeDoc();
  CQxWnd f;
  CQxView v;
  Open(f, v, *doc);
  const plat::Rect full = f.restoreRect();
  struct Case {
    int dw, dh;
    int wantW, wantH;  // the client size's shortfall after the size message
  };
  for (Case c : {Case{-1, 0, 0, 0}, Case{0, -1, 0, 0}, Case{-1, -1, 0, 0}, Case{-2, 0, -2, 0}, Case{-1, 10, 0, 10}}) {
    SCOPED_TRACE(testing::Message() << c.dw << "," << c.dh);
    mdi.Move(f, plat::Rect{full.left, full.top, full.right + c.dw, full.bottom + c.dh});
    const plat::Size want = f.GetClientSizeForScreen();
    EXPECT_EQ(f.clientSize(), (plat::Size{want.cx + c.wantW, want.cy + c.wantH}));
  }
  mdi.Move(f, plat::Rect{full.left, full.top, full.right - 2, full.bottom});
  EXPECT_TRUE(v.hasHScroll());  // two pixels narrower: the view scrolls
}

// The columns (or rows) of a bar where a tick from 6 to 10 pixels in is drawn.
std::vector<int> Ticks(const plat::Surface& bar, bool horizontal) {
  std::vector<int> at;
  const int n = horizontal ? bar.width() : bar.height();
  for (int i = 0; i < n; ++i) {
    bool tick = true;
    for (int k = 6; k <= 10; ++k) tick = tick && (horizontal ? bar.Get(i, k) : bar.Get(k, i)) == plat::kBlack;
    if (tick) at.push_back(i);
  }
  return at;
}

// New screen windows are cascaded as the work space places new windows: the first in the corner,
// each next one a step down and right of the one in front (they all stood in the corner, one over
// the other, and a new window seemed not to open), back in the corner when it would run out.
TEST_F(ScreenFrame, NewWindowsCascadeFromTheOneInFront) {
  auto doc = EveryTypeDoc();
  std::vector<std::unique_ptr<CQxWnd>> frames;
  std::vector<std::unique_ptr<CQxView>> views;
  std::vector<plat::Point> at;
  for (int i = 0; i < 14; ++i) {
    frames.push_back(std::make_unique<CQxWnd>());
    views.push_back(std::make_unique<CQxView>());
    Open(*frames.back(), *views.back(), *doc);
    at.push_back(plat::Point{frames.back()->frameRect().left, frames.back()->frameRect().top});
  }
  EXPECT_EQ(at[0], (plat::Point{0, 0}));
  EXPECT_EQ(at[1], (plat::Point{24, 24}));
  EXPECT_EQ(at[2], (plat::Point{48, 48}));
  const plat::Rect last = frames.back()->frameRect();
  EXPECT_LE(last.right, mdi.area().cx);
  EXPECT_LE(last.bottom, mdi.area().cy);
  EXPECT_NE(std::find(at.begin() + 1, at.end(), plat::Point{0, 0}), at.end()) << "back in the corner";
}

TEST_F(ScreenFrame, RulersTickEveryCellAtTheZoomAndMarkTheMiddleCell) {
  GetViewEnvironment().settings.zoom = 150;
  auto doc = EveryTypeDoc();
  CQxWnd f;
  CQxView v;
  ASSERT_TRUE(f.CreateEditor(mdi, *doc, v, plat::Rect{0, 0, 300, 200}));
  v.SetupScreen(*doc);
  f.ShowEditor();
  plat::Surface h(1100, CGaugeBar::kHorizontalHeight), vert(CGaugeBar::kVerticalWidth, 900);
  f.horizontalRuler.OnPaint(h, &v);
  f.verticalRuler.OnPaint(vert, &v);
  const std::vector<int> xs = Ticks(h, true), ys = Ticks(vert, false);
  ASSERT_EQ(xs.size(), 32u);  // the screen's 640 x 480 dots in cells of 20
  ASSERT_EQ(ys.size(), 24u);
  EXPECT_EQ(xs[0], 13);
  EXPECT_EQ(xs[1] - xs[0], 30);
  EXPECT_EQ(ys[0], 2);
  // The middle of 32 cells is tick 16: two short lines beside it.
  const int mid = 13 + 16 * 30;
  EXPECT_EQ(h.Get(mid - 1, 5), plat::kBlack);
  EXPECT_EQ(h.Get(mid + 1, 8), plat::kBlack);
  EXPECT_NE(h.Get(mid - 1 - 30, 5), plat::kBlack);

  // The first tick of the horizontal ruler stands over the view's first column.
  const plat::Rect bar = f.barRect(CGaugeBar::kHorizontalId);
  EXPECT_EQ(f.viewRect().left - bar.left, 13);

  // A pitch of one: no ticks, the middle mark only.
  v.displayInfo().cellPitch = 1;
  v.displayInfo().zoom = 100;
  f.horizontalRuler.OnPaint(h, &v);
  EXPECT_TRUE(Ticks(h, true).empty());
  EXPECT_EQ(h.Get(13 + 320 - 1, 6), plat::kBlack);
}

// At every zoom the rulers end with the picture: a tick at the start of each of the screen's
// cells, where the view shows it (they stopped short of the picture at 200 % and ran past it at
// 50 %, a fixed length of 1024 by 768 pixels apart from the zoom).
TEST_F(ScreenFrame, RulersMatchThePictureAtEveryZoom) {
  auto doc = EveryTypeDoc();
  CQxWnd f;
  CQxView v;
  ASSERT_TRUE(f.CreateEditor(mdi, *doc, v, plat::Rect{0, 0, 300, 200}));
  v.SetupScreen(*doc);
  f.ShowEditor();
  const int pitch = v.displayInfo().cellPitch;
  const int width = v.displayInfo().area.br.x + 1, height = v.displayInfo().area.br.y + 1;
  ASSERT_GT(pitch, 1);
  for (uint32_t zoom : {50u, 75u, 100u, 150u, 200u}) {
    SCOPED_TRACE(zoom);
    v.displayInfo().zoom = zoom;
    plat::Surface h(2000, CGaugeBar::kHorizontalHeight), vert(CGaugeBar::kVerticalWidth, 1600);
    f.horizontalRuler.OnPaint(h, &v);
    f.verticalRuler.OnPaint(vert, &v);
    const std::vector<int> xs = Ticks(h, true), ys = Ticks(vert, false);
    ASSERT_EQ(xs.size(), size_t(width / pitch));
    ASSERT_EQ(ys.size(), size_t(height / pitch));
    // Each tick stands over its cell's first column (row) in the view, which begins 13 (2)
    // pixels into the bar.
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(xs[i], 13 + int(i) * pitch * int(zoom) / 100) << i;
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(ys[i], 2 + int(i) * pitch * int(zoom) / 100) << i;
    EXPECT_LT(xs.back(), 13 + width * int(zoom) / 100);
    EXPECT_LT(ys.back(), 2 + height * int(zoom) / 100);
  }
}

struct NestedClose : ScreenFrame {
  void SetUp() override {
    screen = EveryTypeDoc();
    screen->name = "MAIN";
    Open(screenFrame, screenView, *screen);
    ASSERT_EQ(screen->OpenPartEditor(0, part), 1);
    Open(partFrame, partView, part);
    ASSERT_TRUE(screen->content.parts.slots[0].flags & kSlotBeingEdited);
  }
  std::unique_ptr<CQxDoc> screen;
  CQxWnd screenFrame;
  CQxView screenView;
  CQxDoc part;
  CQxWnd partFrame;
  CQxView partView;
};

TEST_F(NestedClose, ClosingAScreenAsksAboutItsPartFirstAndCancelKeepsBoth) {
  screen->modified = 1;
  part.modified = 1;
  EXPECT_TRUE(screenFrame.IsAnyModified());
  ui.boxes.QueueAnswer(plat::kIdCancel);
  EXPECT_FALSE(screenFrame.CloseEditor());
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.shown()[0].box.text.find(".parts "), std::string::npos);
  EXPECT_NE(ui.boxes.shown()[0].box.text.find("has been changed, save it?"), std::string::npos);
  EXPECT_TRUE(screenFrame.created());
  EXPECT_TRUE(partFrame.created());

  // No to both: the part's window goes first, then the screen's.
  ui.boxes.QueueAnswer(plat::kIdNo);
  ui.boxes.QueueAnswer(plat::kIdNo);
  EXPECT_TRUE(screenFrame.CloseEditor());
  ASSERT_EQ(ui.boxes.shown().size(), 3u);
  EXPECT_EQ(ui.boxes.shown()[2].box.text, "Screen MAIN has been changed, save it?");
  EXPECT_FALSE(partFrame.created());
  EXPECT_FALSE(screenFrame.created());
}

TEST_F(NestedClose, ClosingThePartEditorClearsTheSlotsEditingBit) {
  EXPECT_FALSE(screenFrame.IsAnyModified());
  EXPECT_TRUE(partFrame.CloseEditor());
  EXPECT_TRUE(ui.boxes.shown().empty());
  EXPECT_FALSE(screen->content.parts.slots[0].flags & kSlotBeingEdited);
  EXPECT_EQ(screen->content.parts.slots[0].editor, nullptr);
  EXPECT_TRUE(screenView.needsPaint());  // the part's diagonals go at the next paint
  EXPECT_TRUE(screenFrame.created());
}

TEST_F(NestedClose, FrameCommandsReachTheActiveWindowAndFollowItsDocument) {
  auto enabled = [&](plat::CtrlId id) {
    plat::CmdUI ui;
    ui.id = id;
    return main.QueryCommand(ui) && ui.enabled;
  };
  mdi.Activate(screenFrame);
  EXPECT_TRUE(enabled(cmd::CloseScreen));
  EXPECT_FALSE(enabled(cmd::ClosePartContents));
  EXPECT_FALSE(enabled(cmd::CloseLibraryWindow));
  mdi.Activate(partFrame);
  EXPECT_FALSE(enabled(cmd::CloseScreen));
  EXPECT_TRUE(enabled(cmd::ClosePartContents));
  EXPECT_TRUE(enabled(cmd::ArrangeToObject));

  // "Arrange window to object size" restores a maximised window to the screen's size.
  partFrame.UserMaximize();
  EXPECT_TRUE(main.RunCommand(cmd::ArrangeToObject));
  EXPECT_FALSE(partFrame.IsZoomed());
  EXPECT_EQ(partFrame.clientSize(), partFrame.GetClientSizeForScreen());
  EXPECT_TRUE(main.RunCommand(cmd::CloseEditingWindow));
  EXPECT_FALSE(partFrame.created());
}

TEST_F(ScreenFrame, OpensTheSampleScreenAsTheRendererDrawsIt) {
  const std::string folder = std::string(QX_SOURCE_DIR) + "/samples/SAMPLE";
  auto w = OpenScreenWindow(mdi, folder, "MAIN");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->frame->visible());
  EXPECT_EQ(mdi.active(), w->frame.get());
  plat::Surface want;
  options.gridMode = 1;
  ASSERT_TRUE(RenderScreenFile(folder + "/MAIN.PAD", 100, options, want));
  const plat::Surface* shown = ui.Shown(*w->view);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->width(), want.width());
  EXPECT_EQ(Differences(*shown, want, 0, 0), 0);

  EXPECT_EQ(OpenScreenWindow(mdi, folder, "../SAMPLE/MAIN"), nullptr);
  EXPECT_EQ(OpenScreenWindow(mdi, folder, "NOSUCH"), nullptr);
}

}  // namespace
