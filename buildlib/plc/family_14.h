#pragma once
// PLC type 14: devices read and written by memory address. Every name (X, Y octal; M, S, D
// decimal; TS, TN, CS, CN) is rewritten into an address name: B (bits), W (words) or D (32-bit
// counter values) and four hexadecimal digits. STX/ETX frames; a single bit is written by a force
// frame of its own. No station.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType14(const BuildSession& session, char* name);
// Point preparation of the event pass; the name becomes its address name.
int16_t NormaliseType14(const DeviceTables& tables, DeviceItem& item);
// Rewrites a checked (and, for bit reads, word-aligned) name into its address name.
void FxAddressName(DeviceItem& item);
int16_t MergeTestType14(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType14(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType14(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
