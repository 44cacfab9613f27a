// PLC type 58 (connection code FE): STX/ETX ASCII frames, three-digit stations 1-254.
// Devices: "RT" and "RC" with four decimal digits (below 1000); "D" with five (below 3072); "R"
// with five (0-4167, 5000-8071); any other letter with four: "M" below 2002, "X" and "Y" below
// 256, the others below 1000. "M", "S", "X" and "Y" are bit devices, read through their words.
#include <cstdio>
#include <cstring>
#include <string>

#include "buildlib/plc/family_58.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/frame_builders.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

struct Form58 {
  size_t letters;  // letters in front of the digits
  size_t width;    // letters plus digits
};

// The form of a name by its letters; letters 0 when the name starts with no device letter.
Form58 FormOf58(const char* name) {
  if (name[0] == 'R' && (name[1] == 'T' || name[1] == 'C')) return {2, 6};
  if (name[0] == 'D' || name[0] == 'R') return {1, 6};
  if (name[0] >= 'A' && name[0] <= 'Z') return {1, 5};
  return {0, 0};
}

bool IsBitLetter58(const char* name) {
  return name[1] != '\0' && (name[0] == 'M' || name[0] == 'S' || name[0] == 'X' || name[0] == 'Y') &&
         name[1] >= '0' && name[1] <= '9';
}

bool InRange58(const char* name, uint32_t n) {
  if (name[0] == 'R' && (name[1] == 'T' || name[1] == 'C')) return n < 1000;
  switch (name[0]) {
    case 'D': return n < 3072;
    case 'R': return n <= 4167 || (n >= 5000 && n <= 8071);
    case 'M': return n < 2002;
    case 'X':
    case 'Y': return n < 256;
    default: return n < 1000;
  }
}

// Writes letters and number back with the type's digit count.
void SetNumber58(DeviceItem& item, const Form58& form, uint32_t number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*s%0*u", int(form.letters), item.Name,
                int(form.width - form.letters), number);
  item.SetName(buf);
}

}  // namespace

int16_t CheckType58(const BuildSession&, char* name) {
  Form58 form = FormOf58(name);
  if (form.letters == 0) return -1;
  size_t length = strnlen(name, 17);
  if (length > form.width) return -1;
  for (size_t i = form.letters; i < length; ++i)
    if (name[i] < '0' || name[i] > '9') return -1;
  if (PadDeviceDigits(name, length, form.width, form.letters) != 0) return -1;
  uint32_t n = ParseDecimalDigits(name + form.letters, form.width - form.letters);
  return InRange58(name, n) ? 0 : -1;
}

int16_t NormaliseType58(const DeviceTables& t, DeviceItem& item) {
  Form58 form = FormOf58(item.Name);
  if (form.letters == 0) return -1;
  uint16_t k = item.Sequence;
  if (k > 1) {
    size_t digits = strnlen(item.Name, sizeof item.Name) - form.letters;
    uint32_t n = ParseDecimalDigits(item.Name + form.letters, digits);
    SetNumber58(item, form, n + k - 1u);
  }
  char name[17] = {};
  std::memcpy(name, item.Name, sizeof item.Name);
  if (CheckType58(t.session, name) != 0) return -1;
  item.SetName(name);
  uint16_t limit = (item.Name[0] == 'D' || item.Name[0] == 'R') ? 64 : 256;
  if (k > limit) return -1;
  if (item.IsRead() && IsBitLetter58(item.Name) && form.letters == 1) {
    uint32_t n = ParseDecimalDigits(item.Name + 1, form.width - 1);
    item.BitMask = uint16_t(1u << (n % 16));
    SetNumber58(item, form, n - n % 16);
  } else {
    item.BitMask = 0xFFFF;
  }
  return 0;
}

int16_t MergeTestType58(const DeviceItem& previous, const DeviceItem& item) {
  if (previous.GroupKind != item.GroupKind ||
      std::memcmp(previous.Station, item.Station, 2) != 0)
    return -1;
  if (previous.NameText() == item.NameText()) return 0;
  Form58 a = FormOf58(previous.Name);
  Form58 b = FormOf58(item.Name);
  if (a.letters == 0 || a.letters != b.letters ||
      std::memcmp(previous.Name, item.Name, a.letters) != 0)
    return -1;
  uint32_t pn = ParseDecimalDigits(previous.Name + a.letters, previous.NameText().size() - a.letters);
  uint32_t n = ParseDecimalDigits(item.Name + b.letters, item.NameText().size() - b.letters);
  uint32_t step = item.BitMask == 0xFFFF ? 1 : 16;
  return n == pn + step ? 1 : -1;
}

plat::Bytes BuildFrameType58(const DeviceTables& t, const FrameRequest& r) {
  std::string name(r.name);
  bool single = FormOf58(name.c_str()).letters == 1 && name.size() > 1;
  char letter = single ? name[0] : '\0';
  bool timerCounter = letter == 'T' || letter == 'C';
  bool bit = letter == 'M' || letter == 'S' || letter == 'X' || letter == 'Y';
  const char* command;
  if (r.read)
    command = timerCounter ? "44" : "46";
  else
    command = (bit || timerCounter) ? "45" : "47";

  plat::Bytes body;
  char hex[2];
  body.push_back(0x02);
  FormatHexByte(r.station, hex);
  body.insert(body.end(), hex, hex + 2);
  body.insert(body.end(), command, command + 2);
  FormatHexByte(uint8_t(r.count), hex);
  body.insert(body.end(), hex, hex + 2);
  if (r.read && bit) body.push_back('W');
  body.insert(body.end(), name.begin(), name.end());
  if (!r.read) body.insert(body.end(), size_t(r.count) * (command[1] == '5' ? 1 : 4), 0x80);
  body.push_back(0x82);
  body.push_back(0x82);
  body.push_back(0x03);
  // A count of 256 does not fit the frame's length word and is written as 0.
  uint16_t lengthWord = body.size() == 256 ? 0 : uint16_t(body.size());
  return FrameWithLength(t, body, lengthWord);
}

namespace {
const PlcFamily kFamily58 = {NormaliseType58, MergeTestType58, BuildFrameType58, 64};
}  // namespace

int32_t BuildEventFrames58(DeviceTables& t, std::span<DeviceItem> items, uint8_t* buffer,
                           uint32_t capacity) {
  return BuildEventFrames(t, kFamily58, items, buffer, capacity);
}

int32_t BuildCyclicFrames58(DeviceTables& t, std::span<DeviceItem> items, uint8_t* buffer,
                            uint32_t capacity) {
  return BuildCyclicFrames(t, kFamily58, items, buffer, capacity);
}

int16_t CreateType58(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily58, kind, items);
}

}  // namespace kiltrum
