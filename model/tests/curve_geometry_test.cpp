/*
 * Checks the curve arithmetic on small integer shapes whose results can be worked out by hand.
 * Boxes include both edges and y grows downwards, so a box from 0 to 20 is 21 dots wide with its
 * centre at 10. Results that must fall on one dot are compared exactly. Sampled curves and the
 * half-width table are held to a tolerance, because rounding may move them by a dot or so.
 */
#include "model/curve_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Point16 P(int x, int y) { return MakePoint16(x, y); }

TEST(ArcBounds, QuadrantMasks) {
  // Arcs run clockwise on the screen around the centre (10,10). The bounds hold both end points
  // and each axis extreme passed between them. From (10,20) to (20,10) the arc passes left and
  // top, which gives the whole box; from (20,12) to (20,14) it passes no extreme beyond its own
  // ends.
  struct Case {
    Point16 start, end;
    Rect16 bounds;
  } cases[] = {
      {P(20, 10), P(10, 20), {P(10, 10), P(20, 20)}},  // right to bottom: the lower right quarter
      {P(10, 20), P(20, 10), {P(0, 0), P(20, 20)}},    // bottom to right: three quarters
      {P(20, 12), P(20, 14), {P(20, 12), P(20, 14)}},  // a short arc inside one quadrant
      {P(20, 14), P(20, 12), {P(0, 0), P(20, 20)}},    // almost all the way round
      {P(20, 10), P(20, 10), {P(0, 0), P(20, 20)}},    // equal directions: the whole ellipse
  };
  for (const auto& c : cases) {
    RingSector rs{P(0, 0), P(20, 20), c.start, c.end, P(0, 0)};
    EXPECT_EQ(GetArcBounds(rs), c.bounds) << c.start.x << "," << c.start.y << " " << c.end.x << "," << c.end.y;
  }
  // The sector is only the lower right quarter, yet the expected ring bounds are the whole outer
  // box, not (20,20) to (40,40).
  RingSector ring{P(0, 0), P(40, 40), P(40, 20), P(20, 40), P(20, 20)};
  EXPECT_EQ(GetRingSectorBounds(ring), (Rect16{P(0, 0), P(40, 40)}));
}

TEST(Ellipse, ProjectionAndPolygon) {
  Point16 p = P(30, 10);
  // The centre is (10,10) and the radii are 10 and 5. Points straight beside, below or above the
  // centre have an exact answer: the centre plus or minus one radius.
  ProjectOntoEllipse16(p, P(10, 10), P(10, 5));
  EXPECT_EQ(p, P(20, 10));
  p = P(10, 40);
  ProjectOntoEllipse16(p, P(10, 10), P(10, 5));
  EXPECT_EQ(p, P(10, 15));
  p = P(10, -3);
  ProjectOntoEllipse16(p, P(10, 10), P(10, 5));
  EXPECT_EQ(p, P(10, 5));
  p = P(3, 3);
  ProjectOntoEllipse16(p, P(10, 10), P(0, 5));  // a zero radius leaves the point
  EXPECT_EQ(p, P(3, 3));
  Point16 quad[4];
  // The start point lies outside the ellipse and gives only a direction. The corners then follow
  // clockwise: right, bottom, left, top.
  GetEllipsePolygon(quad, P(0, 0), P(20, 20), P(40, 10), 4);
  EXPECT_EQ(quad[0], P(20, 10));
  EXPECT_EQ(quad[1], P(10, 20));
  EXPECT_EQ(quad[2], P(0, 10));
  EXPECT_EQ(quad[3], P(10, 0));
}

TEST(Ellipse, HalfWidthTable) {
  EXPECT_EQ(EllipseHalfWidths(0, 0), std::vector<int>{0});
  for (auto [a, b] : {std::pair{10, 10}, std::pair{20, 8}, std::pair{6, 15}}) {
    // Entry k is the half width k rows from the centre, so a vertical radius b needs b + 1
    // entries, and zero radii still give one.
    std::vector<int> t = EllipseHalfWidths(a, b);
    ASSERT_EQ(t.size(), size_t(b) + 1);
    // Row b (the top and bottom rows, which are not drawn) holds the width of the flat top.
    for (int k = 0; k < b; ++k) {
      // The ellipse equation solved for x: with a = 20, b = 8 and k = 4 this is 20 * sqrt(0.75),
      // about 17.3.
      double exact = a * std::sqrt(1.0 - double(k) * k / (double(b) * b));
      EXPECT_NEAR(t[size_t(k)], exact, 1.5) << a << "x" << b << " row " << k;
      if (k > 0) {
        EXPECT_LE(t[size_t(k)], t[size_t(k) - 1]);
      }
    }
  }
}

TEST(RingSectorAngles, RoundTrip) {
  // Degrees run clockwise from straight up, so 90 is the right extreme and 180 the bottom one. A
  // diameter of 21 ends at 20 because both edges count.
  RingSector rs = RingSectorFromAngles(0, 0, 21, 8, 90, 180);
  EXPECT_EQ(rs.tl, P(0, 0));
  EXPECT_EQ(rs.br, P(20, 20));
  EXPECT_EQ(rs.start, P(20, 10));
  EXPECT_EQ(rs.end, P(10, 20));
  EXPECT_EQ(rs.inner, P(8, 8));
  RingAngles a = RingSectorToAngles(rs);
  EXPECT_EQ(a.diameter, 21);
  EXPECT_EQ(a.startDegrees, 90);
  EXPECT_EQ(a.endDegrees, 180);
}

TEST(Arrows, BarbsAndBounds) {
  Point16 barbs[2];
  // The first point is the tip and the second shows where the shaft lies. A 90 degree head puts
  // each barb 45 degrees off the shaft, and 10 * cos 45 truncates to 7.
  ArrowHeadPoints(barbs, P(0, 0), P(10, 0), 90, 10);
  EXPECT_EQ(barbs[0], P(7, -7));
  EXPECT_EQ(barbs[1], P(7, 7));
  ArrowHeadPoints(barbs, P(5, 5), P(5, 5), 90, 10);  // no direction: the base angle is 0
  EXPECT_EQ(barbs[0], P(12, -2));
  Rect16 rc{P(0, 0), P(50, 0)};
  // Barbs fold back along the line, so the box grows by 7 above and below but not past the tips.
  ExtendRectByArrows(rc, ArrowLine{P(0, 0), P(50, 0), P(50, 0), P(0, 0), 3, 90, 10});
  EXPECT_EQ(rc, (Rect16{P(0, -7), P(50, 7)}));
  Rect16 none{P(0, 0), P(50, 0)};
  ExtendRectByArrows(none, ArrowLine{P(0, 0), P(50, 0), P(50, 0), P(0, 0), 0, 90, 10});
  EXPECT_EQ(none, (Rect16{P(0, 0), P(50, 0)}));
}

TEST(Spline, FixedPointHelpers) {
  // Values carry 16 fraction bits: 0x18000 is 1.5 and 0x20000 is 2, and their product 3 is
  // 0x30000.
  EXPECT_EQ(FixMul(0x18000, 0x20000), 0x30000);
  EXPECT_EQ(FixMul(-0x18000, 0x20000), -0x30000);
  EXPECT_EQ(FixDiv(0x30000, 0x20000), 0x18000);
  EXPECT_EQ(FixDiv(-0x30000, 0x20000), -0x18000);
  EXPECT_EQ(FixDiv(0, 0), 0);
  // A positive number over zero saturates at the largest value, while zero over zero gives 0.
  EXPECT_EQ(FixDiv(5, 0), 0x7FFFFFFF);
}

TEST(Spline, TwoPointsGiveAStraightRun) {
  Point16 pts[] = {P(0, 0), P(100, 50)};
  const int r = 2;
  EXPECT_EQ(SplineCurveCount(r, 2), 20);
  std::vector<Point16> curve = SplineCurve(pts, 2, r);
  // The count is of steps, so the curve holds one point more than SplineCurveCount returns.
  ASSERT_EQ(curve.size(), 21u);
  EXPECT_EQ(curve.front(), pts[0]);
  EXPECT_EQ(curve.back(), pts[1]);
  for (size_t i = 0; i < curve.size(); ++i) {
    EXPECT_NEAR(curve[i].x, 5.0 * double(i), 1.0);
    EXPECT_NEAR(curve[i].y, 2.5 * double(i), 1.0);
  }
}

TEST(Spline, PassesSmoothlyThroughItsPoints) {
  Point16 pts[] = {P(0, 0), P(40, 60), P(100, 0), P(160, 80)};
  std::vector<Point16> curve = SplineCurve(pts, 4, 3);
  ASSERT_EQ(curve.size(), size_t(SplineCurveCount(3, 4)) + 1);
  EXPECT_EQ(curve.front(), pts[0]);
  EXPECT_EQ(curve.back(), pts[3]);
  for (int k : {1, 2}) {
    double best = 1e9;
    // The curve is sampled, so a control point need not be one of its points; the nearest sample
    // must lie within 3 dots.
    for (Point16 c : curve) best = std::min(best, std::hypot(c.x - pts[k].x, c.y - pts[k].y));
    EXPECT_LT(best, 3.0) << "control point " << k;
  }
  for (size_t i = 1; i < curve.size(); ++i)
    EXPECT_LT(std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y), 12.0);
  Rect16 b = GetSplineBounds(pts, 4, 3);
  EXPECT_EQ(b.tl.x, 0);
  EXPECT_EQ(b.br.x, 160);
  // The lower edge may exceed 80, because a smooth curve can swing past its control points.
  EXPECT_GE(b.br.y, 80);
}

TEST(Spline, Refusals) {
  Point16 pts[53] = {};
  EXPECT_TRUE(SplineCurve(pts, 0, 3).empty());
  EXPECT_TRUE(SplineCurve(pts, 53, 1).empty());
  // A refused point count gives a box of zeros here, not an inverted one.
  EXPECT_EQ(GetSplineBounds(pts, 53, 1), (Rect16{P(0, 0), P(0, 0)}));
  // Repeated points do not break the curve.
  Point16 rep[] = {P(5, 5), P(5, 5), P(20, 5)};
  std::vector<Point16> c = SplineCurve(rep, 3, 1);
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), P(20, 5));
  Point16 same[] = {P(7, 7), P(7, 7)};
  std::vector<Point16> d = SplineCurve(same, 2, 1);
  for (Point16 q : d) EXPECT_EQ(q, P(7, 7));
}

}  // namespace
