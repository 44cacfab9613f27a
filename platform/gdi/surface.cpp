/*
 * Cuts and joins rectangles, matches colours to palette entries, sizes and fills the pixel store,
 * and writes a surface out as a PNG. The constructor, Resize and Fill clear the top byte of the
 * colour they store, so equal pictures compare equal value by value. The PNG writer takes the rows
 * top first, splits each pixel into red, green and blue, and reports failure through its Result.
 */
#include "platform/gdi/surface.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace plat {

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give crossed edges, such as left 6 with right 4; they all become
  // the one default Rect.
  if (r.IsEmpty()) return Rect{};
  return r;
}

Rect UnionRects(const Rect& a, const Rect& b) {
  // An empty rectangle adds nothing, so bounds can start empty and grow by repeated unions.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PalettePtr DefaultPalette() {
  // The sixteen colours of the standard VGA order.
  static const PalettePtr pal = std::make_shared<Palette>(Palette{{
      Rgb(0, 0, 0), Rgb(128, 0, 0), Rgb(0, 128, 0), Rgb(128, 128, 0), Rgb(0, 0, 128), Rgb(128, 0, 128),
      Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(255, 0, 0), Rgb(0, 255, 0),
      Rgb(255, 255, 0), Rgb(0, 0, 255), Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)}});
  return pal;
}

int NearestPaletteIndex(const Palette& pal, ColorRef rgb, size_t count) {
  int best = -1;
  long bestDist = std::numeric_limits<long>::max();
  // A count beyond the palette is cut to its size; with nothing to search the result stays -1.
  size_t n = std::min(count, pal.entries.size());
  for (size_t i = 0; i < n; ++i) {
    ColorRef e = pal.entries[i];
    long dr = long(RedOf(e)) - long(RedOf(rgb));
    long dg = long(GreenOf(e)) - long(GreenOf(rgb));
    long db = long(BlueOf(e)) - long(BlueOf(rgb));
    long d = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins among equal distances.
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

Surface::Surface(int width, int height, ColorRef fill)
    : w_(std::max(0, width)), h_(std::max(0, height)),
      px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill & 0xFFFFFF) {}

void Surface::Resize(int width, int height, ColorRef fill) {
  w_ = std::max(0, width);
  h_ = std::max(0, height);
  px_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill & 0xFFFFFF);
}

void Surface::Fill(ColorRef c) { std::fill(px_.begin(), px_.end(), c & 0xFFFFFF); }

Result<bool> SavePng(const Surface& s, const std::string& path) {
  if (s.empty()) return Fail("empty surface");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Fail("cannot create " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    return Fail("out of memory");
  }
  // Built before setjmp, so a jump back finds the vector intact and the return releases it.
  std::vector<png_byte> row(static_cast<size_t>(s.width()) * 3);
  // libpng reports an error in the calls below by jumping back here, where its structures and the
  // file are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return Fail("cannot write " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width(), s.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.height(); ++y) {
    const ColorRef* src = s.Row(y);
    for (int x = 0; x < s.width(); ++x) {
      row[x * 3] = static_cast<png_byte>(RedOf(src[x]));
      row[x * 3 + 1] = static_cast<png_byte>(GreenOf(src[x]));
      row[x * 3 + 2] = static_cast<png_byte>(BlueOf(src[x]));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (std::fclose(f) != 0) return Fail("cannot write " + path);
  return true;
}

}  // namespace plat
