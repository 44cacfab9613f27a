// Drawing a full 1600 x 1200 screen of primitives on the raster canvas: lines of every pen, filled
// rectangles and polygons with solid and pattern brushes, ellipses, pies, text cells, and the
// exclusive-or rubber band of the editing view; the same screen drawn by cairo without
// anti-aliasing as the yardstick, and full-screen blits against a memcpy of the same bytes.
//
// The comparisons run both sides in turns inside one benchmark, so that a busy machine slows
// both alike, and print their ratio as a counter next to its goal:
//   BM_AgainstCairo          ratio = raster canvas / cairo at zoom 100      (goal <= 1.2)
//   BM_Zoom150Against100     ratio = raster canvas zoom 150 / zoom 100      (goal <= 2.5)
//   BM_BlitAgainstMemcpy     ratio = SRCCOPY BitBlt / memcpy                (goal <= 3)
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"

namespace {

using namespace plat;

// Both sizes are multiples of 40, so the cells cover the screen exactly: 1600 / 40 = 40 columns by
// 1200 / 40 = 30 rows, 1,200 cells.
constexpr int kW = 1600, kH = 1200;

// The tile is stored row by row, and a pixel's colour follows the parity of row plus column: index
// 1 (row 0, column 1) is blue, index 9 (row 1, column 1) is yellow.
std::array<ColorRef, 64> CheckerTile() {
  std::array<ColorRef, 64> t{};
  for (int i = 0; i < 64; ++i) t[size_t(i)] = ((i / 8 + i % 8) & 1) ? Rgb(0, 0, 128) : Rgb(255, 255, 0);
  return t;
}

// The primitives of one cell of the 40 x 30 grid of 40 x 40 pixel cells, for both painters.
struct Cell {
  // k runs from 0 to 5 and picks the figure; pen style, pen width and kind of brush derive from it
  // too, so both painters make the same choices.
  int x, y, k;
  ColorRef pen, brush;
  // There are six kinds but four styles here, so k 4 and 5 wrap round to the style values 0 and 1.
  PenStyle style() const { return static_cast<PenStyle>(k % 4); }
  int width() const { return k == 5 ? 3 : 1; }
  bool pattern() const { return k & 1; }
};

// Goes row by row and hands f a temporary cell, so f must not keep a reference to it after it
// returns.
template <typename F>
void ForEachCell(F&& f) {
  for (int cy = 0; cy < kH / 40; ++cy)
    for (int cx = 0; cx < kW / 40; ++cx) {
      // Neighbouring cells differ in kind, so pen, brush and figure change at every step and
      // neither painter gets runs of equal figures.
      int k = (cx + cy) % 6;
      // The largest channel values are 39 * 6 = 234 and 29 * 8 = 232, so they stay within a byte;
      // a finer grid would need smaller factors.
      f(Cell{cx * 40, cy * 40, k, Rgb(unsigned(cx * 6), 0, unsigned(cy * 8)), Rgb(200, unsigned(cx * 6), 100)});
    }
}

// One screen on the raster canvas.
void DrawScreen(Dc& dc, int zoom) {
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt({kW, kH});
  // Only the viewport grows with the zoom. At 150 the 1600 x 1200 logical units map to 2400 x 1800
  // pixels, and the drawing code below keeps the same coordinates.
  dc.SetViewportExt({kW * zoom / 100, kH * zoom / 100});
  dc.FillRect(Rect{0, 0, kW, kH}, Brush::MakeSolid(kWhite));
  const Brush pattern = Brush::MakePattern(CheckerTile());
  ForEachCell([&](const Cell& c) {
    const int x = c.x, y = c.y;
    dc.SelectPen(Pen{c.style(), c.width(), c.pen});
    dc.SelectBrush(c.pattern() ? pattern : Brush::MakeSolid(c.brush));
    switch (c.k) {
      case 0: {
        Point p[] = {{x + 2, y + 2}, {x + 37, y + 2}, {x + 37, y + 37}, {x + 2, y + 37}};
        dc.Polygon(p);
        break;
      }
      case 1: dc.Ellipse(x + 2, y + 2, x + 38, y + 30); break;
      case 2: dc.Pie(x + 2, y + 2, x + 38, y + 38, x + 38, y + 20, x + 20, y); break;
      case 3: {
        // A star whose edges cross, so the fill rule decides whether its middle is filled.
        Point p[] = {{x + 20, y + 1}, {x + 38, y + 37}, {x + 1, y + 14}, {x + 39, y + 14}, {x + 2, y + 37}};
        dc.Polygon(p);
        break;
      }
      case 4: dc.TextOut(x + 2, y + 12, "Ab"); break;
      default: dc.RoundRect(x + 2, y + 2, x + 38, y + 38, 10, 10); break;
    }
    dc.MoveTo(x, y + 39);
    dc.LineTo(x + 39, y);
  });
}

// The same screen through cairo on an image surface, without anti-aliasing: the same figures,
// pens, dashes, pattern tile and text cells.
class CairoScreen {
 public:
  CairoScreen() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH)), cr_(cairo_create(surface_)) {
    tile_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    auto tile = CheckerTile();
    // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call after
    // the loop so that it notices the change.
    cairo_surface_flush(tile_);
    unsigned char* data = cairo_image_surface_get_data(tile_);
    const int stride = cairo_image_surface_get_stride(tile_);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        ColorRef c = tile[size_t(y * 8 + x)];
        // RGB24 keeps a pixel in a native 32-bit word with red in bits 16 to 23, so yellow (255,
        // 255, 0) becomes 0xFFFF00. The stride is in bytes, hence the row offset is added before
        // the cast.
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
      }
    cairo_surface_mark_dirty(tile_);
    pattern_ = cairo_pattern_create_for_surface(tile_);
    cairo_pattern_set_extend(pattern_, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern_, CAIRO_FILTER_NEAREST);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_select_font_face(cr_, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, 16);
  }
  ~CairoScreen() {
    cairo_pattern_destroy(pattern_);
    cairo_surface_destroy(tile_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // The class owns raw cairo handles; a copy would destroy them a second time.
  CairoScreen(const CairoScreen&) = delete;
  CairoScreen& operator=(const CairoScreen&) = delete;

  void Draw() {
    cairo_t* cr = cr_;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    ForEachCell([&](const Cell& c) {
      const double x = c.x, y = c.y;
      SetPen(c);
      switch (c.k) {
        case 0: Poly({{x + 2, y + 2}, {x + 37, y + 2}, {x + 37, y + 37}, {x + 2, y + 37}}, c); break;
        case 1:
          // The unit circle is scaled to radii 18 and 14, which fill the box from x + 2, y + 2 to
          // x + 38, y + 30. The restore comes before the stroke because otherwise the pen's width
          // would be scaled too.
          cairo_save(cr);
          cairo_translate(cr, x + 20, y + 16);
          cairo_scale(cr, 18, 14);
          cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
          cairo_restore(cr);
          FillAndStroke(c);
          break;
        case 2:
          cairo_move_to(cr, x + 20, y + 20);
          // With y pointing down, going from angle 0 to -pi/2 sweeps the upper right quarter. The
          // current point at the centre adds the first radius, and closing the path adds the
          // second.
          cairo_arc_negative(cr, x + 20, y + 20, 18, 0, -std::numbers::pi / 2);
          cairo_close_path(cr);
          FillAndStroke(c);
          break;
        case 3: Poly({{x + 20, y + 1}, {x + 38, y + 37}, {x + 1, y + 14}, {x + 39, y + 14}, {x + 2, y + 37}}, c); break;
        case 4:
          cairo_set_source_rgb(cr, 0, 0, 0);
          // Cairo places text by its baseline, so the 13 moves down from the y that the raster
          // canvas is given.
          cairo_move_to(cr, x + 2, y + 12 + 13);
          cairo_show_text(cr, "Ab");
          break;
        default: {
          const double l = x + 2, t = y + 2, r = x + 38, b = y + 38, rad = 5;
          // Without a new sub-path, an arc would be joined by a line to any current point left
          // over.
          cairo_new_sub_path(cr);
          cairo_arc(cr, r - rad, t + rad, rad, -std::numbers::pi / 2, 0);
          cairo_arc(cr, r - rad, b - rad, rad, 0, std::numbers::pi / 2);
          cairo_arc(cr, l + rad, b - rad, rad, std::numbers::pi / 2, std::numbers::pi);
          cairo_arc(cr, l + rad, t + rad, rad, std::numbers::pi, 3 * std::numbers::pi / 2);
          cairo_close_path(cr);
          FillAndStroke(c);
          break;
        }
      }
      // The half pixel puts the ends on pixel centres. The colour is set again because the text
      // case leaves the source black; width and dashes still come from SetPen.
      cairo_move_to(cr, x + 0.5, y + 39.5);
      cairo_line_to(cr, x + 39.5, y + 0.5);
      SetColor(c.pen);
      cairo_stroke(cr);
    });
    cairo_surface_flush(surface_);
  }
  const unsigned char* data() const { return cairo_image_surface_get_data(surface_); }

 private:
  void SetColor(ColorRef c) { cairo_set_source_rgb(cr_, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0); }
  void SetPen(const Cell& c) {
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6};
    cairo_set_line_width(cr_, c.width());
    // A pen wider than 1 is drawn solid: k 5 has style value 1 but width 3, so its style is
    // ignored.
    switch (c.width() == 1 ? c.style() : PenStyle::Solid) {
      case PenStyle::Dash: cairo_set_dash(cr_, dash, 2, 0); break;
      case PenStyle::Dot: cairo_set_dash(cr_, dot, 2, 0); break;
      case PenStyle::DashDot: cairo_set_dash(cr_, dashDot, 4, 0); break;
      // The dash setting outlasts a cell, so a solid pen has to clear the previous one.
      default: cairo_set_dash(cr_, nullptr, 0, 0); break;
    }
  }
  // The first cairo_line_to acts as a move only while there is no current point, so the path must
  // be empty on entry; the stroke that ends each cell sees to that.
  void Poly(std::initializer_list<std::array<double, 2>> pts, const Cell& c) {
    for (const auto& p : pts) cairo_line_to(cr_, p[0] + 0.5, p[1] + 0.5);
    cairo_close_path(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    FillAndStroke(c);
  }
  // Expects a finished path. The fill preserves it so that the same outline can be stroked, and
  // the stroke then clears it for the next figure.
  void FillAndStroke(const Cell& c) {
    if (c.pattern()) {
      cairo_set_source(cr_, pattern_);
    } else {
      SetColor(c.brush);
    }
    cairo_fill_preserve(cr_);
    SetColor(c.pen);
    cairo_stroke(cr_);
  }

  // Must stay declared before cr_: members are initialised in this order, and cr_ is created from
  // the surface.
  cairo_surface_t* surface_;
  cairo_t* cr_;
  cairo_surface_t* tile_;
  cairo_pattern_t* pattern_;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Runs first and then second once in every iteration; the seconds each took in all.
template <typename First, typename Second>
std::pair<double, double> SecondsInTurns(benchmark::State& state, First&& first, Second&& second) {
  // The sums cover the same number of runs on both sides, so callers can take their ratio directly
  // and divide by the iterations only for a mean time.
  double a = 0, b = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    first();
    auto t1 = std::chrono::steady_clock::now();
    second();
    auto t2 = std::chrono::steady_clock::now();
    a += Seconds(t0, t1);
    b += Seconds(t1, t2);
  }
  return {a, b};
}

void BM_FullScreen(benchmark::State& state) {
  // The argument is the zoom in percent, and the surface grows with it so that the whole scaled
  // screen fits: 150 gives 2400 x 1800.
  Surface s(kW * int(state.range(0)) / 100, kH * int(state.range(0)) / 100);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  for (auto _ : state) {
    DrawScreen(dc, int(state.range(0)));
    benchmark::DoNotOptimize(s.pixels().data());
  }
  // An item is one grid cell, 40 * 30 = 1,200 per screen at every zoom.
  state.SetItemsProcessed(state.iterations() * (kW / 40) * (kH / 40));
}
BENCHMARK(BM_FullScreen)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CairoFullScreen(benchmark::State& state) {
  CairoScreen cairo;
  for (auto _ : state) {
    cairo.Draw();
    benchmark::DoNotOptimize(cairo.data());
  }
  state.SetItemsProcessed(state.iterations() * (kW / 40) * (kH / 40));
}
BENCHMARK(BM_CairoFullScreen)->Unit(benchmark::kMillisecond);

// The raster canvas and cairo in turns: the time of one screen each and their ratio.
void BM_AgainstCairo(benchmark::State& state) {
  Surface s(kW, kH);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  // Surfaces, font and pattern are set up before the loop, so the times hold drawing alone.
  CairoScreen cairo;
  const auto [ours, theirs] = SecondsInTurns(
      state,
      [&] {
        DrawScreen(dc, 100);
        benchmark::DoNotOptimize(s.pixels().data());
      },
      [&] {
        cairo.Draw();
        benchmark::DoNotOptimize(cairo.data());
      });
  const double n = double(state.iterations());
  state.counters["raster_ms"] = ours / n * 1e3;
  state.counters["cairo_ms"] = theirs / n * 1e3;
  state.counters["ratio"] = ours / theirs;
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_AgainstCairo)->Unit(benchmark::kMillisecond);

// Zoom 150 (2.25 times the pixels) against zoom 100, in turns.
void BM_Zoom150Against100(benchmark::State& state) {
  // The second surface has the size that DrawScreen's viewport reaches at zoom 150, 2400 x 1800.
  Surface s100(kW, kH), s150(kW * 3 / 2, kH * 3 / 2);
  Dc d100(&s100), d150(&s150);
  d100.SetBkMode(BkMode::Transparent);
  d150.SetBkMode(BkMode::Transparent);
  const auto [t100, t150] = SecondsInTurns(
      state,
      [&] {
        DrawScreen(d100, 100);
        benchmark::DoNotOptimize(s100.pixels().data());
      },
      [&] {
        DrawScreen(d150, 150);
        benchmark::DoNotOptimize(s150.pixels().data());
      });
  const double n = double(state.iterations());
  state.counters["zoom100_ms"] = t100 / n * 1e3;
  state.counters["zoom150_ms"] = t150 / n * 1e3;
  state.counters["ratio"] = t150 / t100;
  state.counters["goal"] = 2.5;
}
BENCHMARK(BM_Zoom150Against100)->Unit(benchmark::kMillisecond);

// The rubber band of the editing view: an exclusive-or rectangle drawn and removed.
void BM_XorRubberBand(benchmark::State& state) {
  Surface s(kW, kH);
  Dc dc(&s);
  dc.SetRop2(Rop2::XorPen);
  dc.SelectBrush(Brush::MakeHollow());
  dc.SelectPen(Pen{PenStyle::Dot, 1, kWhite});
  int i = 0;
  for (auto _ : state) {
    // The growth wraps at 400, so the far corner reaches at most 1299, 1099 and stays on the
    // surface.
    int d = i++ % 400;
    dc.Rectangle(100, 100, 900 + d, 700 + d);
    // Repeating the same exclusive-or restores the pixels, so each iteration starts from the same
    // picture.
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
  // The cast comes before the sizes are multiplied in, keeping the byte count in 64 bits; one
  // screen is 1600 * 1200 * 4 = 7,680,000 bytes.
  state.SetBytesProcessed(state.iterations() * int64_t(kW) * kH * 4);
}
BENCHMARK(BM_BlitScreen)->Unit(benchmark::kMillisecond);

// A full-screen SRCCOPY blit and a memcpy of the same bytes, in turns.
void BM_BlitAgainstMemcpy(benchmark::State& state) {
  Surface src(kW, kH, Rgb(10, 20, 30)), dst(kW, kH);
  // Copying the source's pixels gives memcpy the same amount of data as the blit, and b is filled
  // on construction, so its memory is already written once before the timing.
  std::vector<ColorRef> a(src.pixels()), b(a.size());
  Dc sd(&src), dd(&dst);
  const auto [blit, copy] = SecondsInTurns(
      state,
      [&] {
        dd.BitBlt(0, 0, kW, kH, &sd, 0, 0, rop::kSrcCopy);
        benchmark::DoNotOptimize(dst.pixels().data());
        benchmark::ClobberMemory();
      },
      [&] {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(ColorRef));
        benchmark::DoNotOptimize(b.data());
        // Nothing reads b afterwards; this and the line above keep the compiler from dropping the
        // copy.
        benchmark::ClobberMemory();
      });
  state.counters["blit_ms"] = blit / double(state.iterations()) * 1e3;
  state.counters["memcpy_ms"] = copy / double(state.iterations()) * 1e3;
  state.counters["ratio"] = blit / copy;
  state.counters["goal"] = 3;
}
BENCHMARK(BM_BlitAgainstMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
