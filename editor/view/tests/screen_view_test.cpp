#include "editor/view/screen_view.h"

#include <gtest/gtest.h>

#include "editor/view/tests/view_test_support.h"

namespace {

using view_test::Differences;
using view_test::ViewFixture;

// A view that records the client rectangles it was asked to paint.
class LoggingView : public CQxView {
 public:
  void OnDraw(plat::Dc& dc) override {
    painted.push_back(dc.GetClipBox());
    CQxView::OnDraw(dc);
  }
  std::vector<plat::Rect> painted;
};

using ScreenView = ViewFixture;

TEST_F(ScreenView, ShownPictureEqualsTheRenderersAtZoom100And200) {
  for (int zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    GetViewEnvironment().settings.zoom = zoom;
    auto doc = EveryTypeDoc();
    CQxView v;
    ASSERT_TRUE(v.Create(nullptr, plat::Size{640 * zoom / 100, 480 * zoom / 100}));
    v.SetupScreen(*doc);
    EXPECT_EQ(v.totalSize(), (plat::Size{640 * zoom / 100, 480 * zoom / 100}));
    EXPECT_FALSE(v.hasHScroll() || v.hasVScroll());
    v.Flush();
    const plat::Surface* shown = ui.Shown(v);
    ASSERT_NE(shown, nullptr);
    const plat::Surface want = Rendered(uint32_t(zoom));
    ASSERT_EQ(shown->width(), want.width());
    ASSERT_EQ(shown->height(), want.height());
    EXPECT_EQ(Differences(*shown, want, 0, 0), 0);
  }
}

TEST_F(ScreenView, ScrollingOneStepPaintsOnlyTheUncoveredBand) {
  GetViewEnvironment().settings.zoom = 200;
  auto doc = EveryTypeDoc();
  LoggingView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{500, 400}));
  v.SetupScreen(*doc);
  // A step is two touch cells at the zoom: 2 x 20 x 2 pixels.
  EXPECT_EQ(v.lineSize(), (plat::Size{80, 80}));
  EXPECT_EQ(v.pageSize(), (plat::Size{320, 320}));
  v.Flush();
  v.painted.clear();

  v.UserScroll(/*vertical=*/true, plat::ScrollCmd::LineDown);
  ASSERT_EQ(v.scrollPosition(), (plat::Point{0, 80}));
  const plat::Size c = v.clientSize();
  ASSERT_EQ(v.painted.size(), 1u);
  // The clip box is in content pixels (the origin follows the scroll position).
  EXPECT_EQ(v.painted[0], (plat::Rect{0, 80 + c.cy - 80, c.cx, 80 + c.cy}));

  v.painted.clear();
  v.UserScroll(/*vertical=*/false, plat::ScrollCmd::LineDown);
  ASSERT_EQ(v.painted.size(), 1u);
  EXPECT_EQ(v.painted[0], (plat::Rect{80 + c.cx - 80, 80, 80 + c.cx, 80 + c.cy}));

  // What shows after the partial paints is still the renderer's picture.
  const plat::Surface want = Rendered(200);
  EXPECT_EQ(Differences(*ui.Shown(v), want, 80, 80), 0);
}

}  // namespace
