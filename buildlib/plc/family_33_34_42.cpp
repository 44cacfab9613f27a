// PLC types 33 (code 42; stations 00-37 octal), 34 (code 43; no station) and 42 (code 44;
// stations 00-99). The station characters go into the ASCII frames as they stand.
#include "buildlib/plc/family_33_34_42.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks and normalises names made of device letters and hex digits, and builds the frames of
// three related protocols from them. One table gives the limits, the code and the kind of every
// device, and checking, merging and framing all consult it. A bit device can also be named by
// word, with a closing W, and this form must survive each renaming because it changes what the
// number counts. Bits to be read are renamed to the first bit of their word and keep their place
// in the bit mask, while written bits keep their own names.
struct Device33 {
  const char* letters;
  uint32_t high;  // largest bit or word number
  uint8_t code;
  bool bit;       // a bit device, which may take the word form "W"
};
// No entry is the beginning of another, so the search order does not affect the result. T or C
// alone matches nothing.
const Device33 kDevices33[] = {
    {"TN", 0x3FF, 0x0A, false}, {"TC", 0x3FF, 0x04, true}, {"CN", 0x1FF, 0x0B, false},
    {"CC", 0x1FF, 0x05, true},  {"D", 0x2FFF, 0x0C, false}, {"R", 0x3FFF, 0x0E, false},
    {"W", 0x7FFF, 0x0D, false}, {"Z", 0x37F, 0x0F, false},  {"K", 0x1FFF, 0x03, true},
    {"M", 0x1FFF, 0x02, true},  {"V", 0x1FF, 0x06, true},   {"X", 0x7FF, 0x01, true},
    {"Y", 0x7FF, 0x00, true},
};

// Returns the table entry itself, so two names can be compared by device through their pointers;
// null means no entry matches.
const Device33* DeviceOf(const char* name) {
  for (const Device33& d : kDevices33)
    if (std::strncmp(name, d.letters, std::strlen(d.letters)) == 0) return &d;
  return nullptr;
}
size_t LettersOf(const char* name) {
  const Device33* d = DeviceOf(name);
  return d ? std::strlen(d->letters) : 1;
}
// The length test keeps the device letter W from being taken for the suffix.
bool HasWordForm(const char* name) {
  size_t n = NameLength(name);
  return n > LettersOf(name) && name[n - 1] == 'W';
}
// A bit device named by its bit (no word form).
bool IsBitPoint(const char* name) {
  const Device33* d = DeviceOf(name);
  return d && d->bit && !HasWordForm(name);
}
// Expects the four-digit form left by CheckType33; a closing W lies behind the digits read.
uint32_t NumberOf(const char* name) { return ParseHexDigits(name + LettersOf(name), 4); }

// Keeps the suffix, so the number goes on counting words or bits as before: X0010W plus one is
// X0011W.
void SetNumber(DeviceItem& item, uint32_t n) {
  SetNameF(item, "%.*s%04X%s", int(LettersOf(item.Name)), item.Name, n,
           HasWordForm(item.Name) ? "W" : "");
}

bool IsCurrentValue(const char* name) {
  return (name[0] == 'T' || name[0] == 'C') && name[1] == 'N';
}

int16_t Prepare(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool bit = IsBitPoint(item.Name);
  if (k > 1) {
    SetNumber(item, NumberOf(item.Name) + k - 1u);
    // The recheck applies the device's own upper limit to the advanced number.
    if (!Recheck(t, item, CheckType33)) return kPointOutOfRange;
    // Several written bits or current values are refused.
    if (bit ? (!item.IsRead() || k > 128) : (k > 64 || (!item.IsRead() && IsCurrentValue(item.Name))))
      return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  // The last hex digit is the bit within the word: X001F becomes X0010 with mask 0x8000. Written
  // bits and word forms keep their names and the full mask.
  if (bit && item.IsRead()) {
    const size_t last = LettersOf(item.Name) + 3;
    item.BitMask = uint16_t(1u << ParseHexDigits(item.Name + last, 1));
    item.Name[last] = '0';
  }
  return 0;
}

int16_t Merge(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  // The two forms count differently, X0001W being the same word as X0010, so their numbers cannot
  // be compared.
  if (DeviceOf(previous.Name) != DeviceOf(item.Name) ||
      HasWordForm(previous.Name) != HasWordForm(item.Name))
    return -1;
  // Read bits carry the number of their word's first bit, so X0010 and X0020 are neighbours; all
  // other points step by one.
  const uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

// The device code of a frame's first point, its number and whether it is a written bit.
struct FrameDevice {
  uint8_t code = 0;
  uint32_t number = 0;
  bool bit = false;
};
// Also fills the caller's buffer, which must hold 17 zeroed characters because the copy adds no
// terminator.
FrameDevice DeviceOfFrame(const FrameRequest& r, char* name) {
  r.name.copy(name, 16);
  const Device33* d = DeviceOf(name);
  return {uint8_t(d ? d->code : 0), NumberOf(name), IsBitPoint(name)};
}

const PlcFamily kFamily33 = {.normalise = NormaliseType33, .mergeTest = MergeTestType33,
                             .buildFrame = BuildFrameType33, .frameLimit = 64};
const PlcFamily kFamily34 = {.normalise = NormaliseType34, .mergeTest = MergeTestType34,
                             .buildFrame = BuildFrameType34, .frameLimit = 64};
const PlcFamily kFamily42 = {.normalise = NormaliseType34, .mergeTest = MergeTestType34,
                             .buildFrame = BuildFrameType42, .frameLimit = 32};

}  // namespace

int16_t CheckType33(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  const Device33* d = DeviceOf(name);
  if (!d || length > 7) return -1;
  const size_t letters = std::strlen(d->letters);
  bool word = false;
  // Only bit devices take the suffix. It is cut off here so that the digit loop does not meet it.
  if (length > letters && (name[length - 1] == 'W' || name[length - 1] == 'w')) {
    if (!d->bit) return -1;
    word = true;
    --length;
  }
  // Letters without a digit are refused.
  if (length == letters) return -1;
  uint32_t n = 0;
  for (size_t i = letters; i < length; ++i) {
    // Lower-case digits are taken and written back in upper case.
    int v = HexValueAnyCase(name[i]);
    if (v < 0) return -1;
    n = n * 16 + uint32_t(v);
  }
  // A word number is scaled to its first bit before it meets the limit: for M, 01FFW gives 0x1FF0
  // and passes, 0200W gives 0x2000 and fails. At most six digits reach this point, so the product
  // fits in 32 bits.
  if ((word ? n * 16 : n) > d->high || n > 0xFFFF) return -1;
  // Writes the checked name back in full form, x-digits in upper case: X1f becomes X001F. The
  // caller's buffer must have 17 characters.
  std::snprintf(name + letters, 17 - letters, "%04X%s", unsigned(n), word ? "W" : "");
  return 0;
}

int16_t NormaliseType33(const DeviceTables& t, DeviceItem& item) { return Prepare(t, item); }
int16_t NormaliseType34(const DeviceTables& t, DeviceItem& item) { return Prepare(t, item); }
int16_t MergeTestType33(const DeviceItem& previous, const DeviceItem& item) {
  return Merge(previous, item);
}
int16_t MergeTestType34(const DeviceItem& previous, const DeviceItem& item) {
  return Merge(previous, item);
}

plat::Bytes BuildFrameType33(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  const FrameDevice d = DeviceOfFrame(r, name);
  plat::Bytes body = {':', ':'};
  AppendHexByte(body, r.station);
  AppendText(body, "?1");
  char text[16];
  // Writing a current value has its own command, chosen by timer or counter; other writes share
  // WD, and reads differ for bits and words.
  if (!r.read && IsCurrentValue(name))
    AppendText(body, name[0] == 'T' ? "PPW04" : "PPW05");
  else
    AppendText(body, r.read ? (d.bit ? "SR" : "RD") : "WD");
  AppendHexByte(body, d.code);
  // Number and count take four hex digits each: two words from D0100 give 01000002.
  std::snprintf(text, sizeof text, "%04X%04X", unsigned(d.number & 0xFFFF), unsigned(r.count));
  AppendText(body, text);
  // One character for a written bit, four for a word.
  if (!r.read) body.insert(body.end(), size_t(d.bit ? 1 : 4) * r.count, 0x80);
  body.insert(body.end(), {0x86, 0x86, '\r'});
  return Framed(t, body);
}

plat::Bytes BuildFrameType34(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  const FrameDevice d = DeviceOfFrame(r, name);
  const bool bitWrite = !r.read && d.bit;
  const uint8_t n = uint8_t(r.count);
  // The length byte counts the frame from its first byte up to the check placeholders: 7 bytes
  // here and 4 below make 11, and three written words make 17.
  plat::Bytes body = {0x7E, uint8_t(!r.read && !bitWrite ? 11 + 2 * n : 11), 0xFF, 0xFF,
                      uint8_t(r.read ? 0 : 1), uint8_t(bitWrite ? 2 : 0), d.code};
  if (bitWrite) {
    // A written bit is addressed by byte, low part first, then by its place in that byte: M0123
    // gives 24, 00 and 3. The last byte is the placeholder for the value, and no count is sent.
    body.insert(body.end(), {uint8_t(d.number / 8), uint8_t((d.number >> 11) & 0x1F),
                             uint8_t(d.number & 7), 0x80});
  } else {
    // The number goes low byte first, unlike the text frames of the other two types.
    body.insert(body.end(), {uint8_t(d.number), uint8_t(d.number >> 8), n, 0});
    if (!r.read) body.insert(body.end(), 2u * n, 0x80);
  }
  body.insert(body.end(), {0x85, 0x85});
  return Framed(t, body);
}

plat::Bytes BuildFrameType42(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  const FrameDevice d = DeviceOfFrame(r, name);
  const bool bitWrite = !r.read && d.bit;
  const bool wordWrite = !r.read && !d.bit;
  plat::Bytes body = {':'};
  AppendHexByte(body, r.station);
  // Each written word adds two to the length although it takes four characters, so three words
  // give 15, sent as 0F.
  AppendHexByte(body, uint8_t(wordWrite ? 2 * r.count + 9 : 9));
  AppendText(body, "FFFF");
  AppendText(body, r.read ? "0000" : bitWrite ? "0102" : "0100");
  AppendHexByte(body, d.code);
  if (bitWrite) {
    // The same split into byte address and bit as in type 34, here as hex text with two characters
    // reserved for the value.
    AppendHexByte(body, uint8_t(d.number / 8));
    AppendHexByte(body, uint8_t((d.number >> 11) & 0x1F));
    AppendHexByte(body, uint8_t(d.number & 7));
    body.insert(body.end(), {0x80, 0x80});
  } else {
    char text[8];
    // The mask keeps the text to four digits, which fit the buffer with their terminator.
    std::snprintf(text, sizeof text, "%04X", unsigned(d.number & 0xFFFF));
    AppendText(body, text);
    AppendHexByte(body, uint8_t(r.count));
    if (wordWrite) body.insert(body.end(), 4u * r.count, 0x80);
  }
  body.insert(body.end(), {0x82, 0x82, '\r', '\n'});
  return Framed(t, body);
}

int16_t CreateType33(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // Bit reads renamed to their word are sorted again before they are grouped.
  return CreateWith(t, kFamily33, kind == 0 ? BuildEventFrames : BuildSortedCyclicFrames, items);
}

int16_t CreateType34(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily34, kind, items);
}

int16_t CreateType42(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily42, kind, items);
}

}  // namespace kiltrum
