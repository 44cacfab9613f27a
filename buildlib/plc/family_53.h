#pragma once
// PLC type 53: five-digit numbers whose first digit names the area (coils, inputs, input
// registers, holding registers), requests in the form of Modbus RTU requests. Its check routine
// also serves types 5 and 24, its merge test type 24.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType53(const BuildSession& session, char* name);
int16_t NormaliseType53(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType53(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType53(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType53(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
