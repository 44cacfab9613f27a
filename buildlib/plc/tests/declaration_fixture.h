/*
 * Packs plain structs into the little-endian bytes that the device step reads. Declarations sit in
 * groups, while references go into a separate flat list whose entries carry the address of the
 * device they mean. Each count word is taken from the size of its vector, so counts and contents
 * agree while a vector stays below 65536 entries.
 */
#pragma once
// Builds the compiler's device declaration buffer and reference list in code.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/bytes.h"

namespace kiltrum::test {

struct Decl {
  std::string station;  // two characters
  std::string name;
  uint16_t address = 0;
  uint16_t count = 1;
  uint8_t flags = 0;  // bit 0 read, bit 4 continued, bit 7 cyclic
  std::vector<std::array<uint8_t, 29>> references;
};

struct Group {
  uint16_t kind = 0x1234;
  uint16_t part = 0xFFFF;
  uint16_t control = 0xFFFF;
  std::vector<Decl> decls;
};

inline plat::Bytes EncodeDeclarations(const std::vector<Group>& groups) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(uint16_t(groups.size()));
  for (const Group& g : groups) {
    w.u16(g.kind);
    w.u16(g.part);
    w.u16(g.control);
    w.u16(uint16_t(g.decls.size()));
    for (const Decl& d : g.decls) {
      // The fixed part of a declaration takes 31 bytes: 2 + 1 + 19 + 2 + 2 + 2 + 1 + 2. Its
      // 29-byte references follow directly.
      w.fixedString(d.station, 2);
      w.u8('~');
      w.fixedString(d.name, 19);
      w.u16(d.address);
      w.u16(0);
      w.u16(d.count);
      w.u8(d.flags);
      w.u16(uint16_t(d.references.size()));
      for (const auto& r : d.references) w.bytes(r);
    }
  }
  return w.take();
}

struct Ref {
  uint16_t part = 0xFFFF;
  uint16_t control = 0xFFFF;
  uint16_t word = 0;
  uint32_t address = 0;
  uint32_t place = 0xFFFFFFFF;
};

inline plat::Bytes EncodeReferences(const std::vector<Ref>& refs) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(uint16_t(refs.size()));
  for (const Ref& r : refs) {
    w.u16(r.part);
    w.u16(r.control);
    w.u16(r.word);
    w.u32(r.address);
    w.u32(r.place);
  }
  return w.take();
}

// A device reference naming a place in the program text.
inline std::array<uint8_t, 29> ProgramReference(const std::string& station, uint16_t stationPos,
                                                const std::string& name, uint16_t namePos) {
  // Zero filling ends short texts: a name of 18 characters fills bytes 7 to 24, and byte 25 stays
  // NUL.
  std::array<uint8_t, 29> r{};
  std::memcpy(r.data(), station.data(), std::min<size_t>(station.size(), 3));
  r[4] = 0;
  // Positions are stored low byte first, so 300 gives 0x2C, 0x01.
  r[5] = uint8_t(stationPos);
  r[6] = uint8_t(stationPos >> 8);
  std::memcpy(r.data() + 7, name.data(), std::min<size_t>(name.size(), 18));
  r[26] = 0;
  r[27] = uint8_t(namePos);
  r[28] = uint8_t(namePos >> 8);
  return r;
}

}  // namespace kiltrum::test
