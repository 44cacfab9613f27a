/*
 * Declares the steps by which device names of one PLC type become request frames: a name is
 * checked and padded in place, a point is moved to its own device, neighbours are tested for
 * merging and a frame is built. The event, cyclic and create entry points hand these steps to
 * shared builders.
 */
#pragma once
// PLC type 58: check routine, point preparation, merge test, frame and builders.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType58(const BuildSession& session, char* name);
int16_t NormaliseType58(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType58(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType58(const DeviceTables& tables, const FrameRequest& request);
int32_t BuildEventFrames58(DeviceTables& tables, std::span<DeviceItem> items, uint8_t* buffer,
                           uint32_t capacity);
int32_t BuildCyclicFrames58(DeviceTables& tables, std::span<DeviceItem> items, uint8_t* buffer,
                            uint32_t capacity);
int16_t CreateType58(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
