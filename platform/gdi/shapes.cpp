// Ellipses, rounded rectangles, arcs and pies.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"

namespace plat {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A figure as inclusive pixel runs per row of its device box.
struct Rows {
  Rect box;
  std::vector<int> x0, x1;  // x1 < x0: empty row
  bool In(int x, int y) const {
    if (y < box.top || y >= box.bottom) return false;
    size_t i = static_cast<size_t>(y - box.top);
    return x >= x0[i] && x <= x1[i];
  }
};

// Inclusive run of the ellipse inscribed in the device box [l, r) x [t, b) on row y; pixel
// centres within the ellipse whose radii reach the box's outer edges.
void EllipseRun(double l, double t, double r, double b, int y, int& x0, int& x1) {
  double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0, a = (r - l) / 2.0, bb = (b - t) / 2.0;
  double dy = (y - cy) / bb;
  if (dy * dy > 1.0 + 1e-12) {
    x0 = 1;
    x1 = 0;
    return;
  }
  double dx = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
  x0 = static_cast<int>(std::ceil(cx - dx - 1e-9));
  x1 = static_cast<int>(std::floor(cx + dx + 1e-9));
}

Rows EllipseRows(const Rect& d) {
  Rows s{d, {}, {}};
  s.x0.resize(static_cast<size_t>(d.Height()));
  s.x1.resize(static_cast<size_t>(d.Height()));
  for (int y = d.top; y < d.bottom; ++y)
    EllipseRun(d.left, d.top, d.right, d.bottom, y, s.x0[static_cast<size_t>(y - d.top)], s.x1[static_cast<size_t>(y - d.top)]);
  return s;
}

Rows RoundRectRows(const Rect& d, int w, int h) {
  w = std::clamp(w, 0, d.Width());
  h = std::clamp(h, 0, d.Height());
  Rows s{d, {}, {}};
  s.x0.resize(static_cast<size_t>(d.Height()));
  s.x1.resize(static_cast<size_t>(d.Height()));
  double ctop = d.top + (h - 1) / 2.0, cbot = d.bottom - h + (h - 1) / 2.0;
  for (int y = d.top; y < d.bottom; ++y) {
    size_t i = static_cast<size_t>(y - d.top);
    s.x0[i] = d.left;
    s.x1[i] = d.right - 1;
    if (w < 2 || h < 2) continue;
    int ex0 = 0, ex1 = 0;
    if (y < ctop) {
      EllipseRun(d.left, d.top, d.left + w, d.top + h, y, ex0, ex1);
    } else if (y > cbot) {
      EllipseRun(d.left, d.bottom - h, d.left + w, d.bottom, y, ex0, ex1);
    } else {
      continue;
    }
    if (ex1 < ex0) {
      s.x1[i] = s.x0[i] - 1;
      continue;
    }
    s.x0[i] = ex0;
    s.x1[i] = d.right - 1 - (ex0 - d.left);
  }
  return s;
}

// a / 2 rounded down.
long long FloorHalf(long long a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

// The direction from the centre of a figure's box to a pixel or point, in half pixels with y
// upwards, exact for any point of the device plane.
struct Dir {
  long long u, v;
};

// Orders outline pixels counter-clockwise by their direction from the box centre, starting at
// the direction `from` (the angle of the start vector `start`). Directions are compared exactly
// by cross products; pixels on one ray from the centre follow their floating-point angle as the
// drawing has always measured it, then the row order.
class OutlineOrder {
 public:
  OutlineOrder(const Rect& d, double from, Dir start)
      : cx2_(static_cast<long long>(d.left) + d.right - 1), cy2_(static_cast<long long>(d.top) + d.bottom - 1),
        cx_((d.left + d.right - 1) / 2.0), cy_((d.top + d.bottom - 1) / 2.0), from_(from),
        s_(IsZero(start) ? Dir{1, 0} : start) {}

  Dir Of(const Point& p) const {
    Dir r{2LL * p.x - cx2_, cy2_ - 2LL * p.y};
    // The centre itself has the angle of the east direction.
    return IsZero(r) ? Dir{1, 0} : r;
  }

  // 0: on the start ray; 1: within the half turn after it; 2: on the opposite ray; 3: within the
  // half turn before the start ray; 4: on the start ray but measured as a full turn.
  int Class(const Point& p) const { return Class(p, Of(p)); }

  // Whether pixel a comes before pixel b.
  bool Before(const Point& a, const Point& b) const {
    const Dir da = Of(a), db = Of(b);
    const int ca = Class(a, da), cb = Class(b, db);
    if (ca != cb) return ca < cb;
    if (ca == 1 || ca == 3) {
      const __int128 c = Cross(da, db);
      if (c != 0) return c > 0;
    }
    const double ka = Key(a), kb = Key(b);
    if (ka != kb) return ka < kb;
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  }

 private:
  static bool IsZero(Dir d) { return d.u == 0 && d.v == 0; }
  static __int128 Cross(Dir a, Dir b) { return static_cast<__int128>(a.u) * b.v - static_cast<__int128>(a.v) * b.u; }
  static __int128 DotOf(Dir a, Dir b) { return static_cast<__int128>(a.u) * b.u + static_cast<__int128>(a.v) * b.v; }

  // The angle counter-clockwise from the start direction as it has been measured: atan2 of the
  // pixel's offset from the centre, less the start angle, folded into [0, 2 pi).
  double Key(const Point& p) const {
    double g = std::atan2(-(p.y - cy_), p.x - cx_);
    return std::fmod(g - from_ + 2 * kTwoPi, kTwoPi);
  }

  int Class(const Point& p, Dir d) const {
    const __int128 c = Cross(s_, d);
    if (c > 0) return 1;
    if (c < 0) return 3;
    if (DotOf(s_, d) < 0) return 2;
    return Key(p) < std::numbers::pi ? 0 : 4;
  }

  long long cx2_, cy2_;
  double cx_, cy_, from_;
  Dir s_;
};

// The outline pixels of a figure (inside, with a 4-neighbour outside), ordered counter-clockwise
// by their direction from the box centre starting at angle `from` (the direction `start`). The
// outline is walked quarter by quarter in that order (right half of the upper rows upwards, left
// half downwards, then the lower rows), rotated to the start and set straight where a thin or
// small figure walks a pixel out of turn. Only a styled pen shows the order (where its pattern
// starts and runs); for the others, `ordered` false, the walk is returned as it is.
std::vector<Point> Boundary(const Rows& s, double from, Dir start, bool ordered) {
  const Rect& d = s.box;
  const long long cx2 = static_cast<long long>(d.left) + d.right - 1, cy2 = static_cast<long long>(d.top) + d.bottom - 1;
  auto span = [&](int y, int& a, int& b) {
    if (y < d.top || y >= d.bottom) {
      a = 1;
      b = 0;
      return;
    }
    a = s.x0[static_cast<size_t>(y - d.top)];
    b = s.x1[static_cast<size_t>(y - d.top)];
  };
  // The outline runs of one row: one or two inclusive runs.
  auto runs = [&](int y, int out[4]) {
    int x0, x1, a0, a1, b0, b1;
    span(y, x0, x1);
    span(y - 1, a0, a1);
    span(y + 1, b0, b1);
    if (x1 < x0) return 0;
    // Pixels inside the row whose upper and lower neighbours are inside too are interior.
    int lo = std::max({x0 + 1, a0, b0}), hi = std::min({x1 - 1, a1, b1});
    out[0] = x0;
    if (a1 < a0 || b1 < b0 || hi < lo) {
      out[1] = x1;
      return 1;
    }
    out[1] = lo - 1;
    out[2] = hi + 1;
    out[3] = x1;
    return 2;
  };
  std::vector<Point> out;
  // Emits the outline pixels of row y whose doubled x offset from the centre lies in
  // [ulo, uhi], ascending or descending.
  auto emit = [&](int y, long long ulo, long long uhi, bool descending) {
    int r[4];
    int n = runs(y, r);
    // x with 2x - cx2 in [ulo, uhi]: x in [ceil((ulo + cx2) / 2), floor((uhi + cx2) / 2)].
    const long long xlo = -FloorHalf(-(ulo + cx2)), xhi = FloorHalf(uhi + cx2);
    for (int k = 0; k < n; ++k) {
      const int i = descending ? n - 1 - k : k;
      const long long a = std::max<long long>(r[2 * i], xlo), b = std::min<long long>(r[2 * i + 1], xhi);
      if (a > b) continue;
      if (descending) {
        for (long long x = b; x >= a; --x) out.push_back({static_cast<int>(x), y});
      } else {
        for (long long x = a; x <= b; ++x) out.push_back({static_cast<int>(x), y});
      }
    }
  };
  constexpr long long kAll = 1LL << 62;
  // Rows above the centre (v > 0), on the centre (v == 0) and below it (v < 0).
  // v = cy2 - 2y > 0 up to row lastUpper; the centre row when cy2 is even.
  const int lastUpper = static_cast<int>(FloorHalf(cy2 - 1));
  const bool hasMid = cy2 % 2 == 0;
  const int mid = static_cast<int>(FloorHalf(cy2));
  const int firstLower = static_cast<int>(FloorHalf(cy2)) + 1;
  if (hasMid) emit(mid, 0, kAll, false);                                             // east ray
  for (int y = lastUpper; y >= d.top; --y) emit(y, 0, kAll, true);                  // upper right
  for (int y = d.top; y <= lastUpper; ++y) emit(y, -kAll, -1, true);                // upper left
  if (hasMid) emit(mid, -kAll, -1, false);                                           // west ray
  for (int y = std::max(firstLower, d.top); y < d.bottom; ++y) emit(y, -kAll, 0, false);  // lower left
  for (int y = d.bottom - 1; y >= std::max(firstLower, d.top); --y) emit(y, 1, kAll, false);  // lower right
  if (out.empty() || !ordered) return out;

  const OutlineOrder order(d, from, start);
  // Rotate to the first pixel at or after the start direction: where the walk, which began at
  // the east direction, passes the start direction.
  size_t first = 0;
  for (size_t i = 1; i < out.size(); ++i)
    if (order.Class(out[i - 1]) >= 3 && order.Class(out[i]) <= 2) {
      first = i;
      break;
    }
  std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  // Insertion sort: the walk is in order but for a few pixels of thin figures.
  for (size_t i = 1; i < out.size(); ++i) {
    if (!order.Before(out[i], out[i - 1])) continue;
    Point p = out[i];
    size_t j = i;
    while (j > 0 && order.Before(p, out[j - 1])) {
      out[j] = out[j - 1];
      --j;
    }
    out[j] = p;
  }
  return out;
}

// Whether the pen draws outlines with a style pattern, which follows the order of their pixels.
bool StyledOutline(const Dc& dc) {
  const PenStyle st = dc.pen().style;
  return st != PenStyle::Solid && st != PenStyle::Null && dc.ScaleX(dc.pen().width) <= 1;
}

Rect DeviceBox(const Dc& dc, int l, int t, int r, int b) { return dc.LpToDp(Rect{l, t, r, b}); }

// Paints a figure: the brush on the inside pixels that the outline does not cover, then the
// outline with the pen (each pixel once).
// `inside(y, xa, xb, emit)` calls emit(a, b) for the runs [a, b] of the pixels xa..xb of row y
// that lie inside the figure.
template <typename InsideFn>
void PaintFigure(Dc& dc, Raster& ras, const Rect& box, const Rows& rows, InsideFn inside,
                 const std::vector<Point>& outline, int& styleLen) {
  PenPainter pp(dc, ras, styleLen, true, box);
  const Brush& brush = dc.brush();
  if (brush.kind != BrushKind::Hollow) ras.Touch(box);
  if (brush.kind != BrushKind::Hollow) {
    std::vector<uint8_t> on;
    const int w = box.Width();
    if (!pp.null()) {
      on.assign(static_cast<size_t>(w) * box.Height(), 0);
      for (const Point& p : outline)
        if (box.Contains(p.x, p.y)) on[static_cast<size_t>(p.y - box.top) * w + (p.x - box.left)] = 1;
    }
    // Runs of the row inside the figure and off the outline, painted as spans.
    for (int y = std::max(box.top, ras.clipBox().top); y < std::min(box.bottom, ras.clipBox().bottom); ++y) {
      size_t i = static_cast<size_t>(y - box.top);
      const int xa = std::max(rows.x0[i], ras.clipBox().left), xb = std::min(rows.x1[i], ras.clipBox().right - 1);
      inside(y, xa, xb, [&](int a, int b) {
        int run = a;
        if (!on.empty())
          for (int x = a; x <= b; ++x)
            if (on[i * w + static_cast<size_t>(x - box.left)]) {
              if (run < x) ras.BrushSpan(brush, y, run, x);
              run = x + 1;
            }
        if (run <= b) ras.BrushSpan(brush, y, run, b + 1);
      });
    }
  }
  for (const Point& p : outline) pp.Pixel(p.x, p.y);
}

double DirectionAngle(const Dc& dc, const Rect& box, int x, int y) {
  Point p = dc.LpToDp(Point{x, y});
  double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  return std::atan2(-(p.y - cy), p.x - cx);
}

// Counter-clockwise distance from angle a to angle b, in [0, 2 pi).
double CcwDistance(double a, double b) { return std::fmod(b - a + 2 * kTwoPi, kTwoPi); }

// The part of a box's ellipse between two direction points, counter-clockwise from the first;
// equal directions give the whole ellipse.
struct Sector {
  double start, sweep, cx, cy;
  Dir startDir;

  Sector(const Dc& dc, const Rect& box, int xs, int ys, int xe, int ye)
      : start(DirectionAngle(dc, box, xs, ys)),
        sweep(CcwDistance(start, DirectionAngle(dc, box, xe, ye))),
        cx((box.left + box.right - 1) / 2.0),
        cy((box.top + box.bottom - 1) / 2.0) {
    if (sweep == 0) sweep = kTwoPi;
    const Point p = dc.LpToDp(Point{xs, ys});
    startDir = {2LL * p.x - (static_cast<long long>(box.left) + box.right - 1),
                (static_cast<long long>(box.top) + box.bottom - 1) - 2LL * p.y};
  }
  // Whether the direction from the centre to the pixel lies within the sweep.
  bool Covers(double x, double y) const { return CcwDistance(start, std::atan2(-(y - cy), x - cx)) <= sweep + 1e-9; }
};

// Whether pixels lie within a sector, exactly as Sector::Covers measures it, but from cross
// products with the start direction and the direction at the end of the sweep; the angle is
// measured only for pixels within a millionth of a radian of either of them.
class SectorTest {
 public:
  SectorTest(const Sector& s, const Rect& box, bool centreIn)
      : s_(s), centreIn_(centreIn), cx2_(static_cast<long long>(box.left) + box.right - 1), cy2_(static_cast<long long>(box.top) + box.bottom - 1),
        su_(s.startDir.u), sv_(s.startDir.v) {
    if (su_ == 0 && sv_ == 0) su_ = 1;  // the centre as a direction point has the east angle
    const double limit = s.sweep + 1e-9;
    all_ = limit >= kTwoPi;
    endHalf_ = limit < std::numbers::pi ? 0 : 1;
    tu_ = std::cos(s.start + limit);
    tv_ = std::sin(s.start + limit);
    s2_ = static_cast<double>(su_) * static_cast<double>(su_) + static_cast<double>(sv_) * static_cast<double>(sv_);
  }

  bool operator()(int x, int y) const {
    if (all_) return true;
    const long long u = 2LL * x - cx2_, v = cy2_ - 2LL * y;
    if (u == 0 && v == 0) return centreIn_ || s_.Covers(x, y);
    const double p2 = static_cast<double>(u) * static_cast<double>(u) + static_cast<double>(v) * static_cast<double>(v);
    const __int128 cs = static_cast<__int128>(su_) * v - static_cast<__int128>(sv_) * u;
    const double csd = static_cast<double>(cs);
    const double ct = static_cast<double>(u) * tv_ - static_cast<double>(v) * tu_;
    if (csd * csd < 1e-12 * s2_ * p2 || ct * ct < 1e-12 * p2) return s_.Covers(x, y);
    // The half turn after the start direction or the one before it; within one half turn the
    // end direction lies counter-clockwise of the pixel when the pixel is covered.
    const int half = cs > 0 ? 0 : 1;
    if (half != endHalf_) return half < endHalf_;
    return ct > 0;
  }

  // Calls emit(a, b) for the runs [a, b] of the pixels xa..xb of row y within the sector. The
  // answer changes along a row only where the row meets the start or the end ray: the pixels
  // near those crossings (and all of the centre row) are tested one by one, each stretch
  // between them by one of its pixels.
  template <typename Emit>
  void Runs(int y, int xa, int xb, Emit&& emit) const {
    if (xa > xb) return;
    if (all_) {
      emit(xa, xb);
      return;
    }
    const long long v = cy2_ - 2LL * y;
    long long cuts[2];
    int nc = 0;
    const double rays[2][2] = {{static_cast<double>(su_), static_cast<double>(sv_)}, {tu_, tv_}};
    for (const auto& r : rays) {
      if (v == 0 || r[1] == 0 || (v > 0) != (r[1] > 0)) continue;
      const double xr = (static_cast<double>(v) / r[1] * r[0] + static_cast<double>(cx2_)) / 2;
      if (xr >= xa - 3.0 && xr <= xb + 3.0) cuts[nc++] = static_cast<long long>(std::floor(xr));
    }
    auto nearCut = [&](long long x) {
      for (int k = 0; k < nc; ++k)
        if (x >= cuts[k] - 2 && x <= cuts[k] + 2) return true;
      return false;
    };
    int runA = 0;
    bool open = false;
    // The pixels from a on are inside or not.
    auto put = [&](int a, bool in) {
      if (in && !open) {
        runA = a;
        open = true;
      } else if (!in && open) {
        emit(runA, a - 1);
        open = false;
      }
    };
    for (int x = xa; x <= xb;) {
      if (v == 0 || nearCut(x)) {
        put(x, (*this)(x, y));
        ++x;
        continue;
      }
      long long end = xb;
      for (int k = 0; k < nc; ++k)
        if (cuts[k] - 2 > x) end = std::min(end, cuts[k] - 3);
      put(x, (*this)(x, y));
      x = static_cast<int>(end) + 1;
    }
    if (open) emit(runA, xb);
  }

 private:
  const Sector& s_;
  bool centreIn_;
  long long cx2_, cy2_, su_, sv_;
  bool all_ = false;
  int endHalf_ = 0;
  double tu_ = 0, tv_ = 0, s2_ = 0;
};

// The pixel where the ray from the centre at angle g meets the ellipse of the box.
Point EllipsePointAt(const Rect& box, double g) {
  double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  double a = (box.Width() - 1) / 2.0, b = (box.Height() - 1) / 2.0;
  double c = std::cos(g), s = std::sin(g);
  double den = std::sqrt(b * b * c * c + a * a * s * s);
  double rho = den > 0 ? a * b / den : 0;
  return {static_cast<int>(std::floor(cx + rho * c + 0.5)), static_cast<int>(std::floor(cy - rho * s + 0.5))};
}

}  // namespace

bool Dc::Ellipse(int l, int t, int r, int b) {
  Rect d = DeviceBox(*this, l, t, r, b);
  if (d.IsEmpty()) return false;
  Raster ras(*this);
  if (!ras.ok()) return true;
  Rows rows = EllipseRows(d);
  int style = 0;
  std::vector<Point> outline;
  if (st_.pen.style != PenStyle::Null) outline = Boundary(rows, 0, Dir{1, 0}, StyledOutline(*this));
  PaintFigure(*this, ras, d, rows, [](int, int xa, int xb, auto&& emit) { if (xa <= xb) emit(xa, xb); }, outline, style);
  return true;
}

bool Dc::RoundRect(int l, int t, int r, int b, int w, int h) {
  Rect d = DeviceBox(*this, l, t, r, b);
  if (d.IsEmpty()) return false;
  Raster ras(*this);
  if (!ras.ok()) return true;
  Rows rows = RoundRectRows(d, ScaleX(w), ScaleY(h));
  int style = 0;
  std::vector<Point> outline;
  if (st_.pen.style != PenStyle::Null) outline = Boundary(rows, 0, Dir{1, 0}, StyledOutline(*this));
  PaintFigure(*this, ras, d, rows, [](int, int xa, int xb, auto&& emit) { if (xa <= xb) emit(xa, xb); }, outline, style);
  return true;
}

bool Dc::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Rect d = DeviceBox(*this, l, t, r, b);
  if (d.IsEmpty()) return false;
  Raster ras(*this);
  if (!ras.ok()) return true;
  Sector s(*this, d, xs, ys, xe, ye);
  Rows rows = EllipseRows(d);
  std::vector<Point> outline = Boundary(rows, s.start, s.startDir, StyledOutline(*this));
  const SectorTest covers(s, d, false);
  std::erase_if(outline, [&](const Point& p) { return !covers(p.x, p.y); });
  int style = 0;
  PenPainter pp(*this, ras, style, false, d);
  for (const Point& p : outline) pp.Pixel(p.x, p.y);
  return true;
}

bool Dc::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Rect d = DeviceBox(*this, l, t, r, b);
  if (d.IsEmpty()) return false;
  Raster ras(*this);
  if (!ras.ok()) return true;
  Sector s(*this, d, xs, ys, xe, ye);
  // The centre belongs to the pie whatever the directions.
  const SectorTest inRange(s, d, true);
  Rows rows = EllipseRows(d);
  std::vector<Point> outline;
  if (st_.pen.style != PenStyle::Null) {
    outline = Boundary(rows, s.start, s.startDir, StyledOutline(*this));
    std::erase_if(outline, [&](const Point& p) { return !inRange(p.x, p.y); });
    // The two radii: from the arc's end back to the centre, then out to the arc's start.
    Point c{static_cast<int>(std::floor(s.cx + 0.5)), static_cast<int>(std::floor(s.cy + 0.5))};
    Point ps = EllipsePointAt(d, s.start), pe = EllipsePointAt(d, s.start + s.sweep);
    ForEachLinePixel(pe, c, [&](int x, int y) { outline.push_back({x, y}); });
    ForEachLinePixel(c, ps, [&](int x, int y) { outline.push_back({x, y}); });
    outline.push_back(ps);
  }
  int style = 0;
  PaintFigure(*this, ras, d, rows, [&](int y, int xa, int xb, auto&& emit) { inRange.Runs(y, xa, xb, emit); }, outline, style);
  return true;
}

}  // namespace plat
