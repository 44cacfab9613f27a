// PLC type 21 (codes D0, D1, D2: variants 0-2), stations 01-31 sent as one byte. A device is a
// file letter ("B", "C", "N", "R", "S", "T"), an optional file number, ":", an element, an
// optional "." and sub-element and an optional "/" and bit; "B" also takes "/" and a bit number
// counted across the file. The normal form is letter, three file digits, ":", three element
// digits, "." and the sub-element, and "/" with two bit digits when a bit was named
// (N7:5/3 is N007:005.0/03). Timers, counters and control files ("T", "C", "R") have three
// sub-elements per element.
#include "buildlib/plc/family_21.h"

#include <cctype>
#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

struct File21 {
  char letter;
  uint32_t defaultFile;
  // Checked by Parse only for variant 1.
  uint32_t maxElementV1;  // variant 1; variants 0 and 2 take 0-255
  uint32_t maxSub;
  uint8_t typeByte;
  // Multiples of 0x20, which leaves the low five bits of DriverWordA free for the station in
  // SetLinks21.
  uint16_t kindBits;
};

const File21 kFiles21[] = {
    {'B', 3, 31, 0, 0x85, 0x20}, {'C', 5, 31, 2, 0x87, 0x60},  {'N', 7, 104, 0, 0x89, 0xA0},
    {'R', 6, 15, 2, 0x88, 0x80}, {'S', 2, 32, 0, 0x84, 0x00},  {'T', 4, 39, 2, 0x86, 0x40},
};

const File21* FileOf(char letter) {
  for (const File21& f : kFiles21)
    if (f.letter == letter) return &f;
  return nullptr;
}

bool HasSubElements(char letter) { return letter == 'T' || letter == 'C' || letter == 'R'; }

struct Address21 {
  char letter = 0;
  uint32_t file = 0, element = 0, sub = 0;
  int bit = -1;  // -1: no bit named
};

struct NamedValue {
  const char* name;
  uint32_t value;
};

// Reads decimal digits at pos (at least one, at most five).
bool ReadNumber(const std::string& s, size_t& pos, uint32_t& value) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && IsDecimalChar(s[pos]) && pos - start < 5) value = value * 10 + uint32_t(s[pos++] - '0');
  return pos > start && (pos >= s.size() || !IsDecimalChar(s[pos]));
}

// Reads a number or one of the names at pos up to the next separator.
bool ReadValue(const std::string& s, size_t& pos, std::initializer_list<NamedValue> names,
               uint32_t& value) {
  if (pos < s.size() && IsDecimalChar(s[pos])) return ReadNumber(s, pos, value);
  // A name matches as a prefix and the text after it is not looked at here; Parse refuses
  // leftovers by testing that the whole string was used. The names are upper case, and CheckType21
  // raises only the file letter.
  for (const NamedValue& n : names) {
    size_t len = std::strlen(n.name);
    if (s.compare(pos, len, n.name) == 0) {
      pos += len;
      value = n.value;
      return true;
    }
  }
  return false;
}

// Accepts both typed names and the normal form, since NormaliseType21 parses the result of
// CheckType21 again. The address may be partly filled when the result is false, so callers must
// not use it then.
bool Parse(const BuildSession& session, const std::string& s, Address21& a) {
  if (s.empty()) return false;
  a.letter = s[0];
  const File21* f = FileOf(a.letter);
  if (!f) return false;
  size_t pos = 1;
  a.file = f->defaultFile;
  if (pos < s.size() && IsDecimalChar(s[pos])) {
    if (!ReadNumber(s, pos, a.file) || a.file == 0) return false;
  }
  if (pos < s.size() && s[pos] == '/' && a.letter == 'B') {
    // A bit number counted across the file.
    ++pos;
    uint32_t bit = 0;
    if (!ReadNumber(s, pos, bit) || pos != s.size()) return false;
    // B3/20 is element 1, bit 4, and takes the normal form B003:001.0/04.
    a.element = bit / 16;
    a.bit = int(bit % 16);
  } else {
    if (pos >= s.size() || s[pos] != ':') return false;
    ++pos;
    if (!ReadNumber(s, pos, a.element)) return false;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      bool ok = a.letter == 'R' ? ReadValue(s, pos, {{"LEN", 1}, {"POS", 2}}, a.sub)
                : (a.letter == 'T' || a.letter == 'C') ? ReadValue(s, pos, {{"PRE", 1}, {"ACC", 2}}, a.sub)
                                                        : ReadNumber(s, pos, a.sub);
      if (!ok) return false;
    }
    if (pos < s.size() && s[pos] == '/') {
      ++pos;
      uint32_t bit = 0;
      bool ok = false;
      // Bit names apply to sub-element 0 only; with another sub-element, as in T4:0.ACC/3, the bit
      // must be a number.
      if (a.sub == 0 && a.letter == 'T')
        ok = ReadValue(s, pos, {{"EN", 15}, {"TT", 14}, {"DN", 13}}, bit);
      else if (a.sub == 0 && a.letter == 'C')
        ok = ReadValue(s, pos, {{"CU", 15}, {"CD", 14}, {"DN", 13}, {"OV", 12}, {"UN", 11}, {"UA", 10}}, bit);
      else if (a.sub == 0 && a.letter == 'R')
        ok = ReadValue(s, pos,
                       {{"EN", 15}, {"EU", 14}, {"DN", 13}, {"EM", 12}, {"ER", 11}, {"UL", 10}, {"IN", 9}, {"FD", 8}},
                       bit);
      else
        ok = ReadNumber(s, pos, bit);
      if (!ok || bit > 15) return false;
      a.bit = int(bit);
    }
    if (pos != s.size()) return false;
  }
  // Files, elements and sub-elements the letter accepts.
  if (a.letter == 'S' ? a.file != 2 : (a.file != f->defaultFile && (a.file < 9 || a.file > 255)))
    return false;
  const uint32_t bit = a.bit < 0 ? 0 : uint32_t(a.bit);
  switch (session.plcVariant) {
    case 1:
      if (a.element > f->maxElementV1) return false;
      if (a.letter == 'B' && a.element * 16 + bit >= 512) return false;
      break;
    case 2:
      // For variant 2 the "S" file has a gap: elements 0-36 and 43-65 pass, 37-42 do not.
      if (a.element > 255 || (a.letter == 'S' && a.element > 36 && (a.element < 43 || a.element > 65)))
        return false;
      break;
    default:
      if (a.element > 255) return false;
      break;
  }
  return a.sub <= f->maxSub;
}

// The fixed widths matter because Fields reads by column. They hold for parsed addresses: file and
// element stay within three digits and the sub-element is at most 2.
std::string Format(const Address21& a, bool withBit) {
  char buf[32];
  if (withBit && a.bit >= 0)
    std::snprintf(buf, sizeof buf, "%c%03u:%03u.%u/%02d", a.letter, a.file, a.element, a.sub, a.bit);
  else
    std::snprintf(buf, sizeof buf, "%c%03u:%03u.%u", a.letter, a.file, a.element, a.sub);
  return buf;
}

// The word of a point: element * 3 + sub-element for "T", "C", "R", the element for the others.
uint32_t WordOf(const Address21& a) {
  // T004:002.2 is word 2*3 + 2 = 8 and T004:003.0 is word 9, so counting runs on from one element
  // to the next.
  return HasSubElements(a.letter) ? a.element * 3 + a.sub : a.element;
}

// Fields of a normalised name "Lfff:eee.s[/bb]".
Address21 Fields(const char* name) {
  Address21 a;
  a.letter = name[0];
  a.file = ParseDecimalDigits(name + 1, 3);
  a.element = ParseDecimalDigits(name + 5, 3);
  a.sub = ParseDecimalDigits(name + 9, 1);
  if (name[10] == '/') a.bit = int(ParseDecimalDigits(name + 11, 2));
  return a;
}

void AppendEscaped(plat::Bytes& out, uint32_t value, uint32_t escapeFrom) {
  // 0xFF marks a two-byte value, low byte first, so 255 itself must be escaped: 254 is sent as FE,
  // 255 as FF FF 00.
  if (value >= escapeFrom) {
    out.insert(out.end(), {0xFF, uint8_t(value), uint8_t(value >> 8)});
  } else {
    out.push_back(uint8_t(value));
  }
}

void SetLinks21(const DeviceTables&, DeviceItem& item) {
  const Address21 a = Fields(item.Name);
  const File21* f = FileOf(a.letter);
  // The file is the high byte, then the kind bits, then the station: N007 at station 01 gives
  // 0x0700 + 0xA0 + 1 = 0x07A1.
  item.DriverWordA = f ? uint16_t((a.file << 8) + f->kindBits + (ParseDecimalDigits(item.Station, 2) & 0x1F))
                       : 0xFFFF;
  item.DriverWordB = uint16_t(WordOf(a));
}

// The frameLimit of 41 words matches the longest word run NormaliseType21 accepts; change both
// together.
const PlcFamily kFamily21 = {.normalise = NormaliseType21, .mergeTest = MergeTestType21,
                             .buildFrame = BuildFrameType21, .frameLimit = 41,
                             .stationDecimal = true, .afterFrame = SetLinks21};

}  // namespace

int16_t CheckType21(const BuildSession& session, char* name) {
  name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  Address21 a;
  if (!Parse(session, std::string(name, NameLength(name)), a)) return -1;
  std::snprintf(name, 17, "%s", Format(a, true).c_str());
  return 0;
}

// Moves the address to the last point of a run of Sequence points, then splits a bit address into
// its word name and a mask.
int16_t NormaliseType21(const DeviceTables& t, DeviceItem& item) {
  Address21 a;
  if (!Parse(t.session, std::string(item.NameText()), a)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  const bool subs = HasSubElements(a.letter);
  // Single bits can be written in "B" files only. In "T", "C" and "R" files, sub-element 0 and
  // runs of more than one point are refused for writing.
  if (!item.IsRead() && ((a.bit >= 0 && a.letter != 'B') || (subs && (a.sub == 0 || k > 1))))
    return kWriteProtected;
  if (k > 1) {
    if (a.bit >= 0) {
      uint32_t per = subs ? 48 : 16;
      // The run is counted in bits from the start of the file, 48 to an element with sub-elements
      // and 16 otherwise. The second bit from T004:002.0/15 is 6*16 + 15 + 1 = 112, which is
      // T004:002.1/00.
      uint32_t pos = (subs ? (a.element * 3 + a.sub) * 16 : a.element * 16) + uint32_t(a.bit) + k - 1u;
      a.element = pos / per;
      a.sub = subs ? (pos % 48) / 16 : a.sub;
      a.bit = int(pos % 16);
    } else if (subs) {
      uint32_t w = a.element * 3 + a.sub + k - 1u;
      a.element = w / 3;
      a.sub = w % 3;
    } else {
      a.element += k - 1u;
    }
    item.SetName(Format(a, true));
    // The recheck catches a run that leaves the element range of the variant; the second test
    // limits its length to 128 bits or 41 words.
    if (!Recheck(t, item, CheckType21) || k > (a.bit >= 0 ? 128 : 41)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (a.bit >= 0) {
    // Uses the bit after the move above, so mask and word name belong to the same point. This
    // applies to written "B" bits as well as to reads.
    item.BitMask = uint16_t(1u << a.bit);
    item.SetName(Format(a, false));
  }
  return 0;
}

int16_t MergeTestType21(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  // The first four characters are the letter and file number; word numbers of different files must
  // not be compared.
  if (std::memcmp(previous.Name, item.Name, 4) != 0) return -1;
  return WordOf(Fields(item.Name)) == WordOf(Fields(previous.Name)) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType21(const DeviceTables& t, const FrameRequest& r) {
  // The zeroed buffer lets Fields read its fixed columns even when the name is short.
  char name[17] = {};
  r.name.copy(name, 16);
  const Address21 a = Fields(name);
  const File21* f = FileOf(a.letter);
  if (!f) return {};
  plat::Bytes body = {0x10, 0x02, r.station, 0x00, 0x0F, 0x00, 0x00, 0x00,
                      uint8_t(r.read ? 0xA2 : 0xAA), uint8_t(2 * r.count)};
  // File, type, element and sub-element follow the byte count in this order; an element of 255
  // takes the escaped three-byte form.
  AppendEscaped(body, a.file, 255);
  body.push_back(f->typeByte);
  AppendEscaped(body, a.element, 255);
  AppendEscaped(body, a.sub, 255);
  if (!r.read) body.insert(body.end(), size_t(2) * r.count, 0x80);
  body.insert(body.end(), {0x10, 0x03});
  body.insert(body.end(), t.session.plcVariant == 0 ? 1 : 2, 0x80);
  return Framed(t, body);
}

int16_t CreateType21(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily21, kind, items);
}

}  // namespace kiltrum
