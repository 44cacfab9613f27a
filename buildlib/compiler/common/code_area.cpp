#include "buildlib/compiler/common/code_area.h"

#include <cstring>
#include <string>

namespace kiltrum::compiler {

uint32_t RepackOperandWordStraight(uint32_t v) {
  uint32_t r = (v & 0xFFFFu) << 16;
  r |= ((v >> 16) & 0xFu) << 12;
  r |= ((v >> 20) & 0xFu) << 8;
  r |= ((v >> 24) & 0xFu) << 4;
  r |= ((v >> 28) & 0x3u) << 2;
  r |= (v >> 30) & 0x3u;
  return r;
}

uint32_t RepackOperandWord(uint32_t v) {
  uint32_t r = RepackOperandWordStraight(v) & ~0xCu;
  r |= ((v >> 28) & 1u) << 3;
  r |= ((v >> 29) & 1u) << 2;
  return r;
}

void PutU16(plat::Bytes& out, uint16_t v, plat::Endian e) {
  const size_t at = out.size();
  out.resize(at + 2);
  SetU16(out, at, v, e);
}

void PutU32(plat::Bytes& out, uint32_t v, plat::Endian e) {
  const size_t at = out.size();
  out.resize(at + 4);
  SetU32(out, at, v, e);
}

void SetU16(plat::Bytes& out, size_t at, uint16_t v, plat::Endian e) {
  if (at + 2 > out.size()) return;
  uint8_t* p = out.data() + at;
  if (e == plat::Endian::Big) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
}

void SetU32(plat::Bytes& out, size_t at, uint32_t v, plat::Endian e) {
  if (at + 4 > out.size()) return;
  uint8_t* p = out.data() + at;
  for (int i = 0; i < 4; ++i) {
    const int shift = e == plat::Endian::Big ? 24 - 8 * i : 8 * i;
    p[i] = static_cast<uint8_t>(v >> shift);
  }
}

void PutField(plat::Bytes& out, const std::string& s, size_t n) {
  size_t len = s.size() < n ? s.size() : n - 1;
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
  out.insert(out.end(), n - len, 0);
}

void CodeArea::Start(plat::Endian endian, bool withHead) {
  endian_ = endian;
  bytes_.clear();
  bytes_.reserve(kStartSize);
  if (withHead) bytes_.assign(12, 0);
}

void CodeArea::Free() {
  bytes_.clear();
  bytes_.shrink_to_fit();
}

void CodeArea::Word(uint16_t w) { PutU16(bytes_, w, endian_); }
void CodeArea::U32(uint32_t v) { PutU32(bytes_, v, endian_); }

void CodeArea::Bytes(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void CodeArea::PatchU32(uint32_t position, uint32_t v) { SetU32(bytes_, position, v, endian_); }
void CodeArea::PatchU16(uint32_t position, uint16_t v) { SetU16(bytes_, position, v, endian_); }

}  // namespace kiltrum::compiler
