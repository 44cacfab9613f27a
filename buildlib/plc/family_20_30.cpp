// PLC types 20 (codes C0: variant 0, ASCII; C5: variant 1, binary) and 30 (code C1, ASCII with
// monitor registration), stations 00-37 in octal, left as typed. A name is a letter and four
// hexadecimal digits; the bit letters "PKVTCLXYM" ("P" excepted) also take a trailing "W" for
// the 16-bit word that holds bits number*16 to number*16+15. Bit reads are read through their
// words.
#include "buildlib/plc/family_20_30.h"

#include <algorithm>
#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

struct Device20 {
  char letter;
  bool bit;
  // For a bit device this is the highest bit number, so CheckType20 compares a word name as
  // number*16: X007FW gives 0x7F0 and passes the limit 0x7FF, X0080W gives 0x800 and fails.
  uint32_t maximum;
  uint16_t base;  // binary area base, times the unit of the address
};

const Device20 kDevices20[] = {
    {'X', true, 0x7FF, 0x100}, {'Y', true, 0x7FF, 0x100}, {'M', true, 0x7FF, 0x180},
    {'L', true, 0x7FF, 0x80},  {'K', true, 0x2FF, 0x20},  {'V', true, 0xFF, 0x50},
    {'C', true, 0xFFFF, 0x60}, {'T', true, 0xFFFF, 0x60}, {'P', true, 0xFFFF, 0},
    {'D', false, 0x2FFF, 0x1000}, {'R', false, 0x7FF, 0x800}, {'S', false, 0x3FF, 0x200},
    {'B', false, 0x1FFF, 0x4000}, {'N', false, 0xFFFF, 0x600},
};

// Letters match exactly, so a lower-case device letter finds no entry and CheckType20 refuses the
// name.
const Device20* DeviceOf(char letter) {
  for (const Device20& d : kDevices20)
    if (d.letter == letter) return &d;
  return nullptr;
}

bool HasWordSuffix(const char* name) { return NameLength(name) == 6 && name[5] == 'W'; }
// A bit letter without "W": a single bit.
bool IsBitItem(const char* name) {
  const Device20* d = DeviceOf(name[0]);
  return d && d->bit && !HasWordSuffix(name);
}
// Reads a fixed four digits after the letter, so the name must already have the padded form that
// CheckType20 writes.
uint32_t NumberOf(const char* name) { return ParseHexDigits(name + 1, 4); }

// Largest run of words one point may span. The values must stay in step with the frameLimit of the
// family tables below: 64 for the binary variant of type 20, 58 for its ASCII variant and for type
// 30.
uint16_t GroupLimit(const BuildSession& s) { return s.plcType == 20 && s.plcVariant == 1 ? 64 : 58; }

// ASCII frame: "::", station, "?1", the command and operands, 0x86 0x86 CR.
plat::Bytes AsciiFrame(const DeviceTables& t, uint8_t station, const std::string& command) {
  plat::Bytes body;
  AppendText(body, "::");
  AppendHexByte(body, station);
  AppendText(body, "?1" + command);
  body.insert(body.end(), {0x86, 0x86, 0x0D});
  return Framed(t, body);
}

std::string Hex4(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// The range is sent as first and last number, without the "W": a read of 3 words from D0010
// becomes "RDRD00100012". A name shorter than five characters gives an empty frame.
plat::Bytes PlainAscii(const DeviceTables& t, const FrameRequest& r) {
  const std::string name(r.name.substr(0, 5));
  if (name.size() < 5) return {};
  const std::string end = Hex4(NumberOf(name.c_str()) + r.count - 1u);
  // Reads must be handled before the bit test: NormaliseType20 renames a read bit to its word
  // without adding "W", so IsBitItem would still take that name for a single bit.
  if (r.read) return AsciiFrame(t, r.station, "RDR" + name + end);
  if (IsBitItem(std::string(r.name).c_str()))
    return AsciiFrame(t, r.station, "SRR" + name + std::string(1, char(0x80)));
  std::string data(size_t(4) * r.count, char(0x80));
  return AsciiFrame(t, r.station, "WDR" + name + end + data);
}

// Binary frame: 0, 0, the byte count from offset 4 (low byte first), the command and data.
plat::Bytes BinaryFrame(const DeviceTables& t, const plat::Bytes& fromCommand, size_t counted) {
  plat::Bytes body(4 + fromCommand.size(), 0);
  body[2] = uint8_t(counted);
  body[3] = uint8_t(counted >> 8);
  std::copy(fromCommand.begin(), fromCommand.end(), body.begin() + 4);
  return Framed(t, body);
}

// Expects a word number, which is what read bits carry after NormaliseType20: X0012 gives 0x100 +
// 0x12 = 0x112.
uint16_t WordAddress(const char* name) {
  const Device20* d = DeviceOf(name[0]);
  return uint16_t(NumberOf(name) + (d ? d->base : 0));
}

bool SameStationAndGroup(const DeviceTables&, const DeviceItem& previous, const DeviceItem& item) {
  return SameGroupAndStation(previous, item);
}

const PlcFamily kFamily20Ascii = {.normalise = NormaliseType20, .mergeTest = MergeTestType20,
                                  .buildFrame = BuildFrameType20, .frameLimit = 58};
// Only the binary variant sets randomJoin: its cyclic list accepts unrelated addresses, so points
// need to share just the group and station, not be neighbours.
const PlcFamily kFamily20Binary = {.normalise = NormaliseType20, .mergeTest = MergeTestType20,
                                   .buildFrame = BuildFrameType20, .frameLimit = 64,
                                   .randomJoin = SameStationAndGroup};
const PlcFamily kFamily30 = {.normalise = NormaliseType20, .mergeTest = MergeTestType20,
                             .buildFrame = BuildFrameType30, .frameLimit = 58};

}  // namespace

// Rewrites the name in place as the letter, four upper-case digits and the optional "W", so the
// buffer needs room for 17 characters. "M7fw" becomes "M007FW". The other routines depend on these
// fixed columns.
int16_t CheckType20(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  if (length < 2 || length > 6) return -1;
  const Device20* d = DeviceOf(name[0]);
  if (!d) return -1;
  if (name[length - 1] == 'w') name[length - 1] = 'W';
  const bool word = name[length - 1] == 'W';
  if (word && (!d->bit || d->letter == 'P')) return -1;
  const size_t digits = length - 1 - (word ? 1 : 0);
  // Four digits at most, so "X12345" is refused although its length of 6 is allowed, and "XW" is
  // refused for having no digit.
  if (digits < 1 || digits > 4) return -1;
  uint32_t value = 0;
  for (size_t i = 1; i <= digits; ++i) {
    int v = HexValueAnyCase(name[i]);
    if (v < 0) return -1;
    value = value * 16 + uint32_t(v);
  }
  if ((word ? value * 16 : value) > d->maximum) return -1;
  std::snprintf(name, 17, "%c%04X%s", d->letter, unsigned(value), word ? "W" : "");
  return 0;
}

// Moves the name to the point numbered Sequence in a run, checks the run against the limits, then
// turns a read bit into its word and a mask. A Sequence of 0 or 1 leaves the number as it is.
int16_t NormaliseType20(const DeviceTables& t, DeviceItem& item) {
  if (!DeviceOf(item.Name[0])) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  const bool bit = IsBitItem(item.Name);
  if (k > 1) {
    SetNameF(item, "%c%04X%s", item.Name[0], NumberOf(item.Name) + k - 1u,
             HasWordSuffix(item.Name) ? "W" : "");
    // A bit write addresses a single point, so a run of bits is accepted for reads only, up to 128
    // of them.
    if (bit && (!item.IsRead() || k > 128)) return kPointOutOfRange;
    if (!bit && k > GroupLimit(t.session)) return kPointOutOfRange;
    // The moved name can pass the end of the area or grow to five digits, and CheckType20 refuses
    // both.
    if (!Recheck(t, item, CheckType20)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  if (bit && item.IsRead()) {
    // The last digit is the bit within the word and the first three are the word number: X0123
    // gives mask 0x0008 and the name X0012. The mask must be taken before the rename drops that
    // digit. A written bit keeps its own name and the mask 0xFFFF.
    item.BitMask = uint16_t(1u << (ParseHexDigits(item.Name + 4, 1) & 0xF));
    SetNameF(item, "%c0%.3s", item.Name[0], item.Name + 1);
  }
  return 0;
}

int16_t MergeTestType20(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  // Five characters are compared so that "X0012", left by a read bit, and "X0012W", a word point,
  // count as the same word.
  if (std::memcmp(previous.Name, item.Name, 5) == 0) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  return NumberOf(item.Name) == NumberOf(previous.Name) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType20(const DeviceTables& t, const FrameRequest& r) {
  if (t.session.plcVariant != 1) return PlainAscii(t, r);
  const std::string name(r.name);
  if (name.size() < 5) return {};
  const uint16_t address = WordAddress(name.c_str());
  if (r.item && (r.item->Flags & 0x80)) {
    // A cyclic read is a random-read list: the earlier addresses stay, the newest is added.
    plat::Bytes data;
    // The frame in progress: its length word, 0, 0, the byte count, then from the command on.
    if (r.current.size() >= 10)
      data.assign(r.current.begin() + 6, r.current.end() - 2);
    else
      data = {0x22};
    // The new address goes after those kept from the frame in progress, whose last two bytes (the
    // old count and 0) were cut off above, so that the pair stands once, at the end.
    const uint16_t a = WordAddress(r.item->Name);
    data.insert(data.end(), {uint8_t(a), uint8_t(a >> 8)});
    // Taken before the closing pair is added, because the byte count of a list leaves that pair
    // out: one address counts 3 bytes, two count 5.
    const size_t counted = data.size();
    data.insert(data.end(), {uint8_t(r.count), 0x00});
    return BinaryFrame(t, data, counted);
  }
  if (r.read) {
    return BinaryFrame(t, {0x1C, uint8_t(address), uint8_t(address >> 8), uint8_t(r.count), 0x00}, 5);
  }
  if (IsBitItem(name.c_str())) {
    const Device20* d = DeviceOf(name[0]);
    // Bit writes use bit addresses, so the word base is scaled by 16: X0123 gives 0x123 + 0x1000 =
    // 0x1123, which is bit 3 of word 0x112.
    const uint16_t bitAddress = uint16_t(NumberOf(name.c_str()) + (d ? d->base : 0) * 16u);
    return BinaryFrame(t, {0x21, uint8_t(bitAddress), uint8_t(bitAddress >> 8), 0x80}, 4);
  }
  plat::Bytes data = {0x1D, uint8_t(address), uint8_t(address >> 8)};
  data.insert(data.end(), size_t(2) * r.count, 0x80);
  return BinaryFrame(t, data, data.size());
}

// A registration frame carries the names of the list, and the execution frame is a bare "RDM" that
// names no device. Requests that are neither fall back to the plain ASCII read or write.
plat::Bytes BuildFrameType30(const DeviceTables& t, const FrameRequest& r) {
  if (r.list & kListRegistration) {
    std::string command = "RDA";
    char count[3];
    // The count is sent as one less than the number of entries, in two hexadecimal digits: three
    // names start with "RDA02".
    FormatHexByte(uint8_t(r.entries.size() - 1), count);
    command.append(count, 2);
    for (const std::string& e : r.entries) command += e.substr(0, 5);
    return AsciiFrame(t, r.station, command);
  }
  if (r.list & kListExecution) return AsciiFrame(t, r.station, "RDM");
  return PlainAscii(t, r);
}

int16_t CreateType20(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  const PlcFamily& family = t.session.plcVariant == 1 ? kFamily20Binary : kFamily20Ascii;
  return CreateWith(t, family, kind == 0 ? BuildEventFrames : BuildSortedCyclicFrames, items);
}

int16_t CreateType30(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateListedDevices(t, kFamily30, kind, items, 4, 99, 0);
}

}  // namespace kiltrum
