// Packed device-independent bitmaps (information header, colour table, rows), as bitmaps inside
// other files carry them.
#include <memory>

#include "fuzz/common/fuzz_target.h"
#include "platform/gdi/dib.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  std::span<const uint8_t> packed(data, size);
  auto dib = plat::DecodePackedDib(packed);
  if (!dib) return 0;
  qxfuzz::Reached();
  QX_FUZZ_CHECK(dib->bits.size() <= size, "more pixel bytes than the input holds");
  auto surface = plat::DibToSurface(*dib);
  // A bitmap that decodes may still give no surface; that is accepted, and the width is compared
  // only when there is one.
  if (surface) {
    QX_FUZZ_CHECK(surface->width() == dib->header.width, "the surface's width differs from the header's");
  }
  return 0;
}

// A packed bitmap in the layout DecodePackedDib reads.
qxfuzz::Input Pack(const plat::Dib& dib) {
  plat::ByteWriter w(plat::Endian::Little);
  plat::EncodeDibHeader(w, dib.header);
  // The masks sit between the header and the colour table, and only in the bitfields form.
  if (dib.header.compression == plat::kBiBitfields)
    for (uint32_t m : dib.masks) w.u32(m);
  for (plat::ColorRef c : dib.colors) {
    // Table entries are stored blue, green, red and a zero byte, while a ColorRef holds red
    // lowest: 0x00FE0501 goes out as FE 05 01 00.
    w.u8(uint8_t(c >> 16));
    w.u8(uint8_t(c >> 8));
    w.u8(uint8_t(c));
    w.u8(0);
  }
  plat::Bytes out = w.take();
  out.insert(out.end(), dib.bits.begin(), dib.bits.end());
  return out;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  plat::ColorRef panel[256];
  // The mask keeps green in a byte once i passes 51: entry 100 has 500 & 0xFF = 244, giving (100,
  // 244, 155).
  for (int i = 0; i < 256; ++i) panel[i] = plat::Rgb(unsigned(i), unsigned((i * 5) & 0xFF), unsigned(255 - i));
  plat::Dc dc;
  dc.SelectPalette(std::make_shared<plat::Palette>(plat::Palette{{panel, panel + 256}}));
  plat::Surface pic(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) pic.Set(x, y, panel[(x * 3 + y) % 16]);
  for (int bits : {1, 4, 8, 16, 24, 32})
    if (auto dib = plat::GetDibits(dc, pic, bits, plat::DibColors::Rgb)) out.push_back(Pack(*dib));
  // The pixel bytes stay as GetDibits made them; changing the compression makes Pack write the
  // three masks, 5, 6 and 5 bits wide.
  if (auto dib = plat::GetDibits(dc, pic, 16, plat::DibColors::Rgb)) {
    dib->header.compression = plat::kBiBitfields;
    dib->masks = {0xF800, 0x07E0, 0x001F};
    out.push_back(Pack(*dib));
  }
  return out;
}

}  // namespace

QX_FUZZ_TARGET(packed_dib, Entry, Seeds)
