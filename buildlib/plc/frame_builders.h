#pragma once
// The builder loops that the PLC driver families share, run over a family's hooks:
//  - the standard event builder (one frame per declaration, widened point by point),
//  - the merging cyclic builder (points merged across declarations into runs of units),
//  - the listed cyclic builder (one execution frame per registration list, then the merging
//    builder for the points outside the lists).
// A family supplies its point preparation, its merge test, its frame and its limits, plus the few
// hooks where its rules differ from the standard ones.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "buildlib/plc/device_item.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class DeviceTables;

// Frame kinds of the registration lists (FrameRequest::list); bit 0 marks a word-unit list.
constexpr uint8_t kListRegistration = 0x80;
constexpr uint8_t kListExecution = 0x40;
constexpr uint8_t kListWordUnits = 0x01;

// What one request frame asks for.
struct FrameRequest {
  bool read = true;
  uint8_t station = 0;    // the station value (the two station characters, hex or decimal)
  std::string_view name;  // the device the frame starts at
  uint16_t count = 1;     // units in the frame
  uint8_t list = 0;       // 0 a plain read or write; else a registration or execution frame
  std::span<const std::string> entries;  // registration frames: the entries' names in order
  DeviceItem* item = nullptr;            // event and cyclic frames: the point being added
  std::span<const uint8_t> current;      // the frame in progress as last written (empty: new)
};

// Results of a family's point preparation.
constexpr int16_t kPointOutOfRange = -1;   // EL062
constexpr int16_t kWriteProtected = -2;    // EC037 "write-protected"
constexpr int16_t kReadProtected = -3;     // EC037 "read-protected"
constexpr int16_t kInvalidPoint = -4;      // EC035

struct PlcFamily {
  // Prepares a point before it is grouped: 0, or one of the negative results above.
  int16_t (*normalise)(const DeviceTables& tables, DeviceItem& item) = nullptr;
  // Against the point before it: -1 another frame, 0 the same device, 1 the next unit.
  int16_t (*mergeTest)(const DeviceItem& previous, const DeviceItem& item) = nullptr;
  // The whole request frame, its length word included; empty when the frame cannot be built.
  plat::Bytes (*buildFrame)(const DeviceTables& tables, const FrameRequest& request) = nullptr;
  // Most units in one cyclic frame; cyclicLimit, when set, decides by the point being added.
  uint16_t frameLimit = 0;
  uint16_t (*cyclicLimit)(const DeviceItem& item) = nullptr;
  // The station value of the frames: the two station characters read as decimal (else hex).
  bool stationDecimal = false;
  // A later point of an event declaration: counts its units and sets its frame position. Unset:
  // a word point adds a unit, a bit point only when its word differs from the previous point's.
  void (*eventJoin)(const DeviceItem& previous, DeviceItem& item, uint16_t& units) = nullptr;
  // Called for each point after its frame has been built (and for listed points).
  void (*afterFrame)(const DeviceTables& tables, DeviceItem& item) = nullptr;
  // Called for each event point that passed its preparation, before its frame is built.
  void (*afterNormalise)(DeviceTables& tables, DeviceItem& item) = nullptr;
  // Random-read lists: a cyclic point that the merge test puts into another frame still joins
  // the open frame (while it has room) when this answers true.
  bool (*randomJoin)(const DeviceTables& tables, const DeviceItem& previous,
                     const DeviceItem& item) = nullptr;
};

// The station value of a point for a family's frames.
uint8_t StationValue(const PlcFamily& family, const DeviceItem& item);

// All return the length of the frames written into buffer, or -1 when they would not fit.
int32_t BuildEventFrames(DeviceTables& tables, const PlcFamily& family, std::span<DeviceItem> items,
                         uint8_t* buffer, uint32_t capacity);
int32_t BuildCyclicFrames(DeviceTables& tables, const PlcFamily& family,
                          std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity);
// The registration planner has put the listed points (group kind below 0x1000) first; points it
// has prepared are not prepared again.
// The merging cyclic builder after every point has been prepared and the points sorted again
// (for the families whose preparation renames points, so that the merge test sees their order).
int32_t BuildSortedCyclicFrames(DeviceTables& tables, const PlcFamily& family,
                                std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity);
int32_t BuildListedCyclicFrames(DeviceTables& tables, const PlcFamily& family,
                                std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity);

// The create routine of a family: frames in a buffer of 40 bytes per point (or bytesPerItem, for
// families whose single requests are longer) made by the given builder, then EmitPlcDeviceTable
// (also without points).
using FrameBuilder = int32_t (*)(DeviceTables& tables, const PlcFamily& family,
                                 std::span<DeviceItem> items, uint8_t* buffer, uint32_t capacity);
int16_t CreateWith(DeviceTables& tables, const PlcFamily& family, FrameBuilder builder,
                   std::span<DeviceItem> items, uint32_t bytesPerItem = sizeof(DeviceItem));
// The standard create routine: the event builder for kind 0, the merging cyclic builder else.
int16_t CreateDevices(DeviceTables& tables, const PlcFamily& family, uint16_t kind,
                      std::span<DeviceItem> items);
// The create routine of the types with registration lists: in the event pass the cyclic points
// are planned first (protocol index and limits of the registration planner); the cyclic pass
// runs the listed cyclic builder. The registration blocks are freed after each pass.
int16_t CreateListedDevices(DeviceTables& tables, const PlcFamily& family, uint16_t kind,
                            std::span<DeviceItem> items, uint16_t protocol, uint16_t wordUnitLimit,
                            uint16_t bitUnitLimit);

// A frame body behind its u16 length word in the panel's byte order.
plat::Bytes FrameWithLength(const DeviceTables& tables, const plat::Bytes& body, uint16_t lengthWord);
// The same with the length word holding the body's size.
plat::Bytes Framed(const DeviceTables& tables, const plat::Bytes& body);

// Small helpers of the frame builders.
void AppendText(plat::Bytes& out, std::string_view text);
void AppendHexByte(plat::Bytes& out, uint8_t value);

}  // namespace kiltrum
