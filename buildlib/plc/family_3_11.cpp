// PLC types 3 (codes 60: variant 0, 62: variant 2; stations 00-31) and 11 (61: variant 1,
// 63: variant 3; no station).
#include "buildlib/plc/family_3_11.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Takes a device from its spelled name to the text of its request frame. CheckType3 pads the name
// to a fixed width, and the later steps read digits by position, so they need a checked name.
// NormaliseType3 then moves the name on by the item's Sequence and sets its BitMask, folding a
// read bit into its word. MergeTestType3 compares two such names and answers 0 for the same place,
// 1 for the next one and -1 otherwise. BuildFrameType3 writes the frame for a start name and a
// count. kFamily3 hands these steps to CreateDevices.
bool IsWordName(const char* name) { return name[0] == 'W' || name[0] == 'T'; }
size_t LettersOf(const char* name) { return IsWordName(name) ? 2 : 1; }
bool IsDecimalTimer(const char* name) { return name[0] == 'T'; }

// The four characters of an input or output: a unit 0-4, a digit ("A" allowed behind unit 0),
// and a point 00-95.
bool IsInputOutput(const char* d) {
  if (d[0] < '0' || d[0] > '4') return false;
  // "0A95" passes and "1A00" fails. The letter is taken in this position alone, so the point
  // digits stay decimal.
  if (!IsDecimalChar(d[1]) && !(d[1] == 'A' && d[0] == '0')) return false;
  return IsDecimalChar(d[2]) && IsDecimalChar(d[3]) && ParseDecimalDigits(d + 2, 2) <= 95;
}

// The number compared by the merge test: hexadecimal digits (decimal for TC; the X/Y characters
// read as hexadecimal keep their order).
uint32_t NumberOf(const char* name) {
  // The digit count comes from the name's length because it varies: WM has three digits, WR four
  // and an L1 name five, its leading 1 included. TC0010 gives 10, WR0010 gives 16.
  const size_t l = LettersOf(name);
  const size_t digits = NameLength(name) - l;
  return IsDecimalTimer(name) ? ParseDecimalDigits(name + l, digits)
                              : ParseHexDigits(name + l, digits);
}

bool IsBitName(const char* name) { return !IsWordName(name); }

// Gives an item its position in an event frame. The written-bit branch relies on Sequence starting
// at 1: points 1 to 8 lie in byte 1, point 9 opens byte 2.
void EventJoin3(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  if (IsBitName(item.Name) && !item.IsRead()) {
    // Written bits fill the data bytes from the most significant bit on.
    ++units;
    item.FramePosition = uint16_t((item.Sequence - 1u) / 8 + 1);
    return;
  }
  // Here a mask other than 0xFFFF means a read bit whose name is already folded, so M0003 and
  // M000A both read M0000 and share a unit. A word takes a new unit even when its name repeats.
  if (item.BitMask == 0xFFFF || item.NameText() != previous.NameText()) ++units;
  item.FramePosition = units;
}

// WR begins with W and so gets 29; 128 is for the bit area R.
uint16_t Limit3(const DeviceItem& item) { return item.Name[0] == 'R' ? 128 : 29; }

const PlcFamily kFamily3 = {.normalise = NormaliseType3, .mergeTest = MergeTestType3,
                            .buildFrame = BuildFrameType3, .cyclicLimit = Limit3,
                            .eventJoin = EventJoin3};

// The two code characters of a device field.
const char* CodeOf(const char* name, bool read) {
  // Word areas use one code for reading and writing. Reading an L, M, X or Y bit uses the code of
  // the matching word area, since the bit is picked out of a word by its mask; writing has a bit
  // code of its own.
  if (name[0] == 'W') {
    switch (name[1]) {
      case 'R': return "0A";
      case 'X': return "08";
      case 'Y': return "09";
      case 'M': return "0C";
      case 'L': return "0B";
      default: return "20";  // WN
    }
  }
  switch (name[0]) {
    case 'L': return read ? "0B" : "03";
    case 'M': return read ? "0C" : "04";
    case 'R': return "02";
    case 'X': return read ? "08" : "00";
    case 'Y': return read ? "09" : "01";
    default: return "0D";  // TC
  }
}

}  // namespace

// Returns 0 and leaves the name padded in place, or -1. The buffer must have room for six
// characters and the terminator.
int16_t CheckType3(const BuildSession&, char* name) {
  const size_t length = NameLength(name);
  const char a = name[0], b = name[1];
  const bool two = a == 'W' || (a == 'T' && b == 'C');
  if (a == 'T' && b != 'C') return -1;
  const size_t letters = two ? 2 : 1;
  // Names are five characters, six when the second letter is R, X, Y, C or N; a six-character
  // L name is L1 and the number of its extension area.
  const bool six = two && (b == 'R' || b == 'X' || b == 'Y' || b == 'C' || b == 'N');
  // Decided before padding, because the general rule allows an L name five characters. L10000 to
  // L103FF pass as they stand.
  if (a == 'L' && length == 6) {
    return b == '1' && AllChars(name, 2, 6, IsHexChar) && ParseHexDigits(name + 2, 4) <= 0x3FF ? 0
                                                                                                : -1;
  }
  const size_t width = six ? 6 : 5;
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  const char* d = name + letters;
  // Inputs, outputs and TC have digit rules of their own and must be settled before the general
  // hexadecimal test below, which would let an input point such as 0F through.
  if ((a == 'X' || a == 'Y') || (two && (b == 'X' || b == 'Y'))) return IsInputOutput(d) ? 0 : -1;
  if (two && b == 'C') return AllChars(d, 0, 4, IsDecimalChar) && ParseDecimalDigits(d, 4) <= 8263 ? 0 : -1;
  if (!AllChars(name, letters, width, IsHexChar)) return -1;
  const uint32_t n = ParseHexDigits(d, width - letters);
  if (!two) {
    if (a == 'L' || a == 'M') return n < 0x3FFF ? 0 : -1;
    if (a == 'R') return n < 0x800 ? 0 : -1;
    return -1;
  }
  switch (b) {
    case 'M': case 'L': return n < 0x3FF ? 0 : -1;
    // Two ranges are accepted, 0000-C3FF and F000-F1FF; the gap between them is refused.
    case 'R': return n <= 0xF1FF && (n < 0xC400 || n > 0xEFFF) ? 0 : -1;
    case 'N': return n <= 0x7FFF ? 0 : -1;
    default: return -1;
  }
}

// Must run once per item, as it changes the name: a second run would add the Sequence offset
// again.
int16_t NormaliseType3(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool word = IsWordName(item.Name);
  if (k > 1) {
    const size_t l = LettersOf(item.Name);
    const int digits = int(NameLength(item.Name) - l);
    // The offset is Sequence - 1, so WR000F with Sequence 2 becomes WR0010. The digit count is
    // kept, which MergeTestType3 depends on when it compares lengths.
    const uint32_t n = NumberOf(item.Name) + k - 1u;
    if (IsDecimalTimer(item.Name))
      SetNameF(item, "%.*s%0*u", int(l), item.Name, digits, n);
    else
      SetNameF(item, "%.*s%0*X", int(l), item.Name, digits, n);
    // A run that walks past the end of its area is caught here, since the advanced name is held to
    // the same rules as a typed one.
    if (!Recheck(t, item, CheckType3)) return kPointOutOfRange;
    const uint16_t limit = word ? (item.IsRead() ? 29 : 19) : 128;
    if (k > limit) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (!word && item.IsRead()) {
    const size_t last = NameLength(item.Name) - 1;
    // M001A gives mask 0x0400 and the name M0010. The mask has to be taken first, because the next
    // line overwrites the digit it comes from.
    item.BitMask = uint16_t(1u << ParseHexDigits(item.Name + last, 1));
    item.Name[last] = '0';
  } else if (!word) {
    // A written bit is placed by its order in the run, not by its address: Sequence 1 gives 0x80,
    // 8 gives 0x01 and 9 gives 0x80 again, matching the byte position set in EventJoin3.
    item.BitMask = uint16_t(0x80u >> ((k - 1u) % 8));
  }
  return 0;
}

int16_t MergeTestType3(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const size_t l = LettersOf(item.Name);
  if (LettersOf(previous.Name) != l || std::memcmp(previous.Name, item.Name, l) != 0) return -1;
  // Keeps L names apart from L1 names, which share the first letter but are one character longer.
  if (NameLength(previous.Name) != NameLength(item.Name)) return -1;
  // Folded read bits end in 0, so the next word lies 16 further on: M0010 follows M0000. The order
  // of the arguments matters, as a descending pair gives -1.
  const uint32_t step = IsWordName(item.Name) ? 1 : 16;
  return NumberOf(item.Name) == NumberOf(previous.Name) + step ? 1 : -1;
}

plat::Bytes BuildFrameType3(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  // string_view::copy writes no terminator; the zeroed seventeenth byte supplies it.
  r.name.copy(name, 16);
  const uint16_t variant = t.session.plcVariant & 3;
  const bool word = IsWordName(name);
  plat::Bytes body = {0x02, '0'};
  if (variant == 0 || variant == 2) AppendHexByte(body, r.station);
  AppendText(body, "FFFF0000");
  body.push_back(variant <= 1 ? '4' : 'A');
  body.push_back(r.read ? '0' : '2');
  AppendText(body, CodeOf(name, r.read));
  // The number padded to six characters; a bit read names its word without the bit digit.
  const size_t l = LettersOf(name);
  std::string digits(name + l);
  if (IsDecimalTimer(name)) {
    char hex[8];
    // The timer number is decimal in the name but hexadecimal in the frame: TC0100 is sent as
    // 000064.
    std::snprintf(hex, sizeof hex, "%04X", unsigned(ParseDecimalDigits(name + l, 4) & 0xFFFF));
    digits = hex;
  } else if (!word && r.read && !digits.empty()) {
    // M0010 becomes 001 and is sent as 000001; L10010 becomes 1001 and is sent as 001001.
    digits.pop_back();
  }
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  AppendText(body, digits);
  AppendHexByte(body, uint8_t(r.count));
  // A word reserves four placeholder characters, bits two for each started group of eight, so 9
  // bits reserve four.
  if (!r.read) body.insert(body.end(), word ? 4u * r.count : 2u * ((r.count + 7u) / 8), 0x80);
  body.insert(body.end(), {0x82, 0x82, '\r'});
  return Framed(t, body);
}

int16_t CreateType3(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily3, kind, items);
}

}  // namespace kiltrum
