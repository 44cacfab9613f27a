// PLC type 55 (code FF), stations 02-10 sent as one byte. Bit forms name a byte and an octal bit
// ("I05.3"; "I", "Q" bytes 00-15, "M" 00-31, "SM" 000-549, "V" 00000-10239); word forms put "W"
// after the letters and name an even byte ("IW04", "SMW030", "VW00010"); "T" and "C" with three
// digits are a timer's or counter's status, with "W" its value; "AIW" and "AQW" are the analogue
// input (read only) and output (write only) words. Bit reads are read through their words.
#include "buildlib/plc/family_55.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// The unit decides how a name is written and stepped: Bit adds "." and an octal digit, Word counts
// in even bytes except for timers and counters, and Status can only be read.
enum class Unit55 { Bit, Word, Status };

// Frame room per point: the longest single request (a timer value write, 44 bytes) fits.
constexpr uint32_t kFrameRoom55 = 48;

struct Form55 {
  size_t letters;  // characters in front of the number ("W" included)
  size_t digits;
  // Inclusive: a byte number, or for "T" and "C" the number of the timer or counter.
  uint32_t maximum;
  Unit55 unit;
  uint8_t area;
};

// Reads the leading letters only, so it also works on names not yet checked. f is left untouched
// when the result is false.
bool FormOf(const char* name, Form55& f) {
  auto starts = [name](const char* p) { return std::strncmp(name, p, std::strlen(p)) == 0; };
  // Longer prefixes have to be tried first: "SMW030" also starts with "SM" and would otherwise be
  // taken for a bit form.
  if (starts("AIW")) f = {3, 2, 62, Unit55::Word, 0x06};
  else if (starts("AQW")) f = {3, 2, 62, Unit55::Word, 0x07};
  else if (starts("SMW")) f = {3, 3, 548, Unit55::Word, 0x05};
  else if (starts("SM")) f = {2, 3, 549, Unit55::Bit, 0x05};
  else {
    const char c = name[0];
    const bool word = c != '\0' && name[1] == 'W';
    switch (c) {
      case 'I': f = {1, 2, 15, Unit55::Bit, 0x81}; break;
      case 'Q': f = {1, 2, 15, Unit55::Bit, 0x82}; break;
      case 'M': f = {1, 2, 31, Unit55::Bit, 0x83}; break;
      case 'V': f = {1, 5, 10239, Unit55::Bit, 0x84}; break;
      case 'T': f = {1, 3, 255, Unit55::Status, 0x1F}; break;
      case 'C': f = {1, 3, 255, Unit55::Status, 0x1E}; break;
      default: return false;
    }
    // A "W" changes the unit and the letter count but keeps the digits and area code of the
    // letter.
    if (word) {
      f.letters = 2;
      f.unit = Unit55::Word;
      if (c != 'T' && c != 'C') f.maximum -= 1;  // the last even byte
    }
  }
  return true;
}

bool IsTimerCounter(const char* name) { return name[0] == 'T' || name[0] == 'C'; }
bool IsAnalogue(const char* name) { return name[0] == 'A'; }
// Timers and counters are numbered one by one, so odd numbers are valid for their value words.
bool EvenBytes(const char* name) { return !IsTimerCounter(name); }

// Relies on the full digit width that CheckType55 writes into the name.
uint32_t NumberOf(const char* name, const Form55& f) { return ParseDecimalDigits(name + f.letters, f.digits); }

// The name of a form with a number (and bit, for bit forms).
std::string Compose(const char* name, const Form55& f, uint32_t number, uint32_t bit) {
  char buf[32];
  if (f.unit == Unit55::Bit)
    std::snprintf(buf, sizeof buf, "%.*s%0*u.%u", int(f.letters), name, int(f.digits), number, bit);
  else
    std::snprintf(buf, sizeof buf, "%.*s%0*u", int(f.letters), name, int(f.digits), number);
  return buf;
}

const PlcFamily kFamily55 = {.normalise = NormaliseType55, .mergeTest = MergeTestType55,
                             .buildFrame = BuildFrameType55, .frameLimit = 32,
                             .stationDecimal = true};

}  // namespace

// Pads the number to the width of its form and writes the name back, "I5.3" as "I05.3" and "IW4"
// as "IW04". The functions below find the bit digit by position and depend on this.
int16_t CheckType55(const BuildSession&, char* name) {
  Form55 f{};
  if (!FormOf(name, f)) return -1;
  const std::string text(name, NameLength(name));
  size_t end = f.unit == Unit55::Bit ? text.find('.', f.letters) : text.size();
  // Refuses a bit form without ".", a name without digits and one with too many digits.
  if (end == std::string::npos || end == f.letters || end - f.letters > f.digits) return -1;
  if (!AllChars(name, f.letters, end, IsDecimalChar)) return -1;
  uint32_t number = ParseDecimalDigits(name + f.letters, end - f.letters);
  uint32_t bit = 0;
  if (f.unit == Unit55::Bit) {
    // Exactly one octal digit may follow the point.
    if (text.size() != end + 2 || !IsOctalChar(text[end + 1])) return -1;
    bit = uint32_t(text[end + 1] - '0');
  }
  if (number > f.maximum) return -1;
  if (f.unit == Unit55::Word && EvenBytes(name) && number % 2 != 0) return -1;
  std::snprintf(name, 17, "%s", Compose(name, f, number, bit).c_str());
  return 0;
}

// Advances the name to the point's place, refuses forbidden directions, then checks the range. A
// read bit is finally replaced by its word and a mask. Protection is tested before range, so a
// point failing both reports the protection.
int16_t NormaliseType55(const DeviceTables& t, DeviceItem& item) {
  Form55 f{};
  if (!FormOf(item.Name, f)) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  uint32_t number = NumberOf(item.Name, f);
  uint32_t bit = f.unit == Unit55::Bit ? uint32_t(item.Name[f.letters + f.digits + 1] - '0') : 0;
  if (k > 1) {
    if (f.unit == Unit55::Bit) {
      // Bits run on across bytes: I05.6 at Sequence 4 is 5 * 8 + 6 + 3 = 49, which is I06.1.
      uint32_t b = number * 8 + bit + k - 1u;
      number = b / 8;
      bit = b % 8;
    } else {
      // Words step by two bytes, so IW04 at Sequence 3 becomes IW08; timers and counters step by
      // one.
      number += IsTimerCounter(item.Name) ? k - 1u : 2u * (k - 1u);
    }
    item.SetName(Compose(item.Name, f, number, bit));
  }
  const bool sm = item.Name[0] == 'S';
  if (!item.IsRead() && ((IsAnalogue(item.Name) && item.Name[1] == 'I') || f.unit == Unit55::Status ||
                         (sm && number < 30)))
    return kWriteProtected;
  if (item.IsRead() && IsAnalogue(item.Name) && item.Name[1] == 'Q') return kReadProtected;
  if (k > 1) {
    // A bit write takes a single point, while bit reads may run to 128 and the other units to 32.
    uint16_t limit = f.unit != Unit55::Bit ? 32 : item.IsRead() ? 128 : 1;
    if (!Recheck(t, item, CheckType55) || k > limit) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (item.IsRead() && f.unit == Unit55::Bit) {
    // The word starts at the even byte, and a bit of the odd byte first lands in the upper half:
    // I05.3 gives 0x0800 and the name IW04. Models that are not little-endian swap the halves,
    // giving 0x0008.
    uint16_t mask = uint16_t(1u << ((bit & 7) + (number % 2 ? 8 : 0)));
    if (!t.session.IsLittleEndianModel()) mask = uint16_t(mask << 8 | mask >> 8);
    item.BitMask = mask;
    char buf[32];
    // Clearing the lowest bit of the number gives the even byte, so even V10239 maps to VW10238,
    // the last valid word.
    std::snprintf(buf, sizeof buf, "%.*sW%0*u", int(f.letters), item.Name, int(f.digits), number & ~1u);
    item.SetName(buf);
  }
  return 0;
}

int16_t MergeTestType55(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  Form55 a{}, b{};
  if (!FormOf(previous.Name, a) || !FormOf(item.Name, b)) return -1;
  if (previous.Name[0] != item.Name[0] || a.unit != b.unit || a.letters != b.letters) return -1;
  // Three letters occur in AIW, AQW and SMW; the second letter keeps analogue inputs and outputs
  // apart.
  if (a.letters == 3 && previous.Name[1] != item.Name[1]) return -1;
  // Bits still named as bits at this point are writes, and each needs its own request. Read bits
  // already carry word names and merge as words.
  if (b.unit == Unit55::Bit) return -1;
  // VW00012 follows VW00010, but TW011 follows TW010.
  uint32_t step = IsTimerCounter(item.Name) ? 1 : 2;
  return NumberOf(item.Name, b) == NumberOf(previous.Name, a) + step ? 1 : -1;
}

plat::Bytes BuildFrameType55(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  Form55 f{};
  if (!FormOf(name, f)) return {};
  const bool timer = name[0] == 'T', counter = name[0] == 'C';
  const bool bitWrite = !r.read && f.unit == Unit55::Bit;
  const uint32_t number = NumberOf(name, f);
  // Byte areas are addressed in bits: IW04 becomes 32 and I05.3 becomes 43. Timers and counters
  // send their plain number.
  uint32_t address = number;
  if (f.unit == Unit55::Bit)
    address = number * 8 + uint32_t(name[f.letters + f.digits + 1] - '0');
  else if (!timer && !counter)
    address = number * 8;
  const uint16_t n = r.count;
  uint8_t dataPart = 0;
  if (!r.read)
    dataPart = uint8_t(bitWrite ? 5 : timer ? 4 + 5 * n : counter ? 4 + 3 * n : 4 + 2 * n);
  uint8_t transport = timer ? 0x1F : counter ? 0x1E : IsAnalogue(name) ? 0x04 : bitWrite ? 0x01 : 0x02;
  // Ordinary words are requested as bytes, so the quantity doubles; the other kinds count units.
  uint16_t quantity = (timer || counter || IsAnalogue(name) || bitWrite) ? n : uint16_t(2 * n);

  plat::Bytes body = {0x68, 0, 0, 0x68, r.station, 0x00, 0x6C, 0x32, 0x01, 0x03, 0x00, 0xA1, 0xA1,
                      0x00, 0x0E, 0x00, dataPart, uint8_t(r.read ? 0x04 : 0x05), 0x01, 0x12, 0x0A,
                      0x10, transport, uint8_t(quantity >> 8), uint8_t(quantity), 0x00,
                      uint8_t(name[0] == 'V' ? 1 : 0), f.area, uint8_t(address >> 16),
                      uint8_t(address >> 8), uint8_t(address)};
  if (!r.read) {
    // The length in bits of the same data: 40 per timer, 24 per counter, 16 per word.
    uint16_t bits = uint16_t(bitWrite ? 1 : timer ? 40 * n : counter ? 24 * n : 16 * n);
    body.insert(body.end(), {0x00, uint8_t(bitWrite ? 0x03 : 0x04), uint8_t(bits >> 8), uint8_t(bits)});
    for (uint16_t i = 0; i < n; ++i) {
      if (bitWrite)
        body.push_back(0x80);
      else if (timer)
        body.insert(body.end(), {0x00, 0x00, 0x00, 0x80, 0x80});
      else if (counter)
        body.insert(body.end(), {0x00, 0x80, 0x80});
      else
        body.insert(body.end(), {0x80, 0x80});
    }
  }
  // Counts from the station byte on and must be taken before the two closing bytes are added. A
  // read gives 31 - 4 = 27; a write of 32 timers gives 31 + 4 + 160 - 4 = 191, which still fits
  // one byte.
  const uint8_t length = uint8_t(body.size() - 4);
  body[1] = body[2] = length;
  body.push_back(f.unit == Unit55::Status ? 0x8C : 0x8B);
  body.push_back(0x16);
  return Framed(t, body);
}

int16_t CreateType55(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // A single write takes up to 44 bytes (a timer's value), more than the usual 40 per point.
  return CreateWith(t, kFamily55, kind == 0 ? BuildEventFrames : BuildSortedCyclicFrames, items,
                    kFrameRoom55);
}

}  // namespace kiltrum
