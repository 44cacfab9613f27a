#pragma once
// PLC type 55: byte-organised areas (inputs, outputs, flags, special flags, variables, timers,
// counters, analogue words) in requests framed by 0x68 ... 0x16.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType55(const BuildSession& session, char* name);
int16_t NormaliseType55(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType55(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType55(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType55(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
