#pragma once
// PLC types 3 and 11, one driver told apart by the variant: bit devices L, M, R, X, Y and word
// devices WR, WX, WY, WM, WL, WN and TC in STX ASCII frames. Variants 0 and 2 name the station in
// the frame, variants 1 and 3 leave it out; variants 2 and 3 write "A" in place of "4".
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType3(const BuildSession& session, char* name);
int16_t NormaliseType3(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType3(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType3(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType3(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
