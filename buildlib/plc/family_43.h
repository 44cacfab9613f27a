#pragma once
// PLC type 43: letterless octal addresses: bits below 4000 (a byte of eight with "B"), words from
// 4000 to 7777.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType43(const BuildSession& session, char* name);
int16_t NormaliseType43(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType43(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType43(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType43(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
