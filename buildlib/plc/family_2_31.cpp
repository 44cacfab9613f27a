// PLC types 2 (code 20) and 31 (code 22), stations 00-31 read as two hexadecimal digits.
// Written names: ccc (I/O channel) and cccbb (its bit), LRcc/HRcc and LRccbb/HRccbb, DMnnnn,
// TIMnnn and CNTnnn. The points then take an internal form of an area letter and four digits.
#include "buildlib/plc/family_2_31.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Checks the written channel names, moves multi-point declarations along, and turns the points
// into the internal form from which merging, driver words and frames are made. The order matters:
// advancing and rechecking understand only the written form, so the change to the internal form
// comes last in normalising. A bit survives that change only in the bit mask, which lets several
// bits of one channel share a single read. The frames are ASCII text, and lists of scattered
// channels are first registered and then read by a short execution frame.
bool StartsWith(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}
bool IsRelayArea(const char* name) { return StartsWith(name, "LR") || StartsWith(name, "HR"); }

int AreaCode(char letter) {
  switch (letter) {
    case 'R': return 0;
    case 'D': return 1;
    case 'C': return 2;
    case 'L': return 3;
    case 'H': return 4;
    default: return -1;
  }
}

// Takes the letter of the internal name and gives a field of exactly four characters. Timers and
// counters, letter C, are sent with a blank area.
const char* EntryArea(char letter) {
  switch (letter) {
    case 'R': return "CIO ";
    case 'L': return "LR  ";
    case 'H': return "HR  ";
    case 'D': return "DM  ";
    default: return "    ";
  }
}

// The channel frames' head: "@", the station and the command.
plat::Bytes Head(uint8_t station, const char* command) {
  plat::Bytes body = {0x40};
  AppendHexByte(body, station);
  AppendText(body, command);
  return body;
}

const PlcFamily kFamily2 = {.normalise = NormaliseType2, .mergeTest = MergeTestType2,
                            .buildFrame = BuildFrameType2, .frameLimit = 28,
                            .afterFrame = SetAreaWords};
const PlcFamily kFamily31 = {.normalise = NormaliseType2, .mergeTest = MergeTestType2,
                             .buildFrame = BuildFrameType31, .frameLimit = 28,
                             .afterFrame = SetAreaWords};

}  // namespace

int16_t CheckType2(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  if (StartsWith(name, "DM")) {
    if (length > 6 || PadDeviceDigits(name, length, 6, 2) != 0) return -1;
    return AllChars(name, 2, 6, IsDecimalChar) ? 0 : -1;
  }
  if (StartsWith(name, "TIM") || StartsWith(name, "CNT")) {
    if (length > 6 || PadDeviceDigits(name, length, 6, 3) != 0) return -1;
    return AllChars(name, 3, 6, IsDecimalChar) ? 0 : -1;
  }
  if (IsRelayArea(name)) {
    if (length < 3 || length > 6) return -1;
    // An odd length means the channel lacks its leading zero, put in behind the two letters: LR5
    // becomes LR05, and LR512 becomes LR0512, channel 05 bit 12.
    if (length == 3 || length == 5) InsertZeros(name, length, length + 1, 2);
    length = NameLength(name);
    if (!AllChars(name, 2, length, IsDecimalChar)) return -1;
    // Four characters name a whole channel; with six, the last two are a bit from 00 to 15.
    return length == 4 || ParseDecimalDigits(name + 4, 2) < 16 ? 0 : -1;
  }
  if (length == 0 || length > 5 || !AllChars(name, 0, length, IsDecimalChar)) return -1;
  // One or two digits are a channel, so 5 becomes 005. Four digits are a channel and bit without
  // the leading zero, so 1015 becomes 01015, channel 010 bit 15. Three and five digits are already
  // complete.
  if (length < 3)
    InsertZeros(name, length, 3, 0);
  else if (length == 4)
    InsertZeros(name, length, 5, 0);
  length = NameLength(name);
  return length == 3 || ParseDecimalDigits(name + 3, 2) < 16 ? 0 : -1;
}

bool AdvanceChannelName(DeviceItem& item) {
  // Sequence counts from 1; a value of 0 would wrap round, and NormaliseType2 calls this only from
  // 2 upwards.
  const uint32_t step = item.Sequence - 1u;
  const uint16_t k = item.Sequence;
  const char* n = item.Name;
  size_t length = NameLength(n);
  if (StartsWith(n, "DM") || StartsWith(n, "EM") || StartsWith(n, "#.EM") ||
      (length > 2 && n[1] == '.')) {
    // Four digits at the end (DM and the EM banks).
    SetNameF(item, "%.*s%04u", int(length - 4), n, ParseDecimalDigits(n + length - 4, 4) + step);
    return k <= 28;
  }
  if (StartsWith(n, "TIM") || StartsWith(n, "CNT")) {
    // Running past 999 gives a fourth digit, as in TIM1000, which CheckType2 refuses for its
    // length.
    SetNameF(item, "%.3s%03u", n, ParseDecimalDigits(n + 3, 3) + step);
    return k <= 28;
  }
  if (IsRelayArea(n) || StartsWith(n, "AR")) {
    uint32_t channel = ParseDecimalDigits(n + 2, 2);
    if (length == 4) {
      // A channel past 99 would be read back as a channel and bit of the short form.
      if (channel + step > 99) return false;
      SetNameF(item, "%.2s%02u", n, channel + step);
      return k <= 28;
    }
    // The bit number carries into the channel: the fourth point from LR0114 has b = 14 + 3 = 17
    // and becomes LR0201. The limit here is on channels stepped over, not on points.
    uint32_t b = ParseDecimalDigits(n + 4, 2) + step;
    SetNameF(item, "%.2s%02u%02u", n, channel + b / 16, b % 16);
    return b / 16 <= 27;
  }
  uint32_t channel = ParseDecimalDigits(n, 3);
  if (length == 3) {
    // Channel 1000 would be padded to 01000 and taken for channel 010 bit 00.
    if (channel + step > 999) return false;
    SetNameF(item, "%03u", channel + step);
    return k <= 28;
  }
  uint32_t b = ParseDecimalDigits(n + 3, 2) + step;
  SetNameF(item, "%03u%02u", channel + b / 16, b % 16);
  return b / 16 <= 27;
}

// Examples: DM0100 becomes D0100, TIM005 becomes C0005, LR0512 becomes L0005 with mask 0x1000, and
// 01015 becomes R0010 with mask 0x8000. A timer and a counter of the same number get the same
// name. Call it once for each point: a second call finds no written form, leaves the name alone
// and resets the mask to 0xFFFF, losing the bit.
void MakeInternalChannelName(DeviceItem& item) {
  const char* n = item.Name;
  size_t length = NameLength(n);
  item.BitMask = 0xFFFF;
  if (StartsWith(n, "DM")) {
    SetNameF(item, "D%.4s", n + 2);
  } else if (StartsWith(n, "TIM") || StartsWith(n, "CNT")) {
    SetNameF(item, "C0%.3s", n + 3);
  } else if (IsRelayArea(n) || StartsWith(n, "AR")) {
    if (length == 6) item.BitMask = uint16_t(1u << ParseDecimalDigits(n + 4, 2));
    SetNameF(item, "%c00%.2s", n[0] == 'A' ? 'J' : n[0], n + 2);
  } else if (IsDecimalChar(n[0])) {
    if (length == 5) item.BitMask = uint16_t(1u << ParseDecimalDigits(n + 3, 2));
    SetNameF(item, "R0%.3s", n);
  }
}

int16_t NormaliseType2(const DeviceTables& t, DeviceItem& item) {
  if (item.Sequence > 1) {
    if (!AdvanceChannelName(item) || !Recheck(t, item, CheckType2)) return kPointOutOfRange;
  }
  MakeInternalChannelName(item);
  // Whole channels were already held to 28 points while advancing; bits, limited there by
  // channels, are held to 128 points here.
  if (item.BitMask != 0xFFFF && item.Sequence > 128) return kPointOutOfRange;
  return 0;
}

int16_t MergeTestType2(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  // Bits of the same channel have equal names by now and differ only in their masks, so they fall
  // into this case.
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  return ParseDecimalDigits(item.Name + 1, 4) == ParseDecimalDigits(previous.Name + 1, 4) + 1 ? 1 : -1;
}

// Packs the area into the high byte and the station into the low one: L0005 at station 1F gives
// 0x031F and 5. A letter without an area code, such as J, gives 0xFFFF.
void SetAreaWords(const DeviceTables&, DeviceItem& item) {
  int area = AreaCode(item.Name[0]);
  item.DriverWordA = area < 0 ? 0xFFFF
                              : uint16_t(area * 0x100 + ParseHexDigits(item.Station, 2));
  item.DriverWordB = uint16_t(ParseDecimalDigits(item.Name + 1, 4));
}

void AppendChannelTail(plat::Bytes& body) { body.insert(body.end(), {0x83, 0x83, '*', 0x0D}); }

bool AppendBcdCount(plat::Bytes& body, uint16_t count) {
  uint8_t bcd = 0;
  if (!ToBcdByte(count, &bcd)) return false;
  AppendHexByte(body, bcd);
  return true;
}

// An empty result stands for a refused request. Within 28 channels the frames equal those of type
// 31.
plat::Bytes BuildFrameType2(const DeviceTables& t, const FrameRequest& r) {
  if (r.count > 28) return {};
  return BuildFrameType31(t, r);
}

plat::Bytes BuildFrameType31(const DeviceTables& t, const FrameRequest& r) {
  plat::Bytes body;
  if (r.list & kListRegistration) {
    body = Head(r.station, "QQMR");
    for (size_t i = 0; i < r.entries.size(); ++i) {
      const std::string& e = r.entries[i];
      if (i) body.push_back(',');
      AppendText(body, EntryArea(e.empty() ? ' ' : e[0]));
      // Drops the area letter, already written out as text: D0100 is listed as "DM  0100CH".
      AppendText(body, std::string_view(e).substr(1, 4));
      AppendText(body, "CH");
    }
  } else if (r.list & kListExecution) {
    body = Head(r.station, "QQIR");
  } else if (r.read) {
    body = Head(r.station, "R");
    // The area letter of an internal name completes the command: D0100 with three channels gives
    // RD01000003.
    AppendText(body, r.name);
    AppendText(body, "00");
    // Two decimal digits hold at most 99, so a larger count yields no frame.
    if (!AppendBcdCount(body, r.count)) return {};
  } else {
    body = Head(r.station, "W");
    AppendText(body, r.name);
    // Reserves four hex characters for each channel.
    body.insert(body.end(), 4u * r.count, 0x80);
  }
  AppendChannelTail(body);
  return Framed(t, body);
}

int16_t CreateType2(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily2, kind, items);
}

int16_t CreateType31(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateListedDevices(t, kFamily31, kind, items, 5, 11, 0);
}

}  // namespace kiltrum
