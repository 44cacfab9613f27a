// PLC type 4 (codes 30, 31), stations 01-37 in octal. Devices, all octal: "#" four digits below
// 2200 (read only), "@" six digits 0-177777, "B" and "E" 0000-1777, "T" (or "C", written "T")
// 0000-0777 one element at a time, "W" 0000-0777 (read only), the group byte 0xBA 0000-1577
// (eight bits), bit numbers of six digits beginning with 0 (0-15777; a read is folded into its
// 0xBA group) and a digit followed by "9" and three digits. Frames: "::", station, "?0", the
// command and addresses, placeholders, 0x86 0x86 and CR.
#include "buildlib/plc/family_4.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Turns octal device names into command frames, with KindOf deciding at each step how a name is
// read. CheckType4 pads a name and tests its range. NormaliseType4 then advances it by the item's
// Sequence and turns a bit read into its group name with a mask. MergeTestType4 tells whether two
// normalised names are equal or adjacent, and BuildFrameType4 writes the command with the first
// and last address of the run. The steps share no state beyond the item itself; the constant table
// kFamily4 passes them to CreateDevices.
constexpr char kGroup = char(0xBA);

// The kind fixes the digit count, the range test and the command of a name. Area covers both B and
// E, so code that must tell those apart also compares the first character.
enum class Kind4 { None, Word, At, Area, Timer, Timers, Group, BitNumber, Nine };

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

Kind4 KindOf(const char* name) {
  const char c = name[0];
  // 9 is not an octal digit, so it cannot be the second character of a valid bit number and is
  // enough to tell the two forms apart. A one-digit name has the terminator there and counts as a
  // bit number.
  if (IsDigitChar(c)) return name[1] == '9' ? Kind4::Nine : Kind4::BitNumber;
  switch (c) {
    case '#': return Kind4::Word;
    case '@': return Kind4::At;
    case 'B': case 'E': return Kind4::Area;
    case 'T': case 'C': return Kind4::Timer;
    case 'W': return Kind4::Timers;
    // The constant is cast to char so that this case matches whether char is signed or not.
    case kGroup: return Kind4::Group;
    default: return Kind4::None;
  }
}

bool Octal(const char* name, size_t from, size_t to) { return AllChars(name, from, to, IsOctalChar); }

// Start address of a checked name and its digit count.
uint32_t AddressOf(const char* name, size_t& digits) {
  // Reads fixed columns, so the name must already be padded. For Nine the number starts behind the
  // two prefix characters, which are not part of the address.
  switch (KindOf(name)) {
    case Kind4::At: digits = 6; return ParseOctalDigits(name + 1, 6);
    case Kind4::Nine: digits = 3; return ParseOctalDigits(name + 2, 3);
    case Kind4::BitNumber: digits = 6; return ParseOctalDigits(name, 6);
    default: digits = 4; return ParseOctalDigits(name + 1, 4);
  }
}

std::string Octal(uint32_t value, size_t digits) {
  char buf[16];
  // The width is a minimum: a value too large for it prints longer, as 01000 does in three digits,
  // and the range check then refuses the name.
  std::snprintf(buf, sizeof buf, "%0*o", int(digits), value);
  return buf;
}

const PlcFamily kFamily4 = {.normalise = NormaliseType4, .mergeTest = MergeTestType4,
                            .buildFrame = BuildFrameType4, .frameLimit = 32};

}  // namespace

// Returns 0 with the name padded in place, or -1. The kind is taken before padding, since the
// padded width depends on it.
int16_t CheckType4(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  if (length == 0) return -1;
  const Kind4 kind = KindOf(name);
  size_t width = 5, letters = 1;
  if (kind == Kind4::At) {
    width = 7;
  } else if (kind == Kind4::BitNumber) {
    width = 6;
    letters = 0;
  } else if (kind == Kind4::Nine) {
    // A short name of this form is refused instead of padded, because zeros put in behind its
    // first digit would part it from the 9.
    if (length != 5) return -1;
  }
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  switch (kind) {
    case Kind4::Word:
      // 1152 is octal 2200, so 2177 is the last number accepted.
      return Octal(name, 1, 5) && ParseOctalDigits(name + 1, 4) < 1152 ? 0 : -1;
    // A leading 0 or 1 bounds the six octal digits at 177777, which is 65535.
    case Kind4::At: return Octal(name, 1, 7) && name[1] <= '1' ? 0 : -1;
    case Kind4::Area: return Octal(name, 1, 5) && name[1] <= '1' ? 0 : -1;
    case Kind4::Timer:
      if (!Octal(name, 1, 5) || name[1] != '0') return -1;
      // Both spellings become T here, so C5 and T5 compare equal in the merge test.
      name[0] = 'T';
      return 0;
    case Kind4::Timers: return Octal(name, 1, 5) && name[1] == '0' ? 0 : -1;
    case Kind4::Group: return Octal(name, 1, 5) && ParseOctalDigits(name + 1, 4) <= 01577 ? 0 : -1;
    // This bound also keeps the first digit 0, which lets the group name and the write command
    // drop it.
    case Kind4::BitNumber: return Octal(name, 0, 6) && ParseOctalDigits(name, 6) <= 015777 ? 0 : -1;
    case Kind4::Nine: return Octal(name, 2, 5) ? 0 : -1;
    default: return -1;
  }
}

int16_t NormaliseType4(const DeviceTables& t, DeviceItem& item) {
  const Kind4 kind = KindOf(item.Name);
  if (kind == Kind4::None) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  const bool bitRead = kind == Kind4::BitNumber && item.IsRead();
  if (k > 1) {
    size_t digits = 0;
    uint32_t next = AddressOf(item.Name, digits) + k - 1u;
    // A written bit and a timer go one to a frame, so a later point of a run is refused.
    if ((kind == Kind4::BitNumber && !item.IsRead()) || kind == Kind4::Timer) return kPointOutOfRange;
    if (kind == Kind4::BitNumber)
      item.SetName(Octal(next, 6));
    else if (kind == Kind4::Nine)
      item.SetName(std::string(item.Name, 2) + Octal(next, 3));
    else
      item.SetName(item.Name[0] + Octal(next, digits));
    // The range is tested on the advanced number before a bit is folded. Bit reads may run to 128
    // points, other kinds to 32.
    if (!Recheck(t, item, CheckType4) || k > (bitRead ? 128 : 32)) return kPointOutOfRange;
  }
  if (!item.IsRead() && (kind == Kind4::Word || kind == Kind4::Timers)) return kPointOutOfRange;
  item.BitMask = 0xFFFF;
  if (bitRead) {
    // 000123 gives mask 0x08 from its last digit and group 0012 from the four middle ones. The
    // mask comes first because SetName replaces the digits.
    item.BitMask = uint16_t(1u << ((item.Name[5] - '0') & 7));
    item.SetName(std::string(1, kGroup) + std::string(item.Name + 1, 4));
  }
  return 0;
}

int16_t MergeTestType4(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const Kind4 kind = KindOf(item.Name);
  // A timer joins nothing but an equal name. The first-character test keeps B and E apart.
  if (kind == Kind4::Timer || KindOf(previous.Name) != kind || previous.Name[0] != item.Name[0])
    return -1;
  // Names of this form extend a run just when both begin with 0.
  if (kind == Kind4::Nine && (item.Name[0] != '0' || previous.Name[0] != '0')) return -1;
  size_t digits = 0;
  return AddressOf(item.Name, digits) == AddressOf(previous.Name, digits) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType4(const DeviceTables& t, const FrameRequest& r) {
  const std::string name(r.name);
  if (name.empty()) return {};
  const Kind4 kind = KindOf(name.c_str());
  size_t digits = 0;
  const uint32_t first = AddressOf(name.c_str(), digits);
  // The frame names both ends of the run, so count must be at least 1; a count of 1 repeats the
  // start address.
  const std::string last = Octal(first + r.count - 1u, digits);
  const std::string start = Octal(first, digits);
  plat::Bytes body;
  AppendText(body, "::");
  AppendHexByte(body, r.station);
  AppendText(body, "?0");
  size_t data = 0;  // placeholder bytes of a write
  switch (kind) {
    // #0010 with count 3 gives RSM00100012.
    case Kind4::Word: AppendText(body, "RSM" + start + last); break;
    case Kind4::Timers: AppendText(body, "MTC" + start + last); break;
    case Kind4::At:
      AppendText(body, std::string(r.read ? "R" : "W") + "FLF1" + start + last);
      data = 2u * r.count;
      break;
    case Kind4::Area:
    case Kind4::Group: {
      // The group byte stays internal; in the frame the area is written as A, as in MRGA0012A0013.
      std::string letter = kind == Kind4::Group ? "A" : name.substr(0, 1);
      AppendText(body, std::string(r.read ? "M" : "W") + "RG" + letter + start + letter + last);
      data = 2u * r.count;
      break;
    }
    case Kind4::Nine:
      // The two prefix characters are repeated before the last address: 09010 with count 2 reads
      // as MRG0901009011.
      AppendText(body, std::string(r.read ? "M" : "W") + "RG" + name.substr(0, 5) +
                           name.substr(0, 2) + last);
      data = 2u * r.count;
      break;
    case Kind4::Timer:
      // No last address is sent, in keeping with the one-element rule in NormaliseType4.
      AppendText(body, (r.read ? "MRLT" : "SRT") + start);
      data = 1;
      break;
    case Kind4::BitNumber:
      // A bit read arrives here as a group, so this command serves writes alone. The leading 0 is
      // left out.
      AppendText(body, "SRR" + name.substr(1, 5));
      data = 1;
      break;
    default: return {};
  }
  // Some cases above set data for reads too; it counts only for a write.
  if (!r.read) body.insert(body.end(), data, 0x80);
  body.insert(body.end(), {0x86, 0x86, 0x0D});
  return Framed(t, body);
}

int16_t CreateType4(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily4, kind, items);
}

}  // namespace kiltrum
