#pragma once
// PLC type 54: devices addressed by a 32-bit memory address in "r"/"k" frames, bits read through
// their word with a mask counted from the word's most significant bit. PLC type 49: the areas D
// (words) and M (bits) numbered from 1, in station/function frames.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType54(const BuildSession& session, char* name);
int16_t NormaliseType54(const DeviceTables& tables, DeviceItem& item);
// The memory address of a checked name for the variant (0 or 1).
uint32_t AreaAddress54(const char* name, uint16_t variant);
// 1 << k becomes 1 << (15 - k); any other value is returned unchanged.
uint16_t MirrorBitMask(uint16_t mask);
int16_t MergeTestType54(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType54(const DeviceTables& tables, const FrameRequest& request);
int32_t BuildCyclicFrames54(DeviceTables& tables, std::span<DeviceItem> items, uint8_t* buffer,
                            uint32_t capacity);
int16_t CreateType54(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

int16_t CheckType49(const BuildSession& session, char* name);
int16_t NormaliseType49(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType49(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType49(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType49(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
