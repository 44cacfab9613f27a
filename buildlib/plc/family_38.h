#pragma once
// PLC type 38: an octal, byte-organised memory. Bit areas IO, IR, SR, SG and the timer/counter
// contacts TCC, the byte area R and the word areas RW and TCN map to block addresses by variant;
// bit points are grouped by byte. Every frame is a 24-byte ASCII request header with four
// descriptive bytes behind it.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType38(const BuildSession& session, char* name);
// 0 bit, 1 byte (R), 2 word (RW, TCN) of a checked name; its octal number; its block address.
uint8_t DeviceKind38(const char* name);
uint32_t DeviceNumber38(const char* name);
int16_t BlockAddress38(const char* name, uint16_t variant);
int16_t NormaliseType38(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType38(const DeviceItem& previous, const DeviceItem& item, uint16_t variant);
plat::Bytes BuildFrameType38(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType38(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
