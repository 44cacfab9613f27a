// PLC type 19 (code B0), stations 00-31 stored as two hexadecimal digits. Bit devices "G"
// (0-1FFFF), "I", "Z" (0-FFF) and "B" (0-FFFF) end in their bit digit; word devices "g"
// (0-1FFF), "i", "z" (0-FF), "b" (0-17F) and "mi" (0-17FF). Names are written with five
// upper-case hexadecimal digits (four after "mi"); every bit is read and written through its
// word. The frames are "(" byte count or "01", "00", station, "RD"/"WR", the six name characters,
// count or data placeholders, 0x82 0x82, ")" and CR.
#include "buildlib/plc/family_19.h"

#include <cctype>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

struct Device19 {
  const char* letters;
  uint32_t maximum;
  int kind;  // word devices: the kind number of the link word; bit devices: -1
};

const Device19 kDevices19[] = {
    {"G", 0x1FFFF, -1}, {"I", 0xFFF, -1}, {"Z", 0xFFF, -1}, {"B", 0xFFFF, -1}, {"g", 0x1FFF, 0},
    {"i", 0xFF, 1},     {"z", 0xFF, 2},   {"b", 0x17F, 3},  {"mi", 0x17FF, 4},
};

const Device19* DeviceOf(const char* name) {
  if (name[0] == 'm') return name[1] == 'i' ? &kDevices19[8] : nullptr;
  for (const Device19& d : kDevices19)
    if (d.letters[1] == '\0' && d.letters[0] == name[0]) return &d;
  return nullptr;
}

size_t LettersOf(const Device19& d) { return d.letters[1] ? 2 : 1; }

// The four hexadecimal digits from the third character: the word number of a word device.
uint32_t WordDigits(const char* name) { return ParseHexDigits(name + 2, 4); }

void SetLinks19(const DeviceTables&, DeviceItem& item) {
  const Device19* d = DeviceOf(item.Name);
  if (!d || d->kind < 0) {
    item.DriverWordA = 0xFFFF;
  } else {
    item.DriverWordA = uint16_t(ParseHexDigits(item.Station, 2) + (unsigned(d->kind) << 8));
  }
  if (d) {
    size_t letters = LettersOf(*d);
    item.DriverWordB = uint16_t(ParseHexDigits(item.Name + letters, NameLength(item.Name) - letters));
  }
}

const PlcFamily kFamily19 = {.normalise = NormaliseType19, .mergeTest = MergeTestType19,
                             .buildFrame = BuildFrameType19, .frameLimit = 58,
                             .afterFrame = SetLinks19};

}  // namespace

int16_t CheckType19(const BuildSession&, char* name) {
  const Device19* d = DeviceOf(name);
  size_t length = NameLength(name);
  if (!d || length > 6) return -1;
  size_t letters = LettersOf(*d);
  if (length <= letters) return -1;
  uint32_t value = 0;
  for (size_t i = letters; i < length; ++i) {
    int v = HexValueAnyCase(name[i]);
    if (v < 0) return -1;
    value = value * 16 + uint32_t(v);
  }
  if (value > d->maximum) return -1;
  std::snprintf(name + letters, 17 - letters, "%0*X", letters == 2 ? 4 : 5, unsigned(value));
  return 0;
}

int16_t NormaliseType19(const DeviceTables& t, DeviceItem& item) {
  const Device19* d = DeviceOf(item.Name);
  if (!d) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  const bool bit = d->kind < 0;
  if (k > 1) {
    if (bit) {
      uint32_t value = ParseHexDigits(item.Name + 1, 5);
      uint32_t sum = (value & 0xF) + k - 1u;
      value = ((value >> 4) + sum / 16) * 16 + sum % 16;
      SetNameF(item, "%c%05X", item.Name[0], value);
      if (k > 128) return kPointOutOfRange;
    } else {
      uint32_t word = WordDigits(item.Name) + k - 1u;
      SetNameF(item, "%.2s%04X", item.Name, word);
      if (word > 0xFFFF || k > 58) return kPointOutOfRange;
    }
    if (!Recheck(t, item, CheckType19)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (bit) {
    uint32_t value = ParseHexDigits(item.Name + 1, 5);
    item.BitMask = uint16_t(1u << (value & 0xF));
    SetNameF(item, "%c0%04X", std::tolower(static_cast<unsigned char>(item.Name[0])), value >> 4);
  }
  return 0;
}

int16_t MergeTestType19(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0] || (item.Name[0] == 'm' && previous.Name[1] != item.Name[1]))
    return -1;
  return WordDigits(item.Name) == WordDigits(previous.Name) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType19(const DeviceTables& t, const FrameRequest& r) {
  plat::Bytes body = {'('};
  if (r.read)
    AppendText(body, "01");
  else
    AppendHexByte(body, uint8_t(2 * r.count));
  AppendText(body, "00");
  AppendHexByte(body, r.station);
  AppendText(body, r.read ? "RD" : "WR");
  AppendText(body, r.name);
  if (r.read)
    AppendHexByte(body, uint8_t(r.count));
  else
    body.insert(body.end(), size_t(4) * r.count, 0x80);
  body.insert(body.end(), {0x82, 0x82, ')', 0x0D});
  return Framed(t, body);
}

int16_t CreateType19(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily19, kind, items);
}

}  // namespace kiltrum
