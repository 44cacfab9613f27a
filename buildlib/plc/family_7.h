#pragma once
// PLC type 7: hexadecimal devices TN, TC, CN, CC (two letters) and D, L, M, R, X, Y (one letter)
// with four digits, in ":"-framed ASCII requests with a one-character device code.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType7(const BuildSession& session, char* name);
int16_t NormaliseType7(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType7(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType7(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType7(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
