#pragma once
// The colours a library bitmap is reduced to on the panel: the palette of the screen that the
// bitmap pad ties the bitmap to, else a built-in one. Both download paths (the transmission
// file's bitmap items and the first generation's BTM files) take their colours from here, so the
// byte order of a screen's palette is read in one place.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kiltrum {

class BuildSession;

struct PanelRgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const PanelRgb&) const = default;
};

// A palette entry of a screen file: the bytes red, green, blue, then 0x02.
PanelRgb ScreenPaletteEntry(const uint8_t* entry);
// A colour-table entry of a Windows bitmap: the bytes blue, green, red, then a reserved byte.
PanelRgb BitmapTableEntry(const uint8_t* entry);

// The sixteen built-in colours, taken when no screen palette can be read.
const std::array<PanelRgb, 16>& DefaultPadPalette();

// count colours for a bitmap: those of the screen the bitmap pad names, read directly behind the
// screen file's header; on first-generation panels the global screen's when that screen has no
// readable file; otherwise the sixteen built-in colours (then only those sixteen).
std::vector<PanelRgb> ReadPadPalette(const BuildSession& session, const std::string& bitmap, size_t count);

// The index of the palette colour nearest to c by the sum of squared differences of red, green
// and blue; of equal distances the later entry wins.
uint8_t NearestColour(const PanelRgb& c, std::span<const PanelRgb> palette);

}  // namespace kiltrum
