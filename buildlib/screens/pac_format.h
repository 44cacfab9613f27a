#pragma once
// The PAC file as a record: its reader and writer, for the tools that read a first-generation
// screen back (and rewrite it) without converting it. Block bodies of drawing and control records
// stay bytes; their layouts belong to the converters.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "buildlib/screens/gen1_common.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum::screens {

struct PacTemplate {
  std::string name, value;
};

struct PacPartRecord {
  std::string key;  // the sequence key, "000", "001", ...
  SystemFileHeader90 header;
  uint16_t width = 0, height = 0;
  uint8_t aligned = 0, originX = 0, originY = 0;
  plat::Bytes drawings;  // the drawing block's body: u16 count, then the records
  plat::Bytes controls;  // the control block's body: u16 count, then the records
  std::vector<PacTemplate> templates;
  std::string program;
};

struct PacFile {
  SystemFileHeader90 header;
  std::array<uint16_t, 16> palette{};
  plat::Bytes drawings;                         // u16 count, then the records
  std::vector<std::array<uint8_t, 32>> entries;  // part entries
  std::vector<PacTemplate> templates;
  std::string program;
  std::vector<PacPartRecord> parts;
};

plat::Result<PacFile> DecodePacFile(std::span<const uint8_t> bytes);
plat::Bytes EncodePacFile(const PacFile& file);

}  // namespace kiltrum::screens
