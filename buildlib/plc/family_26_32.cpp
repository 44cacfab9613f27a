// PLC types 26 (code 1C) and 32 (code 1D): names of one or two letters and six digits, the first
// of them "0"; DLE-framed binary requests with a one-byte device code. Type 32 reads scattered
// cyclic points through registration lists of up to 96 words per station.
#include "buildlib/plc/family_26_32.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Turns declared device names into checked, normalised points and builds the binary frames that
// read, write or register them. A name is brought to its fixed width, then moved to its place in a
// multi-point declaration, and a bit to be read is renamed to the word that holds it; the merge
// test compares the resulting names to find neighbours. These steps look a device up by its first
// two characters, so the later ones rely on the padded form the check leaves behind. The two types
// differ only in their frames and in how cyclic points are listed.
struct DeviceCode {
  char pair[3];
  uint8_t code;
  uint8_t group;
};

// Searched in this order: group 1, 2, 3, 4.
const DeviceCode kDeviceCodes[] = {
    {"SM", 0x91, 1}, {"M0", 0x90, 1}, {"L0", 0x92, 1}, {"F0", 0x93, 1}, {"V0", 0x94, 1},
    {"TS", 0xC1, 1}, {"TC", 0xC0, 1}, {"SS", 0xC7, 1}, {"SC", 0xC6, 1}, {"CS", 0xC4, 1},
    {"CC", 0xC3, 1}, {"S0", 0x98, 1}, {"X0", 0x9C, 2}, {"Y0", 0x9D, 2}, {"B0", 0xA0, 2},
    {"SB", 0xA1, 2}, {"DX", 0xA2, 2}, {"DY", 0xA3, 2}, {"SD", 0xA9, 3}, {"D0", 0xA8, 3},
    {"TN", 0xC2, 3}, {"SN", 0xC8, 3}, {"CN", 0xC5, 3}, {"Z0", 0xCC, 3}, {"R0", 0xAF, 3},
    {"ZR", 0xB0, 3}, {"W0", 0xB4, 4}, {"SW", 0xB5, 4},
};

// S, D and Z also open two-letter codes such as SM, DX and ZR, so they count alone only when a
// digit follows: D5 has one letter, SD5 has two. The check asks this before padding, while a
// missing leading zero still keeps a one-letter name out of the table.
bool IsOneLetterKind(const char* name) {
  switch (name[0]) {
    case 'X': case 'Y': case 'M': case 'L': case 'V': case 'B': case 'W': case 'R': return true;
    case 'S': case 'D': case 'Z': case 'F': return IsDecimalChar(name[1]);
    default: return false;
  }
}

uint8_t GroupOf(const char* name) { return uint8_t(LookupDeviceCode(name) >> 8); }
bool HexGroup(uint8_t group) { return group == 2 || group == 4; }
bool BitGroup(uint8_t group) { return group == 1 || group == 2; }
// Letters in front of the six digits of a checked name.
size_t LettersOf(const char* name) { return name[1] != '0' ? 2 : 1; }

// The same digits read differently by group: X000010 is 16, D000010 is 10.
uint32_t NumberOf(const char* name) {
  size_t letters = LettersOf(name);
  return HexGroup(GroupOf(name)) ? ParseHexDigits(name + letters, 6)
                                 : ParseDecimalDigits(name + letters, 6);
}

// Six digits are a minimum width, so a number that outgrows the form changes the name: D099999
// plus one becomes D100000, whose D1 is not in the table, and CheckType26 refuses it.
void SetNumber(DeviceItem& item, uint32_t number) {
  size_t letters = LettersOf(item.Name);
  if (HexGroup(GroupOf(item.Name)))
    SetNameF(item, "%.*s%06X", int(letters), item.Name, number);
  else
    SetNameF(item, "%.*s%06u", int(letters), item.Name, number);
}

// The head shared by every frame (offsets 0-11 behind the length word).
plat::Bytes Head(uint8_t station) {
  return {0x10, 0x02, 0x00, 0x00, 0xF8, station, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x00};
}

// The number goes out in three bytes, low byte first, then the code: D000300 becomes 2C 01 00 A8.
void AppendDevice(plat::Bytes& out, const char* name) {
  uint32_t n = NumberOf(name);
  out.push_back(uint8_t(n));
  out.push_back(uint8_t(n >> 8));
  out.push_back(uint8_t(n >> 16));
  out.push_back(uint8_t(LookupDeviceCode(name)));
}

// Fills in the data length of offsets 2-3, adds the tail and the length word.
plat::Bytes Finish(const DeviceTables& t, plat::Bytes body) {
  // Leaves out the two opening bytes and the length field itself, and must be taken before the
  // tail is added: an execution body of 16 bytes gives 12.
  uint16_t data = uint16_t(body.size() - 4);
  body[2] = uint8_t(data);
  body[3] = uint8_t(data >> 8);
  body.insert(body.end(), {0x10, 0x03, 0x82, 0x82});
  return Framed(t, body);
}

plat::Bytes PlainFrame(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  // The copy adds no terminator; the zeroed 17th character supplies it.
  r.name.copy(name, 16);
  uint8_t group = GroupOf(name);
  plat::Bytes body = Head(r.station);
  body.insert(body.end(), {0x01, uint8_t(r.read ? 0x04 : 0x14)});
  // Only written bits use the bit form, since NormaliseType26 has renamed bits to be read to their
  // words.
  if (!r.read && BitGroup(group))
    body.insert(body.end(), {0x01, 0x00});
  else
    body.insert(body.end(), {0x00, 0x00});
  AppendDevice(body, name);
  body.push_back(uint8_t(r.count));
  body.push_back(uint8_t(r.count >> 8));
  // Written bits are packed two to a byte, rounded up, and words take two bytes each: three bits
  // reserve 2 bytes, three words 6.
  if (!r.read) body.insert(body.end(), BitGroup(group) ? (r.count + 1u) / 2 : 2u * r.count, 0x80);
  return Finish(t, std::move(body));
}

}  // namespace

uint16_t LookupDeviceCode(const char* name) {
  for (const DeviceCode& c : kDeviceCodes)
    if (name[0] == c.pair[0] && name[0] != '\0' && name[1] == c.pair[1])
      return uint16_t(c.group << 8 | c.code);
  return 0;
}

int16_t CheckType26(const BuildSession&, char* name) {
  size_t letters = IsOneLetterKind(name) ? 1 : 2;
  size_t width = letters + 6;
  size_t length = NameLength(name);
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  uint8_t group = GroupOf(name);
  if (group == 0) return -1;
  // The table covers this digit only for one-letter devices. SD100000 is found under SD and has to
  // be refused here.
  if (name[letters] != '0') return -1;
  return AllChars(name, letters + 1, width, HexGroup(group) ? IsHexChar : IsDecimalChar) ? 0 : -1;
}

int16_t NormaliseType26(const DeviceTables& t, DeviceItem& item) {
  uint8_t group = GroupOf(item.Name);
  if (group == 0) return kPointOutOfRange;
  uint16_t k = item.Sequence;
  if (k > 1) {
    SetNumber(item, NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType26)) return kPointOutOfRange;
    // Past the 128th point only written bits may go on.
    if (k > 128 && (!BitGroup(group) || item.IsRead())) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (item.IsRead() && BitGroup(group)) {
    size_t last = LettersOf(item.Name) + 5;
    // The last hex digit is the bit within the word: X00001F becomes X000010 with mask 0x8000.
    if (group == 2) {
      item.BitMask = uint16_t(1u << ParseHexDigits(item.Name + last, 1));
      item.Name[last] = '0';
    } else {
      // Decimal bits are rounded down to a multiple of 16: M000035 becomes M000032 with mask
      // 0x0008.
      uint32_t n = NumberOf(item.Name);
      item.BitMask = uint16_t(1u << (n % 16));
      SetNumber(item, n - n % 16);
    }
  }
  return 0;
}

int16_t MergeTestType26(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0] || previous.Name[1] != item.Name[1]) return -1;
  // Words of read bits are named by their first bit, so M000000 and M000016 are neighbours. A mask
  // of 0xFFFF marks words and written bits, which step by one.
  uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType26(const DeviceTables& t, const FrameRequest& r) {
  return PlainFrame(t, r);
}

plat::Bytes BuildFrameType32(const DeviceTables& t, const FrameRequest& r) {
  if (r.list & kListRegistration) {
    plat::Bytes body = Head(r.station);
    body.insert(body.end(), {0x01, 0x08, 0x00, 0x00});
    body.push_back(uint8_t(r.entries.size()));
    body.push_back(uint8_t(r.entries.size() >> 8));
    for (const std::string& e : r.entries) AppendDevice(body, e.c_str());
    return Finish(t, std::move(body));
  }
  if (r.list & kListExecution) {
    plat::Bytes body = Head(r.station);
    // Carries no devices: it runs the list that an earlier registration frame gave the station.
    body.insert(body.end(), {0x02, 0x08, 0x00, 0x00});
    return Finish(t, std::move(body));
  }
  return PlainFrame(t, r);
}

namespace {
const PlcFamily kFamily26 = {
    .normalise = NormaliseType26, .mergeTest = MergeTestType26, .buildFrame = BuildFrameType26,
    .frameLimit = 128};
const PlcFamily kFamily32 = {
    .normalise = NormaliseType26, .mergeTest = MergeTestType26, .buildFrame = BuildFrameType32,
    .frameLimit = 128};
}  // namespace

int16_t CreateType26(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily26, kind, items);
}

int16_t CreateType32(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateListedDevices(t, kFamily32, kind, items, 6, 96, 0);
}

}  // namespace kiltrum
