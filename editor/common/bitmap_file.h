#pragma once
// Windows bitmap files (".BMP"): loading one into a bitmap for a device context, and saving a
// bitmap at 1, 4 or 8 bits per pixel with the panel's colours as its colour table.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/base/result.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/surface.h"

struct BitmapSize {
  int32_t width = 0;
  int32_t height = 0;
};

constexpr size_t kBitmapFileHeaderSize = 14;

// The bitmap of a file's bytes: a "BM" header whose total size and bits offset fit the bytes, an
// uncompressed information header, colour table and rows inside them.
plat::Result<plat::Dib> DecodeBitmapFile(std::span<const uint8_t> file);

// The bytes of a bitmap file: rows of the standard size (whole 32-bit words of the width), then,
// up to the total size the header gives, the spare bytes of rows counted from the width rounded
// up to 8 pixels. The colour table entry k is colorTable[k masked to the depth], and each pixel
// is the nearest of the first 2^bits colours of the context's palette. Bits must be 1, 4 or 8.
plat::Result<plat::Bytes> EncodeBitmapFile(const plat::Dc& dc, const plat::Surface& bitmap, int width, int height,
                                           int bitsPerPixel, const plat::ColorRef* colorTable);

// A bitmap of the file for the device context; none for a missing file (no message), a file that
// is not a bitmap (no message) or a failed read (reported).
std::optional<plat::Surface> LoadBitmapFile(const plat::Dc& dc, std::string_view path, BitmapSize* size = nullptr);

// Writes the bitmap's top-left width x height pixels; 1, or 0 for another depth than 1, 4 or 8
// (no file is created) or a failed write (reported). colorTable holds 256 panel colours.
int SaveBitmapFile(std::string_view path, const plat::Dc& dc, const plat::Surface& bitmap, int width, int height,
                   int bitsPerPixel, const plat::ColorRef* colorTable);
