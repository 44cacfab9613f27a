#pragma once
// Regions in device pixels: a bounding box with an optional per-pixel mask. Rectangular regions
// (the common clip case) carry no mask. Polygon regions use the alternate or winding fill rule.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace plat {

enum class FillMode : uint8_t { Alternate = 1, Winding = 2 };

// Calls span(y, x0, x1) for every run of pixels [x0, x1) inside the polygon: pixel centres on a
// left or top edge are inside, on a right or bottom edge outside.
void ScanPolygon(std::span<const Point> pts, FillMode mode, const std::function<void(int, int, int)>& span);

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
