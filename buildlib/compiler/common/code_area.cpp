/*
 * Builds a program's code in a byte buffer that is recycled between areas on one thread. Start
 * fixes the byte order and empties the buffer, so it comes before any write. Patching then
 * overwrites operands already appended, without moving the end.
 */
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
  // 0x12345678 becomes 0x56784324 in the straight form but 0x56784328 here, since bit 28 lands in
  // bit 3.
  uint32_t r = RepackOperandWordStraight(v) & ~0xCu;
  r |= ((v >> 28) & 1u) << 3;
  r |= ((v >> 29) & 1u) << 2;
  return r;
}

void PutField(plat::Bytes& out, const std::string& s, size_t n) {
  // Text of n or more bytes is cut to n - 1, leaving a terminating zero; n must be at least 1.
  size_t len = s.size() < n ? s.size() : n - 1;
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
  out.insert(out.end(), n - len, 0);
}

namespace {

// The storage that the last area to end on this thread left for the next one; null once the
// thread's storage is gone (an area that ends after it frees its own).
plat::Bytes* SpareStorage() {
  // Has no destructor, so it can still be read after holder is destroyed at thread exit.
  static thread_local bool gone = false;
  struct Holder {
    plat::Bytes bytes;
    ~Holder() { gone = true; }
  };
  if (gone) return nullptr;
  static thread_local Holder holder;
  return &holder.bytes;
}

}  // namespace

CodeArea::CodeArea() {
  if (plat::Bytes* spare = SpareStorage()) bytes_.swap(*spare);
}

CodeArea::~CodeArea() {
  plat::Bytes* spare = SpareStorage();
  // The larger buffer wins when several areas end in turn.
  if (spare && bytes_.capacity() > spare->capacity() && bytes_.capacity() <= kKeptSize) {
    bytes_.clear();
    spare->swap(bytes_);
  }
}

void CodeArea::Start(plat::Endian endian, bool withHead) {
  endian_ = endian;
  bytes_.clear();
  Reserve(kStartSize);
  if (withHead) bytes_.assign(12, 0);
}

void CodeArea::Free() {
  // clear() alone would keep the capacity; swapping with a temporary releases it.
  if (bytes_.capacity() > kKeptSize)
    plat::Bytes().swap(bytes_);
  else
    bytes_.clear();
}


void CodeArea::Bytes(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void CodeArea::PatchU32(uint32_t position, uint32_t v) { SetU32(bytes_, position, v, endian_); }
void CodeArea::PatchU16(uint32_t position, uint16_t v) { SetU16(bytes_, position, v, endian_); }

}  // namespace kiltrum::compiler
