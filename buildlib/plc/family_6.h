#pragma once
// PLC type 6: "%"-framed ASCII commands. Relays X, Y, R, L addressed by a three-digit decimal
// word and a hexadecimal bit digit; word areas DT, FL, LD and EV. A relay write lists every point
// by name; every other frame gives a start and an end number.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType6(const BuildSession& session, char* name);
int16_t NormaliseType6(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType6(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType6(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType6(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
