/*
 * Turns arcs, ellipses, arrow heads and splines into integer dot positions, row tables and
 * bounding boxes. The ellipse and arrow code works in doubles and converts at the end, while the
 * filled ellipse and the spline use integers throughout. For a spline, chord lengths become
 * parameters from 0 to 1.0, a linear system gives the second derivatives, and a cubic is evaluated
 * per interval. The functions share no mutable state, so they can be called in any order.
 */
#include "model/curve_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxSplinePoints = 52;
constexpr int64_t kFixOne = 0x10000;

// Rounds half away from zero, then truncates.
int RoundAway(double v) { return int(v >= 0 ? v + 0.5 : v - 0.5); }

// Gives the floor of the root, so 15 gives 3. A double cannot hold every 64-bit integer, so the
// estimate may be slightly off and the two loops correct it in either direction.
int64_t IntSqrt64(int64_t v) {
  if (v <= 0) return 0;
  int64_t r = int64_t(std::sqrt(double(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

// Multiplies magnitudes and restores the sign afterwards, so the result is cut towards zero.
// Shifting a negative product would round down instead: -1 times 0x8000 gives 0 here, not -1.
int64_t FixMul(int64_t a, int64_t b) {
  bool neg = (a < 0) != (b < 0);
  __int128 p = __int128(a < 0 ? -a : a) * (b < 0 ? -b : b);
  int64_t r = int64_t(p >> 16);
  return neg ? -r : r;
}

// Zero is tested first, so 0 / 0 gives 0, which the spline relies on for coinciding control
// points. Other divisions by zero give 0x7FFFFFFF whatever the sign of a. FixDiv(1, 3) is 65536 /
// 3 = 21845.
int64_t FixDiv(int64_t a, int64_t b) {
  if (a == 0) return 0;
  if (b == 0) return 0x7FFFFFFF;
  bool neg = (a < 0) != (b < 0);
  __int128 q = (__int128(a < 0 ? -a : a) << 16) / (b < 0 ? -b : b);
  int64_t r = int64_t(q);
  return neg ? -r : r;
}

void ProjectOntoEllipse16(Point16& p, Point16 c, Point16 r) {
  if (r.x == 0 || r.y == 0) return;
  int32_t dx = p.x - c.x, dy = p.y - c.y;
  // The general case divides by dx, so a vertical ray is handled apart. A point on the centre
  // itself also lands here and goes to c.y + r.y.
  if (dx == 0) {
    p = MakePoint16(p.x, dy >= 0 ? c.y + r.y : c.y - r.y);
    return;
  }
  double rx = r.x, ry = r.y;
  double root = std::sqrt(rx * rx * double(dy) * dy + ry * ry * double(dx) * dx);
  // k is the signed x offset of the hit point, and y follows from the ray's slope. With radii 10
  // and 5 and an offset of (3, 4), root is 42.72 and k is 3.51, so the new offset is (4, 5).
  double k = root == 0 ? 1.7e308 : rx * ry * dx / root;
  p = MakePoint16(c.x + RoundAway(k), c.y + RoundAway(dy * k / dx));
}

// Vertices are spaced by equal angles seen from the centre, not by equal arc length. The casts cut
// towards zero, so a vertex never lies farther out than the exact offset.
void GetEllipsePolygon(Point16* out, Point16 a, Point16 b, Point16 dir, int n) {
  if (n <= 0) return;
  Point16 c = MidPoint16(a, b), r = HalfSize16(a, b);
  double t0 = std::atan2(double(dir.y - c.y), double(dir.x - c.x));
  for (int i = 0; i < n; ++i) {
    double t = t0 + i * kFullTurnRad / n;
    double s = std::sin(t), co = std::cos(t);
    double root = std::sqrt(double(r.x) * r.x * s * s + double(r.y) * r.y * co * co);
    // Happens when both radii are 0, or when a flat ellipse is met along its long axis; the centre
    // then replaces a division by zero.
    if (root == 0) {
      out[i] = c;
      continue;
    }
    double rho = double(r.x) * r.y / root;
    out[i] = MakePoint16(c.x + int32_t(rho * co), c.y + int32_t(rho * s));
  }
}

RingAngles RingSectorToAngles(const RingSector& rs) {
  RingAngles a;
  a.left = rs.tl.x;
  a.top = rs.tl.y;
  // Both edge columns count: left 10 and right 19 give diameter 10. The height is not looked at,
  // so the box is taken as square.
  a.diameter = rs.br.x - rs.tl.x + 1;
  a.inner = rs.inner;
  Point16 c = MidPoint16(rs.tl, rs.br);
  a.startDegrees = PointAngleDegrees(rs.start.y - c.y, rs.start.x - c.x);
  a.endDegrees = PointAngleDegrees(rs.end.y - c.y, rs.end.x - c.x);
  return a;
}

RingSector RingSectorFromAngles(int left, int top, int d, int inner, int startDegrees, int endDegrees) {
  RingSector rs;
  rs.tl = MakePoint16(left, top);
  rs.br = MakePoint16(left + d - 1, top + d - 1);
  // Matches the inclusive box: left 10 and d 10 give the right edge 19, centre 14 and r 4.
  Point16 c = MakePoint16((d + 2 * left - 1) / 2, (d + 2 * top - 1) / 2);
  int r = c.x - left;
  rs.start = AddPoint16(c, PolarOffset16(r, startDegrees));
  rs.end = AddPoint16(c, PolarOffset16(r, endDegrees));
  rs.inner = MakePoint16(inner, inner);
  return rs;
}

// The base angle points from the tip back along the line, so the barbs fall on the line's side.
// Coinciding points have no direction and use angle 0.
void ArrowHeadPoints(Point16 out[2], Point16 tip, Point16 second, int angle, int length) {
  double base = (tip == second) ? 0.0 : std::atan2(double(second.y - tip.y), double(second.x - tip.x));
  // An odd angle is split unevenly so that the barbs stay exactly angle degrees apart: 45 gives
  // -22 and +23.
  int half = angle >= 0 ? angle / 2 : -((-angle + 1) / 2);  // rounded down
  double u1 = base - half * kDegToRad, u2 = u1 + angle * kDegToRad;
  out[0] = MakePoint16(tip.x + int32_t(std::cos(u1) * length), tip.y + int32_t(std::sin(u1) * length));
  out[1] = MakePoint16(tip.x + int32_t(std::cos(u2) * length), tip.y + int32_t(std::sin(u2) * length));
}

// Adds just the barbs, not the tips, so rc should already cover the line itself.
void ExtendRectByArrows(Rect16& rc, const ArrowLine& line) {
  Point16 barbs[2];
  if (line.position == 1 || line.position == 3) {
    ArrowHeadPoints(barbs, line.first0, line.first1, line.angle, line.length);
    rc = ExtendRect16(ExtendRect16(rc, barbs[0]), barbs[1]);
  }
  if (line.position == 2 || line.position == 3) {
    ArrowHeadPoints(barbs, line.last0, line.last1, line.angle, line.length);
    rc = ExtendRect16(ExtendRect16(rc, barbs[0]), barbs[1]);
  }
}

namespace {

// One pass of the incremental midpoint stepping over the ellipse of radii a, b from row b,
// column 0, calling visit(column, row) before each step.
template <typename F>
void MidpointPass(int64_t a, int64_t b, F visit) {
  // d is four times the ellipse equation at the midpoint between two candidate rows, the factor
  // keeping the halves whole. A positive d means the midpoint lies outside, so the row steps down,
  // and the correction uses the row already lowered.
  const int64_t a2 = a * a, b2 = b * b, fourB2 = 4 * b2, eightA2 = 8 * a2;
  int64_t d = (1 - 4 * b) * a2;
  int64_t x = 0, y = b;
  for (;;) {
    visit(x, y);
    d += (2 * x + 1) * fourB2;
    if (d > 0) {
      --y;
      d -= eightA2 * y;
    }
    // Stops where the outline becomes steeper than one row per column, so a pass covers just the
    // flat part of a quadrant.
    bool done = b2 * (x + 1) > a2 * y;
    ++x;
    if (done || y < 0) break;
  }
}

}  // namespace

std::vector<int> EllipseHalfWidths(int a, int b) {
  if (b < 0 || a < 0) return {};
  std::vector<int> table(size_t(b) + 1, 0);
  // With both radii 0 neither end condition of MidpointPass would ever hold, so this return keeps
  // it from looping forever.
  if (a == 0 && b == 0) return table;
  // Several columns can share a row here, so the widest is kept. For radii 3 and 2 this pass
  // leaves {0, 2, 1}.
  MidpointPass(a, b, [&](int64_t x, int64_t y) {
    if (y >= 0 && y <= b) table[size_t(y)] = std::max<int>(table[size_t(y)], int(x));
  });
  // With the radii swapped, x is the row and y its half width. This pass covers the steep part and
  // overwrites the first: {0, 2, 1} becomes {3, 3, 1}.
  MidpointPass(b, a, [&](int64_t x, int64_t y) {
    if (x <= b) table[size_t(x)] = int(y);
  });
  return table;
}

// Counts segments, not points: resolution 4 with 3 control points gives 48 segments and so 49
// points.
int SplineCurveCount(int resolution, int n) { return (3 * resolution + 4) * n; }

namespace {

// Second derivatives of the natural spline through (t[i], v[i]) (zero at both ends): the
// tridiagonal system solved by elimination in fixed point.
std::vector<int64_t> SecondDerivatives(const std::vector<int64_t>& t, const std::vector<int64_t>& v) {
  const size_t n = t.size();
  std::vector<int64_t> m(n, 0);
  if (n < 3) return m;
  std::vector<int64_t> h(n - 1), cp(n, 0), rp(n, 0);
  for (size_t i = 0; i + 1 < n; ++i) h[i] = t[i + 1] - t[i];
  // Forward elimination: each row removes its left neighbour and keeps the remaining factor in cp
  // and the right side in rp. Entry 0 of both stays 0, which fixes the zero second derivative at
  // the start.
  for (size_t i = 1; i + 1 < n; ++i) {
    int64_t a = h[i - 1], b = 2 * (h[i - 1] + h[i]), c = h[i];
    int64_t r = 6 * (FixDiv(v[i + 1] - v[i], h[i]) - FixDiv(v[i] - v[i - 1], h[i - 1]));
    int64_t den = b - FixMul(a, cp[i - 1]);
    cp[i] = FixDiv(c, den);
    rp[i] = FixDiv(r - FixMul(a, rp[i - 1]), den);
  }
  // Back substitution from the known zero at the far end. n is at least 3 here, and stopping at 1
  // keeps the unsigned index from wrapping.
  for (size_t i = n - 2; i >= 1; --i) m[i] = rp[i] - FixMul(cp[i], m[i + 1]);
  return m;
}

}  // namespace

int SplinePoints(Point16* out, const Point16* pts, int n, int resolution) {
  const int count = SplineCurveCount(resolution, n);
  if (count <= 0 || n < 1 || n > kMaxSplinePoints) return 0;
  // Control points with 10 fraction bits; parameters by chord length, 0 .. 1.0 in 16.16.
  std::vector<int64_t> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n)), t(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    xs[size_t(i)] = int64_t(pts[i].x) * 1024;
    ys[size_t(i)] = int64_t(pts[i].y) * 1024;
    if (i > 0) {
      int64_t dx = xs[size_t(i)] - xs[size_t(i) - 1], dy = ys[size_t(i)] - ys[size_t(i) - 1];
      // Lengths carry the same 10 fraction bits as the coordinates: a step of (3, 4) dots adds
      // 5120.
      t[size_t(i)] = t[size_t(i) - 1] + IntSqrt64(dx * dx + dy * dy);
    }
  }
  const int64_t total = t.back();
  // Both ends are copied exactly and the loop below fills just the points between, so rounding
  // cannot move them.
  out[0] = pts[0];
  out[count] = pts[n - 1];
  if (n < 2 || total == 0) {
    for (int i = 1; i < count; ++i) out[i] = pts[0];
    return 1;
  }
  for (auto& ti : t) ti = FixDiv(ti, total);
  std::vector<int64_t> mx = SecondDerivatives(t, xs), my = SecondDerivatives(t, ys);
  // This is 65536 / count cut down: 48 segments give 1365. The last computed parameter is then 47
  // * 1365 = 64155, and the final gap is slightly longer than the others.
  const int64_t step = FixDiv(kFixOne, int64_t(count) * kFixOne);
  // Builds the cubic of interval k from its end values and second derivatives, then evaluates it
  // at offset u from t[k] by nested multiplication.
  auto eval = [&](const std::vector<int64_t>& v, const std::vector<int64_t>& m, size_t k, int64_t u, int64_t h) {
    int64_t b = FixDiv(v[k + 1] - v[k], h) - FixMul(h, 2 * m[k] + m[k + 1]) / 6;
    int64_t c = m[k] / 2;
    int64_t d = FixDiv(m[k + 1] - m[k], h) / 6;
    return v[k] + FixMul(u, b + FixMul(u, c + FixMul(u, d)));
  };
  for (int i = 1; i < count; ++i) {
    int64_t ti = int64_t(i) * step;
    // The interval k with t[k] <= ti < t[k + 1] (the last one for ti at or past its end).
    size_t k = size_t(std::upper_bound(t.begin(), t.end(), ti) - t.begin());
    // upper_bound finds the first knot beyond ti, so the interval starts one earlier. A parameter
    // exactly on an inner knot opens the next interval with u = 0 and yields that control point.
    k = k == 0 ? 0 : k - 1;
    if (k > size_t(n) - 2) k = size_t(n) - 2;
    while (k > 0 && t[k + 1] == t[k]) --k;
    int64_t h = t[k + 1] - t[k], u = ti - t[k];
    if (h == 0) {
      out[i] = pts[k];
      continue;
    }
    out[i] = MakePoint16(int32_t(eval(xs, mx, k, u, h) / 1024), int32_t(eval(ys, my, k, u, h) / 1024));
  }
  return 1;
}

// Repeats the checks of SplinePoints because the count has to be valid before it sizes the vector.
std::vector<Point16> SplineCurve(const Point16* pts, int n, int resolution) {
  int count = SplineCurveCount(resolution, n);
  if (count <= 0 || n < 1 || n > kMaxSplinePoints) return {};
  std::vector<Point16> out(size_t(count) + 1);
  if (!SplinePoints(out.data(), pts, n, resolution)) return {};
  return out;
}

// Merges the whole outer and inner boxes without regard to the angles, unlike GetArcBounds, which
// follows the swept part.
Rect16 GetRingSectorBounds(const RingSector& rs) {
  RingSector in = GetInnerArc(rs);
  return UnionRect16(Rect16{rs.tl, rs.br}, Rect16{in.tl, in.br});
}

namespace {
// Gives each half axis to exactly one quadrant, the one it opens when turning from +x towards +y.
// The mask table in GetArcBounds depends on this.
int Quadrant(int32_t dx, int32_t dy) {
  if (dx > 0 && dy >= 0) return 0;
  if (dx <= 0 && dy > 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  return 3;
}
}  // namespace

Rect16 GetArcBounds(const RingSector& rs) {
  // Row is the start quadrant, column the end quadrant. The bits name the extremes passed on the
  // way: 1 for +x, 2 for +y, 4 for -x, 8 for -y. From quadrant 0 to 2 the arc passes +y and -x,
  // hence 6.
  static const int kMask[4][4] = {{0, 2, 6, 14}, {13, 0, 4, 12}, {9, 11, 0, 8}, {1, 3, 7, 0}};
  Point16 c = MidPoint16(rs.tl, rs.br), r = SubtractPoint16(c, rs.tl);
  int32_t sdx = rs.start.x - c.x, sdy = rs.start.y - c.y, edx = rs.end.x - c.x, edy = rs.end.y - c.y;
  int qs = Quadrant(sdx, sdy), qe = Quadrant(edx, edy);
  // Within one quadrant the cross product decides. From (10, 2) to (2, 10), 4 >= 100 fails and no
  // extreme is passed; the reverse goes nearly all the way round and takes all four, as do equal
  // directions.
  int mask = qs != qe ? kMask[qs][qe] : (edx * sdy >= edy * sdx ? 15 : 0);
  Rect16 b = BoundsOf2Points16(rs.start, rs.end);
  if (mask & 1) b = ExtendRect16(b, MakePoint16(c.x + r.x, c.y));
  if (mask & 2) b = ExtendRect16(b, MakePoint16(c.x, c.y + r.y));
  if (mask & 4) b = ExtendRect16(b, MakePoint16(c.x - r.x, c.y));
  if (mask & 8) b = ExtendRect16(b, MakePoint16(c.x, c.y - r.y));
  return b;
}

// Measures the computed curve because a spline can swing outside its control points. If no curve
// can be made, the box shrinks to the first control point.
Rect16 GetSplineBounds(const Point16* pts, int n, int resolution) {
  std::vector<Point16> curve = SplineCurve(pts, n, resolution);
  if (curve.empty()) return n > 0 ? Rect16{pts[0], pts[0]} : GetPointsBounds16(nullptr, 0);
  return GetPointsBounds16(curve.data(), int(curve.size()));
}
