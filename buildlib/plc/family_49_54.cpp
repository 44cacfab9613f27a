// PLC types 54 (codes 64, 65: variants 0 and 1; no station) and 49 (code 5F; stations 00-99 kept
// as two hexadecimal digits of their value).
#include "buildlib/plc/family_49_54.h"

#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// ---- Type 54: five characters, the number n in the three hexadecimal digits at positions 2-4.

bool IsFirstGroup54(char c) { return c != '\0' && std::strchr("XYGRKNVEZS", c) != nullptr; }
bool IsTimerCounter54(char c) { return c == 'T' || c == 'U' || c == 'C'; }
// The word form of a bit area ("XW120": the word 12, bit number of its first bit 0).
bool IsWordForm54(const char* name) { return IsFirstGroup54(name[0]) && name[1] == 'W'; }
// A bit name of a bit area ("X0123": word 12, bit 3).
bool IsBitName54(const char* name) { return IsFirstGroup54(name[0]) && name[1] == '0'; }
// Word forms and bit names share one number scale, since the last digit is the bit: "XW120" gives
// 0x120 and "X0123" gives 0x123, so one limit per letter serves both.
uint32_t Number54(const char* name) { return ParseHexDigits(name + 2, 3); }

// The largest allowed number, inclusive. Only D depends on the variant; F and the letters not
// listed take the default.
uint32_t Limit54(char letter, uint16_t variant) {
  switch (letter) {
    case 'C': case 'N': case 'U': return 0xFF;
    case 'S': return 0xBFF;
    case 'T': return 0x1FF;
    case 'Z': return 0x3FF;
    case 'D': return variant == 1 ? 0x7FF : 0xFFF;
    default: return 0xFFF;
  }
}

// V lies at offset 0 in both columns, the same value a letter missing from the table gets, so a
// result of 0 does not tell the two apart.
uint32_t AreaBase54(char letter, bool wordForm) {
  static const struct {
    char letter;
    uint32_t word, bit;
  } kBases[] = {{'X', 0xE0000, 0xA0000}, {'Y', 0xE0400, 0xA4000}, {'G', 0xE0800, 0xA8000},
                {'R', 0xE0C00, 0xAC000}, {'K', 0xE1000, 0xB0000}, {'T', 0xE1300, 0xB2000},
                {'U', 0xE1500, 0xB4000}, {'C', 0xE1700, 0xB7000}, {'N', 0xE1800, 0xB8000},
                {'E', 0xE1C00, 0xBC000}, {'Z', 0xE1E00, 0xBE000}, {'S', 0xE1E80, 0xBE800},
                {'V', 0, 0}};
  for (const auto& b : kBases)
    if (b.letter == letter) return wordForm ? b.word : b.bit;
  return 0;
}

// ---- Type 49: D or M and four hexadecimal digits, numbers from 1.

uint32_t Number49(const char* name) { return ParseHexDigits(name + 1, 4); }

uint16_t Limit49(const DeviceItem& item) { return item.Name[0] == 'D' ? 110 : 128; }

// Every point was prepared before the re-sort; the packing pass only turns the mask back.
int16_t Unmirror54(const DeviceTables&, DeviceItem& item) {
  // Mirroring is its own inverse: the mask 0x0008 that bit 3 was sorted under becomes 0x1000
  // again, and 0xFFFF stays as it is.
  item.BitMask = MirrorBitMask(item.BitMask);
  return 0;
}

const PlcFamily kFamily54 = {.normalise = NormaliseType54, .mergeTest = MergeTestType54,
                             .buildFrame = BuildFrameType54, .frameLimit = 32};
// Differs from kFamily54 in the normalise step alone. Running NormaliseType54 a second time would
// advance names by Sequence - 1 once more.
const PlcFamily kPack54 = {.normalise = Unmirror54, .mergeTest = MergeTestType54,
                           .buildFrame = BuildFrameType54, .frameLimit = 32};
const PlcFamily kFamily49 = {.normalise = NormaliseType49, .mergeTest = MergeTestType49,
                             .buildFrame = BuildFrameType49, .cyclicLimit = Limit49};

int32_t PackCyclic54(DeviceTables& t, std::span<DeviceItem> items, uint8_t* buffer,
                     uint32_t capacity) {
  return BuildCyclicFrames(t, kPack54, items, buffer, capacity);
}

}  // namespace

// Checks a name and rewrites it in place to the five-character form that the other type 54
// functions index by fixed positions, so it has to run before them. "X123" becomes "X0123".
int16_t CheckType54(const BuildSession& s, char* name) {
  const size_t length = NameLength(name);
  if (length > 5) return -1;
  const char c = name[0];
  size_t letters;
  bool zeroSecond = false;  // the padded name must have "0" as its second character
  if (IsFirstGroup54(c)) {
    if (name[1] == 'W') {
      // The last digit is the bit number, which a word form must give as 0. This is tested before
      // padding; "XW0" passes, "XW" and "XW123" do not.
      if (length < 3 || name[length - 1] != '0') return -1;
      letters = 2;
    } else {
      if (!IsHexChar(name[1])) return -1;
      letters = 1;
      zeroSecond = true;
    }
  } else if (c == 'F' || c == 'D') {
    if (name[1] != 'W') return -1;
    letters = 2;
  } else if (IsTimerCounter54(c)) {
    // Tested ahead of the hexadecimal check because C is also a hexadecimal digit: in "TC12" it is
    // the second letter, not part of the number.
    if (name[1] == 'S' || name[1] == 'C' || name[1] == 'W') {
      letters = 2;
    } else {
      if (!IsHexChar(name[1])) return -1;
      letters = 1;
      zeroSecond = true;
    }
  } else {
    return -1;
  }
  if (PadDeviceDigits(name, length, 5, letters) != 0) return -1;
  // Without a second letter the number has only three digits, so a full-length "X1234" is refused
  // here although padding left it alone.
  if (zeroSecond && name[1] != '0') return -1;
  if (!AllChars(name, 2, 5, IsHexChar)) return -1;
  return Number54(name) <= Limit54(c, s.plcVariant & 1) ? 0 : -1;
}

// A number step is two addresses, hence m. A bit name adds m to its base: "X0123" gives 0xA0000 +
// 0x246 = 0xA0246. A word form holds 16 numbers per word, so "XW120" gives 0xE0000 + 0x240 / 16 =
// 0xE0024.
uint32_t AreaAddress54(const char* name, uint16_t variant) {
  const uint32_t m = 2 * Number54(name);
  const bool v1 = variant == 1;
  const char c = name[0], second = name[1];
  // F and D pass the check only with "W" behind them, so their second character needs no test
  // here.
  if (c == 'F') return 0xE2000 + m;
  if (c == 'D') return (v1 ? 0x60800 : 0x61000) + m;
  if (IsTimerCounter54(c) && second == 'S') {
    uint32_t base = c == 'T' ? 0x63000 : c == 'U' ? 0x63400 : 0x63600;
    // Variant 1 moves the "S" forms down by 0x1800 and, below, the "C" forms up by the same
    // amount.
    return (v1 ? base - 0x1800 : base) + m;
  }
  if (IsTimerCounter54(c) && second == 'C') {
    uint32_t base = c == 'T' ? 0xF0000 : c == 'U' ? 0xF0400 : 0xF0600;
    return (v1 ? base + 0x1800 : base) + m;
  }
  const bool wordForm = second == 'W';
  return (wordForm ? m / 16 : m) + AreaBase54(c, wordForm);
}

// Only a single-bit mask matches a step of the loop; 0xFFFF, the mask of a whole word, passes
// through unchanged, as does 0. Two calls restore the first value.
uint16_t MirrorBitMask(uint16_t mask) {
  for (int k = 0; k < 16; ++k)
    if (mask == (1u << k)) return uint16_t(1u << (15 - k));
  return mask;
}

// Turns the base name into the device of point number Sequence, counted from 1, then sets the
// mask. Word forms step in their two word digits: "XW120" at Sequence 3 becomes "XW140". A step
// past "XWFF0" yields six characters, which CheckType54 refuses.
int16_t NormaliseType54(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  if (k > 1) {
    if (IsWordForm54(item.Name))
      SetNameF(item, "%.2s%02X0", item.Name, ParseHexDigits(item.Name + 2, 2) + k - 1u);
    else
      SetNameF(item, "%.2s%03X", item.Name, Number54(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType54) || k > 32) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (item.IsRead() && IsBitName54(item.Name)) {
    // The bit digit must be read before it is overwritten. "X0123" gives b = 3, the name "XW120"
    // and the mask 1 << 12. A bit that is written keeps its own name and the mask 0xFFFF.
    uint32_t b = ParseHexDigits(item.Name + 4, 1);
    item.Name[4] = '0';
    item.Name[1] = 'W';
    item.BitMask = uint16_t(1u << (15 - b));
  }
  return 0;
}

// Returns 0 for the same device, 1 for the one directly after it and -1 when the two cannot share
// a run. Word forms compare the two word digits, so "XW130" follows "XW120".
int16_t MergeTestType54(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0] || previous.Name[1] != item.Name[1]) return -1;
  if (IsWordForm54(item.Name))
    return ParseHexDigits(item.Name + 2, 2) == ParseHexDigits(previous.Name + 2, 2) + 1 ? 1 : -1;
  return Number54(item.Name) == Number54(previous.Name) + 1 ? 1 : -1;
}

// The address goes out high byte first, and the count fills one byte, enough for the frame limit
// of 32. The zeroed 17-byte buffer keeps the copied name terminated.
plat::Bytes BuildFrameType54(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const uint32_t a = AreaAddress54(name, t.session.plcVariant & 1);
  plat::Bytes body = {uint8_t(r.read ? 0x72 : 0x6B), 0x20, uint8_t(a >> 24), uint8_t(a >> 16),
                      uint8_t(a >> 8), uint8_t(a), 0x20, 0, 0, 0, uint8_t(r.count), 0x20};
  // Two bytes per unit: a write of 3 units adds 6.
  if (!r.read) body.insert(body.end(), 2u * r.count, 0x80);
  return Framed(t, body);
}

// Prepares the points, sorts them again and packs the good ones. A point that fails is reported
// and dropped while the rest go on. The caller's span is left in the new order.
int32_t BuildCyclicFrames54(DeviceTables& t, std::span<DeviceItem> items, uint8_t* buffer,
                            uint32_t capacity) {
  for (DeviceItem& item : items) {
    if (NormaliseType54(t, item) != 0) {
      t.ReportDeviceRange(item);
      item.GroupKind = kGroupDropped;
      continue;
    }
    // Bit 0 has the mask 0x8000 and bit 15 has 0x0001, so the unmirrored masks would sort
    // backwards. Unmirror54 restores them during packing.
    item.BitMask = MirrorBitMask(item.BitMask);
  }
  // Bit reads now named by their word sort under it in the order of their bit numbers; the
  // dropped points sort last and get no frame.
  SortCyclicItems(items);
  // Counting up to the first dropped point is enough only because the sort has just put those
  // points last.
  size_t kept = 0;
  while (kept < items.size() && items[kept].GroupKind != kGroupDropped) ++kept;
  return PackCyclic54(t, items.first(kept), buffer, capacity);
}

int16_t CreateType54(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // Kind 0 normalises through kFamily54. The other kinds ignore the family handed to the lambda,
  // because BuildCyclicFrames54 normalises first and packs with kPack54.
  if (kind == 0) return CreateDevices(t, kFamily54, kind, items);
  return CreateWith(
      t, kFamily54,
      [](DeviceTables& tables, const PlcFamily&, std::span<DeviceItem> points, uint8_t* buffer,
         uint32_t capacity) { return BuildCyclicFrames54(tables, points, buffer, capacity); },
      items);
}

int16_t CheckType49(const BuildSession&, char* name) {
  const size_t length = NameLength(name);
  if (length > 5 || (name[0] != 'D' && name[0] != 'M')) return -1;
  if (PadDeviceDigits(name, length, 5, 1) != 0 || !AllChars(name, 1, 5, IsHexChar)) return -1;
  // Numbering starts at 1, so "D0000" is refused; BuildFrameType49 sends the number as it stands.
  return Number49(name) != 0 ? 0 : -1;
}

// A read M point is moved to the first bit of its group of 16 and told apart by its mask; D points
// keep their names and the full mask.
int16_t NormaliseType49(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool bit = item.Name[0] == 'M';
  if (k > 1) {
    SetNameF(item, "%c%04X", item.Name[0], Number49(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType49)) return kPointOutOfRange;
    // M can be written one bit at a time only, so a write with Sequence above 1 fails.
    if (bit ? (!item.IsRead() || k > 128) : k > 110) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (bit && item.IsRead()) {
    // Groups start at 1, 17, 33 and so on. M0013 is number 19: (19 - 1) % 16 = 2 gives the mask
    // 0x0004, and the group name is M0011, number 17.
    uint32_t n = Number49(item.Name);
    item.BitMask = uint16_t(1u << ((n - 1) % 16));
    SetNameF(item, "M%04X", (n - 1) / 16 * 16 + 1);
  } else if (bit) {
    item.BitMask = uint16_t(1u << ((k - 1u) % 16));
  }
  return 0;
}

int16_t MergeTestType49(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  // Read M points carry group names by now, so neighbours lie 16 apart, as M0001 and M0011 do; D
  // points, with the full mask, lie 1 apart.
  const uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return Number49(item.Name) == Number49(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType49(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const bool bit = name[0] == 'M';
  const uint16_t number = uint16_t(Number49(name));
  // One unit of an M read is a group of 16 bits, so the count sent is 16 times the units; D sends
  // the count unchanged.
  if (r.read)
    return BuildFunctionFrame(t, true, r.station, bit ? 0x01 : 0x03, number,
                              uint16_t(bit ? 16 * r.count : r.count), 0);
  return BuildFunctionFrame(t, false, r.station, bit ? 0x05 : 0x10, number, r.count,
                            uint16_t(bit ? 1 : 2 * r.count));
}

int16_t CreateType49(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily49, kind, items);
}

}  // namespace kiltrum
