// Section 1 of the transmission file: the panel's fixed graphic tables and the project's external
// 16 x 16 dot characters.
#include <cstring>
#include <utility>

#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "platform/base/file.h"
#include "platform/gdi/fill_patterns.h"

namespace kiltrum {

namespace {

// Pairs that change places on a vertical project.
constexpr std::pair<int, int> kVerticalSwaps[] = {{4, 5}, {6, 7}, {8, 9}, {11, 12}, {13, 14}};

// The count sits 8 bytes into this header, at 296, and the records follow at 304.
constexpr size_t kCharFileHeader = 288;
constexpr size_t kCharRecordsAt = 304;
constexpr size_t kCharRecordSize = 34;

}  // namespace

plat::Bytes GraphicsSectionHead(bool vertical, plat::Endian panel) {
  int order[16];
  for (int i = 0; i < 16; ++i) order[i] = i;
  // Slot 4 then holds pattern 5 and slot 5 pattern 4; patterns in no pair keep their slots.
  if (vertical)
    for (auto [a, c] : kVerticalSwaps) std::swap(order[a], order[c]);
  plat::ByteWriter w(panel);
  // Start of each part, counted from the section's first byte: these offsets take 16 bytes, the
  // four words 8, the doubled masks 16 and the patterns 16 * 16 * 2 = 512, so the characters start
  // at 552. A change to any table must change these too.
  for (uint32_t offset : {16u, 24u, 40u, 552u}) w.u32(offset);
  for (uint16_t v : {1, 2, 4, 6}) w.u16(v);
  for (uint16_t p : {0xFFFF, 0xAAAA, 0xFAFA, 0xFEFE}) {
    w.u16(p);
    w.u16(p);
  }
  for (int pattern : order)
    for (int row = 0; row < 16; ++row) {
      // The 8 x 8 pattern is tiled to 16 x 16: rows repeat after 8, and 0xAA becomes 0xAAAA.
      uint8_t byte = plat::kFillPatterns[pattern][row % 8];
      w.u16(static_cast<uint16_t>(byte << 8 | byte));
    }
  return w.take();
}

int16_t BuildGraphicsSection(YraBuild& b) {
  BuildSession& s = b.session;
  plat::Bytes section = GraphicsSectionHead(s.project->portrait != 0, b.panel);
  plat::ByteWriter w(b.panel);
  const std::string path = s.project->externalCharFile ? s.project->externalCharFile : "";
  const bool noFile = path.empty() || NamesNoFile(path);
  if (!noFile) {
    // Named before the existence test, so a missing file is noted too.
    if (s.inputs) s.inputs->Named(path);
    if (!plat::IsFile(path)) {
      s.LogF("External character file[%s] does not exist.(EL070)\n", path.c_str());
      return kStepFailed;
    }
    auto file = plat::LoadFile(path);
    if (!file) {
      s.LogF("External character file[%s] cannot be read.\n", path.c_str());
      return kStepFailed;
    }
    const plat::Bytes& f = *file;
    if (f.size() < kCharRecordsAt) {
      s.LogF("External character file[%s] corrupted.\n", path.c_str());
      return kStepFailed;
    }
    uint16_t count = plat::LoadU16(f.data() + kCharFileHeader + 8, plat::Endian::Little);
    // Two records need 304 + 2 * 34 = 372 bytes; extra bytes at the end are accepted.
    if (kCharRecordsAt + size_t(count) * kCharRecordSize > f.size()) {
      s.LogF("External character file[%s] corrupted.\n", path.c_str());
      return kStepFailed;
    }
    for (uint16_t i = 0; i < count; ++i) {
      const uint8_t* rec = f.data() + kCharRecordsAt + size_t(i) * kCharRecordSize;
      // The code is rewritten in panel order and padded to 4 bytes, while the 32 dot bytes are
      // copied unchanged: 34 bytes become 36.
      w.u16(plat::LoadU16(rec, plat::Endian::Little));
      w.u16(0);
      w.bytes({rec + 2, 32});
    }
  }
  // Ends the list, and is all of it without a file.
  w.u32(0xFFFFFFFF);
  const plat::Bytes& tail = w.data();
  section.insert(section.end(), tail.begin(), tail.end());
  b.sections[0] = std::move(section);
  return kStepDone;
}

}  // namespace kiltrum
