#pragma once
// Registration lists of cyclic points: for the protocols that let the panel register a list of
// scattered devices of one station once and then read the whole list with one short request,
// the planner decides station by station which cyclic points go into a word-unit or a bit-unit
// list and which stay for the ordinary read frames, and writes one registration frame per list
// into the registration blocks that EmitPlcDeviceTable puts at the head of the event table.
#include <cstdint>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class DeviceTables;

constexpr uint16_t kRegistrationProtocols = 7;
constexpr uint32_t kRegistrationBlockSize = 512;

// Per-protocol operations. A protocol whose family is not part of this build has no normaliser
// and plans nothing.
struct RegistrationProtocol {
  int16_t (*normalise)(const DeviceTables& tables, DeviceItem& item);
  int16_t (*mergeTest)(const DeviceItem& previous, const DeviceItem& item);
  plat::Bytes (*buildFrame)(const DeviceTables& tables, const FrameRequest& request);
  // Turns a listed bit point read through its word back into its own bit device; null: none.
  void (*restoreBit)(DeviceItem& item);
};
// Indexed by protocol: 0 type 25, 1 type 27, 2 type 28, 3 type 29, 4 type 30, 5 type 31, 6 type 32.
extern const RegistrationProtocol kRegProtocols[kRegistrationProtocols];

// Plans the lists of the cyclic points (tables.cyclicItems) in place: 1 lists planned and their
// frames written to tables.BlockRecords / tables.BlockData, 0 nothing to register, -1 failure
// (a point out of range, reported with EL062, or frames past the blocks' room).
int16_t PlanRegistrationBlocks(DeviceTables& tables, uint16_t protocol, uint16_t wordUnitLimit,
                               uint16_t bitUnitLimit);
void FreeRegistrationBlocks(DeviceTables& tables);

}  // namespace kiltrum
