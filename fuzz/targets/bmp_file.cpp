// Bitmap files (".BMP") as the editor and its libraries read them.
#include <memory>

#include "editor/common/bitmap_file.h"
#include "fuzz/common/fuzz_target.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  auto dib = DecodeBitmapFile(std::span<const uint8_t>(data, size));
  // Bytes that do not decode are an ordinary outcome, so they end the run without a failure.
  if (!dib) return 0;
  qxfuzz::Reached();
  auto surface = plat::DibToSurface(*dib);
  if (surface) {
    QX_FUZZ_CHECK(surface->width() >= 0 && surface->height() >= 0, "a surface of negative size");
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  plat::ColorRef panel[256];
  // Red is the index itself, so no two entries are equal: entry 40 is (40, 215, 24), since 280 &
  // 0xFF is 24.
  for (int i = 0; i < 256; ++i) panel[i] = plat::Rgb(unsigned(i), unsigned(255 - i), unsigned((i * 7) & 0xFF));
  plat::Dc dc;
  dc.SelectPalette(std::make_shared<plat::Palette>(plat::Palette{{panel, panel + 256}}));
  plat::Surface pic(13, 5);
  // Each row starts three colours further on. At 13 pixels a row takes 2, 7 or 13 bytes at 1, 4 or
  // 8 bits, so every depth needs the padding to four bytes that BMP rows have.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) pic.Set(x, y, panel[(x + 3 * y) % 16]);
  for (int bits : {1, 4, 8})
    if (auto bytes = EncodeBitmapFile(dc, pic, 13, 5, bits, panel)) out.push_back(*bytes);
  return out;
}

}  // namespace

QX_FUZZ_TARGET(bmp_file, Entry, Seeds)
