// The named record fields agree with the records the model makes: each control type's size,
// operation block, ream and counted entries, and the drawings' geometry at the end of their records.
#include <gtest/gtest.h>

#include <vector>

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

// The model's table of types is made from the named fields, so the stored layout is pinned here
// by its numbers: a name moved by mistake would change every file written.
TEST(RecordFields, TheStoredLayoutKeepsItsSizesOperationBlocksAndReams) {
  struct Case {
    uint16_t type;
    size_t size, operation, ream;
  };
  const Case cases[] = {
      {kCtrlSwitch, 144, 78, 26},   {kCtrlSelector, 132, 72, 26},    {kCtrlSpecialSwitch, 112, 56, 26},
      {kCtrlNumber, 164, 70, 22},   {kCtrlCharacter, 208, 146, 22},  {kCtrlClock, 80, 0, 0},
      {kCtrlFigure, 124, 62, 26},   {kCtrlPlot, 192, 68, 0},         {kCtrlBar, 180, 88, 0},
      {kCtrlBreakLine, 176, 82, 0}, {kCtrlBand, 100, 42, 0},         {kCtrlCircle, 100, 42, 0},
      {kCtrlFree, 152, 62, 0},      {kCtrlSlider, 152, 62, 0},       {kCtrlMeter, 152, 62, 0},
      {kCtrlLamp, 108, 50, 26},     {kCtrlPipe, 132, 72, 0},         {kCtrlNumberLamp, 160, 82, 0},
      {kCtrlCharLamp, 212, 136, 0}, {kCtrlLargeCharLamp, 177, 98, 0},  // with the empty text's zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    EXPECT_EQ(MakeControlRecord(c.type, c.type == kCtrlLargeCharLamp ? 1 : 0).size(), c.size);
    EXPECT_EQ(GetControlOperationOffset(c.type), c.operation);
    EXPECT_EQ(GetControlReamOffset(c.type), c.ream);
  }
  // Entries: a bar of 3 bars, the count at 32; a circle of 2 zones, the count at 30.
  RecordBytes bar = MakeControlRecord(kCtrlBar, 3), circle = MakeControlRecord(kCtrlCircle, 2);
  EXPECT_EQ(bar.size(), 198u);
  EXPECT_EQ(RecI16(bar, 32), 3);
  EXPECT_EQ(circle.size(), 112u);
  EXPECT_EQ(RecI16(circle, 30), 2);
}

// The colour words each type converts between colour depths, with two entries where the record
// counts entries: every other word keeps its value.
TEST(RecordFields, TheStoredLayoutKeepsItsColourWords) {
  struct Case {
    uint16_t type;
    std::vector<size_t> colours;
  };
  const Case cases[] = {
      {kCtrlSwitch, {68, 70}},
      {kCtrlSelector, {62, 64}},
      {kCtrlSpecialSwitch, {}},
      {kCtrlNumber, {52, 56, 58}},
      {kCtrlCharacter, {50, 54, 56}},
      {kCtrlClock, {68, 72, 74}},
      {kCtrlFigure, {42, 44}},
      {kCtrlPlot, {52, 56, 58}},
      {kCtrlBar, {58, 60, 62, 68, 74, 182, 184, 188, 190}},
      {kCtrlBreakLine, {58, 60, 62, 68, 176, 182}},
      {kCtrlBand, {102, 104, 108, 110}},
      {kCtrlCircle, {102, 104, 108, 110}},
      {kCtrlFree, {42, 44, 48, 50}},
      {kCtrlSlider, {}},
      {kCtrlMeter, {52}},
      {kCtrlLamp, {40, 42}},
      {kCtrlPipe, {58, 60, 62, 64}},
      {kCtrlNumberLamp, {56, 58, 60, 62, 64, 66}},
      {kCtrlCharLamp, {74, 76, 78, 80, 82, 84}},
      {kCtrlLargeCharLamp, {74, 76, 78, 80, 82, 84}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    RecordBytes rec = MakeControlRecord(c.type, 2);
    // Index 0x30 shows as 2 among sixteen colours; the count word (not zero) keeps its value.
    std::vector<size_t> filled;
    for (size_t at = kRecordHeadSize; at + 2 <= rec.size(); at += 2) {
      if (RecU16(rec, at) != 0) continue;
      SetRecU16(rec, at, 0x30);
      filled.push_back(at);
    }
    ConvertControlRecordColors(rec, 4);
    std::vector<size_t> converted;
    for (size_t at : filled)
      if (RecU16(rec, at) != 0x30) converted.push_back(at);
    EXPECT_EQ(converted, c.colours);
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
