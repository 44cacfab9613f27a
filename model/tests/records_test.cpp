/*
 * Builds drawing, control and part records as plain bytes, sets fields at their offsets, runs one
 * operation and reads the fields back. The records share an eight-byte head, with the type at 0
 * and at 4 the number of bytes that follow the head. Writers subtract an origin from the
 * coordinates and readers add it again, so a round trip needs the same origin on both sides.
 * Rectangles include their right and bottom edges, which explains the many sizes that are one more
 * than a difference of edges.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/part_record.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

// The count is one more than the text to leave room for a closing zero: "AB" asks for 3
// characters, and with 36 bytes before them the record has 39.
RecordBytes TextRecord(Point16 anchor, std::string_view text, int dir = 0) {
  RecordBytes r = MakeDrawingRecord(kDrawText, uint16_t(text.size() + 1));
  SetRecU16(r, kTextDirection, uint16_t(dir));
  SetRecPt(r, kTextAnchor, anchor);
  std::memcpy(r.data() + kTextChars, text.data(), text.size());
  return r;
}

TEST(RecordSizes, ByTypeAndCount) {
  // Counted records grow by a fixed step: 4 bytes for a polyline point (32 + 3 * 4 = 44), 6 for a
  // bar entry (180 + 3 * 6 = 198), 1 for a character of the large lamp (176 + 2001 = 2177).
  struct Case {
    RecordBytes rec;
    uint32_t size;
  } cases[] = {
      {MakeDrawingRecord(kDrawLine), 40},          {MakeDrawingRecord(kDrawPolyline, 3), 44},
      {MakeDrawingRecord(kDrawArc), 48},           {MakeDrawingRecord(kDrawSpline, 50), 232},
      {MakeDrawingRecord(kDrawParallelogram), 44}, {MakeDrawingRecord(kDrawFill), 36},
      {TextRecord(Pt(0, 0), "AB"), 39},            {MakeDrawingRecord(kDrawBitmap), 34},
      {MakeDrawingRecord(kDrawTexture), 42},       {MakeControlRecord(kCtrlSwitch), 144},
      {MakeControlRecord(kCtrlBar, 3), 198},       {MakeControlRecord(kCtrlBand, 0), 100},
      {MakeControlRecord(kCtrlCircle, 2), 112},    {MakeControlRecord(kCtrlBreakLine, 1), 182},
      {MakeControlRecord(kCtrlLargeCharLamp, 1), 177},
      {MakeControlRecord(kCtrlLargeCharLamp, 2001), 2177},
      {MakeControlRecord(kCtrlCharLamp), 212},     {MakeControlRecord(kCtrlClock), 80},
  };
  for (const auto& c : cases) {
    uint32_t got = IsDrawingType(RecType(c.rec)) ? GetDrawingRecordSize(c.rec) : GetControlRecordSize(c.rec);
    EXPECT_EQ(got, c.size) << std::hex << RecType(c.rec);
    EXPECT_EQ(c.rec.size(), c.size);
    // The stored length leaves out the head: a line of 40 bytes stores 32.
    EXPECT_EQ(RecU32(c.rec, 4), c.size - 8);
  }
  // The bound lies one byte above the largest control record in the table, 2177.
  EXPECT_LE(kControlBufferSize, 2178u);
  // Both size functions answer 0 for a type they do not know, so the sum is 0 too.
  RecordBytes unknown(48, 0);
  for (uint16_t t : {0x104, 0x203, 0x221, 0x000}) {
    SetRecU16(unknown, 0, t);
    EXPECT_EQ(GetDrawingRecordSize(unknown) + GetControlRecordSize(unknown), 0u) << std::hex << t;
  }
}

// The cell is 10 by 10. Three copies with two gaps of 2 take 34 dots, so the right edge is 5 + 33;
// two copies with one gap take 22, so the bottom is 7 + 21. The box, unlike the bounds, is the
// first copy alone.
TEST(DrawingRecord, TextureBoundsCoverEveryCopy) {
  RecordBytes r = MakeDrawingRecord(kDrawTexture);
  SetRecRect(r, kTextureBox, Rc(5, 7, 14, 16));
  SetRecU16(r, kTextureReamX, 3);
  SetRecU16(r, kTextureReamY, 2);
  SetRecU16(r, kTextureGapX, 2);
  SetRecU16(r, kTextureGapY, 2);
  Rect16 b;
  ASSERT_EQ(GetDrawingRecordBounds(r, b), 1);
  EXPECT_EQ(b, Rc(5, 7, 5 + 33, 7 + 21));
  ASSERT_EQ(GetDrawingRecordBox(r, b), 1);
  EXPECT_EQ(b, Rc(5, 7, 14, 16));
}

// The points are stored from upper right to lower left, and the bounds still come out with the
// smaller coordinates first. Once arrow heads are set, the check asks for containment instead of
// an exact box.
TEST(DrawingRecord, LineWithoutArrowsHasItsPointsAsBounds) {
  RecordBytes r = MakeDrawingRecord(kDrawLine);
  SetRecPt(r, 32, Pt(30, 5));
  SetRecPt(r, 36, Pt(10, 25));
  Rect16 b;
  GetDrawingRecordBounds(r, b);
  EXPECT_EQ(b, Rc(10, 5, 30, 25));
  SetRecU16(r, kDrawArrowPos, 3);
  SetRecU16(r, kDrawArrowAngle, 60);
  SetRecU16(r, kDrawArrowLength, 8);
  GetDrawingRecordBounds(r, b);
  EXPECT_TRUE(RectInRect16(b, Rc(10, 5, 30, 25)));
}

TEST(DrawingRecord, LongPolylineHasNoPointsOrHandles) {
  RecordBytes r = MakeDrawingRecord(kDrawPolyline, 51);
  // There is room for more than the record's 51 points, so the 0 comes from the polyline's length
  // and not from a short buffer.
  Point16 pts[60];
  HandleMark h[60];
  EXPECT_EQ(GetDrawingRecordPoints(r, pts, 60), 0);
  EXPECT_EQ(GetDrawingRecordHandles(r, 0x0008, h, 50), 0);
  RecordBytes ok = MakeDrawingRecord(kDrawPolyline, 3);
  EXPECT_EQ(GetDrawingRecordHandles(ok, 0x0008, h, 50), 3);
  EXPECT_EQ(h[0].code, kHandleVertex);
}

// The top left corner turns from (10,0) to (0,10), but the picture is not turned with it: the box
// keeps its 20 by 10 dots and does not become 10 by 20.
TEST(DrawingRecord, RotatedBitmapKeepsItsSize) {
  RecordBytes r = MakeDrawingRecord(kDrawBitmap);
  SetRecRect(r, kBitmapBox, Rc(10, 0, 29, 9));
  ASSERT_EQ(RotateDrawingRecord(r, Pt(0, 0), 1), 1);
  Rect16 b = RecRect(r, kBitmapBox);
  EXPECT_EQ(b.tl, Pt(0, 10));
  EXPECT_EQ(GetSize16(b.tl, b.br), Pt(20, 10));
}

// Mirroring moves the text to the other side of the axis without turning its direction, so it
// still reads from left to right. An x becomes 100 - x: 10 goes to 90 and 33 to 67.
TEST(DrawingRecord, MirroredTextStaysReadable) {
  RecordBytes r = TextRecord(Pt(10, 0), "ABC");  // 24 x 16 dots
  ASSERT_EQ(MirrorDrawingRecord(r, 50, 1), 1);
  EXPECT_EQ(RecU16(r, kTextDirection), 0);
  Rect16 b;
  GetDrawingRecordBox(r, b);
  EXPECT_EQ(b, Rc(67, 0, 90, 15));  // the mirror image of (10,0)-(33,15) about x = 50
}

// A text's size follows from its characters and two whole-number scales, so a resize has to end in
// scale values, not in a free box. Doubling 16 dots to 32 gives 1 in both, and the anchor opposite
// the dragged corner stays.
TEST(DrawingRecord, TextResizeStepsScales) {
  RecordBytes r = TextRecord(Pt(0, 0), "AB");  // 16 x 16
  ASSERT_EQ(ResizeDrawingRecord(r, Rc(0, 0, 31, 31), Rc(0, 0, 15, 15), kHandleBottomRight, 1), 1);
  EXPECT_EQ(RecU16(r, kTextXScale), 1);
  EXPECT_EQ(RecU16(r, kTextYScale), 1);
  EXPECT_EQ(RecPt(r, kTextAnchor), Pt(0, 0));
}

TEST(DrawingRecord, MoveAndStoredFormWithOrigin) {
  RecordBytes r = MakeDrawingRecord(kDrawRect);
  SetRecRect(r, 32, Rc(100, 200, 110, 220));
  plat::ByteWriter w;
  WriteDrawingRecord(w, r, Pt(100, 100));
  // Head: type 0x110, reserved 0, length 32; the corners relative to the origin.
  EXPECT_EQ(plat::Hex(w.data()).substr(0, 16), "1001000020000000");
  EXPECT_EQ(RecRect(w.data(), 32), Rc(0, 100, 10, 120));
  EXPECT_EQ(RecRect(r, 32), Rc(100, 200, 110, 220));  // the table's record is untouched
  plat::ByteReader rd(w.data());
  // The reader gets the writer's origin; with another one the rectangle would come back shifted.
  auto back = ReadDrawingRecord(rd, Pt(100, 100));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
}

TEST(DrawingRecord, ReaderRefusesBadRecords) {
  struct Case {
    const char* what;
    plat::Bytes bytes;
  };
  // The valid base is a fill of 36 bytes with a stored length of 28. Each case below spoils one
  // thing in a copy, so a refusal has a single cause.
  plat::ByteWriter good;
  WriteDrawingRecord(good, MakeDrawingRecord(kDrawFill), Pt(0, 0));
  plat::Bytes unknown = good.data();
  // The low byte comes first, so changing byte 0 leaves the high byte 1 and gives 0x104.
  unknown[0] = 0x04;  // type 0x104
  plat::Bytes shortLen = good.data();
  shortLen[4] = 20;  // length 20 where the fill needs 28
  plat::Bytes longLen = good.data();
  longLen[4] = 200;  // runs past the buffer
  plat::Bytes cut(good.data().begin(), good.data().end() - 1);
  // The six bytes of the last case end inside the length field, before the head is complete.
  Case cases[] = {{"unknown type", unknown}, {"length below size", shortLen}, {"past the end", longLen},
                  {"truncated", cut}, {"head only", plat::Bytes(good.data().begin(), good.data().begin() + 6)}};
  for (const auto& c : cases) {
    plat::ByteReader r(c.bytes);
    EXPECT_FALSE(ReadDrawingRecord(r, Pt(0, 0))) << c.what;
  }
}

TEST(DrawingRecord, HitTestsOutlineOrArea) {
  RecordBytes r = MakeDrawingRecord(kDrawRect);
  SetRecRect(r, 32, Rc(0, 0, 100, 50));
  // The first point is 25 dots from the nearest edge, far beyond its tolerance of 2, so it can hit
  // the area but not the outline.
  PickPoint inside{Pt(50, 25), 2}, edge{Pt(100, 25), 2};
  EXPECT_EQ(HitTestDrawingRecord(r, inside), 0);  // no fill: only the outline
  EXPECT_EQ(HitTestDrawingRecord(r, edge), 1);
  SetRecU16(r, kDrawTile, 1);
  SetRecU16(r, kDrawFillColor, 3);
  EXPECT_EQ(HitTestDrawingRecord(r, inside), 1);
  // Two characters of 8 by 16 dots at (10,10) cover x from 10 to 25: 20 hits, 27 misses.
  RecordBytes text = TextRecord(Pt(10, 10), "AB");
  EXPECT_EQ(HitTestDrawingRecord(text, PickPoint{Pt(20, 20), 0}), 1);
  EXPECT_EQ(HitTestDrawingRecord(text, PickPoint{Pt(27, 20), 0}), 0);
  RecordBytes unknown(40, 0);
  EXPECT_EQ(HitTestDrawingRecord(unknown, inside), 0);
}

// Three corners are stored and the fourth is derived: p3 = p0 + p1 - p2 = (0,10). Handles sit in
// the middle of the edges, and the point passed to a move is an offset. Moving the edge p0-p2 by
// (0,-2) changes both its corners, and p3 stays at (0,10) because the two changes cancel out.
TEST(DrawingRecord, ParallelogramEdgeHandlesMoveTheirCorners) {
  RecordBytes r = MakeDrawingRecord(kDrawParallelogram);
  SetRecPt(r, 32, Pt(0, 0));
  SetRecPt(r, 36, Pt(10, 10));
  SetRecPt(r, 40, Pt(10, 0));
  HandleMark h[4];
  ASSERT_EQ(GetDrawingRecordHandles(r, 0x0008, h, 4), 4);
  EXPECT_EQ(h[0].pos, Pt(5, 0));   // p0-p2
  EXPECT_EQ(h[3].pos, Pt(0, 5));   // p3-p0
  ASSERT_EQ(MoveDrawingRecordPoint(r, 0, Pt(0, -2)), 1);
  EXPECT_EQ(RecPt(r, 32), Pt(0, -2));
  EXPECT_EQ(RecPt(r, 40), Pt(10, -2));
  EXPECT_EQ(RecPt(r, 36), Pt(10, 10));
  // Four edges give the indexes 0 to 3, so 4 is refused.
  EXPECT_EQ(MoveDrawingRecordPoint(r, 4, Pt(1, 1)), 0);
}

TEST(DrawingRecord, ColourConversion) {
  RecordBytes r = MakeDrawingRecord(kDrawRect);
  SetRecU16(r, kDrawPenColor, 4);
  // The pattern gets the same number as the fill colour, so a conversion that took it for a colour
  // would show.
  SetRecU16(r, kDrawTile, 7);
  SetRecU16(r, kDrawFillColor, 7);
  SetRecU16(r, kDrawBackColor, 0x20);
  ConvertDrawingRecordColors(r, 1);
  EXPECT_EQ(RecU16(r, kDrawPenColor), 2);
  EXPECT_EQ(RecU16(r, kDrawTile), 7);  // patterns are not colours
  EXPECT_EQ(RecU16(r, kDrawFillColor), 1);
  ConvertDrawingRecordColors(r, 4);
  // This word has been through both conversions, first to 1 and then to 4; the 2 is the result of
  // the chain.
  EXPECT_EQ(RecU16(r, kDrawBackColor), 2);
}

// The kinds' tables in the floors above hold kControlKindCount rows, one for each of the model's.
TEST(ControlRecord, KindCountMatchesTheKinds) {
  size_t kinds = 0;
  // The counter is wider than a type, since a 16-bit one would wrap to 0 after 0xFFFF and the loop
  // would not end.
  for (uint32_t t = 0; t <= 0xFFFF; ++t)
    if (IsControlType(uint16_t(t))) {
      ++kinds;
      EXPECT_NE(GetControlTypeLetters(uint16_t(t)), nullptr);
    }
  EXPECT_EQ(kinds, kControlKindCount);
}

// Words 26 and 28 hold the number of columns and the gap between them, word 30 the number of rows.
// Three cells of 32 with two gaps of 16 make 128 dots, so the right edge is 127; two rows without
// a gap make 64.
TEST(ControlRecord, SwitchBoundsWithReam) {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
  SetRecRect(r, kControlPosition, Rc(0, 0, 31, 31));
  SetRecU16(r, 26, 3);
  SetRecU16(r, 28, 16);
  SetRecU16(r, 30, 2);
  Rect16 b;
  ASSERT_EQ(GetControlRecordBounds(r, b), 1);
  EXPECT_EQ(b, Rc(0, 0, 127, 63));
  EXPECT_EQ(IsControlRecordRepeated(r), 1);
}

// The position is a single anchor point and the extent is computed: 48 dots, six cells of 8, by
// 16. With word 32 set to 1 the box turns a quarter clockwise about the anchor, so it reaches left
// from x = 10 to -5 and down to 67.
TEST(ControlRecord, NumberIndicatorExtent) {
  RecordBytes r = MakeControlRecord(kCtrlNumber);
  SetRecPt(r, kControlPosition, Pt(10, 20));
  SetRecI16(r, 46, 5);
  SetRecI16(r, 48, 2);
  Rect16 e;
  GetControlExtent(r, e);
  EXPECT_EQ(e, Rc(10, 20, 57, 35));
  SetRecU16(r, 32, 1);
  GetControlExtent(r, e);
  EXPECT_EQ(e, Rc(-5, 20, 10, 67));
}

TEST(ControlRecord, ClockHasNoOperationBlock) {
  RecordBytes clock = MakeControlRecord(kCtrlClock);
  // With ones in all bytes behind the name, any word taken for an enable word would read as set,
  // so the 0 must come from the type.
  std::fill(clock.begin() + 18, clock.end(), uint8_t(1));
  EXPECT_EQ(IsControlRecordOperationEnabled(clock), 0);
  RecordBytes lamp = MakeControlRecord(kCtrlLamp);
  SetRecU16(lamp, 50, 1);
  EXPECT_EQ(IsControlRecordOperationEnabled(lamp), 1);
}

TEST(ControlRecord, NameFieldKeepsTwoZeros) {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
  // The field is filled first, so the zeros at 16 and 17 must have been written by the call. It
  // spans bytes 8 to 17 and keeps eight characters; the rest of a longer name is cut off.
  std::fill(r.begin() + 8, r.begin() + 18, uint8_t('x'));
  SetControlRecordName(r, "ABCDEFGHIJ");
  EXPECT_EQ(GetControlRecordName(r), "ABCDEFGH");
  EXPECT_EQ(r[16], 0);
  EXPECT_EQ(r[17], 0);
}

TEST(ControlRecord, SwitchOverlap) {
  auto sw = [](Rect16 cell, int rx, int ry, uint16_t type = kCtrlSwitch) {
    RecordBytes r = MakeControlRecord(type);
    SetRecRect(r, kControlPosition, cell);
    SetRecU16(r, 26, uint16_t(rx));
    SetRecU16(r, 30, uint16_t(ry));
    return r;
  };
  // Cells that share the column 15 overlap, and cells that start at 16 merely touch. In the third
  // case the second copy of the ream fills 16 to 31 and meets the other switch. The special switch
  // with a ream of 0 by 0 gives no overlap even on the same cell.
  EXPECT_EQ(SwitchRecordsOverlap(sw(Rc(0, 0, 15, 15), 1, 1), sw(Rc(15, 0, 30, 15), 1, 1)), 1);
  EXPECT_EQ(SwitchRecordsOverlap(sw(Rc(0, 0, 15, 15), 1, 1), sw(Rc(16, 0, 31, 15), 1, 1)), 0);
  EXPECT_EQ(SwitchRecordsOverlap(sw(Rc(0, 0, 15, 15), 2, 1), sw(Rc(16, 0, 31, 15), 1, 1)), 1);
  EXPECT_EQ(SwitchRecordsOverlap(sw(Rc(0, 0, 15, 15), 0, 0, kCtrlSpecialSwitch), sw(Rc(0, 0, 15, 15), 1, 1)), 0);
  EXPECT_EQ(SwitchRecordsOverlap(sw(Rc(0, 0, 15, 15), 1, 1), MakeControlRecord(kCtrlLamp)), 0);
}

// The last point of the ring is the width and height of the inner ellipse, not a position. The
// inner handle moves its edge on both sides, so an offset of 5 takes 10 from each: 40 becomes 30.
// An offset of 50 would give -70 and stops at 0.
TEST(ControlRecord, MeterInnerHandle) {
  RecordBytes r = MakeControlRecord(kCtrlMeter);
  SetRecRing(r, kControlPosition, RingSector{Pt(0, 0), Pt(99, 99), Pt(0, 49), Pt(99, 49), Pt(40, 40)});
  ASSERT_EQ(MoveControlRecordPoint(r, 4, Pt(5, 5)), 1);
  EXPECT_EQ(RecPt(r, 34), Pt(30, 30));
  MoveControlRecordPoint(r, 4, Pt(50, 50));
  EXPECT_EQ(RecPt(r, 34), Pt(0, 0));
  EXPECT_EQ(MoveControlRecordPoint(r, 6, Pt(1, 1)), 0);
}

// The new box is 40 by 30, and the shorter side decides. The dragged corner gives way, so the top
// left stays at (0,0).
TEST(ControlRecord, CircleStaysRound) {
  RecordBytes r = MakeControlRecord(kCtrlCircle);
  SetRecRect(r, kControlPosition, Rc(0, 0, 19, 19));
  ASSERT_EQ(ResizeControlRecord(r, Rc(0, 0, 39, 29), Rc(0, 0, 19, 19), kHandleBottomRight, 0, 16), 1);
  Rect16 b = RecRect(r, kControlPosition);
  EXPECT_EQ(GetSize16(b.tl, b.br), Pt(30, 30));
  EXPECT_EQ(b.tl, Pt(0, 0));
}

// The last argument is the grid step. A step of 0 is refused; with 16 the switch grows from one
// grid cell to two each way.
TEST(ControlRecord, SwitchResizeStaysOnGrid) {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
  SetRecRect(r, kControlPosition, Rc(16, 16, 31, 31));
  SetRecU16(r, 26, 1);
  SetRecU16(r, 30, 1);
  EXPECT_EQ(ResizeControlRecord(r, Rc(16, 16, 47, 47), Rc(16, 16, 31, 31), kHandleBottomRight, 0, 0), 0);
  ASSERT_EQ(ResizeControlRecord(r, Rc(16, 16, 47, 47), Rc(16, 16, 31, 31), kHandleBottomRight, 0, 16), 1);
  EXPECT_EQ(RecRect(r, kControlPosition), Rc(16, 16, 47, 47));
}

TEST(ControlRecord, LampLayouts) {
  RecordBytes r = MakeControlRecord(kCtrlCharLamp);
  SetRecRect(r, kControlPosition, Rc(0, 0, 39, 39));
  const char caption[] = "AB\rCDEFGHIJKL\r\r";
  // The caption's closing zero is not copied.
  std::memcpy(r.data() + 94, caption, sizeof caption - 1);
  // Fitting sets the columns at 64 and the rows at 66, which the layout then uses for the margins
  // at 86 and 88, so it has to run first.
  ASSERT_EQ(FitCharacterLampText(r), 1);
  EXPECT_EQ(RecI16(r, 64), 5);  // 40 / 8, under the limit of 8
  EXPECT_EQ(RecI16(r, 66), 2);  // up to the last non-empty line
  ASSERT_EQ(LayoutCharacterLamp(r), 1);
  EXPECT_EQ(RecI16(r, 86), 0);
  EXPECT_EQ(RecI16(r, 88), 4);  // (40 - 2 * 16) / 2
  SetRecRect(r, kControlPosition, Rc(0, 0, 20, 39));
  // Eight columns need 64 dots but the box has 21, so half the difference would be negative.
  SetRecI16(r, 64, 8);
  LayoutCharacterLamp(r);
  EXPECT_EQ(RecI16(r, 86), 0);  // narrower than its text: margin 0
  // The record is a character lamp, which the number lamp's layout refuses.
  EXPECT_EQ(LayoutNumberLamp(r), 0);
  // The display characters run to byte 135: a last line past byte 131 counts.
  const std::string longCaption = std::string(38, 'A') + "\rB";
  // The 38 letters fill bytes 94 to 131, the line break is byte 132 and the B byte 133.
  std::memcpy(r.data() + 94, longCaption.data(), longCaption.size());
  FitCharacterLampText(r);
  EXPECT_EQ(RecI16(r, 66), 2);
  // The number of lines is in the high word, the length of the longest in the low word.
  EXPECT_EQ(MeasureTextLines("ab\rcdef"), (2u << 16) | 4u);
  EXPECT_EQ(MeasureTextLines(""), 0u);
}

TEST(ControlRecord, StoredFormBlankName) {
  RecordBytes r = MakeControlRecord(kCtrlLamp);
  SetControlRecordName(r, "LAM001");
  SetRecRect(r, kControlPosition, Rc(50, 60, 70, 80));
  plat::ByteWriter w;
  WriteControlRecord(w, r, Pt(50, 50), true);
  // Blanking the name applies to the written copy; the record in memory keeps it, as checked
  // below.
  EXPECT_EQ(GetControlRecordName(w.data()), "");
  EXPECT_EQ(RecRect(w.data(), kControlPosition), Rc(0, 10, 20, 30));
  EXPECT_EQ(GetControlRecordName(r), "LAM001");
  plat::ByteReader rd(w.data());
  auto back = ReadControlRecord(rd, Pt(50, 50));
  ASSERT_TRUE(back);
  EXPECT_EQ(RecRect(*back, kControlPosition), Rc(50, 60, 70, 80));
}

// As signed words, 65535, 65534 and 65530 are -1, -2 and -6, so negative values are refused as
// well as large ones. A ream of 999 passes and 1000 does not.
TEST(ControlRecord, FieldsThatSizeTheBoxAreCheckedWhenRead) {
  // type, field offset, value, accepted
  struct Case {
    uint16_t type;
    size_t offset;
    uint16_t value;
    bool accepted;
  } cases[] = {
      {kCtrlNumber, 42, 5, true},        {kCtrlNumber, 42, 1024, false},   {kCtrlNumber, 44, 6, false},
      {kCtrlNumber, 44, 65530, false},   {kCtrlNumber, 38, 1, true},       {kCtrlNumber, 38, 65534, false},
      {kCtrlCharacter, 34, 6, false},    {kCtrlCharacter, 36, 65530, false}, {kCtrlClock, 28, 5, true},
      {kCtrlClock, 28, 1024, false},     {kCtrlClock, 30, 200, false},     {kCtrlClock, 26, 2, false},
      {kCtrlNumber, 22, 999, true},      {kCtrlNumber, 22, 65534, false},  {kCtrlCharacter, 26, 1000, false},
      {kCtrlSwitch, 26, 65534, false},   {kCtrlSwitch, 30, 65535, false},  {kCtrlLamp, 30, 999, true},
  };
  for (const Case& c : cases) {
    RecordBytes r = MakeControlRecord(c.type);
    SetRecU16(r, c.offset, c.value);
    plat::ByteWriter w;
    // The writer passes the bad value on unchanged, so it is the reader that has to refuse it.
    WriteControlRecord(w, r, Pt(0, 0), false);
    plat::ByteReader rd(w.data());
    auto back = ReadControlRecord(rd, Pt(0, 0));
    EXPECT_EQ(bool(back), c.accepted) << std::hex << c.type << " +" << std::dec << c.offset << " = " << c.value;
    if (!back) continue;
    Rect16 bounds;
    // Whatever the reader accepts must also yield bounds.
    EXPECT_EQ(GetControlRecordBounds(*back, bounds), 1);
  }
}

TEST(DrawingRecord, FieldsThatSizeTheBoxAreCheckedWhenRead) {
  struct Case {
    RecordBytes rec;
    size_t offset;
    uint16_t value;
    bool accepted;
  } cases[] = {
      {TextRecord(Pt(0, 0), "AB"), kTextXScale, 5, true},
      {TextRecord(Pt(0, 0), "AB"), kTextXScale, 1024, false},
      {TextRecord(Pt(0, 0), "AB"), kTextYScale, 65530, false},
      {MakeDrawingRecord(kDrawTexture), kTextureReamX, 999, true},
      {MakeDrawingRecord(kDrawTexture), kTextureReamX, 65535, false},
      {MakeDrawingRecord(kDrawTexture), kTextureReamY, 1000, false},
  };
  for (Case& c : cases) {
    SetRecU16(c.rec, c.offset, c.value);
    // The widest box that starts at 0 is the hard case: 999 copies of 32768 dots make 32735232,
    // far beyond 16 bits, and the bounds must still succeed.
    if (RecType(c.rec) == kDrawTexture) SetRecRect(c.rec, kTextureBox, Rc(0, 0, 32767, 9));
    plat::ByteWriter w;
    WriteDrawingRecord(w, c.rec, Pt(0, 0));
    plat::ByteReader rd(w.data());
    auto back = ReadDrawingRecord(rd, Pt(0, 0));
    EXPECT_EQ(bool(back), c.accepted) << std::hex << RecType(c.rec) << " +" << std::dec << c.offset << " = " << c.value;
    if (!back) continue;
    Rect16 bounds;
    EXPECT_EQ(GetDrawingRecordBounds(*back, bounds), 1);
  }
}

TEST(PartRecord, SizeAndStoredForm) {
  plat::Bytes image(1400, 0xAB);
  // 40 bytes before the image and 1400 of image make 1440; the stored length leaves out the
  // eight-byte head, hence 1432.
  RecordBytes r = MakePartRecord(kPartSingle, "B000", Rc(10, 10, 49, 49), image);
  EXPECT_EQ(r.size(), 1440u);
  EXPECT_EQ(GetPartRecordSize(r), 1440u);
  EXPECT_EQ(RecU32(r, 4), 1432u);
  plat::ByteWriter w;
  // The origin differs in x and y, so swapped axes would show: x drops by 10 while y stays.
  WritePartRecord(w, r, Pt(10, 0), true);
  EXPECT_EQ(RecRect(w.data(), kPartBox), Rc(0, 10, 39, 49));
  EXPECT_EQ(GetPartRecordName(w.data()), "");
  EXPECT_TRUE(std::equal(image.begin(), image.end(), w.data().begin() + 40));
  plat::ByteReader rd(w.data());
  auto back = ReadPartRecord(rd, Pt(10, 0));
  ASSERT_TRUE(back);
  EXPECT_EQ(RecRect(*back, kPartBox), Rc(10, 10, 49, 49));
}

// The image is empty, so the hit depends on the box and the status. The first point is 49 dots
// from the nearest edge, so with the close status it no longer hits, while the one on the right
// edge does.
TEST(PartRecord, CloseStatusIsHitOnItsFrameOnly) {
  RecordBytes r = MakePartRecord(kPartSingle, "B000", Rc(0, 0, 99, 99), {});
  PickPoint inside{Pt(50, 50), 2}, edge{Pt(99, 50), 2};
  EXPECT_EQ(HitTestPartRecord(r, inside), 1);
  SetRecU16(r, kPartStatus, kPartClose);
  EXPECT_EQ(HitTestPartRecord(r, inside), 0);
  EXPECT_EQ(HitTestPartRecord(r, edge), 1);
}

}  // namespace
