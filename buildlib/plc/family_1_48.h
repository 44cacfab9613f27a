#pragma once
// PLC types 1 and 48: decimal word numbers with a suffix for the word ("W"), a byte ("H", "L")
// or a bit ("." and the bit); STX-framed ASCII requests. Type 1 reads scattered cyclic points
// with random-read lists.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType1(const BuildSession& session, char* name);
int16_t NormaliseType1(const DeviceTables& tables, DeviceItem& item);
// -2 another group kind or station, 0 the same name, 1 the next word, -1 otherwise.
int16_t MergeTestType1(const DeviceItem& previous, const DeviceItem& item);
// A request with entries is a random read of those words.
plat::Bytes BuildFrameType1(const DeviceTables& tables, const FrameRequest& request);
int32_t BuildCyclicFrames1(DeviceTables& tables, const PlcFamily& family,
                           std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity);
int16_t CreateType1(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType48(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
