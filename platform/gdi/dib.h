#pragma once
// Device-independent bitmaps: the information header, the colour table and the pixel rows
// (bottom row first for a positive height) at 1, 4, 8, 16, 24 or 32 bits per pixel, and their
// conversion to and from surfaces. Compressed run-length bitmaps are refused.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/result.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"

namespace plat {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr size_t kDibHeaderSize = 40;

struct DibHeader {
  uint32_t size = kDibHeaderSize;
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom row first
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
  friend bool operator==(const DibHeader&, const DibHeader&) = default;
};

struct Dib {
  DibHeader header;
  std::vector<ColorRef> colors;          // colour table as RGB values (or palette indices)
  std::array<uint32_t, 3> masks{};       // red, green, blue masks of bit-field bitmaps
  Bytes bits;                            // the pixel rows, each DibRowSize bytes
};

// Bytes of one pixel row: whole 32-bit words.
size_t DibRowSize(int width, int bitCount);
// Entries of the colour table that the header announces (0 above 8 bits per pixel).
size_t DibColorCount(const DibHeader& h);

// The 40-byte information header (a longer header's extra bytes are skipped).
Result<DibHeader> DecodeDibHeader(ByteReader& r);
void EncodeDibHeader(ByteWriter& w, const DibHeader& h);

// A packed bitmap: information header, colour table (blue, green, red, 0) and, at bitsOffset
// from the start of `packed` (0: right after the colour table), the rows. Every count is
// checked against the buffer.
Result<Dib> DecodePackedDib(std::span<const uint8_t> packed, size_t bitsOffset = 0);

// Pixels of a bitmap as a surface (top row first).
Result<Surface> DibToSurface(const Dib& dib);

// How GetDibits fills the colour table of an indexed bitmap.
enum class DibColors : uint8_t { Rgb, PaletteIndices };

// The surface's pixels at the given bits per pixel (1, 4, 8, 16, 24, 32). Indexed forms match
// each pixel to the nearest of the first 2^bits entries of the context's palette; the colour
// table then holds those entries' colours (Rgb) or their indices (PaletteIndices).
Result<Dib> GetDibits(const Dc& dc, const Surface& bmp, int bitCount, DibColors usage);

// Draws the bitmap's rectangle (pixels of the bitmap) into the logical rectangle of the context.
bool StretchDibits(Dc& dc, int x, int y, int w, int h, const Dib& dib, int xs, int ys, int ws, int hs, uint32_t rop);

}  // namespace plat
