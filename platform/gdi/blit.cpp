// Block transfers with ternary raster operations. Unscaled blits and pattern fills under a
// rectangular clip work on whole rows (a copy or a fill where the operation is a plain copy);
// scaled, mirrored or region-clipped ones go pixel by pixel.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"

namespace plat {

namespace {

bool UsesSource(uint8_t idx) { return ((idx >> 2) & 0x33) != (idx & 0x33); }
bool UsesPattern(uint8_t idx) { return ((idx >> 4) & 0x0F) != (idx & 0x0F); }

// The pattern colour of the brush at (x, y); a hollow brush gives black.
ColorRef PatternAt(const Raster& ras, const Brush& b, int x, int y) {
  return b.kind == BrushKind::Hollow ? 0 : ras.BrushColor(b, x, y);
}

// Applies an operation that reads no source to the run [x0, x1) of row y.
void PatternRow(const Raster& ras, const Brush& b, uint8_t idx, ColorRef* row, int y, int x0, int x1) {
  switch (idx) {
    case 0x00: std::fill(row + x0, row + x1, 0u); return;
    case 0xFF: std::fill(row + x0, row + x1, 0xFFFFFFu); return;
    case 0x55:
      for (int x = x0; x < x1; ++x) row[x] = ~row[x] & 0xFFFFFF;
      return;
    case 0xF0:
      if (b.kind != BrushKind::Pattern) {
        std::fill(row + x0, row + x1, PatternAt(ras, b, x0, y));
        return;
      }
      for (int x = x0; x < x1; ++x) row[x] = ras.BrushColor(b, x, y);
      return;
    default:
      for (int x = x0; x < x1; ++x) row[x] = ApplyRop3(idx, PatternAt(ras, b, x, y), 0, row[x]);
  }
}

// Applies an operation with a source to the run [x0, x1) of row y; src holds the source pixel
// of each destination pixel from x0 on.
void SourceRow(const Raster& ras, const Brush& b, uint8_t idx, ColorRef* row, const ColorRef* src, int y, int x0, int x1) {
  const size_t n = static_cast<size_t>(x1 - x0);
  switch (idx) {
    case 0xCC: std::memmove(row + x0, src, n * sizeof(ColorRef)); return;
    case 0x33:
      for (size_t i = 0; i < n; ++i) row[x0 + static_cast<int>(i)] = ~src[i] & 0xFFFFFF;
      return;
    default: break;
  }
  const bool pattern = UsesPattern(idx);
  for (int x = x0; x < x1; ++x) {
    const ColorRef p = pattern ? PatternAt(ras, b, x, y) : 0;
    row[x] = ApplyRop3(idx, p, src[x - x0], row[x]);
  }
}

}  // namespace

bool Dc::PatBlt(int x, int y, int w, int h, uint32_t r3) {
  Raster ras(*this);
  if (!ras.ok()) return false;
  const uint8_t idx = static_cast<uint8_t>(r3 >> 16);
  Rect d = IntersectRects(LpToDp(Rect{x, y, x + w, y + h}), ras.clipBox());
  ras.Touch(d);
  const bool rectClip = !ras.clip_ || ras.clip_->IsRect();
  for (int yy = d.top; yy < d.bottom; ++yy) {
    ColorRef* row = surface_->Row(yy);
    if (rectClip) {
      PatternRow(ras, st_.brush, idx, row, yy, d.left, d.right);
      continue;
    }
    for (int xx = d.left; xx < d.right; ++xx) {
      if (!ras.Visible(xx, yy)) continue;
      row[xx] = ApplyRop3(idx, PatternAt(ras, st_.brush, xx, yy), 0, row[xx]);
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
  Rect vis = IntersectRects(d, ras.clipBox());
  ras.Touch(vis);
  // A blit within one surface reads its source before it is overwritten: whole rows are taken
  // in the order that leaves unread rows alone (each row's source copied first unless it is a
  // plain copy); other blits read from a copy of the surface.
  const bool sameSurface = &src == surface_;

  if (dW == sW && dH == sH && !flipX && !flipY && (!ras.clip_ || ras.clip_->IsRect())) {
    // One source pixel per destination pixel: whole rows. Destination pixels whose source lies
    // outside the source surface are left alone.
    const int x0 = std::max(vis.left, d.left - sL), x1 = std::min(vis.right, d.left - sL + src.width());
    const int y0 = std::max(vis.top, d.top - sT), y1 = std::min(vis.bottom, d.top - sT + src.height());
    if (x0 >= x1 || y0 >= y1) return true;
    const bool upwards = sameSurface && sT < d.top;
    std::vector<ColorRef> tmp;
    for (int k = 0; k < y1 - y0; ++k) {
      const int yy = upwards ? y1 - 1 - k : y0 + k;
      const ColorRef* s = src.Row(sT + (yy - d.top)) + (sL + (x0 - d.left));
      if (sameSurface && idx != 0xCC) {
        tmp.assign(s, s + (x1 - x0));
        s = tmp.data();
      }
      SourceRow(ras, st_.brush, idx, surface_->Row(yy), s, yy, x0, x1);
    }
    return true;
  }

  Surface copy;
  const Surface* from = &src;
  if (sameSurface) {
    copy = src;
    from = &copy;
  }
  const bool combine = (st_.stretch == StretchMode::AndScans || st_.stretch == StretchMode::OrScans);
  const bool isAnd = st_.stretch == StretchMode::AndScans;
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
          if (sx < 0 || sy < 0 || sx >= from->width() || sy >= from->height()) continue;
          ColorRef c = from->Row(sy)[sx];
          s = any ? (isAnd ? (s & c) : (s | c)) : c;
          any = true;
        }
      if (!any) continue;
      row[xx] = ApplyRop3(idx, PatternAt(ras, st_.brush, xx, yy), s, row[xx]);
    }
  }
  return true;
}

}  // namespace plat
