// PLC type 18 (codes 15: variant 0, 16: variant 1). Names are seven characters: one letter and
// six digits, or T/C with a second letter and five decimal digits.
#include "buildlib/plc/family_18.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Turns device names into memory addresses and the binary requests that carry them. CheckType18
// pads a name and tests its range for the variant; NormaliseType18 moves it to its point and takes
// a bit read back to the first bit of its 16-bit unit, with a mask for the bit. MergeTestType18
// compares names prepared this way, and BuildFrameType18 gets the address from ByteAddress18.
// NumberOf and SetNumber must agree on the number base of each letter, since names are parsed and
// rewritten along the way.
bool IsTwoLetter(const char* name) { return name[0] == 'T' || name[0] == 'C'; }
bool IsHexKind(char c) { return c == 'X' || c == 'Y' || c == 'B' || c == 'W'; }
// TN and CN take two bytes per number and count as words; the other T and C names are bits.
bool IsWordKind(const char* name) {
  return name[0] == 'D' || name[0] == 'W' || name[0] == 'R' || (IsTwoLetter(name) && name[1] == 'N');
}

uint32_t NumberOf(const char* name) {
  if (IsTwoLetter(name)) return ParseDecimalDigits(name + 2, 5);
  return IsHexKind(name[0]) ? ParseHexDigits(name + 1, 6) : ParseDecimalDigits(name + 1, 6);
}

void SetNumber(DeviceItem& item, uint32_t n) {
  if (IsTwoLetter(item.Name))
    SetNameF(item, "%.2s%05u", item.Name, n);
  else if (IsHexKind(item.Name[0]))
    SetNameF(item, "%c%06X", item.Name[0], n);
  else
    SetNameF(item, "%c%06u", item.Name[0], n);
}

bool Special(uint32_t n) { return n >= 9000 && n <= 9255; }

const PlcFamily kFamily18 = {.normalise = NormaliseType18, .mergeTest = MergeTestType18,
                             .buildFrame = BuildFrameType18, .frameLimit = 122};

}  // namespace

int16_t CheckType18(const BuildSession& s, char* name) {
  const size_t length = NameLength(name);
  const size_t letters = IsTwoLetter(name) ? 2 : 1;
  if (length > 7 || PadDeviceDigits(name, length, 7, letters) != 0) return -1;
  const bool v1 = (s.plcVariant & 1) != 0;
  const char c = name[0];
  if (IsHexKind(c)) {
    if (!AllChars(name, 1, 7, IsHexChar)) return -1;
    return NumberOf(name) <= (v1 ? 0x1FFFu : 0xFFFu) ? 0 : -1;
  }
  if (IsTwoLetter(name)) {
    if (name[1] != 'S' && name[1] != 'C' && name[1] != 'N') return -1;
    if (!AllChars(name, 2, 7, IsDecimalChar)) return -1;
    return NumberOf(name) <= (c == 'T' ? 2047u : 1023u) ? 0 : -1;
  }
  if (!AllChars(name, 1, 7, IsDecimalChar)) return -1;
  const uint32_t n = NumberOf(name);
  switch (c) {
    // Numbers 8192 to 8999 lie between the two ranges and are refused, so ByteAddress18 can treat
    // 9000 as the start of a separate area.
    case 'M': return n <= 8191 || Special(n) ? 0 : -1;
    case 'L': case 'S': case 'R': return n <= 8191 ? 0 : -1;
    case 'F': return n <= 2047 ? 0 : -1;
    case 'D': return n <= (v1 ? 8191u : 6143u) || Special(n) ? 0 : -1;
    default: return -1;
  }
}

// Bits lie eight to a byte and words take two bytes, so a bit number is divided by 8 and a word
// number doubled. The shift for variant 1 is kept in add: M100 is 100 / 8 + 0x800 = 0x80C, or
// 0xC0C on variant 1. The name must have its checked width, because digits are read at fixed
// positions.
uint16_t ByteAddress18(const char* name, uint16_t variant) {
  const uint32_t n = NumberOf(name);
  const bool v1 = variant == 1;
  uint32_t a = 0, add = 0;
  switch (name[0]) {
    case 'X': a = n / 8; break;
    case 'Y': a = n / 8 + 0x400; add = 0x400; break;
    case 'M':
      if (n >= 9000) {
        a = (n - 9000) / 8 + 0x1380;
        add = 0x600;
      } else {
        a = n / 8 + 0x800;
        add = 0x400;
      }
      break;
    // S and L share the addresses of M: equal numbers below 9000 give the same byte.
    case 'S': case 'L': a = n / 8 + 0x800; add = 0x400; break;
    case 'B': a = n / 8 + 0xC00; add = 0x400; break;
    case 'F': a = n / 8 + 0xE00; add = 0x600; break;
    case 'T':
      if (name[1] == 'N') {
        a = 2 * n + 0x7000;
        add = 0x3800;
      } else {
        a = n / 8 + (name[1] == 'S' ? 0xF00 : 0x1000);
        add = 0x600;
      }
      break;
    case 'C':
      if (name[1] == 'N') {
        a = 2 * n + 0x1800;
        add = 0x800;
      } else {
        a = n / 8 + (name[1] == 'S' ? 0x1200 : 0x1280);
        add = 0x600;
      }
      break;
    case 'D':
      if (n >= 9000) {
        a = 2 * (n - 9000) + 0x1400;
        add = 0x600;
      } else {
        a = 2 * n + 0x4000;
        add = 0x2800;
      }
      break;
    case 'W': a = 2 * n + 0x2000; add = 0x800; break;
    // R has no variant shift, and its addresses from 0 overlap those of other devices;
    // BuildFrameType18 marks R by two other bytes of the frame.
    case 'R': a = 2 * n; break;
    default: break;
  }
  return uint16_t(a + (v1 ? add : 0));
}

int16_t NormaliseType18(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool word = IsWordKind(item.Name);
  if (k > 1) {
    SetNumber(item, NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType18)) return kPointOutOfRange;
    // The frame for a bit write carries a single bit mask, so a bit write with a second point is
    // refused whatever its number.
    if (word ? k > 122 : (!item.IsRead() || k > 128)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (word || !item.IsRead()) return 0;
  uint32_t bit;
  if (IsHexKind(item.Name[0])) {
    // X00001F becomes X000010 with mask 0x8000.
    bit = ParseHexDigits(item.Name + 6, 1);
    item.Name[6] = '0';
  } else {
    // M000100 gives bit 4, name M000096 and mask 0x0010. M009017 gives (9017 + 8) % 16 = 1 and
    // name M009016. Without the 8, M9000 would be taken back to 8992, which lies outside the area.
    const uint32_t n = NumberOf(item.Name);
    // The special area M9000-M9255 counts its units of 16 from 9000.
    bit = !IsTwoLetter(item.Name) && n >= 9000 ? (n + 8) % 16 : n % 16;
    SetNumber(item, n - bit);
  }
  item.BitMask = uint16_t(1u << bit);
  return 0;
}

int16_t MergeTestType18(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  if (IsTwoLetter(item.Name) && previous.Name[1] != item.Name[1]) return -1;
  // Masked bit reads stand at the start of their unit, so the next one is 16 numbers on: M000112
  // follows M000096. Words keep the full mask and step by 1.
  const uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType18(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  // Reduced to 0 or 1 because ByteAddress18 compares the variant with exactly 1.
  const uint8_t v = uint8_t(t.session.plcVariant & 1);
  const uint16_t a = ByteAddress18(name, v);
  const bool registerR = name[0] == 'R';
  const uint8_t n2 = uint8_t(2 * r.count);
  plat::Bytes body = {0xA4};
  // The address names the byte and the mask the bit in it. Since 9000 is a multiple of 8, the
  // remainder also fits the special area: M9001 on variant 0 is address 0x1380, mask 0x02.
  if (!r.read && !IsWordKind(name)) {
    body.insert(body.end(), {9, 0, 0xFF, 6, 1, 0, uint8_t(a), uint8_t(a >> 8), uint8_t(v + 8),
                             uint8_t(1u << (NumberOf(name) % 8)), 0x82});
    return Framed(t, body);
  }
  // The first byte is 7 for a read and grows by the data bytes for a write; 122 words make 244 + 7
  // = 251, which still fits. A read of D10 on variant 0 is 07 00 FF 02 14 40 08 02, with address
  // 0x4014 low byte first.
  body.insert(body.end(), {uint8_t(r.read ? 7 : n2 + 7), 0, 0xFF, uint8_t(r.read ? 2 : 4),
                           uint8_t(a), uint8_t(a >> 8), uint8_t(registerR ? 0 : v + 8), n2});
  if (!r.read) body.insert(body.end(), n2, 0x80);
  body.push_back(registerR ? 0x88 : 0x82);
  return Framed(t, body);
}

int16_t CreateType18(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily18, kind, items);
}

}  // namespace kiltrum
