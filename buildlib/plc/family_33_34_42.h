#pragma once
// PLC types 33, 34 and 42: one vocabulary of hexadecimal devices (TN, TC, CN, CC, D, R, W, Z, K,
// M, V, X, Y; the bit devices with a word form ending in W) and one device-code table. Type 33
// sends "::" ASCII frames, type 34 "~" binary frames, type 42 ":" ASCII frames.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType33(const BuildSession& session, char* name);
int16_t NormaliseType33(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType34(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType33(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType34(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType33(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType34(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType42(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType33(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType34(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType42(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
