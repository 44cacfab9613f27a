// PLC type 38 (codes E6-E9: variants 0-3); stations 01-90. The frames, the cyclic frames and
// driver word A all take the station as the decimal value of its two characters, so the event and
// cyclic requests of one station always name the same station.
#include "buildlib/plc/family_38.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks type 38 device names against octal ranges, turns them into block addresses and builds the
// request frames. The two low bits of plcVariant choose the range tables, the address formulas and
// one of four families, which CreateType38 passes to CreateDevices. NormaliseType38 settles the
// number and mask of a point, MergeTestType38 decides whether it continues the previous one, and
// BuildFrameType38 writes the request. Run limits, masks and byte counts all depend on
// DeviceKind38: 0 for bits, 1 for single R bytes, 2 for the words RW and TCN.
struct Range {
  uint32_t low, high;
};
// Up to three ranges; unused ones are {1, 0}.
using Ranges = Range[3];
constexpr Range kNone = {1, 0};

bool In(const Range (&ranges)[3], uint32_t n) {
  for (const Range& r : ranges)
    if (n >= r.low && n <= r.high) return true;
  return false;
}

const Ranges kR[4] = {{{0400, 0577}, {0700, 0777}, kNone},
                      {{0400, 0577}, kNone, kNone},
                      {{0160, 0577}, {0700, 0777}, kNone},
                      {{0400, 0577}, kNone, kNone}};
const Ranges kIO[4] = {{{0, 0177}, {0700, 0767}, {01000, 01067}},
                       {{0, 0157}, {0700, 0767}, kNone},
                       {{0, 0177}, {0700, 0767}, kNone},
                       {{0, 027}, kNone, kNone}};
const Ranges kIR[4] = {{{0200, 0377}, {0770, 0777}, {01070, 01077}},
                       {{0160, 0277}, {0700, 0777}, kNone},
                       {{0200, 0377}, {0770, 0777}, {01000, 01377}},
                       {{0140, 0377}, {0760, 0777}, kNone}};
const Ranges kSR[4] = {{{0400, 0577}, kNone, kNone},
                       {kNone, kNone, kNone},
                       {{0400, 0577}, kNone, kNone},
                       {kNone, kNone, kNone}};
const Ranges kSG[4] = {{kNone, kNone, kNone},
                       {{0, 0177}, kNone, kNone},
                       {{01400, 01577}, kNone, kNone},
                       {{030, 0137}, kNone, kNone}};

bool IsTimer(const char* name) { return name[0] == 'T'; }
bool IsWordR(const char* name) { return name[0] == 'R' && name[1] == 'W'; }
bool IsByteR(const char* name) { return name[0] == 'R' && name[1] != 'W'; }
// The four digits begin behind these letters. Only the first two characters are looked at, so
// CheckType38 can call this before it has checked the name.
size_t Letters(const char* name) { return IsTimer(name) ? 3 : IsByteR(name) ? 1 : 2; }

uint8_t StationOf(const DeviceItem& item) { return uint8_t(ParseDecimalDigits(item.Station, 2)); }

void SetNumber(DeviceItem& item, uint32_t n) {
  SetNameF(item, "%.*s%04o", int(Letters(item.Name)), item.Name, n);
}

// Bit points carry their station and block address in the driver words; the others none.
void SetBitBlockWords38(const DeviceTables& t, DeviceItem& item) {
  if (DeviceKind38(item.Name) == 0) {
    item.DriverWordA = StationOf(item);
    item.DriverWordB = uint16_t(BlockAddress38(item.Name, t.session.plcVariant & 3));
  } else {
    item.DriverWordA = 0xFFFF;
    item.DriverWordB = 0xFFFF;
  }
}

// Raises units only where the point needs a new place in the frame. Reads of R share a pair of
// bytes, so R0400 and R0401 count once, while each R write and each word counts. Bits are compared
// without their last octal digit, so IO0010 and IO0017 share a block of eight and IO0020 opens the
// next.
void EventJoin38(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  bool adds;
  if (IsByteR(item.Name))
    adds = !item.IsRead() || DeviceNumber38(item.Name) / 2 != DeviceNumber38(previous.Name) / 2;
  else if (DeviceKind38(item.Name) == 2)
    adds = true;
  else
    adds = std::memcmp(item.Name, previous.Name, IsTimer(item.Name) ? 6 : 5) != 0;
  if (adds) ++units;
  item.FramePosition = units;
}

uint16_t Limit38(const DeviceItem& item) {
  switch (DeviceKind38(item.Name)) {
    case 2: return 64;
    case 1: return 128;
    // 16 blocks of eight bits are the 128 points a run may have.
    default: return 16;
  }
}

// The family's mergeTest takes no variant, so each variant gets an instance with its own number
// built in.
template <uint16_t kVariant>
int16_t MergeTest(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTestType38(previous, item, kVariant);
}

PlcFamily Family38(int16_t (*mergeTest)(const DeviceItem&, const DeviceItem&)) {
  return {.normalise = NormaliseType38, .mergeTest = mergeTest, .buildFrame = BuildFrameType38,
          .cyclicLimit = Limit38, .stationDecimal = true, .eventJoin = EventJoin38,
          .afterFrame = SetBitBlockWords38};
}
const PlcFamily kFamilies38[4] = {Family38(MergeTest<0>), Family38(MergeTest<1>),
                                  Family38(MergeTest<2>), Family38(MergeTest<3>)};

}  // namespace

int16_t CheckType38(const BuildSession& s, char* name) {
  const uint16_t v = s.plcVariant & 3;
  const size_t length = NameLength(name);
  const size_t letters = Letters(name);
  const size_t width = letters + 4;
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  if (!AllChars(name, letters, width, IsOctalChar)) return -1;
  const uint32_t n = DeviceNumber38(name);
  if (IsTimer(name)) {
    if (name[1] != 'C' || (name[2] != 'C' && name[2] != 'N')) return -1;
    return n >= 0600 && n <= (v == 3 ? 0625u : 0677u) ? 0 : -1;
  }
  // A word covers two byte numbers and must start at an even one: RW0400 passes, RW0401 does not.
  if (IsWordR(name)) return n % 2 == 0 && In(kR[v], n) ? 0 : -1;
  if (IsByteR(name)) return In(kR[v], n) ? 0 : -1;
  if (name[0] == 'I' && name[1] == 'O') return In(kIO[v], n) ? 0 : -1;
  if (name[0] == 'I' && name[1] == 'R') return In(kIR[v], n) ? 0 : -1;
  if (name[0] == 'S' && name[1] == 'R') return In(kSR[v], n) ? 0 : -1;
  if (name[0] == 'S' && name[1] == 'G') return In(kSG[v], n) ? 0 : -1;
  return -1;
}

uint8_t DeviceKind38(const char* name) {
  if (IsByteR(name)) return 1;
  if (IsWordR(name) || (IsTimer(name) && name[2] == 'N')) return 2;
  return 0;
}

uint32_t DeviceNumber38(const char* name) {
  return ParseOctalDigits(name + Letters(name), 4);
}

// Two R bytes or eight bits share one address, while each TCN has its own: TCN0600 is 384 in
// decimal and gives 1.
int16_t BlockAddress38(const char* name, uint16_t v) {
  const int32_t n = int32_t(DeviceNumber38(name));
  if (IsTimer(name) && name[2] == 'N') return int16_t(n - 383);
  if (name[0] == 'R') {
    switch (v) {
      case 0: return int16_t(n < 0700 ? (n - 0400) / 2 + 65 : (n - 0700) / 2 + 129);
      case 1: return int16_t((n - 0400) / 2 + 65);
      case 2:
        // In variant 2 the addresses follow the order 0400, 0160, 0700 with 65-128, 129-200 and
        // 201-232. So R0377 gives 200 and R0400 gives 65.
        if (n >= 0700) return int16_t((n - 0700) / 2 + 201);
        if (n >= 0400) return int16_t((n - 0400) / 2 + 65);
        return int16_t((n - 0160) / 2 + 129);
      default: return int16_t((n - 0400) / 2 + 23);
    }
  }
  const int32_t c = n / 8;
  const bool io = name[0] == 'I' && name[1] == 'O';
  const bool ir = name[0] == 'I' && name[1] == 'R';
  if (v == 1) {
    // Here c is the number without its last octal digit. IR0177 has c = 15 and gives 16, but
    // IR0200 has c = 16 and gives 33.
    if (io) return int16_t(c < 56 ? c + 1 : c - 15);
    if (ir) return int16_t(c <= 15 ? c + 1 : c <= 62 ? c + 17 : c - 15);
    return int16_t(c + 17);
  }
  if (v == 3) {
    if (ir) return int16_t(c < 62 ? c + 1 : c - 26);
    if (IsTimer(name)) return int16_t(c - 15);
  }
  return int16_t(c + 1);
}

int16_t NormaliseType38(const DeviceTables& t, DeviceItem& item) {
  const uint16_t v = t.session.plcVariant & 3;
  if (!Recheck(t, item, CheckType38)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  const uint8_t kind = DeviceKind38(item.Name);
  if (k > 1) {
    const uint32_t e = DeviceNumber38(item.Name);
    // Each word takes two numbers, so RW0400 with k = 3 becomes RW0404.
    const uint32_t n = IsWordR(item.Name) ? e + 2u * (k - 1u) : e + k - 1u;
    SetNumber(item, n);
    // The check below looks at the moved number only and would accept these runs, though their
    // addresses do not follow on. In variant 2 R falls from 200 to 65 at 0400, in variant 1 IR
    // jumps from 16 to 33 at 0200, and in variant 0 IO would pass over 0770-0777, which are not
    // IO.
    if (v == 2 && item.Name[0] == 'R' && e < 0400 && n >= 0400) return kPointOutOfRange;
    if (v == 1 && item.Name[0] == 'I' && item.Name[1] == 'R' && e < 0200 && n >= 0200)
      return kPointOutOfRange;
    if (v == 0 && item.Name[0] == 'I' && item.Name[1] == 'O' && e <= 0767 && n >= 01000)
      return kPointOutOfRange;
    if (!Recheck(t, item, CheckType38)) return kPointOutOfRange;
    if (k > (kind == 2 ? 64 : 128)) return kPointOutOfRange;
  }
  const uint32_t n = DeviceNumber38(item.Name);
  // Bits use the low eight places of the mask, so IO0013 gets 0008. Of a pair of R bytes read, the
  // even one gets FF00 and the odd one 00FF. The name is not rounded down; BlockAddress38 does the
  // grouping.
  if (kind == 0)
    item.BitMask = uint16_t(1u << (n % 8));
  else if (kind == 1 && item.IsRead())
    item.BitMask = n % 2 ? 0x00FF : 0xFF00;
  else
    item.BitMask = 0xFFFF;
  return 0;
}

// Returns 0 for the same unit, 1 for the next and -1 for no join. The unit is one TCN, one RW, a
// pair of R bytes or a block of eight bits.
int16_t MergeTestType38(const DeviceItem& previous, const DeviceItem& item, uint16_t v) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const char* a = previous.Name;
  const char* b = item.Name;
  const uint32_t pn = DeviceNumber38(a), n = DeviceNumber38(b);
  if (IsTimer(b) && b[2] == 'N')
    return std::memcmp(a, b, 3) == 0 && n == pn + 1 ? 1 : -1;
  if (IsWordR(b)) return IsWordR(a) && n == pn + 2 ? 1 : -1;
  if (IsByteR(b)) {
    if (!IsByteR(a)) return -1;
    if (n / 2 == pn / 2) return 0;
    return n / 2 == pn / 2 + 1 ? 1 : -1;
  }
  if (IsTimer(b)) {
    if (std::memcmp(a, b, 6) == 0) return 0;
    return std::memcmp(a, b, 3) == 0 && n / 8 == pn / 8 + 1 ? 1 : -1;
  }
  if (std::memcmp(a, b, 5) == 0) return 0;
  if (std::memcmp(a, b, 2) != 0 || n / 8 != pn / 8 + 1) return -1;
  // The IR area of these variants is not contiguous behind these bytes.
  if (b[0] == 'I' && b[1] == 'R' && ((v == 1 && pn / 8 == 017) || (v == 2 && pn / 8 == 077)))
    return -1;
  return 1;
}

plat::Bytes BuildFrameType38(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const uint8_t kind = DeviceKind38(name);
  const uint32_t number = DeviceNumber38(name);
  uint32_t bytes = r.count;
  if (kind == 2 || (kind == 1 && r.read)) {
    bytes = 2u * r.count;
  } else if (kind == 1) {
    // A write covers whole pairs: two bytes from R0401 give 2 + 1 = 3, rounded up to 4, that is
    // R0400 to R0403.
    bytes = r.count + (number % 2);
    bytes += bytes % 2;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%02X%c%c%04X00%02X01", r.station, r.read ? '0' : '8',
                kind == 0 ? '3' : '1',
                unsigned(uint16_t(BlockAddress38(name, t.session.plcVariant & 3))),
                unsigned(bytes & 0xFF));
  plat::Bytes body = {uint8_t(r.station + 0x20), 0x01};
  AppendText(body, text);
  // The block address no longer tells which bit of a block or which byte of a pair was meant, so
  // the full number is added, high byte first.
  body.insert(body.end(), {0x17, 0x89, kind, uint8_t(number >> 8), uint8_t(number),
                           uint8_t(r.count)});
  return Framed(t, body);
}

int16_t CreateType38(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamilies38[t.session.plcVariant & 3], kind, items);
}

}  // namespace kiltrum
