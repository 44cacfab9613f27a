// The named record fields agree with the records the model makes: each control type's size,
// operation block, ream and counted entries, and the drawings' geometry at the end of their records.
#include <gtest/gtest.h>

#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"

TEST(RecordFields, EachControlTypeHasTheSizeOperationBlockAndReamOfItsRecord) {
  struct Case {
    uint16_t type;
    size_t size, operation, ream;  // 0: none the model knows of
  };
  // The lamps with a number or text keep four fixed words in the ream's place; the model does not
  // treat them as a ream.
  const Case cases[] = {
      {kCtrlSwitch, switch_rec::kSize, switch_rec::kOperation, switch_rec::kReam},
      {kCtrlSelector, selector_rec::kSize, selector_rec::kOperation, selector_rec::kReam},
      {kCtrlSpecialSwitch, special_switch_rec::kSize, special_switch_rec::kOperation, special_switch_rec::kReam},
      {kCtrlNumber, number_rec::kSize, number_rec::kOperation, number_rec::kReam},
      {kCtrlCharacter, character_rec::kSize, character_rec::kOperation, character_rec::kReam},
      {kCtrlClock, clock_rec::kSize, 0, 0},
      {kCtrlFigure, figure_rec::kSize, figure_rec::kOperation, figure_rec::kReam},
      {kCtrlPlot, plot_rec::kSize, plot_rec::kOperation, 0},
      {kCtrlBar, bar_rec::kSize, bar_rec::kOperation, 0},
      {kCtrlBreakLine, break_line_rec::kSize, break_line_rec::kOperation, 0},
      {kCtrlBand, band_rec::kSize, band_rec::kOperation, 0},
      {kCtrlCircle, circle_rec::kSize, circle_rec::kOperation, 0},
      {kCtrlFree, free_rec::kSize, free_rec::kOperation, 0},
      {kCtrlSlider, slider_rec::kSize, slider_rec::kOperation, 0},
      {kCtrlMeter, meter_rec::kSize, meter_rec::kOperation, 0},
      {kCtrlLamp, lamp_rec::kSize, lamp_rec::kOperation, lamp_rec::kReam},
      {kCtrlPipe, pipe_rec::kSize, pipe_rec::kOperation, 0},
      {kCtrlNumberLamp, number_lamp_rec::kSize, number_lamp_rec::kOperation, 0},
      {kCtrlCharLamp, char_lamp_rec::kSize, char_lamp_rec::kOperation, 0},
      {kCtrlLargeCharLamp, large_lamp_rec::kSize, large_lamp_rec::kOperation, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    EXPECT_EQ(MakeControlRecord(c.type).size(), c.size);
    EXPECT_EQ(GetControlOperationOffset(c.type), c.operation);
    EXPECT_EQ(GetControlReamOffset(c.type), c.ream);
    // The station and the device lie inside the record, behind the enable word.
    if (c.operation != 0) {
      EXPECT_LE(c.operation + ctrl_block::kDevice + ctrl_block::kDeviceSize, c.size);
    }
  }
}

TEST(RecordFields, CountedEntriesFollowTheCountField) {
  struct Case {
    uint16_t type;
    size_t count, entries, entrySize;
  };
  const Case cases[] = {
      {kCtrlBar, bar_rec::kCount, bar_rec::kEntries, ctrl_block::kColorEntrySize},
      {kCtrlBreakLine, break_line_rec::kCount, break_line_rec::kEntries, ctrl_block::kColorEntrySize},
      {kCtrlBand, band_rec::kCount, band_rec::kEntries, ctrl_block::kColorEntrySize},
      {kCtrlCircle, circle_rec::kCount, circle_rec::kEntries, ctrl_block::kColorEntrySize},
      {kCtrlLargeCharLamp, large_lamp_rec::kTextBytes, large_lamp_rec::kText, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const RecordBytes rec = MakeControlRecord(c.type, 3);
    EXPECT_EQ(RecI16(rec, c.count), 3);
    EXPECT_EQ(rec.size(), c.entries + 3 * c.entrySize);
    EXPECT_EQ(GetControlRecordSize(rec), rec.size());
  }
}

TEST(RecordFields, TheDrawingsGeometryEndsTheirRecords) {
  struct Case {
    uint16_t type;
    size_t last;  // the last point of the record
  };
  const Case cases[] = {{kDrawLine, kLineEnd}, {kDrawRect, kDrawBoxEnd}, {kDrawEllipse, kDrawBoxEnd},
                        {kDrawArc, kArcEnd},   {kDrawFill, kFillSeed},   {kDrawParallelogram, kParallelogramP2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const RecordBytes rec = MakeDrawingRecord(c.type);
    EXPECT_EQ(rec.size(), c.last + 4);
    EXPECT_EQ(RecU32(rec, kRecordLength), rec.size() - kRecordHeadSize);
    EXPECT_EQ(RecU16(rec, kRecordType), c.type);
  }
}
