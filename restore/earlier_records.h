#pragma once
// Conversion of the drawing and control records of earlier-generation files into the current
// element records. Each converter reads one earlier record (its 16-bit type code first) from the
// reader and gives the current record, or the error byte of the failure.
#include <cstdint>

#include "model/record_access.h"
#include "platform/base/bytes.h"

namespace draxel {

// Error bytes: kind in the high nibble, file in the low nibble.
enum : uint8_t {
  kErrEnvMissing = 0x11,
  kErrEnvOpen = 0x21,
  kErrEnvRead = 0x31,
  kErrRegMissing = 0x12,
  kErrRegOpen = 0x22,
  kErrRegRead = 0x32,
  kErrListOpen = 0x13,
  kErrListRead = 0x33,
  kErrSourceMissing = 0x14,
  kErrSourceOpen = 0x24,
  kErrSourceRead = 0x34,
  kErrDestCreate = 0x25,
  kErrDestWrite = 0x45,
  kErrVersion = 0x54,
  kErrMemory = 0x60,
  kErrConvert = 0x70,
  kErrPanelSmall = 0x80,
};

// Monochrome modes of a conversion.
enum MonoMode : int { kColour = 0, kMono640 = 1, kMonoOther = 2 };

// How the records of one list are placed and coloured.
struct RecordContext {
  int mono = kColour;
  bool offsetsApply = false;  // screen-level records: dx and dy are added, paint colours reduced
  int16_t dx = 0;
  int16_t dy = 0;
  int16_t px = 0;  // origin of the library part that holds a switch
  int16_t py = 0;
};

struct Converted {
  RecordBytes record;
  uint8_t error = 0;  // 0 when record holds the result
};

// Reads one earlier drawing record (type code and body) and converts it.
Converted ConvertEarlierDrawing(plat::ByteReader& r, const RecordContext& ctx);
// Reads one earlier control record (type code and body) and converts it.
Converted ConvertEarlierControl(plat::ByteReader& r, const RecordContext& ctx);

// The double-byte mapping of taken-over texts, in place over length bytes.
void MapEarlierText(uint8_t* text, size_t length);

}  // namespace draxel
