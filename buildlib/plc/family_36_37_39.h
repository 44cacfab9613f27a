#pragma once
// PLC types 36 and 37 (hexadecimal bit areas X, Y, M, K, L, T, C, S, V and the word area D) and
// type 39 (octal areas X, Y, T, S, C, SP, CT, GX and the word area V). Types 36 and 39 send
// command-letter frames, type 37 station/function frames; a cyclic frame holds at most 8 units of
// bits or a longer run of words.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType36(const BuildSession& session, char* name);
int16_t CheckType39(const BuildSession& session, char* name);
// Point preparation of the event pass (the cyclic pass allows a run across the X/Y and L
// boundaries inside one declaration, which the event pass refuses).
int16_t NormaliseType36(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType37(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType39(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType36(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType39(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType36(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType37(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType39(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType36(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType37(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType39(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
