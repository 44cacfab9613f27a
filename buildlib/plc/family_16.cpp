// PLC type 16 (code 41); stations 00-99, carried in the frames as their two characters.
#include "buildlib/plc/family_16.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks, steps, merges and frames the device names of this PLC type. FormOf sorts a name by its
// letters, and the check, the stepping, the merge test and the frame code all branch on that form.
// CheckType16 brings a name to a fixed width, and the later steps rely on it because they read
// digits at fixed positions. NormaliseType16 then moves the name to its point and reduces a bit
// read to its word before names are compared or framed.
enum class Form { Bit, WordPoint, WordB, TwoWord, None };

// strchr also finds the terminator of its string, so without the test for '\0' an empty name would
// count as a bit device.
bool IsBitLetter(char c) { return c != '\0' && std::strchr("ABDFKM", c) != nullptr; }
bool IsTwoWordPair(const char* n) {
  static const char* const kPairs[] = {"TR", "TS", "CR", "CS", "BD"};
  for (const char* p : kPairs)
    if (n[0] == p[0] && n[1] == p[1]) return true;
  return false;
}

// The order of the tests matters: "BD0010" starts with the bit letter B and "WB0010" with W, so
// the two-letter forms are tried first. A bit letter followed by D, as in "MD", has no form and
// CheckType16 refuses it.
Form FormOf(const char* name) {
  if (IsTwoWordPair(name)) return Form::TwoWord;
  if (name[0] == 'W' && name[1] == 'B') return Form::WordB;
  if (name[0] == 'W') return Form::WordPoint;
  if (IsBitLetter(name[0]) && name[1] != 'D') return Form::Bit;
  return Form::None;
}

// "W" registers with the numbers 33 and 34 hold two words per point.
bool IsTwoWordDevice(const char* name) {
  const Form f = FormOf(name);
  return f == Form::TwoWord ||
         (f == Form::WordPoint && name[1] == '3' && (name[2] == '3' || name[2] == '4'));
}

// The number that the frames address and the merge test steps: the word of a bit device, the
// number behind the point of "Wnn.", the number behind the two letters otherwise.
uint32_t NumberOf(const char* name) {
  switch (FormOf(name)) {
    // "M012F" gives 12; the last character is the bit digit and stays out of the number.
    case Form::Bit: return ParseDecimalDigits(name + 1, 3);
    case Form::WordPoint: return ParseDecimalDigits(name + 4, 4);
    default: return ParseDecimalDigits(name + 2, 4);
  }
}

// In a frame, 29 two-word points are 116 data bytes and 32 single words are 64. NormaliseType16
// holds the same two limits for stepped word points.
uint16_t Limit16(const DeviceItem& item) { return IsTwoWordDevice(item.Name) ? 29 : 32; }

const PlcFamily kFamily16 = {.normalise = NormaliseType16, .mergeTest = MergeTestType16,
                             .buildFrame = BuildFrameType16, .cyclicLimit = Limit16};

}  // namespace

int16_t CheckType16(const BuildSession&, char* name) {
  const size_t length = NameLength(name);
  switch (FormOf(name)) {
    case Form::Bit:
      if (length > 5 || PadDeviceDigits(name, length, 5, 1) != 0) return -1;
      return AllChars(name, 1, 4, IsDecimalChar) && IsHexChar(name[4]) ? 0 : -1;
    case Form::WordPoint: {
      if (length < 5 || length > 8 || name[3] != '.' || !AllChars(name, 1, 3, IsDecimalChar))
        return -1;
      const uint32_t reg = ParseDecimalDigits(name + 1, 2);
      // Registers 24 and 30 to 99 pass; 25 to 29 and everything below 24 are refused.
      if (reg != 24 && reg < 30) return -1;
      // The digits behind the point are padded to four.
      if (PadDeviceDigits(name, length, 8, 4) != 0) return -1;
      return AllChars(name, 4, 8, IsDecimalChar) ? 0 : -1;
    }
    case Form::WordB:
      if (length > 6 || PadDeviceDigits(name, length, 6, 2) != 0) return -1;
      return AllChars(name, 2, 6, IsDecimalChar) && NumberOf(name) < 1000 ? 0 : -1;
    case Form::TwoWord:
      if (length > 6 || PadDeviceDigits(name, length, 6, 2) != 0) return -1;
      return AllChars(name, 2, 6, IsDecimalChar) ? 0 : -1;
    default: return -1;
  }
}

int16_t NormaliseType16(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const Form form = FormOf(item.Name);
  if (k > 1) {
    if (form == Form::Bit) {
      // The hexadecimal bit digit carries into the decimal word: point 2 of "M012F" gives b = 16,
      // so word 13, bit 0, "M0130". A carry past word 999 makes the name six characters long,
      // which CheckType16 refuses.
      const uint32_t b = ParseHexDigits(item.Name + 4, 1) + k - 1u;
      SetNameF(item, "%c%03u%X", item.Name[0], NumberOf(item.Name) + b / 16, b % 16);
    } else if (form == Form::WordPoint) {
      SetNameF(item, "%.4s%04u", item.Name, NumberOf(item.Name) + k - 1u);
    } else {
      SetNameF(item, "%.2s%04u", item.Name, NumberOf(item.Name) + k - 1u);
    }
    if (!Recheck(t, item, CheckType16)) return kPointOutOfRange;
    const uint16_t limit = form == Form::Bit ? 128 : IsTwoWordDevice(item.Name) ? 29 : 32;
    if (k > limit) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  // Bit 0 gives mask 0x8000 and bit F gives 0x0001. A bit write keeps its bit digit and the full
  // mask.
  if (form == Form::Bit && item.IsRead()) {
    // Bits count from the word's most significant bit; the point reads its word.
    item.BitMask = uint16_t(1u << (15 - ParseHexDigits(item.Name + 4, 1)));
    // With the bit digit cleared, reads of bits in one word have equal names, so MergeTestType16
    // returns 0 for them.
    item.Name[4] = '0';
  }
  return 0;
}

// Returns 0 for the same name, 1 for the next number of the same device and -1 when the item
// cannot join. The register digits count as part of the device, so W30.0005 does not continue
// W31.0004.
int16_t MergeTestType16(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const Form form = FormOf(item.Name);
  if (FormOf(previous.Name) != form || previous.Name[0] != item.Name[0]) return -1;
  if (form != Form::Bit && previous.Name[1] != item.Name[1]) return -1;
  if (form == Form::WordPoint && previous.Name[2] != item.Name[2]) return -1;
  return NumberOf(item.Name) == NumberOf(previous.Name) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType16(const DeviceTables& t, const FrameRequest& r) {
  // copy() writes no terminator; the zero fill and the 17th character supply it.
  char name[17] = {};
  r.name.copy(name, 16);
  const Form form = FormOf(name);
  plat::Bytes body = {':'};
  AppendText(body, r.read ? "00" : "01");
  AppendHexByte(body, r.station);
  AppendText(body, "00");
  static const struct {
    const char* device;
    uint8_t code;
  } kCodes[] = {{"M", 0x01}, {"K", 0x02}, {"F", 0x03}, {"A", 0x04}, {"D", 0x05}, {"B", 0x00},
                {"BD", 0x0E}, {"CS", 0x0C}, {"CR", 0x0D}, {"TS", 0x0A}, {"TR", 0x0B},
                {"WB", 0x00}};
  uint8_t code = 0;
  if (form == Form::WordPoint) {
    // The register number is itself the device code: W30 is sent as 0x1E.
    code = uint8_t(ParseDecimalDigits(name + 1, 2));
  } else {
    // Comparing the letter count as well keeps "BD" from matching the entry "B".
    const size_t letters = form == Form::Bit ? 1 : 2;
    for (const auto& c : kCodes)
      if (std::strlen(c.device) == letters && std::strncmp(name, c.device, letters) == 0) code = c.code;
  }
  AppendHexByte(body, code);
  // The frame counts bytes: three points of TR give 12, three plain words give 6.
  const uint16_t count = uint16_t(r.count * (IsTwoWordDevice(name) ? 4 : 2));
  // A read declares just the four bytes of address and count; a write adds its data, so one word
  // gives 2 + 4 = 6.
  AppendHexByte(body, uint8_t(r.read ? 4 : count + 4));
  const uint32_t number = NumberOf(name);
  // Low byte first: number 300 (0x012C) goes out as 0x2C, then 0x01.
  AppendHexByte(body, uint8_t(number));
  AppendHexByte(body, uint8_t(number >> 8));
  AppendHexByte(body, uint8_t(count));
  AppendHexByte(body, uint8_t(count >> 8));
  // Each data byte takes two characters in the ASCII frame, hence two placeholders per byte.
  if (!r.read) body.insert(body.end(), 2u * count, 0x80);
  body.insert(body.end(), {'\r', '\n'});
  return Framed(t, body);
}

int16_t CreateType16(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily16, kind, items);
}

bool IsDoubleWordType16(std::string_view n) {
  // The name starts at index 3, behind two station characters and "~". An index past the end
  // yields '\0', so a short text simply fails to match.
  auto at = [&](size_t i) { return i < n.size() ? n[i] : '\0'; };
  return at(3) == 'T' || at(3) == 'C' || at(4) == 'D' ||
         (at(3) == 'W' && at(4) == '3' && (at(5) == '3' || at(5) == '4'));
}

}  // namespace kiltrum
