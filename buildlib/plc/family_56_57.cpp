// PLC types 56 (code F2) and 57 (code F3), stations 01-90 read as decimal. Names are six
// characters: one letter and five digits, or GX/GY and four; octal except for A (hexadecimal).
#include "buildlib/plc/family_56_57.h"

#include "buildlib/plc/family_22_23.h"
#include "buildlib/plc/merge_blocks.h"

namespace kiltrum {

namespace {

// Addresses: command-letter link (type 56), function link (type 57).
const OctalArea kAreas56[] = {
    {"X", AreaUnit::Bit, 01777, {0xE000, 0x0800}, 0x02, false},
    {"Y", AreaUnit::Bit, 01777, {0xE800, 0x0800}, 0x01, false},
    {"M", AreaUnit::Bit, 03777, {0xF000, 0x0C00}, 0x01, false},
    {"T", AreaUnit::Bit, 0377, {0xFC00, 0x1800}, 0x01, false},
    {"C", AreaUnit::Bit, 0377, {0xFD00, 0x1900}, 0x01, false},
    {"S", AreaUnit::Bit, 01777, {0xF800, 0x1400}, 0x01, false},
    {"V", AreaUnit::Bit, 0777, {0xFE00, 0x0C00}, 0x02, false},
    {"D", AreaUnit::Word, 077777, {0, 0}, 0x03, false},
    {"GX", AreaUnit::Bit, 03777, {0xC000, 0}, 0x02, false},
    {"GY", AreaUnit::Bit, 03777, {0xD000, 0}, 0x01, false},
    {"A", AreaUnit::Byte, 0xFFFF, {0, 0}, 0x43, false},
};
// Both records point at the same area table, so a change to a range or address there reaches types
// 56 and 57 alike. They differ in the second field and in the check routine.
const OctalFamily kOctal56 = {kAreas56, false, false, {}, CheckType56};
const OctalFamily kOctal57 = {kAreas56, true, false, {}, CheckType57};

// The join hook has no family parameter, so this wrapper supplies kOctal57 to the shared join.
void EventJoin57(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinOctalPoint(kOctal57, previous, item, units);
}

const PlcFamily kFamily56 = {.normalise = NormaliseType56, .mergeTest = MergeTestType56,
                             .buildFrame = BuildFrameType56, .stationDecimal = true};
// Type 57 reuses MergeTestType56, which runs with kOctal56. That holds because the two records
// share their area table; giving type 57 areas of its own would need a merge test of its own. Type
// 56 sets no eventJoin and keeps the member's default.
const PlcFamily kFamily57 = {.normalise = NormaliseType57, .mergeTest = MergeTestType56,
                             .buildFrame = BuildFrameType57, .stationDecimal = true,
                             .eventJoin = EventJoin57};

}  // namespace

// kOctal56 points back at this function, so CheckOctalName must not call the record's check
// routine unconditionally, or the two would call each other without end.
int16_t CheckType56(const BuildSession&, char* name) { return CheckOctalName(kOctal56, name); }
int16_t CheckType57(const BuildSession&, char* name) { return CheckOctalName(kOctal57, name); }
int16_t NormaliseType56(const DeviceTables& t, DeviceItem& item) {
  return NormaliseOctal(kOctal56, t, item);
}
int16_t NormaliseType57(const DeviceTables& t, DeviceItem& item) {
  return NormaliseOctal(kOctal57, t, item);
}
int16_t MergeTestType56(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTestOctal(kOctal56, previous, item);
}
plat::Bytes BuildFrameType56(const DeviceTables& t, const FrameRequest& r) {
  return BuildOctalFrame(kOctal56, t, r);
}
plat::Bytes BuildFrameType57(const DeviceTables& t, const FrameRequest& r) {
  return BuildOctalFrame(kOctal57, t, r);
}
// The merging builder is used here, not CreateDevices; it is given the routines above through
// kFamily56.
int16_t CreateType56(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily56, kind, items);
}
int16_t CreateType57(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily57, kind, items);
}

}  // namespace kiltrum
