#pragma once
// PLC types 10 and 52: "@...FA00000FC00" ASCII frames with memory-area commands (a two-character
// area code, a four-digit hexadecimal word address and a bit field per device): one run of words,
// a list of scattered words, writes and the PLC clock. Channels, letter-area channels (G, A for
// type 10; A, H, W for type 52), DM, EM, timer and counter values and flags, CLOCK0-CLOCK6.
#include <cstdint>
#include <span>
#include <string>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType10(const BuildSession& session, char* name);
int16_t CheckType52(const BuildSession& session, char* name);
// 0, -1 (out of range) or, type 52 only, -2 (a write to a timer or counter flag).
int16_t NormaliseType10(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType52(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType10(const DeviceItem& previous, const DeviceItem& item);
// The eight characters of area code, word address and bit field of a checked name.
std::string EncodeAreaType10(const char* name, bool read);
std::string EncodeAreaType52(const char* name, bool read);
// A frame of either type; request.list with bit 7 set is a list read of request.entries.
plat::Bytes BuildFrameType10(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType52(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType10(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType52(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
