// PLC types 10 (code 21) and 52 (code 24); stations 00-31, carried in the frames as their two
// characters.
#include "buildlib/plc/family_10_52.h"

#include <cstring>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// The letter areas share one kind; code that must tell them apart looks at the first character of
// the name again.
enum class Kind { Channel, Letter, DM, EM, Timer, Counter, TimerFlag, CounterFlag, Clock, None };

bool IsLetterArea(char c, bool type52) {
  return type52 ? (c == 'A' || c == 'H' || c == 'W') : (c == 'G' || c == 'A');
}

// Sorts by the first characters only and proves nothing about the rest, which is left to Check.
// CLOCK has to be tested before the switch, where its C would make it a counter.
Kind KindOf(const char* name, bool type52) {
  const char c = name[0];
  if (IsDecimalChar(c)) return Kind::Channel;
  if (std::strncmp(name, "CLOCK", 5) == 0) return Kind::Clock;
  switch (c) {
    case 'T': return name[1] == 'F' ? Kind::TimerFlag : Kind::Timer;
    case 'C': return name[1] == 'F' ? Kind::CounterFlag : Kind::Counter;
    case 'D': return Kind::DM;
    case 'E': return Kind::EM;
    default: return IsLetterArea(c, type52) ? Kind::Letter : Kind::None;
  }
}

bool IsFlag(Kind k) { return k == Kind::TimerFlag || k == Kind::CounterFlag; }
bool IsChannelKind(Kind k) { return k == Kind::Channel || k == Kind::Letter; }
// The length alone tells a bit from a whole channel: 0012 is a channel, 001205 is bit 5 of it.
// This holds only after Check has padded the name.
bool IsBitName(const char* name, Kind k) { return IsChannelKind(k) && NameLength(name) == 6; }
// A channel has four digits, or three behind an area letter, so the bit digits start at index 4 in
// both forms.
uint32_t ChannelOf(const char* name, Kind k) {
  return k == Kind::Channel ? ParseDecimalDigits(name, 4) : ParseDecimalDigits(name + 1, 3);
}
uint32_t BitOf(const char* name) { return ParseDecimalDigits(name + 4, 2); }
uint32_t ClockField(const char* name) { return uint32_t(name[5] - '0'); }

// The number that the merge test and the frames compare and address.
uint32_t NumberOf(const char* name, Kind k) {
  switch (k) {
    case Kind::Channel: case Kind::Letter: return ChannelOf(name, k);
    case Kind::DM: case Kind::EM: return ParseDecimalDigits(name + 1, 5);
    case Kind::Timer: case Kind::Counter: return ParseDecimalDigits(name + 1, 4);
    case Kind::TimerFlag: case Kind::CounterFlag: return ParseDecimalDigits(name + 2, 4);
    default: return 0;
  }
}

// Pads the name in place to the fixed width of its kind, which the other routines rely on when
// they read digits at fixed places. The buffer must have room for six characters and the closing
// zero.
int16_t Check(char* name, bool type52) {
  const Kind kind = KindOf(name, type52);
  size_t length = NameLength(name);
  switch (kind) {
    case Kind::Channel: {
      if (length > 6 || !AllChars(name, 0, length, IsDecimalChar)) return -1;
      // A short channel gets its zeros in front, so that 12 names channel 0012.
      const size_t width = length <= 4 ? 4 : 6;
      // Source and target overlap, so this must be memmove; the extra byte carries the closing
      // zero along. Five digits are read as a channel with a bit: 01205 becomes 001205.
      std::memmove(name + (width - length), name, length + 1);
      std::memset(name, '0', width - length);
      // BitOf is reached only at width 6, because a name of four characters has no bit digits.
      return width == 6 && BitOf(name) > 15 ? -1 : 0;
    }
    case Kind::Letter: {
      // A letter without digits is refused. Up to four characters name a whole channel, so A12
      // becomes A012; five or six include a bit, so A1203 becomes A01203.
      if (length < 2 || length > 6) return -1;
      const size_t width = length <= 4 ? 4 : 6;
      PadDeviceDigits(name, length, width, 1);
      if (!AllChars(name, 1, width, IsDecimalChar)) return -1;
      return width == 6 && BitOf(name) > 15 ? -1 : 0;
    }
    case Kind::DM: case Kind::EM:
      if (length > 6 || PadDeviceDigits(name, length, 6, 1) != 0) return -1;
      // Five digits could reach 99999, hence the separate upper bound.
      return AllChars(name, 1, 6, IsDecimalChar) && NumberOf(name, kind) <= 32767 ? 0 : -1;
    case Kind::Timer: case Kind::Counter:
      if (length > 5 || PadDeviceDigits(name, length, 5, 1) != 0) return -1;
      return AllChars(name, 1, 5, IsDecimalChar) ? 0 : -1;
    case Kind::TimerFlag: case Kind::CounterFlag:
      if (length > 6 || PadDeviceDigits(name, length, 6, 2) != 0) return -1;
      return AllChars(name, 2, 6, IsDecimalChar) ? 0 : -1;
    case Kind::Clock: return length == 6 && name[5] >= '0' && name[5] <= '6' ? 0 : -1;
    default: return -1;
  }
}

// Gives the point its own name and mask. Unlike the bit kinds of types 0 and 17, a bit keeps its
// digits in the name; Merge and EncodeArea leave them out where the whole channel is meant.
int16_t Normalise(const DeviceTables& t, DeviceItem& item, bool type52) {
  const uint16_t k = item.Sequence;
  const Kind kind = KindOf(item.Name, type52);
  const bool bitName = IsBitName(item.Name, kind);
  // A written bit of type 52 is addressed by itself and so keeps the full mask. Type 10 addresses
  // the whole channel in writes as well and needs the mask in both directions.
  const bool maskedBit = bitName && (!type52 || item.IsRead());
  item.BitMask = 0xFFFF;
  if (k <= 1) {
    // The two types refuse a write to the first flag with different codes; later points of a flag
    // write give kPointOutOfRange for both.
    if (IsFlag(kind) && !item.IsRead()) return type52 ? kWriteProtected : kPointOutOfRange;
    if (maskedBit) item.BitMask = uint16_t(1u << (BitOf(item.Name) % 16));
    return 0;
  }
  const uint32_t step = k - 1u;
  switch (kind) {
    case Kind::DM: case Kind::EM:
      SetNameF(item, "%c%05u", item.Name[0], NumberOf(item.Name, kind) + step);
      break;
    case Kind::Timer: case Kind::Counter:
      SetNameF(item, "%c%04u", item.Name[0], NumberOf(item.Name, kind) + step);
      break;
    // CLOCK5 with k = 3 becomes CLOCK7, which the recheck below refuses.
    case Kind::Clock: SetNameF(item, "CLOCK%u", ClockField(item.Name) + step); break;
    case Kind::TimerFlag: case Kind::CounterFlag:
      SetNameF(item, "%.2s%04u", item.Name, NumberOf(item.Name, kind) + step);
      if (!item.IsRead()) return kPointOutOfRange;
      break;
    case Kind::Channel: case Kind::Letter: {
      uint32_t channel = ChannelOf(item.Name, kind);
      uint32_t bit = 0;
      if (bitName) {
        // Bits past 15 carry into the channel: 001214 with k = 4 makes 14 + 3 = 17, so channel 13,
        // bit 1, and the name 001301.
        const uint32_t b = BitOf(item.Name) + step;
        channel += b / 16;
        bit = b % 16;
      } else {
        channel += step;
      }
      char text[16];
      if (kind == Kind::Channel)
        std::snprintf(text, sizeof text, "%04u", channel);
      else
        std::snprintf(text, sizeof text, "%c%03u", item.Name[0], channel);
      if (bitName) std::snprintf(text + std::strlen(text), 8, "%02u", bit);
      SetNameF(item, "%s", text);
      if (maskedBit) item.BitMask = uint16_t(1u << bit);
      break;
    }
    default: return kPointOutOfRange;
  }
  if (!Recheck(t, item, type52 ? CheckType52 : CheckType10)) return kPointOutOfRange;
  // DM and EM names are six characters long too, but they are words and belong to the limit of 32.
  // The larger limit is left for bit names, flags and the clock.
  const bool sixCharacters = NameLength(item.Name) == 6 && kind != Kind::DM && kind != Kind::EM;
  const uint16_t limit = sixCharacters ? (type52 ? 64 : 128) : 32;
  return k > limit ? kPointOutOfRange : 0;
}

// Builds two characters of area, four of address and two of bit. For type 52, writing A01203 gives
// 33000C03 and reading it gives B3000C00, the whole channel. A clock name must not come here, as
// it has no area of its own.
std::string EncodeArea(const char* name, bool read, bool type52) {
  const Kind kind = KindOf(name, type52);
  const bool bitWrite = type52 && !read && IsBitName(name, kind);
  const uint32_t n = NumberOf(name, kind);
  const char* area = "80";
  uint32_t address = n;
  switch (kind) {
    case Kind::Channel: area = type52 ? (bitWrite ? "30" : "B0") : "80"; break;
    case Kind::Letter:
      if (!type52) {
        // Type 10 reaches its letter areas through the channel code 80 and an offset: G012 gives
        // 800A0C00.
        address = n + (name[0] == 'G' ? 0xA00 : 0xB00);
      } else if (name[0] == 'A') {
        area = bitWrite ? "33" : "B3";
      } else if (name[0] == 'H') {
        area = bitWrite ? "32" : "B2";
      } else {
        area = bitWrite ? "31" : "B1";
      }
      break;
    case Kind::DM: area = "82"; break;
    case Kind::EM: area = type52 ? "A0" : "90"; break;
    case Kind::Timer: area = type52 ? "89" : "81"; break;
    case Kind::Counter:
      area = type52 ? "89" : "81";
      // Counters share the area code of the timers and are told apart by the offset: C0012 of type
      // 52 gives 89800C00.
      address = n + (type52 ? 0x8000 : 0x800);
      break;
    case Kind::TimerFlag: area = type52 ? "09" : "01"; break;
    case Kind::CounterFlag:
      area = type52 ? "09" : "01";
      address = n + (type52 ? 0x8000 : 0x800);
      break;
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%s%04X%02X", area, address & 0xFFFF,
                bitWrite ? BitOf(name) : 0u);
  return text;
}

// The sum is 1 + 2 + 11 + 4, so in the body the fields of the clock start at index 18.
constexpr size_t kHead = 18;  // behind the length word: "@", station, "FA00000FC00", command
const uint8_t kTail[] = {0x83, 0x83, '*', 0x0D};

// Tries the forms in a fixed order: a list first, then the clock, then a run of units. The list
// test comes first because a list ignores the name and count of the request and takes its points
// from entries.
plat::Bytes BuildFrame(const DeviceTables& t, const FrameRequest& r, bool type52) {
  char first[17] = {};
  r.name.copy(first, 16);
  const Kind kind = KindOf(first, type52);
  plat::Bytes body = {0x40};
  AppendHexByte(body, r.station);
  AppendText(body, "FA00000FC00");
  if (r.list & kListRegistration) {
    AppendText(body, "0104");
    // Entries are encoded as reads, so a bit in a list asks for its whole channel.
    for (const std::string& e : r.entries) AppendText(body, EncodeArea(e.c_str(), true, type52));
  } else if (kind == Kind::Clock && r.read) {
    AppendText(body, "0701");
  } else if (kind == Kind::Clock) {
    AppendText(body, "0702");
    // Seven fields; the points of the frame so far keep their placeholders.
    const size_t fields = 2 + kHead;
    // The bytes in current begin with the length word, hence two more than kHead. If they hold no
    // complete set of 14 characters, as for the first point of a cyclic frame, every field starts
    // as 00.
    if (r.current.size() >= fields + 14)
      body.insert(body.end(), r.current.begin() + fields, r.current.begin() + fields + 14);
    else
      AppendText(body, "00000000000000");
    // The point being added is marked, not the one that opened the frame: CLOCK3 sets the
    // characters at 24 and 25 of the body.
    const char* point = r.item ? r.item->Name : first;
    const size_t at = kHead + 2 * ClockField(point);
    // The bound keeps the two writes inside the 14 characters just added.
    if (ClockField(point) <= 6) body[at] = body[at + 1] = 0x80;
  } else {
    AppendText(body, r.read ? "0101" : "0102");
    AppendText(body, EncodeArea(first, r.read, type52));
    char count[8];
    std::snprintf(count, sizeof count, "%04X", unsigned(r.count));
    AppendText(body, count);
    if (!r.read) {
      // Three written bits of type 52 take 6 places; three channels take 12, as do three bits of
      // type 10, which are written as whole channels.
      const bool narrow = type52 && IsBitName(first, kind);
      body.insert(body.end(), size_t(narrow ? 2 : 4) * r.count, 0x80);
    }
  }
  body.insert(body.end(), std::begin(kTail), std::end(kTail));
  return Framed(t, body);
}

// Channel 0012 of station 05 gives DriverWordA 0x0502 and DriverWordB 12. Both words are 0xFFFF
// for every other kind.
void SetAreaWordsType10(DeviceItem& item) {
  const Kind kind = KindOf(item.Name, false);
  if (!IsChannelKind(kind)) {
    item.DriverWordA = 0xFFFF;
    item.DriverWordB = 0xFFFF;
    return;
  }
  const uint16_t area = kind == Kind::Channel ? 2 : item.Name[0] == 'G' ? 0 : 1;
  item.DriverWordA = uint16_t(ParseDecimalDigits(item.Station, 2) * 0x100 + area);
  item.DriverWordB = uint16_t(ChannelOf(item.Name, kind));
}

void SetDriverWords(DeviceItem& item, bool type52) {
  if (type52) {
    item.DriverWordA = 0xFFFF;
    item.DriverWordB = 0xFFFF;
  } else {
    SetAreaWordsType10(item);
  }
}

// Keeps the running unit number of a frame and stores it as the item's position. A clock point
// sets it from its field, since the frame holds all seven fields: CLOCK2 gives 3 whatever came
// before.
void EventJoin(const DeviceItem& previous, DeviceItem& item, uint16_t& units, bool type52) {
  const Kind kind = KindOf(item.Name, type52);
  if (kind == Kind::Clock) {
    units = uint16_t(ClockField(item.Name) + 1);
  } else {
    // Another bit of the same channel shares its unit.
    const bool sameChannel = IsChannelKind(kind) && std::memcmp(item.Name, previous.Name, 4) == 0 &&
                             (!type52 || item.BitMask != 0xFFFF);
    // Bits written by type 52 have the full mask, so each takes a unit of its own even within one
    // channel.
    if (!sameChannel) ++units;
  }
  item.FramePosition = units;
}

void AfterFrame(DeviceItem& item, bool type52) {
  if (KindOf(item.Name, type52) == Kind::Clock) item.FramePosition = uint16_t(ClockField(item.Name) + 1);
  SetDriverWords(item, type52);
}

// Returns 0 for the same unit, 1 for the next and -1 otherwise. The bit digits play no part:
// 001203 followed by 001205 gives 0.
int16_t Merge(const DeviceItem& previous, const DeviceItem& item, bool type52) {
  if (!SameGroupAndStation(previous, item)) return -1;
  const char* a = previous.Name;
  const char* b = item.Name;
  // Channels start with a digit that may differ between neighbours, as in 0999 and 1000, so
  // differing digits are let through.
  if (a[0] != b[0] && (!IsDecimalChar(a[0]) || !IsDecimalChar(b[0]))) return -1;
  const Kind ka = KindOf(a, type52), kb = KindOf(b, type52);
  // Any two clock points belong together in whatever order, as one frame carries all fields.
  if (ka == Kind::Clock || kb == Kind::Clock) return ka == kb ? 1 : -1;
  if (ka != kb) return -1;
  const uint32_t pn = NumberOf(a, ka), n = NumberOf(b, kb);
  return n == pn ? 0 : n == pn + 1 ? 1 : -1;
}

// The cyclic builder: each frame is a new frame (one point), a run of consecutive units, or a
// list of scattered units.
int32_t BuildCyclic(DeviceTables& t, std::span<DeviceItem> items, uint8_t* buffer,
                    uint32_t capacity, bool type52) {
  enum class Mode { New, Run, List };
  // total is the end of the finished bytes and start the beginning of the open frame. Each point
  // that adds to a frame has it built again from start, over its earlier form.
  uint32_t total = 0;
  bool open = false;
  uint32_t start = 0;
  Mode mode = Mode::New;
  FrameRequest request;
  std::string first;
  std::vector<std::string> entries;
  DeviceItem* previous = nullptr;
  for (DeviceItem& item : items) {
    // Moving total back lets the next frame overwrite the open one, and clearing previous keeps
    // later points from joining it.
    if (Normalise(t, item, type52) != 0) {
      t.ReportDeviceRange(item);
      item.GroupKind = kGroupDropped;
      if (open) total = start;  // the frame in progress is dropped
      open = false;
      previous = nullptr;
      continue;
    }
    const bool clock = KindOf(item.Name, type52) == Kind::Clock;
    bool startNew = !open || !previous || !SameGroupAndStation(*previous, item);
    if (!startNew) {
      const bool clockFrame = KindOf(first.c_str(), type52) == Kind::Clock;
      const int16_t m = Merge(*previous, item, type52);
      // The unit is already in the frame, so the item takes over its slot and nothing is built.
      if (m == 0) {
        ShareFrameSlot(item, *previous);
        previous = &item;
        continue;
      }
      if (m == 1) {
        // A list is full at 28 entries, a run at 32 units. In a list, a neighbouring unit is added
        // as one more entry.
        if (request.count >= (mode == Mode::List ? 28 : 32)) {
          startNew = true;
        } else if (mode == Mode::List) {
          entries.emplace_back(item.NameText());
          ++request.count;
        } else {
          request.count = clock ? uint16_t(ClockField(item.Name) + 1) : uint16_t(request.count + 1);
          mode = Mode::Run;
        }
      } else if (mode == Mode::Run || clock || clockFrame) {
        // A clock point never joins a list: it gets a clock frame of its own.
        startNew = true;
      } else if (mode == Mode::New) {
        mode = Mode::List;
        entries = {first, std::string(item.NameText())};
        request.count = 2;
      } else if (request.count >= 28) {
        startNew = true;
      } else {
        entries.emplace_back(item.NameText());
        ++request.count;
      }
    }
    if (startNew) {
      open = true;
      start = total;
      mode = Mode::New;
      first.assign(item.NameText());
      entries.clear();
      request = FrameRequest();
      // Read as hexadecimal and written as hexadecimal by the builder, the station keeps its two
      // characters: 12 becomes 0x12 and then 12 again.
      request.station = uint8_t(ParseHexDigits(item.Station, 2));
      request.count = clock ? uint16_t(ClockField(item.Name) + 1) : 1;
    }
    request.read = true;
    request.name = first;
    request.list = mode == Mode::List ? uint8_t(kListRegistration | kListWordUnits) : 0;
    request.entries = entries;
    request.item = &item;
    // This is the frame as built so far, from which the clock fields are taken over; for a new
    // frame it is empty. The builder returns separate bytes, so the copy below may overwrite it.
    request.current = {buffer + start, total - start};
    plat::Bytes frame = BuildFrame(t, request, type52);
    // The sum is made in 64 bits so that it cannot wrap, and the test comes before the copy.
    if (uint64_t(start) + frame.size() > capacity) return -1;
    std::memcpy(buffer + start, frame.data(), frame.size());
    total = start + uint32_t(frame.size());
    item.FrameOffset = uint16_t(start);
    item.FramePosition = clock ? uint16_t(ClockField(item.Name) + 1) : request.count;
    SetDriverWords(item, type52);
    previous = &item;
  }
  return int32_t(total);
}

// The family table holds plain function pointers, so these wrappers fix the type flag.
void EventJoin10(const DeviceItem& p, DeviceItem& i, uint16_t& u) { EventJoin(p, i, u, false); }
void EventJoin52(const DeviceItem& p, DeviceItem& i, uint16_t& u) { EventJoin(p, i, u, true); }
void AfterFrame10(const DeviceTables&, DeviceItem& item) { AfterFrame(item, false); }
void AfterFrame52(const DeviceTables&, DeviceItem& item) { AfterFrame(item, true); }

const PlcFamily kFamily10 = {.normalise = NormaliseType10, .mergeTest = MergeTestType10,
                             .buildFrame = BuildFrameType10, .eventJoin = EventJoin10,
                             .afterFrame = AfterFrame10};
const PlcFamily kFamily52 = {.normalise = NormaliseType52, .mergeTest = MergeTestType10,
                             .buildFrame = BuildFrameType52, .eventJoin = EventJoin52,
                             .afterFrame = AfterFrame52};

int32_t Cyclic10(DeviceTables& t, const PlcFamily&, std::span<DeviceItem> items, uint8_t* buffer,
                 uint32_t capacity) {
  return BuildCyclic(t, items, buffer, capacity, false);
}
int32_t Cyclic52(DeviceTables& t, const PlcFamily&, std::span<DeviceItem> items, uint8_t* buffer,
                 uint32_t capacity) {
  return BuildCyclic(t, items, buffer, capacity, true);
}

}  // namespace

int16_t CheckType10(const BuildSession&, char* name) { return Check(name, false); }
int16_t CheckType52(const BuildSession&, char* name) { return Check(name, true); }
int16_t NormaliseType10(const DeviceTables& t, DeviceItem& item) { return Normalise(t, item, false); }
int16_t NormaliseType52(const DeviceTables& t, DeviceItem& item) { return Normalise(t, item, true); }

int16_t MergeTestType10(const DeviceItem& previous, const DeviceItem& item) {
  // The letter-area letters of both types start no other kind, so either type's reading serves.
  return Merge(previous, item, item.Name[0] == 'H' || item.Name[0] == 'W');
}

std::string EncodeAreaType10(const char* name, bool read) { return EncodeArea(name, read, false); }
std::string EncodeAreaType52(const char* name, bool read) { return EncodeArea(name, read, true); }

plat::Bytes BuildFrameType10(const DeviceTables& t, const FrameRequest& r) {
  return BuildFrame(t, r, false);
}
plat::Bytes BuildFrameType52(const DeviceTables& t, const FrameRequest& r) {
  return BuildFrame(t, r, true);
}

// Kind 0 takes the shared event builder; any other value takes the cyclic builder above.
int16_t CreateType10(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateWith(t, kFamily10, kind == 0 ? BuildEventFrames : Cyclic10, items);
}
int16_t CreateType52(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateWith(t, kFamily52, kind == 0 ? BuildEventFrames : Cyclic52, items);
}

}  // namespace kiltrum
