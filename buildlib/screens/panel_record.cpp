/*
 * Fills fixed-size panel records and moves their bit fields to where a little-endian panel expects
 * them. The repacking functions change bytes in place and are not their own inverse, so each may
 * run only once on a record. Spans too short for the fields are left as they are.
 */
#include "buildlib/screens/panel_record.h"

#include <algorithm>
#include <stdexcept>

namespace kiltrum::screens {

// The bounds check behind the multi-byte setters and Text; a field that doesn't fit throws before
// anything is written.
uint8_t* PanelRecord::Place(size_t at, size_t n) {
  if (at + n > bytes_.size()) throw std::out_of_range("panel record field");
  return bytes_.data() + at;
}

void PanelRecord::Text(size_t at, std::string_view text, size_t n) {
  uint8_t* p = Place(at, n);
  std::fill(p, p + n, 0);
  // n must be at least 1, as n - 1 is unsigned. "ABCDE" with n = 4 is stored as "ABC" and a zero.
  size_t len = std::min(text.size(), n - 1);
  std::copy(text.begin(), text.begin() + std::ptrdiff_t(len), p);
}

namespace {
unsigned Bit(unsigned v, unsigned bit) { return (v >> bit) & 1u; }
}  // namespace

// Single bits are mirrored, while pairs such as bits 0-1 of a move to 6-7 in their old order. With
// a = 0x10 the result is 0x0008 for a switch instance and 0x0004 otherwise.
uint16_t RepackFlagWord(uint8_t a, uint8_t b, bool switchInstance) {
  unsigned w = Bit(b, 0) << 15 | Bit(b, 2) << 14 | Bit(b, 1) << 13 | Bit(b, 3) << 12 |
               Bit(b, 4) << 11 | Bit(b, 5) << 10 | Bit(b, 6) << 9 | Bit(b, 7) << 8 |
               Bit(a, 1) << 7 | Bit(a, 0) << 6 | Bit(a, 2) << 5 | Bit(a, 3) << 4 |
               Bit(a, 7) << 1 | Bit(a, 6);
  if (switchInstance)
    w |= Bit(a, 4) << 3 | Bit(a, 5) << 2;
  else
    w |= Bit(a, 5) << 3 | Bit(a, 4) << 2;
  return uint16_t(w);
}

void RepackControlHead(std::span<uint8_t> r, bool switchInstance) {
  if (r.size() < 8) return;
  // The two low bits move to the top: kind 3 with sub-kind 1 turns from 0x0D into 0x43.
  r[0] = uint8_t((r[0] >> 2) | ((r[0] & 3) << 6));
  uint16_t flags = RepackFlagWord(r[2], r[3], switchInstance);
  r[2] = uint8_t(flags);
  r[3] = uint8_t(flags >> 8);
  // The word at 4-5 holds the small value in its high byte.
  r[5] = r[4];
  r[4] = 0;
}

// For example, 0x36 becomes 0x93.
uint8_t RepackFigureAttributes(uint8_t b) {
  return uint8_t(((b & 3) << 6) | ((b & 0x0C) << 2) | (b >> 4));
}

void RepackScreenHead(std::span<uint8_t> h) {
  if (h.size() < 4) return;
  h[0] = uint8_t(((h[0] & 3) << 6) | (h[0] >> 2));
  // Bits 2 to 6 are dropped: 0x82 becomes 0x81.
  h[2] = uint8_t(((h[2] & 3) << 6) | (h[2] >> 7));
}

void RepackPartHead(std::span<uint8_t> h) {
  if (h.size() < 4) return;
  uint8_t b2 = h[2], b3 = h[3];
  h[0] = uint8_t(((h[0] & 3) << 6) | (h[0] >> 2));
  // Bits not named here are dropped. Bytes 0x11 and 0x80 give 0x0148, stored as 0x48 and 0x01.
  unsigned w = Bit(b3, 6) << 9 | Bit(b3, 7) << 8 | (b2 & 3u) << 6 | Bit(b2, 4) << 3 | Bit(b2, 5) << 2;
  h[2] = uint8_t(w);
  h[3] = uint8_t(w >> 8);
}

uint16_t ToPackedDecimal(int32_t n) {
  if (n > 9999) return 0x9999;
  if (n < 10) return uint16_t(n);
  // One digit per four bits: 1234 becomes 0x1234.
  return uint16_t((n / 1000) << 12 | (n / 100 % 10) << 8 | (n / 10 % 10) << 4 | (n % 10));
}

}  // namespace kiltrum::screens
