/*
 * Pins down the integer geometry to the single dot, mostly with values that show which way a
 * result rounds. Rectangles include both edges, y grows downwards, and coordinates are 16 bits
 * wide while sums are formed wider. Handles are identified by codes 4 to 11, which the handle,
 * fixed corner and anchor tests share. Turns and arcs run clockwise on the screen, and routines
 * that move a shape must hand back its corners or arc ends in their normal order.
 */
#include "model/geometry.h"

#include <gtest/gtest.h>

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

TEST(Geometry, OneDotRectangle) {
  Rect16 rc = Rc(5, 7, 5, 7);
  // Both edges count, so the size is the difference plus one: 5 to 5 is one dot.
  EXPECT_EQ(GetSize16(rc.tl, rc.br), Pt(1, 1));
  Point32 a, b;
  // GDI leaves out the right and bottom edges of a rectangle, so the second corner moves one dot
  // outwards.
  MakeGdiRect16(a, b, rc.tl, rc.br);
  EXPECT_EQ(a, (Point32{5, 7}));
  EXPECT_EQ(b, (Point32{6, 8}));
}

TEST(Geometry, ArithmeticTruncatesAndWraps) {
  // Division truncates towards zero: -3 / 2 gives -1, where a shift would give -2.
  EXPECT_EQ(MidPoint16(Pt(-3, 0), Pt(0, 0)), Pt(-1, 0));
  EXPECT_EQ(MidPoint16(Pt(32767, 0), Pt(32767, 0)), Pt(32767, 0));  // sum formed in 32 bits
  EXPECT_EQ(AddPoint16(Pt(32767, 0), Pt(1, 0)), Pt(-32768, 0));
  EXPECT_EQ(HalvePoint16(Pt(-3, 3)), Pt(-1, 1));
  EXPECT_EQ(ReflectPoint16(Pt(10, 10), Pt(12, 7)), Pt(8, 13));
  // The fourth corner is the first plus the second less the third: (0 + 10 - 10, 0 + 10 - 0).
  EXPECT_EQ(ParallelogramFourth16(Pt(0, 0), Pt(10, 10), Pt(10, 0)), Pt(0, 10));
  EXPECT_EQ(HalfSize16(Pt(0, 0), Pt(9, 4)), Pt(5, 2));
  // A size includes its own dot and may be negative: 10 + 5 - 1 = 14 and 10 - 5 + 1 = 6.
  EXPECT_EQ(CornerFromSize16(Pt(10, 10), Pt(5, -5)), Pt(14, 6));
  EXPECT_EQ(Point16::FromPacked(Pt(-2, 3).Packed()), Pt(-2, 3));
  // x fills the low 16 bits and y the high ones, so a negative x must not spill its sign into y.
  EXPECT_EQ(Pt(-2, 3).Packed(), 0x0003FFFEu);
}

TEST(Geometry, IntSqrtAndAngles) {
  const std::pair<int, int> roots[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10},
                                       {2147395600, 46340}};
  // 46340 squared is the largest square that fits a signed 32-bit integer, so the last pair tests
  // the upper end.
  for (auto [v, r] : roots) EXPECT_EQ(IntSqrt(v), r) << v;
  EXPECT_EQ(Angle1024(1, 0), 0);
  // Angles are radians times 1024: pi/2 * 1024 is 1608.5, truncated to 1608.
  EXPECT_EQ(Angle1024(0, -1), 1608);  // straight up on the screen is +pi/2
  // The vertical offset comes first here, unlike in the point helpers, and degrees run clockwise
  // from the top.
  EXPECT_EQ(PointAngleDegrees(-1, 0), 0);   // straight up
  EXPECT_EQ(PointAngleDegrees(0, 1), 90);   // right
  EXPECT_EQ(PointAngleDegrees(0, -1), 270); // left
  EXPECT_EQ(PolarOffset16(100, 0), Pt(0, -100));
  EXPECT_EQ(PolarOffset16(100, 90), Pt(100, 0));
  EXPECT_FLOAT_EQ(ClampFloat(5.f, 3.f, 1.f), 3.f);
  EXPECT_EQ(IsNearPoint16(Pt(0, 0), Pt(2, -2)), 1);
  EXPECT_EQ(IsNearPoint16(Pt(0, 0), Pt(3, 0)), 0);
}

TEST(Geometry, BoundsAndTests) {
  // Without points the box is inverted, the starting state of a minimum and maximum search, and
  // must not be taken for a real area.
  EXPECT_EQ(GetPointsBounds16(nullptr, 0), Rc(32767, 32767, -32768, -32768));
  Point16 pts[] = {Pt(3, 9), Pt(-1, 4), Pt(7, 5)};
  EXPECT_EQ(GetPointsBounds16(pts, 3), Rc(-1, 4, 7, 9));
  EXPECT_EQ(GetParallelogramBounds(Pt(0, 0), Pt(10, 10), Pt(12, 0)), Rc(-2, 0, 12, 10));
  EXPECT_EQ(RectsOverlap16(Rc(0, 0, 5, 5), Rc(5, 5, 9, 9)), 1);  // touching edges overlap
  EXPECT_EQ(RectsOverlap16(Rc(0, 0, 5, 5), Rc(6, 0, 9, 9)), 0);
  EXPECT_EQ(RectInRect16(Rc(0, 0, 9, 9), Rc(0, 0, 9, 9)), 1);
  EXPECT_EQ(RectInRect16(Rc(0, 0, 9, 9), Rc(0, 0, 10, 9)), 0);
  Point16 p = Pt(20, -5);
  ClampPoint16(p, Pt(10, 10), Pt(0, 0));
  EXPECT_EQ(p, Pt(10, 0));
  EXPECT_EQ((PickPoint{Pt(5, 5), 2}.PickBox()), Rc(3, 3, 7, 7));
}

TEST(Geometry, Handles) {
  HandleMark h[8];
  // Corners carry codes 4 to 7 clockwise from the top left. The edge middles are 8 top, 9 right,
  // 10 bottom and 11 left, but 9 comes last in the array.
  ASSERT_EQ(GetRectHandles8(h, Rc(0, 0, 10, 20)), 8);
  const HandleMark want8[] = {{Pt(0, 0), 4},  {Pt(10, 0), 5},  {Pt(10, 20), 6}, {Pt(0, 20), 7},
                              {Pt(5, 0), 8},  {Pt(5, 20), 10}, {Pt(0, 10), 11}, {Pt(10, 10), 9}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h[i], want8[i]) << i;
  // Edge handles of a frame sit at a quarter or three quarters of the side instead of its middle:
  // 25 on top, 75 at the bottom.
  ASSERT_EQ(GetFrameHandles(h, Rc(0, 0, 100, 40)), 8);
  EXPECT_EQ(h[4], (HandleMark{Pt(25, 0), 8}));
  EXPECT_EQ(h[5], (HandleMark{Pt(75, 40), 10}));
  EXPECT_EQ(h[6], (HandleMark{Pt(0, 10), 11}));
  EXPECT_EQ(h[7], (HandleMark{Pt(100, 30), 9}));
  Point16 c[4];
  // The requested count of 9 is limited to the four corners, which is all the array has room for.
  EXPECT_EQ(GetRectCorners(c, Rc(0, 0, 4, 4), 9), 4);
  EXPECT_EQ(c[3], Pt(0, 4));
  EXPECT_EQ(GetEllipseExtremes(c, Rc(0, 0, 10, 20), 2), 2);
  EXPECT_EQ(c[1], Pt(10, 10));
  const std::pair<uint16_t, Point16> fixed[] = {{4, Pt(9, 9)}, {11, Pt(9, 9)}, {5, Pt(1, 9)},
                                                {8, Pt(1, 9)}, {6, Pt(1, 1)},  {9, Pt(1, 1)},
                                                {7, Pt(9, 1)}, {10, Pt(9, 1)}};
  // Dragging a handle holds the opposite corner still. Each edge handle shares its corner with a
  // corner handle, as 11 does with 4.
  for (auto [code, corner] : fixed) EXPECT_EQ(GetFixedCorner(code, Rc(1, 1, 9, 9)), corner) << code;
}

TEST(Geometry, InnerArc) {
  RingSector rs{Pt(0, 0), Pt(100, 100), Pt(100, 50), Pt(50, 100), Pt(50, 50)};
  // The last point of the sector is the inner ellipse's size: 50 centred in 0 to 100 gives 25 to
  // 75.
  RingSector in = GetInnerArc(rs);
  EXPECT_EQ(in.tl, Pt(25, 25));
  EXPECT_EQ(in.br, Pt(75, 75));
  EXPECT_EQ(in.start, Pt(75, 50));
  EXPECT_EQ(in.end, Pt(50, 75));
  RingSector flat{Pt(10, 0), Pt(10, 100), Pt(10, 0), Pt(10, 100), Pt(0, 50)};
  EXPECT_EQ(GetInnerArc(flat).start.x, 10);  // zero width: x at the centre
  Point16 ends[4];
  EXPECT_EQ(GetRingSectorEnds(ends, rs, 4), 4);
  EXPECT_EQ(ends[2], Pt(75, 50));
}

TEST(Geometry, Rotation) {
  for (auto [turns, want] : {std::pair{1, Pt(0, 10)}, {2, Pt(-10, 0)}, {3, Pt(0, -10)},
                             {4, Pt(10, 0)}, {5, Pt(10, 0)}, {0, Pt(10, 0)}}) {
    Point16 p = Pt(10, 0);
    // Only 1 to 3 quarter turns move the point; 5 is not reduced to 1.
    RotatePoint16(Pt(0, 0), turns, p);
    EXPECT_EQ(p, want) << turns;
  }
  Rect16 rc = Rc(0, 0, 10, 4);
  RotateRect16(Pt(0, 0), 1, rc);
  // The corner (10,4) turns to (-4,10), and the corners are then sorted again so that the first
  // stays top left.
  EXPECT_EQ(rc, Rc(-4, 0, 0, 10));
}

TEST(Geometry, MirrorKeepsArcClockwise) {
  RingSector rs{Pt(0, 0), Pt(10, 10), Pt(10, 5), Pt(5, 10), Pt(4, 4)};
  // x becomes 40 - x. Mirroring reverses the direction, so the ends are exchanged: the old end
  // (5,10) becomes the start (35,10).
  MirrorRingSector16(20, 1, rs);
  EXPECT_EQ(rs.tl, Pt(30, 0));
  EXPECT_EQ(rs.br, Pt(40, 10));
  EXPECT_EQ(rs.start, Pt(35, 10));
  EXPECT_EQ(rs.end, Pt(30, 5));
  Rect16 rc = Rc(0, 2, 4, 6);
  MirrorRect16(0, 0, rc);
  EXPECT_EQ(rc, Rc(0, -6, 4, -2));
}

TEST(Geometry, ScaleToBox) {
  Rect16 oldBox = Rc(0, 0, 9, 9), newBox = Rc(100, 100, 119, 129);
  Rect16 rc = oldBox;
  ScaleRectToBox16(newBox, oldBox, rc);
  EXPECT_EQ(rc, newBox);  // edges land on edges
  Point16 p = Pt(2, 7);
  ScalePointToBox16(newBox, oldBox, p);
  // The point's y lies in the lower half and is measured from the far edge. Measured from the near
  // one it would be 100 + 30 * 7 / 10 = 121.
  EXPECT_EQ(p, Pt(104, 123));  // 100 + 20*2/10; 129 - 2*30/10
  Point16 e[2] = {Pt(0, 0), Pt(9, 9)};
  ScaleEllipseToBox16(Rc(0, 0, 4, 4), oldBox, e);
  EXPECT_EQ(e[1], Pt(4, 4));
}

TEST(Geometry, MakeSpanEven) {
  struct Case { Point16 a, b, want; } cases[] = {
      {Pt(0, 0), Pt(0, 5), Pt(2, 4)}, {Pt(0, 0), Pt(1, 1), Pt(0, 0)}, {Pt(5, 5), Pt(2, 9), Pt(3, 9)}};
  for (auto c : cases) {
    // An odd difference shrinks by one towards the first point, as 5 to 4 or -3 to -2. An even one
    // stays, except that zero becomes 2.
    MakeSpanEven16(c.a, c.b);
    EXPECT_EQ(c.b, c.want);
  }
}

TEST(Geometry, TextCells) {
  EXPECT_EQ(GetTextCellSize(0, 0, 0), Pt(8, 16));
  // Scales are powers of two: 16 << 2 by 16 << 1. Vertical scale 5 in the next line is the 8-dot
  // font, where the horizontal scale 3 has no effect.
  EXPECT_EQ(GetTextCellSize(2, 1, 1), Pt(64, 32));
  EXPECT_EQ(GetTextCellSize(3, 5, 1), Pt(16, 8));
  EXPECT_EQ(GetTextAdvance16(0, 0, 0, 1), Pt(-16, 8));
  EXPECT_EQ(GetTextExtent16(1, 0, 3, 4), Pt(16, -64));
  EXPECT_EQ(ScaledCharHeight(5), 8);
  EXPECT_EQ(CellRunLength(8, 3, 1, 1, 2), 4 * 8 * 3 + 4);
  // A damaged record's scale or font word beyond the panel's sizes counts as the largest size
  // (x16) or a full-width cell, never shifted or multiplied past it.
  EXPECT_EQ(GetTextCellSize(67, 40, 1), Pt(16 << 4, 16 << 4));
  EXPECT_EQ(ScaledCharWidth(65535), 8 << 4);
  EXPECT_EQ(ScaledCharHeight(33), 16 << 4);
  EXPECT_EQ(CellRunLength(8, 3, 65535, 67, 0), CellRunLength(8, 3, 1, 4, 0));
  EXPECT_EQ(CellRowLength(10, 2, 3), 34);
}

TEST(Geometry, ScaleStepping) {
  struct Case { int nw, old, scale, want; };
  const Case yCases[] = {
      {10, 20, 0, 5},   // halved from 0: the 8-dot font
      {20, 10, 5, 0},   // doubled from 5
      {10, 0, 3, 3},    // a zero size keeps the scale
      {15, 10, 2, 2},   // q < 2 keeps it
      {160, 10, 1, 4},  // limited to 4
      {80, 10, 0, 3}, {10, 50, 4, 2}};
  // A quotient of 8 raises the scale by 3 steps and one of 5 lowers it by 2, so only whole powers
  // of two count.
  for (auto c : yCases) EXPECT_EQ(StepYScale(c.nw, c.old, c.scale), c.want) << c.nw << "/" << c.old;
  const Case xCases[] = {{10, 20, 0, 0}, {20, 10, 0, 1}, {160, 10, 1, 4}, {10, 160, 3, 0}, {0, 10, 2, 2}};
  // Horizontally there is no smaller font below 0, so halving stops there.
  for (auto c : xCases) EXPECT_EQ(StepXScale(c.nw, c.old, c.scale), c.want) << c.nw << "/" << c.old;
}

TEST(Geometry, KeepAspect) {
  struct Case { int a, b, nb, wa, wb; } cases[] = {
      {30, 20, 7, 10, 7}, {20, 30, 7, 5, 7}, {30, 30, 7, 7, 7}, {30, 20, 0, 30, 20}, {20, 30, 15, 10, 15}};
  for (auto c : cases) {
    int a, b;
    // 7 * 30 / 20 is 10.5 and gives 10, while 7 * 20 / 30 is 4.67 and gives 5; neither plain
    // truncation nor rounding halves up would fit both. A new size of 0 keeps the old pair.
    KeepAspectSize(a, b, c.a, c.b, c.nb);
    EXPECT_EQ(a, c.wa);
    EXPECT_EQ(b, c.wb);
  }
}

TEST(Geometry, Anchors) {
  // Handle 4 fixes the bottom right corner, so the anchor lies a size less one away: 50 - 9 and 50
  // - 19. After two turns it lies on the other side, and code 3, which is no handle, returns the
  // point itself.
  EXPECT_EQ(AnchorFromFixedCorner(4, Pt(50, 50), Pt(10, 20), 0), Pt(41, 31));
  EXPECT_EQ(AnchorFromFixedCorner(9, Pt(50, 50), Pt(10, 20), 2), Pt(59, 69));
  EXPECT_EQ(AnchorFromFixedCorner(3, Pt(50, 50), Pt(10, 20), 2), Pt(50, 50));
  EXPECT_EQ(AnchorFromCentre(Pt(50, 50), Pt(5, 8), 3), Pt(45, 58));
}

TEST(Geometry, StoredFormIsLittleEndian) {
  plat::ByteWriter w;
  WriteRingSector(w, RingSector{Pt(1, -1), Pt(0x1234, 0), Pt(0, 0), Pt(0, 0), Pt(0, 0)});
  // Each coordinate is two bytes, low byte first, so 16 hex digits cover just the first two
  // points.
  EXPECT_EQ(plat::Hex(w.data()).substr(0, 16), "0100FFFF34120000");
  plat::ByteReader r(w.data());
  EXPECT_EQ(ReadRingSector(r).br, Pt(0x1234, 0));
  EXPECT_TRUE(r.ok());
}

}  // namespace
