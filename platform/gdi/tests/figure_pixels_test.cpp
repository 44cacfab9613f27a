// Known pictures of many random figures: every figure kind with wide pens, styled pens, brushes,
// raster operations, zooms and clip regions, each family folded into one checksum of all its
// pictures. The checksums were taken from the pixel-by-pixel renderer that drew wide pens as a
// disc per outline pixel and ordered curve outlines by angle; the span renderer must give the
// same pixels, down to where a dash of a styled outline starts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "platform/gdi/dc.h"

namespace plat {
namespace {

enum class Family { WideLines, WideCurves, StyledCurves, ThinCurves, Count };

struct Rng {
  std::mt19937 g;
  explicit Rng(uint32_t seed) : g(seed) {}
  int In(int lo, int hi) { return lo + static_cast<int>(g() % static_cast<uint32_t>(hi - lo + 1)); }
  bool Coin() { return g() & 1; }
};

uint64_t Fold(uint64_t h, const Surface& s) {
  for (ColorRef c : s.pixels()) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h;
}

Brush RandomBrush(Rng& r) {
  switch (r.In(0, 2)) {
    case 0: return Brush::MakeHollow();
    case 1: return Brush::MakeSolid(Rgb(unsigned(r.In(0, 255)), 90, 200));
    default: {
      std::array<ColorRef, 64> t{};
      for (auto& c : t) c = r.Coin() ? Rgb(0, 0, 128) : Rgb(255, 255, 0);
      return Brush::MakePattern(t);
    }
  }
}

// One picture: a background, a random context set-up and a few figures of the family.
void DrawPicture(Family f, Rng& r, Surface& s) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.Set(x, y, Rgb(unsigned(x * 4), unsigned(y * 4), unsigned(x ^ y)));
  Dc dc(&s);
  const int zoom = std::array{100, 100, 150, 200, 75}[size_t(r.In(0, 4))];
  if (zoom != 100) {
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt({100, 100});
    dc.SetViewportExt({zoom, zoom});
  }
  switch (r.In(0, 3)) {
    case 0: dc.IntersectClipRect(Rect{r.In(0, 20), r.In(0, 20), r.In(30, 70), r.In(30, 70)}); break;
    case 1: {
      Point tri[] = {{r.In(-5, 20), r.In(-5, 20)}, {r.In(40, 70), r.In(0, 30)}, {r.In(0, 60), r.In(40, 70)}};
      dc.SelectClipRgn(Region::FromPolygon(tri, FillMode::Alternate));
      break;
    }
    default: break;
  }
  const Rop2 rops[] = {Rop2::CopyPen, Rop2::CopyPen, Rop2::XorPen, Rop2::NotXorPen, Rop2::MaskPen, Rop2::Not};
  dc.SetRop2(rops[r.In(0, 5)]);
  dc.SetBkMode(r.Coin() ? BkMode::Opaque : BkMode::Transparent);
  dc.SetBkColor(Rgb(255, 0, unsigned(r.In(0, 255))));
  dc.SetPolyFillMode(r.Coin() ? FillMode::Winding : FillMode::Alternate);
  dc.SetBrushOrg({r.In(0, 7), r.In(0, 7)});
  for (int n = r.In(1, 4); n > 0; --n) {
    int width = 1;
    PenStyle style = PenStyle::Solid;
    switch (f) {
      case Family::WideLines:
      case Family::WideCurves: width = r.In(2, 9); style = static_cast<PenStyle>(r.In(0, 4)); break;
      case Family::StyledCurves: style = static_cast<PenStyle>(r.In(1, 4)); break;
      default: style = r.In(0, 5) == 0 ? PenStyle::Null : PenStyle::Solid; break;
    }
    dc.SelectPen(Pen{style, width, Rgb(unsigned(r.In(0, 255)), 0, 255)});
    dc.SelectBrush(RandomBrush(r));
    auto c = [&] { return r.In(-8, 56); };
    const int l = c(), t = c(), rr = l + r.In(-4, 40), b = t + r.In(-4, 40);
    if (f == Family::WideLines) {
      switch (r.In(0, 3)) {
        case 0: dc.MoveTo(c(), c()); dc.LineTo(c(), c()); break;
        case 1: {
          Point p[] = {{c(), c()}, {c(), c()}, {c(), c()}, {c(), c()}};
          dc.Polyline(p);
          break;
        }
        case 2: {
          Point p[] = {{c(), c()}, {c(), c()}, {c(), c()}, {c(), c()}, {c(), c()}};
          dc.Polygon(p);
          break;
        }
        default: dc.Rectangle(l, t, rr, b); break;
      }
      continue;
    }
    switch (r.In(0, 3)) {
      case 0: dc.Ellipse(l, t, rr, b); break;
      case 1: dc.RoundRect(l, t, rr, b, r.In(0, 30), r.In(0, 30)); break;
      case 2: dc.Arc(l, t, rr, b, c(), c(), c(), c()); break;
      default: dc.Pie(l, t, rr, b, c(), c(), c(), c()); break;
    }
  }
}

uint64_t FamilyChecksum(Family f, int pictures) {
  Rng r(1234u + static_cast<uint32_t>(f));
  uint64_t h = 0xCBF29CE484222325ull;
  for (int i = 0; i < pictures; ++i) {
    Surface s(64, 64);
    DrawPicture(f, r, s);
    h = Fold(h, s);
  }
  return h;
}

TEST(FigurePixels, RandomFiguresKeepTheirKnownPictures) {
  struct Case {
    Family family;
    const char* name;
    uint64_t want;
  } cases[] = {
      {Family::WideLines, "wide lines", 0xbcd0c4810630e80ull},
      {Family::WideCurves, "wide curves", 0x59fa4c68e636cad9ull},
      {Family::StyledCurves, "styled curves", 0x47d1f019b139a93full},
      {Family::ThinCurves, "thin curves", 0x55a694c214d76dull},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FamilyChecksum(c.family, 400), c.want) << c.name << ": 0x" << std::hex << FamilyChecksum(c.family, 400);
}

}  // namespace
}  // namespace plat
