/*
 * Checks how owner-drawn list items are painted, by drawing them on small in-memory surfaces and
 * reading single pixels back. A request names the item, action, state and rectangle, and the
 * tables supply the colours and entries the item refers to. Colour folding and label texts are
 * tested directly. Where an item must be refused, the surface is compared whole with an untouched
 * one, so a stray frame or background would show as well.
 */
#include "editor/elements/owner_draw_items.h"

#include <gtest/gtest.h>

namespace {

using plat::Dc;
using plat::Rgb;
using plat::Surface;

constexpr ColorRef kRed = Rgb(255, 0, 0);

// The rectangle starts at the origin, so pixel positions in the tests equal offsets within the
// item. By default the item is drawn entirely and is not selected.
OwnerDrawRequest Req(int item, int w, int h, uint32_t state = 0, uint32_t action = plat::kDrawEntire) {
  return OwnerDrawRequest{item, action, state, plat::Rect{0, 0, w, h}};
}

TEST(OwnerDraw, ColourFoldingAndLabels) {
  // An index at or past the count folds to its remainder, 20 of 16 giving 4, but a remainder of 0
  // becomes 2, as for 16 and 32. Negative indexes give -1, and so does 300 of 256, which is
  // refused instead of folded to 44.
  struct Case {
    int index, count, out;
  } cases[] = {{20, 16, 4}, {32, 16, 2}, {16, 16, 2}, {7, 3, 1}, {8, 3, 2}, {5, 16, 5}, {-1, 16, -1}, {300, 256, -1}};
  for (const auto& c : cases) EXPECT_EQ(FoldColorIndex(c.index, c.count), c.out) << c.index << "/" << c.count;
  EXPECT_EQ(LabelColorOn(Rgb(200, 200, 200)), plat::kBlack);
  EXPECT_EQ(LabelColorOn(Rgb(20, 20, 20)), plat::kWhite);
  // Each component goes to the opposite extreme on its own: 200 becomes 0 and 20 becomes 255,
  // which turns a red ground into a cyan label.
  EXPECT_EQ(LabelColorOn(Rgb(200, 20, 20)), Rgb(0, 255, 255));
  // Panel palettes carry their flag byte (0x02BBGGRR): the label reads only the three components.
  EXPECT_EQ(LabelColorOn(plat::PaletteRgb(0, 0, 0)), plat::kWhite);
  EXPECT_EQ(LabelColorOn(plat::PaletteRgb(0, 0, 1)), plat::kWhite);
  EXPECT_EQ(LabelColorOn(plat::PaletteRgb(200, 200, 200)), plat::kBlack);
  EXPECT_EQ(InvertColor(Rgb(1, 2, 3)), Rgb(254, 253, 252));
  // The last number is the count of tile entries. Exactly two entries are named as zone and not
  // zone; with three they are numbered from 1, so index 2 reads "No. 3".
  OwnerDrawTables two{nullptr, 0, nullptr, 2}, three{nullptr, 0, nullptr, 3};
  EXPECT_EQ(OwnerDrawLabel(OwnerDrawKind::TileColor, two, 0), "Zone");
  EXPECT_EQ(OwnerDrawLabel(OwnerDrawKind::TileColor, two, 1), "Not zone");
  EXPECT_EQ(OwnerDrawLabel(OwnerDrawKind::TileColor, three, 2), "No. 3");
  EXPECT_EQ(OwnerDrawLabel(OwnerDrawKind::Color, three, 0), "0 transparent");
  EXPECT_EQ(OwnerDrawLabel(OwnerDrawKind::Color, three, -1), "???");
  EXPECT_EQ(OwnerDrawLabel(OwnerDrawKind::ArrowPos, three, 0), "None");
}

TEST(OwnerDraw, ColourItemFillsWithItsColour) {
  const ColorRef colors[3] = {plat::kWhite, Rgb(0, 0, 128), Rgb(255, 255, 0)};
  OwnerDrawTables t{colors, 3};
  // The odd starting colour is in no table used here, so pixels the drawing left alone can be told
  // from painted ones.
  Surface s(60, 12, Rgb(1, 1, 1));
  Dc dc(&s);
  DrawOwnerDrawItem(dc, OwnerDrawKind::Color, t, Req(1, 60, 12, plat::kItemSelected));
  // This point lies to the right of the label and inside the frame, so it shows the plain fill.
  EXPECT_EQ(s.Get(40, 6), colors[1]);
  EXPECT_EQ(s.Get(0, 0), plat::kWhite);  // the selection frame in the label colour
  bool label = false;
  for (int x = 4; x < 12; ++x)
    for (int y = 1; y < 12; ++y) label = label || s.Get(x, y) == plat::kWhite;
  EXPECT_TRUE(label);
  // Deselected: the frame is erased in the item's colour.
  DrawOwnerDrawItem(dc, OwnerDrawKind::Color, t, Req(1, 60, 12, 0, plat::kDrawSelect));
  EXPECT_EQ(s.Get(0, 0), colors[1]);
  // Disabled, out of range or without a table: nothing is painted.
  for (auto [item, state, tab] : {std::tuple{1, plat::kItemDisabled, t}, std::tuple{3, 0u, t},
                                  std::tuple{1, 0u, OwnerDrawTables{}}}) {
    Surface e(60, 12, Rgb(1, 1, 1));
    Dc de(&e);
    DrawOwnerDrawItem(de, OwnerDrawKind::Color, tab, Req(item, 60, 12, state));
    EXPECT_EQ(e, Surface(60, 12, Rgb(1, 1, 1)));
  }
}

TEST(OwnerDraw, TileItemShowsThePatternInBlackAndWhite) {
  Surface s(80, 12);
  Dc dc(&s);
  DrawOwnerDrawItem(dc, OwnerDrawKind::Tile, {}, Req(4, 80, 12, plat::kItemSelected));
  EXPECT_EQ(s.Get(2, 2), plat::kBlack);   // outline corner
  EXPECT_EQ(s.Get(77, 9), plat::kBlack);  // (right - 3, bottom - 3)
  // Pattern 4 is FF 00 FF 00 ...: black rows on even device rows, white on odd ones.
  EXPECT_EQ(s.Get(30, 4), plat::kBlack);
  EXPECT_EQ(s.Get(30, 5), plat::kWhite);
  EXPECT_EQ(s.Get(0, 0), kRed);
  // Deselecting redraws the frame in white, the ground of a tile item, where a colour item uses
  // its own colour.
  DrawOwnerDrawItem(dc, OwnerDrawKind::Tile, {}, Req(4, 80, 12, 0, plat::kDrawSelect));
  EXPECT_EQ(s.Get(0, 0), plat::kWhite);
  Surface none(80, 12);
  Dc dn(&none);
  // Item 16 is one past the last pattern. It is requested as selected, yet not even the red frame
  // may appear.
  DrawOwnerDrawItem(dn, OwnerDrawKind::Tile, {}, Req(16, 80, 12, plat::kItemSelected));
  EXPECT_EQ(none, Surface(80, 12));
}

TEST(OwnerDraw, LineStylesAndArrows) {
  OwnerDrawTables four;
  four.styleCount = 4;
  Surface s(60, 12);
  Dc dc(&s);
  DrawOwnerDrawItem(dc, OwnerDrawKind::LineStyle, four, Req(5, 60, 12));
  EXPECT_EQ(s, Surface(60, 12));  // mode 1 lists no thick lines
  // The default style count lets item 5 through, which the count of 4 above kept out.
  OwnerDrawTables six;
  DrawOwnerDrawItem(dc, OwnerDrawKind::LineStyle, six, Req(5, 60, 12));
  // The line is five dots thick and centred on row 6, half of the item height of 12, so it covers
  // rows 4 to 8.
  for (int y = 4; y <= 8; ++y) EXPECT_EQ(s.Get(30, y), plat::kBlack) << y;
  EXPECT_EQ(s.Get(30, 3), plat::kWhite);
  Surface d(60, 12);
  Dc dd(&d);
  DrawOwnerDrawItem(dd, OwnerDrawKind::LineStyle, six, Req(1, 60, 12));
  EXPECT_EQ(d.Get(3, 6), plat::kBlack);
  EXPECT_EQ(d.Get(6, 6), plat::kWhite);  // dotted: three on, three off
  Surface a(60, 14);
  Dc da(&a);
  // Item 3 has arrow heads at both ends, on the middle row 14/2 = 7.
  DrawOwnerDrawItem(da, OwnerDrawKind::ArrowPos, {}, Req(3, 60, 14));
  EXPECT_EQ(a.Get(2, 7), plat::kBlack);
  // From the tip at (2, 7) to (9, 3) the stroke rises 4 rows over 7 dots; at x = 5 that is 3 * 4 /
  // 7, about 1.7, which leads to row 5.
  EXPECT_EQ(a.Get(5, 5), plat::kBlack);   // on the stroke to (left + 9, mid - 4)
  EXPECT_EQ(a.Get(54, 9), plat::kBlack);  // on the stroke to (right - 9, mid + 4)
  Surface g(60, 14);
  Dc dg(&g);
  DrawOwnerDrawItem(dg, OwnerDrawKind::ArrowAngle, {}, Req(2, 60, 14));
  EXPECT_EQ(g.Get(3, 6), plat::kBlack);  // spread 6 over 6 dots: a 45-degree stroke
  EXPECT_EQ(g.Get(6, 3), plat::kBlack);
}

TEST(OwnerDraw, ListItems) {
  const ColorRef colors[4] = {Rgb(0, 0, 0), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
  // Three words per entry, of which the first is the pattern and the second the fill colour index.
  // Entry 0 is pattern 1 in colour 2, and entry 1 asks for pattern 16, which does not exist.
  const uint16_t tiles[] = {1, 2, 3, 16, 1, 1};
  OwnerDrawTables t{colors, 4, tiles, 2};
  Surface s(120, 16);
  Dc dc(&s);
  DrawOwnerDrawItem(dc, OwnerDrawKind::TileColor, t, Req(0, 120, 16));
  EXPECT_EQ(s.Get(58, 2), plat::kBlack);    // rectangle outline
  EXPECT_EQ(s.Get(80, 8), colors[2]);       // pattern 1: a solid fill in the fill colour
  EXPECT_EQ(s.Get(30, 14), colors[0]);      // the item is filled with colour 0
  Surface bad(120, 16);
  Dc db(&bad);
  DrawOwnerDrawItem(db, OwnerDrawKind::TileColor, t, Req(1, 120, 16));  // pattern 16: no picture
  // The entry itself is valid, so its background is still painted; only the sample is left out.
  EXPECT_EQ(bad.Get(80, 8), colors[0]);
  uint16_t lines[3 * kLineColorEntries] = {};
  // Line entries also take three words, here colour 3 with style 0.
  lines[0] = 3;
  lines[1] = 0;
  OwnerDrawTables lt{colors, 4, lines, kLineColorEntries};
  Surface l(120, 16);
  Dc dl(&l);
  DrawOwnerDrawItem(dl, OwnerDrawKind::LineColor, lt, Req(0, 120, 16));
  EXPECT_EQ(l.Get(59, 8), colors[3]);
  // The sample line runs up to and including dot 116; at 117 the background returns.
  EXPECT_EQ(l.Get(116, 8), colors[3]);
  EXPECT_EQ(l.Get(117, 8), colors[0]);
  Surface out(120, 16, Rgb(9, 9, 9));
  Dc dout(&out);
  // For this item not even the background is painted.
  DrawOwnerDrawItem(dout, OwnerDrawKind::LineColor, lt, Req(127, 120, 16));
  EXPECT_EQ(out, Surface(120, 16, Rgb(9, 9, 9)));
}

TEST(OwnerDraw, HandlerPaintsTheRequestSurface) {
  const ColorRef colors[2] = {plat::kWhite, Rgb(0, 128, 0)};
  OwnerDrawTables t{colors, 2};
  // The handler receives the address of the tables, so they must live as long as it is in use.
  auto handler = MakeOwnerDrawHandler(OwnerDrawKind::Color, &t);
  Surface s(50, 12);
  plat::DrawItem di;
  di.item = 1;
  // Only the item number and the surface are set; the defaults of the other fields are enough to
  // get the item painted.
  di.surface = &s;
  handler(di);
  EXPECT_EQ(s.Get(40, 6), colors[1]);
}

}  // namespace
