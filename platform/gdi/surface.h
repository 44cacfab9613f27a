#pragma once
// The raster surface every picture is drawn on: 32 bits per pixel (0x00BBGGRR, the colour layout
// of the drawing calls), top row first. It remembers the palette last realised on it, which the
// palette-index forms of the DIB routines read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/gdi/gdi_types.h"

namespace plat {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, ColorRef fill = kWhite);

  int width() const { return w_; }
  int height() const { return h_; }
  Rect bounds() const { return Rect{0, 0, w_, h_}; }
  bool empty() const { return w_ <= 0 || h_ <= 0; }

  // Out-of-range reads give 0xFFFFFFFF (the invalid colour); out-of-range writes are dropped.
  ColorRef Get(int x, int y) const {
    return (x >= 0 && y >= 0 && x < w_ && y < h_) ? px_[static_cast<size_t>(y) * w_ + x] : 0xFFFFFFFFu;
  }
  void Set(int x, int y, ColorRef c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y) * w_ + x] = c & 0xFFFFFF;
  }
  ColorRef* Row(int y) { return px_.data() + static_cast<size_t>(y) * w_; }
  const ColorRef* Row(int y) const { return px_.data() + static_cast<size_t>(y) * w_; }
  void Fill(ColorRef c);
  // A new size, every pixel the fill; keeps the memory it has when that is enough.
  void Resize(int width, int height, ColorRef fill = kWhite);
  const std::vector<ColorRef>& pixels() const { return px_; }

  const PalettePtr& palette() const { return palette_; }
  void SetPalette(PalettePtr p) { palette_ = std::move(p); }

  friend bool operator==(const Surface& a, const Surface& b) { return a.w_ == b.w_ && a.h_ == b.h_ && a.px_ == b.px_; }

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<ColorRef> px_;
  PalettePtr palette_;
};

// Writes the surface as an 8-bit RGB PNG file.
Result<bool> SavePng(const Surface& s, const std::string& path);

}  // namespace plat
