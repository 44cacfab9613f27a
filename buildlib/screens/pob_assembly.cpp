// Assembly of the POB file: empty sections, code references, the object offset table, the
// section table, the device tables, the directory and the self-relative lists.
#include <array>
#include <iterator>
#include <numeric>
#include <span>
#include <utility>

#include "buildlib/compiler/compiler_pob.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

namespace {

void PutCount(plat::Bytes& list, uint16_t count, plat::Endian e) {
  uint8_t n[2];
  plat::StoreU16(n, count, e);
  list.insert(list.begin(), n, n + 2);
}

}  // namespace

int16_t PobConverter::AssemblePobSections(plat::Bytes& image) {
  auto release = [&]() {
    for (plat::Bytes& s : sections) s.clear();
    partOffsets.clear();
    partEntries.clear();
    controlOffsets.clear();
    partControlCounts.clear();
    codeReferences.clear();
    screenParts.clear();
  };
  if (status != 0) {
    release();
    return 0;
  }
  // The compiler's tables join the converter's sections.
  PobSectionArray& compiled = compiler.Sections();
  for (size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 18u, 21u, 22u, 23u, 24u, 25u, 26u})
    sections[i] = std::move(compiled[i]);

  // Counted lists get their counts; empty ones their empty form.
  if (!sections[kSecTextureRefs].empty()) PutCount(sections[kSecTextureRefs], textureRefCount, panel);
  if (!sections[kSecNameRefs].empty()) PutCount(sections[kSecNameRefs], nameRefCount, panel);
  if (!sections[kSecBitmapRefs].empty()) PutCount(sections[kSecBitmapRefs], bitmapRefCount, panel);

  // Lengths of the lists written below, relative to the directory's start.
  const uint32_t len13 = uint32_t(partOffsets.size() * 4);
  const uint32_t len14 = uint32_t(partEntries.size() * 20);
  const uint32_t len15 = uint32_t(controlOffsets.size() * 4);
  const uint32_t posEntries = 16 + len13;
  const uint32_t posSlots = posEntries + len14;
  const uint32_t posFigures = posSlots + len15;
  const uint32_t posSwitch = posFigures + uint32_t(sections[kSecFigures].size());
  const uint32_t posCode = posSwitch + uint32_t(sections[kSecSwitchGroups].size());
  const uint32_t posOpCode = posCode + uint32_t(sections[kSecCode].size());
  const uint32_t posHead = posOpCode + uint32_t(sections[kSecOperationCode].size());

  {
    plat::ByteWriter table(plat::Endian::Little);
    uint32_t n = uint32_t(globalScreen ? 1 : 0) + uint32_t(partEntries.size() + controlOffsets.size());
    table.u16(uint16_t(n));
    if (globalScreen) table.u32(0);
    for (size_t i = 0; i < partEntries.size(); ++i) table.u32(posEntries + uint32_t(20 * i));
    for (size_t i = 0; i < controlOffsets.size(); ++i) table.u32(posSlots + uint32_t(4 * i));
    if (n != 0) sections[kSecObjectOffsets] = table.take();
  }
  for (size_t i = 0; i <= 10; ++i)
    if (sections[i].empty()) sections[i] = {0, 0};
  if (sections[kSecNameList].empty()) sections[kSecNameList].assign(12, 0xFF);

  // Operation-code fields become distances from their record to their code.
  plat::Bytes& head = sections[kSecScreenHead];
  const uint32_t opLength = uint32_t(sections[kSecOperationCode].size());
  for (uint32_t p : codeReferences) {
    if (p + 4 > head.size()) continue;
    uint32_t v = plat::LoadU32(head.data() + p, plat::Endian::Little);
    plat::StoreU32(head.data() + p, v - p - opLength, panel);
  }

  auto lengthOf = [&](size_t from, size_t to) {
    uint32_t n = 0;
    for (size_t i = from; i <= to; ++i) n += uint32_t(sections[i].size());
    return n;
  };
  std::array<uint32_t, 7> table{};
  table[0] = 28;
  table[1] = 28 + lengthOf(0, 10);
  table[2] = table[1] + uint32_t(sections[kSecNameList].size());
  table[3] = table[2] + 16 + len13 + len14 + len15;
  table[4] = table[3] + lengthOf(16, 17);
  table[5] = table[4] + lengthOf(18, 19);
  table[6] = table[5] + uint32_t(head.size());

  const char* option0 = session.project ? session.project->options[0] : nullptr;
  if (option0 && std::string(option0).substr(0, 2) != "..") {
    ScreenDeviceBuffers buffers;
    buffers.declarations = std::move(sections[25]);
    buffers.references = std::move(sections[26]);
    buffers.programCode = sections[kSecCode];
    buffers.controlData = head;
    // The device declarations name a part by its program index, and the screen's own program
    // comes first: the table starts with the screen's entry (no name, no controls).
    buffers.parts.reserve(screenParts.size() + 1);
    buffers.parts.push_back(ScreenPart{});
    buffers.parts.insert(buffers.parts.end(), std::make_move_iterator(screenParts.begin()),
                         std::make_move_iterator(screenParts.end()));
    buffers.isDoubleWordDevice = &compiler::IsDoubleWordDevicePob;
    int16_t rc = MakeScreenDevicesPob(session, buffers, table);
    sections[25] = std::move(buffers.declarations);
    sections[26] = std::move(buffers.references);
    if (rc < 0) {
      status = -1;
      release();
      return -1;
    }
  }

  plat::ByteWriter directory(panel);
  WriteScreenDirectory(directory, {posHead, posCode, posFigures, posEntries, posSlots, posSwitch}, screenCodeOffset,
                       screenFigureOffset, hasPartList, partOffsets, len13, partEntries, partControlCounts,
                       controlOffsets);
  const uint32_t lengthA = uint32_t(directory.size()) + lengthOf(16, 19);
  // The device-section record is bookkeeping for the link, in the PC's order on every model
  // (as in the first-generation file); the link finds the screen's device tables through it.
  std::array<uint32_t, 6> record{};
  {
    uint32_t start = 24;
    for (size_t i = 21; i <= 26; ++i) {
      record[i - 21] = sections[i].empty() ? 0 : start;
      start += uint32_t(sections[i].size());
    }
  }

  // The file grows once to its whole size.
  image.reserve(image.size() + 4 * table.size() + lengthOf(0, 11) + directory.size() + lengthOf(16, 20) +
                4 * record.size() + lengthOf(21, 26));
  auto appendWords = [&image](std::span<const uint32_t> words) {
    for (uint32_t v : words) {
      uint8_t le[4];
      plat::StoreU32(le, v, plat::Endian::Little);
      image.insert(image.end(), le, le + 4);
    }
  };
  auto append = [&image](const plat::Bytes& b) { image.insert(image.end(), b.begin(), b.end()); };
  plat::StoreU32(image.data() + 2, lengthA, plat::Endian::Little);
  plat::StoreU32(image.data() + 6, opLength, plat::Endian::Little);
  plat::StoreU32(image.data() + 10, uint32_t(head.size()), plat::Endian::Little);
  appendWords(table);
  for (size_t i = 0; i <= 11; ++i) append(sections[i]);
  append(directory.data());
  for (size_t i = 16; i <= 20; ++i) append(sections[i]);
  appendWords(record);
  for (size_t i = 21; i <= 26; ++i) append(sections[i]);
  release();
  return 0;
}

}  // namespace kiltrum::screens
