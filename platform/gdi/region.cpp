/*
 * Builds, moves, combines and compares pixel regions. Polygons, ellipses and most combinations are
 * first drawn into a mask over a bounding box, one byte per pixel in row order, and then pass
 * through Compact, which tightens the box and drops a mask with no gaps. The rest relies on that
 * form: an empty mask means that the whole box is inside, and the mask is indexed from the box's
 * corner.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>

namespace plat {

// The full int range leaves the row limits to ScanPolygonRows, which cuts them to the polygon's
// own rows.
void ScanPolygon(std::span<const Point> pts, FillMode mode, const std::function<void(int, int, int)>& span) {
  ScanPolygonRows(pts, mode, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), span);
}

Region Region::FromRect(const Rect& r) {
  Region g;
  if (!r.IsEmpty()) g.box_ = r;
  return g;
}

Region Region::FromPolygon(std::span<const Point> pts, FillMode mode) {
  Region g;
  if (pts.size() < 3) return g;
  // The largest x and y serve as exclusive edges, which fits the scan rule that leaves pixels on
  // right and bottom edges out.
  Rect box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const Point& p : pts) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  if (box.IsEmpty()) return g;
  g.box_ = box;
  g.mask_.assign(static_cast<size_t>(box.Width()) * box.Height(), 0);
  ScanPolygonRows(pts, mode, box.top, box.bottom, [&](int y, int x0, int x1) {
    x0 = std::max(x0, box.left);
    x1 = std::min(x1, box.right);
    for (int x = x0; x < x1; ++x) g.mask_[static_cast<size_t>(y - box.top) * box.Width() + (x - box.left)] = 1;
  });
  g.Compact();
  return g;
}

Region Region::FromEllipse(const Rect& r) {
  Region g;
  if (r.IsEmpty()) return g;
  g.box_ = r;
  g.mask_.assign(static_cast<size_t>(r.Width()) * r.Height(), 0);
  // The centre is taken between pixel centres, hence the - 1. For a 4x4 box at 0, cx = 1.5 and a =
  // 2; row 0 has dy = -0.75 and dx about 1.32, so pixels 1 and 2 are set.
  double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  double a = r.Width() / 2.0, b = r.Height() / 2.0;
  for (int y = r.top; y < r.bottom; ++y) {
    double dy = (y - cy) / b;
    if (dy * dy > 1.0) continue;
    double dx = a * std::sqrt(1.0 - dy * dy);
    for (int x = r.left; x < r.right; ++x)
      if (std::fabs(x - cx) <= dx) g.mask_[static_cast<size_t>(y - r.top) * r.Width() + (x - r.left)] = 1;
  }
  g.Compact();
  return g;
}

// Moving the box is enough because the mask is relative to it. An empty region keeps its box, so
// it still equals other empty ones.
void Region::Offset(int dx, int dy) {
  if (box_.IsEmpty()) return;
  box_.left += dx;
  box_.right += dx;
  box_.top += dy;
  box_.bottom += dy;
}

void Region::Compact() {
  if (mask_.empty() || box_.IsEmpty()) return;
  int w = box_.Width();
  // Starts inside out, so the first set pixel replaces all four edges.
  Rect used{box_.right, box_.bottom, box_.left, box_.top};
  bool any = false;
  for (int y = 0; y < box_.Height(); ++y)
    for (int x = 0; x < w; ++x)
      if (mask_[static_cast<size_t>(y) * w + x]) {
        any = true;
        used.left = std::min(used.left, box_.left + x);
        used.right = std::max(used.right, box_.left + x + 1);
        used.top = std::min(used.top, box_.top + y);
        used.bottom = std::max(used.bottom, box_.top + y + 1);
      }
  if (!any) {
    box_ = Rect{};
    mask_.clear();
    return;
  }
  std::vector<uint8_t> m(static_cast<size_t>(used.Width()) * used.Height());
  bool full = true;
  for (int y = used.top; y < used.bottom; ++y)
    for (int x = used.left; x < used.right; ++x) {
      // Reads with the old box and width, so box_ may change only after this copy is finished.
      uint8_t v = mask_[static_cast<size_t>(y - box_.top) * w + (x - box_.left)];
      m[static_cast<size_t>(y - used.top) * used.Width() + (x - used.left)] = v;
      full = full && v;
    }
  box_ = used;
  if (full) mask_.clear();
  else mask_ = std::move(m);
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
  if (op == RegionOp::Copy) return a;
  // Two rectangles meet in a rectangle, which needs no mask.
  if (op == RegionOp::And && a.IsRect() && b.IsRect()) return FromRect(IntersectRects(a.box_, b.box_));
  // The smallest box sure to hold the result: a difference cannot reach outside a.
  Rect box = op == RegionOp::And ? IntersectRects(a.box_, b.box_)
             : op == RegionOp::Diff ? a.box_
                                    : UnionRects(a.box_, b.box_);
  Region g;
  if (box.IsEmpty()) return g;
  g.box_ = box;
  g.mask_.assign(static_cast<size_t>(box.Width()) * box.Height(), 0);
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      // Contains is false outside a region's own box, so the two boxes need not line up. Joining
      // columns 0-1 with columns 4-5 of one row gives a box of six columns with 2 and 3 left
      // clear.
      bool ia = a.Contains(x, y), ib = b.Contains(x, y);
      bool v = op == RegionOp::And ? (ia && ib) : op == RegionOp::Or ? (ia || ib) : op == RegionOp::Xor ? (ia != ib) : (ia && !ib);
      g.mask_[static_cast<size_t>(y - box.top) * box.Width() + (x - box.left)] = v;
    }
  g.Compact();
  return g;
}

// Compares pixels through Contains and not the masks. Differing boxes settle it early, as
// compacted boxes fit their pixels tightly.
bool operator==(const Region& a, const Region& b) {
  if (a.box_ != b.box_) return false;
  for (int y = a.box_.top; y < a.box_.bottom; ++y)
    for (int x = a.box_.left; x < a.box_.right; ++x)
      if (a.Contains(x, y) != b.Contains(x, y)) return false;
  return true;
}

}  // namespace plat
