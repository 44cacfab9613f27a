// PLC types 8 (code A0, stations 00-15) and 13 (code A1, stations 01-32). Both send ASCII
// requests "(" "A" station "D" "R"/"W" device "," count, written data placeholders, then "&",
// two check placeholders 0x81, ")" and CR. The station characters go into the frame unchanged.
//
// Type 8: "D" four digits 0000-1535, "T" three 000-127, "C" two 00-95; bit forms "R" (words
// 00-63) and "X", "Y", "Z" (words 00-31) with two word digits and an upper-case hexadecimal bit;
// word forms "RW", "XW", "YW" 00-63 and "ZW" 00-31.
// Type 13: "C", "T" three digits, "F" five, "D", "W" four, bit forms "L", "R", "X", "Y", "Z" with
// three word digits and a hexadecimal bit of either case, and a word form of any letter with "W"
// and three digits; no range beyond the digit counts.
#include "buildlib/plc/family_8_13.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

bool IsBitLetter8(char c) { return c == 'R' || c == 'X' || c == 'Y' || c == 'Z'; }
bool IsWordForm(const char* name) { return name[0] != '\0' && name[1] == 'W'; }

// The ASCII frame shared by both types; device is the frame's device characters.
plat::Bytes AsciiFrame(const DeviceTables& t, const FrameRequest& r, const std::string& device,
                       bool timerCounter13) {
  plat::Bytes body;
  char digits[3];
  AppendText(body, "(A");
  FormatDecimal2(r.station, digits);
  body.insert(body.end(), digits, digits + 2);
  body.push_back('D');
  body.push_back(r.read ? 'R' : 'W');
  AppendText(body, device);
  body.push_back(',');
  FormatDecimal2(uint8_t(r.count), digits);
  body.insert(body.end(), digits, digits + 2);
  if (!r.read) {
    for (uint16_t i = 0; i < r.count; ++i) body.insert(body.end(), {',', 0x80, 0x80, 0x80, 0x80});
    if (timerCounter13)
      for (uint16_t i = 0; i < r.count; ++i) AppendText(body, ",00");
  }
  body.insert(body.end(), {'&', 0x81, 0x81, ')', 0x0D});
  return Framed(t, body);
}

// ---- type 8 ----

struct Form8 {
  size_t letters;
  size_t width;
  uint32_t maximum;  // of the decimal number (bit forms: of the word)
  bool bit;
};

bool FormOf8(const char* name, Form8& f) {
  switch (name[0]) {
    case 'D': f = {1, 5, 1535, false}; return true;
    case 'T': f = {1, 4, 127, false}; return true;
    case 'C': f = {1, 3, 95, false}; return true;
    case 'R': case 'X': case 'Y': case 'Z': {
      uint32_t max = name[0] == 'R' ? 63 : 31;
      if (IsWordForm(name)) {
        f = {2, 4, name[0] == 'Z' ? 31u : 63u, false};
      } else {
        f = {1, 4, max, true};
      }
      return true;
    }
    default: return false;
  }
}

// The number that the merge test counts in: the word digits of word forms, word * 16 + bit of
// bit forms, the digits of the others.
uint32_t NumberOf8(const char* name) {
  Form8 f{};
  if (!FormOf8(name, f)) return 0;
  if (f.bit) return ParseDecimalDigits(name + 1, 2) * 16 + ParseHexDigits(name + 3, 1);
  return ParseDecimalDigits(name + f.letters, f.width - f.letters);
}

int16_t MergeTestFor(const DeviceItem& previous, const DeviceItem& item,
                     uint32_t (*number)(const char*), bool secondMustMatch) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  if (secondMustMatch && IsWordForm(previous.Name) != IsWordForm(item.Name)) return -1;
  return number(item.Name) == number(previous.Name) + 1 ? 1 : -1;
}

const PlcFamily kFamily8 = {.normalise = NormaliseType8, .mergeTest = MergeTestType8,
                            .buildFrame = BuildFrameType8, .frameLimit = 32,
                            .stationDecimal = true};

// ---- type 13 ----

bool IsBitLetter13(char c) { return c == 'L' || c == 'R' || c == 'X' || c == 'Y' || c == 'Z'; }
bool IsTimerCounter(char c) { return c == 'T' || c == 'C'; }
bool IsBitForm13(const char* name) { return IsBitLetter13(name[0]) && !IsWordForm(name); }

struct Form13 {
  size_t letters;
  size_t width;
};

bool FormOf13(const char* name, Form13& f) {
  char c = name[0];
  if (c == 'C' || c == 'T') {
    f = {1, 4};
  } else if (c == 'F') {
    f = {1, 6};
  } else if (c != '\0' && name[1] == 'W') {
    f = {2, 5};
  } else if (c == 'D' || c == 'W' || IsBitLetter13(c)) {
    f = {1, 5};
  } else {
    return false;
  }
  return true;
}

uint32_t NumberOf13(const char* name) {
  if (IsWordForm(name)) return ParseDecimalDigits(name + 2, 3);
  if (name[0] == 'Z') {
    uint32_t v = 0;
    for (size_t i = 1; i < 5; ++i) v = v * 16 + uint32_t(HexValueAnyCase(name[i]) & 0xF);
    return v;
  }
  if (IsBitForm13(name))
    return ParseDecimalDigits(name + 1, 3) * 16 + uint32_t(HexValueAnyCase(name[4]) & 0xF);
  return ParseDecimalDigits(name + 1, NameLength(name) - 1);
}

uint16_t CyclicLimit13(const DeviceItem& item) { return IsTimerCounter(item.Name[0]) ? 29 : 32; }

const PlcFamily kFamily13 = {.normalise = NormaliseType13, .mergeTest = MergeTestType13,
                             .buildFrame = BuildFrameType13, .cyclicLimit = CyclicLimit13,
                             .stationDecimal = true};

}  // namespace

int16_t CheckType8(const BuildSession&, char* name) {
  Form8 f{};
  if (!FormOf8(name, f)) return -1;
  size_t length = NameLength(name);
  if (length > f.width || PadDeviceDigits(name, length, f.width, f.letters) != 0) return -1;
  if (f.bit) {
    if (!AllChars(name, 1, 3, IsDecimalChar) || !IsHexChar(name[3])) return -1;
    return ParseDecimalDigits(name + 1, 2) <= f.maximum ? 0 : -1;
  }
  if (!AllChars(name, f.letters, f.width, IsDecimalChar)) return -1;
  return ParseDecimalDigits(name + f.letters, f.width - f.letters) <= f.maximum ? 0 : -1;
}

int16_t NormaliseType8(const DeviceTables& t, DeviceItem& item) {
  Form8 f{};
  if (!FormOf8(item.Name, f)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  if (k > 1) {
    if (f.bit) {
      uint32_t bit = ParseHexDigits(item.Name + 3, 1) + k - 1u;
      uint32_t word = ParseDecimalDigits(item.Name + 1, 2) + bit / 16;
      SetNameF(item, "%c%02u%X", item.Name[0], word, bit % 16);
    } else {
      uint32_t n = ParseDecimalDigits(item.Name + f.letters, f.width - f.letters) + k - 1u;
      SetNameF(item, "%.*s%0*u", int(f.letters), item.Name, int(f.width - f.letters), n);
    }
    if (!Recheck(t, item, CheckType8) || k > 32) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (item.IsRead() && f.bit) {
    item.BitMask = uint16_t(1u << (ParseHexDigits(item.Name + 3, 1) & 0xF));
    SetNameF(item, "%cW%.2s", item.Name[0], item.Name + 1);
  }
  return 0;
}

int16_t MergeTestType8(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTestFor(previous, item, NumberOf8, IsBitLetter8(item.Name[0]));
}

plat::Bytes BuildFrameType8(const DeviceTables& t, const FrameRequest& r) {
  std::string name(r.name);
  if (name.size() < 2) return {};
  std::string device;
  if (name[0] == 'D')
    device = name.substr(1);
  else if (name[0] == 'C')
    device = "C0" + name.substr(1);
  else
    device = name;
  return AsciiFrame(t, r, device, false);
}

int16_t CreateType8(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily8, kind, items);
}

int16_t CheckType13(const BuildSession&, char* name) {
  Form13 f{};
  if (!FormOf13(name, f)) return -1;
  size_t length = NameLength(name);
  if (length > f.width || PadDeviceDigits(name, length, f.width, f.letters) != 0) return -1;
  if (IsWordForm(name)) return AllChars(name, 2, f.width, IsDecimalChar) ? 0 : -1;
  if (IsBitLetter13(name[0]))
    return AllChars(name, 1, f.width - 1, IsDecimalChar) && HexValueAnyCase(name[f.width - 1]) >= 0
               ? 0
               : -1;
  return AllChars(name, 1, f.width, IsDecimalChar) ? 0 : -1;
}

int16_t NormaliseType13(const DeviceTables& t, DeviceItem& item) {
  Form13 f{};
  if (!FormOf13(item.Name, f)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  const char letter = item.Name[0];
  if (k > 1) {
    if (IsBitForm13(item.Name)) {
      uint32_t bit = uint32_t(HexValueAnyCase(item.Name[4]) & 0xF) + k - 1u;
      uint32_t word = ParseDecimalDigits(item.Name + 1, 3) + bit / 16;
      SetNameF(item, "%c%03u%X", letter, word, bit % 16);
    } else {
      uint32_t n = ParseDecimalDigits(item.Name + f.letters, f.width - f.letters) + k - 1u;
      SetNameF(item, "%.*s%0*u", int(f.letters), item.Name, int(f.width - f.letters), n);
    }
    if (!Recheck(t, item, CheckType13) || k > (IsTimerCounter(letter) ? 29 : 32))
      return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (item.IsRead() && IsBitForm13(item.Name)) {
    if (letter == 'Z') {
      // Z bits are read one by one under their own names.
      item.BitMask = 1;
    } else {
      item.BitMask = uint16_t(1u << (HexValueAnyCase(item.Name[4]) & 0xF));
      SetNameF(item, "%cW%.3s", letter, item.Name + 1);
    }
  }
  return 0;
}

int16_t MergeTestType13(const DeviceItem& previous, const DeviceItem& item) {
  bool second = IsBitLetter13(item.Name[0]) || IsWordForm(item.Name) || IsWordForm(previous.Name);
  return MergeTestFor(previous, item, NumberOf13, second);
}

plat::Bytes BuildFrameType13(const DeviceTables& t, const FrameRequest& r) {
  std::string device(r.name);
  device.resize(6, ' ');
  return AsciiFrame(t, r, device, IsTimerCounter(device[0]));
}

int16_t CreateType13(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily13, kind, items);
}

}  // namespace kiltrum
