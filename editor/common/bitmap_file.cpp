/*
 * Turns bitmap file bytes into a surface and back. Loading reads the 14-byte file header first,
 * uses its total size to read the rest, and hands the joined bytes to the decoder, whose result
 * becomes a surface carrying the context's palette. Saving builds the complete file in memory
 * before anything is opened on disk, so a refused depth or size leaves no file behind.
 */
#include "editor/common/bitmap_file.h"

#include <algorithm>

#include "editor/common/file_classes.h"
#include "platform/base/file.h"

namespace {

constexpr uint16_t kBitmapType = 0x4D42;  // "BM"

}  // namespace

plat::Result<plat::Dib> DecodeBitmapFile(std::span<const uint8_t> file) {
  plat::ByteReader r(file);
  uint16_t type = r.u16();
  uint32_t total = r.u32();
  r.u32();
  uint32_t offBits = r.u32();
  // One check after the four reads is enough: a file too short for them shows up here in ok().
  if (!r.ok() || type != kBitmapType) return plat::Fail("not a bitmap file");
  // The lower bound keeps the subtraction for the subspan below from wrapping, and the upper bound
  // keeps the subspan inside the file. Bytes after the stated total are ignored.
  if (total < kBitmapFileHeaderSize + plat::kDibHeaderSize || total > file.size())
    return plat::Fail("bitmap file size does not fit the file");
  if (offBits < kBitmapFileHeaderSize + plat::kDibHeaderSize || offBits > total)
    return plat::Fail("bitmap bits offset does not fit the file");
  std::span<const uint8_t> rest = file.subspan(kBitmapFileHeaderSize, total - kBitmapFileHeaderSize);
  // The packed bitmap starts after the file header, so the offset moves with it: 1078 in the file
  // becomes 1064 here.
  return plat::DecodePackedDib(rest, offBits - kBitmapFileHeaderSize);
}

plat::Result<plat::Bytes> EncodeBitmapFile(const plat::Dc& dc, const plat::Surface& bitmap, int width, int height,
                                           int bits, const plat::ColorRef* colorTable) {
  if (bits != 1 && bits != 4 && bits != 8) return plat::Fail("bits per pixel must be 1, 4 or 8");
  if (width <= 0 || height <= 0 || !colorTable) return plat::Fail("empty bitmap");
  // The pixels of the requested size (outside the bitmap: black).
  plat::Surface part(width, height, plat::kBlack);
  for (int y = 0; y < std::min(height, bitmap.height()); ++y)
    for (int x = 0; x < std::min(width, bitmap.width()); ++x) part.Set(x, y, bitmap.Get(x, y));
  auto dib = plat::GetDibits(dc, part, bits, plat::DibColors::PaletteIndices);
  if (!dib) return plat::Fail(dib.error());

  const size_t colors = size_t{1} << bits;
  const size_t stdRow = plat::DibRowSize(width, bits);
  // For width 9 at 8 bits, stdRow is 12 bytes and paddedRow 16; with height 2 the total counts 32
  // bytes of pixels although the rows fill 24.
  const size_t paddedRow = plat::DibRowSize((width + 7) / 8 * 8, bits);
  const uint32_t offBits = uint32_t(kBitmapFileHeaderSize + plat::kDibHeaderSize + 4 * colors);
  const uint32_t total = offBits + uint32_t(paddedRow * size_t(height));
  const unsigned mask = bits == 1 ? 1u : bits == 4 ? 15u : 255u;

  plat::ByteWriter w;
  w.u16(kBitmapType);
  w.u32(total);
  w.u16(0);
  w.u16(0);
  w.u32(offBits);
  plat::DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = uint16_t(bits);
  plat::EncodeDibHeader(w, h);
  for (size_t k = 0; k < colors; ++k) {
    // The dib was made with PaletteIndices, so its colors are indices; the mask keeps them within
    // the first 2^bits entries of colorTable.
    plat::ColorRef c = colorTable[dib->colors[k] & mask];
    w.u8(uint8_t(plat::BlueOf(c)));
    w.u8(uint8_t(plat::GreenOf(c)));
    w.u8(uint8_t(plat::RedOf(c)));
    w.u8(0);
  }
  w.bytes(std::span<const uint8_t>(dib->bits.data(), stdRow * size_t(height)));
  // The spare bytes all go after the last row, not between rows: 8 zeros in the 9 by 2 example.
  w.zeros(total - w.size());
  return w.take();
}

std::optional<plat::Surface> LoadBitmapFile(const plat::Dc& dc, std::string_view path, BitmapSize* size) {
  if (!plat::IsFile(path)) return std::nullopt;
  CQxFile file;
  if (!file.Open(path, CQxFile::modeRead)) return std::nullopt;
  int64_t length = file.GetLength();
  uint8_t head[kBitmapFileHeaderSize];
  if (length < int64_t(sizeof head) || !file.ReadBytes(head, sizeof head)) {
    file.Abort();
    return std::nullopt;
  }
  plat::ByteReader hr(std::span<const uint8_t>(head, sizeof head));
  uint16_t type = hr.u16();
  uint32_t total = hr.u32();
  // Checked before the buffer is sized, so the header cannot ask for more memory than the file's
  // length, and the remaining byte count cannot go negative.
  if (type != kBitmapType || total < sizeof head || int64_t(total) > length) {
    file.Abort();
    return std::nullopt;
  }
  plat::Bytes bytes(head, head + sizeof head);
  bytes.resize(total);
  if (!file.ReadBytes(bytes.data() + sizeof head, uint32_t(total - sizeof head))) {
    file.Abort();
    return std::nullopt;
  }
  file.Close();
  auto dib = DecodeBitmapFile(bytes);
  if (!dib) return std::nullopt;
  auto surface = plat::DibToSurface(*dib);
  if (!surface) return std::nullopt;
  // A negative height marks rows stored top-down, so the caller gets its absolute value. The size
  // is written only once decoding has succeeded.
  if (size) *size = BitmapSize{dib->header.width, std::abs(dib->header.height)};
  surface->SetPalette(dc.palette());
  return std::move(*surface);
}

int SaveBitmapFile(std::string_view path, const plat::Dc& dc, const plat::Surface& bitmap, int width, int height,
                   int bitsPerPixel, const plat::ColorRef* colorTable) {
  auto bytes = EncodeBitmapFile(dc, bitmap, width, height, bitsPerPixel, colorTable);
  if (!bytes) return 0;
  CQxFile file;
  if (!file.Open(path, CQxFile::modeCreate | CQxFile::modeWrite)) return 0;
  if (!file.WriteBytes(bytes->data(), uint32_t(bytes->size()))) {
    file.Abort();
    return 0;
  }
  file.Close();
  return file.IsOpen() ? 0 : 1;
}
