#pragma once
// PLC type 59: devices C, T, X, Y, D, R and K with decimal byte numbers, X, Y, D, R and K also in
// a bit form with "." and an octal bit digit; ESC "X" binary frames. Only station 000.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType59(const BuildSession& session, char* name);
int16_t NormaliseType59(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType59(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType59(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType59(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
