#pragma once
// A small canvas for the renderer tests: a black surface with a sixteen-colour palette, and
// helpers to count and find pixels.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/elements/gdi_toolkit.h"
#include "platform/gdi/surface.h"

namespace render_test {

inline constexpr ColorRef kVga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

struct Canvas {
  plat::Surface surface;
  plat::Dc dc;
  ScreenDisplayInfo info;

  explicit Canvas(int w = 64, int h = 64, int depth = 4) : surface(w, h, plat::kBlack), dc(&surface) {
    dc.SetBkMode(plat::BkMode::Transparent);  // as the view's mapping leaves it
    info.colorBits = int16_t(depth);
    info.zoom = 100;
    info.screenWidth = int16_t(w);
    info.screenHeight = int16_t(h);
    info.area = Rect16{{0, 0}, {int16_t(w - 1), int16_t(h - 1)}};
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = kVga[i % 16];
    if (depth == 1) {
      info.palette[0] = 0x000000;
      info.palette[1] = 0xFFFFFF;
      info.palette[2] = 0x808080;
      for (int i = 3; i < 256; ++i) info.palette[size_t(i)] = info.palette[size_t(i % 2)];
    }
  }
  ColorRef Pal(int i) const { return info.palette[size_t(i)]; }
  ColorRef At(int x, int y) const { return surface.Get(x, y); }
  int Count(ColorRef c) const {
    int n = 0;
    for (ColorRef p : surface.pixels()) n += (p == (c & 0xFFFFFF)) ? 1 : 0;
    return n;
  }
  int CountNot(ColorRef c) const { return int(surface.pixels().size()) - Count(c); }
  // Columns (x) that hold the colour within rows y0..y1.
  std::vector<int> ColumnsWith(ColorRef c, int y0, int y1) const {
    std::vector<int> cols;
    for (int x = 0; x < surface.width(); ++x)
      for (int y = y0; y <= y1; ++y)
        if (At(x, y) == c) {
          cols.push_back(x);
          break;
        }
    return cols;
  }
  // The bounds of the pixels of a colour: {minX, minY, maxX, maxY}; minX > maxX when none.
  plat::Rect BoundsOf(ColorRef c) const {
    plat::Rect r{surface.width(), surface.height(), -1, -1};
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        if (At(x, y) == c) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x);
          r.bottom = std::max(r.bottom, y);
        }
    return r;
  }
};

inline std::filesystem::path TempDir(const char* sub) {
  std::filesystem::path p = std::filesystem::path(QX_TEST_TMP) / sub;
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace render_test
