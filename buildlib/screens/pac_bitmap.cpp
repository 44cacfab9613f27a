// The panel bitmap of the BTM file: a Windows bitmap (1, 4, 8 or 24 bits, uncompressed) spread
// over four bit planes of 16 colours, its width raised to a multiple of 8 dots.
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/gen1_files.h"
#include "buildlib/screens/pac_writer.h"

namespace kiltrum::screens {

namespace {

constexpr size_t kBmpHeaders = 54;
// The panel bitmap's size words are 16 bits wide.
constexpr int32_t kMaxBitmapSide = 0xFFF8;

}  // namespace

int16_t PacWriter::ConvertBitmapPac() {
  const size_t start = cursor;
  auto corrupted = [&]() {
    session.LogF("Bitmap[%s.BMP] corrupted.(EL041)\n", screenName.c_str());
    return int16_t(-1);
  };
  if (start > pad.size() || pad.size() - start < kBmpHeaders) return corrupted();
  const uint8_t* h = pad.data() + start;
  const uint32_t infoSize = plat::LoadU32(h + 14, plat::Endian::Little);
  const int32_t width = int32_t(plat::LoadU32(h + 18, plat::Endian::Little));
  const int32_t height = int32_t(plat::LoadU32(h + 22, plat::Endian::Little));
  const uint16_t bits = plat::LoadU16(h + 28, plat::Endian::Little);
  const uint32_t compression = plat::LoadU32(h + 30, plat::Endian::Little);
  const uint32_t used = plat::LoadU32(h + 46, plat::Endian::Little);
  cursor += kBmpHeaders;
  if (width > 0 && width % 8 != 0) {
    session.LogF("Bitmap[%s.BMP] size has been padded to multiple of 8.(WL106)\n", screenName.c_str());
    Warn();
  }
  if (infoSize != 40 || (bits != 1 && bits != 4 && bits != 8 && bits != 24) || compression != 0)
    return corrupted();
  // Sizes the panel bitmap cannot hold and colour tables beyond 256 entries are damaged files.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return corrupted();
  const uint32_t entries = bits == 24 ? 0 : used != 0 ? used : (1u << bits);
  if (entries > 256) return corrupted();

  const bool mono = IsMonochrome(session);
  PanelPalette palette{};
  if (!mono) palette = GetPadPaletteRgb(session, screenName);
  std::vector<uint8_t> mapped(256, 0);
  if (entries * 4 > pad.size() - cursor) return corrupted();
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = pad.data() + cursor + 4 * i;
    mapped[i] = NearestPanelColour(mono, palette, BitmapTableEntry(e), uint8_t(i));
  }
  cursor += entries * 4;

  const uint32_t W = (uint32_t(width) + 7) / 8 * 8, H = uint32_t(height);
  const uint32_t rowBytes = (uint32_t(width) * bits + 31) / 32 * 4;
  if (uint64_t(rowBytes) * H > pad.size() - cursor) return corrupted();
  const uint32_t P = H * W / 8;
  std::vector<uint8_t> planes(size_t(4) * P, 0);
  const uint8_t black = bits == 24 ? NearestPanelColour(mono, palette, {}, 0) : mapped[0];
  const int32_t screenW = session.project ? session.project->screenWidth : 0;
  const int32_t screenH = session.project ? session.project->screenHeight : 0;
  for (int32_t y = int32_t(H) - 1; y >= 0; --y) {
    const uint8_t* row = pad.data() + cursor;
    for (uint32_t x = 0; x < W; ++x) {
      uint8_t colour = black;
      if (x < uint32_t(width)) {
        if (bits == 24) {
          // A 24-bit pixel holds blue, green and red as a colour-table entry does.
          colour = NearestPanelColour(mono, palette, BitmapTableEntry(row + 3 * x), 0);
        } else {
          uint32_t v = 0;
          if (bits == 8) v = row[x];
          if (bits == 4) v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
          if (bits == 1) v = (row[x / 8] >> (7 - x % 8)) & 1;
          // A pixel beyond the colour table is a damaged file.
          if (v >= entries) return corrupted();
          colour = mapped[v];
        }
      }
      // The panel shows dots 0 to width - 1 and 0 to height - 1; those beyond stay 0.
      if (int32_t(x) >= screenW || y >= screenH) continue;
      for (uint32_t k = 0; k < 4; ++k)
        if (colour & (1u << k)) planes[k * P + uint32_t(y) * W / 8 + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    cursor += rowBytes;
  }
  out.u16(uint16_t(W));
  out.u16(uint16_t(H));
  out.bytes(planes);
  return 0;
}

}  // namespace kiltrum::screens
