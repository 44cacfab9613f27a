#pragma once
// PLC types 26 and 32: two-letter device codes and DLE-framed binary requests; type 32 registers
// scattered cyclic points in lists.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

// (group << 8) | code of the name's first two characters, or 0. Groups: 1 decimal bits, 2 hex
// bits, 3 decimal words, 4 hex words. A one-letter device reaches the table with its first digit.
uint16_t LookupDeviceCode(const char* name);

int16_t CheckType26(const BuildSession& session, char* name);
int16_t NormaliseType26(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType26(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType26(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType32(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType26(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType32(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
