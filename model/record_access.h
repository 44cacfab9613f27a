#pragma once
// Field access on element records held as byte buffers. Records keep their stored little-endian
// layout in memory, so every field is read and written through these checked helpers: a read
// past the end of the buffer gives 0 (or an empty text), a write past the end is dropped.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/geometry.h"

// The owned buffer that stands in for a movable memory block holding one record.
using RecordBytes = std::vector<uint8_t>;
using RecordSpan = std::span<uint8_t>;
using RecordView = std::span<const uint8_t>;

inline uint16_t RecU16(RecordView r, size_t off) {
  if (off + 2 > r.size()) return 0;
  return static_cast<uint16_t>(r[off] | (r[off + 1] << 8));
}
inline int16_t RecI16(RecordView r, size_t off) { return static_cast<int16_t>(RecU16(r, off)); }
inline uint32_t RecU32(RecordView r, size_t off) {
  if (off + 4 > r.size()) return 0;
  return uint32_t(r[off]) | (uint32_t(r[off + 1]) << 8) | (uint32_t(r[off + 2]) << 16) |
         (uint32_t(r[off + 3]) << 24);
}
inline int32_t RecI32(RecordView r, size_t off) { return static_cast<int32_t>(RecU32(r, off)); }
inline float RecF32(RecordView r, size_t off) {
  uint32_t bits = RecU32(r, off);
  float f;
  std::memcpy(&f, &bits, sizeof f);  // bit pattern of one value, not a record copy
  return f;
}
inline Point16 RecPt(RecordView r, size_t off) {
  return Point16{RecI16(r, off), RecI16(r, off + 2)};
}
inline Rect16 RecRect(RecordView r, size_t off) { return Rect16{RecPt(r, off), RecPt(r, off + 4)}; }
inline RingSector RecRing(RecordView r, size_t off) {
  return RingSector{RecPt(r, off), RecPt(r, off + 4), RecPt(r, off + 8), RecPt(r, off + 12),
                    RecPt(r, off + 16)};
}
// A zero-terminated text in a fixed field of n bytes.
inline std::string RecText(RecordView r, size_t off, size_t n) {
  if (off >= r.size()) return {};
  n = std::min(n, r.size() - off);
  const char* p = reinterpret_cast<const char*>(r.data() + off);
  return std::string(p, strnlen(p, n));
}

inline void SetRecU16(RecordSpan r, size_t off, uint16_t v) {
  if (off + 2 > r.size()) return;
  r[off] = uint8_t(v);
  r[off + 1] = uint8_t(v >> 8);
}
inline void SetRecI16(RecordSpan r, size_t off, int16_t v) { SetRecU16(r, off, uint16_t(v)); }
inline void SetRecU32(RecordSpan r, size_t off, uint32_t v) {
  if (off + 4 > r.size()) return;
  for (int i = 0; i < 4; ++i) r[off + i] = uint8_t(v >> (8 * i));
}
inline void SetRecI32(RecordSpan r, size_t off, int32_t v) { SetRecU32(r, off, uint32_t(v)); }
inline void SetRecF32(RecordSpan r, size_t off, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  SetRecU32(r, off, bits);
}
inline void SetRecPt(RecordSpan r, size_t off, Point16 p) {
  SetRecI16(r, off, p.x);
  SetRecI16(r, off + 2, p.y);
}
inline void SetRecRect(RecordSpan r, size_t off, const Rect16& rc) {
  SetRecPt(r, off, rc.tl);
  SetRecPt(r, off + 4, rc.br);
}
inline void SetRecRing(RecordSpan r, size_t off, const RingSector& rs) {
  SetRecPt(r, off, rs.tl);
  SetRecPt(r, off + 4, rs.br);
  SetRecPt(r, off + 8, rs.start);
  SetRecPt(r, off + 12, rs.end);
  SetRecPt(r, off + 16, rs.inner);
}
// Clears the n-byte field and copies at most n - 1 bytes of the text with its zero.
inline void SetRecText(RecordSpan r, size_t off, size_t n, std::string_view s) {
  if (off + n > r.size() || n == 0) return;
  std::memset(r.data() + off, 0, n);
  size_t k = std::min(s.size(), n - 1);
  std::memcpy(r.data() + off, s.data(), k);
}

// Every record starts with its type word; the length word at 4 is the size less its 8-byte head.
inline uint16_t RecType(RecordView r) { return RecU16(r, 0); }
