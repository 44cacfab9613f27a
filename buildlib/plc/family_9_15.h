#pragma once
// PLC types 9, 29, 15 and 28: decimal devices (X and Y as rack, slot and point) and numbered
// registers in STX-framed ASCII requests. Types 15 and 28 put a unit prefix "0u." in front of
// every name; types 29 and 28 register scattered cyclic points in monitor lists.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType9(const BuildSession& session, char* name);
int16_t CheckType15(const BuildSession& session, char* name);
int16_t NormaliseType9(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType15(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType9(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType15(const DeviceItem& previous, const DeviceItem& item);
// Plain requests and, for types 29 and 28, the registration and monitor-read requests.
plat::Bytes BuildFrameType9(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType15(const DeviceTables& tables, const FrameRequest& request);
// Turn a listed bit point read through its group of 16 back into its own point (bit mask 1).
void RestoreBitType29(DeviceItem& item);
void RestoreBitType28(DeviceItem& item);
int16_t CreateType9(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType29(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType15(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType28(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
