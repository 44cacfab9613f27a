// PLC types 1 (code 80) and 48 (codes 81: variant 0, 82: variant 1), stations 01-63 stored as
// two hexadecimal digits. A name is a word number of four decimal digits (0-4095; type 48
// variant 1: 501-4999) and "W", "H", "L", or "." and a two-digit bit 00-15. Reads are read
// through the word with a mask for the byte or bit. Type 48 writes words only and, on variant 1,
// takes one element per declaration and frame.
#include "buildlib/plc/family_1_48.h"

#include <cstring>
#include <string>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks word, byte and bit names, prepares them as points and builds their text requests.
// CheckType1 fixes the layout that WordOf and SuffixOf read by position, and NormaliseType1 turns
// each read into a read of its whole word plus a mask. MergeTestType1 then says how a point
// relates to the one before it. BuildCyclicFrames1 uses that answer to gather type 1 points into
// runs of consecutive words or lists of scattered ones, and BuildFrameType1 writes the request.
// Type 48 shares the check, preparation and frame code but goes through CreateDevices.
constexpr uint16_t kWordLimit = 20;

bool IsType48(const BuildSession& s) { return s.plcType == 48; }
bool SingleElements(const BuildSession& s) { return IsType48(s) && s.plcVariant == 1; }
uint32_t WordOf(const char* name) { return ParseDecimalDigits(name, 4); }
char SuffixOf(const char* name) { return name[4]; }

// The decimal digits are read as hexadecimal, so word "0123" is stored as 0x0123, one digit in
// each four bits.
void SetLinks1(const DeviceTables&, DeviceItem& item) {
  item.DriverWordA = 0xFFFF;
  item.DriverWordB = uint16_t(ParseHexDigits(item.Name, 4));
}

// The frame head: STX, station, "F0X" ("00X" on type 48 variant 1) and the command.
plat::Bytes Head(const DeviceTables& t, uint8_t station, const char* command) {
  plat::Bytes body = {0x02};
  AppendHexByte(body, station);
  AppendText(body, SingleElements(t.session) ? "00X" : "F0X");
  AppendText(body, command);
  body.push_back(',');
  return body;
}

plat::Bytes Tail(const DeviceTables& t, plat::Bytes body) {
  body.insert(body.end(), {0x03, 0x84, 0x84, 0x0D, 0x0A});
  return Framed(t, body);
}

// A word name as the request carries it: type 48 leaves out a leading "0".
std::string WordText(const DeviceTables& t, std::string_view name) {
  std::string text(name.substr(0, 5));
  // One zero at most is removed: "0012W" becomes "012W".
  if (IsType48(t.session) && !text.empty() && text[0] == '0') text.erase(0, 1);
  return text;
}

const PlcFamily kFamily1 = {.normalise = NormaliseType1, .mergeTest = MergeTestType1,
                            .buildFrame = BuildFrameType1, .frameLimit = kWordLimit,
                            .afterFrame = SetLinks1};
// Differs from kFamily1 in the frame limit alone: one element per frame.
const PlcFamily kFamily48Single = {.normalise = NormaliseType1, .mergeTest = MergeTestType1,
                                   .buildFrame = BuildFrameType1, .frameLimit = 1,
                                   .afterFrame = SetLinks1};

}  // namespace

// Accepts one to four digits and a suffix, then rewrites the name at full width: "5W" becomes
// "0005W" and "12.5" becomes "0012.05". The name can grow, so the buffer must hold eight
// characters with the terminator. On failure the name is left as it was.
int16_t CheckType1(const BuildSession& s, char* name) {
  size_t length = NameLength(name);
  size_t at = 0;
  while (at < length && at < 5 && IsDecimalChar(name[at])) ++at;
  if (at == 0 || at > 4 || at >= length) return -1;
  const char suffix = name[at];
  if (suffix != '.' && suffix != 'H' && suffix != 'L' && suffix != 'W') return -1;
  const uint32_t word = ParseDecimalDigits(name, at);
  // The range depends on the session, so the same name can pass for one PLC type or variant and
  // fail for another.
  if (SingleElements(s) ? (word < 501 || word > 4999) : word > 4095) return -1;
  char out[17];
  if (suffix == '.') {
    const size_t digits = length - at - 1;
    if (digits < 1 || digits > 2 || !AllChars(name, at + 1, length, IsDecimalChar)) return -1;
    const uint32_t bit = ParseDecimalDigits(name + at + 1, digits);
    if (bit > 15) return -1;
    std::snprintf(out, sizeof out, "%04u.%02u", word, bit);
  } else {
    if (length != at + 1) return -1;
    std::snprintf(out, sizeof out, "%04u%c", word, suffix);
  }
  std::memcpy(name, out, std::strlen(out) + 1);
  return 0;
}

int16_t NormaliseType1(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const char suffix = SuffixOf(item.Name);
  const bool bit = suffix == '.';
  if (k > 1) {
    if (bit) {
      // Word and bit are joined into one running bit number, so the step carries by itself: point
      // 2 of "0012.15" is 12 * 16 + 15 + 1 = 208, which is "0013.00".
      uint32_t pos = WordOf(item.Name) * 16 + ParseDecimalDigits(item.Name + 5, 2) + k - 1u;
      SetNameF(item, "%04u.%02u", pos / 16, pos % 16);
    } else {
      // Byte names step by whole words as well: point 3 of "0012H" is "0014H", not the other half
      // of a word.
      SetNameF(item, "%04u%c", WordOf(item.Name) + k - 1u, suffix);
    }
    // With single elements the limit of 1 refuses each point after the first.
    const uint16_t limit = SingleElements(t.session) ? 1 : bit ? 128 : kWordLimit;
    if (k > limit || !Recheck(t, item, CheckType1)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  // Writes return before the masks are set and keep their suffix, because BuildFrameType1 picks
  // the bit or word command by it.
  if (!item.IsRead()) {
    if (IsType48(t.session) && suffix != 'W') return kWriteProtected;
    return 0;
  }
  // "0012.05" gets mask 0x0020, an H name the upper byte and an L name the lower one.
  if (bit)
    item.BitMask = uint16_t(1u << (ParseDecimalDigits(item.Name + 5, 2) & 0xF));
  else if (suffix == 'H')
    item.BitMask = 0xFF00;
  else if (suffix == 'L')
    item.BitMask = 0x00FF;
  // Bit, H, L and W reads of word 12 all become "0012W", so neighbouring ones compare equal in
  // MergeTestType1 and can share one word of the frame.
  SetNameF(item, "%04uW", WordOf(item.Name));
  return 0;
}

// The two refusals differ: -2 means another group or station, -1 a word of the same group that is
// not the next one. BuildCyclicFrames1 may still put the second kind into a list, so the values
// must stay distinct.
int16_t MergeTestType1(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -2;
  if (previous.NameText() == item.NameText()) return 0;
  return WordOf(item.Name) == WordOf(previous.Name) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType1(const DeviceTables& t, const FrameRequest& r) {
  const std::string name(r.name);
  // An empty result signals failure; BuildCyclicFrames1 stops on it.
  if (name.size() < 5) return {};
  // A filled entry list takes precedence over the read flag and the count: each entry is named in
  // full, separated by commas.
  if (!r.entries.empty()) {
    plat::Bytes body = Head(t, r.station, "RR");
    for (size_t i = 0; i < r.entries.size(); ++i) {
      if (i) body.push_back(',');
      AppendText(body, r.entries[i].substr(0, 5));
    }
    return Tail(t, body);
  }
  if (r.read) {
    plat::Bytes body = Head(t, r.station, "RS");
    AppendText(body, WordText(t, name) + ",");
    char count[8];
    // Five words are requested as "5" on type 48 and as "05" on type 1.
    if (IsType48(t.session))
      std::snprintf(count, sizeof count, "%u", unsigned(r.count));
    else
      std::snprintf(count, sizeof count, "%02u", unsigned(r.count % 100));
    AppendText(body, count);
    return Tail(t, body);
  }
  // A bit write sends one placeholder per bit, a word write five per word with commas between, so
  // two words take 11 characters.
  if (SuffixOf(name.c_str()) == '.') {
    plat::Bytes body = Head(t, r.station, "WB");
    AppendText(body, name.substr(0, 7) + ",");
    body.insert(body.end(), r.count, 0x80);
    return Tail(t, body);
  }
  plat::Bytes body = Head(t, r.station, "WS");
  AppendText(body, WordText(t, name) + ",");
  for (uint16_t i = 0; i < r.count; ++i) {
    if (i) body.push_back(',');
    body.insert(body.end(), 5, 0x80);
  }
  return Tail(t, body);
}

// Keeps one open group and rebuilds its whole frame at openStart whenever a point joins,
// overwriting the shorter one. Words 10, 11, 20 give a run of two and a new frame for 20; words
// 10, 20, 21 give one list of three. Returns the bytes used, 0 if every point was dropped, or -1
// on failure. The family must set afterFrame, which is called without a test.
int32_t BuildCyclicFrames1(DeviceTables& t, const PlcFamily& family, std::span<DeviceItem> items,
                           uint8_t* buffer, uint32_t capacity) {
  uint32_t total = 0;
  uint32_t openStart = 0;
  bool random = false;
  std::vector<std::string> entries;
  FrameRequest request;
  std::string openName;
  DeviceItem* previous = nullptr;
  for (DeviceItem& item : items) {
    // A dropped point leaves previous and the open group untouched, so the next good point can
    // still join.
    if (family.normalise(t, item) < 0) {
      item.GroupKind = kGroupDropped;
      t.ReportDeviceRange(item);
      continue;
    }
    // Without a previous point, -2 leads to the branch that opens a group.
    const int16_t join = previous ? family.mergeTest(*previous, item) : -2;
    if (join == 0) {
      // The same word again needs no new entry; count and frame stay as they are. Just the point
      // directly before is compared, so a word that returns later is listed again.
      ShareFrameSlot(item, *previous);
      previous = &item;
      continue;
    }
    const bool room = request.count < kWordLimit;
    if (join == 1 && room) {
      ++request.count;
      // In a list even a consecutive word needs its own entry, as the list request carries no
      // count.
      if (random) entries.emplace_back(item.NameText());
    } else if (join == -1 && room && (random || request.count == 1)) {
      // A scattered word: the group becomes (or stays) a random-read list.
      if (!random) entries = {openName};
      random = true;
      ++request.count;
      entries.emplace_back(item.NameText());
    } else {
      // The new frame starts behind the last finished one.
      openStart = total;
      openName.assign(item.NameText());
      random = false;
      entries.clear();
      request = FrameRequest();
      request.read = true;
      request.station = StationValue(family, item);
    }
    item.FramePosition = request.count;
    request.name = openName;
    request.item = &item;
    request.entries = entries;
    item.FrameOffset = uint16_t(openStart);
    plat::Bytes frame = family.buildFrame(t, request);
    // The sum is taken in 64 bits so that it cannot wrap before the comparison. Failure gives up
    // the whole pass, though earlier frames are already in the buffer.
    if (frame.empty() || uint64_t(openStart) + frame.size() > capacity) return -1;
    std::memcpy(buffer + openStart, frame.data(), frame.size());
    // Set from openStart rather than added to, since the rebuilt frame replaces its earlier form.
    total = openStart + uint32_t(frame.size());
    family.afterFrame(t, item);
    previous = &item;
  }
  return int32_t(total);
}

// Kind 0 uses the event builder; other kinds use the builder above, which can form lists of
// scattered words.
int16_t CreateType1(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateWith(t, kFamily1, kind == 0 ? BuildEventFrames : BuildCyclicFrames1, items);
}

int16_t CreateType48(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, SingleElements(t.session) ? kFamily48Single : kFamily1, kind, items);
}

}  // namespace kiltrum
