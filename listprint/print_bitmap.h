#pragma once
// Loading a Windows bitmap file for printing. Every header field is checked against the file
// before the pixels are read; a file that is not a readable bitmap gives nothing, and the list
// printer then prints it as text.
#include <optional>
#include <string>

#include "platform/gdi/surface.h"

namespace lumisto {

// Bitmaps above this many pixels are refused, so a header cannot ask for gigabytes of memory.
inline constexpr long long kMaxPrintPixels = 64LL << 20;  // 64 Mi

// The pixels of the bitmap file (top row first); width and height are those of its information
// header. Nothing when the file is missing, is not a bitmap ("BM"), or any field does not fit.
std::optional<plat::Surface> LoadPrintBitmap(const std::string& path);

}  // namespace lumisto
