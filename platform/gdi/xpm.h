#pragma once
// Pictures in the XPM form (rows of characters, one or more per dot, and a colour table), as the
// programs keep their compiled-in pictures.
#include <optional>
#include <string_view>

#include "platform/gdi/surface.h"

namespace plat {

// Reads an XPM picture from its strings (header, colour lines, rows), as an XPM file declares
// them. Transparent dots ("None") take the given colour. Nothing for a malformed picture.
std::optional<Surface> ReadXpm(const char* const* lines, size_t count, ColorRef transparent = kWhite);

template <size_t N>
std::optional<Surface> ReadXpm(const char* const (&lines)[N], ColorRef transparent = kWhite) {
  return ReadXpm(lines, N, transparent);
}

}  // namespace plat
