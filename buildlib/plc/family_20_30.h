#pragma once
// PLC types 20 and 30: hexadecimal bit and word devices; type 20 sends ASCII (variant 0) or
// binary (variant 1) requests, type 30 ASCII requests and registers scattered cyclic points in a
// monitor list per station.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType20(const BuildSession& session, char* name);
int16_t NormaliseType20(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType20(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType20(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType30(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType20(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType30(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
