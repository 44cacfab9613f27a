// PLC type 41 (code 71).
#include "buildlib/plc/family_41.h"

#include <cstring>
#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Reads two-letter areas and plain M through hexadecimal names, and builds both event and cyclic
// frames for them. CheckType41 rewrites a name to fixed columns, which NumberOf and the prefix
// comparisons depend on. Prepare checks, advances and checks again, and serves both passes.
// UnitKind41 then steers limits, positions, merging and frame layout. Event frames go through
// kFamily41 and CreateDevices, while cyclic ones are put together by BuildCyclicFrames41, which
// rebuilds the open frame as points join it.
bool Pair(const char* name, const char* pair) { return name[0] == pair[0] && name[1] == pair[1]; }
bool AnyPair(const char* name, std::initializer_list<const char*> pairs) {
  for (const char* p : pairs)
    if (Pair(name, p)) return true;
  return false;
}
// MS is a bit area with the usual two letters, so it is kept out here.
bool IsPlainM(const char* name) { return name[0] == 'M' && name[1] != 'S'; }
bool IsWordForm(const char* name) {
  size_t n = NameLength(name);
  // W is not a hexadecimal digit, so a trailing W cannot be part of the number.
  return n > 2 && name[n - 1] == 'W';
}
bool IsDoubleWord(const char* name) { return AnyPair(name, {"CT", "PM"}); }

// Largest number of a bit area (bits), its W-form (words), or a word area.
uint32_t BitAreaLimit(const char* name) {
  // Limits are the last valid number, inclusive. The word form divides them by 16: 7FF bits give
  // words up to 07F.
  if (AnyPair(name, {"IN", "OT", "RL", "LK"})) return 0x7FF;
  if (AnyPair(name, {"KR", "MS", "CI", "CO"})) return 0x3FF;
  if (AnyPair(name, {"ST", "TS", "TU"})) return 0x1FF;
  if (Pair(name, "CU")) return 0x7F;
  return 0;  // not a bit area
}
uint32_t WordAreaLimit(const char* name) {
  if (AnyPair(name, {"LM", "PM"})) return 0x7FF;
  if (Pair(name, "CT")) return 0x7F;
  if (AnyPair(name, {"TM", "TC"})) return 0x1FF;
  return 0;
}

// Value of the hexadecimal digits [from, to); -1 when there are none or one is not a digit.
int32_t HexValue(const char* name, size_t from, size_t to) {
  // An area without digits gives -1 and not zero, so a bare IN is refused. Five digits at most
  // keep the value well inside int32_t.
  if (from >= to || to - from > 5 || !AllChars(name, from, to, IsHexChar)) return -1;
  return int32_t(ParseHexDigits(name + from, to - from));
}

uint32_t NumberOf(const char* name) {
  // Reads fixed columns of a checked name; the W of a word form lies behind them and is not read.
  return IsPlainM(name) ? ParseHexDigits(name + 1, 4) : ParseHexDigits(name + 2, 3);
}

// Keeps the form of the present name. A number too large for its digits prints longer and is left
// for the recheck in Prepare to refuse.
void SetNumber(DeviceItem& item, uint32_t n) {
  if (IsPlainM(item.Name))
    SetNameF(item, "M%04X", n);
  else if (IsWordForm(item.Name))
    SetNameF(item, "%.2s%03XW", item.Name, n);
  else
    SetNameF(item, "%.2s%03X", item.Name, n);
}

int16_t Prepare(const DeviceTables& t, DeviceItem& item, bool eventPass) {
  // The first check pads the name so that NumberOf reads the right columns; the one at the end
  // tests the advanced number. Neither can stand in for the other.
  if (!Recheck(t, item, CheckType41)) return kPointOutOfRange;
  item.BitMask = 0xFFFF;
  const uint16_t k = item.Sequence;
  const uint8_t kind = UnitKind41(item.Name);
  // Double words are never event devices.
  if (eventPass && kind == 2) return kPointOutOfRange;
  const uint32_t n = NumberOf(item.Name) + k - 1u;
  SetNumber(item, n);
  if (kind == 2) {
    // Double words can be read but not written, in runs of up to 29.
    if (!item.IsRead() || k >= 30) return kPointOutOfRange;
  } else if (kind == 1) {
    if (k > 58) return kPointOutOfRange;
  } else if (item.IsRead() ? k > 128 : k > 30) {
    return kPointOutOfRange;
  }
  // IN01A gives mask 0x0400. The name keeps its full bit number, so later steps find the word by
  // dividing by 16.
  if (kind == 0) item.BitMask = uint16_t(1u << (n % 16));
  return Recheck(t, item, CheckType41) ? 0 : kPointOutOfRange;
}

int16_t Event41(const DeviceTables& t, DeviceItem& item) { return Prepare(t, item, true); }

void EventJoin41(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  bool adds = true;
  if (UnitKind41(item.Name) == 0)
    adds = std::memcmp(item.Name, previous.Name, item.IsRead() ? 4 : 5) != 0;
  if (adds) ++units;
  item.FramePosition = units;
}

// The table holds the event variant of normalising; the cyclic builder calls NormaliseType41
// directly and so admits double words.
const PlcFamily kFamily41 = {.normalise = Event41, .mergeTest = MergeTestType41,
                             .buildFrame = BuildFrameType41, .eventJoin = EventJoin41};

void AppendArea(plat::Bytes& out, const char* name) {
  // The area field is two characters wide. IN and OT share one area in the frame, and M is filled
  // with a blank.
  if (Pair(name, "IN") || Pair(name, "OT"))
    AppendText(out, "IO");
  else if (IsPlainM(name))
    AppendText(out, "M ");
  else
    out.insert(out.end(), name, name + 2);
}

}  // namespace

// Accepts short numbers and writes back the padded form: IN5 becomes IN005, M5 becomes M0005. The
// buffer must hold six characters and the terminator.
int16_t CheckType41(const BuildSession&, char* name) {
  const size_t length = NameLength(name);
  if (length > 6 || length < 2) return -1;
  const char* w = static_cast<const char*>(std::memchr(name, 'W', length));
  char out[16];
  if (w) {
    // W may stand only at the end, behind at least one other character.
    if (size_t(w - name) != length - 1 || w == name) return -1;
    const uint32_t limit = BitAreaLimit(name);
    if (limit == 0) return -1;  // TM, TC, CT, LM, PM and M have no word form
    int32_t v = HexValue(name, 2, length - 1);
    // For IN the bound is 7FF / 16 = 7F, so IN07FW is the last word form.
    if (v < 0 || uint32_t(v) > limit / 16) return -1;
    std::snprintf(out, sizeof out, "%.2s%03XW", name, unsigned(v));
  } else if (IsPlainM(name)) {
    int32_t v = HexValue(name, 1, length);
    if (v < 0 || v >= 2048) return -1;
    std::snprintf(out, sizeof out, "M%04X", unsigned(v));
  } else {
    const uint32_t limit = BitAreaLimit(name) ? BitAreaLimit(name) : WordAreaLimit(name);
    int32_t v = HexValue(name, 2, length);
    if (limit == 0 || v < 0 || uint32_t(v) > limit) return -1;
    std::snprintf(out, sizeof out, "%.2s%03X", name, unsigned(v));
  }
  // The name is replaced only after its tests have passed, so a refused name stays as it was
  // given.
  std::strcpy(name, out);
  return 0;
}

uint8_t UnitKind41(const char* name) {
  // Must come first: CT and PM also have a word limit and would otherwise count as single words.
  if (IsDoubleWord(name)) return 2;
  if (IsWordForm(name) || IsPlainM(name) || WordAreaLimit(name)) return 1;
  return 0;
}

int16_t NormaliseType41(const DeviceTables& t, DeviceItem& item) { return Prepare(t, item, false); }

int16_t MergeTestType41(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const char* a = previous.Name;
  const char* b = item.Name;
  if (IsPlainM(b) != IsPlainM(a)) return -1;
  if (IsPlainM(b)) return NumberOf(b) == NumberOf(a) + 1 ? 1 : -1;
  // A bit and the word form with the same digits are different devices.
  if (!Pair(a, b) || IsWordForm(a) != IsWordForm(b)) return -1;
  const uint32_t pn = NumberOf(a), n = NumberOf(b);
  if (UnitKind41(b) == 0) {
    // Bits are joined by word: IN01A after IN010 gives 0, since the same word is read already, and
    // IN020 after IN01F gives 1.
    if (n / 16 == pn / 16) return 0;
    return n / 16 == pn / 16 + 1 ? 1 : -1;
  }
  return n == pn + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType41(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const uint8_t kind = UnitKind41(name);
  const uint32_t n = r.count;
  plat::Bytes body = {'$'};
  AppendText(body, "FFFFFF");
  char text[16];
  if (!r.read && kind == 0) {
    // One entry per point: the entries of the frame so far, then the point being added.
    AppendText(body, "WB");
    // Two bytes in front of the body, then nine for $, FFFFFF and WB. The 6 below is the length of
    // the closing bytes, so both numbers must change with the frame layout.
    constexpr size_t kHead = 2 + 9;
    if (r.current.size() > kHead + 6)
      body.insert(body.end(), r.current.begin() + kHead, r.current.end() - 6);
    // r.name is the start of the run, whereas the entry must name the point being added.
    const char* entry = r.item ? r.item->Name : name;
    AppendArea(body, entry);
    std::snprintf(text, sizeof text, "%04X", unsigned(NumberOf(entry)));
    AppendText(body, text);
    body.insert(body.end(), {0x80, 0x80});
  } else {
    AppendText(body, r.read ? "RL" : "WL");
    AppendArea(body, name);
    if (kind == 0)
      std::snprintf(text, sizeof text, "00%.2s", name + 2);
    else
      std::snprintf(text, sizeof text, "0%.3s", name + 2);  // M: the last three of its four
    AppendText(body, text);
    if (r.read) {
      // For double words n counts single words, so it is halved, rounding up: 3 and 4 both give 2.
      std::snprintf(text, sizeof text, "%03X", unsigned(kind == 2 ? (n + 1) / 2 : n) & 0xFFF);
      AppendText(body, text);
    } else {
      body.insert(body.end(), (kind == 2 ? 8 : 4) * n, 0x80);
    }
  }
  // These six bytes are the ones cut off again when a further bit is added to the frame.
  body.insert(body.end(), {0x83, 0x83, '#', '0', '1', 0x0D});
  return Framed(t, body);
}

// Returns the bytes used, or -1 when a frame does not fit. total is the end of the output and
// openStart the start of the frame still growing; that frame is rebuilt in the same place for each
// point that extends it.
int32_t BuildCyclicFrames41(DeviceTables& t, std::span<DeviceItem> items, uint8_t* buffer,
                            uint32_t capacity) {
  uint32_t total = 0, openStart = 0;
  FrameRequest request;
  std::string openName;
  DeviceItem* previous = nullptr;
  for (DeviceItem& item : items) {
    // A refused point is reported and skipped, and previous stays at the last good one, so the run
    // can continue past it.
    if (NormaliseType41(t, item) != 0) {
      t.ReportDeviceRange(item);
      item.GroupKind = kGroupDropped;
      continue;
    }
    const int16_t join = previous ? MergeTestType41(*previous, item) : -1;
    if (join == 0) {
      // The same device reads the same place.
      ShareFrameSlot(item, *previous);
      previous = &item;
      continue;
    }
    // Counts and positions are in words, so a double word advances both by two.
    const uint16_t step = UnitKind41(item.Name) == 2 ? 2 : 1;
    const uint16_t limit = UnitKind41(item.Name) == 0 ? 128 : 58;
    if (join == 1 && request.count + step <= limit) {
      request.count = uint16_t(request.count + step);
      item.FramePosition = uint16_t(previous->FramePosition + step);
    } else {
      openStart = total;
      openName.assign(item.NameText());
      request = FrameRequest();
      request.station = uint8_t(ParseHexDigits(item.Station, 2));
      item.FramePosition = 1;
    }
    // The request views openName, whose storage may move when it is assigned, so the view is
    // renewed on each pass.
    request.name = openName;
    request.item = &item;
    // Empty for a new frame, as total then equals openStart.
    request.current = {buffer + openStart, total - openStart};
    item.FrameOffset = uint16_t(openStart);
    plat::Bytes frame = BuildFrameType41(t, request);
    // Tested before the copy, in 64 bits so that the sum cannot wrap.
    if (uint64_t(openStart) + frame.size() > capacity) return -1;
    std::memcpy(buffer + openStart, frame.data(), frame.size());
    total = openStart + uint32_t(frame.size());
    previous = &item;
  }
  return int32_t(total);
}

int16_t CreateType41(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // Kind 0 takes the common path with the event rules of kFamily41; other kinds use the builder
  // above.
  if (kind == 0) return CreateDevices(t, kFamily41, kind, items);
  return CreateWith(
      t, kFamily41,
      [](DeviceTables& tables, const PlcFamily&, std::span<DeviceItem> points, uint8_t* buffer,
         uint32_t capacity) { return BuildCyclicFrames41(tables, points, buffer, capacity); },
      items);
}

bool IsDoubleWordType41(std::string_view n) {
  // Positions past the end read as a terminator, so a short text gives false. The area letters are
  // expected behind three leading characters.
  auto at = [&](size_t i) { return i < n.size() ? n[i] : '\0'; };
  return (at(3) == 'C' && at(4) == 'T') || (at(3) == 'P' && at(4) == 'M');
}

}  // namespace kiltrum
