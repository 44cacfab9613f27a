#include "model/hit_test.h"

#include <algorithm>
#include <vector>

#include "model/curve_geometry.h"

namespace {

struct Box {
  int l, t, r, b;
  bool Has(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

Box PickBoxOf(const PickPoint& pick) {
  Rect16 rc = pick.PickBox();
  return Box{rc.tl.x, rc.tl.y, rc.br.x, rc.br.y};
}

// Degenerate ellipses and arcs: a dot or a line.
int Degenerate(const PickPoint& pick, Point16 c, Point16 r, Point16 a, Point16 b, bool& handled) {
  handled = true;
  if (r.x == 0 && r.y == 0) return PtInPickBox(pick, c);
  if (r.x == 0 || r.y == 0) return HitSegment(pick, a, b);
  handled = false;
  return 0;
}

// The pick box moved to the ellipse centre c (radii r), for the outline tests. Gives false with the
// answer in known when it is already decided: a degenerate figure (a dot, or a line from a to b),
// or a pick box outside the ellipse's bounds.
bool CentredPickBox(const PickPoint& pick, Point16 c, Point16 r, Point16 a, Point16 b, Box& q, int& known) {
  bool handled;
  known = Degenerate(pick, c, r, a, b, handled);
  if (handled) return false;
  Box B = PickBoxOf(pick);
  q = Box{B.l - c.x, B.t - c.y, B.r - c.x, B.b - c.y};
  known = 0;
  return RangesOverlap16(q.l, q.r, -r.x, r.x) && RangesOverlap16(q.t, q.b, -r.y, r.y);
}

// The crossing of the ellipse (radii rx, ry about the origin) with the line at t of one axis:
// the distance v along the other axis, or -1 when the line misses the ellipse.
int Crossing(int t, int ra, int rb) {
  int32_t s = int32_t(ra) * ra - int32_t(t) * t;
  if (s < 0) return -1;
  return int(int64_t(IntSqrt(s)) * rb / ra);
}

}  // namespace

Rect16 GetPickBox(const PickPoint& pick) { return pick.PickBox(); }

int PtInPickBox(const PickPoint& pick, Point16 p) { return PickBoxOf(pick).Has(p.x, p.y) ? 1 : 0; }

int RangesOverlap16(int a, int b, int c, int d) {
  if (a > b) std::swap(a, b);
  if (c > d) std::swap(c, d);
  return (a <= d && c <= b) ? 1 : 0;
}

int HitSegment(const PickPoint& pick, Point16 a, Point16 b) {
  Box B = PickBoxOf(pick);
  if (!RangesOverlap16(B.l, B.r, a.x, b.x) || !RangesOverlap16(B.t, B.b, a.y, b.y)) return 0;
  int32_t dx = int32_t(b.x) - a.x, dy = int32_t(b.y) - a.y;
  if (dx == 0 || dy == 0) return 1;
  for (int X : {int(pick.pos.x), B.l, B.r}) {
    int16_t y = int16_t(dy * (X - a.x) / dx + a.y);
    if (y >= B.t && y <= B.b) return 1;
  }
  for (int Y : {B.t, B.b}) {
    int16_t x = int16_t(dx * (Y - a.y) / dy + a.x);
    if (x >= B.l && x <= B.r) return 1;
  }
  return 0;
}

int HitPolyline(const PickPoint& pick, const Point16* pts, int n) {
  for (int i = 0; i + 1 < n; ++i)
    if (HitSegment(pick, pts[i], pts[i + 1])) return 1;
  return 0;
}

int HitSplineOutline(const PickPoint& pick, const Point16* pts, int n, int resolution) {
  std::vector<Point16> curve = SplineCurve(pts, n, resolution);
  if (curve.empty()) return 0;
  return HitPolyline(pick, curve.data(), int(curve.size()));
}

int HitRectOutline(const PickPoint& pick, const Rect16& rc) {
  Point16 tr{rc.br.x, rc.tl.y}, bl{rc.tl.x, rc.br.y};
  return (HitSegment(pick, rc.tl, tr) || HitSegment(pick, tr, rc.br) || HitSegment(pick, rc.br, bl) ||
          HitSegment(pick, bl, rc.tl))
             ? 1
             : 0;
}

int HitParallelogramOutline(const PickPoint& pick, Point16 p0, Point16 p1, Point16 p2) {
  Point16 p3 = ParallelogramFourth16(p0, p1, p2);
  return (HitSegment(pick, p0, p2) || HitSegment(pick, p2, p1) || HitSegment(pick, p1, p3) ||
          HitSegment(pick, p3, p0))
             ? 1
             : 0;
}

int HitEllipseOutline(const PickPoint& pick, const Rect16& box) {
  Point16 c = MidPoint16(box.tl, box.br), r = SubtractPoint16(c, box.tl);
  Box q;
  int known;
  if (!CentredPickBox(pick, c, r, box.tl, box.br, q, known)) return known;
  for (int t : {q.l, q.r}) {
    int v = Crossing(t, r.x, r.y);
    if (v >= 0 && ((-v >= q.t && -v <= q.b) || (v >= q.t && v <= q.b))) return 1;
  }
  for (int t : {q.t, q.b}) {
    int v = Crossing(t, r.y, r.x);
    if (v >= 0 && ((-v >= q.l && -v <= q.r) || (v >= q.l && v <= q.r))) return 1;
  }
  return 0;
}

int HitArc(const PickPoint& pick, const RingSector& rs) {
  Point16 c = MidPoint16(rs.tl, rs.br), r = SubtractPoint16(c, rs.tl);
  Box q;
  int known;
  if (!CentredPickBox(pick, c, r, rs.start, rs.end, q, known)) return known;
  int32_t e = Angle1024(rs.end.x - c.x, rs.end.y - c.y);
  int32_t s = Angle1024(rs.start.x - c.x, rs.start.y - c.y);
  if (e >= s) s += kFullTurn1024;
  // The crossing of one side, at (t, v) for a vertical side or (v, t) for a horizontal one.
  auto sideHit = [&](int t, bool vertical) {
    int v = vertical ? Crossing(t, r.x, r.y) : Crossing(t, r.y, r.x);
    if (v < 0) return false;
    int lo = vertical ? q.t : q.l, hi = vertical ? q.b : q.r;
    int w;
    if (-v >= lo && -v <= hi) w = -v;
    else if (v >= lo && v <= hi) w = v;
    else return false;
    int32_t g = vertical ? Angle1024(t, w) : Angle1024(w, t);
    if (g < e) {
      g += kFullTurn1024;
      if (g < e) return false;
    }
    return g <= s;
  };
  return (sideHit(q.l, true) || sideHit(q.r, true) || sideHit(q.t, false) || sideHit(q.b, false)) ? 1 : 0;
}

int HitPieOutline(const PickPoint& pick, const RingSector& rs) {
  Point16 c = MidPoint16(rs.tl, rs.br);
  return (HitArc(pick, rs) || HitSegment(pick, c, rs.start) || HitSegment(pick, c, rs.end)) ? 1 : 0;
}

int HitRingSectorOutline(const PickPoint& pick, const RingSector& rs) {
  RingSector in = GetInnerArc(rs);
  return (HitArc(pick, rs) || HitArc(pick, in) || HitSegment(pick, rs.start, in.start) ||
          HitSegment(pick, rs.end, in.end))
             ? 1
             : 0;
}

int PtInRectArea(const PickPoint& pick, const Rect16& rc) {
  Rect16 n = rc;
  NormalizeRect16(n);
  return PtInRect16(n, pick.pos);
}

int PtInParallelogram(const PickPoint& pick, Point16 p0, Point16 p1, Point16 p2) {
  Point16 v[4] = {p0, p2, p1, ParallelogramFourth16(p0, p1, p2)};
  int total = 0;
  for (int i = 0; i < 4; ++i) {
    Point16 a = v[i], b = v[(i + 1) % 4];
    int32_t cross = int32_t(int16_t(pick.pos.y - a.y)) * int16_t(b.x - a.x) -
                    int32_t(int16_t(b.y - a.y)) * int16_t(pick.pos.x - a.x);
    total += cross < 0 ? 1 : -1;
  }
  return (total == 4 || total == -4) ? 1 : 0;
}

int PtInEllipse16(const PickPoint& pick, const Rect16& box) {
  if (!PtInRect16(box, pick.pos)) return 0;
  Point16 c = MidPoint16(box.tl, box.br), r = SubtractPoint16(c, box.tl);
  int32_t dx = pick.pos.x - c.x, dy = pick.pos.y - c.y;
  float a = float(dx) * float(r.y), b = float(dy) * float(r.x);
  double rr = double(int32_t(r.x) * int32_t(r.y));
  return rr * rr >= double(a) * a + double(b) * b ? 1 : 0;
}

int PtInPie16(const PickPoint& pick, const RingSector& rs) {
  Point16 c = MidPoint16(rs.tl, rs.br);
  int32_t e = Angle1024(rs.end.x - c.x, rs.end.y - c.y);
  int32_t s = Angle1024(rs.start.x - c.x, rs.start.y - c.y);
  int32_t g = Angle1024(pick.pos.x - c.x, pick.pos.y - c.y);
  bool in = e < s ? (e <= g && g <= s) : !(s < g && g < e);
  return (in && PtInEllipse16(pick, Rect16{rs.tl, rs.br})) ? 1 : 0;
}

int PtInPolygon16(const PickPoint& pick, const Point16* pts, int n) {
  if (n < 3) return 0;
  const int x = pick.pos.x, y = pick.pos.y;
  // Winding number of the edges crossing row y at or left of x; an edge covers the rows from
  // its upper end (inclusive) to its lower end (exclusive).
  int wind = 0;
  for (int i = 0; i < n; ++i) {
    Point16 a = pts[i], b = pts[(i + 1) % n];
    if (a.y == b.y) continue;
    int dir = a.y < b.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    if (y < a.y || y >= b.y) continue;
    // x <= crossing compared without division: crossing = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y).
    int64_t num = int64_t(a.x) * (b.y - a.y) + int64_t(y - a.y) * (b.x - a.x);
    if (num <= int64_t(x) * (b.y - a.y)) wind += dir;
  }
  return wind != 0 ? 1 : 0;
}

int PtInSplineArea(const PickPoint& pick, const Point16* pts, int n, int resolution) {
  std::vector<Point16> curve = SplineCurve(pts, n, resolution);
  if (curve.empty()) return 0;
  return PtInPolygon16(pick, curve.data(), int(curve.size()));
}
