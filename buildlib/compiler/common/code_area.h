#pragma once
// The code area of one program: instruction words and operands appended in the panel's byte
// order, with patching of operands written earlier. The encoding policy (byte order, repacking of
// operand words for little-endian panels) is fixed when the area is started.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/bytes.h"

namespace kiltrum::compiler {

// Operand-word bit layouts of little-endian panels: the word built in the big-endian layout is
// rearranged field by field (bits 0-15 to 16-31, 16-19 to 12-15, 20-23 to 8-11, 24-27 to 4-7,
// 28-29 to 2-3, 30-31 to 0-1). The plain form reverses the two bits taken from 28-29.
uint32_t RepackOperandWordStraight(uint32_t v);
uint32_t RepackOperandWord(uint32_t v);

// Writes v at `at` of a byte vector in the given order; nothing when it does not fit.
inline void SetU16(plat::Bytes& out, size_t at, uint16_t v, plat::Endian e) {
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
inline void SetU32(plat::Bytes& out, size_t at, uint32_t v, plat::Endian e) {
  if (at + 4 > out.size()) return;
  uint8_t* p = out.data() + at;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (e == plat::Endian::Big ? 24 - 8 * i : 8 * i));
}
// Appends v to a byte vector in the given order.
inline void PutU16(plat::Bytes& out, uint16_t v, plat::Endian e) {
  const bool big = e == plat::Endian::Big;
  out.push_back(static_cast<uint8_t>(big ? v >> 8 : v));
  out.push_back(static_cast<uint8_t>(big ? v : v >> 8));
}
inline void PutU32(plat::Bytes& out, uint32_t v, plat::Endian e) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (e == plat::Endian::Big ? 24 - 8 * i : 8 * i)));
}

// The storage of an area is kept from one program to the next, and an area that ends hands it
// to the next area made on the same thread (a build makes a compiler for each screen): the code
// of a build's programs is written into the same memory rather than into fresh allocations.
class CodeArea {
 public:
  static constexpr size_t kStartSize = 30720;
  static constexpr size_t kGrowStep = 5120;
  // Storage up to this size is kept for the next program; a long program's larger area is
  // given back once its code is taken, so that it does not stay while the rest of the build runs.
  static constexpr size_t kKeptSize = 256 * 1024;

  CodeArea();
  ~CodeArea();
  CodeArea(const CodeArea&) = delete;
  CodeArea& operator=(const CodeArea&) = delete;

  void Start(plat::Endian endian, bool withHead);
  // Makes room for n bytes at once; room that the code does not reach is never touched.
  void Reserve(size_t n) {
    if (n > bytes_.capacity()) bytes_.reserve(n);
  }
  // Empties the area; its storage stays for the next program unless it is larger than kKeptSize.
  void Free();
  size_t capacity() const { return bytes_.capacity(); }

  uint32_t Position() const { return static_cast<uint32_t>(bytes_.size()); }
  plat::Endian endian() const { return endian_; }
  bool littleEndian() const { return endian_ == plat::Endian::Little; }
  const plat::Bytes& bytes() const { return bytes_; }

  void Word(uint16_t w) { PutU16(bytes_, w, endian_); }
  void U32(uint32_t v) { PutU32(bytes_, v, endian_); }
  // An operand word (variable, device, memory-table word, type tag), repacked on little-endian
  // panels; OperandStraight for logical device codes.
  void Operand(uint32_t v) { U32(littleEndian() ? RepackOperandWord(v) : v); }
  void OperandStraight(uint32_t v) { U32(littleEndian() ? RepackOperandWordStraight(v) : v); }
  void Bytes(const void* data, size_t n);
  void PatchU32(uint32_t position, uint32_t v);
  void PatchU16(uint32_t position, uint16_t v);
  // Writes the distance from the operand at position to the current position.
  void PatchHere(uint32_t position) { PatchU32(position, Position() - position); }

 private:
  plat::Bytes bytes_;
  plat::Endian endian_ = plat::Endian::Big;
};

// A zero-filled text field of n bytes holding at most n - 1 characters of s.
void PutField(plat::Bytes& out, const std::string& s, size_t n);

}  // namespace kiltrum::compiler
