/*
 * Checks the drawing helpers by their effect: they draw on small in-memory surfaces, and the tests
 * read back single dots, the selected pen or brush, or the bytes of a packed bitmap. Display
 * supplies a palette whose first sixteen entries differ, so a wrong index shows up as a wrong
 * colour. P and Packed build points and bitmaps. The cases concentrate on limits: index 256,
 * inclusive corners, row padding, and the state a call must leave behind.
 */
#include "editor/elements/gdi_toolkit.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/dib.h"
#include "platform/ui/headless.h"

namespace {

using plat::Brush;
using plat::BrushKind;
using plat::Dc;
using plat::Pen;
using plat::PenStyle;
using plat::Rgb;
using plat::Surface;

Point16 P(int x, int y) { return MakePoint16(x, y); }

// A display of sixteen colours with distinct values; index i is (i * 16, 255 - i * 16, i).
ScreenDisplayInfo Display(int colorBits = 4, uint32_t zoom = 100) {
  ScreenDisplayInfo info;
  info.valid = 1;
  info.colorBits = int16_t(colorBits);
  info.zoom = zoom;
  for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = Rgb(unsigned(i * 16), unsigned(255 - i * 16), unsigned(i));
  return info;
}

// At depth 1, index 4 folds to 2 and 7 to 1. At depth 4, 0x23 keeps its low digit 3, while 0x20,
// whose low digit is 0, gives its high digit 2.
TEST(ColorIndex, ConvertInvertAndDarkest) {
  struct Case {
    int depth, index, out;
  } cases[] = {{1, 0, 0}, {1, 4, 2}, {1, 7, 1}, {4, 0x20, 2}, {4, 0x23, 3}, {4, 0, 0}, {8, 200, 200}};
  for (const auto& c : cases) EXPECT_EQ(ConvertColorIndex(c.depth, c.index), c.out) << c.depth << " " << c.index;
  // Inversion depends on the depth: 15 - 3 is 12 with 4 bits and 255 - 3 is 252 with 8 bits, while
  // with 1 bit index 2 turns into 3.
  EXPECT_EQ(InvertColorIndex(Display(1), 2), 3);
  EXPECT_EQ(InvertColorIndex(Display(4), 3), 12);
  EXPECT_EQ(InvertColorIndex(Display(8), 3), 252);
  const ColorRef bwb[] = {plat::kBlack, plat::kWhite, plat::kBlack};
  // Of two equally dark entries the later one wins.
  EXPECT_EQ(FindDarkestPaletteIndex(bwb, 3), 2);
  EXPECT_EQ(FindDarkestPaletteIndex(bwb, 1), 0);
  EXPECT_EQ(GetPaletteColor(Display(), 256), 0u);
  std::vector<ColorRef> many(300, plat::kWhite);
  // A palette holds at most 256 entries; a larger count gives null.
  EXPECT_EQ(CreateScreenPalette(many.data(), 300), nullptr);
  Surface s(2, 2);
  Dc dc(&s);
  auto before = dc.palette();
  // The call returns the palette that was selected before, which a caller needs to restore it.
  EXPECT_EQ(SelectScreenPalette(dc, many.data(), 256), before);
  EXPECT_EQ(s.palette()->entries.size(), 256u);
}

TEST(ElementPen, Attributes) {
  ScreenDisplayInfo info = Display();
  // Colour 0 or width 0 selects a null pen. A style shows only at width 1, so style 2 with width 2
  // becomes solid. Style 4 and colour 256 are out of range and select nothing.
  struct Case {
    DrawAttributes a;
    bool selects;
    Pen pen;
  } cases[] = {
      {{0, 0, 3, 0, 0, 0}, true, {PenStyle::Null, 1, 0}},
      {{5, 0, 0, 0, 0, 0}, true, {PenStyle::Null, 1, 0}},
      {{5, 2, 1, 0, 0, 0}, true, {PenStyle::DashDot, 1, info.palette[5]}},
      {{5, 2, 2, 0, 0, 0}, true, {PenStyle::Solid, 2, info.palette[5]}},
      {{5, 1, 1, 0, 0, 0}, true, {PenStyle::Dot, 1, info.palette[5]}},
      {{5, 3, 1, 0, 0, 0}, true, {PenStyle::Dash, 1, info.palette[5]}},
      {{5, 4, 1, 0, 0, 0}, false, {}},
      {{256, 0, 1, 0, 0, 0}, false, {}},
  };
  for (const auto& c : cases) {
    Surface s(2, 2);
    Dc dc(&s);
    // A pen that no case produces, so that a refused call can be seen to leave the selection as it
    // was.
    const Pen marker{PenStyle::Solid, 9, Rgb(1, 2, 3)};
    dc.SelectPen(marker);
    auto prev = SelectElementPen(dc, info, c.a);
    EXPECT_EQ(prev.has_value(), c.selects);
    if (c.selects) {
      EXPECT_EQ(*prev, marker);
      EXPECT_EQ(dc.pen(), c.pen);
    } else {
      EXPECT_EQ(dc.pen(), marker);
    }
  }
}

TEST(ElementBrush, Attributes) {
  ScreenDisplayInfo info = Display();
  Surface s(2, 2);
  Dc dc(&s);
  auto sel = [&](DrawAttributes a) { return SelectElementBrush(dc, info, a); };
  // Pattern 1 stands for the plain fill colour and pattern 0 for the plain back colour. Pattern 1
  // with fill colour 0 gives a hollow brush even though the back colour is set.
  ASSERT_TRUE(sel({0, 0, 1, 1, 0, 5}));
  EXPECT_EQ(dc.brush().kind, BrushKind::Hollow);
  ASSERT_TRUE(sel({0, 0, 1, 0, 0, 5}));
  EXPECT_EQ(dc.brush(), Brush::MakeSolid(info.palette[5]));
  ASSERT_TRUE(sel({0, 0, 1, 1, 6, 0}));
  EXPECT_EQ(dc.brush(), Brush::MakeSolid(info.palette[6]));
  // Pattern 16 and colour index 256 are each one past the end; the refused calls must not touch
  // the brush.
  Brush kept = dc.brush();
  EXPECT_FALSE(sel({0, 0, 1, 16, 1, 2}));
  EXPECT_FALSE(sel({0, 0, 1, 2, 256, 2}));
  EXPECT_FALSE(sel({0, 0, 1, 2, 1, 256}));
  EXPECT_EQ(dc.brush(), kept);
  // Pattern 7 with back colour 0: the tile paints palette entry 0's colour for clear bits.
  ASSERT_TRUE(sel({0, 0, 1, 7, 3, 0}));
  ASSERT_EQ(dc.brush().kind, BrushKind::Pattern);
  EXPECT_EQ(dc.brush().tile[3], info.palette[3]);  // row 0 is 0x11: bit for column 3 set
  EXPECT_EQ(dc.brush().tile[0], info.palette[0]);
  // The arguments are pattern, fill and back. The fill is empty when the colours the pattern uses
  // are all 0: pattern 1 looks at the fill only, pattern 0 at the back only, and pattern 5 at
  // both.
  EXPECT_EQ(IsFillEmpty(1, 0, 5), 1);
  EXPECT_EQ(IsFillEmpty(0, 3, 0), 1);
  EXPECT_EQ(IsFillEmpty(5, 0, 0), 1);
  EXPECT_EQ(IsFillEmpty(5, 1, 0), 0);
}

// A pattern fill shows the tile of the zoom's table, device-aligned, in fill and back colours.
TEST(ElementBrush, TilesAtFineAndCoarseZoom) {
  // The box of 32 units covers 32 dots at zoom 100 and 48 at zoom 150, so the 56-dot surface
  // leaves room to check that nothing is painted beyond it.
  for (uint32_t zoom : {100u, 150u}) {
    ScreenDisplayInfo info = Display(4, zoom);
    Surface s(56, 56);
    Dc dc(&s);
    dc.SetMapMode(plat::MapMode::Anisotropic);
    dc.SetWindowExt({32, 32});
    dc.SetViewportExt({int(32 * zoom / 100), int(32 * zoom / 100)});
    SelectElementBrush(dc, info, {0, 0, 1, 2, 1, 2});
    // An outline would cover pattern dots along the edge.
    dc.SelectPen(Pen{PenStyle::Null, 1, 0});
    plat::Point box[] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    dc.Polygon(box);
    const uint8_t* tile = zoom == 150 ? kCoarsePatterns[2] : kFinePatterns[2];
    if (zoom == 150) {
      const uint8_t want[8] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
      EXPECT_TRUE(std::equal(tile, tile + 8, want));
    }
    const int size = int(32 * zoom / 100);
    EXPECT_EQ(s.Get(size, 3), plat::kWhite);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Bit 0x80 is the leftmost column. The tile repeats every 8 device dots from the surface
        // origin and is not stretched by the zoom.
        ColorRef want = (tile[y & 7] & (0x80 >> (x & 7))) ? info.palette[1] : info.palette[2];
        ASSERT_EQ(s.Get(x, y), want) << zoom << ": " << x << "," << y;
      }
  }
}

TEST(Outline, LinesKeepBothEndDots) {
  struct Case {
    Point16 a, b;
    std::vector<Point16> dots;
  } cases[] = {
      {P(2, 2), P(5, 2), {P(2, 2), P(3, 2), P(4, 2), P(5, 2)}},
      {P(5, 5), P(2, 2), {P(5, 5), P(4, 4), P(3, 3), P(2, 2)}},
      {P(3, 3), P(3, 3), {P(3, 3)}},
  };
  for (const auto& c : cases) {
    Surface s(8, 8);
    Dc dc(&s);
    DrawLineOutline(dc, PenStyle::Solid, plat::kBlack, c.a, c.b);
    int ink = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ink += s.Get(x, y) == plat::kBlack;
    // The count rules out extra dots; the loop after it proves that the expected ones are there.
    EXPECT_EQ(ink, int(c.dots.size()));
    for (Point16 d : c.dots) EXPECT_EQ(s.Get(d.x, d.y), plat::kBlack) << d.x << "," << d.y;
  }
  Point16 s0, e0;
  // The end moves one dot further on each axis in the direction of the line: from (1, 9), seen
  // from (4, 4), to (0, 10).
  ExtendLineEnd16(s0, e0, P(4, 4), P(1, 9));
  EXPECT_EQ(e0, P(0, 10));
}

TEST(Outline, RectangleAndTextBoxAreInclusive) {
  Surface s(40, 40);
  Dc dc(&s);
  DrawRectOutline(dc, PenStyle::Solid, plat::kBlack, Rect16{P(2, 3), P(9, 7)});
  // Both corners of a Rect16 belong to the figure, so column 9 is drawn and column 10 stays white.
  EXPECT_EQ(s.Get(9, 7), plat::kBlack);
  EXPECT_EQ(s.Get(2, 3), plat::kBlack);
  EXPECT_EQ(s.Get(10, 7), plat::kWhite);
  EXPECT_EQ(s.Get(5, 5), plat::kWhite);
  Surface t(40, 40);
  Dc dt(&t);
  // Three half-width cells of 8 x 16, turned once: the box runs left of the anchor, downwards.
  DrawTextBoxOutline(dt, PenStyle::Solid, plat::kBlack, P(30, 2), "abc", 0, 0, 1);
  // Turned once, the text is 16 dots wide and 3 * 8 = 24 high. From the anchor (30, 2) it reaches
  // left to column 15 and down to row 25.
  EXPECT_EQ(t.Get(30, 2), plat::kBlack);
  EXPECT_EQ(t.Get(15, 25), plat::kBlack);
  EXPECT_EQ(t.Get(14, 25), plat::kWhite);
}

TEST(Outline, XorFormsTwiceRestore) {
  Surface s(80, 80);
  Dc dc(&s);
  // A background of many colours makes a figure that overwrites dots instead of inverting them
  // fail the comparison.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) s.Set(x, y, Rgb(unsigned(x * 3), unsigned(y * 3), unsigned(x ^ y)));
  const Surface before = s;
  Point16 poly[] = {P(3, 3), P(60, 10), P(20, 70), P(70, 70)};
  RingSector ring{P(5, 5), P(75, 75), P(75, 40), P(40, 75), P(20, 20)};
  std::vector<std::function<void()>> figures = {
      [&] { XorDrawLine(dc, PenStyle::Solid, plat::kWhite, P(1, 1), P(70, 33)); },
      [&] { XorDrawArc(dc, PenStyle::Dot, plat::kWhite, ring); },
      [&] { XorDrawRect(dc, PenStyle::Dash, plat::kWhite, Rect16{P(4, 4), P(50, 60)}); },
      [&] { XorDrawParallelogram(dc, PenStyle::Solid, plat::kWhite, P(5, 5), P(60, 50), P(40, 5)); },
      [&] { XorDrawEllipse(dc, PenStyle::DashDot, plat::kWhite, Rect16{P(10, 10), P(70, 50)}); },
      [&] { XorDrawRingSector(dc, PenStyle::Solid, plat::kWhite, ring); },
      [&] { XorDrawPolyline(dc, PenStyle::Solid, plat::kWhite, poly, 4); },
      [&] { XorDrawSpline(dc, PenStyle::Solid, plat::kWhite, poly, 4, 2); },
      [&] { XorDrawTextBox(dc, PenStyle::Dot, plat::kWhite, P(5, 5), "ab", 1, 1, 0); },
      [&] { DrawHandleSquare(dc, Rgb(0, 255, 255), P(40, 40)); },
  };
  for (size_t i = 0; i < figures.size(); ++i) {
    figures[i]();
    // Without this check a figure that draws nothing would pass the one for restoring.
    EXPECT_NE(s, before) << i;
    figures[i]();
    EXPECT_EQ(s, before) << i;
    // The raster mode must be back to normal after each figure, or later drawing in the same
    // context would be inverted as well.
    EXPECT_EQ(dc.GetRop2(), plat::Rop2::CopyPen);
  }
}

TEST(Marks, HandleSquareHalftoneAndDottedFrame) {
  Surface s(20, 20, plat::kBlack);
  Dc dc(&s);
  DrawHandleSquare(dc, plat::kWhite, P(10, 10));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(s.Get(x, y), (std::abs(x - 10) <= 2 && std::abs(y - 10) <= 2) ? plat::kWhite : plat::kBlack);
  Surface h(12, 12);
  Dc dh(&h);
  DrawHalftone(dh, plat::kBlack, Rect16{P(2, 3), P(9, 8)});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // A chequerboard counted from the left edge: even rows have dots at columns 2, 4, 6 and 8,
      // odd rows at 3, 5, 7 and 9.
      bool in = x >= 2 && x <= 9 && y >= 3 && y <= 8 && ((x - 2 - (y & 1)) % 2 == 0);
      EXPECT_EQ(h.Get(x, y) == plat::kBlack, in) << x << "," << y;
    }
  Surface f(16, 16);
  Dc df(&f);
  // With a step of 4 the top edge has dots at columns 1, 5 and 9, so column 3 stays white.
  DrawDottedFrame(df, 4, plat::kBlack, Rect16{P(1, 1), P(10, 9)});
  EXPECT_EQ(f.Get(5, 1), plat::kBlack);
  EXPECT_EQ(f.Get(9, 9), plat::kBlack);
  EXPECT_EQ(f.Get(3, 1), plat::kWhite);
  EXPECT_EQ(f.Get(10, 5), plat::kBlack);
  EXPECT_EQ(f.Get(11, 1), plat::kWhite);
  DrawDottedFrame(df, 0, plat::kBlack, Rect16{P(1, 1), P(10, 9)});  // a step of 0 draws nothing
}

TEST(Pixels, RecolourAndInvert) {
  ScreenDisplayInfo info = Display(4);
  const ColorRef a = info.palette[3], b = info.palette[7];
  Surface s(20, 20, a);
  Dc dc(&s);
  s.Set(0, 0, plat::kWhite);
  // Only dots of exactly colour A change, so the white one stays; the corner (9, 9) is still
  // inside the area.
  RecolorPixels(dc, Rect16{P(0, 0), P(9, 9)}, a, b, 0);
  EXPECT_EQ(s.Get(0, 0), plat::kWhite);
  EXPECT_EQ(s.Get(9, 9), b);
  EXPECT_EQ(s.Get(10, 10), a);
  Surface e(20, 20, a);
  Dc de(&e);
  // The last argument 1 limits the change to the ellipse within the rectangle, so the corner keeps
  // its colour.
  RecolorPixels(de, Rect16{P(0, 0), P(10, 10)}, a, b, 1);
  EXPECT_EQ(e.Get(5, 5), b);
  EXPECT_EQ(e.Get(0, 0), a);
  EXPECT_EQ(e.Get(5, 0), a);  // the ellipse's first and last rows are left out
  EXPECT_EQ(e.Get(5, 1), b);
  // Other pixels: every dot the source does not show in colour A.
  Surface src(4, 1, a), dst(4, 1);
  src.Set(2, 0, plat::kBlack);
  Dc ds(&src), dd(&dst);
  // The source differs from colour A at column 2 only, so that is the only dot written in the
  // target.
  RecolorOtherPixels(dd, ds, Rect16{P(0, 0), P(3, 0)}, a, plat::kBlack);
  EXPECT_EQ(dst.Get(2, 0), plat::kBlack);
  EXPECT_EQ(dst.Get(1, 0), plat::kWhite);
  // Inversion by palette matching: index 3 becomes 12, unmatched colours index 0.
  Surface v(3, 1, a);
  v.Set(2, 0, Rgb(1, 1, 1));
  Dc dv(&v);
  InvertArea(dv, info, Rect16{P(0, 0), P(2, 0)}, 0);
  EXPECT_EQ(v.Get(0, 0), info.palette[12]);
  EXPECT_EQ(v.Get(2, 0), info.palette[0]);
  ScreenDisplayInfo mono = Display(1);
  // On a two-colour display the mapping is not its own reverse: entry 0 gives 1, but entry 1 gives
  // 2. A colour that is not in the palette gives 0.
  EXPECT_EQ(MatchPaletteIndexInverted(dv, mono, mono.palette[0]), 1);
  EXPECT_EQ(MatchPaletteIndexInverted(dv, mono, mono.palette[1]), 2);
  EXPECT_EQ(MatchPaletteIndexInverted(dv, mono, mono.palette[2]), 1);
  EXPECT_EQ(MatchPaletteIndexInverted(dv, mono, Rgb(9, 9, 9)), 0);
  // Each component may differ by up to 8 either way; a difference of 9 in a single one is enough
  // to fail.
  EXPECT_EQ(ColorsNearlyEqual(Rgb(10, 20, 30), Rgb(18, 12, 38)), 1);
  EXPECT_EQ(ColorsNearlyEqual(Rgb(10, 20, 30), Rgb(19, 20, 30)), 0);
}

TEST(Notice, WhiteTextAndABeep) {
  // The headless backend counts the beeps; it has to be in place before the notice is drawn.
  plat::HeadlessUi ui;
  plat::ScopedUiBackend scope(ui);
  ScreenDisplayInfo info = Display();
  Surface s(40, 20, plat::kBlack);
  Dc dc(&s);
  dc.SetBkMode(plat::BkMode::Transparent);
  DrawNoticeText(dc, info, 2, 2, "E!");
  EXPECT_EQ(ui.beeps(), 1);
  int white = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      if (s.Get(x, y) == plat::kWhite) {
        ++white;
        // Two characters of 8 by 16 dots from (2, 2) cover columns and rows 2 to 17.
        EXPECT_TRUE(x >= 2 && x < 18 && y >= 2 && y < 18);
      }
    }
  EXPECT_GT(white, 10);
  // The white text colour must not remain selected in the context.
  EXPECT_EQ(dc.GetTextColor(), plat::kBlack);
}

TEST(Notice, ButtonFrame) {
  Surface s(10, 10, plat::kBlack);
  Dc dc(&s);
  // The frame lies on row and column 8 themselves, so right and bottom count as inside here. Left
  // and top are light, right and bottom dark.
  DrawButtonFrame(dc, plat::Rect{1, 1, 8, 8}, true);
  EXPECT_EQ(s.Get(1, 5), plat::kWhite);
  EXPECT_EQ(s.Get(5, 1), plat::kWhite);
  EXPECT_EQ(s.Get(8, 5), Rgb(64, 64, 64));
  EXPECT_EQ(s.Get(5, 8), Rgb(64, 64, 64));
}

// Builds a packed bitmap: header, colour table with blue first and a zero fourth byte, then the
// rows as given. The caller must pad each row to a multiple of four bytes itself.
plat::Bytes Packed(int w, int h, int bits, const std::vector<ColorRef>& table, const std::vector<uint8_t>& rows) {
  plat::ByteWriter wr;
  plat::DibHeader hd;
  hd.width = w;
  hd.height = h;
  hd.bitCount = uint16_t(bits);
  plat::EncodeDibHeader(wr, hd);
  for (ColorRef c : table) {
    wr.u8(uint8_t(plat::BlueOf(c)));
    wr.u8(uint8_t(plat::GreenOf(c)));
    wr.u8(uint8_t(plat::RedOf(c)));
    wr.u8(0);
  }
  wr.bytes(rows);
  return wr.take();
}

TEST(Dibs, ReduceColours) {
  ScreenDisplayInfo info = Display(4);
  // Two pixels of three bytes plus two bytes of padding, 77 and 99.
  plat::Bytes rgb = Packed(2, 1, 24, {}, {10, 200, 127, 128, 255, 0, 77, 99});
  plat::Bytes keep = rgb;
  // With true as the second argument the bitmap is accepted and left unchanged.
  EXPECT_EQ(ReduceDibColors(info, true, rgb, 0), 1);
  EXPECT_EQ(rgb, keep);
  EXPECT_EQ(ReduceDibColors(info, false, rgb, 0), 1);
  // Each component goes to 0 or 255, and 128 is the first value that goes up: 127 gives 0, 128
  // gives 255. The padding bytes are set to 0.
  EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 8, rgb.end()), (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 0, 0}));
  // Indexed: each table entry becomes the nearest of the panel's first sixteen colours.
  plat::Bytes idx = Packed(1, 1, 1, {Rgb(30, 230, 3), Rgb(250, 0, 20)}, {0, 0, 0, 0});
  EXPECT_EQ(ReduceDibColors(info, false, idx, 0), 1);
  // The table starts at byte 40, after the header. (30, 230, 3) is nearest to entry 2, which is
  // (32, 223, 2), and (250, 0, 20) to entry 15, which is (240, 15, 15).
  EXPECT_EQ(idx[40], plat::BlueOf(info.palette[2]));
  EXPECT_EQ(idx[41], plat::GreenOf(info.palette[2]));
  EXPECT_EQ(idx[44 + 2], plat::RedOf(info.palette[15]));
  // One byte short of the size the header calls for, the bitmap is refused.
  plat::Bytes cut(idx.begin(), idx.end() - 1);
  EXPECT_EQ(ReduceDibColors(info, false, cut, 0), 0);
}

TEST(Dibs, RecolourToTwoColours) {
  const ColorRef a = Rgb(0, 200, 0), b = Rgb(9, 9, 9);
  plat::Bytes rgb = Packed(2, 1, 24, {}, {0, 0, 0, 1, 0, 0, 0xEE, 0xEE});
  EXPECT_EQ(RecolorDib(a, b, rgb, 0), 1);
  // The black pixel takes B and the other one, though nearly black, takes A, stored with blue
  // first. The padding bytes keep their value here.
  EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 8, rgb.end()), (std::vector<uint8_t>{9, 9, 9, 0, 200, 0, 0xEE, 0xEE}));
  plat::Bytes hi = Packed(2, 1, 16, {}, {0x00, 0x80, 0x1F, 0x00});
  EXPECT_EQ(RecolorDib(Rgb(3, 3, 3), plat::kWhite, hi, 0), 1);
  // Black (the high bit does not count) takes B; a near-black A turns into blue 8 (one step).
  EXPECT_EQ(std::vector<uint8_t>(hi.end() - 4, hi.end()), (std::vector<uint8_t>{0xFF, 0x7F, 0x01, 0x00}));
  plat::Bytes pal = Packed(1, 1, 1, {plat::kBlack, Rgb(5, 6, 7)}, {0, 0, 0, 0});
  EXPECT_EQ(RecolorDib(a, b, pal, 0), 1);
  // Byte 40 is the blue of the first table entry, which was black and took B. Byte 45 is the green
  // of the second, which took A.
  EXPECT_EQ(pal[40], 9);
  EXPECT_EQ(pal[45], 200);
}

}  // namespace
