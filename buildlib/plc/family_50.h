#pragma once
// PLC type 50: page devices "pp.aaaaHss" (page, address and sub-index in hexadecimal), requests
// framed between STX and ETX.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType50(const BuildSession& session, char* name);
int16_t NormaliseType50(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType50(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType50(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType50(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
