#pragma once
// PLC types 56 and 57: the octal areas X, Y, M, T, C, S, V, the word area D, the two-letter areas
// GX and GY and the byte area A; type 56 sends the command-letter frames of type 22, type 57 the
// station/function frames of type 23. Cyclic points are merged into read blocks.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType56(const BuildSession& session, char* name);
int16_t CheckType57(const BuildSession& session, char* name);
int16_t NormaliseType56(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType57(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType56(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType56(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType57(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType56(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType57(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
