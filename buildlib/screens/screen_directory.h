#pragma once
// The directory of a compiled screen, the same for both panel generations: the places of the
// screen's head, code and figures, the part list, an entry of five places per part and the places
// of each part's controls. A place is an offset into its section; kNoPlace marks one that a
// screen or part does not have, and is written as 0.
#include <cstdint>
#include <span>

#include "platform/base/bytes.h"

namespace kiltrum::screens {

constexpr uint32_t kNoPlace = 0xFFFFFFFF;

// The five places of a part's entry.
struct PartEntryOffsets {
  uint32_t head = kNoPlace, code = kNoPlace, figures = kNoPlace, controls = kNoPlace,
           switchGroups = kNoPlace;
};

// Where the sections the directory points into start in the file, and where its part entries
// stand.
struct DirectoryBases {
  uint32_t head = 0, code = 0, figures = 0, entries = 0, slots = 0, switchGroups = 0;
};

// Writes the directory at the end of out: a screen place is counted from its section's start,
// a part entry's places from the entry, a control's place from its part's first slot; each part
// list offset gets partListBase added.
void WriteScreenDirectory(plat::ByteWriter& out, const DirectoryBases& at, uint32_t screenCode,
                          uint32_t screenFigures, bool hasPartList, std::span<const uint32_t> partOffsets,
                          uint32_t partListBase, std::span<const PartEntryOffsets> entries,
                          std::span<const uint16_t> partControlCounts, std::span<const uint32_t> controlOffsets);

}  // namespace kiltrum::screens
