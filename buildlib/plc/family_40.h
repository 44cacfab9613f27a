#pragma once
// PLC type 40: the channel areas and "@" frames of types 2 and 31 plus the AR area, the EM banks
// and a 16-position forcing frame for writing single bits.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType40(const BuildSession& session, char* name);
int16_t NormaliseType40(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType40(const DeviceItem& previous, const DeviceItem& item);
// Uses the point being added (request.item): a written bit becomes a forcing frame.
plat::Bytes BuildFrameType40(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType40(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
