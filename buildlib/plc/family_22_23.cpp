// PLC types 22 (code E0, stations 01-90) and 23 (code E1, stations 00-90); stations are read as
// decimal by the frames. Names are six characters: one letter and five digits, or two letters
// (G and SP areas) and four; digits are octal except for the byte area A (hexadecimal).
#include "buildlib/plc/family_22_23.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/merge_blocks.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// "CT" counts as two letters although kAreas22 has no such area, so there FindArea finds nothing
// instead of reading the name as area "C".
size_t LettersOf(const char* name) {
  bool two = name[0] == 'G' || (name[0] == 'S' && name[1] == 'P') || (name[0] == 'C' && name[1] == 'T');
  return two ? 2 : 1;
}

const OctalArea* FindArea(const OctalFamily& f, const char* name) {
  size_t letters = LettersOf(name);
  // Both the length and the letters must match, otherwise "S" would also take names of the "SP"
  // area. The result points into the family's table, which lets MergeTestOctal compare areas by
  // address.
  for (const OctalArea& a : f.areas)
    if (std::strlen(a.letters) == letters && std::strncmp(a.letters, name, letters) == 0) return &a;
  return nullptr;
}

uint32_t NumberOf(const OctalArea& area, const char* name) {
  size_t letters = std::strlen(area.letters);
  return area.unit == AreaUnit::Byte ? ParseHexDigits(name + letters, 6 - letters)
                                     : ParseOctalDigits(name + letters, 6 - letters);
}

// Keeps the name at six characters while the number fits. One past R77777 gives "R100000", seven
// characters, which CheckOctalName refuses.
void SetNumber(const OctalArea& area, DeviceItem& item, uint32_t n) {
  if (area.unit == AreaUnit::Byte)
    SetNameF(item, "%s%05X", area.letters, n);
  else if (std::strlen(area.letters) == 2)
    SetNameF(item, "%s%04o", area.letters, n);
  else
    SetNameF(item, "%s%05o", area.letters, n);
}

// The octal areas of types 22 and 23 (addresses: command-letter link, function link).
const OctalArea kAreas22[] = {
    {"I", AreaUnit::Bit, 01777, {0xE000, 0x0800}, 0x02, false},
    {"Q", AreaUnit::Bit, 01777, {0xE800, 0x0800}, 0x01, false},
    {"M", AreaUnit::Bit, 03777, {0xF000, 0x0C00}, 0x01, false},
    {"T", AreaUnit::Bit, 0377, {0xFC00, 0x1800}, 0x01, false},
    {"C", AreaUnit::Bit, 0377, {0xFD00, 0x1900}, 0x01, false},
    {"R", AreaUnit::Word, 077777, {0, 0}, 0x03, false},
    {"S", AreaUnit::Bit, 01777, {0xF800, 0x1400}, 0x01, false},
    {"SP", AreaUnit::Bit, 0777, {0xFE00, 0x0C00}, 0x02, false},
    {"GI", AreaUnit::Bit, 03777, {0xC000, 0}, 0x02, false},
    {"GQ", AreaUnit::Bit, 03777, {0xD000, 0}, 0x01, false},
    {"A", AreaUnit::Byte, 0xFFFF, {0, 0}, 0x43, false},
};
const OctalFamily kOctal22 = {kAreas22, false, false, {}, CheckType22};
// Differs from type 22 in using the function link, which selects the second address offset, other
// run limits and other frames.
const OctalFamily kOctal23 = {kAreas22, true, false, {}, CheckType23};

// The family table's hook has no parameter for the area table, so this binds kOctal23.
void EventJoin23(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinOctalPoint(kOctal23, previous, item, units);
}

const PlcFamily kFamily22 = {.normalise = NormaliseType22, .mergeTest = MergeTestType22,
                             .buildFrame = BuildFrameType22, .stationDecimal = true};
// Can share MergeTestType22 because that test looks only at the areas and word boundaries, which
// are the same for both types. It needs its own merge test if either comes to differ.
const PlcFamily kFamily23 = {.normalise = NormaliseType23, .mergeTest = MergeTestType22,
                             .buildFrame = BuildFrameType23, .stationDecimal = true,
                             .eventJoin = EventJoin23};

}  // namespace

int16_t CheckOctalName(const OctalFamily& f, char* name) {
  size_t length = NameLength(name);
  if (length > 6) return -1;
  size_t letters = LettersOf(name);
  // Padding comes before the area lookup and the digit test because both rely on the six-character
  // layout.
  if (PadDeviceDigits(name, length, 6, letters) != 0) return -1;
  const OctalArea* area = FindArea(f, name);
  if (!area) return -1;
  // Every later step reads the digits as upper-case hexadecimal or as octal: nothing else passes.
  if (!AllChars(name, letters, 6, area->unit == AreaUnit::Byte ? IsHexChar : IsOctalChar)) return -1;
  return NumberOf(*area, name) <= area->max ? 0 : -1;
}

// Moves the name to the point numbered Sequence, checks the run limits of the link, then sets the
// mask and, for a read bit, the name of the first bit of its word.
int16_t NormaliseOctal(const OctalFamily& f, const DeviceTables& t, DeviceItem& item) {
  const OctalArea* area = FindArea(f, item.Name);
  if (!area) return kPointOutOfRange;
  const uint16_t k = item.Sequence;
  if (k > 1) {
    // The moved number can leave the area, so the family's own check runs again before any limit
    // is applied.
    SetNumber(*area, item, NumberOf(*area, item.Name) + k - 1u);
    if (!Recheck(t, item, f.check)) return kPointOutOfRange;
    bool tooMany;
    if (f.functionLink) {
      tooMany = k > (area->unit == AreaUnit::Word ? 110 : 128);
    } else {
      switch (area->unit) {
        case AreaUnit::Word: tooMany = k > (item.IsRead() ? 60 : 59); break;
        case AreaUnit::Byte: tooMany = k > 119; break;
        // The command-letter bit write has no count field, so runs of written bits are refused on
        // that link.
        default: tooMany = !item.IsRead() || k > 128; break;
      }
    }
    if (tooMany) return kPointOutOfRange;
  }
  if (!item.IsRead() && f.inputsWriteProtected && area->input) return kWriteProtected;
  item.BitMask = 0xFFFF;
  if (item.IsRead()) {
    if (area->unit == AreaUnit::Byte) {
      // Two bytes share a word: an odd byte number selects the high half, an even one the low
      // half. The name stays that of the byte.
      item.BitMask = (ParseHexDigits(item.Name + 5, 1) & 1) ? 0xFF00 : 0x00FF;
    } else if (area->unit == AreaUnit::Bit) {
      // I00025 is 21 in decimal: bit 5, so the mask is 0x0020 and the name becomes I00020. The
      // number is read before the name is changed.
      uint32_t n = NumberOf(*area, item.Name);
      item.BitMask = uint16_t(1u << (n % 16));
      SetNumber(*area, item, n - n % 16);
    }
  } else if (area->unit == AreaUnit::Bit && f.functionLink) {
    // A bit written on the function link is placed by its position in the run, not by its device
    // number: the 18th point uses bit 1.
    item.BitMask = uint16_t(1u << ((k - 1u) % 16));
  }
  return 0;
}

// Returns the distance from the previous point: words for bit areas, and the area's own units for
// words and bytes. From M00020 to M00060 is 32 bits, so 2. It gives -1 when the points cannot be
// merged, including when the order descends or the distance exceeds 255.
int16_t MergeTestOctal(const OctalFamily& f, const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const OctalArea* a = FindArea(f, previous.Name);
  const OctalArea* b = FindArea(f, item.Name);
  if (!a || a != b) return -1;
  uint32_t from = NumberOf(*a, previous.Name), to = NumberOf(*b, item.Name);
  if (to < from) return -1;
  if (b->unit == AreaUnit::Word)
    for (uint32_t boundary : f.wordBoundaries)
      if (from < boundary && to >= boundary) return -1;
  uint32_t d = b->unit == AreaUnit::Bit ? (to - from) / 16 : to - from;
  return d <= 255 ? int16_t(d) : -1;
}

// Returns 0 for an unknown area, which is also the address of R00000, so callers must look up the
// area themselves to tell the two apart. M00020 is 0xF010 on the command link and 0x0C10 on the
// function link.
uint16_t OctalAddress(const OctalFamily& f, const char* name) {
  const OctalArea* area = FindArea(f, name);
  if (!area) return 0;
  return uint16_t(int64_t(NumberOf(*area, name)) + area->offset[f.functionLink ? 1 : 0]);
}

plat::Bytes BuildOctalFrame(const OctalFamily& f, const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const OctalArea* area = FindArea(f, name);
  if (!area) return {};
  const uint16_t address = OctalAddress(f, name);
  const uint16_t n = r.count;
  if (f.functionLink) {
    switch (area->unit) {
      case AreaUnit::Byte:
        return BuildFunctionFrame(t, r.read, r.station, r.read ? 0x43 : 0x47, address, n, n);
      case AreaUnit::Word:
        return BuildFunctionFrame(t, r.read, r.station, r.read ? 0x03 : 0x10, address, n,
                                  uint16_t(2 * n));
      default:
        // Bit reads count words, hence 16*n bits; bit writes count single bits, and 10 of them
        // need (10 + 7) / 8 = 2 data bytes.
        return BuildFunctionFrame(t, r.read, r.station, r.read ? area->readFunction : 0x0F,
                                  address, uint16_t(r.read ? 16 * n : n), uint16_t((n + 7) / 8));
    }
  }
  CommandFrame c;
  c.station = r.station;
  c.address = address;
  const uint8_t count = uint8_t(n);
  if (area->unit == AreaUnit::Byte) {
    c.lowByteFirst = true;
    c.command = r.read ? 0x50 : 0x51;
    c.tail = {count, 0x00};
    if (!r.read) c.tail.insert(c.tail.end(), n, 0x80);
    c.tail.insert(c.tail.end(), {0x17, 0x89});
  } else if (r.read) {
    // Words and bits share this read, since NormaliseOctal has already moved read bits to the
    // start of their word.
    c.command = 0x40;
    c.tail = {count, 0x17, 0x89};
  } else if (area->unit == AreaUnit::Word) {
    c.command = 0x46;
    c.tail = {count};
    c.tail.insert(c.tail.end(), 2u * n, 0x80);
    c.tail.insert(c.tail.end(), {0x17, 0x89});
  } else {
    // This frame carries neither a count nor data bytes, so it can address one bit only.
    c.command = 0x44;
    c.tail = {0x17, 0x89};
  }
  return BuildCommandFrame(t, c);
}

void JoinOctalPoint(const OctalFamily& f, const DeviceItem& previous, DeviceItem& item,
                    uint16_t& units) {
  const OctalArea* area = FindArea(f, item.Name);
  // The flag is set just for bit writes on the function link; a name with no area leaves it false.
  JoinPoint(previous, item, units,
            f.functionLink && !item.IsRead() && area && area->unit == AreaUnit::Bit);
}

// The routines from here on bind a family's area table, because the signatures used by PlcFamily
// and OctalFamily do not pass one.
int16_t CheckType22(const BuildSession&, char* name) { return CheckOctalName(kOctal22, name); }
int16_t CheckType23(const BuildSession&, char* name) { return CheckOctalName(kOctal23, name); }
int16_t NormaliseType22(const DeviceTables& t, DeviceItem& item) {
  return NormaliseOctal(kOctal22, t, item);
}
int16_t NormaliseType23(const DeviceTables& t, DeviceItem& item) {
  return NormaliseOctal(kOctal23, t, item);
}
int16_t MergeTestType22(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTestOctal(kOctal22, previous, item);
}
plat::Bytes BuildFrameType22(const DeviceTables& t, const FrameRequest& r) {
  return BuildOctalFrame(kOctal22, t, r);
}
plat::Bytes BuildFrameType23(const DeviceTables& t, const FrameRequest& r) {
  return BuildOctalFrame(kOctal23, t, r);
}
// Both types go through the merging creation routine, which is where the distances from
// MergeTestOctal are needed.
int16_t CreateType22(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily22, kind, items);
}
int16_t CreateType23(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily23, kind, items);
}

}  // namespace kiltrum
