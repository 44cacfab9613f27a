/*
 * Checks what the view actually shows by comparing its window on the headless desktop with the
 * renderers' own picture or with single pixels. A test sets the global view settings first, then
 * creates the window, attaches a document with SetupScreen and calls Flush to paint. Later steps
 * change the scroll position, the zoom, the palette or the marks, and the repainted areas or
 * pixels tell how much was drawn again.
 */
#include "editor/view/screen_view.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "model/part_record.h"

#include "editor/view/tests/view_test_support.h"

namespace {

using view_test::Differences;
using view_test::LoggingView;
using view_test::ViewFixture;

using ScreenView = ViewFixture;

TEST_F(ScreenView, ShownPictureEqualsTheRenderersAtEveryZoom) {
  for (int zoom : {50, 75, 100, 150, 200}) {
    SCOPED_TRACE(zoom);
    GetViewEnvironment().settings.zoom = zoom;
    auto doc = EveryTypeDoc();
    CQxView v;
    // The window is exactly as large as the zoomed document, 320 by 240 at 50 percent, so no
    // scroll bars appear and the whole picture can be compared.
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
  // The same sideways: the right 80 columns, over the full height, which starts at 80 because the
  // view is still scrolled down.
  EXPECT_EQ(v.painted[0], (plat::Rect{80 + c.cx - 80, 80, 80 + c.cx, 80 + c.cy}));

  // What shows after the partial paints is still the renderer's picture.
  const plat::Surface want = Rendered(200);
  EXPECT_EQ(Differences(*ui.Shown(v), want, 80, 80), 0);
}

// A document of a kind without elements: a sixteen-colour panel of the renderers' colours.
std::unique_ptr<CQxDoc> BlankDoc(uint32_t kind) {
  auto doc = std::make_unique<CQxDoc>();
  doc->kind = kind;
  const uint16_t file = kind == kDocScreen ? kFileScreen : kFilePart;
  doc->content.header.Create("", file, kDataFileFormat, 640, 480, 0, 4, 20, 0, render_fixtures::kPanelColors16);
  return doc;
}

TEST_F(ScreenView, RedrawOfARectanglePaintsItWidenedByThreeDots) {
  auto doc = BlankDoc(kDocScreen);
  CQxView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
  // Grid marks are switched off so that the sampled pixels show nothing but the background colour.
  GetViewEnvironment().settings.gridMode = 0;
  v.SetupScreen(*doc);
  v.Flush();
  const ColorRef before = v.displayInfo().palette[0];
  // The entry is changed without invalidating anything, so the old colour remains wherever the
  // redraw does not reach, and its exact extent can be read from the pixels.
  v.displayInfo().palette[0] = 0x00AA00;
  v.RedrawScreenRect(*doc, Rect16{{10, 10}, {20, 20}});
  // Both corners are inclusive: 10 - 3 = 7 and 20 + 3 = 23 are still painted, while 6 and 24 are
  // not.
  for (plat::Point p : {plat::Point{7, 7}, plat::Point{23, 23}, plat::Point{15, 7}})
    EXPECT_EQ(ui.Shown(v)->Get(p.x, p.y), 0x00AA00u) << p.x << "," << p.y;
  for (plat::Point p : {plat::Point{6, 6}, plat::Point{24, 24}, plat::Point{15, 24}})
    EXPECT_EQ(ui.Shown(v)->Get(p.x, p.y), before) << p.x << "," << p.y;
}

TEST_F(ScreenView, OverlappingRectanglesAreRedrawnOnceAsTheirBoundsDisjointOnesEach) {
  auto doc = BlankDoc(kDocScreen);
  CQxView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
  v.SetupScreen(*doc);
  v.Flush();
  const Rect16 a{{10, 10}, {20, 20}};
  v.RedrawRectPair(*doc, a, Rect16{{20, 20}, {40, 30}});  // touching corners overlap
  // The common bounds (10,10)-(40,30) widened by three are 7 to 43 and 7 to 33. The right and
  // bottom of a plat::Rect are exclusive, hence 44 and 34.
  EXPECT_EQ(ui.lastPresented(v), (std::vector<plat::Rect>{plat::Rect{7, 7, 44, 34}}));
  v.RedrawRectPair(*doc, a, Rect16{{30, 30}, {40, 40}});
  EXPECT_EQ(ui.lastPresented(v), (std::vector<plat::Rect>{plat::Rect{27, 27, 44, 44}}));  // the second of two
}

TEST_F(ScreenView, AZoomChangedBeforeAPaintResizesTheViewAfterIt) {
  auto doc = EveryTypeDoc();
  CQxView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{900, 700}));
  v.SetupScreen(*doc);
  v.Flush();
  EXPECT_FALSE(v.hasHScroll());
  v.displayInfo().zoom = 200;
  v.Invalidate();
  v.Flush();  // paints at the new zoom, then takes the new sizes: scroll bars, a smaller client
  EXPECT_EQ(v.totalSize(), (plat::Size{1280, 960}));
  EXPECT_TRUE(v.hasHScroll() && v.hasVScroll());
  // Taking the new sizes changes the client area, so the first Flush leaves another paint due, and
  // the picture is only compared after that one.
  EXPECT_TRUE(v.needsPaint());
  v.Flush();
  EXPECT_EQ(Differences(*ui.Shown(v), Rendered(200, /*phase=*/1), 0, 0), 0);  // the third paint
}

TEST_F(ScreenView, PointsInDotsLandOnTheDesktopAtTheZoomAndScroll) {
  GetViewEnvironment().settings.zoom = 200;
  auto doc = BlankDoc(kDocScreen);
  CQxView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{400, 300}));
  v.SetScreenOrigin(plat::Point{100, 50});
  v.SetupScreen(*doc);
  // The zoom is applied before the window's origin is added: 100 + 10 * 2 = 120 and 50 + 20 * 2 =
  // 90. Scrolling down by 80 then takes 80 off y, which gives 10.
  EXPECT_EQ(v.ViewPointToScreen(Point16{10, 20}), (plat::Point{120, 90}));
  v.ScrollToPosition(plat::Point{0, 80});
  EXPECT_EQ(v.ViewPointToScreen(Point16{10, 20}), (plat::Point{120, 10}));
}

TEST_F(ScreenView, ControlsHiddenByTheViewSettingStillShowTheirMarksWhenSelected) {
  GetViewEnvironment().settings.controlView = 0;
  GetViewEnvironment().settings.gridMode = 0;
  // The controls of the every-type part, as a library part of their own.
  auto screen = EveryTypeDoc();
  CQxDoc part;
  part.kind = kDocLibraryPart;
  ASSERT_EQ(part.ReadFromMemory(GetPartRecordImage(screen->content.parts.slots[0].record)), 1);
  ASSERT_GT(part.content.controls.count, 0);
  // Each picture comes from a new view, so it cannot depend on what an earlier one had painted. It
  // is returned as a copy, since the view is gone when the call ends.
  auto picture = [&] {
    CQxView v;
    EXPECT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    const Rect16 area{{0, 0}, {639, 479}};
    v.SetupScreen(part, &area);
    v.Flush();
    return *ui.Shown(v);
  };
  const plat::Surface none = picture();
  part.content.controls.slots[0].flags |= kSlotSelectedBox;
  const plat::Surface marked = picture();
  Rect16 b;
  ASSERT_TRUE(GetControlBounds(part.content.controls.slots[0], b));
  // The control's face is not drawn, its handle marks are: only pixels on its outline differ.
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (none.Get(x, y) != marked.Get(x, y)) {
        ++differ;
        // Being near an edge is not enough, because the test measures the distance to lines that
        // run on past the corners. The box condition keeps the pixel at the control itself.
        const bool nearEdge = std::abs(x - b.tl.x) <= 3 || std::abs(x - b.br.x) <= 3 || std::abs(y - b.tl.y) <= 3 ||
                              std::abs(y - b.br.y) <= 3;
        const bool inBox = x >= b.tl.x - 3 && x <= b.br.x + 3 && y >= b.tl.y - 3 && y <= b.br.y + 3;
        EXPECT_TRUE(nearEdge && inBox) << x << "," << y;
      }
  EXPECT_GT(differ, 0);
}

TEST_F(ScreenView, LibraryPartShowsItsBackgroundUnlessBackgroundsAreOffAndItsAreaFrame) {
  for (int show : {1, 0}) {
    SCOPED_TRACE(show);
    GetViewEnvironment().settings.showPartBackground = show;
    GetViewEnvironment().settings.gridMode = 0;
    auto doc = BlankDoc(kDocLibraryPart);
    doc->backgroundColor = 9;
    doc->backgroundTexture = "NOSUCH";  // not in the library: the colour only
    CQxView v;
    ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    const Rect16 area{{0, 0}, {99, 79}};
    v.SetupScreen(*doc, &area);
    v.Flush();
    const plat::Surface& shown = *ui.Shown(v);
    // With backgrounds off, colour number 9 is ignored and palette entry 0 fills the area.
    EXPECT_EQ(shown.Get(50, 50), v.displayInfo().palette[show ? 9 : 0]);
    // This point is next to the right edge but halfway down, and it still has the background
    // colour: the frame consists of corner marks, not of a full outline.
    EXPECT_EQ(shown.Get(98, 40), v.displayInfo().palette[show ? 9 : 0]);
    // Red marks in the corners of the area.
    EXPECT_EQ(shown.Get(1, 0), plat::Rgb(0xFF, 0, 0));
    EXPECT_EQ(shown.Get(0, 2), plat::Rgb(0xFF, 0, 0));
    EXPECT_EQ(shown.Get(98, 79), plat::Rgb(0xFF, 0, 0));
  }
}

}  // namespace
