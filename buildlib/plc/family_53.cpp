// PLC type 53 (code 5E), stations 00-99 stored as two hexadecimal digits. A name is five digits,
// padded with zeros at the front: the area digit (0 coils, 1 inputs, 3 input registers, 4 holding
// registers) and a number 1-9999 that the frames send less one.
#include "buildlib/plc/family_53.h"

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_60_61.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Covers '0' and '1', as CheckType53 lets no other character below '2' through.
bool IsBitArea(const char* name) { return name[0] < '2'; }
uint32_t NumberOf(const char* name) { return ParseDecimalDigits(name + 1, 4); }

void EventJoin53(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinPoint(previous, item, units, !item.IsRead() && IsBitArea(item.Name));
}

// The frame limit of 100 is also the highest Sequence that NormaliseType53 accepts.
const PlcFamily kFamily53 = {.normalise = NormaliseType53, .mergeTest = MergeTestType53,
                             .buildFrame = BuildFrameType53, .frameLimit = 100,
                             .eventJoin = EventJoin53};

}  // namespace

// Zeros go in front of the whole name, so a short name falls into area 0: "7" becomes "00007",
// coil 7. An empty name turns into number 0 and is refused.
int16_t CheckType53(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  if (length >= 6) return -1;
  if (length < 5) InsertZeros(name, length, 5, 0);
  if (name[0] != '0' && name[0] != '1' && name[0] != '3' && name[0] != '4') return -1;
  if (!AllChars(name, 1, 5, IsDecimalChar)) return -1;
  // Number 0 less one would wrap to address 65535 in the frame.
  return NumberOf(name) != 0 ? 0 : -1;
}

// "40099" at Sequence 3 becomes "40101". A step past 9999 makes a sixth character, which
// CheckType53 refuses. Read bits keep their own names and the full mask; they are not grouped into
// words.
int16_t NormaliseType53(const DeviceTables& t, DeviceItem& item) {
  uint16_t k = item.Sequence;
  if (k > 1) {
    SetNameF(item, "%c%04u", item.Name[0], NumberOf(item.Name) + k - 1u);
    if (!Recheck(t, item, CheckType53) || k > 100) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  // The mask follows the place in the request, not the device number, and starts again after 16
  // points: Sequence 17 gives 0x0001 again.
  if (!item.IsRead() && IsBitArea(item.Name)) item.BitMask = uint16_t(1u << ((k - 1u) % 16));
  return 0;
}

int16_t MergeTestType53(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (previous.Name[0] != item.Name[0]) return -1;
  // Only the next number in the same area continues a run: 40002 after 40001, but not 40003.
  return NumberOf(item.Name) == NumberOf(previous.Name) + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType53(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const bool holding = name[0] == '4';
  const uint16_t address = uint16_t(NumberOf(name) - 1);
  const uint16_t n = r.count;
  if (r.read) {
    // Indexed by the area digit. Areas 3 and 4 cross over: input registers use function 4, holding
    // registers function 3. Area 2 does not exist and holds 0.
    static const uint8_t kReadFunction[5] = {1, 2, 0, 4, 3};
    uint8_t area = uint8_t(name[0] - '0');
    return BuildFunctionFrame(t, true, r.station, area < 5 ? kReadFunction[area] : 0, address, n, 0);
  }
  // Coil data is packed eight to a byte and rounded up, so 9 coils take 2 bytes; registers take 2
  // bytes each.
  return BuildFunctionFrame(t, false, r.station, holding ? 16 : 15, address, n,
                            uint16_t(holding ? 2 * n : (n + 7) / 8));
}

int16_t CreateType53(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily53, kind, items);
}

}  // namespace kiltrum
