/*
 * Turns data-file device names into request frames: names are checked and put into a fixed-column
 * form, reduced to words with bit masks, tested for being neighbours, and then built into frames
 * by the creation routine's family table.
 */
#pragma once
// PLC type 21: data-file devices "letter file:element.sub/bit" in DLE-framed binary requests.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType21(const BuildSession& session, char* name);
int16_t NormaliseType21(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType21(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType21(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType21(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
