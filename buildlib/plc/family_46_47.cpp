// PLC types 46 (codes ED, EE: variants 0 and 1) and 47 (code EF), stations 01-90 read as
// decimal. Type 46 names: C, T, S, R, A with four digits, CT, SR, IO, RD with four behind the two
// letters; octal except for A (hexadecimal). R600-R677 are the register pairs RD600-RD677.
#include "buildlib/plc/family_46_47.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_44_45.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Kinds used by the builders: 0 bits, 1 bytes (R, A; type 47 A), 2 register pairs and words
// (RD; type 47 V).
enum Kind : uint8_t { kBits = 0, kBytes = 1, kPairs = 2 };

bool StartsWith(const char* name, const char* prefix) {
  for (; *prefix; ++prefix, ++name)
    if (*name != *prefix) return false;  // a shorter name stops at its NUL
  return true;
}

// Tells C from CT, S from SR and R from RD. The result is the index of the first digit, which the
// number and prefix helpers build on.
size_t Letters46(const char* name) {
  return StartsWith(name, "CT") || StartsWith(name, "SR") || StartsWith(name, "IO") ||
                 StartsWith(name, "RD")
             ? 2
             : 1;
}
size_t Letters47(const char* name) {
  return name[0] == 'G' || StartsWith(name, "SP") || StartsWith(name, "CT") ? 2 : 1;
}

// Reads exactly four digits, so the name must already have its full width: "RD0600" gives 384,
// "A01F0" gives 0x1F0.
uint32_t Number46(const char* name) {
  size_t letters = Letters46(name);
  return name[0] == 'A' ? ParseHexDigits(name + 1, 4) : ParseOctalDigits(name + letters, 4);
}
// Type 47 names fill six characters, so the digit count follows from the letters: "GX0017" has
// four digits, "V40000" five.
uint32_t Number47(const char* name) {
  size_t letters = Letters47(name);
  return name[0] == 'A' ? ParseHexDigits(name + 1, 5) : ParseOctalDigits(name + letters, 6 - letters);
}

Kind Kind46(const char* name) {
  // Must come before the test for R, or a register pair would be handled as a single byte.
  if (StartsWith(name, "RD")) return kPairs;
  if (name[0] == 'R' || name[0] == 'A') return kBytes;
  return kBits;
}
Kind Kind47(const char* name) {
  if (name[0] == 'A') return kBytes;
  if (name[0] == 'V') return kPairs;
  return kBits;
}

bool In(uint32_t n, uint32_t low, uint32_t high) { return n >= low && n <= high; }

// The characters that name a bit's byte: all but the last digit.
size_t BytePrefix46(const char* name) { return Letters46(name) == 2 ? 5 : 4; }

// The station word of a point: its two station characters read as hexadecimal. It only tells
// the panel which points share a station; the frames carry the decimal value.
uint16_t StationWord(const DeviceItem& item) { return uint16_t(ParseHexDigits(item.Station, 2)); }

// Driver words of a built point: the station and the mapped address of a bit's byte.
void SetAreaWordsType46(const DeviceTables& t, DeviceItem& item) {
  // Registers have no bit byte to report, so both words are set to 0xFFFF.
  if (Kind46(item.Name) != kBits) {
    item.DriverWordA = item.DriverWordB = 0xFFFF;
    return;
  }
  item.DriverWordA = StationWord(item);
  // C0205 in variant 0 is number 133, byte 16, and gives address 17. The read flag makes no
  // difference for bits.
  item.DriverWordB = MapAddressType46(item.Name, t.session.plcVariant & 1, true).address;
}

void SetAreaWordsType47(const DeviceTables&, DeviceItem& item) {
  Kind kind = Kind47(item.Name);
  // V words from 40000 on are not excluded here: MapAddressType47 places them in the same areas as
  // the bits, so they report an address too.
  if (kind == kBytes || (kind == kPairs && Number47(item.Name) < 040000)) {
    item.DriverWordA = item.DriverWordB = 0xFFFF;
    return;
  }
  item.DriverWordA = StationWord(item);
  item.DriverWordB = MapAddressType47(item.Name, true).address;
}

// Brings the 8 bits of a written bit's byte into the cyclic list.
void AddByteBits(DeviceTables& t, DeviceItem& point, bool type47) {
  // Works for written bits when there is a cyclic list. The point must not itself be an element of
  // that list, because push_back may move the elements while the point is still being read.
  if (point.IsRead() || !t.cyclicItems) return;
  if ((type47 ? Kind47(point.Name) : Kind46(point.Name)) != kBits) return;
  std::vector<DeviceItem>& cyclic = *t.cyclicItems;
  size_t length = NameLength(point.Name);
  // New items are numbered on from the highest address in both lists, so they do not collide with
  // an existing event or cyclic item.
  uint16_t last = 0;
  for (const DeviceItem& it : t.eventItems) last = std::max(last, it.Address);
  for (const DeviceItem& it : cyclic) last = std::max(last, it.Address);
  bool added = false;
  // Replaces the last octal digit: a write to C0203 looks for C0200 to C0207.
  for (char digit = '0'; digit <= '7'; ++digit) {
    char name[16] = {};
    std::memcpy(name, point.Name, length);
    name[length - 1] = digit;
    bool present = false;
    for (const DeviceItem& it : cyclic)
      present = present || (it.GroupKind == kGroupFirst && std::memcmp(it.Station, point.Station, 2) == 0 &&
                            it.NameText() == std::string_view(name));
    if (present) continue;
    DeviceItem bit;
    bit.GroupKind = point.GroupKind;
    bit.PartIndex = 0xFFFF;
    bit.ControlIndex = 0xFFFF;
    bit.Address = ++last;
    bit.Flags = 1;
    bit.Sequence = 1;
    std::memcpy(bit.Station, point.Station, 2);
    bit.SetName(name);
    // Station and name must be set before this step, since the driver words are worked out from
    // them.
    if (type47)
      SetAreaWordsType47(t, bit);
    else
      SetAreaWordsType46(t, bit);
    cyclic.push_back(bit);
    added = true;
  }
  // Sorted once at the end, so the search above runs over a list that only grows while the bits
  // are added.
  if (added) SortCyclicItems(cyclic);
}

void AddByteBits46(DeviceTables& t, DeviceItem& point) { AddByteBits(t, point, false); }
void AddByteBits47(DeviceTables& t, DeviceItem& point) { AddByteBits(t, point, true); }

// Decides whether the item opens a new unit of the frame or shares the one of the item before it.
// The item's position is the running count, so items that share a unit get the same position.
void EventJoin(const DeviceItem& previous, DeviceItem& item, uint16_t& units, bool type47) {
  Kind kind = type47 ? Kind47(item.Name) : Kind46(item.Name);
  bool add;
  if (kind == kPairs) {
    add = true;
  } else if (kind == kBytes) {
    // Type 46 reads bytes in pairs: R0100 and R0101 (64 and 65) both halve to 32 and share a unit.
    // Written bytes and type 47 bytes each count as their own.
    add = type47 || !item.IsRead() ||
          Number46(item.Name) / 2 != Number46(previous.Name) / 2;
  } else {
    // Two bits share a byte when their names differ in the last digit alone; type 47 names are six
    // characters long, which leaves five to compare.
    size_t prefix = type47 ? 5 : BytePrefix46(item.Name);
    add = std::strncmp(item.Name, previous.Name, prefix) != 0;
  }
  if (add) ++units;
  item.FramePosition = units;
}
void EventJoin46(const DeviceItem& p, DeviceItem& i, uint16_t& u) { EventJoin(p, i, u, false); }
void EventJoin47(const DeviceItem& p, DeviceItem& i, uint16_t& u) { EventJoin(p, i, u, true); }

// The limit counts points, not bytes: 64 pairs already make 128 bytes in the frame.
uint16_t CyclicLimit46(const DeviceItem& item) {
  Kind kind = Kind46(item.Name);
  return kind == kPairs ? 64 : kind == kBytes ? 128 : 16;
}
uint16_t CyclicLimit47(const DeviceItem& item) {
  Kind kind = Kind47(item.Name);
  return kind == kPairs ? 64 : kind == kBytes ? 128 : 16;
}

// The fixed 22-byte request.
plat::Bytes Frame(const DeviceTables& t, const FrameRequest& r, MappedAddress mapped, Kind kind,
                  uint16_t byteCount, uint8_t kindByte, uint32_t number) {
  // The station goes out twice, once raw with 0x20 added and once as two hexadecimal characters.
  // Reading one C0200 of variant 0 at station 1 starts 0x21 0x01 "01" "0" "3" "0011".
  plat::Bytes body = {uint8_t(r.station + 0x20), 0x01};
  AppendHexByte(body, r.station);
  body.push_back(r.read ? '0' : '8');
  body.push_back(uint8_t(mapped.dataType));
  AppendHexByte(body, uint8_t(mapped.address >> 8));
  AppendHexByte(body, uint8_t(mapped.address));
  AppendText(body, "00");
  AppendHexByte(body, uint8_t(byteCount));
  AppendText(body, "01");
  // The tail repeats the request in raw form: kind, the low 16 bits of the device number and the
  // point count.
  body.insert(body.end(), {0x17, 0x89, kindByte, uint8_t(number >> 8), uint8_t(number),
                           uint8_t(r.count)});
  (void)kind;
  return Framed(t, body);
}

const PlcFamily kFamily46 = {.normalise = NormaliseType46, .mergeTest = MergeTestType46,
                             .buildFrame = BuildFrameType46, .cyclicLimit = CyclicLimit46,
                             .stationDecimal = true, .eventJoin = EventJoin46,
                             .afterFrame = SetAreaWordsType46, .afterNormalise = AddByteBits46};
// Differs from the table above in the merge test alone. That hook receives two items and no
// session, so the variant has to be fixed by the choice of table.
const PlcFamily kFamily46V1 = {.normalise = NormaliseType46, .mergeTest = MergeTestType46V1,
                               .buildFrame = BuildFrameType46, .cyclicLimit = CyclicLimit46,
                               .stationDecimal = true, .eventJoin = EventJoin46,
                               .afterFrame = SetAreaWordsType46, .afterNormalise = AddByteBits46};
const PlcFamily kFamily47 = {.normalise = NormaliseType47, .mergeTest = MergeTestType47,
                             .buildFrame = BuildFrameType47, .cyclicLimit = CyclicLimit47,
                             .stationDecimal = true, .eventJoin = EventJoin47,
                             .afterFrame = SetAreaWordsType47, .afterNormalise = AddByteBits47};

}  // namespace

// May change the name: digits are padded to full width, and R0600-R0677 turn into RD names.
// Callers must therefore look at the letters, kind and number again afterwards.
int16_t CheckType46(const BuildSession& s, char* name) {
  const bool v1 = (s.plcVariant & 1) != 0;
  size_t letters = Letters46(name);
  size_t width = letters + 4;
  size_t length = NameLength(name);
  // Padding comes before the character test and the range tests, because Number46 reads a fixed
  // four digits.
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  if (!AllChars(name, letters, width, name[0] == 'A' ? IsHexChar : IsOctalChar)) return -1;
  const uint32_t n = Number46(name);
  if (letters == 2) {
    if (StartsWith(name, "CT")) return !v1 && In(n, 0600, 0677) ? 0 : -1;
    if (StartsWith(name, "SR")) return !v1 && In(n, 0400, 0577) ? 0 : -1;
    if (StartsWith(name, "IO"))
      return In(n, 0, v1 ? 0157 : 0177) || In(n, 0700, 0767) ? 0 : -1;
    // RD
    bool even = n % 2 == 0;
    // Between 0400 and 0577 the numbers count bytes, so a pair has to start on an even one: RD0402
    // passes, RD0403 does not. From 0600 to 0677 each number is a pair of its own.
    if (In(n, 0600, 0677) || (In(n, 0400, 0577) && even)) return 0;
    if (v1) return In(n, 0, 027) || In(n, 070, 0117) ? 0 : -1;
    return In(n, 0, 0107) || (In(n, 0700, 0777) && even) ? 0 : -1;
  }
  switch (name[0]) {
    case 'A': return 0;
    case 'C':
      if (v1) return In(n, 0160, 0277) || In(n, 0770, 0777) ? 0 : -1;
      return In(n, 0200, 0377) || In(n, 0770, 01077) ? 0 : -1;
    case 'T': return !v1 && In(n, 0600, 0677) ? 0 : -1;
    case 'S': return v1 && In(n, 0, 0177) ? 0 : -1;
    case 'R':
      // The name grows from five to six characters here, so the buffer needs room for seven with
      // the NUL.
      if (In(n, 0600, 0677)) {
        // The register pairs: the name becomes RD with the same number.
        std::snprintf(name, 7, "RD%04o", unsigned(n));
        return 0;
      }
      if (v1) return In(n, 0, 027) || In(n, 070, 0117) || In(n, 0400, 0577) ? 0 : -1;
      return In(n, 0, 0107) || In(n, 0400, 0577) || In(n, 0700, 0777) ? 0 : -1;
    default: return -1;
  }
}

// Turns a checked name into an area character and an address. Bits are addressed by byte, counted
// from 1.
MappedAddress MapAddressType46(const char* name, uint16_t variant, bool read) {
  const bool v1 = (variant & 1) != 0;
  const uint32_t n = Number46(name);
  const Kind kind = Kind46(name);
  if (kind == kBits) {
    const uint32_t b = n / 8;
    uint32_t a;
    // Variant 1 packs its areas one behind the other: IO0000-IO0157 and C0160-C0177 take 1-16, S
    // 17-32, C0200-C0277 33-40, IO0700-IO0767 41-47 and C0770-C0777 48.
    if (!v1)
      a = b + 1;
    else if (StartsWith(name, "IO"))
      a = b > 067 ? b - 15 : b + 1;
    else if (name[0] == 'C')
      a = b < 020 ? b + 1 : (b > 076 ? b - 15 : b + 0x11);
    else
      a = b + 0x11;
    return {'3', uint16_t(a)};
  }
  if (name[0] == 'A') return {'6', uint16_t(n)};
  // R and RD; a read of a register byte names the even byte of its pair.
  const uint32_t m = (kind == kBytes && read) ? n & ~1u : n;
  const char type = n < 0400 ? '3' : '1';
  uint32_t a;
  // Tested before the wider ranges, since 0600 is also above 0400. Area "1" is laid out as
  // 0600-0677 at 1-64, 0400-0577 at 65-128 and, in variant 0, 0700-0777 at 129-160. The last two
  // hold two bytes per address, hence the halving: 0400 and 0401 both give 65.
  if (In(n, 0600, 0677))
    a = n - 0x17F;
  else if (!v1 && n >= 0700)
    a = (n - 0x1C0) / 2 + 0x81;
  else if (n >= 0400)
    a = (n - 0x100) / 2 + 0x41;
  else if (!v1)
    a = m + 1;
  else if (In(n, 070, 077))
    a = (m - 070) + 0x29;
  else if (In(n, 020, 027))
    a = m + 0x11;
  else if (In(n, 0100, 0117))
    a = (m - 0100) + 0x11;
  else
    a = m + 1;
  return {type, uint16_t(a)};
}

MappedAddress MapAddressType47(const char* name, bool) {
  const uint32_t n = Number47(name);
  const uint32_t b = n / 8;
  // The two-letter names must be sorted out first, or the switch on the first letter would take SP
  // for S and CT for C.
  if (StartsWith(name, "GX")) return {'2', uint16_t(b + 1)};
  if (StartsWith(name, "GY")) return {'3', uint16_t(b + 1)};
  if (StartsWith(name, "SP")) return {'2', uint16_t(b + 0x181)};
  if (StartsWith(name, "CT")) return {'3', uint16_t(b + 0x321)};
  switch (name[0]) {
    case 'X': return {'2', uint16_t(b + 0x101)};
    case 'Y': return {'3', uint16_t(b + 0x101)};
    case 'C': return {'3', uint16_t(b + 0x181)};
    case 'S': return {'3', uint16_t(b + 0x281)};
    case 'T': return {'3', uint16_t(b + 0x301)};
    case 'A': return {'6', uint16_t(n)};
    case 'V':
      // From 40000 on, the V words lie over the bit areas, two bytes to a word. The sums rely on
      // wrapping to 16 bits: V40400 is 16640, doubled plus 0x7F01 is 65793, which wraps to 0x101,
      // the address of X00000.
      if (n < 040000) return {'1', uint16_t(n + 1)};
      if (n <= 040177) return {'2', uint16_t(2 * n - 0x7FFF)};
      if (n <= 040377) return {'3', uint16_t(2 * n + 0x7F01)};
      if (n <= 040477) return {'2', uint16_t(2 * n + 0x7F01)};
      if (n <= 041117) return {'3', uint16_t(2 * n + 0x7E81)};
      if (n <= 041157) return {'3', uint16_t(2 * n + 0x7E61)};
      if (n <= 041237) return {'2', uint16_t(2 * n + 0x7C81)};
      return {'2', uint16_t(n)};
    default: return {'0', 0};
  }
}

int16_t NormaliseType46(const DeviceTables& t, DeviceItem& item) {
  const bool v1 = (t.session.plcVariant & 1) != 0;
  // Comes first because the steps below need the padded name, and because R0600-R0677 must already
  // be RD to count as pairs.
  if (!Recheck(t, item, CheckType46)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  if (k > 1) {
    const uint32_t n = Number46(item.Name);
    // Outside 0600-0677 a pair spans two numbers: the third element of RD0400 is RD0404, but the
    // third of RD0600 is RD0602.
    const bool pairStep = Kind46(item.Name) == kPairs && !In(n, 0600, 0677);
    const uint32_t next = n + (pairStep ? 2u : 1u) * (k - 1u);
    if (item.Name[0] == 'A')
      SetNameF(item, "A%04X", next);
    else
      SetNameF(item, "%.*s%04o", int(Letters46(item.Name)), item.Name, next);
    // Both sides of this border are valid names, so the check alone would let the run through, yet
    // the addresses jump from 16 for C0177 to 33 for C0200.
    if (v1 && item.Name[0] == 'C' && Letters46(item.Name) == 1 && n < 0200 && next >= 0200)
      return kPointOutOfRange;
    // Checks the shifted name, which may have left its area. AFFFF plus one becomes "A10000", too
    // long to pass.
    if (!Recheck(t, item, CheckType46)) return kPointOutOfRange;
    if (k > (Kind46(item.Name) == kPairs ? 64 : 128)) return kPointOutOfRange;
  }
  const uint32_t n = Number46(item.Name);
  switch (Kind46(item.Name)) {
    case kBits: item.BitMask = uint16_t(1u << (n % 8)); break;
    case kPairs: item.BitMask = 0xFFFF; break;
    case kBytes:
      if (item.IsRead()) {
        // A read fetches the whole pair, and the mask picks the byte: R0100 is the high half,
        // R0101 the low half.
        item.BitMask = n % 2 == 0 ? 0xFF00 : 0x00FF;
      } else {
        item.BitMask = 0xFFFF;
        // Two bytes share one address in these ranges, so a single one cannot be written; the pair
        // is written under its RD name.
        if (item.Name[0] == 'R' && (In(n, 0400, 0577) || In(n, 0700, 0777))) return kInvalidPoint;
      }
      break;
  }
  return 0;
}

// The first element of a run is not checked again, so its name must arrive in the full
// six-character form. Later elements get their own name and are then checked under the type 44
// rules.
int16_t NormaliseType47(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  if (k > 1) {
    size_t letters = Letters47(item.Name);
    uint32_t next = Number47(item.Name) + k - 1u;
    if (item.Name[0] == 'A')
      SetNameF(item, "A%05X", next);
    else
      SetNameF(item, "%.*s%0*o", int(letters), item.Name, int(6 - letters), next);
    if (!Recheck(t, item, CheckType44)) return kPointOutOfRange;
    if (k > (Kind47(item.Name) == kPairs ? 64 : 128)) return kPointOutOfRange;
  }
  const uint32_t n = Number47(item.Name);
  switch (Kind47(item.Name)) {
    case kBits:
      item.BitMask = uint16_t(1u << (n % 8));
      if (!item.IsRead() && (item.Name[0] == 'X' || StartsWith(item.Name, "GX") ||
                             StartsWith(item.Name, "SP")))
        return kWriteProtected;
      break;
    case kBytes: item.BitMask = item.IsRead() ? (n % 2 == 0 ? 0xFF00 : 0x00FF) : 0xFFFF; break;
    case kPairs: item.BitMask = 0xFFFF; break;
  }
  return 0;
}

namespace {

// Returns 0 when both items lie in the same unit, 1 when the item's unit directly follows, and -1
// when a new run must start.
int16_t MergeTest46(const DeviceItem& previous, const DeviceItem& item, bool v1) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const Kind kind = Kind46(item.Name);
  // The letter count is compared as well, because comparing one letter would match C with CT.
  if (kind != Kind46(previous.Name) || Letters46(item.Name) != Letters46(previous.Name) ||
      std::strncmp(item.Name, previous.Name, Letters46(item.Name)) != 0)
    return -1;
  const uint32_t a = Number46(previous.Name), b = Number46(item.Name);
  // Runs end where the memory map jumps.
  if (kind == kPairs) {
    // 0576 plus 2 is 0600, the next number, but the address falls from 128 to 1. After 0677 it
    // jumps from 64 to 129.
    if (a == 0576 || a == 0577 || a == 0677) return -1;
    // In variant 1 the register after 017 goes from address 16 to 33, and the one after 077 from
    // 48 to 17.
    if (v1 && (a == 016 || a == 017 || a == 076 || a == 077)) return -1;
    return b == a + (In(a, 0600, 0677) ? 1u : 2u) ? 1 : -1;
  }
  if (kind == kBytes) {
    if ((a | 1) == (b | 1)) return 0;
    if (item.Name[0] == 'R' && (a == 0577 || (v1 && (a == 017 || a == 077 || a == 016 || a == 076))))
      return -1;
    // Any byte of the next pair continues the run: R0100 followed by R0103 halves to 32 and 33.
    return b / 2 == a / 2 + 1 ? 1 : -1;
  }
  const size_t prefix = BytePrefix46(item.Name);
  if (std::strncmp(item.Name, previous.Name, prefix) == 0) return 0;
  // C0170-C0177 has address 16 and C0200 address 33, the same break NormaliseType46 keeps runs
  // from crossing.
  if (v1 && item.Name[0] == 'C' && prefix == 4 && a / 8 == 017) return -1;
  return b / 8 == a / 8 + 1 ? 1 : -1;
}

}  // namespace

int16_t MergeTestType46(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTest46(previous, item, false);
}
int16_t MergeTestType46V1(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTest46(previous, item, true);
}

int16_t MergeTestType47(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const size_t letters = Letters47(item.Name);
  if (Letters47(previous.Name) != letters || std::strncmp(item.Name, previous.Name, letters) != 0)
    return -1;
  const uint32_t a = Number47(previous.Name), b = Number47(item.Name);
  switch (Kind47(item.Name)) {
    case kPairs:
      // These are the last words of the V ranges in MapAddressType47. V40177 is address 255 in
      // area "2", while V40200 is address 1 in area "3".
      if (a == 037777 || a == 040177 || a == 040377 || a == 040477 || a == 041117 || a == 041157)
        return -1;
      return b == a + 1 ? 1 : -1;
    case kBytes:
      if ((a | 1) == (b | 1)) return 0;
      return b / 2 == a / 2 + 1 ? 1 : -1;
    default:
      // Five equal characters mean the same byte, so the items share a unit.
      if (std::strncmp(item.Name, previous.Name, 5) == 0) return 0;
      return b / 8 == a / 8 + 1 ? 1 : -1;
  }
}

plat::Bytes BuildFrameType46(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const Kind kind = Kind46(name);
  const uint32_t n = Number46(name);
  // The count sent is in bytes for registers, while the request counts points, so pairs and byte
  // reads are doubled below.
  uint16_t count = r.count;
  uint8_t kindByte = kind;
  if (kind == kPairs) {
    count = uint16_t(2 * r.count);
  } else if (kind == kBytes) {
    if (r.read) {
      count = uint16_t(2 * r.count);
    } else if (name[0] == 'A') {
      kindByte = 0;
    } else if (n >= 0400) {
      // Widens the write to whole pairs: two bytes from 0401 touch the pairs 0400 and 0402, and
      // the count goes from 2 to 3 to 4.
      if (n % 2) ++count;
      count = uint16_t((count + 1) & ~1u);
    } else {
      kindByte = 0;
    }
  }
  // Passing the read flag on makes a read start at the even byte of the pair, which the doubled
  // count and the masks of NormaliseType46 depend on.
  return Frame(t, r, MapAddressType46(name, t.session.plcVariant & 1, r.read), kind, count,
               kindByte, n);
}

plat::Bytes BuildFrameType47(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const Kind kind = Kind47(name);
  uint16_t count = r.count;
  uint8_t kindByte = kind;
  // Same doubling as for type 46. Byte writes keep their count and go out with kind 0, the kind
  // also used for bits.
  if (kind == kPairs)
    count = uint16_t(2 * r.count);
  else if (kind == kBytes && r.read)
    count = uint16_t(2 * r.count);
  else if (kind == kBytes)
    kindByte = 0;
  return Frame(t, r, MapAddressType47(name, r.read), kind, count, kindByte, Number47(name));
}

int16_t CreateType46(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // The variant is read from the session here, once for the whole list of items.
  return CreateDevices(t, (t.session.plcVariant & 1) ? kFamily46V1 : kFamily46, kind, items);
}
int16_t CreateType47(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily47, kind, items);
}

}  // namespace kiltrum
