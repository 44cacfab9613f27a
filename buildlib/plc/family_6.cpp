// PLC type 6 (code 70); stations 01-63, carried in the frames as their two characters.
#include "buildlib/plc/family_6.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

enum class Area { Relay, DT, FL, LD, EV, None };

// The second letter decides between a word area and a relay: LD is the word area, L followed by
// anything else a relay. An empty name falls to None.
Area AreaOf(const char* name) {
  switch (name[0]) {
    case 'D': return name[1] == 'T' ? Area::DT : Area::None;
    case 'F': return name[1] == 'L' ? Area::FL : Area::None;
    case 'E': return name[1] == 'V' ? Area::EV : Area::None;
    case 'L': return name[1] == 'D' ? Area::LD : Area::Relay;
    case 'X': case 'Y': case 'R': return Area::Relay;
    default: return Area::None;
  }
}

// Widths include the letters. The default covers LD and EV (two letters, three digits) and relays
// (letter, three-digit word, hexadecimal bit).
size_t WidthOf(Area a) {
  switch (a) {
    case Area::DT: return 6;
    case Area::FL: return 7;
    default: return 5;
  }
}

// A relay name joins a decimal word and a hexadecimal bit: R012F is word 12, bit 15. Both readers
// need the padded form.
uint32_t WordOf(const char* name) { return ParseDecimalDigits(name + 1, 3); }
uint32_t BitOf(const char* name) { return ParseHexDigits(name + 4, 1); }
// The number of a word-area name.
uint32_t NumberOf(const char* name) {
  return ParseDecimalDigits(name + 2, WidthOf(AreaOf(name)) - 2);
}

bool RelayWordInRange(char letter, uint32_t word) {
  switch (letter) {
    case 'X': case 'Y': return word <= 511;
    case 'L': return word <= 639;
    default: return word <= 886 || (word >= 900 && word <= 910);
  }
}

// Relay reads fetch whole words, so neighbours whose first four characters match, such as R0123
// and R012F, share a unit. Written relays and word areas take one unit a point.
void EventJoin6(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  const bool relayRead = AreaOf(item.Name) == Area::Relay && item.IsRead();
  if (!relayRead || std::memcmp(item.Name, previous.Name, 4) != 0) ++units;
  item.FramePosition = units;
}

uint16_t Limit6(const DeviceItem& item) { return AreaOf(item.Name) == Area::EV ? 24 : 27; }

const PlcFamily kFamily6 = {.normalise = NormaliseType6, .mergeTest = MergeTestType6,
                            .buildFrame = BuildFrameType6, .cyclicLimit = Limit6,
                            .eventJoin = EventJoin6};

}  // namespace

// Returns 0 or -1 and pads name in place between letters and digits: R1F becomes R001F.
int16_t CheckType6(const BuildSession&, char* name) {
  const Area area = AreaOf(name);
  if (area == Area::None) return -1;
  const size_t width = WidthOf(area);
  const size_t letters = area == Area::Relay ? 1 : 2;
  const size_t length = NameLength(name);
  if (length > width || PadDeviceDigits(name, length, width, letters) != 0) return -1;
  switch (area) {
    case Area::Relay:
      return AllChars(name, 1, 4, IsDecimalChar) && RelayWordInRange(name[0], WordOf(name)) &&
                     IsHexChar(name[4])
                 ? 0
                 : -1;
    case Area::DT:
    case Area::LD:
    case Area::EV: return AllChars(name, 2, width, IsDecimalChar) ? 0 : -1;
    case Area::FL: return AllChars(name, 2, 7, IsDecimalChar) && NumberOf(name) <= 32764 ? 0 : -1;
    default: return -1;
  }
}

int16_t NormaliseType6(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const Area area = AreaOf(item.Name);
  if (k > 1) {
    if (area == Area::Relay) {
      // The bit carries into the word: R012E with Sequence 4 gives 14 + 3 = 17, so word 13, bit 1
      // and name R0131.
      uint32_t b = BitOf(item.Name) + k - 1u;
      SetNameF(item, "%c%03u%X", item.Name[0], WordOf(item.Name) + b / 16, b % 16);
      // A relay write lists its points one by one and sends their count as one hexadecimal digit;
      // it may hold at most 8.
      if (!item.IsRead() && k > 8) return kPointOutOfRange;
    } else {
      SetNameF(item, "%.2s%0*u", item.Name, int(WidthOf(area) - 2), NumberOf(item.Name) + k - 1u);
    }
    // Catches a number that outgrew its digits, as DT9999 plus one, and a relay word beyond its
    // range.
    if (!Recheck(t, item, CheckType6)) return kPointOutOfRange;
    if (area == Area::Relay) {
      if (k > 128) return kPointOutOfRange;
    } else if (k > (!item.IsRead() ? 24 : area == Area::EV ? 24 : 27)) {
      return kPointOutOfRange;
    }
  }
  item.BitMask = area == Area::Relay && item.IsRead() ? uint16_t(1u << BitOf(item.Name)) : 0xFFFF;
  return 0;
}

int16_t MergeTestType6(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const Area area = AreaOf(item.Name);
  // Comparing the letter keeps X apart from Y, which share an area; comparing the area keeps L
  // relays apart from LD.
  if (previous.Name[0] != item.Name[0] || AreaOf(previous.Name) != area) return -1;
  if (area == Area::Relay) {
    const uint32_t a = WordOf(previous.Name), b = WordOf(item.Name);
    // Two relays in one word return 0, as that word is already in the run; R012F and R0130 return
    // 1.
    return b == a ? 0 : b == a + 1 ? 1 : -1;
  }
  return NumberOf(item.Name) == NumberOf(previous.Name) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType6(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const Area area = AreaOf(name);
  const uint32_t n = r.count;
  plat::Bytes body = {'%'};
  AppendHexByte(body, r.station);
  body.push_back('#');
  char text[32];
  if (area == Area::Relay && !r.read) {
    // Every point by its own name: the entries of the frame so far, then the point being added.
    AppendText(body, "WCP");
    std::snprintf(text, sizeof text, "%X", unsigned(n & 0xF));
    AppendText(body, text);
    constexpr size_t kHead = 2 + 8;  // length word, "%", station, "#", "WCP", count
    // Copies the entries already in the frame without its old head, whose count has changed, and
    // without the three closing bytes, which are added again at the end. A change to the head or
    // to the closing bytes must be matched here.
    if (r.current.size() > kHead + 3)
      body.insert(body.end(), r.current.begin() + kHead, r.current.end() - 3);
    const char* entry = r.item ? r.item->Name : name;
    body.insert(body.end(), entry, entry + 5);
    body.push_back(0x80);
  } else if (area == Area::Relay) {
    // Start and end word, four digits each: X0120 with 3 units gives RCCX00120014. The bit digit
    // is left out.
    std::snprintf(text, sizeof text, "RCC%c0%.3s%04u", name[0], name + 1,
                  unsigned(WordOf(name) + n - 1));
    AppendText(body, text);
  } else if (area == Area::EV) {
    std::snprintf(text, sizeof text, "%cK0%.3s%04u", r.read ? 'R' : 'W', name + 2,
                  unsigned(NumberOf(name) + n - 1));
    AppendText(body, text);
    if (!r.read) body.insert(body.end(), 4 * n, 0x80);
  } else {
    const uint32_t s = NumberOf(name);
    // Start and end number, five digits each: a read of 3 units from DT0100 gives RDD0010000102.
    std::snprintf(text, sizeof text, "%cD%c%05u%05u", r.read ? 'R' : 'W',
                  area == Area::DT ? 'D' : area == Area::FL ? 'F' : 'L', unsigned(s),
                  unsigned(s + n - 1));
    AppendText(body, text);
    if (!r.read) body.insert(body.end(), 4 * n, 0x80);
  }
  body.insert(body.end(), {0x83, 0x83, 0x0D});
  return Framed(t, body);
}

int16_t CreateType6(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily6, kind, items);
}

}  // namespace kiltrum
