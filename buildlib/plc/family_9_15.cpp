// PLC types 9 (codes 90-93: variants 0-3), 29 (95-98), 15 (94) and 28 (99), stations 01-32 sent
// as two decimal digits. Devices: "X", "Y" with rack 0-7, slot 01-16 and point 01-64 (five
// digits); bits "E", "I", "M", "L" and words "D", "R", "B", "W", "Z" 1-99999 (five digits);
// timers and counters "T", "C" 1-9999 (four digits, sent as "TP" and three digits); "V" 1-99
// (two digits); numbered registers "ddd.nnnn" (d 0-6, slot 01-16). Bits are read in groups of 16
// points. Types 15 and 28 prefix every name with "0", a unit 1-4 and ".".
#include "buildlib/plc/family_9_15.h"

#include <algorithm>
#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// A leading digit is enough to tell a numbered register from a lettered device, because CheckBody
// accepts nothing but its listed letters in front of the latter.
bool IsNumbered(const char* name) { return IsDecimalChar(name[0]); }
bool IsXY(char c) { return c == 'X' || c == 'Y'; }
bool IsGroupBit(char c) { return c == 'E' || c == 'I' || c == 'M' || c == 'L'; }
bool IsBitDevice(char c) { return IsXY(c) || IsGroupBit(c); }

// Digits behind the letter of a lettered device.
size_t WidthOf(char letter) { return letter == 'T' || letter == 'C' ? 4 : letter == 'V' ? 2 : 5; }

// Checks and pads a name without prefix; the buffer has room for 17 bytes from name.
bool CheckBody(char* name, size_t room) {
  size_t length = strnlen(name, room);
  if (length == 0) return false;
  if (IsNumbered(name)) {
    // At least one digit must follow the dot, so the shortest form is "001.5", which is padded to
    // "001.0005". The digits behind the dot are tested only after padding, when they stand at
    // fixed places.
    if (length < 5 || length > 8 || name[3] != '.' || !AllChars(name, 0, 3, IsDecimalChar)) return false;
    if (PadDeviceDigits(name, length, 8, 4) != 0 || !AllChars(name, 4, 8, IsDecimalChar)) return false;
    uint32_t slot = ParseDecimalDigits(name + 1, 2);
    return name[0] <= '6' && slot >= 1 && slot <= 16;
  }
  // The empty name has to be refused before this call, since strchr also finds the terminating
  // zero and would accept it.
  if (!std::strchr("XYEILMTCDWVRBZ", name[0])) return false;
  // The width counts the letter too: "T12" is padded to five characters as "T0012", "D7" to six as
  // "D00007". The code after this check relies on these fixed positions.
  const size_t width = WidthOf(name[0]) + 1;
  if (length > width || PadDeviceDigits(name, length, width, 1) != 0) return false;
  if (!AllChars(name, 1, width, IsDecimalChar)) return false;
  const uint32_t n = ParseDecimalDigits(name + 1, width - 1);
  if (n == 0) return false;
  if (IsXY(name[0])) {
    // The five digits are three fields, not one number: "X10164" is rack 1, slot 01, point 64,
    // while "X11701" is refused for slot 17.
    uint32_t rack = ParseDecimalDigits(name + 1, 1), slot = ParseDecimalDigits(name + 2, 2),
             point = ParseDecimalDigits(name + 4, 2);
    return rack <= 7 && slot >= 1 && slot <= 16 && point >= 1 && point <= 64;
  }
  return true;
}

// The name behind the prefix of types 15 and 28.
size_t PrefixOf(bool prefixed) { return prefixed ? 3 : 0; }

// Expects a padded body without prefix. For "X" and "Y" the result would be rack, slot and point
// run together, so callers handle those letters before they come here.
uint32_t NumberOf(const char* body) {
  if (IsNumbered(body)) return ParseDecimalDigits(body + 4, 4);
  return ParseDecimalDigits(body + 1, WidthOf(body[0]));
}

int16_t Normalise(const DeviceTables& t, DeviceItem& item, bool prefixed) {
  const size_t p = PrefixOf(prefixed);
  // The name still is that of the declaration's first point here. Recheck brings it to its padded
  // form, so that the fixed offsets below hold.
  if (!Recheck(t, item, prefixed ? CheckType15 : CheckType9)) return kPointOutOfRange;
  const std::string prefix(item.Name, p);
  std::string body(item.Name + p);
  const char letter = body[0];
  // Sequence counts from 1 within the declaration, and the point's own name lies Sequence - 1
  // further on. A second run on the same item would advance the name again, so each point may be
  // prepared only once.
  const uint16_t k = item.Sequence;
  const bool numbered = IsNumbered(body.c_str());
  if (k > 1) {
    char buf[32];
    if (IsXY(letter)) {
      // Only the point field advances, with no carry into the slot: "X00163" with Sequence 3 gives
      // point 65 and is refused. The name is set before the refusal, so the item that gets
      // reported carries the computed name.
      uint32_t point = ParseDecimalDigits(body.c_str() + 4, 2) + k - 1u;
      std::snprintf(buf, sizeof buf, "%.3s%02u", body.c_str() + 1, point);
      item.SetName(prefix + letter + buf);
      if (point > 64) return kPointOutOfRange;
    } else if (numbered) {
      // A number that outgrows its field makes the name too long, and the recheck below refuses
      // it: "001.9999" with Sequence 2 becomes "001.10000", nine characters instead of eight.
      std::snprintf(buf, sizeof buf, "%.4s%04u", body.c_str(), NumberOf(body.c_str()) + k - 1u);
      item.SetName(prefix + buf);
    } else {
      std::snprintf(buf, sizeof buf, "%c%0*u", letter, int(WidthOf(letter)), NumberOf(body.c_str()) + k - 1u);
      item.SetName(prefix + buf);
    }
    // A declaration may span 128 points of a bit device or 64 of the other devices. This is what
    // bounds event frames, as the event builder does not look at frameLimit.
    if (k > (IsBitDevice(letter) ? 128 : 64)) return kPointOutOfRange;
    if (!IsXY(letter) && !Recheck(t, item, prefixed ? CheckType15 : CheckType9)) return kPointOutOfRange;
    body.assign(item.Name + p);
  }
  // The full mask marks a point that takes a unit of its own. Writes keep it, and so do word
  // reads; only bit reads replace it below.
  item.BitMask = 0xFFFF;
  if (!item.IsRead()) {
    if (letter == 'X' || letter == 'M' || letter == 'L' || letter == 'W' || letter == 'Z')
      return kPointOutOfRange;
    // A written "Y" point must be the first of a group of 16, that is 1, 17, 33 or 49. Point 18
    // gives 17 % 16 = 1 and is refused.
    if (letter == 'Y' && (ParseDecimalDigits(body.c_str() + 4, 2) - 1) % 16 != 0) return kPointOutOfRange;
    return 0;
  }
  char buf[32];
  if (IsXY(letter)) {
    uint32_t point = ParseDecimalDigits(body.c_str() + 4, 2);
    // The point is replaced by the first of its group, and the mask remembers which one was meant:
    // "X00120" becomes "X00117" with mask 0x0008. Points of one group thus end up with equal
    // names, which the merge test and the event join recognise.
    uint32_t first = (point - 1) / 16 * 16 + 1;
    item.BitMask = uint16_t(1u << ((point - first) & 0xF));
    std::snprintf(buf, sizeof buf, "%.4s%02u", body.c_str(), first);
    item.SetName(prefix + buf);
  } else if (IsGroupBit(letter)) {
    uint32_t n = NumberOf(body.c_str());
    // Numbers start at 1, hence the n - 1: "E00020" becomes "E00017" with bit 3 set, and "E00016"
    // stays in the group of "E00001" with bit 15.
    item.BitMask = uint16_t(1u << ((n - 1) % 16));
    std::snprintf(buf, sizeof buf, "%c%05u", letter, n - (n - 1) % 16);
    item.SetName(prefix + buf);
  }
  return 0;
}

// Both names must already be prepared. Equal names mean the same unit, even if the masks differ.
int16_t MergeTest(const DeviceItem& previous, const DeviceItem& item, bool prefixed) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const size_t p = PrefixOf(prefixed);
  if (std::memcmp(previous.Name, item.Name, p) != 0) return -1;
  const char* a = previous.Name + p;
  const char* b = item.Name + p;
  // Numbered registers continue a run only within the same first three digits, so "001.0005" may
  // be followed by "001.0006" but not by "002.0006".
  if (IsNumbered(b) ? std::memcmp(a, b, 4) != 0 : a[0] != b[0]) return -1;
  if (IsXY(b[0])) return -1;
  // A group bit stands for 16 points after preparation, so the unit behind "M00001" is "M00017".
  // Only an ascending step of exactly one unit merges; a gap or a descending number opens another
  // frame.
  const uint32_t step = IsGroupBit(b[0]) ? 16 : 1;
  return NumberOf(b) == NumberOf(a) + step ? 1 : -1;
}

// The device as the request names it: "T" and "C" as the letter, "P" and the four-digit number
// without its first "0" (T0012 as TP012); a number from 1000 on keeps all four digits (TP1234).
std::string FrameName(const char* body) {
  if ((body[0] == 'T' || body[0] == 'C') && strnlen(body, 6) == 5) {
    const char* number = body[1] == '0' ? body + 2 : body + 1;
    return std::string(1, body[0]) + "P" + number;
  }
  return body;
}

plat::Bytes BuildFrame(const DeviceTables& t, const FrameRequest& r, bool prefixed) {
  const std::string full(r.name);
  const size_t p = PrefixOf(prefixed);
  // An empty result tells PutFrame that no frame could be built, which makes the builder return
  // -1.
  if (full.size() <= p) return {};
  const std::string body = full.substr(p);
  if (IsNumbered(body.c_str()) && body.size() < 8) return {};
  plat::Bytes out = {0x02};
  char digits[8];
  FormatDecimal2(r.station, digits);
  out.insert(out.end(), digits, digits + 2);
  if (prefixed) {
    // The unit goes out without its dot, so the prefix "02." is sent as "020".
    AppendText(out, full.substr(0, 2) + "0");
  } else {
    // The variant selects the middle character: variant 2 gives "031".
    out.insert(out.end(), {'0', uint8_t('1' + (t.session.plcVariant & 3)), '1'});
  }
  const bool words = (r.list & kListWordUnits) != 0;
  // The scratch buffer is used again below, so the two-digit count is copied into a string of its
  // own.
  std::snprintf(digits, sizeof digits, "%02u", unsigned(r.count % 100));
  const std::string count2 = digits;
  if (r.list & kListRegistration) {
    std::snprintf(digits, sizeof digits, "%02u", unsigned(r.entries.size() % 100));
    AppendText(out, std::string(words ? "WRS" : "BRS") + digits);
    // Entries carry the unit prefix as well and lose it here; the minimum keeps the pointer inside
    // an entry shorter than the prefix. "D00001" and "T0012" in a word list give
    // "WRS02,D00001,TP012".
    for (const std::string& e : r.entries) AppendText(out, "," + FrameName(e.c_str() + std::min(p, e.size())));
  } else if (r.list & kListExecution) {
    // The execution request names no device; the request's name only supplies the prefix and has
    // to pass the length tests above.
    AppendText(out, words ? "WRM" : "BRM");
  } else if (IsNumbered(body.c_str())) {
    // The dot is replaced by a comma: one unit read from "001.0005" is "SWR001,0005,01".
    AppendText(out, std::string(r.read ? "SWR" : "SWW") + body.substr(0, 3) + "," + body.substr(4, 4) +
                        "," + count2);
    if (!r.read) {
      out.push_back(',');
      out.insert(out.end(), size_t(4) * r.count, 0x80);
    }
  } else if (r.read) {
    // Bits are read by the word command too, because Normalise has turned them into groups of 16
    // and the count is in groups.
    AppendText(out, "WRD" + FrameName(body.c_str()) + "," + count2);
  } else if (IsBitDevice(body[0])) {
    // Bit writes count single points, up to 128 in a declaration, so this count needs three
    // digits. One data byte follows per point, against four per unit for words.
    std::snprintf(digits, sizeof digits, "%03u", unsigned(r.count % 1000));
    AppendText(out, "BWR" + FrameName(body.c_str()) + "," + digits + ",");
    out.insert(out.end(), r.count, 0x80);
  } else {
    AppendText(out, "WWR" + FrameName(body.c_str()) + "," + count2 + ",");
    out.insert(out.end(), size_t(4) * r.count, 0x80);
  }
  if (!prefixed) out.insert(out.end(), {0x82, 0x82});
  out.insert(out.end(), {0x03, 0x0D});
  return Framed(t, out);
}

void RestoreBit(DeviceItem& item, bool prefixed) {
  const size_t p = PrefixOf(prefixed);
  const char* body = item.Name + p;
  // Undoes the grouping of Normalise by means of the lowest set bit: "E00017" with mask 0x0008
  // gives index 3 and becomes "E00020" with mask 1. An empty mask leaves the item unchanged.
  uint32_t index = 0;
  while (index < 16 && !(item.BitMask & (1u << index))) ++index;
  if (index == 16) return;
  const std::string prefix(item.Name, p);
  char buf[32];
  if (IsGroupBit(body[0])) {
    std::snprintf(buf, sizeof buf, "%c%05u", body[0], NumberOf(body) + index);
  } else if (IsXY(body[0])) {
    std::snprintf(buf, sizeof buf, "%.4s%02u", body, ParseDecimalDigits(body + 4, 2) + index);
  } else {
    return;
  }
  // body points into item.Name, so the new name is completed in buf before the old one is
  // overwritten.
  item.SetName(prefix + buf);
  item.BitMask = 1;
}

// The limit of 64 units applies to merged cyclic frames. The hooks left unset select the standard
// event join and no random joining.
const PlcFamily kFamily9 = {.normalise = NormaliseType9, .mergeTest = MergeTestType9,
                            .buildFrame = BuildFrameType9, .frameLimit = 64, .stationDecimal = true};
const PlcFamily kFamily15 = {.normalise = NormaliseType15, .mergeTest = MergeTestType15,
                             .buildFrame = BuildFrameType15, .frameLimit = 64,
                             .stationDecimal = true};

}  // namespace

// Padding happens in the caller's buffer, which therefore needs 17 bytes, and a refused name may
// already have been altered.
int16_t CheckType9(const BuildSession&, char* name) { return CheckBody(name, 17) ? 0 : -1; }

int16_t CheckType15(const BuildSession&, char* name) {
  std::string text(name, NameLength(name));
  // A missing unit defaults to 1: ".D1" and "D1" both become "01.D1", and "2.D1" becomes "02.D1".
  // A numbered register such as "001.5" has its dot at index 3, so it too gets "01." in front.
  if (!text.empty() && text[0] == '.')
    text = "01" + text;
  else if (text.size() > 1 && text[1] == '.')
    text = "0" + text;
  else if (text.size() < 3 || text[2] != '.')
    text = "01." + text;
  if (text.size() > 16 || text[0] != '0' || text[1] < '1' || text[1] > '4') return -1;
  // The check works on a copy, so a refused name stays as the caller passed it.
  char buf[32] = {};
  std::memcpy(buf, text.data(), text.size());
  if (!CheckBody(buf + 3, sizeof buf - 3) || strnlen(buf, sizeof buf) > 16) return -1;
  std::memcpy(name, buf, strnlen(buf, sizeof buf) + 1);
  return 0;
}

int16_t NormaliseType9(const DeviceTables& t, DeviceItem& item) { return Normalise(t, item, false); }
int16_t NormaliseType15(const DeviceTables& t, DeviceItem& item) { return Normalise(t, item, true); }
int16_t MergeTestType9(const DeviceItem& a, const DeviceItem& b) { return MergeTest(a, b, false); }
int16_t MergeTestType15(const DeviceItem& a, const DeviceItem& b) { return MergeTest(a, b, true); }
plat::Bytes BuildFrameType9(const DeviceTables& t, const FrameRequest& r) { return BuildFrame(t, r, false); }
plat::Bytes BuildFrameType15(const DeviceTables& t, const FrameRequest& r) { return BuildFrame(t, r, true); }
void RestoreBitType29(DeviceItem& item) { RestoreBit(item, false); }
void RestoreBitType28(DeviceItem& item) { RestoreBit(item, true); }

int16_t CreateType9(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily9, kind, items);
}

int16_t CreateType29(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // Plans with protocol index 3 and at most 32 units per list, for word and bit lists alike.
  // Points left outside the lists still merge up to the family's 64.
  return CreateListedDevices(t, kFamily9, kind, items, 3, 32, 32);
}

int16_t CreateType15(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily15, kind, items);
}

int16_t CreateType28(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateListedDevices(t, kFamily15, kind, items, 2, 32, 32);
}

}  // namespace kiltrum
