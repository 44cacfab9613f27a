// New drawings take the drawing defaults; the defaults read back from a drawing.
#include "editor/doc/drawing_attributes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/drawing_record.h"

namespace {

// Checks that drawing defaults survive a trip through a drawing record. Blank makes a zeroed
// record with its type at offset 0 and, at offset 4, the size less the first 8 bytes. The tests
// set a DrawingDefaults, store it into such a record, compare the words written, and in two of the
// three load the record into fresh defaults to see the same settings return.
RecordBytes Blank(uint16_t type, size_t size) {
  RecordBytes r(size, 0);
  SetRecU16(r, 0, type);
  SetRecU32(r, 4, uint32_t(size - 8));
  return r;
}

TEST(DrawingAttributes, LineKindsAndArrowAngles) {
  // A line kind splits into style and width: kind 3 is stored as style 3 with width 1, but kinds 4
  // and 5 as style 0 with widths 3 and 5. Loading must therefore look at both words to find the
  // kind again.
  struct Case {
    uint16_t lineKind, angleCode;
    uint16_t style, width, degrees;
  } cases[] = {{0, 0, 0, 1, 30}, {3, 1, 3, 1, 60}, {4, 2, 0, 3, 90}, {5, 0, 0, 5, 30}};
  for (const Case& c : cases) {
    DrawingDefaults d(4);
    d.lineStyle = c.lineKind;
    d.arrowAngle = c.angleCode;
    d.lineColor = 6;
    RecordBytes r = Blank(0x100, 40);
    StoreDrawAttributes(r, d);
    EXPECT_EQ(RecU16(r, kDrawPenColor), 6);
    EXPECT_EQ(RecU16(r, kDrawPenStyle), c.style) << c.lineKind;
    EXPECT_EQ(RecU16(r, kDrawPenWidth), c.width) << c.lineKind;
    EXPECT_EQ(RecU16(r, kDrawArrowAngle), c.degrees) << c.angleCode;
    DrawingDefaults back(4);
    LoadDrawAttributes(back, r, 4);
    EXPECT_EQ(back.lineStyle, c.lineKind);
    EXPECT_EQ(back.arrowAngle, c.angleCode);
  }
}

TEST(DrawingAttributes, TextRecordHoldsTheDefaultText) {
  DrawingDefaults d(4);
  std::strcpy(d.text, "AB");
  d.textScaleX = 2;
  d.textScaleY = 5;  // the tall scale has no width of its own
  RecordBytes r = Blank(0x130, 36);
  StoreDrawAttributes(r, d);
  // The text goes in with its closing zero, so "AB" takes 3 bytes: 36 + 3 = 39, and the length at
  // offset 4 becomes 39 - 8 = 31.
  EXPECT_EQ(r.size(), 39u);
  EXPECT_EQ(RecU32(r, 4), 31u);
  EXPECT_EQ(RecU16(r, kTextByteCount), 3);
  EXPECT_EQ(RecU16(r, kTextXScale), 0);
  EXPECT_EQ(RecText(r, kTextChars, 3), "AB");
  DrawingDefaults back(4);
  LoadDrawAttributes(back, r, 4);
  EXPECT_STREQ(back.text, "AB");
}

TEST(DrawingAttributes, RectangleChamfer) {
  DrawingDefaults d(1);
  d.rectChamfer = 1;
  d.chamferAmount = 7;
  RecordBytes r = Blank(0x110, 40);
  StoreDrawAttributes(r, d);
  EXPECT_EQ(RecU16(r, kDrawResolution), 7);
  EXPECT_EQ(RecU16(r, kDrawPenColor), 1);  // monochrome base colour
  d.rectChamfer = 0;
  // The same record is stored into again, so the 7 left by the first call must be overwritten with
  // 0 although chamferAmount is still 7.
  StoreDrawAttributes(r, d);
  EXPECT_EQ(RecU16(r, kDrawResolution), 0);
}

}  // namespace
