/*
 * Paints whole screens into a surface and checks single pixels and pixel counts. Most tests build
 * a screen in memory and pass it to RenderScreenData, which fills a surface of its own; two call
 * DrawScreen directly to control the surface, the clip or the tables passed in. The part tests
 * share a fixture whose one part is a solid block, so a pixel inside it tells whether the
 * contents, a halftone or nothing was drawn.
 */
#include "editor/render/screen_render.h"

#include <gtest/gtest.h>

#include "editor/render/tests/render_test_support.h"
#include "model/part_record.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

// The colour array must be as long as the depth needs: the callers pass three entries for depth 1
// and sixteen for depth 4.
std::unique_ptr<ScreenData> ScreenOf(uint16_t depth, const uint32_t* colours) {
  auto s = std::make_unique<ScreenData>();
  s->header.Create("", kFileScreen, kDataFileFormat, 640, 480, 0, depth, 20, 0, colours);
  return s;
}

TEST(ScreenRender, MonochromePaletteRepeatsItsLastTwoColours) {
  const uint32_t abc[3] = {0x111111, 0x222222, 0x333333};
  auto s = ScreenOf(1, abc);
  const ScreenDisplayInfo info = MakeScreenDisplayInfo(s->header, 100, RenderOptions{});
  EXPECT_EQ(info.palette[0], 0x111111u);
  EXPECT_EQ(info.palette[2], 0x333333u);
  // From index 3 on, odd indexes give entry 1 and even ones entry 0, so 255 gives entry 1. Entry 2
  // is not repeated.
  EXPECT_EQ(info.palette[3], 0x222222u);
  EXPECT_EQ(info.palette[4], 0x111111u);
  EXPECT_EQ(info.palette[255], 0x222222u);
}

TEST(ScreenRender, GridDotsAvoidTheEdgesAndContrastWithTheBackground) {
  for (uint32_t back : {0xFFFFFFu, 0x000000u}) {
    uint32_t colours[16] = {back};
    auto s = ScreenOf(4, colours);
    RenderOptions o;
    o.gridMode = 2;
    plat::Surface out;
    ASSERT_TRUE(RenderScreenData(*s, 100, o, out));
    // A white ground gets dark dots and a black ground gets light ones.
    const ColorRef dot = back ? 0x404040u : 0xC0C0C0u;
    EXPECT_EQ(out.Get(20, 20), dot);
    EXPECT_EQ(out.Get(620, 460), dot);
    EXPECT_EQ(out.Get(0, 20), back);
    EXPECT_EQ(out.Get(20, 0), back);
    int dots = 0;
    for (ColorRef c : out.pixels()) dots += c == dot;
    // Dots stand every 20 pixels, from 20 to 620 across (31) and from 20 to 460 down (23). The
    // exact total also shows that none lies on an edge.
    EXPECT_EQ(dots, 31 * 23);
  }
}

TEST(ScreenRender, ClipRectangleLimitsThePaint) {
  auto s = ScreenOf(4, render_test::kVga);
  // The surface starts in a colour that the screen does not paint, so untouched pixels can be told
  // from the black background.
  plat::Surface out(640, 480, 0x123456);
  plat::Dc dc(&out);
  ScreenDisplayInfo info = MakeScreenDisplayInfo(s->header, 100, RenderOptions{});
  const Rect16 clip{{10, 10}, {20, 20}};
  DrawScreen(dc, info, s->drawings, nullptr, &s->parts, &clip);
  // The painted area reaches three pixels beyond the clip on each side: 10 to 20 becomes 7 to 23,
  // and 6 and 24 keep the old colour.
  EXPECT_EQ(out.Get(7, 7), plat::kBlack);
  EXPECT_EQ(out.Get(23, 23), plat::kBlack);
  EXPECT_EQ(out.Get(6, 15), 0x123456u);
  EXPECT_EQ(out.Get(24, 15), 0x123456u);
}

// A screen with one part, 40 by 30, placed at 100 to 139 across and 100 to 129 down. Its contents
// are a single rectangle filled with colour 9 over the whole part.
struct PartScreen : ::testing::Test {
  void SetUp() override {
    screen = ScreenOf(4, render_test::kVga);
    auto lib = fixtures::LibraryPart(40, 30);
    ShapeStyle st;
    st.tile = 1;
    st.fore = 9;
    CopyDrawingRecord(lib->drawings.slots[0], MakeRectDrawing(Rect16{{0, 0}, {39, 29}}, st));
    lib->drawings.count = 1;
    CopyPartRecord(screen->parts.slots[0], fixtures::Part("P", Rect16{{100, 100}, {139, 129}}, *lib));
    screen->parts.count = 1;
  }
  plat::Surface Render(uint16_t partView) {
    RenderOptions o;
    o.partView = partView;
    o.halftoneColor = 12;
    plat::Surface out;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(RenderScreenData(*screen, 100, o, out));
    return out;
  }
  // Changes the status in the slot's own record, so the next Render sees it without the part being
  // built again.
  void SetStatus(uint16_t status) { SetRecU16(screen->parts.slots[0].record, kPartStatus, status); }
  std::unique_ptr<ScreenData> screen;
};

TEST_F(PartScreen, PictureIsTheContentAtThePartsPlace) {
  const plat::Surface out = Render(2);
  EXPECT_EQ(out.Get(120, 115), render_test::kVga[9]);
  // 99 and 140 are the columns just outside the part.
  EXPECT_EQ(out.Get(99, 115), plat::kBlack);
  EXPECT_EQ(out.Get(140, 115), plat::kBlack);
}

TEST_F(PartScreen, ClosedPartShowsOnlyItsFrameAndName) {
  SetStatus(kPartClose);
  const plat::Surface out = Render(3);
  EXPECT_NE(out.Get(120, 120), render_test::kVga[9]);
  int label = 0;  // the name label's back colour in its 8 by 8 cell
  for (int y = 100; y < 108; ++y)
    for (int x = 100; x < 108; ++x) label += out.Get(x, y) == render_test::kVga[8];
  // The cell has 64 pixels and the letter covers some of them, so the check asks for a good share
  // and not for all.
  EXPECT_GT(label, 30);
}

TEST_F(PartScreen, HalftoneAndEditedCross) {
  SetStatus(kPartHalftone);
  plat::Surface out = Render(2);
  EXPECT_EQ(out.Get(120, 120), render_test::kVga[12]);
  // The halftone colours every other pixel, so the neighbour still shows the contents.
  EXPECT_EQ(out.Get(121, 120), render_test::kVga[9]);
  // Back to the general status, so that the halftone does not cover the contents the cross is
  // compared with.
  SetStatus(kPartGeneral);
  screen->parts.slots[0].flags = kSlotBeingEdited;
  out = Render(3);
  // Dotted diagonals drawn with exclusive-or over the content.
  int crossed = 0;
  // Contents of 0x0000FF under a white exclusive-or become 0xFFFF00.
  for (ColorRef c : out.pixels()) crossed += c == (render_test::kVga[9] ^ 0xFFFFFFu);
  EXPECT_GT(crossed, 20);
}

TEST_F(PartScreen, HiddenOrUnshownPartsAreNotDrawn) {
  EXPECT_EQ(Render(0).Get(120, 115), plat::kBlack);
  screen->parts.slots[0].flags = kSlotHidden;
  // The hidden flag wins even with the view that draws the picture.
  EXPECT_EQ(Render(2).Get(120, 115), plat::kBlack);
}

// The part's contents are kept between paints; a part whose contents or place changed shows the
// change on the next paint, and the first contents come back when the part does.
TEST_F(PartScreen, ChangedContentsOrPlaceShowOnTheNextPaint) {
  auto partWith = [](uint8_t fore, Rect16 place) {
    auto lib = fixtures::LibraryPart(40, 30);
    ShapeStyle st;
    st.tile = 1;
    st.fore = fore;
    CopyDrawingRecord(lib->drawings.slots[0], MakeRectDrawing(Rect16{{0, 0}, {39, 29}}, st));
    lib->drawings.count = 1;
    return fixtures::Part("P", place, *lib);
  };
  const Rect16 first{{100, 100}, {139, 129}}, moved{{300, 200}, {339, 229}};
  // The steps change the colour alone, then the place alone, then both back. The outside point is
  // the place not in use, which would show contents drawn at an old position.
  struct Step {
    uint8_t fore;
    Rect16 place;
    Point16 inside, outside;
  } steps[] = {{9, first, {120, 115}, {320, 215}},
               {10, first, {120, 115}, {320, 215}},
               {10, moved, {320, 215}, {120, 115}},
               {9, first, {120, 115}, {320, 215}}};
  for (const Step& st : steps) {
    CopyPartRecord(screen->parts.slots[0], partWith(st.fore, st.place));
    const plat::Surface out = Render(2);
    EXPECT_EQ(out.Get(st.inside.x, st.inside.y), render_test::kVga[st.fore]) << int(st.fore);
    EXPECT_EQ(out.Get(st.outside.x, st.outside.y), plat::kBlack) << int(st.fore);
  }
}

TEST(ScreenRender, UnshownControlsKeepTheirMarks) {
  auto lib = fixtures::LibraryPart(200, 200);
  CopyControlRecord(lib->controls.slots[0], fixtures::Lamp("L", Rect16{{40, 40}, {79, 79}}, 12, 0));
  lib->controls.slots[0].flags = kSlotSelectedBox;
  lib->controls.count = 1;
  render_test::Canvas c(200, 200);
  // With control view 0 the lamp itself is not painted, but its selection handles still are.
  c.info.controlView = 0;
  DrawScreen(c.dc, c.info, lib->drawings, &lib->controls, nullptr, nullptr);
  EXPECT_EQ(c.At(40, 40), c.Pal(0) ^ 0x00FFFF00u);  // the cyan handle over the background
}

}  // namespace
