// PLC types 36 (codes E2, E4: variants 0 and 1), 37 (E3, E5) and 39 (EA). Stations 01-90 (type 37
// from 00), read as decimal by the frames.
#include "buildlib/plc/family_36_37_39.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// ---- Types 36 and 37: one letter and four hexadecimal digits.

struct LetterLimit36 {
  char letter;
  uint32_t high[2];  // by variant
};
const LetterLimit36 kLimits36[] = {
    {'C', {0xFF, 0x7F}},   {'T', {0xFF, 0x7F}},   {'K', {0xFF, 0xFF}},     {'S', {0x3FF, 0xFF}},
    {'V', {0x1FF, 0xFF}},  {'M', {0x7FF, 0x5FF}}, {'X', {0x7FF, 0x1FF}},   {'Y', {0x7FF, 0x1FF}},
    {'L', {0xFFF, 0x7FF}}, {'D', {0x429F, 0x428F}},
};

uint32_t Number36(const char* name) { return ParseHexDigits(name + 1, 4); }
bool IsWord36(const char* name) { return name[0] == 'D'; }

// A bit number at which the area's address base changes: X and Y at 0x400, L at 0x800.
uint32_t Boundary36(char letter) {
  if (letter == 'X' || letter == 'Y') return 0x400;
  if (letter == 'L') return 0x800;
  return 0;
}

// Shared by types 36 and 37 in both passes. The number is moved on by k - 1 and checked again
// before the run limits apply, and the mask is set last so that it belongs to the final number.
int16_t Prepare36(const DeviceTables& t, DeviceItem& item, bool type37, bool eventPass) {
  const uint16_t k = item.Sequence;
  const bool word = IsWord36(item.Name);
  const uint16_t variant = t.session.plcVariant & 1;
  if (k > 1) {
    uint32_t n = Number36(item.Name) + k - 1u;
    SetNameF(item, "%c%04X", item.Name[0], n);
    if (!Recheck(t, item, CheckType36)) return kPointOutOfRange;
    if (word) {
      // The longest run of words is 110 for type 37 and 60 for type 36, but 59 when variant 0 of
      // type 36 writes.
      uint16_t limit = type37 ? 110 : item.IsRead() ? 60 : (variant == 0 ? 59 : 60);
      if (k > limit) return kPointOutOfRange;
    } else {
      if ((!type37 && !item.IsRead()) || k > 128) return kPointOutOfRange;
      // Refuses the point that lands on the address jump, such as X03FF with k = 2, which gives
      // 400. A run that begins at X0400 is not stopped, as its first point has k = 1. The 0 that
      // Boundary36 returns for other letters cannot match, since n is at least 1 here.
      if (eventPass && n == Boundary36(item.Name[0])) return kPointOutOfRange;
    }
  }
  SetHexBitMask(item, word, type37);
  return 0;
}

// The upper part of X, Y and L lies apart: X03FF gives E3FF but X0400 gives E800, and L07FF gives
// C7FF but L0800 gives D000. Boundary36 holds the same numbers and has to change with these.
uint16_t Address36(const char* name) {
  uint32_t n = Number36(name);
  switch (name[0]) {
    case 'D': return uint16_t(n);
    case 'X': case 'Y': return uint16_t((n < 0x400 ? 0xE000 : 0xE400) + n);
    case 'L': return uint16_t((n < 0x800 ? 0xC000 : 0xC800) + n);
    case 'M': return uint16_t(0xF000 + n);
    case 'V': return uint16_t(0xFE00 + n);
    case 'S': return uint16_t(0xF800 + n);
    case 'T': return uint16_t(0xFC00 + n);
    case 'C': return uint16_t(0xFD00 + n);
    case 'K': return uint16_t(0xFB00 + n);
    default: return 0;
  }
}

// Addresses are not unique here: X0000 and X0400 both give 0800, L0000 and L0800 both give 0,
// M0000 and V0000 both give 0C00. BuildFrameType37 tells them apart with inputBits, so the two
// must be changed together.
uint16_t Address37(const char* name) {
  uint32_t n = Number36(name);
  switch (name[0]) {
    case 'D': return uint16_t(n);
    case 'X': case 'Y': return uint16_t((n < 0x400 ? 0x0800 : 0x0400) + n);
    case 'L': return uint16_t(n < 0x800 ? n : n - 0x800);
    case 'M': case 'V': return uint16_t(0x0C00 + n);
    case 'S': return uint16_t(0x1400 + n);
    case 'T': return uint16_t(0x1800 + n);
    case 'C': return uint16_t(0x1900 + n);
    case 'K': return uint16_t(0x1700 + n);
    default: return 0;
  }
}

// ---- Type 39: octal numbers, four digits behind GX, SP and CT, five behind the other letters.

struct Range {
  uint32_t low, high;
};

bool TwoLetters39(const char* name) {
  // G alone counts as two letters, so CheckType39 has to refuse a G without X. S and C are also
  // areas of their own, which is why SP and CT are recognised by both letters.
  return name[0] == 'G' || (name[0] == 'S' && name[1] == 'P') || (name[0] == 'C' && name[1] == 'T');
}
size_t Letters39(const char* name) { return TwoLetters39(name) ? 2 : 1; }
uint32_t Number39(const char* name) {
  size_t l = Letters39(name);
  return ParseOctalDigits(name + l, 6 - l);
}
bool IsWord39(const char* name) { return name[0] == 'V'; }

bool InRanges(uint32_t n, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges)
    if (n >= r.low && n <= r.high) return true;
  return false;
}

bool InRange39(const char* name, uint32_t n) {
  // SP and CT come before the switch, which looks at the first letter only and would give them the
  // limits of S and C. Address39 needs the same order.
  if (name[0] == 'S' && name[1] == 'P') return InRanges(n, {{0, 0137}, {0320, 0617}});
  if (name[0] == 'C' && name[1] == 'T') return n <= 0177;
  switch (name[0]) {
    case 'G': return n <= 0777;
    case 'X': case 'Y': case 'S': return n <= 0577;
    case 'T': return n <= 0177;
    case 'C': return n <= 0737;
    case 'V':
      // The V area has gaps: V00177 passes, V00200 fails and V01000 passes again.
      return InRanges(n, {{0, 0177}, {01000, 01177}, {01400, 07777}, {040000, 040037},
                          {040400, 040427}, {040500, 040527}, {040600, 040635}, {041000, 041027},
                          {041100, 041107}, {041140, 041147}, {041200, 041205}, {041215, 041230}});
    default: return false;
  }
}

// Keeps the name at six characters. A number too big for its digits makes the name longer, and
// CheckType39 then refuses it by length.
void SetNumber39(DeviceItem& item, uint32_t n) {
  if (TwoLetters39(item.Name))
    SetNameF(item, "%.2s%04o", item.Name, n);
  else
    SetNameF(item, "%c%05o", item.Name[0], n);
}

uint16_t Address39(const char* name) {
  uint32_t n = Number39(name);
  if (name[0] == 'S' && name[1] == 'P') return uint16_t(0xFE00 + n);
  if (name[0] == 'C' && name[1] == 'T') return uint16_t(0xFD00 + n);
  switch (name[0]) {
    case 'V': return uint16_t(n);
    case 'X': return uint16_t(0xE000 + n);
    case 'Y': return uint16_t(0xE800 + n);
    case 'T': return uint16_t(0xFC00 + n);
    case 'S': return uint16_t(0xF800 + n);
    case 'C': return uint16_t(0xF000 + n);
    case 'G': return uint16_t(0xC000 + n);
    default: return 0;
  }
}

int16_t Cyclic36(const DeviceTables& t, DeviceItem& item) { return Prepare36(t, item, false, false); }
int16_t Cyclic37(const DeviceTables& t, DeviceItem& item) { return Prepare36(t, item, true, false); }

// The last argument is true for bit writes alone, which of these three types only type 37 accepts
// as a run.
void EventJoin37(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinPoint(previous, item, units, !item.IsRead() && !IsWord36(item.Name));
}

// The limit counts merge units. A bit unit spans 16 bits in MergeTestType36, so 8 units cover the
// 128 points that a run may have.
uint16_t Limit36(const DeviceItem& item) { return IsWord36(item.Name) ? 60 : 8; }
uint16_t Limit37(const DeviceItem& item) { return IsWord36(item.Name) ? 110 : 8; }
uint16_t Limit39(const DeviceItem& item) { return IsWord39(item.Name) ? 60 : 8; }

const PlcFamily kEvent36 = {.normalise = NormaliseType36, .mergeTest = MergeTestType36,
                            .buildFrame = BuildFrameType36, .stationDecimal = true};
const PlcFamily kCyclic36 = {.normalise = Cyclic36, .mergeTest = MergeTestType36,
                             .buildFrame = BuildFrameType36, .cyclicLimit = Limit36,
                             .stationDecimal = true};
const PlcFamily kEvent37 = {.normalise = NormaliseType37, .mergeTest = MergeTestType36,
                            .buildFrame = BuildFrameType37, .stationDecimal = true,
                            .eventJoin = EventJoin37};
const PlcFamily kCyclic37 = {.normalise = Cyclic37, .mergeTest = MergeTestType36,
                             .buildFrame = BuildFrameType37, .cyclicLimit = Limit37,
                             .stationDecimal = true};
// One table serves both passes, as NormaliseType39 has no boundary rule that differs between them.
const PlcFamily kFamily39 = {.normalise = NormaliseType39, .mergeTest = MergeTestType39,
                             .buildFrame = BuildFrameType39, .cyclicLimit = Limit39,
                             .stationDecimal = true};

}  // namespace

int16_t CheckType36(const BuildSession& s, char* name) {
  size_t length = NameLength(name);
  if (length > 5 || PadDeviceDigits(name, length, 5, 1) != 0) return -1;
  // Upper-case digits only: the later steps read a-f as other values.
  if (!AllChars(name, 1, 5, IsHexChar)) return -1;
  const uint32_t n = Number36(name);
  // The limit depends on the variant: X0200 passes in variant 0, where X ends at 7FF, and fails in
  // variant 1, where it ends at 1FF. A letter outside the table is refused.
  for (const LetterLimit36& l : kLimits36)
    if (l.letter == name[0]) return n <= l.high[s.plcVariant & 1] ? 0 : -1;
  return -1;
}

int16_t CheckType39(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  if (length > 6) return -1;
  if (name[0] == 'G' && name[1] != 'X') return -1;
  const size_t letters = Letters39(name);
  if (PadDeviceDigits(name, length, 6, letters) != 0) return -1;
  // The digits must be known to be octal before Number39 reads them for the range test.
  if (!AllChars(name, letters, 6, IsOctalChar)) return -1;
  return InRange39(name, Number39(name)) ? 0 : -1;
}

int16_t NormaliseType36(const DeviceTables& t, DeviceItem& item) {
  return Prepare36(t, item, false, true);
}
int16_t NormaliseType37(const DeviceTables& t, DeviceItem& item) {
  return Prepare36(t, item, true, true);
}

int16_t NormaliseType39(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool word = IsWord39(item.Name);
  if (k > 1) {
    SetNumber39(item, Number39(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType39)) return kPointOutOfRange;
    if (word ? k > 60 : (!item.IsRead() || k > 128)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  // A bit read is turned into its group of 16: X00023 is 19, so the mask is 0008 and the name
  // becomes X00020. A bit write keeps its exact name and the mask FFFF.
  if (!word && item.IsRead()) {
    uint32_t n = Number39(item.Name);
    item.BitMask = uint16_t(1u << (n % 16));
    SetNumber39(item, n - n % 16);
  }
  return 0;
}

// Returns 0 for the same unit, 1 for the next one and -1 for no join.
int16_t MergeTestType36(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  const uint32_t a = Number36(previous.Name), b = Number36(item.Name);
  const uint32_t boundary = Boundary36(item.Name[0]);
  // X03F0 and X0400 are one step of 16 apart, but in type 36 their addresses are E3F0 and E800, so
  // one start address cannot cover both.
  if (boundary && a < boundary && b >= boundary) return -1;
  // With mask FFFF the next number is the neighbour; with another mask the point is part of a
  // group of 16, and the next group is the neighbour.
  return b == a + (item.BitMask == 0xFFFF ? 1u : 16u) ? 1 : -1;
}

int16_t MergeTestType39(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  // S and SP share their first letter, as do C and CT, so the letter count is compared as well.
  if (previous.Name[0] != item.Name[0] || TwoLetters39(previous.Name) != TwoLetters39(item.Name))
    return -1;
  const uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return Number39(item.Name) == Number39(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType36(const DeviceTables& t, const FrameRequest& r) {
  // The copy stops at 16 characters, so the last byte stays zero and ends the name.
  char name[17] = {};
  r.name.copy(name, 16);
  return BuildCommandRequest(t, r, Address36(name), IsWord36(name));
}

plat::Bytes BuildFrameType39(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  return BuildCommandRequest(t, r, Address39(name), IsWord39(name));
}

plat::Bytes BuildFrameType37(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const uint32_t n = Number36(name);
  // True for V and for the lower numbers of X, Y and L, whose addresses are used a second time:
  // X0010 and X0410 both give 0810, the first with the flag and the second without.
  const bool inputBits = ((name[0] == 'X' || name[0] == 'Y') && n < 0x400) || (name[0] == 'L' && n < 0x800) ||
                         name[0] == 'V';
  return BuildFunctionRequest(t, r, Address37(name), IsWord36(name), inputBits);
}

int16_t CreateType36(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kind == 0 ? kEvent36 : kCyclic36, kind, items);
}

int16_t CreateType37(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kind == 0 ? kEvent37 : kCyclic37, kind, items);
}

int16_t CreateType39(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily39, kind, items);
}

}  // namespace kiltrum
