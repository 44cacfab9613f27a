// PLC type 7 (code 40); stations 00-99, carried in the frames as their two characters.
#include "buildlib/plc/family_7.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks, normalises and frames the points of a PLC type whose devices are described by one table:
// letters, number limit, frame code and whether they are bits. The check pads a name to its
// letters plus four digits, and the later steps read the number at that fixed place. Normalising
// renames a read bit to the start of its 16-bit word, which the merge test then counts on.
// CreateType7 hands these steps to CreateDevices.
struct Device7 {
  const char* letters;
  uint32_t limit;  // numbers below it
  char code;
  bool bit;
};
const Device7 kDevices7[] = {
    {"TN", 0x200, 'A', false}, {"TC", 0x200, '4', true},  {"CN", 0x100, 'B', false},
    {"CC", 0x100, '5', true},  {"D", 0x700, 'C', false},  {"L", 0x400, '3', true},
    {"M", 0x400, '2', true},   {"R", 0x3E00, 'D', false}, {"X", 0x400, '1', true},
    {"Y", 0x400, '0', true},
};

const Device7* DeviceOf(const char* name) {
  for (const Device7& d : kDevices7) {
    if (std::strncmp(name, d.letters, std::strlen(d.letters)) == 0) return &d;
  }
  return nullptr;
}
size_t LettersOf(const char* name) {
  const Device7* d = DeviceOf(name);
  return d ? std::strlen(d->letters) : 1;
}
// Valid only for a padded name, as four digits are read straight after the letters.
uint32_t NumberOf(const char* name) { return ParseHexDigits(name + LettersOf(name), 4); }
bool IsBit(const char* name) {
  const Device7* d = DeviceOf(name);
  return d && d->bit;
}

const PlcFamily kFamily7 = {.normalise = NormaliseType7, .mergeTest = MergeTestType7,
                            .buildFrame = BuildFrameType7, .frameLimit = 32};

}  // namespace

int16_t CheckType7(const BuildSession&, char* name) {
  const Device7* d = DeviceOf(name);
  if (!d) return -1;
  const size_t letters = std::strlen(d->letters);
  const size_t width = letters + 4;
  const size_t length = NameLength(name);
  // Padding comes first, because the digit test and NumberOf both expect the full width.
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  if (!AllChars(name, letters, width, IsHexChar)) return -1;
  return NumberOf(name) < d->limit ? 0 : -1;
}

int16_t NormaliseType7(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool bit = IsBit(item.Name);
  if (k > 1) {
    SetNameF(item, "%.*s%04X", int(LettersOf(item.Name)), item.Name, NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType7)) return kPointOutOfRange;
    // Several written bits are refused; words run to 32 points, read bits to 128.
    if (bit ? (!item.IsRead() || k > 128) : k > 32) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (bit && item.IsRead()) {
    const size_t last = LettersOf(item.Name) + 3;
    // Reading X0013 gives mask 0x0008 and the name X0010.
    item.BitMask = uint16_t(1u << ParseHexDigits(item.Name + last, 1));
    item.Name[last] = '0';
  }
  return 0;
}

int16_t MergeTestType7(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  // The table entries are compared, not first letters, so TN and TC stay apart.
  if (DeviceOf(previous.Name) != DeviceOf(item.Name)) return -1;
  // Read bits are named by word, so the neighbour of X0010 is X0020; for other points it is the
  // next number. A gap ends the block.
  const uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType7(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const Device7* d = DeviceOf(name);
  const bool bit = d && d->bit;
  const bool wordWrite = !r.read && !bit;
  plat::Bytes body = {':'};
  AppendHexByte(body, r.station);
  // Only a word write adds its data to this length, two per word: 3 words give 15, sent as "0F".
  AppendHexByte(body, uint8_t(wordWrite ? 2 * r.count + 9 : 9));
  AppendText(body, "FFFF");
  AppendText(body, r.read ? "0000" : bit ? "0102" : "0100");
  body.push_back('0');
  body.push_back(uint8_t(d ? d->code : '0'));
  const size_t letters = LettersOf(name);
  body.insert(body.end(), name + letters, name + letters + 4);
  AppendHexByte(body, uint8_t(r.count));
  // A written word takes four placeholder characters, a written bit one.
  if (!r.read) body.insert(body.end(), size_t(bit ? 1 : 4) * r.count, 0x80);
  body.insert(body.end(), {0x82, 0x82, '\r', '\n'});
  return Framed(t, body);
}

int16_t CreateType7(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily7, kind, items);
}

}  // namespace kiltrum
