/*
 * Picks the colours a bitmap is reduced to and matches single colours against them. ReadPadPalette
 * tries the screen tied to the bitmap, then on first-generation models the first registered name,
 * and last the built-in table. NearestColour works on whatever palette it is handed and keeps no
 * state.
 */
#include "buildlib/screens/pad_palette.h"

#include <climits>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

constexpr std::array<PanelRgb, 16> kDefaultPalette = {{
    {0, 0, 0},       {0, 0, 0x7F},       {0x7F, 0, 0},       {0xFF, 0, 0xFF},
    {0, 0x7F, 0},    {0, 0xFF, 0xFF},    {0x7F, 0x7F, 0},    {0x7F, 0x7F, 0x7F},
    {0, 0, 1},       {0x5F, 0x60, 0x8F}, {0x9F, 0x9F, 0xCF}, {0xFF, 0xFF, 0xFF},
    {0, 0, 0xFF},    {0xFF, 0, 0},       {0, 0xFF, 0},       {0xFF, 0xFF, 0},
}};

// count entries of a screen's palette, or nothing when the screen has no file that holds them.
bool ReadScreenPalette(const BuildSession& s, const char* screen, size_t count, std::vector<PanelRgb>& out) {
  if (!screen || !*screen) return false;
  // A screen this run converted is taken as the conversion read it.
  auto file = ReadKindFileAsRead(s, kKindPad, screen);
  // Sixteen colours need 64 bytes behind the header. The output is resized only after this check,
  // so a failed attempt leaves it untouched for the next one.
  if (!file || file->size() < DataFileHeader::kSize + 4 * count) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i) out[i] = ScreenPaletteEntry(file->data() + DataFileHeader::kSize + 4 * i);
  return true;
}

}  // namespace

PanelRgb ScreenPaletteEntry(const uint8_t* entry) { return {entry[0], entry[1], entry[2]}; }

PanelRgb BitmapTableEntry(const uint8_t* entry) { return {entry[2], entry[1], entry[0]}; }

const std::array<PanelRgb, 16>& DefaultPadPalette() { return kDefaultPalette; }

std::vector<PanelRgb> ReadPadPalette(const BuildSession& s, const std::string& bitmap, size_t count) {
  std::vector<PanelRgb> out;
  // The test of bitmapPad in the condition skips the loop when there is no pad.
  for (uint16_t i = 0; s.bitmapPad && i < s.bitmapPad->count; ++i) {
    const MKC_BMPPAD_ENTRY& e = s.bitmapPad->entries[i];
    if (!e.bitmap || !plat::EqualsNoCase(e.bitmap, bitmap)) continue;
    if (ReadScreenPalette(s, e.screen, count, out)) return out;
    // Only the first matching entry counts; if its screen can't be read, the fallbacks follow and
    // not a later entry.
    break;
  }
  if (s.IsPacModel() && s.registrations && ReadScreenPalette(s, s.registrations->names[0], count, out))
    return out;
  // Sixteen colours come back whatever count was, so callers must go by the size of the result.
  return {kDefaultPalette.begin(), kDefaultPalette.end()};
}

// An empty palette gives 0, and entries past 255 are ignored because the index is one byte.
uint8_t NearestColour(const PanelRgb& c, std::span<const PanelRgb> palette) {
  uint32_t best = UINT32_MAX;
  uint8_t index = 0;
  for (size_t i = 0; i < palette.size() && i < 256; ++i) {
    const int dr = int(palette[i].r) - c.r, dg = int(palette[i].g) - c.g, db = int(palette[i].b) - c.b;
    const uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
    // With the same colour at 3 and 11 the result is 11.
    if (d <= best) {
      best = d;
      index = uint8_t(i);
    }
  }
  return index;
}

}  // namespace kiltrum
