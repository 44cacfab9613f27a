// PLC types 0 (code 10) and 12 (code 11), stations 00-31 stored as two hexadecimal digits, and
// type 17 (codes 13, 14, 17, 18; no station).
#include "buildlib/plc/family_0_12_17.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Digits of a name by its width: the short names of types 0 and 17 (4 behind one letter, 3
// behind two) or the long names of type 12 (6 and 5).
struct Width {
  size_t oneLetter;
  size_t twoLetters;
};
// Both kinds of name come to the same total length: 5 characters for the short names (D0100,
// TN010) and 7 for the long ones (D000100, TN00010).
constexpr Width kShort = {4, 3};
constexpr Width kLong = {6, 5};

bool IsTimerCounter(const char* name) { return name[0] == 'T' || name[0] == 'C'; }
bool IsHexKind(const char* name) {
  return name[0] == 'X' || name[0] == 'Y' || name[0] == 'B' || name[0] == 'W';
}
size_t LettersOf(const char* name) { return IsTimerCounter(name) ? 2 : 1; }

// The digits run from behind the letters to the end of the name, so names of either width are read
// alike. The letter picks the base: W0010 is 16, D0010 is 10.
uint32_t NumberOf(const char* name) {
  size_t letters = LettersOf(name);
  size_t digits = NameLength(name) - letters;
  return IsHexKind(name) ? ParseHexDigits(name + letters, digits)
                         : ParseDecimalDigits(name + letters, digits);
}

// Writes the number in the base that NumberOf reads, padded with zeros to the width. The format
// does not cut a number that needs more digits; the name then grows longer and Check refuses it by
// its length.
void SetNumber(DeviceItem& item, const Width& w, uint32_t n) {
  if (IsHexKind(item.Name))
    SetNameF(item, "%c%0*X", item.Name[0], int(w.oneLetter), n);
  else if (IsTimerCounter(item.Name))
    SetNameF(item, "%.2s%0*u", item.Name, int(w.twoLetters), n);
  else
    SetNameF(item, "%c%0*u", item.Name[0], int(w.oneLetter), n);
}

bool InRangeShort(const char* name, uint32_t n) {
  switch (name[0]) {
    case 'X': case 'Y': return n <= 0x7FF;
    case 'B': case 'W': return n <= 0x3FF;
    case 'L': case 'S': return n <= 2047;
    // M and D have a second block from 9000 to 9255. Numbers between the two blocks are refused,
    // M2048 and M8999 among them.
    case 'M': return n <= 2047 || (n >= 9000 && n <= 9255);
    case 'D': return n <= 1023 || (n >= 9000 && n <= 9255);
    case 'F': return n <= 255;
    case 'R': return n <= 8191;
    default: return n <= 255;  // TS, TC, TN, CS, CC, CN
  }
}

// Edits the name in place and returns 0 or -1. The digits are padded first (D12 becomes D0012 at
// the short width), because the character tests run over the full width; the range comes last,
// because NumberOf needs a name already known to hold digits of its base.
int16_t Check(char* name, const Width& w, bool ranges) {
  size_t letters = LettersOf(name);
  size_t width = letters + (letters == 2 ? w.twoLetters : w.oneLetter);
  size_t length = NameLength(name);
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  switch (name[0]) {
    case 'X': case 'Y': case 'B': case 'W':
      if (!AllChars(name, 1, width, IsHexChar)) return -1;
      break;
    case 'S': case 'M': case 'F': case 'D': case 'L': case 'R':
      if (!AllChars(name, 1, width, IsDecimalChar)) return -1;
      break;
    case 'T': case 'C':
      // LettersOf went by the first letter alone, so the second letter is proved here.
      if (name[1] != 'C' && name[1] != 'N' && name[1] != 'S') return -1;
      if (!AllChars(name, 2, width, IsDecimalChar)) return -1;
      break;
    default: return -1;
  }
  // Type 12 passes ranges as false, so there a number is bounded only by its six or five digits.
  return !ranges || InRangeShort(name, NumberOf(name)) ? 0 : -1;
}

enum class Limits { Type0, Type17 };

// Turns the name and Sequence of an item into the point's own name. A bit read is then folded to
// the head of its group of sixteen with one bit set in BitMask, which lets the merge test see
// points of one group as equal names.
int16_t Normalise(const DeviceTables& t, DeviceItem& item, const Width& w, CheckRoutine check,
                  Limits limits) {
  const uint16_t k = item.Sequence;
  const bool word = IsWordKindType0(item.Name);
  if (k > 1) {
    // Sequence counts from 1: D0100 with k = 3 becomes D0102. The recheck has to follow, since the
    // step can leave the range, as D1023 with k = 2 does at the short width.
    SetNumber(item, w, NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, check)) return kPointOutOfRange;
    if (limits == Limits::Type0) {
      if (k > (word ? 64 : 128)) return kPointOutOfRange;
    } else if (word ? k > 122 : (!item.IsRead() || k > 128)) {
      return kPointOutOfRange;
    }
  }
  // The full mask stands for a whole unit. Words and bit writes keep it, together with their own
  // number.
  item.BitMask = 0xFFFF;
  if (!item.IsRead() || word) return 0;
  size_t last = NameLength(item.Name) - 1;
  // The last hexadecimal digit is the bit in its group: X001A gives mask 0x0400 and the name
  // X0010.
  if (IsHexKind(item.Name)) {
    item.BitMask = uint16_t(1u << ParseHexDigits(item.Name + last, 1));
    item.Name[last] = '0';
  } else {
    // M0035 gives bit 3, mask 0x0008 and the name M0032. 9000 leaves 8 when divided by 16, so
    // adding 8 makes it bit 0: M9017 gives bit 1 and the name M9016.
    uint32_t n = NumberOf(item.Name);
    // From 9000 on the special relays are grouped in sixteens counted from 9000.
    uint32_t bit = (!IsTimerCounter(item.Name) && n >= 9000) ? (n + 8) % 16 : n % 16;
    item.BitMask = uint16_t(1u << bit);
    SetNumber(item, w, n - bit);
  }
  return 0;
}

// Returns 0 for the same unit, 1 for the unit that follows and -1 for anything else. Both items
// must be normalised first, since the names are compared as group heads.
int16_t MergeTest(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  if (IsTimerCounter(item.Name) && previous.Name[1] != item.Name[1]) return -1;
  // Folded bit reads lie sixteen numbers apart, X0010 then X0020; words and written bits lie one
  // apart.
  uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

plat::Bytes AsciiFrame(const DeviceTables& t, const FrameRequest& r, const char* read,
                       const char* writeWord, const char* writeBit) {
  plat::Bytes body = {0x05};
  AppendHexByte(body, r.station);
  AppendText(body, "FF");
  AppendRequestType0(body, r, read, writeWord, writeBit);
  body.insert(body.end(), {0x82, 0x82, 0x0D, 0x0A});
  return Framed(t, body);
}

const PlcFamily kFamily0 = {.normalise = NormaliseType0, .mergeTest = MergeTestType0,
                            .buildFrame = BuildFrameType0, .cyclicLimit = CyclicLimitType0};
const PlcFamily kFamily12 = {.normalise = NormaliseType12, .mergeTest = MergeTestType12,
                             .buildFrame = BuildFrameType12, .cyclicLimit = CyclicLimitType0};
// Type 17 sets a fixed frame limit, equal to the word limit in Normalise, where the other two
// families name a routine.
const PlcFamily kFamily17 = {.normalise = NormaliseType17, .mergeTest = MergeTestType17,
                             .buildFrame = BuildFrameType17, .frameLimit = 122};

}  // namespace

void AppendRequestType0(plat::Bytes& body, const FrameRequest& r, const char* read,
                        const char* writeWord, const char* writeBit) {
  // copy adds no closing zero; the zeroed seventeenth byte supplies it.
  char name[17] = {};
  r.name.copy(name, 16);
  const bool word = IsWordKindType0(name);
  AppendText(body, r.read ? read : (word ? writeWord : writeBit));
  AppendText(body, "1");
  AppendText(body, r.name);
  // The count is cut to eight bits here, while the data places below use it whole, so it must stay
  // under 256.
  AppendHexByte(body, uint8_t(r.count));
  // Three words take 12 places, three bits take 3.
  if (!r.read) body.insert(body.end(), size_t(r.count) * (word ? 4 : 1), 0x80);
}

bool IsWordKindType0(const char* name) {
  return name[0] == 'D' || name[0] == 'R' || name[0] == 'W' ||
         (IsTimerCounter(name) && name[1] == 'N');
}

uint16_t CyclicLimitType0(const DeviceItem& item) { return IsWordKindType0(item.Name) ? 64 : 32; }

int16_t CheckType0(const BuildSession&, char* name) { return Check(name, kShort, true); }
int16_t CheckType17(const BuildSession&, char* name) { return Check(name, kShort, true); }
int16_t CheckType12(const BuildSession&, char* name) { return Check(name, kLong, false); }

int16_t NormaliseType0(const DeviceTables& t, DeviceItem& item) {
  return Normalise(t, item, kShort, CheckType0, Limits::Type0);
}
int16_t NormaliseType12(const DeviceTables& t, DeviceItem& item) {
  return Normalise(t, item, kLong, CheckType12, Limits::Type0);
}
int16_t NormaliseType17(const DeviceTables& t, DeviceItem& item) {
  return Normalise(t, item, kShort, CheckType17, Limits::Type17);
}

int16_t MergeTestType0(const DeviceItem& p, const DeviceItem& i) { return MergeTest(p, i); }
int16_t MergeTestType12(const DeviceItem& p, const DeviceItem& i) { return MergeTest(p, i); }
int16_t MergeTestType17(const DeviceItem& p, const DeviceItem& i) { return MergeTest(p, i); }

plat::Bytes BuildFrameType0(const DeviceTables& t, const FrameRequest& r) {
  return AsciiFrame(t, r, "WR", "WW", "BW");
}
plat::Bytes BuildFrameType12(const DeviceTables& t, const FrameRequest& r) {
  return AsciiFrame(t, r, "QR", "QW", "JW");
}

// Points of a bit kind go in eights, two address steps for each eight: X0018 is 24, so the offset
// is 6 and the address 0x8006. Words take two steps each.
uint16_t ByteAddressType17(const char* name) {
  uint32_t n = NumberOf(name);
  uint32_t eights = (n / 8) * 2;
  switch (name[0]) {
    case 'X': return uint16_t(0x8000 + eights);
    case 'Y': return uint16_t(0x8200 + eights);
    case 'B': return uint16_t(0x8600 + eights);
    case 'W': return uint16_t(0x9000 + 2 * n);
    case 'R': return uint16_t(2 * n);
    case 'F': return uint16_t(0x8700 + eights);
    case 'M':
      // Only the three digits behind the 9 count: M9016 gives 0x8744.
      if (name[1] == '9') return uint16_t(0x8740 + (ParseDecimalDigits(name + 2, 3) / 8) * 2);
      return uint16_t(0x8400 + eights);
    // L, S and M share one base, so equal numbers of the three give the same address.
    case 'L': case 'S': return uint16_t(0x8400 + eights);
    case 'D':
      if (name[1] == '9') return uint16_t(0x9D00 + 2 * ParseDecimalDigits(name + 2, 3));
      return uint16_t(0x8800 + 2 * n);
    case 'T':
      if (name[1] == 'S') return uint16_t(0x8780 + eights);
      if (name[1] == 'C') return uint16_t(0x9C00 + eights);
      return uint16_t(0x9800 + 2 * n);
    case 'C':
      if (name[1] == 'S') return uint16_t(0x87C0 + eights);
      if (name[1] == 'C') return uint16_t(0x9C40 + eights);
      return uint16_t(0x9A00 + 2 * n);
    default: return 0;
  }
}

// The second byte of each form counts the bytes between itself and the last byte of the body: 7
// for a read, 9 for a bit write, 7 plus the data for a word write. With 122 words that is 251,
// which still fits a byte. The address goes low byte first.
plat::Bytes BuildFrameType17(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const uint8_t v = uint8_t(0xA1 + t.session.plcVariant);
  const bool word = IsWordKindType0(name);
  const uint16_t a = ByteAddressType17(name);
  const uint8_t check = name[0] == 'R' ? 0x88 : 0x82;
  const uint8_t n = uint8_t(r.count);
  plat::Bytes body;
  if (r.read) {
    // A bit unit covers sixteen points, two eights of two bytes, hence four bytes where a word has
    // two.
    body = {v, 0x07, 0x00, 0xFF, 0x02, uint8_t(a), uint8_t(a >> 8), 0x00,
            uint8_t(word ? 2 * n : 4 * n), check};
  } else if (word) {
    body = {v, uint8_t(2 * n + 7), 0x00, 0xFF, 0x04, uint8_t(a), uint8_t(a >> 8), 0x00,
            uint8_t(2 * n)};
    body.insert(body.end(), 2u * n, 0x80);
    body.push_back(check);
  } else {
    // The last hexadecimal digit is enough, as 16 is a multiple of 8: Y001B gives bit 3, mask
    // 0x08, at address 0x8206. 9000 is a multiple of 8 too, so M9003 gives bit 3.
    uint32_t bit = IsHexKind(name) ? ParseHexDigits(name + NameLength(name) - 1, 1) : NumberOf(name);
    body = {v, 0x09, 0x00, 0xFF, 0x06, 0x01, 0x00, uint8_t(a), uint8_t(a >> 8), 0x00,
            uint8_t(1u << (bit % 8)), 0x82};
  }
  return Framed(t, body);
}

int16_t CreateType0(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily0, kind, items);
}
int16_t CreateType12(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily12, kind, items);
}
int16_t CreateType17(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily17, kind, items);
}

}  // namespace kiltrum
