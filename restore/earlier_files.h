#pragma once
// Conversion of one whole earlier-generation file (already read into memory) into the bytes of
// the current file of the same content. The converters are pure: the caller reads and writes.
#include <cstdint>
#include <span>

#include "platform/base/bytes.h"
#include "restore/earlier_records.h"

namespace draxel {

enum FileKind : int {
  kKindScreen = 1,         // ".PAC" -> ".PAD"
  kKindTexture = 2,        // ".FIG" -> ".TEX"
  kKindBitmap = 3,         // ".BTM" -> ".BMP"
  kKindExtChars = 4,       // ".FON" -> ".F16"
  kKindTexts = 5,          // ".CHR" -> ".STR"
  kKindRegistrations = 6,  // ".SRV" -> ".REG"
  kKindPart = 7,           // ".PTS" -> ".APT"
};

// Extensions without the dot; nullptr outside 1..7.
const char* EarlierExtension(int kind);
const char* CurrentExtension(int kind);
// The kind of an earlier extension (with its dot, any case); 0 for another.
int KindOfEarlierExtension(std::string_view ext);

struct FileSettings {
  int mono = kColour;
  int16_t width = 0;  // target screen
  int16_t height = 0;
  int16_t dx = 0;  // screen offsets
  int16_t dy = 0;
  bool globalScreen = false;  // the screen is slot 0 of a restore run
  bool hasBpl = true;         // the backup carries a bitmap-pad list
  bool hasBitmaps = false;    // the backup carries bitmaps
};

struct FileResult {
  plat::Bytes bytes;
  uint8_t error = 0;  // 0 when bytes hold the file
};

// A name read from a backup is used in a path, or written as a line of a text file, only when it
// names a file of the folder itself: no separator, no control byte, and every double-byte
// character whole (a lead byte followed by a byte that cannot be its second is refused).
bool IsPlainFileName(const std::string& name);

FileResult ConvertEarlierFile(int kind, std::span<const uint8_t> in, const FileSettings& settings);

// The earlier 16-entry palette as the current 256-entry one.
void ConvertEarlierPalette(const uint16_t (&words)[16], const FileSettings& settings, uint32_t (&out)[256]);

}  // namespace draxel
