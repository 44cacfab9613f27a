#pragma once
// PLC types 8 and 13: decimal devices with bit forms addressed as word and hexadecimal bit digit,
// requests as "(" "A" station "D" access device "," count ... ")" CR.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType8(const BuildSession& session, char* name);
int16_t NormaliseType8(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType8(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType8(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType8(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

int16_t CheckType13(const BuildSession& session, char* name);
int16_t NormaliseType13(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType13(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType13(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType13(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
