#pragma once
// Internal pixel pipeline of the device context: clipping, raster operations, brushes and the
// pen's style pattern. Not part of the public interface.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/dc.h"

namespace plat {

// Applies a binary raster operation to one RGB value.
inline ColorRef ApplyRop2(Rop2 op, ColorRef pen, ColorRef dst) {
  const unsigned t = static_cast<unsigned>(op) - 1;
  ColorRef r = 0;
  if (t & 1) r |= ~pen & ~dst;
  if (t & 2) r |= ~pen & dst;
  if (t & 4) r |= pen & ~dst;
  if (t & 8) r |= pen & dst;
  return r & 0xFFFFFF;
}

// Applies a ternary raster operation (its index byte) to pattern, source and destination.
inline ColorRef ApplyRop3(uint8_t idx, ColorRef p, ColorRef s, ColorRef d) {
  switch (idx) {
    case 0xCC: return s;
    case 0xEE: return s | d;
    case 0x88: return s & d;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  ColorRef r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(idx & (1u << i))) continue;
    ColorRef term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & 0xFFFFFF;
}

// Calls f(x, y) for the pixels of the line from a towards b, b itself left out.
template <typename F>
void ForEachLinePixel(Point a, Point b, F&& f) {
  int dx = b.x > a.x ? b.x - a.x : a.x - b.x, dy = b.y > a.y ? b.y - a.y : a.y - b.y;
  int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
  int n = std::max(dx, dy);
  int x = a.x, y = a.y;
  if (dx >= dy) {
    int err = dx / 2;
    for (int i = 0; i < n; ++i) {
      f(x, y);
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i < n; ++i) {
      f(x, y);
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

class Raster {
 public:
  explicit Raster(const Dc& dc);
  bool ok() const { return s_ != nullptr && !clipBox_.IsEmpty(); }
  const Rect& clipBox() const { return clipBox_; }
  // Adds a device rectangle that the drawing call may change to the context's drawn bounds.
  void Touch(const Rect& r) {
    Rect v = IntersectRects(r, clipBox_);
    if (!v.IsEmpty()) *drawn_ = UnionRects(*drawn_, v);
  }
  bool Visible(int x, int y) const {
    return clipBox_.Contains(x, y) && (!clip_ || clip_->IsRect() || clip_->Contains(x, y));
  }
  // One pixel with the context's binary raster operation.
  void Put(int x, int y, ColorRef rgb) {
    if (!Visible(x, y)) return;
    ColorRef& d = s_->Row(y)[x];
    d = ApplyRop2(rop2_, rgb, d);
  }
  ColorRef BrushColor(const Brush& b, int x, int y) const {
    if (b.kind == BrushKind::Pattern) return b.tile[((y - org_.y) & 7) * 8 + ((x - org_.x) & 7)] & 0xFFFFFF;
    return resolvedBrush_;
  }
  // A run [x0, x1) of row y painted with the brush through the binary raster operation.
  void BrushSpan(const Brush& b, int y, int x0, int x1, bool useRop2 = true);
  // A run [x0, x1) of row y painted with one colour through the binary raster operation.
  void ColorSpan(int y, int x0, int x1, ColorRef rgb);

  Surface* s_;
  Rop2 rop2_;
  Point org_;
  const Region* clip_;
  Rect clipBox_;
  Rect* drawn_;
  ColorRef resolvedBrush_ = 0;
};

// Collects the pixels of one outline in drawing order and paints them with the pen: the style
// pattern for one-pixel pens, discs and capsules of the pen's width for wide pens. Pixels are
// painted once even when the figure passes them twice (masked mode). Wide pens are drawn as row
// spans of their outline (one per row of each capsule, one per row of the disc around each run
// of outline pixels): painted as they come under raster operations that give the same pixel
// when repeated, else gathered and painted once each, overlaps joined, when flushed.
class PenPainter {
 public:
  PenPainter(Dc& dc, Raster& r, int& styleLen, bool masked, const Rect& deviceBox);
  ~PenPainter() { Flush(); }
  bool wide() const { return width_ > 1; }
  bool null() const { return null_; }
  void Pixel(int x, int y);
  // The segment from a to b; the end pixel is left out for one-pixel pens when excludeEnd.
  void Segment(Point a, Point b, bool excludeEnd = true);
  void Flush();

 private:
  // Inclusive pixel run [x0, x1] of one row.
  struct Span {
    int y, x0, x1;
  };
  void Mark(int x, int y, uint8_t v);
  void Capsule(double ax, double ay, double bx, double by);
  void AddSpan(int y, int x0, int x1);
  // The discs around the pixels xa..xb of row y; those around the pixels ya..yb of column x.
  void DiscRun(int y, int xa, int xb);
  void Upright(int x, int ya, int yb);
  void EndRun();
  Raster& r_;
  int& styleLen_;
  bool null_ = false;
  bool masked_ = false;
  int width_ = 1;
  ColorRef color_ = 0;
  ColorRef bk_ = 0;
  bool opaqueGaps_ = false;
  const int* pattern_ = nullptr;
  int patternN_ = 0;
  int patternTotal_ = 0;
  Rect box_;
  // One-pixel masked mode: the value of each marked pixel of the box and the pixels marked.
  std::vector<uint8_t> mask_;
  std::vector<Point> marked_;
  // Wide pens: the disc of one pixel as the run [discL_[i], discR_[i]] around it on row
  // i - discR_.size() / 2 (empty rows have discL_ > discR_), the run of outline pixels waiting
  // for its disc, and the collected spans.
  std::vector<int> discL_, discR_;
  int runY_ = 0, runX0_ = 0, runX1_ = -1;
  bool paintNow_ = false;
  std::vector<Span> spans_;
};

}  // namespace plat
