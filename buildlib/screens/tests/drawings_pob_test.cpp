/*
 * Turns hand-built drawing records into panel bytes and compares them with expected hex. The
 * helpers fill a raw record, ConvertDrawings runs it through a PobConverter, and the tests read
 * the elements back from section 16, with bitmap names in section 9 and texture names in section
 * 6. Sections keep growing from call to call, so tests that convert again clear section 16 first
 * or read at a later offset. The fixture's converter exists only after Make; tests for another
 * panel model build their own project and converter.
 */
#include <gtest/gtest.h>

#include "buildlib/screens/tests/screen_test_support.h"

namespace {

using namespace screens_test;
using kiltrum::screens::DrawingContext;
using kiltrum::screens::PobConverter;

// Coordinates start at offset 32, and only types 0x101 and 0x103 carry a point count, half the
// number of coordinates. Tests that need the fields at 22 to 30 (arrow, closed flag, rectangle
// bytes) set them on the returned record.
RecordBytes Shape(uint16_t type, std::vector<int16_t> coords, uint16_t pen = 1, uint16_t style = 0,
                  uint16_t width = 1, uint16_t pattern = 0, uint16_t fill = 0, uint16_t back = 0) {
  RecordBytes r = MakeDrawingRecord(type, int16_t(type == 0x101 || type == 0x103 ? coords.size() / 2 : 0));
  SetRecU16(r, 8, pen);
  SetRecU16(r, 10, style);
  SetRecU16(r, 12, width);
  SetRecU16(r, 14, pattern);
  SetRecU16(r, 16, fill);
  SetRecU16(r, 18, back);
  for (size_t i = 0; i < coords.size(); ++i) SetRecI16(r, 32 + 2 * i, coords[i]);
  return r;
}

// The length is stored both through MakeDrawingRecord and at offset 22, and the characters follow
// at offset 36, so the record is resized to end with the last one. A shadow of 0 means that no
// shadow is drawn.
RecordBytes TextRecord(std::string_view text, int16_t x, int16_t y, uint16_t shadow = 0) {
  RecordBytes r = MakeDrawingRecord(0x130, int16_t(text.size()));
  SetRecU16(r, 8, 1);
  SetRecU16(r, 10, 2);
  SetRecU16(r, 18, 4);
  SetRecU16(r, 22, uint16_t(text.size()));
  SetRecU16(r, 24, 1);
  SetRecU16(r, 26, shadow);
  SetRecI16(r, 28, x);
  SetRecI16(r, 30, y);
  r.resize(36 + text.size());
  std::copy(text.begin(), text.end(), r.begin() + 36);
  return r;
}

// Members are destroyed in reverse order, so the converter goes before the compiler and the
// project whose session it was built with.
struct DrawingFixture : ::testing::Test {
  Project project{"drawings"};
  FakeCompiler compiler;
  std::unique_ptr<PobConverter> cv;
  // Project settings such as portrait are changed before this call, so that the converter is built
  // on a project already bound with them.
  void Make() {
    project.Bind();
    cv = std::make_unique<PobConverter>(project.session, compiler);
    cv->rotationBase = 239;
  }
  std::string Figures() { return Hex(cv->sections[16]); }
};

TEST_F(DrawingFixture, ShapesOnBigEndianPanel) {
  Make();
  EXPECT_EQ(ConvertDrawings(*cv, {Shape(0x100, {10, 10, 10, 10}, 3)}), 0);
  EXPECT_EQ(Figures(), "01 00 00 00 03 00 03 00 00 0A 00 0A FF FF FF FF");

  // The centre is the halved box, rounded down, followed by the radii: 0..9 gives 4 and 5, 0..5
  // gives 2 and 3. Equal radii give element 05, unequal ones 07.
  struct Case {
    std::vector<int16_t> box;
    std::string hex;
  } circles[] = {
      {{0, 0, 9, 9}, "01 05 00 00 02 00 01 15 00 04 00 04 00 05 00 05"},
      {{0, 0, 9, 5}, "01 07 00 00 02 00 01 15 00 04 00 02 00 05 00 03"},
  };
  for (const Case& c : circles) {
    cv->sections[16].clear();
    ConvertDrawings(*cv, {Shape(0x112, c.box, 1, 1, 3, 1, 2, 0)});
    EXPECT_EQ(Hex(cv->sections[16], 0, 16), c.hex);
  }

  cv->sections[16].clear();
  // Three points are stored and four come out; the last is first + second - third, here (0+10-5,
  // 0+0-5) = (5, -5), or 00 05 FF FB.
  ConvertDrawings(*cv, {Shape(0x111, {0, 0, 10, 0, 5, 5})});
  EXPECT_EQ(Hex(cv->sections[16], 8, 16), "00 00 00 00 00 0A 00 00 00 05 00 05 00 05 FF FB");
}

TEST_F(DrawingFixture, TextRecordsAndShadow) {
  Make();
  EXPECT_EQ(ConvertDrawings(*cv, {TextRecord("ABCDE", 100, 50)}), 0);
  EXPECT_EQ(Figures(), "01 0B 00 64 00 32 04 00 01 02 10 05 41 42 43 44 45 00 00 00 FF FF FF FF");
  EXPECT_EQ(RecU32(cv->pad, 8), 1u);

  // The shadow is a text element of its own, written first so that the text lies over it, one dot
  // right and down (101, 51) in colour 6. Each element takes 12 bytes and five characters padded
  // to eight, so two of them and the four-byte end mark make 44.
  cv->sections[16].clear();
  ConvertDrawings(*cv, {TextRecord("ABCDE", 100, 50, 6)});
  EXPECT_EQ(Hex(cv->sections[16], 0, 8), "01 0B 00 65 00 33 06 00");
  EXPECT_EQ(Hex(cv->sections[16], 20, 8), "01 0B 00 64 00 32 04 00");
  EXPECT_EQ(cv->sections[16].size(), 44u);
  EXPECT_EQ(RecU32(cv->pad, 8), 2u);  // the block's count grows by the shadow
}

// A context with a size and colour yields a background rectangle even without records: 99 and 49
// become 00 63 and 00 31. With neither, the result is 2, and only the call with 1 as its last
// argument still writes the end mark.
TEST_F(DrawingFixture, PartBackgroundAndEmptyBlocks) {
  Make();
  DrawingContext context;
  context.widthLess1 = 99;
  context.heightLess1 = 49;
  context.colour = 3;
  EXPECT_EQ(ConvertDrawings(*cv, {}, 0, context), 0);
  EXPECT_EQ(Figures(), "01 03 00 00 03 03 03 00 00 00 00 00 00 63 00 31 FF FF FF FF");

  cv->sections[16].clear();
  EXPECT_EQ(ConvertDrawings(*cv, {}, 0), 2);
  EXPECT_EQ(Figures(), "");
  EXPECT_EQ(ConvertDrawings(*cv, {}, 1), 2);
  EXPECT_EQ(Figures(), "FF FF FF FF");
}

TEST_F(DrawingFixture, MonochromeColours) {
  struct Case {
    uint32_t model;
    uint16_t index;
    uint8_t colour;
  } cases[] = {{415, 6, 2}, {415, 5, 1}, {500, 6, 7}, {500, 5, 15}, {500, 0, 0}};
  // The colour mapping depends on the model: index 6 becomes 2 on model 415 but 7 on model 500.
  // Pen and fill, bytes 4 and 6, must map alike.
  for (const Case& c : cases) {
    Project p("mono", c.model);
    p.record.head.colorBits = 1;
    p.Bind();
    PobConverter mono(p.session, compiler);
    ConvertDrawings(mono, {Shape(0x120, {1, 1}, c.index, 0, 1, 1, c.index)});
    ASSERT_GE(mono.sections[16].size(), 8u);
    EXPECT_EQ(mono.sections[16][4], c.colour) << c.model << " " << c.index;
    EXPECT_EQ(mono.sections[16][6], c.colour);
  }
}

// Besides the swapped words, byte 7 is packed the other way round: style 3 goes to the top two
// bits and width code 2 to the next two, giving E0 where the big-endian layout would have 0B. The
// arrow byte 24 keeps its layout but follows the size byte 08.
TEST_F(DrawingFixture, LittleEndianPanelSwapsAndRepacks) {
  Project le("drawings_le", 600);
  le.Bind();
  PobConverter cvle(le.session, compiler);
  RecordBytes line = Shape(0x100, {1, 2, 3, 4}, 5, 3, 5);
  SetRecU16(line, 22, 2);
  SetRecU16(line, 24, 60);
  SetRecU16(line, 26, 8);
  ConvertDrawings(cvle, {line});
  EXPECT_EQ(Hex(cvle.sections[16], 0, 16), "02 01 08 24 05 00 05 E0 01 00 02 00 03 00 04 00");
}

// A point (x, y) turns into (239 - y, x), with 239 from rotationBase. The corners are then
// reordered to keep the smaller x first: 239 - 40 = 199 (C7) and 239 - 20 = 219 (DB).
TEST_F(DrawingFixture, VerticalProjectRotatesBoxes) {
  project.record.head.portrait = 1;
  Make();
  ConvertDrawings(*cv, {Shape(0x110, {10, 20, 30, 40})});
  EXPECT_EQ(Hex(cv->sections[16], 8, 8), "00 C7 00 0A 00 DB 00 1E");
}

TEST_F(DrawingFixture, BitmapsAndTexturesAreListedByName) {
  Make();
  RecordBytes bitmap = MakeDrawingRecord(0x140);
  SetRecI16(bitmap, 16, 5);
  SetRecI16(bitmap, 18, 6);
  SetRecText(bitmap, 24, 10, "LOGO");
  RecordBytes texture = MakeDrawingRecord(0x150);
  SetRecU16(texture, 8, 2);
  SetRecU16(texture, 10, 1);
  SetRecRect(texture, 24, Rect16{{0, 0}, {9, 9}});
  SetRecText(texture, 32, 10, "TILE");
  cv->partName = "P1";
  EXPECT_EQ(ConvertDrawings(*cv, {bitmap, texture}), 1);
  // The closing FF FF FF FF is the bitmap's unfilled number field, not an end mark. It sits at
  // offset 8, the place that section 9 records after the ten-byte name.
  EXPECT_EQ(Hex(cv->sections[16], 0, 12), "01 0C 00 05 00 06 00 00 FF FF FF FF");
  EXPECT_EQ(Hex(cv->sections[9]), "4C 4F 47 4F 00 00 00 00 00 00 00 00 00 08");
  // The texture starts at 12 and its FF FF number field lies 20 bytes in, so section 6 names place
  // 32, or 00 00 00 20.
  EXPECT_EQ(Hex(cv->sections[16], 12, 24),
            "01 0D 00 02 00 01 00 00 00 00 00 00 00 00 00 00 00 09 00 09 FF FF 00 00");
  EXPECT_EQ(Hex(cv->sections[6]),
            "54 49 4C 45 00 00 00 00 00 00 "  // name
            "00 00 00 00 00 "                 // five bytes 0
            "00 00 00 20 "                    // place of the number field
            "50 31 00 00 00 00 00 00 00 00 "  // part name
            "FF FF");
}

TEST_F(DrawingFixture, TextureFilesNumberTheirBitmaps) {
  Make();
  auto bitmap = [](std::string_view name) {
    RecordBytes r = MakeDrawingRecord(0x140);
    SetRecText(r, 24, 10, name);
    return r;
  };
  // With 1 as the last argument the number is written straight into the element, at byte 8 of its
  // 12, and section 9 holds each distinct name once, behind its two-byte number.
  EXPECT_EQ(ConvertDrawings(*cv, {bitmap("A"), bitmap("B"), bitmap("a")}, 1), 1);
  EXPECT_EQ(Hex(cv->sections[16], 8, 4), "00 00 00 00");
  EXPECT_EQ(Hex(cv->sections[16], 20, 4), "00 00 00 01");
  EXPECT_EQ(Hex(cv->sections[16], 32, 4), "00 00 00 00");  // the same name without case
  EXPECT_EQ(Hex(cv->sections[9]),
            "00 00 41 00 00 00 00 00 00 00 00 00 00 01 42 00 00 00 00 00 00 00 00 00");
}

TEST_F(DrawingFixture, UndefinedAndDamagedElementsFail) {
  Make();
  RecordBytes bad(40, 0);
  SetRecU16(bad, 0, 0x1FF);
  EXPECT_EQ(ConvertDrawings(*cv, {bad}), -1);
  plat::Bytes cut = Block({Shape(0x110, {0, 0, 1, 1})});
  // The count at offset 8 is raised by hand, so this block goes straight to the converter, with
  // the cursor put back to its start.
  plat::StoreU32(cut.data() + 8, 2, plat::Endian::Little);  // two records claimed, one present
  cv->pad = cut;
  cv->cursor = 0;
  EXPECT_EQ(cv->ConvertDrawingElementsPob(0, {}), -1);
  std::string log(project.session.log.text());
  EXPECT_NE(log.find("The creating was stopped because of finding an invalid drawing element.(EL003)\n"),
            std::string::npos);
  EXPECT_NE(log.find("(EL008)"), std::string::npos);
}

// The straight line's arrow byte (position, angle class) and arrow size byte.
TEST_F(DrawingFixture, StraightLineArrowBytes) {
  Make();
  struct Case {
    uint16_t position, angle, size;
    const char* bytes2;
  } cases[] = {{3, 90, 7, "38 07"}, {0, 30, 0, "00 00"}, {15, 60, 1, "F4 01"},
               {0, 0, 0, "0C 00"},  {17, 90, 0, "18 00"}};
  // The arrow byte is the position's low four bits, then an angle class in bits 2-3: 30 is 0, 60
  // is 1, 90 is 2 and 0 is 3. Position 3 at 90 gives 30 + 08 = 38, and position 17 wraps to 1,
  // giving 18.
  for (const Case& c : cases) {
    cv->sections[16].clear();
    RecordBytes line = Shape(0x100, {0, 0, 10, 10}, 3);
    SetRecU16(line, 22, c.position);
    SetRecU16(line, 24, c.angle);
    SetRecU16(line, 26, c.size);
    ASSERT_EQ(ConvertDrawings(*cv, {line}), 0);
    EXPECT_EQ(Hex(cv->sections[16], 0, 16),
              std::string("01 02 ") + c.bytes2 + " 03 00 03 00 00 00 00 00 00 0A 00 0A")
        << c.position << " " << c.angle;
  }
}

// The arc's closed byte: 1 when its fill draws something, else the stored value.
TEST_F(DrawingFixture, ArcClosedByteFollowsTheFill) {
  Make();
  struct Case {
    uint16_t pattern, fill, back, stored;
    uint8_t byte2;
  } cases[] = {{0, 0, 0, 1, 1}, {0, 5, 0, 0, 0}, {1, 0, 3, 0, 0},
               {1, 4, 0, 0, 1}, {2, 0, 3, 0, 1}, {0, 0, 3, 0, 1}};
  // Which colour counts depends on the pattern: pattern 0 looks at back, so fill 5 alone leaves
  // the stored 0, while pattern 1 looks at fill, so back 3 alone does.
  for (const Case& c : cases) {
    cv->sections[16].clear();
    RecordBytes arc = Shape(0x102, {0, 0, 9, 9, 9, 4, 0, 4}, 1, 0, 1, c.pattern, c.fill, c.back);
    SetRecU16(arc, 28, c.stored);
    ASSERT_EQ(ConvertDrawings(*cv, {arc}), 0);
    EXPECT_EQ(Hex(cv->sections[16], 0, 4), "01 06 0" + std::to_string(c.byte2) + " 00")
        << c.pattern << " " << c.fill << " " << c.back;
  }
}

// Byte 7 of the shapes: pen style, width code and fill pattern; bytes 2-3 of the rectangle.
TEST_F(DrawingFixture, AttributeByteOfShapes) {
  Make();
  struct Case {
    uint16_t style, width, pattern;
    uint8_t byte7;
  } cases[] = {{0, 1, 0, 0x00}, {3, 5, 15, 0xFB}, {2, 7, 1, 0x1E},
               {0, 2, 0, 0x04}, {0, 6, 0, 0x0C}, {1, 3, 2, 0x25}};
  // Byte 7 is pattern << 4 | width code << 2 | style, where width 1 has code 0, 2 and 3 code 1, 5
  // code 2, and 6 and 7 code 3. So style 2, width 7, pattern 1 gives 10 + 0C + 02 = 1E.
  for (const Case& c : cases) {
    cv->sections[16].clear();
    RecordBytes rect = Shape(0x110, {1, 2, 3, 4}, 1, c.style, c.width, c.pattern, 1);
    SetRecU16(rect, 30, 0x0102);
    ASSERT_EQ(ConvertDrawings(*cv, {rect}), 0);
    ASSERT_GE(cv->sections[16].size(), 8u);
    EXPECT_EQ(cv->sections[16][7], c.byte7) << c.style << " " << c.width << " " << c.pattern;
    EXPECT_EQ(Hex(cv->sections[16], 0, 4), "01 03 01 02");
  }
}

}  // namespace

namespace {

// A texture ream of the largest counts and gaps on a vertical panel: its turned place keeps the
// low bits of the sums, and the conversion ends (no overflow of the arithmetic).
TEST_F(DrawingFixture, ATextureReamOfTheLargestFieldsIsTurned) {
  Make();
  cv->vertical = true;
  RecordBytes texture = MakeDrawingRecord(0x150);
  SetRecU16(texture, kTextureReamX, 2);
  SetRecU16(texture, kTextureReamY, 65535);
  SetRecU16(texture, kTextureGapY, 65535);
  SetRecRect(texture, kTextureBox, Rect16{{0, 0}, {9, 32767}});
  SetRecText(texture, 32, 10, "TILE");
  cv->partName = "P1";
  EXPECT_EQ(ConvertDrawings(*cv, {texture}), 0);
  // x = 239 - 32767 - (65535 + 32767 + 1) * 65534, in 16 bits.
  const uint16_t x = uint16_t(uint32_t(int64_t{239} - 32767 - int64_t{98303} * 65534));
  // The product is about 6.4 billion, beyond 32 bits, so the expected value is worked out in 64
  // bits and then cut, leaving 80 EE.
  EXPECT_EQ(Hex(cv->sections[16], kiltrum::screens::pob_texture_shape::kBox, 2),
            Hex(plat::Bytes{uint8_t(x >> 8), uint8_t(x)}));
}

}  // namespace
