#pragma once
// PLC types 46 and 47: devices addressed through a byte-oriented memory map. Every request carries
// a data-type character, a mapped address and a byte count, and behind the request proper the
// device's own number and unit count. Bits are read and written by bytes of 8; a written bit
// brings all 8 bits of its byte into the cyclic list. Type 46 has its own names, type 47 those of
// type 44.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType46(const BuildSession& session, char* name);
int16_t NormaliseType46(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType47(const DeviceTables& tables, DeviceItem& item);
// Merge tests of type 46 in variant 0 and in variant 1, whose memory map breaks more runs.
int16_t MergeTestType46(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType46V1(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType47(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType46(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType47(const DeviceTables& tables, const FrameRequest& request);

struct MappedAddress {
  char dataType;
  uint16_t address;
};
MappedAddress MapAddressType46(const char* name, uint16_t variant, bool read);
MappedAddress MapAddressType47(const char* name, bool read);

int16_t CreateType46(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType47(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
