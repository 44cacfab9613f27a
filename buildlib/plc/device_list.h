#pragma once
// The project's PLC device list: one record per declared device (where it is used, its text,
// access, update and point count, and the places in the sources that name it), kept per screen
// in the compiled screens, gathered into the device data file and written as the ".PLC" list.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

using DeviceReferenceBytes = std::array<uint8_t, 29>;

// 58 bytes followed by 29 bytes per reference, little-endian on every model.
struct DeviceListRecord {
  std::string screen;   // char[10]
  std::string part;     // char[10], empty for a screen program's device
  std::string control;  // char[10], empty for a program's device
  std::string device;   // char[22]
  char access = 'R';    // 'R' read, 'W' write
  char update = 'E';    // 'C' cyclic, 'E' event
  uint16_t pointCount = 0;
  std::vector<DeviceReferenceBytes> references;  // newest first
};

constexpr size_t kDeviceListRecordSize = 58;
constexpr size_t kDeviceReferenceSize = 29;

// Text fields are cut to their width less one, so that each keeps its terminating NUL.
void EncodeDeviceListRecord(plat::ByteWriter& out, const DeviceListRecord& record);
// Decodes a concatenation of records (a screen's section or the device data file).
plat::Result<std::vector<DeviceListRecord>> DecodeDeviceListRecords(std::span<const uint8_t> bytes);

// The device text of a declaration for the list: the station read as hexadecimal and written in
// decimal for the types that store it as hex digits; otherwise the text unchanged.
std::string DeviceListText(uint16_t plcType, const std::string& declarationText);

// The ".PLC" text: "[PLC DEVICE]" and one numbered line per record, lines ending in LF.
std::string FormatPlcDeviceList(const std::vector<DeviceListRecord>& records);
// Writes the ".PLC" list of the gathered records of all screens (kind 16, text mode). The old
// list is replaced only once the new one is written. 0, or -1 when the records cannot be read or
// the file cannot be written.
int16_t WritePlcDeviceList(BuildSession& session, std::span<const uint8_t> gatheredRecords);

}  // namespace kiltrum
