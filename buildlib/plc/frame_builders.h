#pragma once
// The builder loops that most PLC driver families share: the event builder (one frame per
// declaration) and the cyclic builder (points merged across declarations), run over a family's
// hooks. A family supplies its point preparation, its merge test, its frame and its frame limit.
#include <cstdint>
#include <span>
#include <string_view>

#include "buildlib/plc/device_item.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class DeviceTables;

// What one request frame asks for.
struct FrameRequest {
  bool read = true;
  uint8_t station = 0;    // the two station characters read as hexadecimal
  std::string_view name;  // the device the frame starts at
  uint16_t count = 1;     // points (units) in the frame
};

struct PlcFamily {
  // Prepares a point before it is grouped: 0; -1 out of range or past the per-declaration limit
  // (EL062); -2 a write to a read-only device, -3 a read of a write-only device (EC037).
  int16_t (*normalise)(const DeviceTables& tables, DeviceItem& item);
  // Against the point before it: -1 another frame, 0 the same device, 1 the next unit.
  int16_t (*mergeTest)(const DeviceItem& previous, const DeviceItem& item);
  // The whole request frame, its length word included.
  plat::Bytes (*buildFrame)(const DeviceTables& tables, const FrameRequest& request);
  // Most points in one cyclic frame.
  uint16_t frameLimit;
};

// Both return the length of the frames written into buffer, or -1 when they would not fit.
int32_t BuildEventFrames(DeviceTables& tables, const PlcFamily& family, std::span<DeviceItem> items,
                         uint8_t* buffer, uint32_t capacity);
int32_t BuildCyclicFrames(DeviceTables& tables, const PlcFamily& family,
                          std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity);
// The create routine of a family that runs the shared builders: frames in a buffer of 40 bytes
// per point, then EmitPlcDeviceTable (also without points).
int16_t CreateDevices(DeviceTables& tables, const PlcFamily& family, uint16_t kind,
                      std::span<DeviceItem> items);

// A frame body behind its u16 length word in the panel's byte order.
plat::Bytes FrameWithLength(const DeviceTables& tables, const plat::Bytes& body, uint16_t lengthWord);

}  // namespace kiltrum
