/*
 * Checks how record bytes laid out for big-endian panels are rearranged for little-endian ones,
 * and how single fields are written in either order. The expected bytes are literals, so a changed
 * bit position or byte order fails here directly.
 */
#include "buildlib/screens/panel_record.h"

#include <gtest/gtest.h>

namespace {

using namespace kiltrum::screens;

// Each case sets one bit, so a wrong move names its bit. For switch instances, 0x10 and 0x20 of
// the first byte trade targets.
TEST(PanelRecord, FlagWordMovesEachBit) {
  struct Case {
    uint8_t a, b;
    bool switchInstance;
    uint16_t word;
  } cases[] = {
      {0x01, 0, false, 0x0040}, {0x02, 0, false, 0x0080}, {0x04, 0, false, 0x0020},
      {0x08, 0, false, 0x0010}, {0x10, 0, false, 0x0004}, {0x20, 0, false, 0x0008},
      {0x10, 0, true, 0x0008},  {0x20, 0, true, 0x0004},  {0x40, 0, false, 0x0001},
      {0x80, 0, false, 0x0002}, {0, 0x01, false, 0x8000}, {0, 0x02, false, 0x2000},
      {0, 0x04, false, 0x4000}, {0, 0x08, false, 0x1000}, {0, 0x10, false, 0x0800},
      {0, 0x20, false, 0x0400}, {0, 0x40, false, 0x0200}, {0, 0x80, false, 0x0100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepackFlagWord(c.a, c.b, c.switchInstance), c.word)
        << int(c.a) << " " << int(c.b) << " " << c.switchInstance;
}

TEST(PanelRecord, ControlHeadOfLittleEndianPanel) {
  // 0x04 is kind 1 times 4 plus sub-kind 0, giving 01. Flags 20 40 become 0x0008 | 0x0200 =
  // 0x0208, stored 08 02. Bytes 4 and 5 swap; the last two stay.
  plat::Bytes head = {0x04, 0x28, 0x20, 0x40, 0x03, 0x00, 0x12, 0x34};
  RepackControlHead(head, false);
  EXPECT_EQ(plat::Hex(head, true), "01 28 08 02 00 03 12 34");
}

TEST(PanelRecord, HeadsAndFigureAttributesOfLittleEndianPanel) {
  EXPECT_EQ(RepackFigureAttributes(0xD6), 0x9D);
  plat::Bytes part = {2, 20, 0x33, 0xC0};
  RepackPartHead(part);
  EXPECT_EQ(plat::Hex(part, true), "80 14 CC 03");
  plat::Bytes screen = {3, 16, 1, 4};
  RepackScreenHead(screen);
  EXPECT_EQ(plat::Hex(screen, true), "C0 10 40 04");
}

// Values above 9999 saturate at 0x9999, while -3 keeps its two's complement bits, 0xFFFD.
TEST(PanelRecord, PackedDecimal) {
  struct Case {
    int32_t n;
    uint16_t bcd;
  } cases[] = {{0, 0},          {7, 7},           {9, 9},           {10, 0x10},
               {999, 0x0999},   {1000, 0x1000},   {1234, 0x1234},   {9999, 0x9999},
               {10000, 0x9999}, {12345, 0x9999},  {-3, 0xFFFD}};
  for (const Case& c : cases) EXPECT_EQ(ToPackedDecimal(c.n), c.bcd) << c.n;
}

TEST(PanelRecord, FieldsInPanelOrder) {
  PanelRecord be(8, plat::Endian::Big), le(8, plat::Endian::Little);
  for (PanelRecord* r : {&be, &le}) {
    r->U16(0, 0x1234);
    r->U32(2, 0x00001234);
    // A width of 2 leaves room for one character and its zero.
    r->Text(6, "ABC", 2);
  }
  EXPECT_EQ(plat::Hex(be.bytes(), true), "12 34 00 00 12 34 41 00");
  EXPECT_EQ(plat::Hex(le.bytes(), true), "34 12 34 12 00 00 41 00");
  // Four bytes from offset 6 would end at 10, past the 8-byte record.
  EXPECT_THROW(be.U32(6, 1), std::out_of_range);
}

}  // namespace
