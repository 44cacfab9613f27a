// PLC types 44 (code EB) and 45 (code EC), stations 01-90 read as decimal. Names of at most six
// characters: G, SP and CT names two letters and four digits, the others one letter and five;
// octal except for A (hexadecimal).
#include "buildlib/plc/family_44_45.h"

#include "buildlib/plc/family_22_23.h"
#include "buildlib/plc/merge_blocks.h"

namespace kiltrum {

namespace {

// Addresses: type 44 (number minus a base), type 45 (number plus an offset).
const OctalArea kAreas44[] = {
    {"X", AreaUnit::Bit, 01777, {-0x2000, 0x0800}, 0x02, true},
    {"Y", AreaUnit::Bit, 01777, {-0x1800, 0x0800}, 0x01, false},
    {"GX", AreaUnit::Bit, 03777, {-0x4000, 0}, 0x02, true},
    {"GY", AreaUnit::Bit, 03777, {-0x3000, 0}, 0x01, false},
    {"C", AreaUnit::Bit, 03777, {-0x1000, 0x0C00}, 0x01, false},
    {"CT", AreaUnit::Bit, 0377, {-0x300, 0x1900}, 0x01, false},
    {"S", AreaUnit::Bit, 01777, {-0x800, 0x1400}, 0x01, false},
    {"SP", AreaUnit::Bit, 0777, {-0x200, 0x0C00}, 0x02, true},
    {"T", AreaUnit::Bit, 0377, {-0x400, 0x1800}, 0x01, false},
    {"V", AreaUnit::Word, 077777, {0, 0}, 0x03, false},
    {"A", AreaUnit::Byte, 0xFFFF, {0, 0}, 0x43, false},
};
// V words whose reads are never joined across (the previous below, the next at or above).
const uint32_t kBoundaries44[] = {040000, 040200, 040400, 040500, 040600,
                                  041000, 041100, 041140, 041200};
const OctalFamily kOctal44 = {kAreas44, false, false, kBoundaries44, CheckType44};
const OctalFamily kOctal45 = {kAreas44, true, true, kBoundaries44, CheckType44};

void EventJoin45(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  JoinOctalPoint(kOctal45, previous, item, units);
}

const PlcFamily kFamily44 = {.normalise = NormaliseType44, .mergeTest = CompareType44,
                             .buildFrame = BuildFrameType44, .stationDecimal = true};
const PlcFamily kFamily45 = {.normalise = NormaliseType45, .mergeTest = CompareType44,
                             .buildFrame = BuildFrameType45, .stationDecimal = true,
                             .eventJoin = EventJoin45};

}  // namespace

int16_t CheckType44(const BuildSession&, char* name) { return CheckOctalName(kOctal44, name); }
int16_t NormaliseType44(const DeviceTables& t, DeviceItem& item) {
  return NormaliseOctal(kOctal44, t, item);
}
int16_t NormaliseType45(const DeviceTables& t, DeviceItem& item) {
  return NormaliseOctal(kOctal45, t, item);
}
int16_t CompareType44(const DeviceItem& previous, const DeviceItem& item) {
  return MergeTestOctal(kOctal44, previous, item);
}
plat::Bytes BuildFrameType44(const DeviceTables& t, const FrameRequest& r) {
  return BuildOctalFrame(kOctal44, t, r);
}
plat::Bytes BuildFrameType45(const DeviceTables& t, const FrameRequest& r) {
  return BuildOctalFrame(kOctal45, t, r);
}
uint16_t AddressType44(const char* name, bool type45) {
  return OctalAddress(type45 ? kOctal45 : kOctal44, name);
}
int16_t CreateType44(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily44, kind, items);
}
int16_t CreateType45(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateMergedDevices(t, kFamily45, kind, items);
}

}  // namespace kiltrum
