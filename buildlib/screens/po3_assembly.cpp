// The PO3 file: its header, and the assembly of the sections with their self-relative offsets.
#include <array>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/screens/gen1_common.h"
#include "buildlib/screens/po3_converter.h"

namespace kiltrum::screens {

namespace {

// Encodes and decodes the fixed header of a PO3 file and joins the buffers filled during a
// screen's conversion into the sections after it. Assembly first gives the lists their stored
// form, then derives every position from the buffer sizes, and only then writes, so the order of
// the writes must match the order in which the positions were added up. Section offsets count from
// the start of the section table, the base DecodePo3File also gives its body. Each way out of the
// assembly clears the converter's buffers.
constexpr size_t kSectionTableSize = 28;
constexpr size_t kDeviceRecordSize = 24;

// Puts the count in front of the entries as two bytes, low byte first, and so lengthens the list
// by two. It must run once per list and before the list's size enters a position.
void PutCount(plat::Bytes& list, uint16_t count) {
  const uint8_t n[2] = {uint8_t(count), uint8_t(count >> 8)};
  list.insert(list.begin(), n, n + 2);
}

}  // namespace

// Writes through a little-endian writer of its own, so the byte order of out does not matter. The
// field order must stay the same as in DecodePo3Header.
void EncodePo3Header(plat::ByteWriter& out, const Po3Header& h) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(h.flags);
  w.u32(h.directoryLength);
  w.u32(h.operationCodeLength);
  w.u32(h.screenHeadLength);
  w.u16(h.parts);
  w.u16(h.removableParts);
  w.u16(h.controlEntries);
  w.u16(h.switchGroups);
  for (uint16_t t : h.tallies) w.u16(t);
  // An option is cut to two characters, one less than its three-byte field.
  for (const std::string& o : h.options) w.fixedString(o.substr(0, 2), 3);
  w.u16(h.screenModel);
  out.bytes(w.data());
}

// One size check covers all the reads below. The caller's reader is left set to little-endian and
// standing behind the header, where DecodePo3File reads on.
plat::Result<Po3Header> DecodePo3Header(plat::ByteReader& in) {
  if (!in.has(kPo3HeaderSize)) return plat::Fail("PO3 header: short input");
  in.setEndian(plat::Endian::Little);
  Po3Header h;
  h.flags = in.u16();
  h.directoryLength = in.u32();
  h.operationCodeLength = in.u32();
  h.screenHeadLength = in.u32();
  h.parts = in.u16();
  h.removableParts = in.u16();
  h.controlEntries = in.u16();
  h.switchGroups = in.u16();
  for (uint16_t& t : h.tallies) t = in.u16();
  for (std::string& o : h.options) o = in.fixedString(3);
  h.screenModel = in.u16();
  return h;
}

plat::Result<Po3File> DecodePo3File(std::span<const uint8_t> file) {
  plat::ByteReader r(file, plat::Endian::Little);
  auto h = DecodePo3Header(r);
  if (!h) return plat::Fail(h.error());
  if (!r.has(kPo3MemoryBlockSize + kSectionTableSize)) return plat::Fail("PO3: short memory block");
  Po3File f;
  f.header = *h;
  for (uint32_t& m : f.memory) m = r.u32();
  // The body begins at the table itself, not behind it, so a stored offset indexes the body
  // directly.
  const size_t tableAt = r.pos();
  for (uint32_t& t : f.sectionTable) t = r.u32();
  f.body = file.subspan(tableAt);
  uint32_t previous = 0;
  for (uint32_t t : f.sectionTable) {
    // Equal neighbours are accepted and mean an empty section; an offset equal to the body's size
    // is an empty section at the end.
    if (t < previous || t > f.body.size()) return plat::Fail("PO3: section table out of range");
    previous = t;
  }
  return f;
}

// The image must already hold the encoded header, because three of its length fields are patched
// at the end.
int16_t Po3Converter::AssemblePo3Sections(plat::Bytes& image) {
  auto& tables = compiler.Tables();
  plat::Bytes& code = compiler.Code();
  auto release = [&]() {
    for (plat::Bytes* b : {&nameRefs, &bitmapRefs, &nameList, &figures, &switchGroups,
                           &operationCode, &screenHead})
      b->clear();
    partOffsets.clear();
    partEntries.clear();
    controlOffsets.clear();
    partControlCounts.clear();
    codeReferences.clear();
    screenParts.clear();
  };
  // A screen that has already failed leaves the image untouched and still returns 0; the failure
  // shows in status alone.
  if (status < 0) {
    release();
    return 0;
  }
  // Counted lists and the empty forms.
  std::array<plat::Bytes, 7> low;
  for (size_t i = 0; i < 3; ++i) low[i] = tables[i];
  // Only a filled list gets its count here. An empty one becomes two zero bytes further down,
  // which read as a count of 0.
  if (!nameRefs.empty()) PutCount(nameRefs, nameRefCount);
  if (!bitmapRefs.empty()) PutCount(bitmapRefs, bitmapRefCount);
  low[3] = nameRefs;
  low[4] = bitmapRefs;
  const uint32_t len8 = uint32_t(partOffsets.size() * 4);
  const uint32_t len9 = uint32_t(partEntries.size() * 20);
  const uint32_t len10 = uint32_t(controlOffsets.size() * 4);
  // Positions count from the start of the directory. With 2 part offsets, 2 part entries and 3
  // control offsets: entries at 16 + 8 = 24, slots at 24 + 40 = 64, figures at 64 + 12 = 76.
  const uint32_t posEntries = 16 + len8;
  const uint32_t posSlots = posEntries + len9;
  const uint32_t posFigures = posSlots + len10;
  const uint32_t posSwitch = posFigures + uint32_t(figures.size());
  const uint32_t posCode = posSwitch + uint32_t(switchGroups.size());
  const uint32_t posOp = posCode + uint32_t(code.size());
  const uint32_t posHead = posOp + uint32_t(operationCode.size());
  if (globalScreen) {
    plat::ByteWriter t(plat::Endian::Little);
    // The count includes the leading zero. The same example gives the count 6, then 0, 24, 44, 64,
    // 68 and 72.
    t.u16(uint16_t(partEntries.size() + controlOffsets.size() + 1));
    t.u32(0);
    for (size_t i = 0; i < partEntries.size(); ++i) t.u32(posEntries + uint32_t(20 * i));
    for (size_t i = 0; i < controlOffsets.size(); ++i) t.u32(posSlots + uint32_t(4 * i));
    low[5] = t.take();
  }
  for (size_t i = 0; i < 6; ++i)
    if (low[i].empty()) low[i] = {0, 0};
  if (nameList.empty()) nameList.assign(12, 0xFF);
  low[6] = nameList;

  const uint32_t opLength = uint32_t(operationCode.size());
  // A slot holds the code's offset plus the slot's offset within its record. Subtracting the
  // slot's position and the operation code length leaves the distance from the record back to its
  // code, since the operation code lies directly before the screen head. Code at 10 of 50 bytes,
  // record at 100, slot 32: 42 - 132 - 50 = -140.
  for (uint32_t p : codeReferences) {
    if (p + 4 > screenHead.size()) continue;
    const uint32_t v = plat::LoadU32(screenHead.data() + p, plat::Endian::Big);
    plat::StoreU32(screenHead.data() + p, v - p - opLength, plat::Endian::Big);
  }

  uint32_t lowLength = 0;
  for (size_t i = 0; i < 6; ++i) lowLength += uint32_t(low[i].size());
  std::array<uint32_t, 7> table{};
  // Directory positions become table offsets by adding table[2]. With six empty lists and an empty
  // name list the first three entries are 28, 40 and 52.
  table[0] = kSectionTableSize;
  table[1] = kSectionTableSize + lowLength;
  table[2] = table[1] + uint32_t(nameList.size());
  table[3] = table[2] + posFigures;
  table[4] = table[2] + posCode;
  table[5] = table[2] + posHead;
  table[6] = table[5] + uint32_t(screenHead.size());

  const char* option0 = session.project ? session.project->options[0] : nullptr;
  if (option0 && std::string(option0).substr(0, 2) != "..") {
    ScreenDeviceBuffers buffers;
    buffers.declarations = std::move(tables[20]);
    buffers.references = std::move(tables[21]);
    buffers.programCode = code;
    buffers.controlData = screenHead;
    buffers.parts = screenParts;
    const int16_t rc = MakeScreenDevicesPac(session, buffers, table);
    // The two tables were moved out for the call and come back before the result is tested, so
    // they are in place after a failure too. Their sizes are read only later, for the device
    // record.
    tables[20] = std::move(buffers.declarations);
    tables[21] = std::move(buffers.references);
    if (rc < 0) {
      FailStatus();
      release();
      return -1;
    }
  }

  plat::ByteWriter out(plat::Endian::Big);
  {
    plat::ByteWriter t(plat::Endian::Little);
    for (uint32_t v : table) t.u32(v);
    out.bytes(t.data());
  }
  for (const plat::Bytes& s : low) out.bytes(s);
  const size_t directoryAt = out.size();
  WriteScreenDirectory(out, {posHead, posCode, posFigures, posEntries, posSlots, posSwitch}, screenCodeOffset,
                       screenFigureOffset, hasPartList, partOffsets, len8, partEntries, partControlCounts,
                       controlOffsets);
  out.bytes(figures);
  out.bytes(switchGroups);
  out.bytes(code);
  out.bytes(operationCode);
  // This length covers the directory through the operation code and must be taken before the
  // screen head is written.
  const uint32_t directoryLength = uint32_t(out.size() - directoryAt);
  out.bytes(screenHead);
  {
    plat::ByteWriter d(plat::Endian::Little);
    // Offsets count from the start of this record, and an empty table is stored as 0. Tables of
    // 10, 0 and 6 bytes give 24, 0 and 34.
    uint32_t start = kDeviceRecordSize;
    for (size_t i = 16; i <= 21; ++i) {
      d.u32(tables[i].empty() ? 0 : start);
      start += uint32_t(tables[i].size());
    }
    out.bytes(d.data());
  }
  for (size_t i = 16; i <= 21; ++i) out.bytes(tables[i]);

  // Bytes 2, 6 and 10 are the three lengths behind the header's 16-bit flags; their values are
  // known only now.
  plat::StoreU32(image.data() + 2, directoryLength, plat::Endian::Little);
  plat::StoreU32(image.data() + 6, opLength, plat::Endian::Little);
  plat::StoreU32(image.data() + 10, uint32_t(screenHead.size()), plat::Endian::Little);
  image.insert(image.end(), out.data().begin(), out.data().end());
  release();
  return 0;
}

}  // namespace kiltrum::screens
