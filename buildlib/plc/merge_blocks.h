#pragma once
// Read-block merging: the cyclic builder of the PLC types that group their cyclic points into
// blocks of consecutive words and then join neighbouring blocks across unused words while the
// joined request still fits. Everything protocol-specific comes from the type's hooks.
#include <cstdint>
#include <span>
#include <string_view>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class DeviceTables;

struct MergeHooks {
  // The type's point preparation; non-zero on failure.
  int16_t (*prepare)(const DeviceTables& tables, DeviceItem& point);
  // Against the point before it: -1 another group kind, station, letter or 256 words or more
  // apart; 0 the same device; otherwise the distance in words.
  int16_t (*adjacent)(const DeviceItem& previous, const DeviceItem& point);
  // Non-zero when a request of that many words is over the limit for the point's device.
  int16_t (*fits)(uint16_t words, const DeviceItem& point);
  // The largest gap that may be bridged for the point's device; with null, for any device.
  uint8_t (*gap)(const DeviceItem* point);
  uint8_t (*station)(const DeviceItem& point);
  // The whole read request of a block: read set, the station, the block's first point as name
  // and the block's words as count; its length word included.
  plat::Bytes (*frame)(const DeviceTables& tables, const FrameRequest& request);
  void (*finish)(DeviceItem& point);
};

// Groups the cyclic points, writes one read frame per block into buffer and returns the length
// of the frames, or -1 when they would not fit.
int32_t MergePlcDeviceBlocks(DeviceTables& tables, const MergeHooks& hooks,
                             std::span<DeviceItem> points, uint8_t* buffer, uint32_t capacity);

// The cyclic builder of the merging types for the create routines: the engine with the merge
// hooks of the session's PLC type (its row of plc_type_table.h).
int32_t BuildMergedCyclicFrames(DeviceTables& tables, const PlcFamily& family,
                                std::span<DeviceItem> points, uint8_t* buffer, uint32_t capacity);
// The create routine of the merging types: the family's event builder for kind 0, the engine else.
int16_t CreateMergedDevices(DeviceTables& tables, const PlcFamily& family, uint16_t kind,
                            std::span<DeviceItem> items);

// Shared hooks: the station characters read as decimal; driver words A and B set back.
uint8_t StationOfMergedPoint(const DeviceItem& point);
void FinishMergedPoint(DeviceItem& point);
// Shared fits and gap hooks: the word limit of a request and the largest gap bridged, by the
// point's device (names starting with "A" are byte areas with wider limits).
int16_t Exceeds60(uint16_t words, const DeviceItem& point);
int16_t Exceeds110(uint16_t words, const DeviceItem& point);
int16_t Exceeds60A119(uint16_t words, const DeviceItem& point);
int16_t Exceeds110A128(uint16_t words, const DeviceItem& point);
uint8_t MaxGap59(const DeviceItem* point);
uint8_t MaxGap76(const DeviceItem* point);
uint8_t MaxGap59A118(const DeviceItem* point);
uint8_t MaxGap76A127(const DeviceItem* point);

}  // namespace kiltrum
