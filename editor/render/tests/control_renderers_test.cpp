/*
 * Paints control records onto a test canvas and checks the pixels, and checks the colour,
 * direction and sample-value helpers on their own. A painting test builds a record, sets its
 * fields by byte offset, draws it and then counts or probes palette colours. The canvas starts
 * black, so a count of other pixels finds whatever was painted. DrawWithSamples lends the canvas a
 * sample block for one draw; the clock instead takes its time from a clock object that the test
 * installs and removes again.
 */
#include "editor/render/control_renderers.h"

#include <gtest/gtest.h>

#include "editor/render/drawing_renderers.h"
#include "editor/render/tests/render_test_support.h"
#include "model/control_record.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using render_test::Canvas;

// Draws a control with the sample block its preview would get.
int DrawWithSamples(Canvas& c, RecordView rec) {
  // The block belongs to this function and the display record only borrows its address, so the
  // pointer is cleared before returning; otherwise a later draw on the same canvas would use a
  // freed block. For a kind without samples the block is null, and the renderer is called with
  // none.
  auto samples = MakeSampleValues(rec, nullptr);
  c.info.sampleValues = samples.get();
  const int r = DrawControlRecord(c.dc, c.info, rec);
  c.info.sampleValues = nullptr;
  return r;
}

// Every kind of the model has its row and no other code has one, and a kind that is not
// box-sized has its own frame outline (the frame draws nothing for it otherwise).
TEST(ControlFaces, EveryKindHasOneRow) {
  // The range runs past the kinds on purpose: a code that IsControlType rejects must find no row.
  for (uint16_t t = 0x100; t <= 0x300; ++t)
    EXPECT_EQ(FindControlFace(t) != nullptr, IsControlType(t) != 0) << std::hex << t;
// Expands to one pair per kind, its type code and the address of its face. Comparing addresses
// below shows that the lookup returns that very row, not just some row.
#define QX_FACE_OF_KIND(Name, code) {kCtrl##Name, &k##Name##Face},
  const ControlKindRow<ControlFace> kinds[] = {QX_CONTROL_KINDS(QX_FACE_OF_KIND)};
#undef QX_FACE_OF_KIND
  for (const ControlKindRow<ControlFace>& k : kinds) {
    const uint16_t t = k.type;
    EXPECT_EQ(FindControlFace(t), k.row) << std::hex << t;
    EXPECT_NE(k.row->draw, nullptr) << std::hex << t;
    const bool boxSized = (GetControlTypeTraits(t) & kTraitBoxSized) != 0;
    EXPECT_EQ(k.row->frameOutline == nullptr, boxSized) << std::hex << t;
    // Frame cells are allowed for box-sized kinds alone; a kind with its own outline must leave
    // them off.
    EXPECT_TRUE(boxSized || !k.row->frameCells) << std::hex << t;
  }
}

TEST(ControlFaces, ReverseAndFlashFollowTheRedrawPhase) {
  ScreenDisplayInfo info;
  struct Case { int action; uint32_t phase; bool reversed; bool flashedOff; };
  // Action 1 is reversed in both phases, action 2 in phase 1 only, and action 3 is blanked in
  // phase 1 without being reversed. Action 0 ignores the phase.
  const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, false}, {1, 1, true, false},
                        {2, 0, false, false}, {2, 1, true, false},  {3, 0, false, false}, {3, 1, false, true}};
  for (const Case& c : cases) {
    info.redrawPhase = c.phase;
    EXPECT_EQ(IsReversedNow(info, c.action), c.reversed) << c.action << "/" << c.phase;
    EXPECT_EQ(IsFlashedOff(info, c.action), c.flashedOff) << c.action << "/" << c.phase;
  }
  info.colorBits = 4;
  info.redrawPhase = 0;
  // The same zeros suppress the text at 4 bits but not at 1 bit, so the depth decides whether 0
  // counts as no colour.
  EXPECT_TRUE(IsTextSuppressed(info, 0, 0));
  info.colorBits = 1;
  EXPECT_FALSE(IsTextSuppressed(info, 0, 0));
}

TEST(ControlFaces, ReverseColoursByDisplay) {
  ScreenDisplayInfo info;
  info.colorBits = 4;
  // At 4 bits character and fore change places (3 and 5) and back stays 6. At 1 bit nothing needs
  // a partner: the 1s become 0 and the back's 2 becomes 3, while the tile stays 2.
  CellColors c = SwapReverseColors(info, CellColors{3, 2, 5, 6});
  EXPECT_EQ(c.character, 5);
  EXPECT_EQ(c.fore, 3);
  EXPECT_EQ(c.back, 6);
  info.colorBits = 1;
  c = SwapReverseColors(info, CellColors{1, 2, 1, 2});
  EXPECT_EQ(c.character, 0);
  EXPECT_EQ(c.tile, 2);
  EXPECT_EQ(c.fore, 0);
  EXPECT_EQ(c.back, 3);
}

TEST(ControlFaces, GraphPointsTurnWithTheDirection) {
  const Rect16 box{{10, 20}, {50, 80}};
  // The pair is 3 along the graph and 4 in the direction of the value, measured from a corner that
  // turns with the direction. Direction 0 starts at the bottom left: 10 + 3 and 80 - 4. Direction
  // 1 starts at the top left with the axes exchanged: 10 + 4 and 20 + 3. Directions 2 and 3 start
  // at the top right and bottom right.
  EXPECT_EQ(GraphPoint(box, 0, 3, 4), (Point16{13, 76}));
  EXPECT_EQ(GraphPoint(box, 1, 3, 4), (Point16{14, 23}));
  EXPECT_EQ(GraphPoint(box, 2, 3, 4), (Point16{47, 24}));
  EXPECT_EQ(GraphPoint(box, 3, 3, 4), (Point16{46, 77}));
  // 75 lies a quarter of the way from 50 to 150, and a quarter of 40 dots is 10.
  EXPECT_EQ(ValueToOffset(75, 50, 150, 40), 10);
  EXPECT_EQ(LampTextColor(12), 11);
  EXPECT_EQ(LampTextColor(9), 8);
}

// The level of a free control shows only where the screen shows the background: over a red
// post inside its box the post stays red (never the level's blue added to it), at each zoom.
TEST(ControlFaces, FreeLevelShowsOnlyOverTheBackground) {
  for (int zoom : {100, 150, 75}) {
    Canvas c(120, 120);
    if (zoom != 100) {
      c.dc.SetMapMode(plat::MapMode::Anisotropic);
      c.dc.SetWindowExt({80, 80});
      // 80 logical dots become 120 pixels at 150 and 60 at 75, so the whole box still fits the
      // canvas.
      c.dc.SetViewportExt({80 * zoom / 100, 80 * zoom / 100});
    }
    c.dc.FillRect(plat::Rect{25, 10, 30, 50}, plat::Brush::MakeSolid(c.Pal(9)));
    // Counted before the control is drawn, because the number of pixels in the post depends on the
    // zoom.
    const int post = c.Count(c.Pal(9));
    RecordBytes rec = MakeControlRecord(kCtrlFree);
    SetRecRect(rec, 18, Rect16{{10, 10}, {49, 49}});
    SetRecF32(rec, 32, 0);
    SetRecF32(rec, 36, 100);
    SetRecU16(rec, 40, 1);   // level tile
    SetRecU16(rec, 42, 12);  // level colour
    // A sample of 60 in the range 0 to 100 fills about 24 of the box's 40 rows from the bottom.
    // Row 45 is therefore inside the level and row 15 above it.
    SetRecF32(rec, 52, 60);  // sample value
    ASSERT_EQ(DrawWithSamples(c, rec), 1) << zoom;
    EXPECT_EQ(c.Count(c.Pal(9)), post) << zoom;
    // A level merged into the post by OR would leave this mixed colour.
    EXPECT_EQ(c.Count(c.Pal(9) | c.Pal(12)), 0) << zoom;
    // The probes are given in panel dots and converted, since the canvas is read in pixels.
    const plat::Point open = c.dc.LpToDp(plat::Point{15, 45}), under = c.dc.LpToDp(plat::Point{27, 45}),
                      above = c.dc.LpToDp(plat::Point{15, 15});
    EXPECT_EQ(c.At(open.x, open.y), c.Pal(12)) << zoom;
    EXPECT_EQ(c.At(under.x, under.y), c.Pal(9)) << zoom;
    EXPECT_EQ(c.At(above.x, above.y), plat::kBlack) << zoom;
  }
}

TEST(ControlFaces, SelectorShowsTheSelectedCellOn) {
  Canvas c(80, 80);
  RecordBytes rec = MakeControlRecord(kCtrlSelector);
  SetRecRect(rec, 18, Rect16{{0, 0}, {15, 15}});
  SetRecU16(rec, 26, 2);   // ream x
  SetRecU16(rec, 28, 4);   // interval x
  SetRecU16(rec, 30, 2);   // ream y
  SetRecU16(rec, 32, 4);
  SetRecU16(rec, 62, 12);  // colour when ON
  SetRecU16(rec, 64, 9);   // colour when OFF
  // Positions count from 1 along the rows. Cells are 16 dots wide with 4 between them, so the
  // second column and row start at 20 and position 3 is the cell at (0, 20).
  SetRecI16(rec, 66, 3);   // image position
  ASSERT_EQ(DrawWithSamples(c, rec), 1);
  EXPECT_EQ(c.At(5, 25), c.Pal(12));  // first cell of the second row
  EXPECT_EQ(c.At(5, 5), c.Pal(9));
  EXPECT_EQ(c.At(25, 5), c.Pal(9));
  EXPECT_EQ(c.At(25, 25), c.Pal(9));
  EXPECT_EQ(c.Count(c.Pal(12)), 16 * 16);
}

TEST(ControlFaces, SwitchCellsShowTheImageState) {
  Canvas c(80, 40);
  RecordBytes rec = fixtures::Switch("S", Rect16{{0, 0}, {15, 15}}, 3, 1, 8, 0);
  SetRecU16(rec, 68, 12);
  SetRecU16(rec, 70, 9);
  SetRecU16(rec, 72, 1);
  SetRecU16(rec, 58, 0);
  ASSERT_EQ(DrawWithSamples(c, rec), 1);
  EXPECT_EQ(c.Count(c.Pal(12)), 3 * 256);
  EXPECT_EQ(c.At(19, 5), plat::kBlack);  // the interval between cells
}

TEST(ControlFaces, SpecialSwitchDrawsNothing) {
  Canvas c;
  RecordBytes rec = MakeControlRecord(kCtrlSpecialSwitch);
  SetRecRect(rec, 18, Rect16{{0, 0}, {31, 31}});
  // The result 1 means the record was accepted, not that anything was painted.
  EXPECT_EQ(DrawWithSamples(c, rec), 1);
  EXPECT_EQ(c.CountNot(plat::kBlack), 0);
}

// Four character cells of 8 by 16 dots starting at (4, 4), over a solid background of colour 2.
// Callers change single fields afterwards for other lengths, places and turns.
RecordBytes NumberIndicator(uint16_t color, float value) {
  RecordBytes rec = MakeControlRecord(kCtrlNumber);
  SetRecPt(rec, 18, {4, 4});
  SetRecU16(rec, 22, 1);
  SetRecU16(rec, 26, 1);
  SetRecU16(rec, 34, 0);  // fixed
  SetRecI16(rec, 46, 4);  // length
  SetRecU16(rec, 50, 2);  // DEC
  SetRecU16(rec, 52, color);
  SetRecU16(rec, 54, 0);  // tile: solid back colour
  SetRecU16(rec, 58, 2);  // back colour
  SetRecF32(rec, 60, value);
  return rec;
}

TEST(ControlFaces, NumberIndicatorWithoutCharacterColourShowsOnlyItsBackground) {
  Canvas c;
  ASSERT_EQ(DrawWithSamples(c, NumberIndicator(0, 42)), 1);
  // All 512 dots keep the back colour: character colour 0 leaves the digits out, where black
  // digits would have cut holes in it.
  EXPECT_EQ(c.Count(c.Pal(2)), 4 * 8 * 16);
  EXPECT_EQ(c.CountNot(plat::kBlack), 4 * 8 * 16);
}

TEST(ControlFaces, NumberIndicatorDrawsTheSampleDigits) {
  Canvas a, b;
  ASSERT_EQ(DrawWithSamples(a, NumberIndicator(15, 42)), 1);
  // The same as two temporary text drawings placed where the last two of four cells begin.
  b.dc.FillRect(plat::Rect{4, 4, 36, 20}, plat::Brush::MakeSolid(b.Pal(2)));
  // The value is right-aligned, so the digits stand in the third and fourth cells: 4 + 2 * 8 = 20
  // and 4 + 3 * 8 = 28.
  DrawTextRecord(b.dc, b.info, MakeTextDrawing({20, 4}, "4", 0, 0, 0, 15, 0, 0));
  DrawTextRecord(b.dc, b.info, MakeTextDrawing({28, 4}, "2", 0, 0, 0, 15, 0, 0));
  EXPECT_TRUE(a.surface == b.surface);
}

TEST(ControlFaces, MissingSampleBlockEndsAfterTheBackground) {
  Canvas c;
  // Drawn directly, without DrawWithSamples, so no block is set. The result is 0 although the
  // background has already been painted.
  EXPECT_EQ(DrawControlRecord(c.dc, c.info, NumberIndicator(15, 42)), 0);
  EXPECT_EQ(c.CountNot(plat::kBlack), c.Count(c.Pal(2)));
}

TEST(ControlFaces, PlotDotsFollowTheDotSize) {
  Canvas c(100, 100);
  RecordBytes rec = MakeControlRecord(kCtrlPlot);
  SetRecRect(rec, 18, Rect16{{10, 10}, {90, 90}});
  SetRecU16(rec, 32, 2);  // large
  SetRecU16(rec, 34, 1);  // one point
  SetRecF32(rec, 36, 0);
  SetRecF32(rec, 40, 100);
  SetRecF32(rec, 44, 0);
  SetRecF32(rec, 48, 100);
  SetRecU16(rec, 52, 12);
  ASSERT_EQ(DrawWithSamples(c, rec), 1);
  const plat::Rect r = c.BoundsOf(c.Pal(12));
  // The bounds include their last row and column, hence the + 1.
  EXPECT_EQ(r.right - r.left + 1, 5);
  EXPECT_EQ(r.bottom - r.top + 1, 5);
  SetRecF32(rec, 48, 0);  // equal range ends make the record invalid
  EXPECT_EQ(DrawWithSamples(c, rec), 0);
}

TEST(ControlFaces, PipeWidthsOfOuterAndInnerLines) {
  struct Case { uint16_t width; int outer; int inner; };
  for (const Case& k : {Case{3, 7, 4}, Case{2, 5, 3}, Case{1, 3, 1}, Case{0, 0, 1}}) {
    Canvas c(60, 40);
    RecordBytes rec = MakeControlRecord(kCtrlPipe);
    SetRecPt(rec, 18, {10, 20});
    SetRecPt(rec, 22, {50, 20});
    SetRecI16(rec, 50, 2);
    SetRecU16(rec, 54, k.width);
    SetRecU16(rec, 58, 12);  // pipe
    SetRecU16(rec, 60, 9);   // OFF
    SetRecU16(rec, 62, 10);  // ON1
    SetRecU16(rec, 66, 1);   // image ON1
    ASSERT_EQ(DrawWithSamples(c, rec), 1);
    int inner = 0, outer = 0;
    for (int y = 0; y < 40; ++y) {
      inner += c.At(30, y) == c.Pal(10);
      // The inner line is drawn over the outer one, so its dots count towards the outer width as
      // well. At width 0 the inner line's single dot is all there is, which is why the expected
      // value below is the larger of the two.
      outer += c.At(30, y) == c.Pal(12) || c.At(30, y) == c.Pal(10);
    }
    EXPECT_EQ(inner, k.inner) << k.width;
    EXPECT_EQ(outer, std::max(k.outer, k.inner)) << k.width;
  }
}

TEST(ControlFaces, LampLightsTheDrawingsUnderIt) {
  Canvas c(60, 60);
  ShapeStyle st;
  st.tile = 1;
  st.fore = 9;
  // The rectangle covers columns 0 to 19 and the lamp 10 to 49. In the shared columns 10 to 19 the
  // OFF colour 9 turns into the ON colour 12.
  DrawRectRecord(c.dc, c.info, MakeRectDrawing(Rect16{{0, 0}, {19, 59}}, st));
  RecordBytes lamp = fixtures::Lamp("L", Rect16{{10, 10}, {49, 49}}, 12, 9);
  SetRecU16(lamp, 26, 1);
  SetRecU16(lamp, 30, 1);
  SetRecU16(lamp, 44, 1);  // lit
  ASSERT_EQ(DrawWithSamples(c, lamp), 1);
  EXPECT_EQ(c.At(15, 15), c.Pal(12));
  EXPECT_EQ(c.At(5, 5), c.Pal(9));        // outside the lamp
  EXPECT_EQ(c.At(30, 30), plat::kBlack);  // inside, but not the colour when OFF
}

TEST(ControlFaces, BandFillsUpwardsAcrossTheWidth) {
  Canvas c(60, 60);
  RecordBytes rec = MakeControlRecord(kCtrlBand, 2);
  SetRecRect(rec, 18, Rect16{{10, 10}, {30, 50}});
  for (int k = 0; k < 2; ++k) {
    // Zone entries are 6 bytes apart from offset 100: the tile comes first and the colour 2 bytes
    // later.
    SetRecU16(rec, 100 + 6 * size_t(k), 1);
    SetRecU16(rec, 102 + 6 * size_t(k), uint16_t(9 + k));
  }
  ASSERT_EQ(DrawWithSamples(c, rec), 1);
  EXPECT_EQ(c.At(20, 49), c.Pal(9));   // first zone at the bottom
  EXPECT_EQ(c.At(20, 11), c.Pal(10));  // the last reaches the top
  EXPECT_EQ(c.BoundsOf(c.Pal(9)).left, 10);
  EXPECT_EQ(c.BoundsOf(c.Pal(9)).right, 29);
}

TEST(SampleValues, RepeatableAndInsideTheRange) {
  RecordBytes bar = fixtures::Bar("B", Rect16{{0, 0}, {99, 99}}, 5);
  SetRecF32(bar, 36, -50);
  SetRecF32(bar, 40, 150);
  auto a = MakeSampleValues(bar, nullptr), b = MakeSampleValues(bar, nullptr);
  ASSERT_TRUE(a && b);
  // Two calls for one record give the same bytes, so a preview does not change from one paint to
  // the next.
  EXPECT_EQ(a->bytes, b->bytes);
  ASSERT_EQ(a->bytes.size(), 4u + 5 * 4);
  for (int i = 0; i < 5; ++i) {
    const double v = a->Value(0, 4, i);
    EXPECT_GE(v, 50.0) << i;  // half way up the range at least
    EXPECT_LE(v, 150.0) << i;
  }
  // The first value of the runtime's sequence from seed 1 is 41.
  EXPECT_NEAR(a->Value(0, 4, 0), (41 * 0.5 / 32767 + 0.5) * 200 - 50, 1e-3);
  EXPECT_EQ(MakeSampleValues(MakeControlRecord(kCtrlClock), nullptr), nullptr);
}

}  // namespace

namespace {

TEST(ControlFaces, ClockShowsTheFaceClocksTime) {
  plat::VirtualClock clock;
  clock.SetWallTime(9 * 3600 + 5 * 60 + 7);  // 09:05:07 UTC
  const char* oldTz = getenv("TZ");
  // Copied at once, because the setenv below may invalidate the text that getenv returned.
  const std::string savedTz = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  SetFaceClock(&clock);
  render_test::Canvas a(120, 40), b(120, 40);
  RecordBytes rec = MakeControlRecord(kCtrlClock);
  SetRecPt(rec, 18, {4, 4});
  SetRecI16(rec, 32, 2);  // interval
  // In this format %S gives the colon and %m the minutes, unlike strftime, and %H puts a blank
  // before a single digit.
  SetRecText(rec, 34, 34, "%H%S%m");
  SetRecU16(rec, 68, 15);
  ASSERT_EQ(DrawControlRecord(a.dc, a.info, rec), 1);
  // The installed clock is a local object, so it is taken out before the test ends.
  SetFaceClock(nullptr);
  if (oldTz) setenv("TZ", savedTz.c_str(), 1); else unsetenv("TZ");
  tzset();
  // " 9:05": the blank takes its cell; each next character 8 + 2 dots further.
  const char* chars[] = {"9", ":", "0", "5"};
  for (int i = 0; i < 4; ++i)
    DrawTextRecord(b.dc, b.info, MakeTextDrawing(MakePoint16(4 + 10 * (i + 1), 4), chars[i], 0, 0, 0, 15, 0, 0));
  EXPECT_TRUE(a.surface == b.surface);
}

}  // namespace

namespace {

TEST(ControlFaces, TurnedIndicatorsStayInsideTheirExtent) {
  for (int rot = 0; rot < 4; ++rot) {
    render_test::Canvas c(160, 160);
    RecordBytes num = NumberIndicator(15, 88888);
    SetRecPt(num, 18, {80, 80});
    // The anchor sits mid-canvas so that the number has room whichever way it turns. Five cells of
    // 8 dots with four gaps of 2 make 48 dots, which is why over 40 is expected along the long
    // side.
    SetRecU16(num, 32, uint16_t(rot));
    SetRecI16(num, 46, 5);
    SetRecI16(num, 48, 2);
    SetRecU16(num, 58, 0);  // no background
    ASSERT_EQ(DrawWithSamples(c, num), 1);
    Rect16 extent;
    ASSERT_TRUE(GetControlExtent(num, extent));
    // A turned extent may have its corners exchanged; the comparisons below need the top left one
    // first.
    NormalizeRect16(extent);
    const plat::Rect ink = c.BoundsOf(c.Pal(15));
    ASSERT_LE(ink.left, ink.right) << rot;
    EXPECT_GE(ink.left, extent.tl.x) << rot;
    EXPECT_GE(ink.top, extent.tl.y) << rot;
    EXPECT_LE(ink.right, extent.br.x) << rot;
    EXPECT_LE(ink.bottom, extent.br.y) << rot;
    // Five digits spread over most of the long side.
    const int longSide = (rot % 2 == 0) ? ink.right - ink.left : ink.bottom - ink.top;
    EXPECT_GT(longSide, 40) << rot;
  }
}

}  // namespace

namespace {

TEST(ControlFaces, CharacterIndicatorTextStaysInsideItsExtent) {
  for (int stroke = 0; stroke < 2; ++stroke)
    for (int rot = 0; rot < 4; ++rot) {
      render_test::Canvas c(200, 200);
      RecordBytes rec = MakeControlRecord(kCtrlCharacter);
      SetRecPt(rec, 18, {100, 100});
      SetRecU16(rec, 22, 1);
      SetRecU16(rec, 26, 1);
      SetRecU16(rec, 32, uint16_t(rot));
      SetRecI16(rec, 38, 6);  // 6 across
      SetRecI16(rec, 40, 3);  // 3 down
      SetRecU16(rec, 46, uint16_t(stroke));
      SetRecU16(rec, 50, 15);
      // The text has three lines parted by carriage returns, none longer than the 6 cells across.
      // Both values of the word at 46 are tried in all four turns.
      SetRecText(rec, 58, 88, "MMM\rWW\rXYZ");
      ASSERT_EQ(DrawWithSamples(c, rec), 1);
      Rect16 extent;
      ASSERT_TRUE(GetControlExtent(rec, extent));
      NormalizeRect16(extent);
      const plat::Rect ink = c.BoundsOf(c.Pal(15));
      ASSERT_LE(ink.left, ink.right) << stroke << "/" << rot;
      EXPECT_GE(ink.left, extent.tl.x) << stroke << "/" << rot;
      EXPECT_GE(ink.top, extent.tl.y) << stroke << "/" << rot;
      EXPECT_LE(ink.right, extent.br.x) << stroke << "/" << rot;
      EXPECT_LE(ink.bottom, extent.br.y) << stroke << "/" << rot;
    }
}

}  // namespace
