/*
 * Converts between packed bitmaps in memory, Dib values and surfaces, and draws a Dib on a device
 * context. DecodePackedDib reads the header, masks and colour table with one reader, whose
 * position after each step tells where the next begins, then copies the pixel rows. DibToSurface
 * turns a Dib into RGB pixels, and StretchDibits draws through it; GetDibits goes the other way.
 * Both directions take the row length from DibRowSize and flip the rows of a bitmap with positive
 * height.
 */
#include "platform/gdi/dib.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace plat {

// Rounds the bits up to 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
// so 12 bytes. The casts come before the product so that it is computed in size_t.
size_t DibRowSize(int width, int bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

// A clrUsed of 0, or one beyond what the pixels can index, means the full table: at 4 bits, 0 and
// 20 both give 16, while 10 gives 10.
size_t DibColorCount(const DibHeader& h) {
  if (h.bitCount > 8) return 0;
  size_t full = size_t{1} << h.bitCount;
  return (h.clrUsed == 0 || h.clrUsed > full) ? full : h.clrUsed;
}

Result<DibHeader> DecodeDibHeader(ByteReader& r) {
  DibHeader h;
  size_t start = r.pos();
  h.size = r.u32();
  if (!r.ok() || h.size < kDibHeaderSize) return Fail("bitmap header too short");
  h.width = r.i32();
  h.height = r.i32();
  h.planes = r.u16();
  h.bitCount = r.u16();
  h.compression = r.u32();
  h.sizeImage = r.u32();
  h.xPelsPerMeter = r.i32();
  h.yPelsPerMeter = r.i32();
  h.clrUsed = r.u32();
  h.clrImportant = r.u32();
  // The seek leaves the reader just past the whole header, however long it says it is;
  // DecodePackedDib goes on reading from there.
  if (!r.ok() || !r.seek(start + h.size)) return Fail("bitmap header cut short");
  return h;
}

// Writes the fields in the order DecodeDibHeader reads them. The size written is the fixed 40 and
// not h.size, because no extra bytes of a longer header follow.
void EncodeDibHeader(ByteWriter& w, const DibHeader& h) {
  w.u32(kDibHeaderSize);
  w.i32(h.width);
  w.i32(h.height);
  w.u16(h.planes);
  w.u16(h.bitCount);
  w.u32(h.compression);
  w.u32(h.sizeImage);
  w.i32(h.xPelsPerMeter);
  w.i32(h.yPelsPerMeter);
  w.u32(h.clrUsed);
  w.u32(h.clrImportant);
}

namespace {

bool ValidBitCount(int b) { return b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32; }

// Limits that keep a damaged header from asking for absurd sizes.
constexpr int32_t kMaxSide = 32768;

}  // namespace

Result<Dib> DecodePackedDib(std::span<const uint8_t> packed, size_t bitsOffset) {
  ByteReader r(packed);
  auto h = DecodeDibHeader(r);
  if (!h) return Fail(h.error());
  Dib dib;
  dib.header = *h;
  const DibHeader& hd = dib.header;
  // Must come before DibColorCount, which shifts by this value, and DibRowSize, which gives 0 for
  // a depth of 0 and would let the row check pass.
  if (!ValidBitCount(hd.bitCount)) return Fail("unsupported bits per pixel");
  if (hd.planes != 1) return Fail("unsupported plane count");
  if (hd.compression != kBiRgb && !(hd.compression == kBiBitfields && (hd.bitCount == 16 || hd.bitCount == 32)))
    return Fail("compressed bitmap");
  // The lower bound on the height also keeps the most negative int32_t, which has no positive
  // counterpart, away from std::abs below.
  if (hd.width <= 0 || hd.width > kMaxSide || hd.height == 0 || hd.height > kMaxSide || hd.height < -kMaxSide)
    return Fail("bad bitmap size");
  if (hd.compression == kBiBitfields) {
    if (hd.size == kDibHeaderSize) {
      // With a 40-byte header the masks follow it, so reading them with r also moves it on to the
      // colour table.
      for (auto& m : dib.masks) m = r.u32();
      if (!r.ok()) return Fail("bit-field masks cut short");
    } else {
      // Longer headers carry the masks inside them, right after the 40 bytes.
      ByteReader m(packed);
      // A second reader is used because r already stands past the long header, where the colour
      // table starts.
      m.seek(kDibHeaderSize);
      for (auto& v : dib.masks) v = m.u32();
      if (!m.ok()) return Fail("bit-field masks cut short");
    }
  } else if (hd.bitCount == 16) {
    // Plain 16-bit pixels hold five bits per channel, red highest; setting masks here lets
    // DibToSurface treat both compressions alike.
    dib.masks = {0x7C00, 0x03E0, 0x001F};
  } else if (hd.bitCount == 32) {
    dib.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
  size_t n = DibColorCount(hd);
  if (!r.has(n * 4)) return Fail("colour table cut short");
  dib.colors.resize(n);
  for (auto& c : dib.colors) {
    // The declarators are evaluated left to right, so the bytes are taken in stored order. Reading
    // them inside the call to Rgb would leave that order unspecified.
    unsigned b = r.u8(), g = r.u8(), rr = r.u8();
    r.u8();
    c = Rgb(rr, g, b);
  }
  size_t off = bitsOffset ? bitsOffset : r.pos();
  size_t need = DibRowSize(hd.width, hd.bitCount) * static_cast<size_t>(std::abs(hd.height));
  // Testing off first keeps the unsigned subtraction from wrapping round.
  if (off > packed.size() || packed.size() - off < need) return Fail("pixel rows cut short");
  dib.bits.assign(packed.begin() + static_cast<ptrdiff_t>(off), packed.begin() + static_cast<ptrdiff_t>(off + need));
  return dib;
}

namespace {
// Scales a masked channel to 8 bits.
unsigned Channel(uint32_t v, uint32_t mask) {
  // A zero mask would lead to a shift by 32 and a division by zero.
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  uint32_t max = mask >> shift;
  // For mask 0x7C00 the shift is 10 and max is 31, so a field of 16 gives 16 * 255 / 31 = 131, and
  // a full field gives 255.
  return static_cast<unsigned>(((v & mask) >> shift) * 255u / max);
}
}  // namespace

Result<Surface> DibToSurface(const Dib& dib) {
  const DibHeader& h = dib.header;
  // Checked again because a Dib need not come from DecodePackedDib: its fields are open to
  // callers.
  if (!ValidBitCount(h.bitCount) || h.width <= 0 || h.height == 0) return Fail("bad bitmap");
  const int w = h.width, ht = std::abs(h.height);
  const size_t row = DibRowSize(w, h.bitCount);
  if (dib.bits.size() < row * static_cast<size_t>(ht)) return Fail("pixel rows cut short");
  Surface s(w, ht);
  for (int y = 0; y < ht; ++y) {
    // Surface row 0 is the last stored row when the height is positive: with 10 rows, y = 0 reads
    // row 9.
    const uint8_t* src = dib.bits.data() + row * static_cast<size_t>(h.height > 0 ? ht - 1 - y : y);
    ColorRef* dst = s.Row(y);
    for (int x = 0; x < w; ++x) {
      ColorRef c = 0;
      switch (h.bitCount) {
        case 1:
        case 4:
        case 8: {
          unsigned bits = h.bitCount, perByte = 8 / bits;
          unsigned byte = src[x / perByte];
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and takes
          // the high half of the byte, x = 1 shifts by 0 and takes the low half.
          unsigned idx = (byte >> (8 - bits * (x % perByte + 1))) & ((1u << bits) - 1);
          // The table may be shorter than the pixels can index; an index past its end becomes
          // black.
          c = idx < dib.colors.size() ? dib.colors[idx] : 0;
          break;
        }
        case 16: {
          uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
          c = Rgb(Channel(v, dib.masks[0]), Channel(v, dib.masks[1]), Channel(v, dib.masks[2]));
          break;
        }
        case 24: c = Rgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]); break;
        case 32: {
          uint32_t v = src[x * 4] | (src[x * 4 + 1] << 8) | (src[x * 4 + 2] << 16) | (uint32_t(src[x * 4 + 3]) << 24);
          c = Rgb(Channel(v, dib.masks[0]), Channel(v, dib.masks[1]), Channel(v, dib.masks[2]));
          break;
        }
      }
      dst[x] = c;
    }
  }
  return s;
}

Result<Dib> GetDibits(const Dc& dc, const Surface& bmp, int bitCount, DibColors usage) {
  if (!ValidBitCount(bitCount)) return Fail("unsupported bits per pixel");
  if (bmp.empty()) return Fail("empty bitmap");
  Dib dib;
  dib.header.width = bmp.width();
  dib.header.height = bmp.height();
  dib.header.bitCount = static_cast<uint16_t>(bitCount);
  const size_t row = DibRowSize(bmp.width(), bitCount);
  // The rows must start as zeros, since indexed pixels are ORed into shared bytes and the padding
  // is not written later.
  dib.bits.assign(row * static_cast<size_t>(bmp.height()), 0);
  const Palette& pal = dc.palette() ? *dc.palette() : *DefaultPalette();
  size_t n = bitCount <= 8 ? (size_t{1} << bitCount) : 0;
  if (n) {
    dib.colors.resize(n);
    for (size_t k = 0; k < n; ++k)
      dib.colors[k] = usage == DibColors::PaletteIndices ? static_cast<ColorRef>(k)
                      : k < pal.entries.size()           ? pal.entries[k]
                                                         : 0;
  }
  for (int y = 0; y < bmp.height(); ++y) {
    uint8_t* dst = dib.bits.data() + row * static_cast<size_t>(bmp.height() - 1 - y);
    const ColorRef* src = bmp.Row(y);
    for (int x = 0; x < bmp.width(); ++x) {
      ColorRef c = src[x];
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          // Limiting the search to n entries keeps the index within bitCount bits, so it cannot
          // spill into a neighbouring pixel.
          int idx = NearestPaletteIndex(pal, c, n);
          unsigned v = idx < 0 ? 0 : static_cast<unsigned>(idx);
          unsigned perByte = 8 / static_cast<unsigned>(bitCount);
          dst[x / perByte] |= static_cast<uint8_t>(v << (8 - bitCount * static_cast<int>(x % perByte + 1)));
          break;
        }
        case 16: {
          // Drops the low three bits of each channel: Rgb(255, 128, 0) becomes 0x7C00 | 0x0200 =
          // 0x7E00, stored as 00 7E.
          uint16_t v = static_cast<uint16_t>(((RedOf(c) >> 3) << 10) | ((GreenOf(c) >> 3) << 5) | (BlueOf(c) >> 3));
          dst[x * 2] = static_cast<uint8_t>(v);
          dst[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          dst[x * 3] = static_cast<uint8_t>(BlueOf(c));
          dst[x * 3 + 1] = static_cast<uint8_t>(GreenOf(c));
          dst[x * 3 + 2] = static_cast<uint8_t>(RedOf(c));
          break;
        case 32:
          dst[x * 4] = static_cast<uint8_t>(BlueOf(c));
          dst[x * 4 + 1] = static_cast<uint8_t>(GreenOf(c));
          dst[x * 4 + 2] = static_cast<uint8_t>(RedOf(c));
          dst[x * 4 + 3] = 0;
          break;
      }
    }
  }
  return dib;
}

bool StretchDibits(Dc& dc, int x, int y, int w, int h, const Dib& dib, int xs, int ys, int ws, int hs, uint32_t rop) {
  auto s = DibToSurface(dib);
  if (!s) return false;
  // Source rectangles count rows from the bottom for bottom-up bitmaps.
  int top = dib.header.height > 0 ? s->height() - (ys + hs) : ys;
  return dc.StretchSurface(x, y, w, h, *s, xs, top, ws, hs, rop);
}

}  // namespace plat
