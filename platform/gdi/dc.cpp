#include "platform/gdi/dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/gdi/raster.h"

namespace plat {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRound(long long a, long long b, long long c) {
  if (b == c && c != 0) return static_cast<int>(a);  // the rounding below gives a itself; spares two divisions
  if (c == 0) return 0;
  long long n = a * b;
  bool neg = (n < 0) != (c < 0);
  long long q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
  return static_cast<int>(neg ? -q : q);
}

// Style patterns of one-pixel pens in device pixels: on, off, on, off ...
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Raster

Raster::Raster(const Dc& dc)
    : s_(dc.surface_), rop2_(dc.st_.rop2), org_(dc.st_.brushOrg),
      clip_(dc.st_.clip ? &*dc.st_.clip : nullptr), drawn_(&dc.drawn_) {
  if (s_) {
    clipBox_ = s_->bounds();
    if (clip_) clipBox_ = IntersectRects(clipBox_, clip_->Box());
  }
  resolvedBrush_ = dc.ResolveColor(dc.st_.brush.color);
}

void Raster::BrushSpan(const Brush& b, int y, int x0, int x1, bool useRop2) {
  if (b.kind == BrushKind::Hollow || y < clipBox_.top || y >= clipBox_.bottom) return;
  x0 = std::max(x0, clipBox_.left);
  x1 = std::min(x1, clipBox_.right);
  if (x0 >= x1) return;
  ColorRef* row = s_->Row(y);
  const bool masked = clip_ && !clip_->IsRect();
  if (!masked && (!useRop2 || rop2_ == Rop2::CopyPen)) {
    if (b.kind == BrushKind::Solid) {
      std::fill(row + x0, row + x1, resolvedBrush_);
      return;
    }
    // The first eight pixels from the tile's row, then copies of what is already painted.
    const ColorRef* tile = b.tile.data() + ((y - org_.y) & 7) * 8;
    const int n = x1 - x0;
    for (int x = x0; x < x0 + std::min(n, 8); ++x) row[x] = tile[(x - org_.x) & 7] & 0xFFFFFF;
    for (int done = 8; done < n; done *= 2)
      std::memcpy(row + x0 + done, row + x0, static_cast<size_t>(std::min(done, n - done)) * sizeof(ColorRef));
    return;
  }
  for (int x = x0; x < x1; ++x) {
    if (masked && !clip_->Contains(x, y)) continue;
    ColorRef c = BrushColor(b, x, y);
    row[x] = useRop2 ? ApplyRop2(rop2_, c, row[x]) : c;
  }
}

void Raster::ColorSpan(int y, int x0, int x1, ColorRef rgb) {
  if (y < clipBox_.top || y >= clipBox_.bottom) return;
  x0 = std::max(x0, clipBox_.left);
  x1 = std::min(x1, clipBox_.right);
  if (x0 >= x1) return;
  ColorRef* row = s_->Row(y);
  const bool masked = clip_ && !clip_->IsRect();
  if (!masked && rop2_ == Rop2::CopyPen) {
    std::fill(row + x0, row + x1, rgb & 0xFFFFFF);
    return;
  }
  for (int x = x0; x < x1; ++x) {
    if (masked && !clip_->Contains(x, y)) continue;
    row[x] = ApplyRop2(rop2_, rgb, row[x]);
  }
}

// ---------------------------------------------------------------------------------------------
// PenPainter

PenPainter::PenPainter(Dc& dc, Raster& r, int& styleLen, bool masked, const Rect& deviceBox)
    : r_(r), styleLen_(styleLen), masked_(masked) {
  const Pen& p = dc.pen();
  null_ = p.style == PenStyle::Null;
  width_ = std::max(1, dc.ScaleX(p.width));
  color_ = dc.ResolveColor(p.color);
  bk_ = dc.ResolveColor(dc.st_.bkColor);
  opaqueGaps_ = dc.st_.bkMode == BkMode::Opaque;
  if (width_ == 1) {
    switch (p.style) {
      case PenStyle::Dash: pattern_ = kDash; patternN_ = 2; break;
      case PenStyle::Dot: pattern_ = kDot; patternN_ = 2; break;
      case PenStyle::DashDot: pattern_ = kDashDot; patternN_ = 4; break;
      case PenStyle::DashDotDot: pattern_ = kDashDotDot; patternN_ = 6; break;
      default: break;
    }
    for (int i = 0; i < patternN_; ++i) patternTotal_ += pattern_[i];
  }
  if (width_ > 1) masked_ = true;
  if (!null_) {
    // A one-pixel pen stays on the points of the figure; a wide one within its mask box.
    const int m = width_ > 1 ? width_ / 2 + 2 : 0;
    r_.Touch(Rect{deviceBox.left - m, deviceBox.top - m, deviceBox.right + m, deviceBox.bottom + m});
  }
  if (masked_ && !null_) {
    int m = width_ / 2 + 2;
    box_ = IntersectRects(Rect{deviceBox.left - m, deviceBox.top - m, deviceBox.right + m, deviceBox.bottom + m},
                          r_.clipBox());
    if (width_ == 1 && !box_.IsEmpty()) mask_.assign(static_cast<size_t>(box_.Width()) * box_.Height(), 0);
  }
  // Painting a pixel twice with these operations leaves what painting it once does, so their
  // spans are painted as they come; the others are gathered and painted once each.
  const Rop2 op = r_.rop2_;
  paintNow_ = op == Rop2::CopyPen || op == Rop2::Black || op == Rop2::White || op == Rop2::Nop ||
              op == Rop2::MaskPen || op == Rop2::MergePen;
  if (width_ > 1 && !null_) {
    // The pixels of the disc around one pixel: centres closer than half the width, the disc of
    // an even width centred half a pixel up and left. In halves of a pixel: (2dx + o)^2 +
    // (2dy + o)^2 < width^2 with o = 1 for even widths.
    const int o = width_ % 2 == 0 ? 1 : 0, reach = width_ / 2 + 1;
    const long long w2 = static_cast<long long>(width_) * width_;
    discL_.assign(static_cast<size_t>(2 * reach + 1), 1);
    discR_.assign(static_cast<size_t>(2 * reach + 1), 0);
    for (int dy = -reach; dy <= reach; ++dy) {
      const long long ey = 2LL * dy + o, rem = w2 - ey * ey;
      if (rem <= 1) continue;
      // s: the largest value with s^2 < rem; the row holds the dx with |2dx + o| <= s.
      long long s = static_cast<long long>(std::sqrt(static_cast<double>(rem - 1)));
      while (s * s > rem - 1) --s;
      while ((s + 1) * (s + 1) <= rem - 1) ++s;
      const size_t i = static_cast<size_t>(dy + reach);
      if (o == 0) {
        discL_[i] = static_cast<int>(-(s / 2));
        discR_[i] = static_cast<int>(s / 2);
      } else {
        discL_[i] = static_cast<int>(-((s - 1) / 2) - 1);
        discR_[i] = static_cast<int>((s - 1) / 2);
      }
    }
  }
}

void PenPainter::Mark(int x, int y, uint8_t v) {
  if (!box_.Contains(x, y)) return;
  uint8_t& m = mask_[static_cast<size_t>(y - box_.top) * box_.Width() + (x - box_.left)];
  if (!m) {
    m = v;
    marked_.push_back({x, y});
  }
}

void PenPainter::AddSpan(int y, int x0, int x1) {
  if (y < box_.top || y >= box_.bottom) return;
  x0 = std::max(x0, box_.left);
  x1 = std::min(x1, box_.right - 1);
  if (x0 > x1) return;
  if (paintNow_) {
    r_.ColorSpan(y, x0, x1 + 1, color_);
  } else {
    spans_.push_back({y, x0, x1});
  }
}

void PenPainter::DiscRun(int y, int xa, int xb) {
  const int n = static_cast<int>(discL_.size()), half = n / 2;
  for (int i = std::max(0, box_.top - y + half); i < std::min(n, box_.bottom - y + half); ++i)
    if (discL_[static_cast<size_t>(i)] <= discR_[static_cast<size_t>(i)])
      AddSpan(y + i - half, xa + discL_[static_cast<size_t>(i)], xb + discR_[static_cast<size_t>(i)]);
}

void PenPainter::EndRun() {
  if (runX1_ < runX0_) return;
  DiscRun(runY_, runX0_, runX1_);
  runX1_ = runX0_ - 1;
}

void PenPainter::Pixel(int x, int y) {
  if (null_) return;
  if (width_ > 1) {
    // Neighbouring outline pixels of one row share their discs: the discs of a run of pixels
    // cover, on each row, the disc's run stretched by the length of the run.
    if (runX1_ >= runX0_ && y == runY_ && x >= runX0_ - 1 && x <= runX1_ + 1) {
      runX0_ = std::min(runX0_, x);
      runX1_ = std::max(runX1_, x);
      return;
    }
    EndRun();
    runY_ = y;
    runX0_ = runX1_ = x;
    return;
  }
  uint8_t v = 1;
  if (patternN_) {
    int pos = styleLen_ % patternTotal_;
    ++styleLen_;
    int i = 0;
    while (pos >= pattern_[i]) pos -= pattern_[i++];
    if (i & 1) {
      if (!opaqueGaps_) return;
      v = 2;
    }
  }
  if (masked_) {
    Mark(x, y, v);
  } else {
    r_.Put(x, y, v == 1 ? color_ : bk_);
  }
}

void PenPainter::Upright(int x, int ya, int yb) {
  // Row y takes the widest disc row among those of the centres ya..yb: the one nearest the
  // disc's middle (row 0, or rows -1 and 0 for an even width whose disc sits half a pixel up).
  const int n = static_cast<int>(discL_.size()), half = n / 2, o = width_ % 2 == 0 ? 1 : 0;
  for (int y = std::max(ya - half, box_.top); y <= std::min(yb + half, box_.bottom - 1); ++y) {
    const int lo = y - yb, hi = y - ya;  // the disc rows that fall on row y
    int best = std::clamp(0, lo, hi);
    for (int dy : {lo, hi, std::clamp(-1, lo, hi)})
      if (std::abs(2 * dy + o) < std::abs(2 * best + o)) best = dy;
    if (best < -half || best > half) continue;
    const size_t i = static_cast<size_t>(best + half);
    if (discL_[i] <= discR_[i]) AddSpan(y, x + discL_[i], x + discR_[i]);
  }
}

void PenPainter::Capsule(double ax, double ay, double bx, double by) {
  if (box_.IsEmpty()) return;
  // Pixels whose centre lies within half the width of the segment; even widths are centred half
  // a pixel up and left so that a width of n covers n rows of a horizontal line.
  double half = width_ / 2.0;
  if (width_ % 2 == 0) {
    ax -= 0.5; ay -= 0.5; bx -= 0.5; by -= 0.5;
  }
  int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half)), x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half));
  int y0 = static_cast<int>(std::floor(std::min(ay, by) - half)), y1 = static_cast<int>(std::ceil(std::max(ay, by) + half));
  x0 = std::max(x0, box_.left);
  y0 = std::max(y0, box_.top);
  x1 = std::min(x1, box_.right - 1);
  y1 = std::min(y1, box_.bottom - 1);
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  auto inside = [&](int x, int y) {
    double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
    return ex * ex + ey * ey < half * half;
  };
  const double len = std::sqrt(len2), rdx = dx != 0 ? 1 / dx : 0, rdy = dy != 0 ? 1 / dy : 0;
  // The run of row y: the union of the band along the segment (within half the width of its
  // line, between the perpendiculars at its ends) and the discs at its ends, which is the row
  // of the capsule. Ends that fall on a pixel centre or very near one are left to the pixel
  // test, as rounding may tip them either way.
  auto estimate = [&](int y, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    auto add = [&](double a, double b) {
      if (a > b) std::swap(a, b);
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    };
    for (const auto& [ex, ey] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      const double h2 = half * half - (y - ey) * (y - ey);
      if (h2 > 0) add(ex - std::sqrt(h2), ex + std::sqrt(h2));
    }
    if (len2 <= 0) return;
    double blo = -std::numeric_limits<double>::infinity(), bhi = -blo;
    auto clip = [&](double a, double b) {
      if (a > b) std::swap(a, b);
      blo = std::max(blo, a);
      bhi = std::min(bhi, b);
    };
    const double cross = (y - ay) * dx;
    if (dy != 0) {
      clip(ax + (cross - half * len) * rdy, ax + (cross + half * len) * rdy);
    } else if (std::abs(cross) >= half * len) {
      return;
    }
    const double along = (y - ay) * dy;
    if (dx != 0) {
      clip(ax - along * rdx, ax + (len2 - along) * rdx);
    } else if (along < 0 || along > len2) {
      return;
    }
    if (blo <= bhi) add(blo, bhi);
  };
  // The capsule is convex: each row's pixels form one run around the point of the row nearest
  // the segment. The run is walked outwards from there, starting each side at the estimated
  // end and stepping to where the pixel test changes.
  for (int y = y0; y <= y1; ++y) {
    double seed;
    if (ay != by && y >= std::min(ay, by) && y <= std::max(ay, by)) seed = ax + (y - ay) * dx / dy;
    else seed = std::abs(y - ay) <= std::abs(y - by) ? ax : bx;
    const int s0 = static_cast<int>(std::floor(seed));
    double lo, hi;
    estimate(y, lo, hi);
    auto nearCentre = [](double v) { return std::abs(v - std::nearbyint(v)) < 1e-6 + 1e-12 * std::abs(v); };
    if (lo <= hi && !nearCentre(lo) && !nearCentre(hi)) {
      // The run holds the pixels strictly between lo and hi; the walk from the seed reaches
      // them all on the sides whose first pixel is inside.
      const double cl = std::ceil(lo), fh = std::floor(hi);
      int l = s0 + 1, r = s0;
      if (s0 >= x0 && cl <= s0 && s0 <= fh) l = static_cast<int>(std::max(cl, static_cast<double>(x0)));
      if (s0 + 1 <= x1 && cl <= s0 + 1 && s0 + 1 <= fh) r = static_cast<int>(std::min(fh, static_cast<double>(x1)));
      if (l <= r) AddSpan(y, l, r);
      continue;
    }
    // A pixel at the estimated end that passes the test lies in the run with the seed, which
    // is then in the run too; otherwise the seed decides whether that side has any pixels.
    int l = s0 + 1, r = s0;
    if (s0 >= x0) {
      int e = lo >= s0 ? s0 : lo <= x0 ? x0 : static_cast<int>(std::ceil(lo));
      if (inside(e, y)) {
        while (e > x0 && inside(e - 1, y)) --e;
        l = e;
      } else if (e < s0 && inside(s0, y)) {
        while (!inside(e, y)) ++e;
        l = e;
      }
    }
    if (s0 + 1 <= x1) {
      int e = hi <= s0 + 1 ? s0 + 1 : hi >= x1 ? x1 : static_cast<int>(std::floor(hi));
      if (inside(e, y)) {
        while (e < x1 && inside(e + 1, y)) ++e;
        r = e;
      } else if (e > s0 + 1 && inside(s0 + 1, y)) {
        while (!inside(e, y)) --e;
        r = e;
      }
    }
    if (l <= r) AddSpan(y, l, r);
  }
}

void PenPainter::Segment(Point a, Point b, bool excludeEnd) {
  if (null_) return;
  if (width_ > 1) {
    // A level or upright segment is the union of the discs around its pixels (their centres
    // lie on the segment, and a pixel beside it is as far from it as from the nearest disc
    // centre); other segments are measured pixel by pixel.
    if (a.y == b.y) {
      if (!box_.IsEmpty()) DiscRun(a.y, std::min(a.x, b.x), std::max(a.x, b.x));
    } else if (a.x == b.x) {
      if (!box_.IsEmpty()) Upright(a.x, std::min(a.y, b.y), std::max(a.y, b.y));
    } else {
      Capsule(a.x, a.y, b.x, b.y);
    }
    return;
  }
  ForEachLinePixel(a, b, [this](int x, int y) { Pixel(x, y); });
  if (!excludeEnd) Pixel(b.x, b.y);
}

void PenPainter::Flush() {
  if (width_ > 1) {
    EndRun();
    if (spans_.empty()) return;
    // Overlapping spans of one row are painted once, so that a raster operation such as
    // exclusive-or sees each pixel once.
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    Span cur = spans_[0];
    for (size_t i = 1; i < spans_.size(); ++i) {
      const Span& s = spans_[i];
      if (s.y == cur.y && s.x0 <= cur.x1 + 1) {
        cur.x1 = std::max(cur.x1, s.x1);
        continue;
      }
      r_.ColorSpan(cur.y, cur.x0, cur.x1 + 1, color_);
      cur = s;
    }
    r_.ColorSpan(cur.y, cur.x0, cur.x1 + 1, color_);
    spans_.clear();
    return;
  }
  for (const Point& p : marked_) {
    uint8_t v = mask_[static_cast<size_t>(p.y - box_.top) * box_.Width() + (p.x - box_.left)];
    r_.Put(p.x, p.y, v == 1 ? color_ : bk_);
  }
  marked_.clear();
  mask_.clear();
}

// ---------------------------------------------------------------------------------------------
// State, objects and attributes

Dc::Dc(Surface* target) : surface_(target) { st_.palette = DefaultPalette(); }

Surface* Dc::SelectBitmap(Surface* s) {
  Surface* old = surface_;
  surface_ = s;
  return old;
}

int Dc::GetDeviceCaps(DeviceCap cap) const {
  switch (cap) {
    case DeviceCap::BitsPixel: return 32;
    case DeviceCap::Planes: return 1;
    case DeviceCap::RasterCaps: return kRcBitBlt | kRcBitmap64 | kRcDiBitmap | kRcDibToDev | kRcStretchBlt;
    case DeviceCap::HorzRes: return surface_ ? surface_->width() : 0;
    case DeviceCap::VertRes: return surface_ ? surface_->height() : 0;
    case DeviceCap::NumColors: return -1;
    case DeviceCap::SizePalette: return 0;
  }
  return 0;
}

int Dc::SaveDc() {
  saved_.push_back(st_);
  return static_cast<int>(saved_.size());
}

bool Dc::RestoreDc(int level) {
  int n = static_cast<int>(saved_.size());
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return false;
  st_ = saved_[static_cast<size_t>(level - 1)];
  saved_.resize(static_cast<size_t>(level - 1));
  return true;
}

Pen Dc::SelectPen(const Pen& p) { return std::exchange(st_.pen, p); }
Brush Dc::SelectBrush(const Brush& b) { return std::exchange(st_.brush, b); }
Font Dc::SelectFont(const Font& f) { return std::exchange(st_.font, f); }

PalettePtr Dc::SelectPalette(PalettePtr p, bool /*background*/) {
  if (!p) p = DefaultPalette();
  return std::exchange(st_.palette, std::move(p));
}

int Dc::RealizePalette() {
  if (surface_) surface_->SetPalette(st_.palette);
  return st_.palette ? static_cast<int>(st_.palette->entries.size()) : 0;
}

Rop2 Dc::SetRop2(Rop2 r) {
  if (static_cast<int>(r) < 1 || static_cast<int>(r) > 16) return st_.rop2;
  return std::exchange(st_.rop2, r);
}
BkMode Dc::SetBkMode(BkMode m) { return std::exchange(st_.bkMode, m); }
ColorRef Dc::SetBkColor(ColorRef c) { return std::exchange(st_.bkColor, c); }
ColorRef Dc::SetTextColor(ColorRef c) { return std::exchange(st_.textColor, c); }
FillMode Dc::SetPolyFillMode(FillMode m) { return std::exchange(st_.polyFill, m); }
StretchMode Dc::SetStretchBltMode(StretchMode m) { return std::exchange(st_.stretch, m); }
Point Dc::SetBrushOrg(Point p) { return std::exchange(st_.brushOrg, p); }
void Dc::SetCodePage(int codePage) { st_.codePage = codePage; }

ColorRef Dc::ResolveColor(ColorRef c) const {
  switch (c >> 24) {
    case 1: {
      unsigned i = c & 0xFFFF;
      if (st_.palette && i < st_.palette->entries.size()) return st_.palette->entries[i] & 0xFFFFFF;
      return 0;
    }
    case 2: {
      ColorRef rgb = c & 0xFFFFFF;
      if (!st_.palette || st_.palette == DefaultPalette()) return rgb;
      int i = NearestPaletteIndex(*st_.palette, rgb);
      return i < 0 ? rgb : st_.palette->entries[static_cast<size_t>(i)] & 0xFFFFFF;
    }
    default: return c & 0xFFFFFF;
  }
}

// ---------------------------------------------------------------------------------------------
// Mapping

MapMode Dc::SetMapMode(MapMode m) {
  MapMode old = st_.mapMode;
  st_.mapMode = m;
  if (m == MapMode::Text) {
    st_.winExt = {1, 1};
    st_.vpExt = {1, 1};
  }
  return old;
}
Point Dc::SetWindowOrg(Point p) { return std::exchange(st_.winOrg, p); }
Point Dc::SetViewportOrg(Point p) { return std::exchange(st_.vpOrg, p); }
Point Dc::SetWindowExt(Point e) {
  if (st_.mapMode != MapMode::Anisotropic || e.x == 0 || e.y == 0) return st_.winExt;
  return std::exchange(st_.winExt, e);
}
Point Dc::SetViewportExt(Point e) {
  if (st_.mapMode != MapMode::Anisotropic || e.x == 0 || e.y == 0) return st_.vpExt;
  return std::exchange(st_.vpExt, e);
}

Point Dc::LpToDp(Point p) const {
  if (st_.mapMode == MapMode::Text) return {p.x - st_.winOrg.x + st_.vpOrg.x, p.y - st_.winOrg.y + st_.vpOrg.y};
  return {MulDivRound(p.x - st_.winOrg.x, st_.vpExt.x, st_.winExt.x) + st_.vpOrg.x,
          MulDivRound(p.y - st_.winOrg.y, st_.vpExt.y, st_.winExt.y) + st_.vpOrg.y};
}

Point Dc::DpToLp(Point p) const {
  if (st_.mapMode == MapMode::Text) return {p.x - st_.vpOrg.x + st_.winOrg.x, p.y - st_.vpOrg.y + st_.winOrg.y};
  return {MulDivRound(p.x - st_.vpOrg.x, st_.winExt.x, st_.vpExt.x) + st_.winOrg.x,
          MulDivRound(p.y - st_.vpOrg.y, st_.winExt.y, st_.vpExt.y) + st_.winOrg.y};
}

Rect Dc::LpToDp(const Rect& r) const {
  Point a = LpToDp(Point{r.left, r.top}), b = LpToDp(Point{r.right, r.bottom});
  return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int Dc::ScaleX(int v) const {
  if (st_.mapMode == MapMode::Text) return std::abs(v);
  return std::abs(MulDivRound(v, st_.vpExt.x, st_.winExt.x));
}
int Dc::ScaleY(int v) const {
  if (st_.mapMode == MapMode::Text) return std::abs(v);
  return std::abs(MulDivRound(v, st_.vpExt.y, st_.winExt.y));
}

// ---------------------------------------------------------------------------------------------
// Clipping

void Dc::SelectClipRgn(const std::optional<Region>& rgn) { st_.clip = rgn; }

void Dc::IntersectClipRect(const Rect& logical) {
  Region r = Region::FromRect(LpToDp(logical));
  if (!st_.clip) {
    st_.clip = r;
  } else {
    st_.clip = Region::Combine(*st_.clip, r, RegionOp::And);
  }
}

Rect Dc::GetClipBox() const {
  Rect d = st_.clip ? st_.clip->Box() : (surface_ ? surface_->bounds() : Rect{});
  if (surface_) d = IntersectRects(d, surface_->bounds());
  Point a = DpToLp(Point{d.left, d.top}), b = DpToLp(Point{d.right, d.bottom});
  return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// ---------------------------------------------------------------------------------------------
// Pixels and lines

ColorRef Dc::SetPixel(int x, int y, ColorRef c) {
  Raster r(*this);
  Point d = LpToDp(Point{x, y});
  if (!r.ok() || !r.Visible(d.x, d.y)) return 0xFFFFFFFFu;
  ColorRef rgb = ResolveColor(c);
  surface_->Set(d.x, d.y, rgb);
  r.Touch(Rect{d.x, d.y, d.x + 1, d.y + 1});
  return rgb;
}

ColorRef Dc::GetPixel(int x, int y) const {
  if (!surface_) return 0xFFFFFFFFu;
  Point d = LpToDp(Point{x, y});
  if (st_.clip && !st_.clip->Contains(d.x, d.y)) return 0xFFFFFFFFu;
  return surface_->Get(d.x, d.y);
}

Point Dc::MoveTo(int x, int y) {
  st_.styleLen = 0;
  return std::exchange(st_.cur, Point{x, y});
}

namespace {
Rect DeviceBoxOf(std::span<const Point> pts) {
  Rect b{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (const Point& p : pts) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x + 1);
    b.bottom = std::max(b.bottom, p.y + 1);
  }
  return b;
}
}  // namespace

bool Dc::LineTo(int x, int y) {
  Point a = LpToDp(st_.cur), b = LpToDp(Point{x, y});
  st_.cur = {x, y};
  Raster r(*this);
  if (!r.ok()) return true;
  Point pts[2] = {a, b};
  PenPainter pp(*this, r, st_.styleLen, false, DeviceBoxOf(pts));
  pp.Segment(a, b);
  return true;
}

bool Dc::Polyline(std::span<const Point> pts) {
  if (pts.size() < 2) return false;
  std::vector<Point> d(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) d[i] = LpToDp(pts[i]);
  Raster r(*this);
  if (!r.ok()) return true;
  int style = 0;
  PenPainter pp(*this, r, style, false, DeviceBoxOf(d));
  for (size_t i = 0; i + 1 < d.size(); ++i) pp.Segment(d[i], d[i + 1]);
  return true;
}

bool Dc::Polygon(std::span<const Point> pts) {
  if (pts.size() < 2) return false;
  std::vector<Point> d(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) d[i] = LpToDp(pts[i]);
  Raster r(*this);
  if (!r.ok()) return true;
  if (st_.brush.kind != BrushKind::Hollow) r.Touch(DeviceBoxOf(d));
  if (st_.brush.kind != BrushKind::Hollow)
    ScanPolygonRows(d, st_.polyFill, r.clipBox().top, r.clipBox().bottom,
                    [&](int y, int x0, int x1) { r.BrushSpan(st_.brush, y, x0, x1); });
  int style = 0;
  PenPainter pp(*this, r, style, false, DeviceBoxOf(d));
  for (size_t i = 0; i < d.size(); ++i) pp.Segment(d[i], d[(i + 1) % d.size()]);
  return true;
}

bool Dc::Rectangle(int l, int t, int r, int b) {
  Rect d = LpToDp(Rect{l, t, r, b});
  if (d.Width() < 1 || d.Height() < 1) return false;
  Raster ras(*this);
  if (!ras.ok()) return true;
  int style = 0;
  PenPainter pp(*this, ras, style, false, d);
  // The fill stays inside the outline; without a pen it covers one pixel less on the right and
  // bottom, as the figure is one pixel smaller then.
  int inset = pp.null() ? 0 : 1;
  if (st_.brush.kind != BrushKind::Hollow) ras.Touch(d);
  for (int y = d.top + inset; y < d.bottom - 1; ++y) ras.BrushSpan(st_.brush, y, d.left + inset, d.right - 1);
  Point c[4] = {{d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1}, {d.left, d.bottom - 1}};
  if (d.Width() == 1 || d.Height() == 1) {
    pp.Segment(c[0], c[2], false);
  } else {
    for (int i = 0; i < 4; ++i) pp.Segment(c[i], c[(i + 1) % 4]);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Fills

bool Dc::FillRect(const Rect& lr, const Brush& b) {
  Raster r(*this);
  if (!r.ok()) return false;
  Rect d = LpToDp(lr);
  if (b.kind != BrushKind::Hollow) r.Touch(d);
  Brush br = b;
  r.resolvedBrush_ = ResolveColor(b.color);
  for (int y = d.top; y < d.bottom; ++y) r.BrushSpan(br, y, d.left, d.right, false);
  return true;
}

bool Dc::FrameRect(const Rect& lr, const Brush& b) {
  Raster r(*this);
  if (!r.ok()) return false;
  Rect d = LpToDp(lr);
  if (d.IsEmpty()) return false;
  if (b.kind != BrushKind::Hollow) r.Touch(d);
  r.resolvedBrush_ = ResolveColor(b.color);
  r.BrushSpan(b, d.top, d.left, d.right, false);
  if (d.Height() > 1) r.BrushSpan(b, d.bottom - 1, d.left, d.right, false);
  for (int y = d.top + 1; y < d.bottom - 1; ++y) {
    r.BrushSpan(b, y, d.left, d.left + 1, false);
    if (d.Width() > 1) r.BrushSpan(b, y, d.right - 1, d.right, false);
  }
  return true;
}

bool Dc::InvertRect(const Rect& lr) {
  Raster r(*this);
  if (!r.ok()) return false;
  Rect d = IntersectRects(LpToDp(lr), r.clipBox());
  r.Touch(d);
  for (int y = d.top; y < d.bottom; ++y)
    for (int x = d.left; x < d.right; ++x)
      if (r.Visible(x, y)) surface_->Row(y)[x] ^= 0xFFFFFF;
  return true;
}

bool Dc::FillRgn(const Region& rgn, const Brush& b) {
  Raster r(*this);
  if (!r.ok()) return false;
  r.resolvedBrush_ = ResolveColor(b.color);
  Rect box = IntersectRects(rgn.Box(), r.clipBox());
  r.Touch(box);
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (rgn.Contains(x, y) && r.Visible(x, y)) surface_->Row(y)[x] = r.BrushColor(b, x, y);
  return true;
}

bool Dc::FloodFill(int x, int y, ColorRef border) {
  Raster r(*this);
  Point p = LpToDp(Point{x, y});
  if (!r.ok() || !r.Visible(p.x, p.y)) return false;
  if (st_.brush.kind == BrushKind::Hollow) return true;
  const ColorRef stop = ResolveColor(border);
  if (surface_->Get(p.x, p.y) == stop) return false;
  const Rect box = r.clipBox();
  const Region* shape = (st_.clip && !st_.clip->IsRect()) ? &*st_.clip : nullptr;
  // The area is found first as row spans, then painted, so that a pattern brush that paints the
  // border colour does not stop the fill. The work is bounded by the area found: each row keeps
  // a chain of its spans (found spans never overlap), and only those spans are painted.
  struct Span {
    int y, x0, x1;  // inclusive
    int next;       // the row's next span, or -1
  };
  std::vector<Span> spans;
  std::vector<int> rowHead(static_cast<size_t>(box.Height()), -1);
  // The last pixel of the found span of row yy holding xx, or box.left - 1 when none holds it.
  auto foundEnd = [&](int xx, int yy) {
    for (int i = rowHead[static_cast<size_t>(yy - box.top)]; i >= 0; i = spans[static_cast<size_t>(i)].next) {
      const Span& sp = spans[static_cast<size_t>(i)];
      if (xx >= sp.x0 && xx <= sp.x1) return sp.x1;
    }
    return box.left - 1;
  };
  // A pixel the fill may reach, leaving aside whether it was found already.
  auto fillable = [&](const ColorRef* row, int xx, int yy) {
    return xx >= box.left && xx < box.right && row[xx] != stop && (!shape || shape->Contains(xx, yy));
  };
  std::vector<Point> stack{p};
  Rect filled;
  while (!stack.empty()) {
    const Point q = stack.back();
    stack.pop_back();
    const ColorRef* row = surface_->Row(q.y);
    if (!fillable(row, q.x, q.y) || foundEnd(q.x, q.y) >= q.x) continue;
    // The run through q: no pixel of it can have been found, as found spans are whole runs.
    int x0 = q.x, x1 = q.x;
    while (fillable(row, x0 - 1, q.y)) --x0;
    while (fillable(row, x1 + 1, q.y)) ++x1;
    auto& head = rowHead[static_cast<size_t>(q.y - box.top)];
    spans.push_back(Span{q.y, x0, x1, head});
    head = static_cast<int>(spans.size() - 1);
    filled = UnionRects(filled, Rect{x0, q.y, x1 + 1, q.y + 1});
    for (int yy : {q.y - 1, q.y + 1}) {
      if (yy < box.top || yy >= box.bottom) continue;
      const ColorRef* nrow = surface_->Row(yy);
      bool run = false;
      for (int xx = x0; xx <= x1; ++xx) {
        if (!fillable(nrow, xx, yy)) {
          run = false;
          continue;
        }
        if (run) continue;
        // A fillable pixel starting a run: skip it when its run was found already.
        const int end = foundEnd(xx, yy);
        if (end >= xx) {
          xx = end;
          run = false;
          continue;
        }
        stack.push_back({xx, yy});
        run = true;
      }
    }
  }
  for (const Span& sp : spans) {
    ColorRef* row = surface_->Row(sp.y);
    if (st_.brush.kind == BrushKind::Solid) {
      std::fill(row + sp.x0, row + sp.x1 + 1, r.resolvedBrush_);
    } else {
      for (int xx = sp.x0; xx <= sp.x1; ++xx) row[xx] = r.BrushColor(st_.brush, xx, sp.y);
    }
  }
  r.Touch(filled);
  return true;
}

}  // namespace plat
