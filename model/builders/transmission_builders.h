#pragma once
// Transmission files built in code for the tests of the loader and the editor's download: the
// head, four sections and, when given, the project archive behind its record, as the build and
// the editor write them.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/transmission_check.h"
#include "platform/base/bytes.h"

namespace builders {

// A section of textures, texts and bitmaps with no members: its head, with the display flags word
// for the colour bits (1, 4 or 8) and the panel kind.
plat::Bytes EmptyImageSection(TransmissionKind kind, int colourBits);

struct TransmissionParts {
  TransmissionKind kind = TransmissionKind::Yp5;
  std::string_view title = "SAMPLE";
  // Section 3 (index 2) should begin as EmptyImageSection does.
  std::array<plat::Bytes, 4> sections;
  plat::Bytes archive;          // appended behind its record when not empty
  bool littleRecordCheck = false;  // a "QXSYSID" record's check word little-endian (600-799)
};

plat::Bytes TransmissionFile(const TransmissionParts& parts);

// A whole file of the kind for the colour bits, of exactly `size` bytes, with an archive of
// archiveBytes behind it when not 0 (size must leave room for the head, the sections' heads and
// the record).
plat::Bytes TransmissionFileOfSize(TransmissionKind kind, int colourBits, size_t size, size_t archiveBytes);

}  // namespace builders
