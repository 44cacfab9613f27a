// PLC type 35 (codes C3: variant 0, ASCII; CF: variant 1, binary; C4: variant 2, binary with
// random-read lists for cyclic points), stations 00-37 in octal. A name is an area character,
// ".", a device of one or two letters, four hexadecimal digits and at most one suffix: "W" (the
// word of a bit device), "H" or "L" (a byte of a word) or "." and a hexadecimal bit digit (a bit
// of a word device). "EB" is banked: its number 0-1FFFF becomes bank 9, A, B or C and the number
// modulo 8000.
#include "buildlib/plc/family_35.h"

#include <algorithm>
#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks type 35 device names, moves them along a run and turns them into read and write requests.
// CreateType35 passes a PlcFamily to CreateWith, which carries NormaliseType35, MergeTestType35
// and BuildFrameType35. These three take the stored name apart with Split, which relies on the
// fixed layout that CheckType35 writes, so a name has to pass that check first. For a read,
// NormaliseType35 replaces the point by its word and keeps the point's place in BitMask. For a
// write the exact name stays, and BuildFrameType35 picks the command from its suffix.
struct Device35 {
  const char* letters;
  bool bit;
  // Highest number in the device's own unit, bits or words. CheckType35 multiplies the number of a
  // word or byte form of a bit device by 16 before comparing.
  uint32_t maximum;
  // Word offset added to the number in binary addresses; ASCII frames send the letters instead.
  uint16_t base;
  const char* areas;  // accepted area characters, the default first
};

const Device35 kDevices35[] = {
    {"X", true, 0x7FF, 0x100, "123"},  {"Y", true, 0x7FF, 0x100, "123"},
    {"M", true, 0x7FF, 0x180, "123"},  {"L", true, 0x7FF, 0x80, "123"},
    {"K", true, 0x2FF, 0x20, "123"},   {"V", true, 0xFF, 0x50, "123"},
    {"C", true, 0x1FF, 0x60, "123"},   {"T", true, 0x1FF, 0x60, "123"},
    {"P", true, 0x1FF, 0, "123"},      {"R", false, 0x7FF, 0x800, "123"},
    {"D", false, 0x2FFF, 0x1000, "123"}, {"S", false, 0x3FF, 0x200, "123"},
    {"N", false, 0x1FF, 0x600, "123"}, {"B", false, 0x1FFF, 0x6000, "123"},
    {"H", false, 0x7FF, 0x1800, "0"},  {"U", false, 0x7FFF, 0, "8"},
    {"EX", true, 0x7FF, 0x580, "0"},   {"EY", true, 0x7FF, 0x580, "0"},
    {"EM", true, 0x1FFF, 0x600, "0"},  {"EL", true, 0x1FFF, 0x380, "0"},
    {"EK", true, 0xFFF, 0x100, "0"},   {"EV", true, 0xFFF, 0x200, "0"},
    {"EP", true, 0xFFF, 0, "0"},       {"EC", true, 0x7FF, 0x300, "0"},
    {"ET", true, 0x7FF, 0x300, "0"},   {"ES", false, 0x7FF, 0x800, "0"},
    {"EN", false, 0x7FF, 0x1000, "0"}, {"EB", false, 0x1FFFF, 0, "9ABC"},
    {"GM", true, 0xFFFF, 0x1000, "7"}, {"GX", true, 0xFFFF, 0, "7"},
    {"GY", true, 0xFFFF, 0, "7"},      {"GN", false, 0x7FF, 0, "0"},
};

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The device of the text from position 2 on (behind the area character and the point).
const Device35* DeviceAt(const char* text) {
  // A second character counts as a device letter only behind E or G. In DA00 it is a hexadecimal
  // digit and has to stay with the number.
  const bool two = (text[0] == 'E' || text[0] == 'G') && IsLetter(text[1]);
  for (const Device35& d : kDevices35) {
    if (two ? (d.letters[1] == text[1] && d.letters[0] == text[0])
            : (d.letters[1] == '\0' && d.letters[0] == text[0]))
      return &d;
  }
  return nullptr;
}

size_t LettersOf(const Device35& d) { return d.letters[1] ? 2 : 1; }
bool IsEb(const Device35& d) { return d.letters[0] == 'E' && d.letters[1] == 'B'; }

enum class Suffix { None, Word, High, Low, Bit };

// A checked name taken apart.
struct Name35 {
  char area = 0;
  const Device35* device = nullptr;
  uint32_t number = 0;
  Suffix suffix = Suffix::None;
  uint32_t bit = 0;  // with Suffix::Bit
};

bool Split(const char* name, Name35& n) {
  // Seven characters are the shortest checked name: area, point, one letter and four digits. Split
  // neither pads nor checks the range.
  if (NameLength(name) < 7 || name[1] != '.') return false;
  n.area = name[0];
  n.device = DeviceAt(name + 2);
  if (!n.device) return false;
  const char* digits = name + 2 + LettersOf(*n.device);
  n.number = ParseHexDigits(digits, 4);
  switch (digits[4]) {
    case 'W': n.suffix = Suffix::Word; break;
    case 'H': n.suffix = Suffix::High; break;
    case 'L': n.suffix = Suffix::Low; break;
    case '.': n.suffix = Suffix::Bit; n.bit = ParseHexDigits(digits + 5, 1); break;
    default: n.suffix = Suffix::None; break;
  }
  return true;
}

std::string Join(const Name35& n) {
  char buf[32];
  const char* tail = n.suffix == Suffix::Word ? "W" : n.suffix == Suffix::High ? "H"
                     : n.suffix == Suffix::Low ? "L" : "";
  if (n.suffix == Suffix::Bit)
    std::snprintf(buf, sizeof buf, "%c.%s%04X.%X", n.area, n.device->letters, n.number & 0xFFFF, n.bit);
  else
    std::snprintf(buf, sizeof buf, "%c.%s%04X%s", n.area, n.device->letters, n.number & 0xFFFF, tail);
  return buf;
}

bool IsByteItem(const Name35& n) { return n.suffix == Suffix::High || n.suffix == Suffix::Low; }
bool IsBitItem(const Name35& n) {
  return n.suffix == Suffix::Bit || (n.device->bit && n.suffix == Suffix::None);
}

uint8_t AreaValue(char area) { return uint8_t(HexValueAnyCase(area) & 0xF); }
uint16_t WordAddress(const Name35& n) { return uint16_t(n.number + n.device->base); }
// Bytes count two to a word, low byte first: D0010H gives 10 * 2 + 1 + 1000 * 2 = 2021, all
// hexadecimal.
uint16_t ByteAddress(const Name35& n, bool high) {
  return uint16_t(n.number * 2 + (high ? 1 : 0) + n.device->base * 2u);
}

std::string Hex4(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// Reads and word writes send the first and last number, byte writes the first number and count -
// 1. A bit write names one point without a count, which fits NormaliseType35 refusing runs of bit
// writes.
plat::Bytes AsciiFrame35(const DeviceTables& t, const FrameRequest& r, const Name35& n) {
  const uint16_t count = r.count;
  plat::Bytes body;
  AppendText(body, "::");
  AppendHexByte(body, r.station);
  body.insert(body.end(), {'?', '1', uint8_t(n.area)});
  const std::string letters = n.device->letters;
  const std::string digits = Hex4(n.number);
  if (r.read) {
    AppendText(body, "RDR" + letters + digits + Hex4(n.number + count - 1u));
  } else if (IsByteItem(n)) {
    AppendText(body, "SRB" + letters + digits + (n.suffix == Suffix::High ? "H" : "L"));
    AppendHexByte(body, uint8_t(count - 1));
    body.insert(body.end(), size_t(2) * count, 0x80);
  } else if (IsBitItem(n)) {
    AppendText(body, "SRR" + letters + digits);
    if (n.suffix == Suffix::Bit) {
      body.push_back('-');
      AppendHexByte(body, uint8_t(n.bit));
      // AppendHexByte gives two characters. The bit is at most F, so the first is a 0 and is
      // dropped: bit A is sent as -A.
      body.erase(body.end() - 2);  // one digit
    }
    body.push_back(0x80);
  } else {
    AppendText(body, "WDR" + letters + digits + Hex4(n.number + count - 1u));
    body.insert(body.end(), size_t(4) * count, 0x80);
  }
  body.insert(body.end(), {0x86, 0x86, 0x0D});
  return Framed(t, body);
}

// Binary frame: 0, 0, the bytes from offset 4 to the end (low byte first), then from the command.
plat::Bytes BinaryFrame35(const DeviceTables& t, const plat::Bytes& fromCommand) {
  plat::Bytes body(4 + fromCommand.size(), 0);
  body[2] = uint8_t(fromCommand.size());
  body[3] = uint8_t(fromCommand.size() >> 8);
  std::copy(fromCommand.begin(), fromCommand.end(), body.begin() + 4);
  return Framed(t, body);
}

void AppendAddress(plat::Bytes& out, uint16_t address) {
  out.push_back(uint8_t(address));
  out.push_back(uint8_t(address >> 8));
}

bool SameStationAndGroup(const DeviceTables&, const DeviceItem& previous, const DeviceItem& item) {
  return SameGroupAndStation(previous, item);
}

const PlcFamily kFamily35 = {.normalise = NormaliseType35, .mergeTest = MergeTestType35,
                             .buildFrame = BuildFrameType35, .frameLimit = 64};
const PlcFamily kFamily35Random = {.normalise = NormaliseType35, .mergeTest = MergeTestType35,
                                   .buildFrame = BuildFrameType35, .frameLimit = 64,
                                   .randomJoin = SameStationAndGroup};

}  // namespace

int16_t CheckType35(const BuildSession&, char* name) {
  std::string text(name, NameLength(name));
  // A missing area is marked by ?, replaced further down by the default area or the EB bank: D100
  // becomes ?.D100 and is stored as 1.D0100.
  if (!text.empty() && text[0] == '.')
    text = "?" + text;
  else if (text.size() < 2 || text[1] != '.')
    text = "?." + text;
  if (text.size() < 3) return -1;
  const Device35* d = DeviceAt(text.c_str() + 2);
  if (!d) return -1;
  const size_t letters = LettersOf(*d);
  std::string rest = text.substr(2 + letters);
  Name35 n;
  n.device = d;
  // W, H and L are not hexadecimal digits, so at the end they cannot belong to the number. The
  // device letters are already cut off, so the device L is not taken for a suffix.
  if (!rest.empty() && (rest.back() == 'W' || rest.back() == 'H' || rest.back() == 'L')) {
    n.suffix = rest.back() == 'W' ? Suffix::Word : rest.back() == 'H' ? Suffix::High : Suffix::Low;
    rest.pop_back();
  } else if (size_t dot = rest.find('.'); dot != std::string::npos) {
    if (rest.size() != dot + 2 || HexValueAnyCase(rest[dot + 1]) < 0) return -1;
    n.suffix = Suffix::Bit;
    n.bit = uint32_t(HexValueAnyCase(rest[dot + 1]));
    rest.resize(dot);
  }
  if (n.suffix == Suffix::Word && !d->bit) return -1;
  if (n.suffix == Suffix::Bit && d->bit) return -1;
  // Length with the area and the point.
  size_t limit = IsEb(*d) ? 9 : letters == 1 ? 7 : 8;
  if (n.suffix == Suffix::Bit) limit += 1;
  if (n.suffix != Suffix::None && n.suffix != Suffix::Bit && !IsEb(*d)) limit += 1;
  if (n.suffix == Suffix::Bit && !IsEb(*d)) limit += 1;
  // The length test also keeps the sum below within 32 bits, as only a few digits can pass it.
  if (rest.empty() || text.size() > limit) return -1;
  uint32_t number = 0;
  for (char c : rest) {
    int v = HexValueAnyCase(c);
    if (v < 0) return -1;
    number = number * 16 + uint32_t(v);
  }
  char area = text[0];
  if (IsEb(*d)) {
    if (number > 0x1FFFF) return -1;
    // EB12345 gives index 2, so bank B and number 2345, stored as B.EB2345. The range test above
    // keeps the index at 3 or less.
    if (area == '?') area = "9ABC"[number / 0x8000];
    number %= 0x8000;
  } else if (area == '?') {
    area = d->areas[0];
  }
  if (std::string(d->areas).find(area) == std::string::npos) return -1;
  const bool byWord = d->bit && n.suffix != Suffix::None;
  // A word of a bit device is compared by its first bit: M007FW gives 7F0 and passes the maximum
  // 7FF, M0080W gives 800 and fails. EB was tested before its number was reduced.
  if (!IsEb(*d) && (byWord ? number * 16 : number) > d->maximum) return -1;
  n.area = area;
  n.number = number;
  std::snprintf(name, 17, "%s", Join(n).c_str());
  return 0;
}

int16_t NormaliseType35(const DeviceTables& t, DeviceItem& item) {
  Name35 n;
  if (!Split(item.Name, n)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  if (k > 1) {
    if (n.suffix == Suffix::Bit) {
      // Bits run on into the next word: D0010.E with k = 4 gives 10E + 3 = 111, that is D0011.1.
      uint32_t b = n.number * 16 + n.bit + k - 1u;
      n.number = b / 16;
      n.bit = b % 16;
    } else if (IsByteItem(n)) {
      // Low comes before high, so D0010H with k = 2 becomes D0011L.
      uint32_t b = n.number * 2 + (n.suffix == Suffix::High ? 1 : 0) + k - 1u;
      n.number = b / 2;
      n.suffix = b % 2 ? Suffix::High : Suffix::Low;
    } else {
      n.number += k - 1u;
    }
    std::string next = Join(n);
    if (IsEb(*n.device)) {
      // A run of EB carries into the next bank.
      char buf[32];
      // 9.EB7FFF with k = 2 gives 8000, written as ?.EB08000, which CheckType35 turns into
      // A.EB0000. Past the end of bank C the sum is 20000 and the check refuses it. Character 8 of
      // the joined name is where a suffix starts.
      uint32_t full = uint32_t(std::string("9ABC").find(n.area)) * 0x8000 + n.number;
      std::snprintf(buf, sizeof buf, "?.EB%05X%s", full, next.c_str() + 8);
      next = buf;
    }
    item.SetName(next);
    const bool bitItem = IsBitItem(n);
    if (bitItem && !item.IsRead()) return kPointOutOfRange;
    if (k > ((bitItem || IsByteItem(n)) ? 128 : 64)) return kPointOutOfRange;
    // Split runs again because the check may have changed the area and number of an EB name.
    if (!Recheck(t, item, CheckType35) || !Split(item.Name, n)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (!item.IsRead()) {
    // The binary bit write in BuildFrameType35 takes the number as a bit number, which does not
    // hold for a bit of a word device. Such a write must be refused here.
    if (t.session.plcVariant != 0 && n.suffix == Suffix::Bit) return kWriteProtected;
    return 0;
  }
  // A read fetches the whole word: M0123 gets mask 0008 and becomes M0012, now a word number
  // without W. WordAddress counts on this.
  if (n.suffix == Suffix::None && n.device->bit) {
    item.BitMask = uint16_t(1u << (n.number & 0xF));
    n.number >>= 4;
  } else if (n.suffix == Suffix::Bit) {
    item.BitMask = uint16_t(1u << (n.bit & 0xF));
  } else if (n.suffix == Suffix::High) {
    item.BitMask = 0xFF00;
  } else if (n.suffix == Suffix::Low) {
    item.BitMask = 0x00FF;
  }
  // Without the suffix, all points read from one word get the same name, and MergeTestType35 puts
  // them together.
  n.suffix = Suffix::None;
  item.SetName(Join(n));
  return 0;
}

int16_t MergeTestType35(const DeviceItem& previous, const DeviceItem& item) {
  // The area has to match too, so a run of EB is split between 9.EB7FFF and A.EB0000.
  if (!SameGroupAndStation(previous, item) || previous.Name[0] != item.Name[0]) return -1;
  Name35 a, b;
  if (!Split(previous.Name, a) || !Split(item.Name, b)) return -1;
  if (a.device != b.device) return -1;
  if (a.number == b.number) return 0;
  return b.number == a.number + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType35(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  Name35 n;
  if (!Split(name, n)) return {};
  const uint16_t variant = t.session.plcVariant;
  if (variant == 0) return AsciiFrame35(t, r, n);
  const uint8_t area = AreaValue(n.area);
  if (r.read && variant == 2 && r.item && (r.item->Flags & 0x80)) {
    // Random-read list: the earlier entries stay, the newest is added.
    Name35 newest;
    if (!Split(r.item->Name, newest)) return {};
    plat::Bytes data;
    // The command part of the current frame starts at byte 6 and has four header bytes; a shorter
    // frame starts a new list. Each point adds three bytes, area and address, and BinaryFrame35
    // works out the length anew.
    if (r.current.size() >= 10)
      data.assign(r.current.begin() + 6, r.current.end());
    else
      data = {0x98, 0x00, 0x00, 0x00};
    data[3] = uint8_t(r.count);
    data.push_back(AreaValue(newest.area));
    AppendAddress(data, ByteAddress(newest, false));
    return BinaryFrame35(t, data);
  }
  plat::Bytes data;
  if (r.read) {
    data = {0x94, area};
    AppendAddress(data, WordAddress(n));
    data.insert(data.end(), {uint8_t(r.count), 0x00});
  } else if (IsByteItem(n)) {
    data = {0x97, area};
    AppendAddress(data, ByteAddress(n, n.suffix == Suffix::High));
    data.insert(data.end(), r.count, 0x80);
  } else if (IsBitItem(n)) {
    // The bit's byte: the low byte for bits 0-7 of the word, the high byte for 8-F.
    const uint32_t b = n.number & 0xF;
    // M012B is bit B of word 12. With area 1 the fifth byte is 31, from b & 7 = 3, and b >= 8
    // selects the high byte: 12 * 2 + 1 + 180 * 2 = 325, all hexadecimal.
    Name35 word = n;
    word.number = n.number >> 4;
    data = {0x99, 0x01, 0x00, 0x00, uint8_t(((b & 7) << 4) + area)};
    AppendAddress(data, ByteAddress(word, b >= 8));
    data.push_back(0x80);
  } else {
    data = {0x95, area};
    AppendAddress(data, WordAddress(n));
    data.insert(data.end(), size_t(2) * r.count, 0x80);
  }
  return BinaryFrame35(t, data);
}

int16_t CreateType35(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  const PlcFamily& family = t.session.plcVariant == 2 ? kFamily35Random : kFamily35;
  return CreateWith(t, family, kind == 0 ? BuildEventFrames : BuildSortedCyclicFrames, items);
}

}  // namespace kiltrum
