#pragma once
// PLC type 4: octal devices framed between "::" and CR; bit reads are folded into 8-bit groups
// named by the byte 0xBA.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType4(const BuildSession& session, char* name);
int16_t NormaliseType4(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType4(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType4(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType4(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
