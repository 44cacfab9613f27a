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

// The outline pixels of a figure (inside, with a 4-neighbour outside), ordered counter-clockwise
// by their angle around the box centre starting at angle `from`.
std::vector<Point> Boundary(const Rows& s, double from) {
  std::vector<Point> out;
  const Rect& d = s.box;
  auto span = [&](int y, int& a, int& b) {
    if (y < d.top || y >= d.bottom) {
      a = 1;
      b = 0;
      return;
    }
    a = s.x0[static_cast<size_t>(y - d.top)];
    b = s.x1[static_cast<size_t>(y - d.top)];
  };
  for (int y = d.top; y < d.bottom; ++y) {
    int x0, x1, a0, a1, b0, b1;
    span(y, x0, x1);
    span(y - 1, a0, a1);
    span(y + 1, b0, b1);
    if (x1 < x0) continue;
    // Pixels inside the row whose upper and lower neighbours are inside too are interior.
    int lo = std::max({x0 + 1, a0, b0}), hi = std::min({x1 - 1, a1, b1});
    if (a1 < a0 || b1 < b0 || hi < lo) {
      for (int x = x0; x <= x1; ++x) out.push_back({x, y});
      continue;
    }
    for (int x = x0; x < lo; ++x) out.push_back({x, y});
    for (int x = hi + 1; x <= x1; ++x) out.push_back({x, y});
  }
  double cx = (d.left + d.right - 1) / 2.0, cy = (d.top + d.bottom - 1) / 2.0;
  std::vector<std::pair<double, Point>> keyed;
  keyed.reserve(out.size());
  for (const Point& p : out) {
    double g = std::atan2(-(p.y - cy), p.x - cx);
    keyed.push_back({std::fmod(g - from + 2 * kTwoPi, kTwoPi), p});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].second;
  return out;
}

Rect DeviceBox(const Dc& dc, int l, int t, int r, int b) { return dc.LpToDp(Rect{l, t, r, b}); }

// Paints a figure: the brush on the inside pixels that the outline does not cover, then the
// outline with the pen (each pixel once).
template <typename InsideFn>
void PaintFigure(Dc& dc, Raster& ras, const Rect& box, const Rows& rows, InsideFn inside,
                 const std::vector<Point>& outline, int& styleLen) {
  PenPainter pp(dc, ras, styleLen, true, box);
  const Brush& brush = dc.brush();
  if (brush.kind != BrushKind::Hollow) {
    std::vector<uint8_t> on;
    const int w = box.Width();
    if (!pp.null()) {
      on.assign(static_cast<size_t>(w) * box.Height(), 0);
      for (const Point& p : outline)
        if (box.Contains(p.x, p.y)) on[static_cast<size_t>(p.y - box.top) * w + (p.x - box.left)] = 1;
    }
    for (int y = std::max(box.top, ras.clipBox().top); y < std::min(box.bottom, ras.clipBox().bottom); ++y) {
      size_t i = static_cast<size_t>(y - box.top);
      const int xa = std::max(rows.x0[i], ras.clipBox().left), xb = std::min(rows.x1[i], ras.clipBox().right - 1);
      for (int x = xa; x <= xb; ++x) {
        if (!on.empty() && on[i * w + static_cast<size_t>(x - box.left)]) continue;
        if (!inside(x, y) || !ras.Visible(x, y)) continue;
        ColorRef& dst = ras.s_->Row(y)[x];
        dst = ApplyRop2(ras.rop2_, ras.BrushColor(brush, x, y), dst);
      }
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

  Sector(const Dc& dc, const Rect& box, int xs, int ys, int xe, int ye)
      : start(DirectionAngle(dc, box, xs, ys)),
        sweep(CcwDistance(start, DirectionAngle(dc, box, xe, ye))),
        cx((box.left + box.right - 1) / 2.0),
        cy((box.top + box.bottom - 1) / 2.0) {
    if (sweep == 0) sweep = kTwoPi;
  }
  // Whether the direction from the centre to the pixel lies within the sweep.
  bool Covers(double x, double y) const { return CcwDistance(start, std::atan2(-(y - cy), x - cx)) <= sweep + 1e-9; }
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
  if (st_.pen.style != PenStyle::Null) outline = Boundary(rows, 0);
  PaintFigure(*this, ras, d, rows, [](int, int) { return true; }, outline, style);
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
  if (st_.pen.style != PenStyle::Null) outline = Boundary(rows, 0);
  PaintFigure(*this, ras, d, rows, [](int, int) { return true; }, outline, style);
  return true;
}

bool Dc::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Rect d = DeviceBox(*this, l, t, r, b);
  if (d.IsEmpty()) return false;
  Raster ras(*this);
  if (!ras.ok()) return true;
  Sector s(*this, d, xs, ys, xe, ye);
  Rows rows = EllipseRows(d);
  std::vector<Point> outline = Boundary(rows, s.start);
  std::erase_if(outline, [&](const Point& p) { return !s.Covers(p.x, p.y); });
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
  auto inRange = [&](double x, double y) { return (x == s.cx && y == s.cy) || s.Covers(x, y); };
  Rows rows = EllipseRows(d);
  std::vector<Point> outline;
  if (st_.pen.style != PenStyle::Null) {
    outline = Boundary(rows, s.start);
    std::erase_if(outline, [&](const Point& p) { return !inRange(p.x, p.y); });
    // The two radii: from the arc's end back to the centre, then out to the arc's start.
    Point c{static_cast<int>(std::floor(s.cx + 0.5)), static_cast<int>(std::floor(s.cy + 0.5))};
    Point ps = EllipsePointAt(d, s.start), pe = EllipsePointAt(d, s.start + s.sweep);
    ForEachLinePixel(pe, c, [&](int x, int y) { outline.push_back({x, y}); });
    ForEachLinePixel(c, ps, [&](int x, int y) { outline.push_back({x, y}); });
    outline.push_back(ps);
  }
  int style = 0;
  PaintFigure(*this, ras, d, rows, inRange, outline, style);
  return true;
}

}  // namespace plat
