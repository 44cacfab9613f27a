// Drawing a full 1600 x 1200 screen of primitives on the raster canvas: lines of every pen, filled
// rectangles and polygons with solid and pattern brushes, ellipses, pies, text cells, and the
// exclusive-or rubber band of the editing view.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/gdi/dc.h"

namespace {

using namespace plat;

constexpr int kW = 1600, kH = 1200;

Brush Checker() {
  std::array<ColorRef, 64> t{};
  for (int i = 0; i < 64; ++i) t[size_t(i)] = ((i / 8 + i % 8) & 1) ? Rgb(0, 0, 128) : Rgb(255, 255, 0);
  return Brush::MakePattern(t);
}

// One screen: a grid of 40 x 30 cells of 40 x 40 pixels, each with a few primitives.
void DrawScreen(Dc& dc, int zoom) {
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt({kW, kH});
  dc.SetViewportExt({kW * zoom / 100, kH * zoom / 100});
  dc.FillRect(Rect{0, 0, kW, kH}, Brush::MakeSolid(kWhite));
  const Brush pattern = Checker();
  for (int cy = 0; cy < kH / 40; ++cy)
    for (int cx = 0; cx < kW / 40; ++cx) {
      int x = cx * 40, y = cy * 40, k = (cx + cy) % 6;
      dc.SelectPen(Pen{static_cast<PenStyle>(k % 4), k == 5 ? 3 : 1, Rgb(unsigned(cx * 6), 0, unsigned(cy * 8))});
      dc.SelectBrush(k & 1 ? pattern : Brush::MakeSolid(Rgb(200, unsigned(cx * 6), 100)));
      switch (k) {
        case 0: {
          Point p[] = {{x + 2, y + 2}, {x + 37, y + 2}, {x + 37, y + 37}, {x + 2, y + 37}};
          dc.Polygon(p);
          break;
        }
        case 1: dc.Ellipse(x + 2, y + 2, x + 38, y + 30); break;
        case 2: dc.Pie(x + 2, y + 2, x + 38, y + 38, x + 38, y + 20, x + 20, y); break;
        case 3: {
          Point p[] = {{x + 20, y + 1}, {x + 38, y + 37}, {x + 1, y + 14}, {x + 39, y + 14}, {x + 2, y + 37}};
          dc.Polygon(p);
          break;
        }
        case 4: dc.TextOut(x + 2, y + 12, "Ab"); break;
        default: dc.RoundRect(x + 2, y + 2, x + 38, y + 38, 10, 10); break;
      }
      dc.MoveTo(x, y + 39);
      dc.LineTo(x + 39, y);
    }
}

void BM_FullScreen(benchmark::State& state) {
  Surface s(kW * int(state.range(0)) / 100, kH * int(state.range(0)) / 100);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  for (auto _ : state) {
    DrawScreen(dc, int(state.range(0)));
    benchmark::DoNotOptimize(s.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * (kW / 40) * (kH / 40));
}
BENCHMARK(BM_FullScreen)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// The rubber band of the editing view: an exclusive-or rectangle drawn and removed.
void BM_XorRubberBand(benchmark::State& state) {
  Surface s(kW, kH);
  Dc dc(&s);
  dc.SetRop2(Rop2::XorPen);
  dc.SelectBrush(Brush::MakeHollow());
  dc.SelectPen(Pen{PenStyle::Dot, 1, kWhite});
  int i = 0;
  for (auto _ : state) {
    int d = i++ % 400;
    dc.Rectangle(100, 100, 900 + d, 700 + d);
    dc.Rectangle(100, 100, 900 + d, 700 + d);
  }
}
BENCHMARK(BM_XorRubberBand);

void BM_BlitScreen(benchmark::State& state) {
  Surface src(kW, kH, Rgb(10, 20, 30)), dst(kW, kH);
  Dc sd(&src), dd(&dst);
  for (auto _ : state) {
    dd.BitBlt(0, 0, kW, kH, &sd, 0, 0, rop::kSrcCopy);
    benchmark::DoNotOptimize(dst.pixels().data());
  }
}
BENCHMARK(BM_BlitScreen)->Unit(benchmark::kMillisecond);

}  // namespace
