#pragma once
// PLC type 51: letter devices mapped onto Modbus coils, inputs and registers, requests in the
// form of Modbus RTU requests; cyclic points are merged into read blocks.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType51(const BuildSession& session, char* name);
int16_t NormaliseType51(const DeviceTables& tables, DeviceItem& item);
// The block merger's join distance: 0 the same device, else the distance in units (registers, or
// groups of 16 bits) from the previous point when below 256; -1 another letter, station or group.
int16_t DistanceType51(const DeviceItem& previous, const DeviceItem& item);
uint8_t MaxGap51(const DeviceItem* point);
plat::Bytes BuildFrameType51(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType51(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
