#pragma once
// Panel records of the POB file: fixed-size byte records whose numbers are written in the
// panel's byte order, and the bit-field re-packing that little-endian panels need.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/base/bytes.h"

namespace kiltrum::screens {

// The head every control record of the panel files (.POB and .PO3) starts with; the kind's own
// fields follow it.
namespace pob_head {
inline constexpr size_t kKind = 0;        // u8: the output kind << 2 and the sub-kind
inline constexpr size_t kLength = 1;      // u8: the record's length without its table
inline constexpr size_t kFlagA = 2;       // u8, per kind
inline constexpr size_t kFlagB = 3;       // u8, per kind
inline constexpr size_t kSmallValue = 4;  // u8: the BCD value of the kinds that have one
inline constexpr size_t kGroupWord = 6;   // u16: 0xFFFF until the part's groups are formed
inline constexpr size_t kAreaX = 8;       // i16: the record's area, x, y, width and height
inline constexpr size_t kAreaY = 10;
inline constexpr size_t kAreaWidth = 12;
inline constexpr size_t kAreaHeight = 14;
inline constexpr size_t kDeviceSlot = 16;  // u16: the slot of the kind's first device
inline constexpr size_t kSize = 18;        // the head with its device slot
}  // namespace pob_head

// A record of fixed size being filled field by field.
class PanelRecord {
 public:
  PanelRecord(size_t size, plat::Endian endian) : bytes_(size, 0), endian_(endian) {}

  void U8(size_t at, uint32_t v) { bytes_.at(at) = uint8_t(v); }
  void U16(size_t at, uint32_t v) { plat::StoreU16(Place(at, 2), uint16_t(v), endian_); }
  void U32(size_t at, uint32_t v) { plat::StoreU32(Place(at, 4), v, endian_); }
  void LeU32(size_t at, uint32_t v) { plat::StoreU32(Place(at, 4), v, plat::Endian::Little); }
  // A text cut to n - 1 bytes and zero-filled to n.
  void Text(size_t at, std::string_view text, size_t n);
  uint8_t Get(size_t at) const { return bytes_.at(at); }

  plat::Bytes& bytes() { return bytes_; }
  const plat::Bytes& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  plat::Endian endian() const { return endian_; }

 private:
  uint8_t* Place(size_t at, size_t n);
  plat::Bytes bytes_;
  plat::Endian endian_;
};

// Flag bytes A and B of a control head as the little-endian panel's 16-bit word. Switch instance
// records keep bits 4 and 5 of A as two one-bit fields.
uint16_t RepackFlagWord(uint8_t a, uint8_t b, bool switchInstance);
// Re-packs bytes 0-5 of a complete control record for a little-endian panel.
void RepackControlHead(std::span<uint8_t> record, bool switchInstance);
// Byte 7 of a shape figure on a little-endian panel.
uint8_t RepackFigureAttributes(uint8_t b7);
// The first four bytes of the screen head and of a part head on a little-endian panel.
void RepackScreenHead(std::span<uint8_t> head);
void RepackPartHead(std::span<uint8_t> head);

// 0 to 9999 as four packed decimal digits; above 9999 0x9999; below 10 the value itself.
uint16_t ToPackedDecimal(int32_t n);

}  // namespace kiltrum::screens
