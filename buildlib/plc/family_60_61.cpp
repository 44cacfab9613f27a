// PLC types 60 (codes C6, C8, CA, CB: variants 0-3) and 61 (C7, C9, CC: variants 0, 1, 3).
// Names: a letter and four hexadecimal digits, a trailing "W" for the word form of a bit area
// (its number counts 16-bit words). Stations 01-90, read as decimal by the frames.
#include "buildlib/plc/family_60_61.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/merge_blocks.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks, normalises and frames the points of two PLC types that share names, ranges and merge
// test but differ in addresses, run limits and frames. A check rewrites a name with four
// upper-case hexadecimal digits, and the later steps rely on that fixed layout. Normalising moves
// a point to its place in the run, rechecks it and sets its bit mask. The frame builders turn the
// name and the variant into an area address and put placeholders where written data goes. The
// Create functions hand these steps to CreateMergedDevices as a PlcFamily.
struct Range {
  uint32_t low, high;
};
// Accepted numbers by letter and variant (bit numbers for the bit areas, word numbers for N and
// D); up to two ranges each, an empty second range is {1, 0}.
struct LetterRanges {
  char letter;
  Range ranges[4][2];
};
constexpr Range kNone = {1, 0};
const LetterRanges kRanges60[] = {
    {'X', {{{0, 0xFF}, kNone}, {{0, 0x1FF}, kNone}, {{0, 0x7F}, kNone}, {{0, 0x1FF}, kNone}}},
    {'Y', {{{0x400, 0x4FF}, kNone}, {{0x400, 0x5FF}, kNone}, {{0x400, 0x47F}, kNone}, {{0x400, 0x5FF}, kNone}}},
    {'M', {{{0, 0xFF}, kNone}, {{0, 0x1FF}, kNone}, {{0, 0xBF}, kNone}, {{0, 0x1FF}, kNone}}},
    {'K', {{{0, 0xFF}, kNone}, {{0, 0x1FF}, kNone}, {{0, 0x3F}, kNone}, {{0, 0x1FF}, kNone}}},
    {'T', {{{0, 0x7F}, kNone}, {{0, 0xFF}, kNone}, {{0, 0x3F}, kNone}, {{0, 0xFF}, kNone}}},
    {'C', {{{0x100, 0x17F}, kNone}, {{0x100, 0x17F}, kNone}, {{0x100, 0x13F}, kNone}, {{0x100, 0x17F}, kNone}}},
    {'L', {{{0, 0x7FF}, kNone}, {{0, 0x7FF}, kNone}, {kNone, kNone}, {kNone, kNone}}},
    {'N', {{{0, 0x7F}, {0x100, 0x17F}}, {{0, 0x17F}, kNone}, {{0, 0x3F}, {0x100, 0x13F}}, {{0, 0x17F}, kNone}}},
    {'D', {{{0, 0xCFF}, kNone}, {{0, 0xCFF}, {0x1000, 0x1FFF}}, {{0, 0xFF}, {0xC80, 0xCFF}}, {{0, 0xBFF}, {0x1000, 0x1FFF}}}},
};

bool HasWordForm(const char* name) {
  size_t n = NameLength(name);
  return n > 1 && name[n - 1] == 'W';
}
bool IsWordDevice(const char* name) { return name[0] == 'N' || name[0] == 'D' || HasWordForm(name); }
uint32_t NumberOf(const char* name) { return ParseHexDigits(name + 1, 4); }

// Digits of either case are accepted and padded, so X1f becomes X001F. The buffer must hold 7
// bytes: letter, four digits, "W" and the terminator. The rewrite comes before the range test, so
// a refused name can come back changed.
int16_t Check(const BuildSession& s, char* name) {
  uint16_t variant = s.plcVariant & 3;
  size_t length = NameLength(name);
  char letter = name[0];
  bool lSet = variant <= 1;
  bool inSet = letter == 'K' || letter == 'T' || letter == 'C' || letter == 'X' || letter == 'Y' ||
               letter == 'M' || (letter == 'L' && lSet);
  bool word = length > 1 && name[length - 1] == 'W';
  if (!inSet && !((letter == 'N' || letter == 'D') && !word)) return -1;
  if (length < 2) return -1;
  size_t digits = length - 1 - (word ? 1 : 0);
  // "XW" passes the length test but has no digit left. The cap of four digits keeps n within
  // 0xFFFF, so the rewrite below is never cut short.
  if (digits == 0 || digits > 4) return -1;
  uint32_t n = 0;
  for (size_t i = 1; i <= digits; ++i) {
    int v = HexValueAnyCase(name[i]);
    if (v < 0) return -1;
    n = n * 16 + uint32_t(v);
  }
  if (word)
    std::snprintf(name, 7, "%c%04XW", letter, unsigned(n));
  else
    std::snprintf(name, 7, "%c%04X", letter, unsigned(n));
  // The ranges count bits, so a word number is scaled first: in variant 0, X000FW gives 0xF0 and
  // passes, while X0010W gives 0x100 and is refused.
  uint32_t b = word ? 16 * n : n;
  for (const LetterRanges& r : kRanges60) {
    if (r.letter != letter) continue;
    for (const Range& range : r.ranges[variant])
      if (b >= range.low && b <= range.high) return 0;
    return -1;
  }
  return -1;
}

// The 16-bit area address of a name; type 61 when link61.
uint16_t AreaAddress(const BuildSession& s, const char* name, bool link61) {
  uint16_t variant = s.plcVariant & 3;
  uint32_t n = NumberOf(name);
  bool word = HasWordForm(name);
  uint32_t a = 0;
  switch (name[0]) {
    // X and Y words share the base 0x4100 without colliding, because Y numbers start higher:
    // X001FW is 0x411F, Y0040W is 0x4140.
    case 'X': a = word ? 0x4100 + n : (link61 ? 0x0800 : 0xE000) + n; break;
    case 'Y': a = word ? 0x4100 + n : (link61 ? 0x0400 : 0xE400) + n; break;
    case 'M': a = word ? 0x4180 + n : (link61 ? 0x0C00 : 0xF000) + n; break;
    case 'K':
      // K starts right after the last M of the variant, so its base moves with the M range. In
      // variant 2, M ends at 0xBF, which puts K bits at 0xF0C0 and K words at 0x418C.
      if (variant == 0)
        a = word ? 0x4190 + n : (link61 ? 0x0D00 : 0xF100) + n;
      else if (variant == 2)
        a = word ? 0x418C + n : 0xF0C0 + n;
      else
        a = word ? 0x41A0 + n : (link61 ? 0x0E00 : 0xF200) + n;
      break;
    case 'T': a = word ? 0x4240 + n : (link61 ? 0x1800 : 0xFC00) + n; break;
    // The bit bases equal those of T: C numbers begin at 0x100, just past the highest T number,
    // 0xFF.
    case 'C': a = word ? 0x4250 + n : (link61 ? 0x1800 : 0xFC00) + n; break;
    // The halves of L are not adjacent: in type 60, L03FF is 0xC3FF but L0400 is 0xD000. In type
    // 61 both halves start at address 0, and a bit read tells them apart by its function code.
    case 'L':
      if (word)
        a = n < 0x40 ? 0x4000 + n : 0x4040 + n;
      else if (link61)
        a = n < 0x400 ? n : n - 0x400;
      else
        a = n < 0x400 ? 0xC000 + n : 0xCC00 + n;
      break;
    // N00FF is 0x00FF but N0100 is 0x0200; MergeTestType60 keeps a block from crossing this jump.
    case 'N': a = n < 0x100 ? n : n + 0x100; break;
    case 'D':
      switch (variant) {
        case 0: a = n + 0x280; break;
        case 1: a = n < 0x1000 ? n + 0x280 : n; break;
        case 2: a = n < 0xC80 ? n + 0x400 : n - 0x480; break;
        default: a = n < 0x1000 ? n + 0x300 : n; break;
      }
      break;
    default: break;
  }
  return uint16_t(a);
}

// Sequence is the point's place in its run, counted from 1. Only later points are renamed,
// rechecked and held to the run limits here.
int16_t Normalise(const DeviceTables& t, DeviceItem& item, bool type61) {
  uint16_t k = item.Sequence;
  const bool word = IsWordDevice(item.Name);
  if (k > 1) {
    SetNameF(item, "%c%04X%s", item.Name[0], NumberOf(item.Name) + k - 1u,
             HasWordForm(item.Name) ? "W" : "");
    if (!Recheck(t, item, type61 ? CheckType61 : CheckType60)) return kPointOutOfRange;
    if (type61) {
      if (k > (word ? 110 : 128)) return kPointOutOfRange;
    } else if (word) {
      if (k > (item.IsRead() ? 60 : 59)) return kPointOutOfRange;
    } else if (!item.IsRead() || k > 128) {
      // A written bit of type 60 must stand alone: its 0x44 frame has no room for a count or data.
      return kPointOutOfRange;
    }
  }
  // This must come last, since for a read bit it replaces the point's own name with that of its
  // word.
  SetHexBitMask(item, word, type61);
  return 0;
}

void EventJoin61(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinPoint(previous, item, units, !item.IsRead() && !IsWordDevice(item.Name));
}

const PlcFamily kFamily60 = {.normalise = NormaliseType60, .mergeTest = MergeTestType60,
                             .buildFrame = BuildFrameType60, .stationDecimal = true};
const PlcFamily kFamily61 = {.normalise = NormaliseType61, .mergeTest = MergeTestType60,
                             .buildFrame = BuildFrameType61, .stationDecimal = true,
                             .eventJoin = EventJoin61};

}  // namespace

plat::Bytes BuildCommandFrame(const DeviceTables& t, const CommandFrame& f) {
  plat::Bytes body = {uint8_t(f.station + 0x20), 0x01, f.command, f.byte3};
  if (f.lowByteFirst) {
    body.push_back(uint8_t(f.address));
    body.push_back(uint8_t(f.address >> 8));
  } else {
    body.push_back(uint8_t(f.address >> 8));
    body.push_back(uint8_t(f.address));
  }
  body.insert(body.end(), f.tail.begin(), f.tail.end());
  return Framed(t, body);
}

plat::Bytes BuildFunctionFrame(const DeviceTables& t, bool read, uint8_t station, uint8_t function,
                               uint16_t address, uint16_t count, uint16_t dataBytes) {
  plat::Bytes body = {station, function, uint8_t(address >> 8), uint8_t(address),
                      uint8_t(count >> 8), uint8_t(count)};
  if (!read) {
    body.push_back(uint8_t(dataBytes));
    body.insert(body.end(), dataBytes, 0x80);
  }
  body.insert(body.end(), {0x8A, 0x8A});
  return Framed(t, body);
}

void SetHexBitMask(DeviceItem& item, bool word, bool functionLink) {
  item.BitMask = 0xFFFF;
  if (word) return;
  if (item.IsRead()) {
    uint32_t n = NumberOf(item.Name);
    // Reading M0013 gives mask 0x0008 and the name M0010, so bits of one word end up with equal
    // names, which JoinPoint and the merge test compare.
    item.BitMask = uint16_t(1u << (n % 16));
    SetNameF(item, "%c%04X", item.Name[0], n - n % 16);
  } else if (functionLink) {
    item.BitMask = uint16_t(1u << ((item.Sequence - 1u) % 16));
  }
}

void JoinPoint(const DeviceItem& previous, DeviceItem& item, uint16_t& units, bool writtenBit) {
  if (writtenBit) {
    // Units count bits here, as the 0x0F write does; point 17 is unit 17 but sits in data word 2.
    ++units;
    item.FramePosition = uint16_t((item.Sequence - 1u) / 16 + 1);
    return;
  }
  // A read bit named like the previous point shares its unit. A word point takes a new unit even
  // when the name repeats.
  if (item.BitMask == 0xFFFF || item.NameText() != previous.NameText()) ++units;
  item.FramePosition = units;
}

int16_t CheckType60(const BuildSession& s, char* name) { return Check(s, name); }
int16_t CheckType61(const BuildSession& s, char* name) { return Check(s, name); }

int16_t NormaliseType60(const DeviceTables& t, DeviceItem& item) { return Normalise(t, item, false); }
int16_t NormaliseType61(const DeviceTables& t, DeviceItem& item) { return Normalise(t, item, true); }

// Returns the distance in words from previous to item, 0 to 255, or -1 when they cannot share a
// block. The items must come in ascending order.
int16_t MergeTestType60(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  bool word = HasWordForm(item.Name);
  if (HasWordForm(previous.Name) != word) return -1;
  uint32_t a = NumberOf(previous.Name), b = NumberOf(item.Name);
  if (item.Name[0] == 'L') {
    uint32_t boundary = word ? 0x40 : 0x400;
    if (a < boundary && b >= boundary) return -1;
  }
  // L and N need these explicit boundaries because their numbers run on, or nearly so, where the
  // addresses jump. The gaps in the D ranges exceed 255 words, so the distance limit alone splits
  // them.
  if (item.Name[0] == 'N' && a < 0x100 && b >= 0x100) return -1;
  if (b < a) return -1;
  // Read bits already carry the number of their word's first bit, so dividing by 16 gives words:
  // M0010 to M0030 is 2.
  uint32_t d = IsWordDevice(item.Name) ? b - a : (b - a) / 16;
  return d <= 255 ? int16_t(d) : -1;
}

plat::Bytes BuildCommandRequest(const DeviceTables& t, const FrameRequest& r, uint16_t address, bool word,
                                uint8_t writeByte3) {
  CommandFrame f;
  f.station = r.station;
  f.address = address;
  const uint8_t n = uint8_t(r.count);
  // A read keeps the CommandFrame defaults, command 0x40 and byte 3 0x01.
  if (r.read) {
    f.tail = {n, 0x17, 0x89};
  } else {
    f.byte3 = writeByte3;
    if (word) {
      f.command = 0x46;
      f.tail = {n};
      f.tail.insert(f.tail.end(), 2u * r.count, 0x80);
      f.tail.insert(f.tail.end(), {0x17, 0x89});
    } else {
      f.command = 0x44;
      f.tail = {0x17, 0x89};
    }
  }
  return BuildCommandFrame(t, f);
}

plat::Bytes BuildFrameType60(const DeviceTables& t, const FrameRequest& r) {
  // copy() writes no terminator; the zeroed 17th byte ends even a 16-character name.
  char name[17] = {};
  r.name.copy(name, 16);
  return BuildCommandRequest(t, r, AreaAddress(t.session, name, false), IsWordDevice(name),
                             (t.session.plcVariant & 3) <= 1 ? 0x02 : 0x01);
}

plat::Bytes BuildFunctionRequest(const DeviceTables& t, const FrameRequest& r, uint16_t address, bool word,
                                 bool inputBits) {
  if (r.read) {
    const uint8_t function = word ? 0x03 : inputBits ? 0x02 : 0x01;
    // Read bits are merged by word, so the count is scaled back to bits: 2 units ask for 32 bits.
    return BuildFunctionFrame(t, true, r.station, function, address,
                              uint16_t(word ? r.count : 16 * r.count), 0);
  }
  // A bit write counts single bits and rounds its data up to whole bytes: 17 bits take 3.
  return BuildFunctionFrame(t, false, r.station, word ? 0x10 : 0x0F, address, r.count,
                            uint16_t(word ? 2 * r.count : (r.count + 7) / 8));
}

plat::Bytes BuildFrameType61(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  // For word forms this flag has no effect, since BuildFunctionRequest tests word first and picks
  // 0x03.
  const bool inputBits = name[0] == 'X' || (name[0] == 'L' && NumberOf(name) < 0x400);
  return BuildFunctionRequest(t, r, AreaAddress(t.session, name, true), IsWordDevice(name), inputBits);
}

int16_t CreateType60(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily60, kind, items);
}

int16_t CreateType61(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily61, kind, items);
}

}  // namespace kiltrum
