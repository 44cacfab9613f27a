#pragma once
// PLC type 19: hexadecimal devices whose letter case tells bits ("G", "I", "Z", "B") from words
// ("g", "i", "z", "b", "mi"); requests carry their own byte count.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType19(const BuildSession& session, char* name);
int16_t NormaliseType19(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType19(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType19(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType19(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
