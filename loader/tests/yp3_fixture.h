#pragma once
// First-generation transmission files built in code for the loader's tests: a title, four
// sections, and optionally an upload archive appended behind a "DEVADA001" record as the editor
// appends it.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/base/bytes.h"

namespace ferrandy::testing {

inline uint16_t WordSum(const plat::Bytes& b) {
  uint16_t s = 0;
  for (size_t i = 0; i < b.size(); i += 2)
    s = static_cast<uint16_t>(s + ((b[i] << 8) | (i + 1 < b.size() ? b[i + 1] : 0)));
  return s;
}

// A screen section of n bytes (n >= 42) with its offset table and the 26-byte record that the
// conversion marks: P = 8 at 0, Q = 8 at 8, the record at 16 beginning with 3.
inline plat::Bytes ScreenSection(size_t n, uint8_t fill = 0x5A) {
  plat::Bytes s(n, fill);
  plat::StoreU32(&s[0], 8, plat::Endian::Big);
  plat::StoreU32(&s[4], 0, plat::Endian::Big);
  plat::StoreU32(&s[8], 8, plat::Endian::Big);
  std::fill(s.begin() + 16, s.begin() + 42, 0);
  s[16] = 3;
  return s;
}

inline plat::Bytes Filled(size_t n, uint8_t seed) {
  plat::Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

inline plat::Bytes BuildYp3(const std::array<plat::Bytes, 4>& sections, const plat::Bytes& archive = {}) {
  plat::ByteWriter w(plat::Endian::Big);
  w.fixedString("SAMPLE", 40);
  for (int i = 0; i < 4; ++i) w.u8(static_cast<uint8_t>(~w.data()[i]));
  uint32_t offset = 100;
  for (const plat::Bytes& s : sections) {
    w.u32(offset);
    w.u32(static_cast<uint32_t>(s.size()));
    w.u16(WordSum(s));
    w.u32(~static_cast<uint32_t>(s.size()));
    offset += static_cast<uint32_t>(s.size());
  }
  for (const plat::Bytes& s : sections) w.bytes(s);
  if (archive.empty()) return w.take();

  const uint32_t s1 = static_cast<uint32_t>(w.size());
  const uint32_t s2 = static_cast<uint32_t>(archive.size());
  w.bytes(archive);
  w.zeros(s2 % 2);
  plat::ByteWriter r(plat::Endian::Big);
  r.fixedString("DEVADA001", 10);
  for (uint32_t v : {s1, 0u, s1 - 1, s2, s1, s1 + s2 - 1}) r.u32(v);
  r.zeros(12);
  for (int i = 0; i < 10; ++i) r.u8(static_cast<uint8_t>(~r.data()[i]));
  r.u16(0);
  plat::Bytes rec = r.take();
  uint16_t sum = static_cast<uint16_t>(WordSum(archive) + WordSum(rec));
  plat::StoreU16(&rec[56], static_cast<uint16_t>(0u - sum), plat::Endian::Big);
  w.bytes(rec);
  plat::Bytes file = w.take();
  const uint32_t grown = static_cast<uint32_t>(sections[3].size()) + s2 + s2 % 2 + 58;
  plat::StoreU32(&file[90], grown, plat::Endian::Big);
  plat::StoreU32(&file[96], ~grown, plat::Endian::Big);
  return file;
}

inline void WriteFile(const std::string& path, const plat::Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

inline plat::Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return plat::Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace ferrandy::testing
