#pragma once
// PLC types 5 and 24: the four Modbus tables named by five-digit references; type 5 sends Modbus
// ASCII requests, type 24 Modbus RTU requests. Both check names with the routine of type 53.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class DeviceTables;

int16_t NormaliseType5(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType24(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType24(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType5(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType24(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType5(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType24(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
