/*
 * Draws selection handles, part frames and control frames on a small black canvas and checks the
 * resulting pixels. Each test builds a record from the fixtures or by hand, passes it to a drawing
 * function with the canvas's device context, and then reads colours back from the surface. Because
 * the ground is black, counting the pixels that are not black shows whether something was drawn in
 * an unexpected colour or place. Each test makes its own canvas, so the tests share no state.
 */
#include <gtest/gtest.h>

#include "editor/render/control_frames.h"
#include "editor/render/selection_marks.h"
#include "editor/render/tests/render_test_support.h"
#include "model/control_record.h"
#include "model/part_record.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using render_test::Canvas;

TEST(SelectionMarks, DrawingTheMarksTwiceRestoresTheScreen) {
  Canvas c(120, 120);
  c.dc.FillRect(plat::Rect{0, 0, 60, 120}, plat::Brush::MakeSolid(c.Pal(9)));
  const plat::Surface before = c.surface;
  DrawingTable drawings;
  // The line starts at x 10, over the filled left half, and ends at x 80, over black, so the
  // exclusive-or is tried on two ground colours.
  CopyDrawingRecord(drawings.slots[0], fixtures::Line({10, 10}, {80, 50}));
  drawings.slots[0].flags = kSlotSelectedPoints;
  drawings.count = 1;
  ControlTable controls;
  CopyControlRecord(controls.slots[0], fixtures::Lamp("L", Rect16{{40, 60}, {99, 99}}));
  controls.slots[0].flags = kSlotSelectedBox;
  controls.count = 1;
  DrawDrawingMarks(drawings, c.dc);
  DrawControlMarks(controls, c.dc);
  EXPECT_FALSE(c.surface == before);
  // Handles are exclusive-or squares of 5 by 5 dots: white over black shows white.
  EXPECT_EQ(c.At(80, 50), plat::kWhite);
  // The ground here is black, so the exclusive-or leaves the mark colour itself.
  EXPECT_EQ(c.At(99, 99), kControlMarkColor);
  // The second pass runs in the opposite order. Exclusive-or gives the same result in either
  // order, so the screen must still come back exactly.
  DrawControlMarks(controls, c.dc);
  DrawDrawingMarks(drawings, c.dc);
  EXPECT_TRUE(c.surface == before);
}

TEST(SelectionMarks, HiddenControlShowsNoHandles) {
  Canvas c(120, 120);
  ControlTable controls;
  CopyControlRecord(controls.slots[0], fixtures::Lamp("L", Rect16{{40, 60}, {99, 99}}));
  // The slot is both selected and hidden, and hidden has to win: no handle is counted and no pixel
  // changes.
  controls.slots[0].flags = kSlotSelectedBox | kSlotHidden;
  controls.count = 1;
  EXPECT_EQ(DrawControlSlotMarks(controls.slots[0], c.dc), 0);
  DrawControlMarks(controls, c.dc);
  EXPECT_EQ(c.CountNot(plat::kBlack), 0);
}

PartSlot MakePart(uint16_t type, const char* name) {
  auto lib = fixtures::LibraryPart(40, 30);
  PartSlot slot;
  // The rectangle includes its last column and row: 20 to 59 is 40 wide and 20 to 49 is 30 high,
  // the same size as the library part.
  CopyPartRecord(slot, fixtures::Part(name, Rect16{{20, 20}, {59, 49}}, *lib, type));
  return slot;
}

TEST(PartMarks, GroupHeadFrameIsSingleDotsFourApart) {
  Canvas c(100, 100);
  PartSlot head = MakePart(kPartGroupHead, "G");
  DrawPartNameFrame(head, c.dc, c.info);
  // The bottom edge holds only the dotted frame: dots at 20, 24, 28 ...
  std::vector<int> cols;
  for (int x = 0; x < 100; ++x)
    if (c.At(x, 49) == plat::kWhite) cols.push_back(x);
  // Forty columns with a dot in every fourth give 10 dots, the last at 56. The count must be right
  // before the loop compares positions.
  ASSERT_EQ(cols.size(), 10u);
  for (size_t i = 0; i < cols.size(); ++i) EXPECT_EQ(cols[i], 20 + 4 * int(i));
}

TEST(PartMarks, SinglePartFrameIsADottedRectangle) {
  Canvas c(100, 100);
  PartSlot part = MakePart(kPartSingle, "P");
  DrawPartNameFrame(part, c.dc, c.info);
  int bottom = 0;
  for (int x = 20; x <= 59; ++x) bottom += c.At(x, 49) == plat::kWhite;
  EXPECT_GT(bottom, 10);
  EXPECT_LT(bottom, 40);  // dotted, not solid
}

TEST(PartMarks, NameLabelColoursByDisplay) {
  Canvas colour(100, 100, 4), mono(100, 100, 1);
  PartSlot part = MakePart(kPartSingle, "P");
  ASSERT_EQ(DrawPartNameFrame(part, colour.dc, colour.info), 1);
  EXPECT_EQ(colour.At(22, 22), colour.Pal(8));  // label background
  EXPECT_GT(colour.Count(colour.Pal(11)), 4);
  // At depth 1 the canvas palette repeats black at index 8, so the label ground is expected at
  // index 2, the grey.
  ASSERT_EQ(DrawPartNameFrame(part, mono.dc, mono.info), 1);
  EXPECT_EQ(mono.At(22, 22), mono.Pal(2));
}

TEST(PartMarks, CrossAndHalftone) {
  Canvas c(100, 100);
  PartSlot part = MakePart(kPartSingle, "P");
  const plat::Surface before = c.surface;
  DrawPartCross(part, c.dc);
  EXPECT_EQ(c.At(20, 20), plat::kWhite);
  DrawPartCross(part, c.dc);
  // The second cross must cancel the first.
  EXPECT_TRUE(c.surface == before);
  DrawPartHalftone(part, c.dc, c.Pal(12));
  // Half of the part's 1200 pixels are coloured. The count covers the whole canvas, so a pixel
  // outside the part would also break it.
  EXPECT_EQ(c.Count(c.Pal(12)), 40 * 30 / 2);
}

TEST(ControlFramesTest, SwitchFrameColourFollowsTheOperationParameters) {
  for (bool bound : {false, true}) {
    Canvas c(80, 80);
    RecordBytes sw = fixtures::Switch("S", Rect16{{10, 10}, {41, 41}});
    if (bound) fixtures::BindDevice(sw, "0", "D100");
    ASSERT_EQ(DrawControlFrameRecord(c.dc, c.info, sw), 1);
    const ColorRef want = bound ? kFrameEnabled : kFrameDisabled;
    EXPECT_EQ(c.At(10, 10), want) << bound;
    EXPECT_EQ(c.CountNot(plat::kBlack), c.Count(want)) << bound;
  }
}

TEST(ControlFramesTest, NumberIndicatorGapsAreBoundedByTwoLines) {
  Canvas c(80, 40);
  RecordBytes rec = fixtures::NumberIndicator("N", {4, 4}, 4);
  SetRecI16(rec, 48, 2);  // interval between figures
  ASSERT_EQ(DrawControlFrameRecord(c.dc, c.info, rec), 1);
  // Inside the outline: dotted separators at 11|14, 21|24, 31|34.
  std::vector<int> cols;
  // Starting at x 5 and y 6 keeps clear of the left and top outline, whose top row would put every
  // column in the list. Several rows are searched because a dotted line leaves gaps.
  for (int x = 5; x < 40; ++x)
    for (int y = 6; y < 18; ++y)
      if (c.At(x, y) == kStructureDisabled) {
        cols.push_back(x);
        break;
      }
  // With figures 8 wide and gaps of 2 the pattern repeats every 10: the first figure fills 4 to
  // 11, the gap is 12 and 13, and the next figure starts at 14.
  EXPECT_EQ(cols, (std::vector<int>{11, 14, 21, 24, 31, 34}));
}

TEST(ControlFramesTest, MeterIsOutlinedAsItsRingSector) {
  for (bool bound : {false, true}) {
    Canvas c(80, 80);
    RecordBytes rec = MakeControlRecord(kCtrlMeter);
    SetRecRing(rec, 18, RingSector{{10, 10}, {69, 69}, {10, 60}, {69, 60}, {20, 20}});
    // A 1 at offset 62 is enough to switch the outline from the disabled to the enabled colour.
    if (bound) SetRecU16(rec, 62, 1);
    ASSERT_EQ(DrawControlFrameRecord(c.dc, c.info, rec), 1);
    const ColorRef want = bound ? kStructureEnabled : kStructureDisabled;
    EXPECT_GT(c.Count(want), 40) << bound;
    EXPECT_EQ(c.CountNot(plat::kBlack), c.Count(want)) << bound;
  }
}

TEST(ControlFramesTest, CellGridDrawsBothSidesOfEachGap) {
  Canvas c(60, 30);
  DrawCellGrid(c.dc, plat::kWhite, Rect16{{0, 0}, {27, 9}}, 3, 1, {8, 10}, {2, 0});
  // Three cells of 8 with gaps of 2 cover 0 to 7, 10 to 17 and 20 to 27. The outer edges, 0 and
  // 27, get no line.
  EXPECT_EQ(c.ColumnsWith(plat::kWhite, 0, 9), (std::vector<int>{7, 10, 17, 20}));
}

}  // namespace
