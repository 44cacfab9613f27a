#pragma once
// PLC type 18: every device becomes a 16-bit byte address of the PLC's memory map, moved by the
// variant; 0xA4 binary frames. No station.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType18(const BuildSession& session, char* name);
// The byte address of a checked name for the variant (0 or 1).
uint16_t ByteAddress18(const char* name, uint16_t variant);
int16_t NormaliseType18(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType18(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType18(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType18(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
