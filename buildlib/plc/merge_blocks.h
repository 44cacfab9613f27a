#pragma once
// Read-block merging: the cyclic builder of the PLC types that group their cyclic points into
// blocks of consecutive words and then join neighbouring blocks across unused words while the
// joined request still fits. Everything protocol-specific comes from the type's hooks.
#include <cstdint>
#include <span>
#include <string_view>

#include "buildlib/plc/device_item.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class DeviceTables;

// What one block's read request asks for (cyclic points are always read).
struct MergeFrame {
  uint8_t station = 0;
  std::string_view name;  // the block's first point
  uint16_t words = 0;     // words the block covers
};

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
  // The whole request frame, its length word included.
  plat::Bytes (*frame)(const DeviceTables& tables, const MergeFrame& request);
  void (*finish)(DeviceItem& point);
};

// The hook rows of the 62 PLC types; a type without merging has an empty row.
extern const MergeHooks kMergeHooks[62];

// Groups the cyclic points, writes one read frame per block into buffer and returns the length
// of the frames, or -1 when they would not fit.
int32_t MergePlcDeviceBlocks(DeviceTables& tables, const MergeHooks& hooks,
                             std::span<DeviceItem> points, uint8_t* buffer, uint32_t capacity);

// Shared hooks: the station characters read as decimal; driver words A and B set back.
uint8_t StationOfMergedPoint(const DeviceItem& point);
void FinishMergedPoint(DeviceItem& point);
// The fits hook of types 51 and 61: more than 110 words is too many.
int16_t Exceeds110(uint16_t words, const DeviceItem& point);

}  // namespace kiltrum
