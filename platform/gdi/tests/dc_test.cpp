/*
 * Draws small pictures through Dc and checks the pixels that reach the Surface, along with return
 * values, drawn bounds and saved state. Some tests spell out the expected pixels; others reach the
 * same picture by two routes and compare, such as clipped against whole, row copy against pixel
 * copy, or flood fill against a plain search. Ink turns a picture into a set of coordinates, and
 * Noise supplies backgrounds on which a misplaced pixel shows. The tests build their own surfaces
 * and the random ones use fixed seeds, so neither their order nor the run changes a result.
 */
#include "platform/gdi/dc.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace plat {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);

// The set pixels (not white) of a surface.
std::set<std::pair<int, int>> Ink(const Surface& s, ColorRef bg = kWhite) {
  // A set makes the comparison independent of scan order. With another bg the function finds what
  // was not covered, as PenWiderThanTheSurface does with red.
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.Get(x, y) != bg) out.insert({x, y});
  return out;
}

TEST(DcLines, LastPixelIsLeftOut) {
  struct Case {
    Point a, b;
    std::set<std::pair<int, int>> ink;
  } cases[] = {
      {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {{3, 3}, {3, 0}, {{3, 3}, {3, 2}, {3, 1}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{2, 2}, {2, 2}, {}},  // a line of one point draws nothing
  };
  for (const auto& c : cases) {
    Surface s(8, 8);
    Dc dc(&s);
    dc.MoveTo(c.a.x, c.a.y);
    dc.LineTo(c.b.x, c.b.y);
    EXPECT_EQ(Ink(s), c.ink) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    // The position reaches b although b stays unpainted. The next LineTo then starts by painting
    // it, so a chain of lines covers each joint once.
    EXPECT_EQ(dc.CurrentPosition(), c.b);
  }
}

TEST(DcLines, StylesOnlyAtWidthOne) {
  Surface s(40, 10);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  dc.SelectPen(Pen{PenStyle::Dot, 1, kBlack});
  dc.MoveTo(0, 1);
  dc.LineTo(30, 1);
  // Dots of three pixels on, three off.
  for (int x = 0; x < 30; ++x) EXPECT_EQ(s.Get(x, 1) == kBlack, (x % 6) < 3) << x;
  // At width 3 the Dot pen paints a solid band: rows 5 to 7, one on either side of y = 6. Its end
  // at x = 30 is painted too, unlike the end of a one-pixel line.
  dc.SelectPen(Pen{PenStyle::Dot, 3, kBlack});
  dc.MoveTo(0, 6);
  dc.LineTo(30, 6);
  for (int x = 0; x <= 30; ++x)
    for (int y = 5; y <= 7; ++y) EXPECT_EQ(s.Get(x, y), kBlack) << x << "," << y;
  EXPECT_EQ(s.Get(10, 4), kWhite);
  EXPECT_EQ(s.Get(10, 8), kWhite);
}

// A pen far wider than the surface covers all of it, on lines and on curve outlines alike.
TEST(DcLines, PenWiderThanTheSurface) {
  for (int shape = 0; shape < 3; ++shape) {
    Surface s(20, 12);
    Dc dc(&s);
    dc.SelectPen(Pen{PenStyle::Solid, 100000, kRed});
    // With a hollow brush the red can come from the pen alone, so the ellipse case cannot pass by
    // its fill.
    dc.SelectBrush(Brush::MakeHollow());
    if (shape == 0) {
      dc.MoveTo(3, 4);
      dc.LineTo(9, 7);
    } else if (shape == 1) {
      dc.MoveTo(3, 4);
      dc.LineTo(3, 9);
    } else {
      dc.Ellipse(4, 4, 9, 8);
    }
    // Red is passed as the background, so Ink returns the pixels the pen missed; none may remain.
    EXPECT_EQ(Ink(s, kRed).size(), 0u) << shape;
  }
}

TEST(DcLines, OpaqueGapsTakeTheBackgroundColour) {
  Surface s(12, 3);
  Dc dc(&s);
  dc.SetBkColor(kRed);
  dc.SelectPen(Pen{PenStyle::Dash, 1, kBlack});
  dc.MoveTo(0, 1);
  dc.LineTo(12, 1);
  EXPECT_EQ(s.Get(0, 1), kBlack);
  // The line runs to 30 on a surface 12 wide; its last visible pixel, x = 11, still belongs to the
  // first dash.
  dc.MoveTo(0, 2);
  dc.LineTo(30, 2);
  EXPECT_EQ(s.Get(11, 2), kBlack);  // dashes of 18 with gaps of 6
  // A surface as long as the line shows the whole period: 0 to 17 black, 18 to 23 the gap in the
  // background colour, and a new dash from 24. The background mode is not set, so this also holds
  // the default to opaque.
  Surface t(30, 1);
  Dc dt(&t);
  dt.SetBkColor(kRed);
  dt.SelectPen(Pen{PenStyle::Dash, 1, kBlack});
  dt.MoveTo(0, 0);
  dt.LineTo(30, 0);
  EXPECT_EQ(t.Get(17, 0), kBlack);
  EXPECT_EQ(t.Get(18, 0), kRed);
  EXPECT_EQ(t.Get(23, 0), kRed);
  EXPECT_EQ(t.Get(24, 0), kBlack);
}

// Every figure drawn twice with the exclusive-or pen leaves the surface as it was.
TEST(DcRop, XorTwiceRestores) {
  Surface s(64, 64);
  Dc dc(&s);
  // Crossing lines of changing colour give the figures a varied background, so a pixel that is
  // overwritten instead of combined does not come back.
  for (int i = 0; i < 64; i += 3) {
    dc.SelectPen(Pen{PenStyle::Solid, 1, Rgb(i * 4, 255 - i, 7 * i)});
    dc.MoveTo(0, i);
    dc.LineTo(63, 63 - i);
  }
  const Surface before = s;
  std::vector<std::function<void()>> figures = {
      [&] { dc.MoveTo(2, 3); dc.LineTo(50, 41); },
      [&] { Point p[] = {{1, 1}, {40, 5}, {20, 50}, {1, 1}, {60, 60}}; dc.Polyline(p); },
      [&] { Point p[] = {{5, 5}, {50, 10}, {30, 60}}; dc.Polygon(p); },
      [&] { dc.Rectangle(3, 4, 40, 30); },
      [&] { dc.Ellipse(10, 10, 50, 40); },
      [&] { dc.Arc(0, 0, 60, 50, 60, 25, 30, 0); },
      [&] { dc.Pie(4, 4, 60, 60, 60, 30, 0, 60); },
      [&] { dc.RoundRect(2, 2, 60, 40, 12, 12); },
  };
  // One pen each for the solid, styled and wide ways of drawing an outline. White flips all 24
  // colour bits of a pixel.
  std::vector<Pen> pens = {{PenStyle::Solid, 1, kWhite}, {PenStyle::Dot, 1, Rgb(0, 255, 255)}, {PenStyle::Solid, 5, kRed}};
  for (const Pen& pen : pens)
    for (Brush br : {Brush::MakeHollow(), Brush::MakeSolid(Rgb(1, 2, 3))})
      for (size_t i = 0; i < figures.size(); ++i) {
        dc.SelectPen(pen);
        dc.SelectBrush(br);
        dc.SetRop2(Rop2::XorPen);
        figures[i]();
        // Without this check a figure that draws nothing would pass the restore check below.
        EXPECT_NE(s, before) << "figure " << i;
        // The second pass must hit the same pixels with the same colours, so a dotted outline has
        // to begin its pattern at the same place each time.
        figures[i]();
        EXPECT_EQ(s, before) << "figure " << i << " width " << pen.width;
        dc.SetRop2(Rop2::CopyPen);
      }
}

TEST(DcRop, BinaryOperationTable) {
  // The expected values follow bit by bit. XorPen gives 0x0000FF ^ 0x00FF0F = 0x00FFF0, and
  // NotXorPen inverts that within 24 bits to 0xFF000F.
  struct Case {
    Rop2 op;
    ColorRef pen, dst, out;
  } cases[] = {
      {Rop2::CopyPen, 0x123456, 0xABCDEF, 0x123456}, {Rop2::XorPen, 0x0000FF, 0x00FF0F, 0x00FFF0},
      {Rop2::Not, 0x000000, 0x0F0F0F, 0xF0F0F0},     {Rop2::MaskPen, 0x00FFFF, 0xFF00F0, 0x0000F0},
      {Rop2::MergePen, 0x0000F0, 0x00000F, 0x0000FF}, {Rop2::Nop, 0x111111, 0x222222, 0x222222},
      {Rop2::Black, 0x111111, 0x222222, 0x000000},   {Rop2::White, 0x111111, 0x222222, 0xFFFFFF},
      {Rop2::NotXorPen, 0x0000FF, 0x00FF0F, 0xFF000F},
  };
  for (const auto& c : cases) {
    Surface s(3, 3, c.dst);
    Dc dc(&s);
    dc.SelectPen(Pen{PenStyle::Solid, 1, c.pen});
    dc.SetRop2(c.op);
    // The end point is left out, so this line paints the single pixel (0, 1).
    dc.MoveTo(0, 1);
    dc.LineTo(1, 1);
    EXPECT_EQ(s.Get(0, 1), c.out) << static_cast<int>(c.op);
  }
}

TEST(DcFigures, RectangleExcludesRightAndBottom) {
  Surface s(10, 10);
  Dc dc(&s);
  dc.SelectBrush(Brush::MakeSolid(kRed));
  // Right 6 and bottom 7 are exclusive: the outline lies on columns 1 and 5 and rows 2 and 6,
  // leaving columns 2 to 4 and rows 3 to 5 for the brush.
  dc.Rectangle(1, 2, 6, 7);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool border = (x == 1 || x == 5) ? (y >= 2 && y <= 6) : (x > 1 && x < 5 && (y == 2 || y == 6));
      bool inside = x > 1 && x < 5 && y > 2 && y < 6;
      ColorRef want = border ? kBlack : inside ? kRed : kWhite;
      EXPECT_EQ(s.Get(x, y), want) << x << "," << y;
    }
}

TEST(DcFigures, PolygonOfInclusiveCornersOutlinesBothEdges) {
  Surface s(10, 10);
  Dc dc(&s);
  dc.SelectBrush(Brush::MakeSolid(kRed));
  Point p[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  dc.Polygon(p);
  // The corners themselves are drawn, so the outline includes row 4, which Rectangle with a bottom
  // of 4 would leave out.
  for (int x = 1; x <= 5; ++x) {
    EXPECT_EQ(s.Get(x, 1), kBlack);
    EXPECT_EQ(s.Get(x, 4), kBlack);
  }
  EXPECT_EQ(s.Get(3, 2), kRed);
  EXPECT_EQ(s.Get(6, 2), kWhite);
  EXPECT_EQ(s.Get(3, 5), kWhite);
  // Without a pen the fill keeps to the left/top rule: right column and bottom row stay out.
  Surface t(10, 10);
  Dc dt(&t);
  dt.SelectPen(Pen{PenStyle::Null, 1, 0});
  dt.SelectBrush(Brush::MakeSolid(kRed));
  dt.Polygon(p);
  // Columns 1 to 4 and rows 1 to 3 remain, 12 pixels in all; column 5 and row 4 were covered above
  // by the pen alone.
  EXPECT_EQ(Ink(t).size(), 4u * 3u);
  EXPECT_EQ(t.Get(1, 1), kRed);
  EXPECT_EQ(t.Get(5, 1), kWhite);
  EXPECT_EQ(t.Get(1, 4), kWhite);
}

TEST(DcFigures, PolygonFillModes) {
  // A pentagram: its centre is inside with the winding rule and outside with the alternate one.
  Point star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  for (FillMode m : {FillMode::Alternate, FillMode::Winding}) {
    Surface s(41, 41);
    Dc dc(&s);
    dc.SelectPen(Pen{PenStyle::Null, 1, 0});
    dc.SelectBrush(Brush::MakeSolid(kRed));
    dc.SetPolyFillMode(m);
    dc.Polygon(star);
    // To the right of (20, 20) two edges cross its row, near x = 26 and x = 32, both running
    // downwards. The count is even, so Alternate leaves the centre out, while the winding number
    // is 2, so Winding fills it. The tip at (20, 5) is filled under both rules.
    EXPECT_EQ(s.Get(20, 20) == kRed, m == FillMode::Winding);
    EXPECT_EQ(s.Get(20, 5), kRed);
  }
}

// Random polygons, self-crossing ones included, under both fill modes: painted through a clip
// rectangle they give the pixels of the whole figure within that rectangle and none outside.
TEST(DcFigures, ClippedPolygonIsTheWholeOneCut) {
  std::mt19937 rng(5150);
  // Both ends are included. Taking the remainder of the generator's output directly keeps the
  // sequence the same with every standard library, which a distribution class would not promise.
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Point> pts(static_cast<size_t>(pick(3, 9)));
    // Corners reach 10 pixels or more beyond the 60 by 60 surface, so the surface edges cut many
    // figures as well as the clip does.
    for (Point& p : pts) p = {pick(-10, 70), pick(-10, 70)};
    // Left and top are at most 30, right and bottom at least 30. Two opposite edges may both be
    // 30, which makes the clip empty and the expected picture wholly white.
    const Rect clip{pick(0, 30), pick(0, 30), pick(30, 60), pick(30, 60)};
    const FillMode mode = pick(0, 1) ? FillMode::Winding : FillMode::Alternate;
    Surface whole(60, 60), cut(60, 60);
    for (Surface* s : {&whole, &cut}) {
      Dc dc(s);
      dc.SetPolyFillMode(mode);
      dc.SelectBrush(Brush::MakeSolid(kRed));
      if (s == &cut) dc.SelectClipRgn(Region::FromRect(clip));
      dc.Polygon(pts);
    }
    // The polygon keeps the default pen, so this compares the clipped outline as well as the fill.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x)
        ASSERT_EQ(cut.Get(x, y), clip.Contains(x, y) ? whole.Get(x, y) : kWhite) << "trial " << trial << " at " << x << "," << y;
  }
}

TEST(DcFigures, EllipseStaysInItsBoxAndIsSymmetric) {
  for (Rect box : {Rect{0, 0, 11, 7}, Rect{2, 3, 12, 13}, Rect{0, 0, 1, 1}, Rect{0, 0, 2, 5}}) {
    Surface s(16, 16);
    Dc dc(&s);
    dc.SelectBrush(Brush::MakeSolid(kRed));
    dc.Ellipse(box.left, box.top, box.right, box.bottom);
    auto ink = Ink(s);
    // Stops here on an empty picture, because the loop below would then check nothing.
    ASSERT_FALSE(ink.empty());
    int l = 99, t = 99, r = -1, b = -1;
    for (auto [x, y] : ink) {
      l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      // The mirror of column x is left + right - 1 - x, as right is exclusive: in the box from 2
      // to 12, column 2 pairs with 11. Comparing colours checks that outline and fill mirror
      // alike.
      EXPECT_EQ(s.Get(box.left + box.right - 1 - x, y), s.Get(x, y));
      EXPECT_EQ(s.Get(x, box.top + box.bottom - 1 - y), s.Get(x, y));
    }
    // The ink must touch all four sides of the box, not merely stay within them; r and b are
    // inclusive, hence the + 1.
    EXPECT_EQ((Rect{l, t, r + 1, b + 1}), box);
  }
}

TEST(DcFigures, ArcRunsCounterClockwiseFromStartToEnd) {
  Surface s(21, 21);
  Dc dc(&s);
  // From the right direction to the top direction: the upper right quarter only.
  dc.Arc(0, 0, 21, 21, 30, 10, 10, -5);
  auto ink = Ink(s);
  ASSERT_FALSE(ink.empty());
  for (auto [x, y] : ink) EXPECT_TRUE(x >= 10 && y <= 10) << x << "," << y;
  // Both end directions belong to the arc, so the pixels due right and due above the centre (10,
  // 10) are drawn.
  EXPECT_TRUE(ink.count({20, 10}));
  EXPECT_TRUE(ink.count({10, 0}));
  // Swapped directions give the other three quarters.
  Surface t(21, 21);
  Dc dt(&t);
  dt.Arc(0, 0, 21, 21, 10, -5, 30, 10);
  EXPECT_TRUE(Ink(t).count({0, 10}));
  EXPECT_TRUE(Ink(t).count({10, 20}));
  // (17, 3) is on the full outline: 7 across and 7 up is about 9.9 from the centre, within the
  // radius of 10.5, while its neighbour (18, 3) is at about 10.6. It lies in the quarter this arc
  // leaves out.
  EXPECT_FALSE(Ink(t).count({17, 3}));
  // Equal directions draw the whole ellipse.
  Surface u(21, 21), v(21, 21);
  Dc du(&u), dv(&v);
  // Coinciding points give a sweep of 0, which is taken as a full turn. Equality also requires
  // that the ellipse's fill leaves the inside as white as the arc, which has no fill, does.
  du.Arc(0, 0, 21, 21, 5, 5, 5, 5);
  dv.Ellipse(0, 0, 21, 21);
  EXPECT_EQ(u, v);
}

TEST(DcFigures, PieFillsItsSectorOnly) {
  Surface s(21, 21);
  Dc dc(&s);
  dc.SelectBrush(Brush::MakeSolid(kRed));
  // The directions run from right to top, so the sector is the upper right quarter. (14, 6) lies 4
  // pixels from both radii, and the two white samples lie in other quarters.
  dc.Pie(0, 0, 21, 21, 30, 10, 10, -5);
  EXPECT_EQ(s.Get(14, 6), kRed);
  EXPECT_EQ(s.Get(6, 14), kWhite);
  EXPECT_EQ(s.Get(6, 6), kWhite);
  EXPECT_EQ(s.Get(15, 10), kBlack);  // the radius to the start
  EXPECT_EQ(s.Get(10, 4), kBlack);   // the radius to the end
}

TEST(DcFigures, RoundRectCutsItsCorners) {
  Surface s(20, 20);
  Dc dc(&s);
  // On row 0 the 8 by 8 corner ellipse has its centre at 3.5 and a half width of about 1.94, so
  // the row starts at ceil(1.56) = 2 and, mirrored, ends at 17. Row 6 is between the corners and
  // spans 0 to 19.
  dc.RoundRect(0, 0, 20, 12, 8, 8);
  EXPECT_EQ(s.Get(0, 0), kWhite);
  EXPECT_EQ(s.Get(10, 0), kBlack);
  EXPECT_EQ(s.Get(0, 6), kBlack);
  EXPECT_EQ(s.Get(19, 6), kBlack);
  EXPECT_EQ(s.Get(10, 11), kBlack);
  EXPECT_EQ(s.Get(19, 11), kWhite);
}

TEST(DcFill, FloodFillStopsAtTheBorderColour) {
  Surface s(20, 20);
  Dc dc(&s);
  dc.Rectangle(2, 2, 12, 12);
  dc.SelectBrush(Brush::MakeSolid(kRed));
  EXPECT_TRUE(dc.FloodFill(5, 5, kBlack));
  // The outline takes columns and rows 2 and 11, so (3, 3) and (10, 10) are opposite corners of
  // the inside; the fill has to reach both from (5, 5).
  EXPECT_EQ(s.Get(3, 3), kRed);
  EXPECT_EQ(s.Get(10, 10), kRed);
  EXPECT_EQ(s.Get(2, 2), kBlack);
  EXPECT_EQ(s.Get(15, 15), kWhite);
  EXPECT_FALSE(dc.FloodFill(2, 2, kBlack));  // seed on the border
}

TEST(DcFill, PatternBrushIsAlignedToDevicePixels) {
  std::array<ColorRef, 64> tile{};
  // Row i / 8 and column i % 8 are black where their sum is odd. As 8 is even, the chequer runs on
  // across tile seams, and the parity of x + y gives the expected colour anywhere.
  for (int i = 0; i < 64; ++i) tile[static_cast<size_t>(i)] = ((i / 8 + i % 8) & 1) ? kBlack : kWhite;
  Surface s(20, 20);
  Dc dc(&s);
  dc.FillRect(Rect{3, 5, 17, 18}, Brush::MakePattern(tile));
  for (int y = 5; y < 18; ++y)
    for (int x = 3; x < 17; ++x) EXPECT_EQ(s.Get(x, y), ((x + y) & 1) ? kBlack : kWhite);
  EXPECT_EQ(s.Get(17, 10), kWhite);
  EXPECT_EQ(s.Get(2, 10), kWhite);
}

// Random pictures of a few colours filled from a random seed, with and without a shaped clip and
// with solid and pattern brushes (the pattern holds the border colour), against a plain
// pixel-by-pixel search of the area: same pixels, same drawn bounds, same answer.
TEST(DcFill, FloodFillMatchesAPixelSearchOnRandomPictures) {
  std::mt19937 rng(20261214);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const ColorRef colours[] = {kWhite, kBlack, kRed, Rgb(0, 0, 255)};
  std::array<ColorRef, 64> tile{};
  for (int i = 0; i < 64; ++i) tile[static_cast<size_t>(i)] = (i % 3 == 0) ? kBlack : Rgb(0, 128, 0);
  for (int trial = 0; trial < 400; ++trial) {
    const int w = 8 + pick(40), h = 8 + pick(30);
    Surface s(w, h);
    // Border density from sparse (one large area) to dense (many small ones).
    const int borderPercent = 10 + pick(50);
    // The colour list holds black too, so there are more border pixels than borderPercent says: at
    // 10 about 10 + 90 / 4, or 32 in 100.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        s.Set(x, y, pick(100) < borderPercent ? kBlack : colours[static_cast<size_t>(pick(4))]);
    std::optional<Region> clip;
    switch (pick(3)) {
      case 0: break;
      // Left stays below w / 2 and right is at least w / 2, and likewise for the rows, so this
      // clip is never empty. The seed may still fall outside it.
      case 1: clip = Region::FromRect(Rect{pick(w / 2), pick(h / 2), w / 2 + pick(w / 2 + 1), h / 2 + pick(h / 2 + 1)}); break;
      default: clip = Region::FromEllipse(Rect{-pick(4), -pick(4), w - pick(w / 3), h + pick(4)}); break;
    }
    const Brush brush = pick(2) ? Brush::MakeSolid(kRed) : Brush::MakePattern(tile);
    const Point org{pick(8), pick(8)};
    const Point seed{pick(w), pick(h)};

    // The area: 4-connected pixels inside the surface and the clip, not of the border colour.
    auto inside = [&](int x, int y) {
      // This reads s, which stays unchanged until FloodFill runs below. The search paints only
      // want, so pattern pixels in the border colour cannot become walls halfway through.
      return x >= 0 && y >= 0 && x < w && y < h && (!clip || clip->Contains(x, y)) && s.Get(x, y) != kBlack;
    };
    Surface want = s;
    Rect wantBounds;
    const bool wantOk = inside(seed.x, seed.y);
    // With the seed on a border pixel or outside the clip, want stays a copy of s and wantBounds
    // stays empty, which is what FloodFill must then leave behind.
    if (wantOk) {
      std::vector<uint8_t> seen(static_cast<size_t>(w * h), 0);
      std::vector<Point> todo{seed};
      seen[static_cast<size_t>(seed.y * w + seed.x)] = 1;
      while (!todo.empty()) {
        const Point q = todo.back();
        todo.pop_back();
        wantBounds = UnionRects(wantBounds, Rect{q.x, q.y, q.x + 1, q.y + 1});
        // The & 7 also wraps negative offsets: with q.x = 0 and org.x = 7 the difference is -7,
        // and -7 & 7 is column 1 of the tile.
        const ColorRef c = brush.kind == BrushKind::Pattern
                               ? tile[static_cast<size_t>(((q.y - org.y) & 7) * 8 + ((q.x - org.x) & 7))]
                               : kRed;
        want.Set(q.x, q.y, c);
        for (Point n : {Point{q.x - 1, q.y}, Point{q.x + 1, q.y}, Point{q.x, q.y - 1}, Point{q.x, q.y + 1}}) {
          if (!inside(n.x, n.y) || seen[static_cast<size_t>(n.y * w + n.x)]) continue;
          // Marked when pushed, not when popped, so a pixel reached from several neighbours enters
          // the list once.
          seen[static_cast<size_t>(n.y * w + n.x)] = 1;
          todo.push_back(n);
        }
      }
    }

    Dc dc(&s);
    dc.SelectClipRgn(clip);
    dc.SelectBrush(brush);
    dc.SetBrushOrg(org);
    dc.ResetDrawnBounds();
    ASSERT_EQ(dc.FloodFill(seed.x, seed.y, kBlack), wantOk) << "trial " << trial;
    ASSERT_TRUE(s == want) << "trial " << trial;
    // An exact match: the bounds may be neither too small nor padded.
    ASSERT_EQ(dc.DrawnBounds(), wantBounds) << "trial " << trial;
  }
}

TEST(DcMapping, AnisotropicZooms) {
  // Halves round up: at 150 percent, 1 becomes 1.5 and then 2, and 3 becomes 4.5 and then 5; at 50
  // percent, 5 becomes 2.5 and then 3.
  struct Case {
    int zoom;
    Point lp, dp;
  } cases[] = {{100, {7, 9}, {7, 9}}, {150, {1, 1}, {2, 2}}, {150, {2, 3}, {3, 5}}, {200, {3, 4}, {6, 8}},
               {50, {5, 6}, {3, 3}},  {75, {4, 8}, {3, 6}}};
  for (const auto& c : cases) {
    Surface s(10, 10);
    Dc dc(&s);
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({640, 480});
    dc.SetViewportExt({640 * c.zoom / 100, 480 * c.zoom / 100});
    EXPECT_EQ(dc.LpToDp(c.lp), c.dp) << c.zoom;
  }
  Surface s(40, 40);
  Dc dc(&s);
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt({20, 20});
  dc.SetViewportExt({40, 40});
  // The scale is 2, so logical (3, 3) is device (6, 6). SetPixel maps a point and colours one
  // pixel, whereas FillRect below maps both edges, 5 to 10 and 6 to 12, and covers pixels 10 and
  // 11.
  dc.SetPixel(3, 3, kRed);  // one device pixel
  EXPECT_EQ(Ink(s).size(), 1u);
  EXPECT_EQ(s.Get(6, 6), kRed);
  EXPECT_EQ(dc.GetPixel(3, 3), kRed);
  dc.FillRect(Rect{5, 5, 6, 6}, Brush::MakeSolid(kBlack));  // a one-dot fill covers the zoomed dot
  EXPECT_EQ(s.Get(10, 10), kBlack);
  EXPECT_EQ(s.Get(11, 11), kBlack);
  EXPECT_EQ(s.Get(12, 12), kWhite);
  // 11 / 2 is 5.5, and the way back rounds the half up as well.
  EXPECT_EQ(dc.DpToLp(Point{11, 11}), (Point{6, 6}));
}

TEST(DcClip, DrawingStaysInTheClipRegion) {
  Surface s(20, 20);
  Dc dc(&s);
  dc.IntersectClipRect(Rect{5, 5, 10, 10});
  EXPECT_EQ(dc.GetClipBox(), (Rect{5, 5, 10, 10}));
  dc.FillRect(Rect{0, 0, 20, 20}, Brush::MakeSolid(kRed));
  // Only the 5 by 5 clip area is filled, although the rectangle covers the surface.
  EXPECT_EQ(Ink(s).size(), 25u);
  Point tri[] = {{0, 0}, {20, 0}, {0, 20}};
  // Selecting a region replaces the clip instead of narrowing it: (2, 15) is outside the earlier
  // rectangle and yet painted. The triangle holds points with x + y below 20, so (10, 15) stays
  // out.
  dc.SelectClipRgn(Region::FromPolygon(tri, FillMode::Winding));
  dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
  dc.MoveTo(0, 15);
  dc.LineTo(20, 15);
  EXPECT_EQ(s.Get(2, 15), kBlack);
  EXPECT_EQ(s.Get(10, 15), kWhite);
  // No region means no clip, so the next line reaches the last column.
  dc.SelectClipRgn(std::nullopt);
  dc.MoveTo(0, 18);
  dc.LineTo(20, 18);
  EXPECT_EQ(s.Get(19, 18), kBlack);
}

TEST(DcBlit, RasterOperations) {
  Surface src(4, 1), dst(4, 1);
  const ColorRef sv[] = {0x000000, 0xFFFFFF, 0x00FF00, 0x0F0F0F};
  const ColorRef dv[] = {0xFFFFFF, 0x000000, 0x0000FF, 0xF0F0F0};
  for (int i = 0; i < 4; ++i) {
    src.Set(i, 0, sv[i]);
    dst.Set(i, 0, dv[i]);
  }
  // f computes the expected pixel from source and destination. Where it uses ~ it masks with
  // 0xFFFFFF, since Set stores the top byte as zero.
  struct Case {
    uint32_t rop;
    ColorRef (*f)(ColorRef, ColorRef);
  } cases[] = {
      {rop::kSrcCopy, [](ColorRef s, ColorRef) { return s; }},
      {rop::kSrcAnd, [](ColorRef s, ColorRef d) { return s & d; }},
      {rop::kSrcPaint, [](ColorRef s, ColorRef d) { return s | d; }},
      {rop::kSrcInvert, [](ColorRef s, ColorRef d) { return s ^ d; }},
      {rop::kDstInvert, [](ColorRef, ColorRef d) { return ~d & 0xFFFFFF; }},
      {rop::kNotSrcCopy, [](ColorRef s, ColorRef) { return ~s & 0xFFFFFF; }},
  };
  for (const auto& c : cases) {
    // A fresh copy per operation, so that no result feeds into the next.
    Surface d = dst;
    Dc sd(&src), dd(&d);
    dd.BitBlt(0, 0, 4, 1, &sd, 0, 0, c.rop);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Get(i, 0), c.f(sv[i], dv[i])) << std::hex << c.rop << " " << i;
  }
}

TEST(DcBlit, StretchUnderZoomRepeatsPixels) {
  Surface src(2, 2);
  src.Set(0, 0, kRed);
  Surface dst(8, 8);
  Dc sd(&src), dd(&dst);
  dd.SetMapMode(MapMode::Anisotropic);
  dd.SetWindowExt({4, 4});
  dd.SetViewportExt({8, 8});
  // Logical 1 to 3 is device 2 to 6, so a source pixel covers 2 by 2 device pixels: the red one
  // takes columns and rows 2 and 3, and (4, 4) comes from the white source pixel (1, 1).
  dd.StretchBlt(1, 1, 2, 2, &sd, 0, 0, 2, 2, rop::kSrcCopy);
  EXPECT_EQ(dst.Get(2, 2), kRed);
  EXPECT_EQ(dst.Get(3, 3), kRed);
  EXPECT_EQ(dst.Get(4, 4), kWhite);
  EXPECT_EQ(dst.Get(1, 1), kWhite);
  // Shrinking with the OR rule keeps a single red pixel.
  Surface big(4, 4, kBlack), small(2, 2);
  big.Set(1, 1, kRed);
  Dc bd(&big), sm(&small);
  // A 2 by 2 source block merges into one pixel. The red at (1, 1) falls in the first block, and
  // red | black stays red; the last block is black throughout.
  sm.SetStretchBltMode(StretchMode::OrScans);
  sm.StretchBlt(0, 0, 2, 2, &bd, 0, 0, 4, 4, rop::kSrcCopy);
  EXPECT_EQ(small.Get(0, 0), kRed);
  EXPECT_EQ(small.Get(1, 1), kBlack);
}

// A surface of distinct colours, so that a pixel taken from the wrong place shows.
Surface Noise(int w, int h, unsigned seed) {
  // The colour depends only on position and seed, so a second call rebuilds the same picture for
  // comparison. Different small seeds shift the whole picture, so source and destination differ at
  // every shared position.
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Set(x, y, (static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u + seed) & 0xFFFFFF);
  return s;
}

// Unscaled blits copy whole rows; under a clip region they go pixel by pixel. Both give the same
// pixels, for every operation, a brush pattern and a source that ends inside the destination.
TEST(DcBlit, RowCopiesMatchPixelCopies) {
  const uint32_t ops[] = {rop::kSrcCopy, rop::kNotSrcCopy, rop::kSrcPaint, rop::kSrcAnd, rop::kSrcInvert,
                          rop::kSrcErase, rop::kNotSrcErase, rop::kMergeCopy, rop::kMergePaint, rop::kPatCopy,
                          rop::kPatPaint, rop::kPatInvert, rop::kDstInvert, rop::kBlackness, rop::kWhiteness};
  std::array<ColorRef, 64> tile{};
  for (int i = 0; i < 64; ++i) tile[size_t(i)] = Rgb(unsigned(i * 4), 0, unsigned(255 - i));
  const Surface src = Noise(30, 20, 1);
  for (uint32_t op : ops)
    for (Brush br : {Brush::MakeSolid(Rgb(12, 200, 7)), Brush::MakePattern(tile), Brush::MakeHollow()}) {
      Surface rows = Noise(40, 30, 2), pixels = rows;
      Dc sd(const_cast<Surface*>(&src)), rd(&rows), pd(&pixels);
      // A region of the whole surface but one far pixel keeps its mask: the pixel path.
      Region most = Region::Combine(Region::FromRect({0, 0, 40, 30}), Region::FromRect({39, 29, 40, 30}), RegionOp::Diff);
      // Were the region reduced to a rectangle, both contexts could take the row path and the
      // comparison would prove nothing.
      ASSERT_FALSE(most.IsRect());
      pd.SelectClipRgn(most);
      for (Dc* dc : {&rd, &pd}) {
        dc->SelectBrush(br);
        // An origin that is no multiple of 8 exposes a path that forgets to shift the pattern by
        // it.
        dc->SetBrushOrg({3, 5});
        // The source runs out 4 columns and 3 rows before the destination does.
        EXPECT_TRUE(dc->BitBlt(3, 2, 30, 20, &sd, 4, 3, op));
        dc->PatBlt(30, 22, 8, 6, op);
      }
      // The one pixel masked out, (39, 29), lies beyond both calls, which end at column 37 and row
      // 27, so the surfaces can be compared whole.
      EXPECT_EQ(rows, pixels) << std::hex << op;
      // The blit covers columns 3 to 32 and the pattern call starts at row 22, so this pixel must
      // keep the colour Noise gave it.
      EXPECT_EQ(rows.Get(34, 12), Noise(40, 30, 2).Get(34, 12)) << std::hex << op;  // no source there
    }
}

// A blit within one surface reads its source before overwriting it, whichever way it moves.
TEST(DcBlit, OverlappingBlitWithinOneSurface) {
  // The moves include each direction and none. With {0, 3}, copying rows from the top down would
  // overwrite row 7 with row 4 before row 7 is read. {-5, 0} starts at column -1, so the surface
  // edge cuts it as well.
  const Point moves[] = {{0, 3}, {0, -3}, {5, 0}, {-5, 0}, {2, 2}, {-2, -2}, {0, 0}};
  for (uint32_t op : {rop::kSrcCopy, rop::kSrcInvert})
    for (Point m : moves) {
      Surface s = Noise(24, 18, 3), want = s;
      const Surface copy = s;
      Dc dc(&s), wd(&want), cd(const_cast<Surface*>(&copy));
      dc.BitBlt(4 + m.x, 4 + m.y, 14, 10, &dc, 4, 4, op);
      // The same blit from a separate copy has no overlap and so gives the correct picture to
      // compare with.
      wd.BitBlt(4 + m.x, 4 + m.y, 14, 10, &cd, 4, 4, op);
      EXPECT_EQ(s, want) << m.x << "," << m.y << " " << std::hex << op;
    }
}

// The drawn bounds hold every pixel a call changed, stay near the figure, keep to the clip box
// and gather until they are reset.
TEST(DcBounds, HoldEveryChangedPixel) {
  struct Case {
    const char* name;
    std::function<void(Dc&, Dc&)> draw;
    Rect most;  // the bounds lie within this rectangle
  } cases[] = {
      {"pixel", [](Dc& dc, Dc&) { dc.SetPixel(7, 9, kRed); }, {7, 9, 8, 10}},
      {"line", [](Dc& dc, Dc&) { dc.MoveTo(3, 40); dc.LineTo(30, 5); }, {3, 5, 31, 41}},
      {"wide line", [](Dc& dc, Dc&) { dc.SelectPen(Pen{PenStyle::Solid, 7, kRed}); dc.MoveTo(10, 10); dc.LineTo(40, 20); }, {4, 4, 47, 27}},
      {"polygon", [](Dc& dc, Dc&) { Point p[] = {{5, 5}, {50, 12}, {20, 40}}; dc.Polygon(p); }, {5, 5, 51, 41}},
      {"rectangle", [](Dc& dc, Dc&) { dc.Rectangle(10, 12, 20, 30); }, {10, 12, 20, 30}},
      {"ellipse", [](Dc& dc, Dc&) { dc.SelectBrush(Brush::MakeSolid(kRed)); dc.Ellipse(10, 12, 40, 30); }, {10, 12, 40, 30}},
      {"wide pie", [](Dc& dc, Dc&) { dc.SelectPen(Pen{PenStyle::Solid, 4, kRed}); dc.Pie(10, 10, 40, 40, 40, 25, 25, 0); }, {6, 6, 44, 44}},
      {"arc", [](Dc& dc, Dc&) { dc.Arc(10, 10, 40, 40, 40, 25, 25, 0); }, {10, 10, 40, 40}},
      {"fill", [](Dc& dc, Dc&) { dc.FillRect(Rect{2, 3, 9, 60}, Brush::MakeSolid(kRed)); }, {2, 3, 9, 60}},
      {"frame", [](Dc& dc, Dc&) { dc.FrameRect(Rect{2, 3, 9, 60}, Brush::MakeSolid(kRed)); }, {2, 3, 9, 60}},
      {"invert", [](Dc& dc, Dc&) { dc.InvertRect(Rect{2, 3, 9, 60}); }, {2, 3, 9, 60}},
      {"flood", [](Dc& dc, Dc&) { dc.Rectangle(10, 10, 30, 30); dc.SelectBrush(Brush::MakeSolid(kRed)); dc.FloodFill(15, 15, kBlack); }, {10, 10, 30, 30}},
      {"pattern blit", [](Dc& dc, Dc&) { dc.SelectBrush(Brush::MakeSolid(kRed)); dc.PatBlt(5, 6, 20, 10, rop::kPatCopy); }, {5, 6, 25, 16}},
      {"blit", [](Dc& dc, Dc& src) { dc.BitBlt(30, 40, 50, 50, &src, 0, 0, rop::kSrcCopy); }, {30, 40, 64, 64}},
      {"text", [](Dc& dc, Dc&) { Font f; f.width = 8; f.height = 16; dc.SelectFont(f); dc.TextOut(4, 6, "AB"); }, {4, 6, 20, 22}},
      {"clipped", [](Dc& dc, Dc&) { dc.IntersectClipRect(Rect{0, 0, 20, 20}); dc.FillRect(Rect{10, 10, 50, 50}, Brush::MakeSolid(kRed)); }, {10, 10, 20, 20}},
      {"zoomed", [](Dc& dc, Dc&) { dc.SetMapMode(MapMode::Anisotropic); dc.SetWindowExt({2, 2}); dc.SetViewportExt({3, 3});
                                   dc.SelectBrush(Brush::MakeSolid(kRed)); dc.RoundRect(4, 4, 30, 30, 8, 8); }, {3, 3, 48, 48}},
  };
  Surface src(64, 64, kRed);
  Dc sd(&src);
  for (const auto& c : cases) {
    // On a noisy background nearly any painted pixel differs from what was there, so the scan
    // below sees it.
    Surface s = Noise(64, 64, 4);
    const Surface before = s;
    Dc dc(&s);
    EXPECT_TRUE(dc.DrawnBounds().IsEmpty());
    c.draw(dc, sd);
    const Rect b = dc.DrawnBounds();
    bool changed = false;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (s.Get(x, y) != before.Get(x, y)) {
          changed = true;
          EXPECT_TRUE(b.Contains(x, y)) << c.name << " " << x << "," << y;
        }
    // Guards the loop above, which passes without a check when nothing was drawn.
    EXPECT_TRUE(changed) << c.name;
    // The intersection equals b exactly when b lies within most. Some entries leave a few pixels
    // of slack, as for the wide line, where exact reach is not the point.
    EXPECT_EQ(IntersectRects(b, c.most), b) << c.name << ": " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    // Bounds gather over calls until a reset hands them over.
    dc.SelectClipRgn(std::nullopt);
    // The clip and zoom of the last cases would still act here: at a scale of 3 / 2 the pixel (63,
    // 63) would land at (95, 95), off the surface.
    dc.SetMapMode(MapMode::Text);
    dc.SetPixel(63, 63, kBlack);
    // The reset returns the gathered bounds and empties them; the union is one rectangle that
    // spans the gap between figure and pixel.
    EXPECT_EQ(dc.ResetDrawnBounds(), UnionRects(b, Rect{63, 63, 64, 64})) << c.name;
    EXPECT_TRUE(dc.DrawnBounds().IsEmpty());
  }
  // Nothing drawn: a hollow fill, a figure wholly outside the surface, a memory context without
  // a bitmap.
  Surface s(16, 16);
  Dc dc(&s);
  dc.FillRect(Rect{0, 0, 16, 16}, Brush::MakeHollow());
  dc.Ellipse(40, 40, 60, 60);
  Dc mem = Dc::CreateCompatible(dc);
  mem.Rectangle(0, 0, 5, 5);
  EXPECT_TRUE(dc.DrawnBounds().IsEmpty());
  EXPECT_TRUE(mem.DrawnBounds().IsEmpty());
}

TEST(DcPalette, ColoursResolveThroughTheSelectedPalette) {
  Surface s(2, 2);
  Dc dc(&s);
  auto pal = std::make_shared<Palette>(Palette{{kBlack, Rgb(250, 250, 250), Rgb(0, 0, 200)}});
  dc.SelectPalette(pal);
  // The result is the number of entries, and the surface then holds the very palette object that
  // was selected.
  EXPECT_EQ(dc.RealizePalette(), 3);
  EXPECT_EQ(s.palette(), pal);
  EXPECT_EQ(dc.ResolveColor(PaletteIndex(2)), Rgb(0, 0, 200));
  // White is not in the palette, so the nearest entry stands in, 5 away in each channel. A plain
  // Rgb colour, as on the next line, passes unchanged.
  EXPECT_EQ(dc.ResolveColor(PaletteRgb(255, 255, 255)), Rgb(250, 250, 250));
  EXPECT_EQ(dc.ResolveColor(Rgb(1, 2, 3)), Rgb(1, 2, 3));
  // The squared distances are 22700 to entry 0, 125200 to entry 1 and 2700 to entry 2.
  EXPECT_EQ(NearestPaletteIndex(*pal, Rgb(10, 10, 150)), 2);
  Palette twins{{kWhite, kBlack, kBlack}};
  EXPECT_EQ(NearestPaletteIndex(twins, Rgb(1, 1, 1)), 1);  // first of equal distances
}

TEST(DcState, MemoryContextDrawsOnlyOnItsSelectedBitmap) {
  Surface screen(4, 4);
  Dc dc(&screen);
  Dc mem = Dc::CreateCompatible(dc);
  // Without a bitmap every call is a harmless no-op.
  mem.MoveTo(0, 0);
  mem.LineTo(3, 3);
  mem.Ellipse(0, 0, 4, 4);
  mem.TextOut(0, 0, "x");
  EXPECT_FALSE(mem.FillRect(Rect{0, 0, 4, 4}, Brush::MakeSolid(kRed)));
  EXPECT_EQ(mem.GetPixel(1, 1), 0xFFFFFFFFu);
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, &mem, 0, 0, rop::kSrcCopy));
  Surface bmp(4, 4, kRed);
  // The call returns the bitmap selected before, and there was none.
  EXPECT_EQ(mem.SelectBitmap(&bmp), nullptr);
  EXPECT_TRUE(dc.BitBlt(1, 1, 2, 2, &mem, 0, 0, rop::kSrcCopy));
  // The exact set also shows that nothing drawn on mem earlier reached the screen it was created
  // from.
  EXPECT_EQ(Ink(screen), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
  EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::BitsPixel), 32);
  EXPECT_TRUE(dc.GetDeviceCaps(DeviceCap::RasterCaps) & kRcStretchBlt);
}

TEST(DcState, SaveAndRestore) {
  Surface s(2, 2);
  Dc dc(&s);
  int level = dc.SaveDc();
  dc.SetRop2(Rop2::XorPen);
  dc.SelectPen(Pen{PenStyle::Dot, 1, kRed});
  dc.SaveDc();
  dc.SetRop2(Rop2::Not);
  // -1 undoes the latest save, while the value SaveDc returned names a particular one. Both forms
  // bring back the state as it was at that save.
  EXPECT_TRUE(dc.RestoreDc(-1));
  EXPECT_EQ(dc.GetRop2(), Rop2::XorPen);
  EXPECT_TRUE(dc.RestoreDc(level));
  EXPECT_EQ(dc.GetRop2(), Rop2::CopyPen);
  EXPECT_EQ(dc.pen(), Pen{});
  // Restoring to the first save used it up, so no saved state is left to return to.
  EXPECT_FALSE(dc.RestoreDc(1));
}

}  // namespace
}  // namespace plat
