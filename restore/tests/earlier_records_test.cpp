/*
 * Checks how single earlier drawing and control records turn into current ones. A test builds a
 * record with the fixtures, sends its stored bytes through a reader into the converter together
 * with a context, and compares words of the result at fixed byte offsets. The context carries what
 * the record itself cannot tell: screen offsets, the position inside a part and the monochrome
 * mode. Two table-like tests also pass converted records through the editor's own writer and
 * reader, so that a record with right fields but a wrong size is noticed.
 */
#include "restore/earlier_records.h"

#include <gtest/gtest.h>

#include "model/control_record.h"
#include "model/drawing_record.h"
#include "restore/tests/earlier_fixtures.h"

namespace draxel {
namespace {

// The bytes are kept in a named local so that they outlive the reader and the conversion.
Converted Drawing(const fx::Rec& rec, const RecordContext& ctx = {}) {
  plat::Bytes bytes = rec.Stored();
  plat::ByteReader r(bytes);
  return ConvertEarlierDrawing(r, ctx);
}

Converted Control(const fx::Rec& rec, const RecordContext& ctx = {}) {
  plat::Bytes bytes = rec.Stored();
  plat::ByteReader r(bytes);
  return ConvertEarlierControl(r, ctx);
}

// Only this helper turns the offsets on; a context made directly leaves offsetsApply at its
// default, which the tests use for textures and parts.
RecordContext Screen(int16_t dx = 0, int16_t dy = 0) {
  RecordContext ctx;
  ctx.offsetsApply = true;
  ctx.dx = dx;
  ctx.dy = dy;
  return ctx;
}

// The stored form of a converted record must satisfy the editor's reader (type and size rule).
void ExpectEditorReadsDrawing(const RecordBytes& rec) {
  // Writer and reader get the same zero point, so the record must come back byte for byte. The
  // ASSERT leaves only this helper, and the calling test goes on.
  plat::ByteWriter w;
  WriteDrawingRecord(w, rec, Point16{});
  plat::ByteReader r(w.data());
  auto back = ReadDrawingRecord(r, Point16{});
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, rec);
}

TEST(EarlierDrawings, ClosedShapeStyleWidthAndFill) {
  // Width code 1, style 2: drawn solid, 3 dots wide, with the attribute's fill.
  auto wide = Drawing(fx::Rectangle(fx::Attr(2, 1, 0, 5, 3, 6), 0, 0, 10, 10));
  ASSERT_EQ(wide.error, 0);
  EXPECT_EQ(RecU16(wide.record, 0), 0x110);
  // The colours and the pattern differ in the input, so exchanged fields would show: line colour 5
  // is expected both for the line and at 16, pattern 3 at 14 and background 6 at 18. The width is
  // 2 * 1 + 1 = 3.
  EXPECT_EQ(RecU16(wide.record, 8), 5);
  EXPECT_EQ(RecU16(wide.record, 10), 0);
  EXPECT_EQ(RecU16(wide.record, 12), 3);
  EXPECT_EQ(RecU16(wide.record, 14), 3);
  EXPECT_EQ(RecU16(wide.record, 16), 5);
  EXPECT_EQ(RecU16(wide.record, 18), 6);
  // Width code 0, style 2: keeps the style and has no fill.
  auto thin = Drawing(fx::Rectangle(fx::Attr(2, 0, 0, 5, 3, 6), 0, 0, 10, 10));
  EXPECT_EQ(RecU16(thin.record, 10), 2);
  EXPECT_EQ(RecU16(thin.record, 12), 1);
  EXPECT_EQ(RecU16(thin.record, 14), 0);
  EXPECT_EQ(RecU16(thin.record, 16), 0);
  EXPECT_EQ(RecU16(thin.record, 18), 0);
}

TEST(EarlierDrawings, RectangleCornerRadius) {
  auto r = Drawing(fx::Rectangle(fx::Attr(0, 0, 0, 1), 10, 10, 29, 19, 5));
  // The single corner byte is widened to a word with its value unchanged.
  EXPECT_EQ(RecU16(r.record, 30), 5);
  auto square = Drawing(fx::Rectangle(fx::Attr(0, 0, 0, 1), 10, 10, 29, 19, 0));
  EXPECT_EQ(RecU16(square.record, 30), 0);
}

TEST(EarlierDrawings, LineArrow) {
  // The arrow byte holds the size code in bits 2-3, the angle in bit 4 and the kind in bits 5-7.
  // Size codes 0, 1, 2 and 3 stand for 5, 10, 20 and 0, and 5 is added per width code. So 0x34
  // with width code 1 is kind 1, 90 degrees and 10 + 5 = 15.
  struct Case {
    uint8_t arrow;
    uint32_t width;
    uint16_t kind, angle, size;
  } cases[] = {
      {0x0C, 2, 0, 60, 10},  // size code 3 gives 0, plus 5 per width code
      {0x00, 0, 0, 60, 5},
      {0x34, 1, 1, 90, 15},  // kind 1, angle bit, size code 1
      {0xE8, 0, 7, 60, 20},
  };
  for (const auto& c : cases) {
    auto r = Drawing(fx::LineRec(fx::Attr(1, c.width, 0, 4), 1, 2, 3, 4, c.arrow));
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(RecU16(r.record, 0), 0x100);
    // The cast makes a failure print a number; a uint8_t would be printed as a character.
    EXPECT_EQ(RecU16(r.record, 22), c.kind) << int(c.arrow);
    EXPECT_EQ(RecU16(r.record, 24), c.angle) << int(c.arrow);
    EXPECT_EQ(RecU16(r.record, 26), c.size) << int(c.arrow);
    EXPECT_EQ(RecU16(r.record, 12), 2 * c.width + 1);
  }
}

TEST(EarlierDrawings, ArcExchangesItsPointsAndFormsTheBox) {
  fx::Rec arc(0x106, 21);
  // Centre (50, 40) and radius 10 must give the box (40, 30) to (60, 50). The two end points have
  // four different values, so a missing exchange cannot pass.
  arc.u32(0, fx::Attr(0, 0, 0, 1, 2, 3)).pt(4, 50, 40).u32(8, 10).pt(12, 1, 2).pt(16, 3, 4).u8(20, 1);
  auto r = Drawing(arc);
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(RecU16(r.record, 0), 0x102);
  EXPECT_EQ(RecRect(r.record, 32), (Rect16{{40, 30}, {60, 50}}));
  EXPECT_EQ(RecPt(r.record, 40), (Point16{3, 4}));
  EXPECT_EQ(RecPt(r.record, 44), (Point16{1, 2}));
  EXPECT_EQ(RecU16(r.record, 28), 1);
  EXPECT_EQ(RecU16(r.record, 30), 1);
  EXPECT_EQ(RecU16(r.record, 14), 2);  // a sector is filled
  ExpectEditorReadsDrawing(r.record);
}

TEST(EarlierDrawings, OffsetsApplyOnlyToScreens) {
  auto onScreen = Drawing(fx::Dot(fx::Attr(0, 0, 0, 1), 0, 0), Screen(8, 0));
  EXPECT_EQ(RecPt(onScreen.record, 32), (Point16{8, 0}));
  // A dot's point is stored twice in the current record, and both copies must move.
  EXPECT_EQ(RecPt(onScreen.record, 36), (Point16{8, 0}));
  EXPECT_EQ(RecU16(onScreen.record, 30), 1);
  RecordContext texture;
  // The same dx of 8 as above, but without offsetsApply it must have no effect.
  texture.dx = 8;
  auto inTexture = Drawing(fx::Dot(fx::Attr(0, 0, 0, 1), 0, 0), texture);
  EXPECT_EQ(RecPt(inTexture.record, 32), (Point16{0, 0}));
}

TEST(EarlierDrawings, EveryTypeGivesARecordTheEditorReads) {
  fx::Rec poly(0x109, 7 + 4 * 3);
  poly.u32(0, fx::Attr(1, 0, 0, 2)).u8(4, 0x03).u16(5, 3);
  // The earlier layout holds all x values and then all y values: x at 7, 9 and 11, y at 13, 15 and
  // 17. The current record holds pairs, so point 2 is expected at 32 + 8 as (20, 102).
  for (int i = 0; i < 3; ++i) poly.i16(7 + 2 * i, 10 * i).i16(13 + 2 * i, 100 + i);
  fx::Rec spline = poly;
  spline.type = 0x10A;
  const fx::Rec recs[] = {
      fx::Dot(1, 2, 3),
      fx::Rec(0x101, 8).u32(0, fx::Attr(0, 0, 3, 4, 5, 6)).pt(4, 7, 8),
      fx::LineRec(1, 0, 0, 9, 9, 0),
      fx::Rectangle(1, 0, 0, 9, 9, 2),
      fx::Rec(0x104, 20).pt(4, 0, 0).pt(8, 9, 0).pt(12, 5, 5),
      fx::Rec(0x105, 12).pt(4, 20, 20).u32(8, 5),
      fx::Rec(0x107, 12).pt(4, 20, 20).u16(8, 5).u16(10, 3),
      fx::Rec(0x108, 21).pt(4, 20, 20).u16(8, 5).u16(10, 3),
      poly,
      spline,
      fx::TextRec(5, 6, "ABC"),
      fx::BitmapRec(0, 0, "PICTURE1"),
  };
  for (const auto& rec : recs) {
    auto r = Drawing(rec);
    // A failed conversion ends the whole test here, as there is no record to read back; the type
    // is printed in hex to match the table.
    ASSERT_EQ(r.error, 0) << std::hex << rec.type;
    ExpectEditorReadsDrawing(r.record);
  }
  auto p = Drawing(poly);
  EXPECT_EQ(RecU16(p.record, 20), 3);
  EXPECT_EQ(RecPt(p.record, 32 + 4 * 2), (Point16{20, 102}));
  EXPECT_EQ(RecU16(Drawing(spline).record, 30), 3);
  auto t = Drawing(fx::TextRec(5, 6, "ABC"));
  EXPECT_EQ(RecU16(t.record, 22), 3);
  EXPECT_EQ(RecText(t.record, 36, 3), "ABC");
  EXPECT_EQ(RecU16(t.record, 18), 3);
  auto b = Drawing(fx::BitmapRec(0, 0, "PICTURE1"));
  EXPECT_EQ(RecText(b.record, 24, 10), "PICTURE1");
  EXPECT_EQ(RecU16(b.record, 10), 1);
}

TEST(EarlierDrawings, RefusesUnknownTypesAndCutRecords) {
  EXPECT_EQ(Drawing(fx::Rec(0x10D, 8)).error, kErrConvert);
  // The stored bytes are cut by hand because the Drawing helper always passes a complete record.
  // One missing byte at the end must already be refused.
  plat::Bytes cut = fx::Rectangle(1, 0, 0, 9, 9).Stored();
  cut.resize(cut.size() - 1);
  plat::ByteReader r(cut);
  EXPECT_EQ(ConvertEarlierDrawing(r, {}).error, kErrConvert);
  fx::Rec many(0x109, 7);
  many.u16(5, 51);  // more points than a current record holds
  EXPECT_EQ(Drawing(many).error, kErrConvert);
}

TEST(EarlierDrawings, MonochromeColours) {
  RecordContext mono = Screen();
  // The offsets are on but zero, so the context acts as a screen without moving anything.
  mono.mono = kMono640;
  // Closed shape: even colours become 2, odd 1; a background of 2 without pattern becomes 0.
  auto rect = Drawing(fx::Rectangle(fx::Attr(0, 1, 0, 4, 0, 6), 0, 0, 9, 9), mono);
  EXPECT_EQ(RecU16(rect.record, 8), 2);
  EXPECT_EQ(RecU16(rect.record, 16), 2);
  EXPECT_EQ(RecU16(rect.record, 18), 0);
  // Background 3 becomes 1, which is not the value that gets dropped, so it stays although there
  // is no pattern.
  auto oddBack = Drawing(fx::Rectangle(fx::Attr(0, 1, 0, 4, 0, 3), 0, 0, 9, 9), mono);
  EXPECT_EQ(RecU16(oddBack.record, 18), 1);
  // Arcs lose the background without a sector whatever its colour.
  fx::Rec arc(0x106, 21);
  arc.u32(0, fx::Attr(0, 1, 0, 3, 5, 3)).u32(8, 4).u8(20, 0);
  EXPECT_EQ(RecU16(Drawing(arc, mono).record, 18), 0);
  // The same record with only the sector byte changed: now background 3 survives as 1.
  arc.u8(20, 1);
  EXPECT_EQ(RecU16(Drawing(arc, mono).record, 18), 1);
  // Paint on a screen keeps the lowest bit of its colour; in a part the odd-even rule.
  auto paint = fx::Rec(0x101, 8).u32(0, fx::Attr(0, 0, 6, 3, 1, 4));
  // Paint colour 6 has a lowest bit of 0. The odd-even rule would have given 2, as the part below
  // expects.
  EXPECT_EQ(RecU16(Drawing(paint, mono).record, 8), 0);
  RecordContext part;
  part.mono = kMonoOther;
  EXPECT_EQ(RecU16(Drawing(paint, part).record, 8), 2);
  EXPECT_EQ(RecU16(Drawing(paint, part).record, 16), 1);
}

// ---- Controls ----

fx::Rec SwitchRec(int x, int y, int x2, int y2) {
  // The corners are cell numbers and not dots, and the second corner belongs to the switch: equal
  // corners mean one cell.
  return fx::Rec(0x400, 86).text(0, "SW1").i16(10, x).i16(12, y).i16(14, x2).i16(16, y2);
}

TEST(EarlierControls, SwitchCellsBecomeDotsInsideTheirPart) {
  RecordContext part;
  part.px = 10;
  part.py = 5;
  auto moved = Control(SwitchRec(2, 3, 3, 3), part);
  ASSERT_EQ(moved.error, 0);
  // A cell is 20 by 20 dots. Columns 2 to 3 cover dots 40 to 79 and row 3 covers 60 to 79; the
  // part's position (10, 5) is then added to both corners.
  EXPECT_EQ(RecRect(moved.record, 18), (Rect16{{50, 65}, {89, 84}}));
  auto plain = Control(SwitchRec(2, 3, 3, 3));
  EXPECT_EQ(RecRect(plain.record, 18), (Rect16{{40, 60}, {79, 79}}));
  EXPECT_EQ(RecText(plain.record, 8, 8), "SW1");
  EXPECT_EQ(plain.record.size(), 144u);
}

TEST(EarlierControls, DeviceFieldSplitsStationAndDevice) {
  // The text before the tilde goes to the 4-byte station field at 114 and the text after it to the
  // 16-byte device field at 118. A leading tilde therefore means an empty station.
  auto bare = Control(SwitchRec(0, 0, 0, 0).text(54, "~D100"));
  EXPECT_EQ(RecText(bare.record, 114, 4), "");
  EXPECT_EQ(RecText(bare.record, 118, 16), "D100");
  auto station = Control(SwitchRec(0, 0, 0, 0).text(54, "12~M5"));
  EXPECT_EQ(RecText(station.record, 114, 4), "12");
  EXPECT_EQ(RecText(station.record, 118, 16), "M5");
  auto empty = Control(SwitchRec(0, 0, 0, 0));
  // Looks at every byte of both fields, because RecText leaves out padding and would not show it.
  for (size_t i = 114; i < 134; ++i) EXPECT_EQ(empty.record[i], 0) << i;
}

TEST(EarlierControls, SwitchFlagAndWidenedWords) {
  // The flag is turned round: 0 becomes 1, and the nonzero 3 below becomes 0. The word at 76 is
  // widened without its sign, so 0xFFFF must not grow to 0xFFFFFFFF.
  auto off = Control(SwitchRec(0, 0, 0, 0).u16(74, 0).u16(76, 0xFFFF));
  EXPECT_EQ(RecU16(off.record, 134), 1);
  EXPECT_EQ(RecU32(off.record, 136), 0xFFFFu);
  auto on = Control(SwitchRec(0, 0, 0, 0).u16(74, 3));
  EXPECT_EQ(RecU16(on.record, 134), 0);
}

TEST(EarlierControls, SignRule) {
  // Four values with only the third one's sign varying. With flag 0, a negative value gives 1 and
  // none gives 0; with flag 1 the result is 2 whatever the sign.
  auto plot = [](uint16_t flag, float third) {
    return fx::Rec(0x504, 136).u16(66, flag).f32(28, 1.0f).f32(32, 2.0f).f32(36, third).f32(40, 3.0f);
  };
  EXPECT_EQ(RecU16(Control(plot(0, -1.5f)).record, 124), 1);
  EXPECT_EQ(RecU16(Control(plot(0, 1.5f)).record, 124), 0);
  EXPECT_EQ(RecU16(Control(plot(1, 1.5f)).record, 124), 2);
  EXPECT_EQ(RecU16(Control(plot(1, -1.5f)).record, 124), 2);
}

TEST(EarlierControls, MeterPointsByAngle) {
  // Angles run clockwise from the top: x = 100 + 50 sin t and y = 100 - 50 cos t. So 90 degrees
  // gives (150, 100) and 0 degrees gives (100, 50).
  auto m = Control(fx::Rec(0x50B, 98).pt(10, 100, 100).i16(14, 50).i16(22, 90).i16(24, 0).u16(16, 2));
  ASSERT_EQ(m.error, 0);
  EXPECT_EQ(RecRect(m.record, 18), (Rect16{{50, 50}, {150, 150}}));
  EXPECT_EQ(RecPt(m.record, 26), (Point16{150, 100}));
  EXPECT_EQ(RecPt(m.record, 30), (Point16{100, 50}));
  EXPECT_EQ(RecU16(m.record, 34), 5);
  // 45 degrees: 50 sin t = 35.36, cut toward zero on both axes.
  auto diagonal = Control(fx::Rec(0x50B, 98).pt(10, 100, 100).i16(14, 50).i16(22, 45).i16(24, 90));
  // The distance is cut before it is taken from the centre: 100 - 35 = 65. Cutting the finished
  // 64.64 would give 64.
  EXPECT_EQ(RecPt(diagonal.record, 26), (Point16{135, 65}));
}

TEST(EarlierControls, ColourWordsSpreadOverTheirCurrentWords) {
  // Word 0x4321: bits 0-3 = 1, bits 4-7 = 2, bits 8-11 = 3, bits 12-15 = 4.
  struct Case {
    const char* what;
    uint16_t type;
    size_t size, at;
    size_t firstWord;
    // Expected values of consecutive words from firstWord on. Each group of four bits in the input
    // has its own value, so a word shows which bits it came from; the bar entry uses bits 0-3
    // twice.
    std::vector<uint16_t> words;
  } cases[] = {
      {"number indicator", 0x500, 110, 108, 52, {1, 4, 2, 3}},
      {"character indicator", 0x501, 154, 152, 50, {1, 4, 2, 3}},
      {"clock indicator", 0x502, 62, 60, 68, {1, 4, 2, 3}},
      {"figure indicator", 0x503, 72, 70, 40, {4, 2, 3}},
      {"plot", 0x504, 136, 134, 52, {1, 4, 2, 3}},
      {"bar colour word", 0x505, 370, 106, 56, {4, 2, 3}},
      {"bar entry", 0x505, 370, 108, 62, {1, 4, 1}},
      {"free, second word first", 0x509, 96, 94, 40, {4, 2, 3}},
      {"free, first word second", 0x509, 96, 92, 46, {4, 2, 3}},
  };
  for (const auto& c : cases) {
    // Names the table row in a failure, since the checks are the same lines for all rows.
    SCOPED_TRACE(c.what);
    auto r = Control(fx::Rec(c.type, c.size).u16(c.at, 0x4321));
    ASSERT_EQ(r.error, 0);
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(RecU16(r.record, c.firstWord + 2 * i), c.words[i]) << i;
  }
}

TEST(EarlierControls, MonochromeRuleKeepsZeroOnlyWhereListed) {
  RecordContext mono;
  mono.mono = kMono640;
  // Words 52 and 54 come from bits 0-3 and 12-15, both 0 here. The first follows the rule that
  // even becomes 2, while the second keeps its 0.
  auto number = Control(fx::Rec(0x500, 110).u16(108, 0x0000), mono);
  EXPECT_EQ(RecU16(number.record, 52), 2);
  EXPECT_EQ(RecU16(number.record, 54), 0);  // not listed
  auto sw = Control(SwitchRec(0, 0, 0, 0).u16(82, 0).u16(84, 3), mono);
  // In a switch a 0 stays 0 in this word, while the 3 next to it still becomes 1.
  EXPECT_EQ(RecU16(sw.record, 68), 0);
  EXPECT_EQ(RecU16(sw.record, 70), 1);
}

TEST(EarlierControls, CountedControls) {
  auto empty = Control(fx::Rec(0x505, 370));
  ASSERT_EQ(empty.error, 0);
  EXPECT_EQ(empty.record.size(), 180u);
  // An earlier bar entry is one word and a current one three, so two entries add 12 bytes to the
  // 180. From 0x1234 come bits 12-15, 4-7 and 8-11, that is 1, 3 and 2; the second entry starts at
  // 186.
  auto bar = Control(fx::Rec(0x505, 370).u16(24, 2).u16(114, 0x1234).u16(116, 0xABCD));
  ASSERT_EQ(bar.record.size(), 192u);
  EXPECT_EQ(RecU16(bar.record, 180), 0x1);
  EXPECT_EQ(RecU16(bar.record, 182), 0x3);
  EXPECT_EQ(RecU16(bar.record, 184), 0x2);
  EXPECT_EQ(RecU16(bar.record, 186), 0xA);
  auto breakLine = Control(fx::Rec(0x506, 366).u16(24, 1).u32(26, 5).u16(110, 0x5007));
  // The 32-bit 5 at offset 26 is expected as one less.
  EXPECT_EQ(RecU16(breakLine.record, 54), 4);
  EXPECT_EQ(RecU16(breakLine.record, 176), 7);
  EXPECT_EQ(RecU16(breakLine.record, 178), 5);
  EXPECT_EQ(RecU16(breakLine.record, 180), 1);
  EXPECT_EQ(Control(fx::Rec(0x505, 370).u16(24, 128)).error, kErrConvert);
  // As stored, -1 is 0xFFFF, so it must be refused whether the count is taken as negative or as
  // very large.
  EXPECT_EQ(Control(fx::Rec(0x507, 306).i16(24, -1)).error, kErrConvert);
}

TEST(EarlierControls, EveryTypeGivesARecordTheEditorReads) {
  struct Case {
    uint16_t earlier;
    size_t size;
    uint16_t current;
    size_t currentSize;
  } cases[] = {
      {0x400, 86, 0x200, 144},  {0x401, 86, 0x201, 132},  {0x480, 58, 0x202, 112},  {0x500, 110, 0x210, 164},
      {0x501, 154, 0x211, 208}, {0x502, 62, 0x212, 80},   {0x503, 72, 0x213, 124},  {0x504, 136, 0x214, 192},
      {0x505, 370, 0x215, 186}, {0x506, 366, 0x216, 182}, {0x507, 306, 0x217, 106}, {0x508, 304, 0x218, 106},
      {0x509, 96, 0x219, 152},  {0x50A, 102, 0x21A, 152}, {0x50B, 98, 0x21B, 152},  {0x50C, 62, 0x21C, 108},
      {0x50D, 84, 0x21D, 132},  {0x580, 104, 0x21E, 160}, {0x581, 156, 0x21F, 212},
  };
  for (const auto& c : cases) {
    fx::Rec rec(c.earlier, c.size);
    rec.text(0, "C1");
    // The four counted controls need a count, and 0x508 has it four bytes earlier than the others.
    // A count of 1 puts one entry into the expected size, as in 180 + 6 = 186 for 0x505.
    size_t countAt = c.earlier == 0x508 ? 20 : 24;
    if (c.earlier >= 0x505 && c.earlier <= 0x508) rec.u16(countAt, 1);
    auto r = Control(rec);
    ASSERT_EQ(r.error, 0) << std::hex << c.earlier;
    EXPECT_EQ(RecU16(r.record, 0), c.current);
    EXPECT_EQ(r.record.size(), c.currentSize) << std::hex << c.earlier;
    EXPECT_EQ(GetControlRecordName(r.record), "C1") << std::hex << c.earlier;
    plat::ByteWriter w;
    WriteControlRecord(w, r.record, Point16{}, false);
    plat::ByteReader back(w.data());
    auto read = ReadControlRecord(back, Point16{});
    ASSERT_TRUE(read) << std::hex << c.earlier << " " << read.error();
    EXPECT_EQ(*read, r.record);
  }
  // The type codes have a gap after 0x50D, and a code inside it must be refused like any unknown
  // type.
  EXPECT_EQ(Control(fx::Rec(0x50E, 10)).error, kErrConvert);
}

TEST(EarlierControls, PipeCountsItsPointsToTheEndMark) {
  fx::Rec pipe(0x50D, 84);
  // Points take 4 bytes each from offset 10, so the mark at 18 stands where the x of the third
  // point would be and leaves a count of 2.
  pipe.pt(10, 1, 1).pt(14, 2, 2).u16(18, 0xFFFF);  // current bytes 18.. hold e 10..
  auto r = Control(pipe);
  EXPECT_EQ(RecU16(r.record, 50), 2);
  fx::Rec full(0x50D, 84);
  // Without a mark all eight places count. The seven unset points are (0, 0), which is a valid
  // point and does not end the list.
  full.pt(10, 1, 1);
  EXPECT_EQ(RecU16(Control(full).record, 50), 8);
}

}  // namespace
}  // namespace draxel
