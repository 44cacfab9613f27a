#pragma once
// Pieces of the first-generation screen link shared by its files: a screen's compiled file as the
// link reads it, the reference checks and the communication handlers.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "buildlib/download/yp3_build.h"
#include "platform/base/bytes.h"

namespace kiltrum {

constexpr size_t kPo3BodyAt = 144;
constexpr size_t kPo3MinimumSize = 174;
constexpr size_t kSystemHeadSize = 54;
constexpr size_t kScreenHeadSize = 14;

// One screen of the link with the fields of its ".PO3".
struct Po3View {
  std::span<const uint8_t> file;
  uint32_t a = 0, x = 0, b = 0;
  std::array<uint16_t, 8> words{};  // header words at 14, 16, ..., 28
  std::array<uint32_t, 20> counters{};
  uint32_t v2 = 0, v1 = 0;
  std::array<uint32_t, 7> body{};  // directory offsets from byte 144
  // The six communication sub-blocks (empty when absent); the last runs to the end of the file.
  std::array<std::span<const uint8_t>, 6> comm;
  std::span<const uint8_t> deviceTail;  // from sub-block 5 to the end of the file

  size_t At(size_t bodyIndex) const { return kPo3BodyAt + body[bodyIndex]; }
  std::span<const uint8_t> CodePart() const { return file.subspan(At(2), a); }
  std::span<const uint8_t> DataPart() const { return file.subspan(At(5), b); }
};
// Checks every length and offset against the file; nothing when the file is damaged.
std::optional<Po3View> ReadPo3View(std::span<const uint8_t> file);

// A part of a screen's name list with its controls.
struct LinkPart {
  std::string name;
  std::vector<std::string> controls;
};
// The name list from body [1] to [2]: per part a 10-byte name, a signed 16-bit count and that
// many 10-byte names; count -1 ends it.
std::optional<std::vector<LinkPart>> ReadNameList(const Po3View& v);

struct LinkScreen {
  uint16_t number = 0;
  std::string name;
  std::vector<LinkPart> parts;
  uint32_t blockStart = 0;  // in section 4, behind the offset table
};

// The link's state between the screens of pass 2.
struct LinkState {
  explicit LinkState(Yp3Build& b) : build(b) {}

  Yp3Build& build;
  std::vector<LinkScreen> screens;
  std::vector<Gen1GlobalVariable> globals;  // pass 2 table of check 0
  uint16_t variableCounter = 0;
  // Communication handlers.
  std::array<bool, 6> started{};
  std::array<uint16_t, 6> users{};  // screens with the sub-block
  uint16_t commonOffset = 0, hostOffset = 0, barcodeOffset = 0, tenkeyOffset = 0;
  plat::Bytes commonDirectory, commonData, hostData, barcodeData, tenkeyData;
  std::array<plat::Bytes, 4> plcRecords, plcData;
  uint16_t plcCounter = 0;
  std::string hostOption;
};

// Reference checks of one screen block (block: the screen's bytes in section 4, patched in
// place). Returns the screen's step result.
int16_t RunReferenceChecks(LinkState& st, const LinkScreen& screen, const Po3View& v,
                           std::span<uint8_t> block, bool global);

// Communication handlers.
void StartCommHandlers(LinkState& st);
int16_t TakeCommBlocks(LinkState& st, const LinkScreen& screen, const Po3View& v,
                       std::span<uint8_t> block, bool global);
void EndCommHandlers(LinkState& st);

}  // namespace kiltrum
