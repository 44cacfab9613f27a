#include "model/hit_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/region.h"

namespace {

PickPoint Pick(int x, int y, int tol = 0) { return PickPoint{MakePoint16(x, y), uint16_t(tol)}; }
Point16 P(int x, int y) { return MakePoint16(x, y); }

TEST(HitSegment, Cases) {
  struct Case {
    PickPoint pick;
    Point16 a, b;
    int hit;
  } cases[] = {
      {Pick(50, 12, 2), P(0, 10), P(100, 10), 1},    // horizontal: any overlap of the boxes
      {Pick(50, 13, 2), P(0, 10), P(100, 10), 0},
      {Pick(102, 10, 2), P(0, 10), P(100, 10), 1},   // past the end, within the tolerance
      {Pick(103, 10, 2), P(0, 10), P(100, 10), 0},
      {Pick(5, 50, 0), P(5, 0), P(5, 90), 1},        // vertical
      {Pick(50, 50, 0), P(0, 0), P(100, 100), 1},    // diagonal, exactly on it
      {Pick(52, 48, 1), P(0, 0), P(100, 100), 0},    // diagonal, beside it
      {Pick(51, 49, 1), P(0, 0), P(100, 100), 1},
      {Pick(30, 10, 3), P(0, 0), P(100, 40), 1},     // shallow line, crossing the box sides
      {Pick(30, 40, 3), P(0, 0), P(100, 40), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitSegment(c.pick, c.a, c.b), c.hit) << c.pick.pos.x << "," << c.pick.pos.y;
}

TEST(HitOutline, RectangleParallelogramAndPolyline) {
  Rect16 rc{P(10, 10), P(40, 30)};
  EXPECT_EQ(HitRectOutline(Pick(25, 11, 1), rc), 1);
  EXPECT_EQ(HitRectOutline(Pick(25, 20, 1), rc), 0);
  EXPECT_EQ(PtInRectArea(Pick(25, 20), Rect16{P(40, 30), P(10, 10)}), 1);  // corners in any order
  // Parallelogram p0 (0,0), diagonal corner p1 (20,10), p2 (10,0): p3 = (10,10).
  EXPECT_EQ(HitParallelogramOutline(Pick(5, 5, 1), P(0, 0), P(20, 10), P(10, 0)), 1);
  EXPECT_EQ(HitParallelogramOutline(Pick(12, 5, 1), P(0, 0), P(20, 10), P(10, 0)), 0);
  EXPECT_EQ(PtInParallelogram(Pick(12, 5), P(0, 0), P(20, 10), P(10, 0)), 1);
  EXPECT_EQ(PtInParallelogram(Pick(3, 6), P(0, 0), P(20, 10), P(10, 0)), 0);
  Point16 poly[] = {P(0, 0), P(10, 0), P(10, 10)};
  EXPECT_EQ(HitPolyline(Pick(10, 5), poly, 3), 1);
  EXPECT_EQ(HitPolyline(Pick(0, 10, 1), poly, 3), 0);
}

TEST(HitCurves, EllipseArcAndPie) {
  Rect16 box{P(0, 0), P(20, 20)};  // centre (10, 10), radius 10
  // The lower right quarter, clockwise on the screen from the right to the bottom.
  RingSector quarter{P(0, 0), P(20, 20), P(20, 10), P(10, 20), P(0, 0)};
  EXPECT_EQ(HitEllipseOutline(Pick(17, 17, 1), box), 1);
  EXPECT_EQ(HitEllipseOutline(Pick(3, 3, 1), box), 1);
  EXPECT_EQ(HitEllipseOutline(Pick(10, 10, 2), box), 0);
  EXPECT_EQ(HitArc(Pick(17, 17, 1), quarter), 1);
  EXPECT_EQ(HitArc(Pick(3, 3, 1), quarter), 0);
  EXPECT_EQ(HitArc(Pick(3, 17, 1), quarter), 0);
  EXPECT_EQ(HitPieOutline(Pick(15, 10, 1), quarter), 1);  // the radius to the start
  EXPECT_EQ(HitArc(Pick(15, 10, 1), quarter), 0);
  EXPECT_EQ(PtInEllipse16(Pick(10, 10), box), 1);
  EXPECT_EQ(PtInEllipse16(Pick(2, 2), box), 0);
  EXPECT_EQ(PtInPie16(Pick(14, 14), quarter), 1);
  EXPECT_EQ(PtInPie16(Pick(6, 6), quarter), 0);
  EXPECT_EQ(PtInPie16(Pick(6, 14), quarter), 0);
  // A dot and a flat ellipse.
  EXPECT_EQ(HitEllipseOutline(Pick(5, 5, 0), Rect16{P(5, 5), P(5, 5)}), 1);
  EXPECT_EQ(HitEllipseOutline(Pick(8, 3, 0), Rect16{P(0, 3), P(20, 3)}), 1);
  // A ring sector: its inner arc is hit, the space between the arcs is not.
  RingSector ring{P(0, 0), P(40, 40), P(40, 20), P(20, 40), P(20, 20)};
  EXPECT_EQ(HitRingSectorOutline(Pick(27, 27, 1), ring), 1);
  EXPECT_EQ(HitRingSectorOutline(Pick(31, 31, 1), ring), 0);
}

// The polygon test agrees pixel for pixel with a winding-rule polygon region.
TEST(PtInPolygon, AgreesWithWindingRegion) {
  std::vector<std::vector<Point16>> polys = {
      {P(0, 0), P(10, 0), P(10, 10), P(0, 10)},
      {P(20, 0), P(32, 38), P(0, 14), P(40, 14), P(8, 38)},  // a pentagram
      {P(3, 1), P(30, 7), P(12, 25), P(25, 30), P(1, 20), P(17, 12)},
  };
  for (const auto& poly : polys) {
    std::vector<plat::Point> pts;
    for (Point16 p : poly) pts.push_back({p.x, p.y});
    plat::Region rgn = plat::Region::FromPolygon(pts, plat::FillMode::Winding);
    for (int y = -2; y < 42; ++y)
      for (int x = -2; x < 42; ++x)
        EXPECT_EQ(PtInPolygon16(Pick(x, y), poly.data(), int(poly.size())), rgn.Contains(x, y) ? 1 : 0) << x << "," << y;
  }
  Point16 star[] = {P(20, 0), P(32, 38), P(0, 14), P(40, 14), P(8, 38)};
  EXPECT_EQ(PtInPolygon16(Pick(20, 20), star, 5), 1);  // the centre of the star is inside
  EXPECT_EQ(PtInPolygon16(Pick(20, 20), star, 2), 0);
}

}  // namespace
