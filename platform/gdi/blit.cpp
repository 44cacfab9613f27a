// Block transfers with ternary raster operations.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"

namespace plat {

namespace {
bool UsesSource(uint8_t idx) { return ((idx >> 2) & 0x33) != (idx & 0x33); }
}  // namespace

bool Dc::PatBlt(int x, int y, int w, int h, uint32_t r3) {
  Raster ras(*this);
  if (!ras.ok()) return false;
  const uint8_t idx = static_cast<uint8_t>(r3 >> 16);
  Rect d = IntersectRects(LpToDp(Rect{x, y, x + w, y + h}), ras.clipBox());
  for (int yy = d.top; yy < d.bottom; ++yy) {
    ColorRef* row = surface_->Row(yy);
    for (int xx = d.left; xx < d.right; ++xx) {
      if (!ras.Visible(xx, yy)) continue;
      ColorRef p = st_.brush.kind == BrushKind::Hollow ? 0 : ras.BrushColor(st_.brush, xx, yy);
      row[xx] = ApplyRop3(idx, p, 0, row[xx]);
    }
  }
  return true;
}

bool Dc::BitBlt(int x, int y, int w, int h, const Dc* src, int xs, int ys, uint32_t r3) {
  return StretchBlt(x, y, w, h, src, xs, ys, w, h, r3);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const Dc* src, int xs, int ys, int ws, int hs, uint32_t r3) {
  const uint8_t idx = static_cast<uint8_t>(r3 >> 16);
  if (!UsesSource(idx) || !src) return PatBlt(x, y, w, h, r3);
  if (!src->surface_) return false;
  Point a = src->LpToDp(Point{xs, ys}), b = src->LpToDp(Point{xs + ws, ys + hs});
  if (src->surface_ == surface_) {
    Surface copy = *surface_;
    return StretchSurface(x, y, w, h, copy, a.x, a.y, b.x - a.x, b.y - a.y, r3);
  }
  return StretchSurface(x, y, w, h, *src->surface_, a.x, a.y, b.x - a.x, b.y - a.y, r3);
}

bool Dc::StretchSurface(int x, int y, int w, int h, const Surface& src, int xs, int ys, int ws, int hs, uint32_t r3) {
  Raster ras(*this);
  if (!ras.ok()) return false;
  const uint8_t idx = static_cast<uint8_t>(r3 >> 16);
  Point a = LpToDp(Point{x, y}), b = LpToDp(Point{x + w, y + h});
  // A negative extent on one side and not the other mirrors the picture.
  bool flipX = (b.x < a.x) != (ws < 0), flipY = (b.y < a.y) != (hs < 0);
  Rect d{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  int sL = std::min(xs, xs + ws), sT = std::min(ys, ys + hs);
  int sW = std::abs(ws), sH = std::abs(hs);
  if (d.IsEmpty() || sW == 0 || sH == 0) return false;
  const int dW = d.Width(), dH = d.Height();
  const bool combine = (st_.stretch == StretchMode::AndScans || st_.stretch == StretchMode::OrScans);
  const bool isAnd = st_.stretch == StretchMode::AndScans;
  Rect vis = IntersectRects(d, ras.clipBox());
  for (int yy = vis.top; yy < vis.bottom; ++yy) {
    int i = flipY ? (d.bottom - 1 - yy) : (yy - d.top);
    int sy0 = sT + static_cast<int>(static_cast<long long>(i) * sH / dH);
    int sy1 = sT + static_cast<int>(static_cast<long long>(i + 1) * sH / dH);
    if (sy1 <= sy0 || !combine) sy1 = sy0 + 1;
    ColorRef* row = surface_->Row(yy);
    for (int xx = vis.left; xx < vis.right; ++xx) {
      if (!ras.Visible(xx, yy)) continue;
      int j = flipX ? (d.right - 1 - xx) : (xx - d.left);
      int sx0 = sL + static_cast<int>(static_cast<long long>(j) * sW / dW);
      int sx1 = sL + static_cast<int>(static_cast<long long>(j + 1) * sW / dW);
      if (sx1 <= sx0 || !combine) sx1 = sx0 + 1;
      bool any = false;
      ColorRef s = isAnd ? 0xFFFFFF : 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
          ColorRef c = src.Row(sy)[sx];
          s = any ? (isAnd ? (s & c) : (s | c)) : c;
          any = true;
        }
      if (!any) continue;
      ColorRef p = st_.brush.kind == BrushKind::Hollow ? 0 : ras.BrushColor(st_.brush, xx, yy);
      row[xx] = ApplyRop3(idx, p, s, row[xx]);
    }
  }
  return true;
}

}  // namespace plat
