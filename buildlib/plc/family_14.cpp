// PLC type 14 (codes 12, 19: variant 0; 1E: variant 1).
#include "buildlib/plc/family_14.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

bool IsTimerCounter(const char* name) { return name[0] == 'T' || name[0] == 'C'; }
bool IsOctalName(const char* name) { return name[0] == 'X' || name[0] == 'Y'; }

// X and Y count in octal, so X0017 is 15. Valid only until FxAddressName has replaced the name.
uint32_t NumberOf(const char* name) {
  if (IsTimerCounter(name)) return ParseDecimalDigits(name + 2, 3);
  return IsOctalName(name) ? ParseOctalDigits(name + 1, 4) : ParseDecimalDigits(name + 1, 4);
}

void SetNumber(DeviceItem& item, uint32_t n) {
  if (IsTimerCounter(item.Name))
    SetNameF(item, "%.2s%03u", item.Name, n);
  else if (IsOctalName(item.Name))
    SetNameF(item, "%c%04o", item.Name[0], n);
  else
    SetNameF(item, "%c%04u", item.Name[0], n);
}

bool IsWordName(const char* name) {
  return name[0] == 'D' || (IsTimerCounter(name) && name[1] == 'N');
}

// The order is fixed: step and recheck, limits, fold bit reads to sixteens, and last the address,
// which overwrites the device name that the earlier steps read.
int16_t Prepare(const DeviceTables& t, DeviceItem& item, bool eventPass) {
  const uint16_t k = item.Sequence;
  // Sequence must be at least 1 here; 1 leaves the number as it is.
  SetNumber(item, NumberOf(item.Name) + k - 1u);
  if (!Recheck(t, item, CheckType14)) return kPointOutOfRange;
  if (IsWordName(item.Name)) {
    if (k > 32) return kPointOutOfRange;
    // Addresses do not run on at this point: D7999 is at 0x2F9E and D8000 at 0x0E00. The cyclic
    // pass leaves this test out.
    if (eventPass && k > 1 && item.Name[0] == 'D' && NumberOf(item.Name) == 8000)
      return kPointOutOfRange;
  } else if (item.IsRead() ? k > 128 : k > 1) {
    // A bit write is limited to one point, as its frame holds a single address.
    return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (item.IsRead() && !IsWordName(item.Name)) {
    uint32_t n = NumberOf(item.Name);
    // M0035 gives mask 0x0008 and the name M0032.
    item.BitMask = uint16_t(1u << (n % 16));
    SetNumber(item, n - n % 16);
  }
  FxAddressName(item);
  return 0;
}

int16_t Cyclic14(const DeviceTables& t, DeviceItem& item) { return Prepare(t, item, false); }

const PlcFamily kEvent14 = {.normalise = NormaliseType14, .mergeTest = MergeTestType14,
                            .buildFrame = BuildFrameType14, .frameLimit = 32};
const PlcFamily kCyclic14 = {.normalise = Cyclic14, .mergeTest = MergeTestType14,
                             .buildFrame = BuildFrameType14, .frameLimit = 32};

}  // namespace

// Every valid name is padded to five characters, so timers and counters have three digits and the
// others four.
int16_t CheckType14(const BuildSession& s, char* name) {
  const size_t length = NameLength(name);
  const size_t letters = IsTimerCounter(name) ? 2 : 1;
  if (length > 5 || PadDeviceDigits(name, length, 5, letters) != 0) return -1;
  switch (name[0]) {
    case 'X': case 'Y': return AllChars(name, 1, 5, IsOctalChar) ? 0 : -1;
    case 'M': case 'S': return AllChars(name, 1, 5, IsDecimalChar) ? 0 : -1;
    case 'D': {
      // Decimal digits only: the later steps read these digits as a decimal number.
      if (!AllChars(name, 1, 5, IsDecimalChar)) return -1;
      uint32_t n = NumberOf(name);
      // With the low bit of the variant clear, D1000 to D5999 are refused.
      return (s.plcVariant & 1) == 0 && n >= 1000 && n <= 5999 ? -1 : 0;
    }
    case 'T': case 'C':
      if (name[1] != 'S' && name[1] != 'N') return -1;
      return AllChars(name, 2, 5, IsDecimalChar) ? 0 : -1;
    default: return -1;
  }
}

int16_t NormaliseType14(const DeviceTables& t, DeviceItem& item) { return Prepare(t, item, true); }

// Replaces the device name by a unit letter and a hexadecimal address. From here on a D means a
// unit of four bytes, no longer a D register, whose letter becomes W.
void FxAddressName(DeviceItem& item) {
  const uint32_t n = NumberOf(item.Name);
  const bool read = item.IsRead();
  char kind = 'B';
  uint32_t a = 0;
  // Reads address bytes and writes address single bits: reading Y0020, number 16, gives B00A2;
  // writing Y0010, number 8, gives B0508.
  auto bit = [&](uint32_t base) { a = read ? (base + n) / 8 : base + n; };
  switch (item.Name[0]) {
    case 'X': bit(0x400); break;
    case 'Y': bit(0x500); break;
    case 'M': bit(0x800); break;
    case 'S': bit(0); break;
    case 'T':
      if (item.Name[1] == 'S') {
        bit(0x600);
      } else {
        kind = 'W';
        a = 0x800 + 2 * n;
      }
      break;
    case 'C':
      if (item.Name[1] == 'S') {
        bit(0xE00);
      } else if (n < 200) {
        kind = 'W';
        a = 0xA00 + 2 * n;
      } else {
        kind = 'D';
        a = 0x8E0 + 4 * n;
      }
      break;
    case 'D':
      kind = 'W';
      // Three blocks with bases of their own: D0100 gives 0x10C8, D6000 gives 0x2000, D8000 gives
      // 0x0E00.
      a = n < 6000 ? 0x1000 + 2 * n : n < 8000 ? 2 * n - 0xEE0 : 2 * n - 0x3080;
      break;
    default: break;
  }
  SetNameF(item, "%c%04X", kind, a & 0xFFFF);
}

// Compares address names, so both items must have been through Prepare. Sixteen read bits and one
// word both span two bytes, hence the step of 2: M0000 is B0100 and M0016 is B0102.
int16_t MergeTestType14(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  return ParseHexDigits(item.Name + 1, 4) == ParseHexDigits(previous.Name + 1, 4) + 2 ? 1 : -1;
}

plat::Bytes BuildFrameType14(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const char kind = name[0];
  plat::Bytes body = {0x02};
  if (!r.read && kind == 'B') {
    // Force frame: the address low byte first.
    body.push_back(0x80);
    // B0508 goes out as the characters 0805.
    body.insert(body.end(), {uint8_t(name[3]), uint8_t(name[4]), uint8_t(name[1]), uint8_t(name[2])});
    body.insert(body.end(), {0x03, 0x82, 0x82});
    return Framed(t, body);
  }
  body.push_back(r.read ? '0' : '1');
  for (int i = 1; i < 5; ++i) body.push_back(uint8_t(name[i]));
  // The length is in bytes and each byte takes two characters of data: three W units give 06 and
  // 12 places. Even 32 units of four bytes make 128, which fits the two digits.
  AppendHexByte(body, uint8_t((kind == 'D' ? 4 : 2) * r.count));
  if (!r.read) body.insert(body.end(), size_t(kind == 'D' ? 8 : 4) * r.count, 0x80);
  body.insert(body.end(), {0x03, 0x82, 0x82});
  return Framed(t, body);
}

// The two tables differ only in the normaliser, that is in the D8000 test.
int16_t CreateType14(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kind == 0 ? kEvent14 : kCyclic14, kind, items);
}

}  // namespace kiltrum
