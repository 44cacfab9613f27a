#pragma once
// PLC type 35: devices behind an area character and a point, addressed whole, by word ("W"), by
// byte ("H", "L") or by bit (".b"); ASCII requests (variant 0) or binary requests (variants 1, 2).
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType35(const BuildSession& session, char* name);
int16_t NormaliseType35(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType35(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType35(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType35(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
