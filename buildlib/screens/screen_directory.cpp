/*
 * Writes a screen's directory in one forward pass: the screen's places, the part list, the part
 * entries and the control slots, turning offsets within sections into the values stored.
 */
#include "buildlib/screens/screen_directory.h"

namespace kiltrum::screens {

void WriteScreenDirectory(plat::ByteWriter& out, const DirectoryBases& at, uint32_t screenCode,
                          uint32_t screenFigures, bool hasPartList, std::span<const uint32_t> partOffsets,
                          uint32_t partListBase, std::span<const PartEntryOffsets> entries,
                          std::span<const uint16_t> partControlCounts, std::span<const uint32_t> controlOffsets) {
  auto relative = [](uint32_t base, uint32_t offset, uint32_t from) {
    return offset == kNoPlace ? 0u : base + offset - from;
  };
  out.u32(at.head);
  out.u32(relative(at.code, screenCode, 0));
  out.u32(relative(at.figures, screenFigures, 0));
  // Four 32-bit words come before the part list, so it starts 16 bytes into the directory.
  out.u32(hasPartList ? 16 : 0);
  for (uint32_t entry : partOffsets) out.u32(entry + partListBase);
  for (size_t i = 0; i < entries.size(); ++i) {
    const PartEntryOffsets& e = entries[i];
    const uint32_t from = at.entries + uint32_t(20 * i);
    out.u32(relative(at.head, e.head, from));
    out.u32(relative(at.code, e.code, from));
    out.u32(relative(at.figures, e.figures, from));
    out.u32(relative(at.slots, e.controls, from));
    out.u32(relative(at.switchGroups, e.switchGroups, from));
  }
  size_t slot = 0;
  for (uint16_t count : partControlCounts) {
    // The slot index runs on from part to part, while distances count from the part's own first
    // slot: with counts 2 and 3, the second part starts at at.slots + 8.
    const uint32_t groupStart = at.slots + uint32_t(4 * slot);
    for (uint16_t k = 0; k < count && slot < controlOffsets.size(); ++k, ++slot)
      out.u32(at.head + controlOffsets[slot] - groupStart);
  }
}

}  // namespace kiltrum::screens
