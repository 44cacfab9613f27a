#pragma once
// Regions in device pixels: a bounding box with an optional per-pixel mask. Rectangular regions
// (the common clip case) carry no mask. Polygon regions use the alternate or winding fill rule.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace plat {

enum class FillMode : uint8_t { Alternate = 1, Winding = 2 };

// Calls span(y, x0, x1) for every run of pixels [x0, x1) inside the polygon: pixel centres on a
// left or top edge are inside, on a right or bottom edge outside.
void ScanPolygon(std::span<const Point> pts, FillMode mode, const std::function<void(int, int, int)>& span);

// The same runs for the rows yFrom <= y < yTo only, with the callback known at compile time.
template <typename F>
void ScanPolygonRows(std::span<const Point> pts, FillMode mode, int yFrom, int yTo, F&& span) {
  const size_t n = pts.size();
  if (n < 3) return;
  struct Edge {
    int top, bottom;  // rows top <= y < bottom
    int ax, ay;
    double dx, dy;
    int dir;
  };
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Edge> edges;
  edges.reserve(n);
  int ymin = pts[0].y, ymax = pts[0].y;
  for (size_t i = 0; i < n; ++i) {
    ymin = std::min(ymin, pts[i].y);
    ymax = std::max(ymax, pts[i].y);
    Point a = pts[i], b = pts[(i + 1) % n];
    if (a.y == b.y) continue;
    const int dir = a.y < b.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    edges.push_back(Edge{a.y, b.y, a.x, a.y, double(b.x - a.x), double(b.y - a.y), dir});
  }
  std::vector<Crossing> xs;
  for (int y = std::max(ymin, yFrom), end = std::min(ymax, yTo); y < end; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      if (y < e.top || y >= e.bottom) continue;  // top inclusive, bottom exclusive
      xs.push_back({e.ax + double(y - e.ay) * e.dx / e.dy, e.dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += (mode == FillMode::Winding) ? xs[i].dir : 1;
      const bool inside = (mode == FillMode::Winding) ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      const int x0 = static_cast<int>(std::ceil(xs[i].x - 1e-9));
      const int x1 = static_cast<int>(std::ceil(xs[i + 1].x - 1e-9));
      if (x1 > x0) span(y, x0, x1);
    }
  }
}

enum class RegionOp : uint8_t { And, Or, Xor, Diff, Copy };

class Region {
 public:
  Region() = default;
  static Region FromRect(const Rect& r);
  static Region FromPolygon(std::span<const Point> pts, FillMode mode);
  static Region FromEllipse(const Rect& r);

  bool IsEmpty() const { return box_.IsEmpty(); }
  bool IsRect() const { return mask_.empty(); }
  const Rect& Box() const { return box_; }
  bool Contains(int x, int y) const {
    if (!box_.Contains(x, y)) return false;
    if (mask_.empty()) return true;
    return mask_[static_cast<size_t>(y - box_.top) * box_.Width() + (x - box_.left)] != 0;
  }
  void Offset(int dx, int dy);
  static Region Combine(const Region& a, const Region& b, RegionOp op);
  friend bool operator==(const Region& a, const Region& b);

 private:
  void Compact();  // shrink the box to the set pixels; drop the mask when it is full
  Rect box_;
  std::vector<uint8_t> mask_;
};

}  // namespace plat
