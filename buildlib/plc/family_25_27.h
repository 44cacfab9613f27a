#pragma once
// PLC types 25 and 27: ENQ ASCII frames with registration lists for cyclic points. Type 25 takes
// the names, normaliser and merge test of type 0, type 27 those of type 12.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class DeviceTables;

plat::Bytes BuildFrameType25(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType27(const DeviceTables& tables, const FrameRequest& request);
// Turn a listed bit point read through its word back into its own bit device (bit mask 1).
void RestoreBitType25(DeviceItem& item);
void RestoreBitType27(DeviceItem& item);
int16_t CreateType25(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType27(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
