#pragma once
// The per-screen PLC device tables: the device points that a screen's programs and controls
// declare become the screen's request frames and device records, through the driver of the
// project's PLC type. The screen converter hands its buffers in and writes the results unchanged
// into the compiled screen.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "buildlib/plc/device_item.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

// One arrangement part of the screen: its name and the names of its controls.
struct ScreenPart {
  std::string name;
  std::vector<std::string> controls;
};
// The converter's part table: a 12-byte head, then per part a 10-byte name, a u16 control count
// and that many 10-byte control names (little-endian).
plat::Result<std::vector<ScreenPart>> DecodeScreenPartTable(std::span<const uint8_t> bytes);

// The converter's buffers of one screen.
struct ScreenDeviceBuffers {
  // In: the compiler's declaration buffer. Out: the reference table, the event table, the cyclic
  // table and the second table, one after the other.
  plat::Bytes declarations;
  // In: the compiler's reference list. Out: the screen's device-list records.
  plat::Bytes references;
  // Compiled program code and control data; device indices are written into them.
  std::span<uint8_t> programCode;
  std::span<uint8_t> controlData;
  std::vector<ScreenPart> parts;
  // The compiler's test for a 32-bit device of the current PLC type (halves the point count of a
  // cyclic device in the device list); none: no device is a double word.
  bool (*isDoubleWordDevice)(const BuildSession& session, const char* deviceText) = nullptr;
};

// One place that receives a device index (the reference list holds 14-byte records).
struct ControlDeviceRef {
  uint16_t partIndex = 0;     // bit 15: claimed by a device record
  uint16_t controlIndex = 0;  // 0xFFFF: the place lies in the program code
  uint16_t word = 0;          // bit 15: listed in the reference table; bits 0-14 slot offset
  uint32_t address = 0;       // low word: the device's address, then its device index
  uint32_t place = 0;         // byte offset of the place; 0xFFFFFFFF: none
};

// Work state of one screen's device tables.
class DeviceTables {
 public:
  explicit DeviceTables(BuildSession& session);

  BuildSession& session;
  bool pac = false;              // first-generation output: 9-word records, index bits 0xC000
  uint16_t NextDeviceIndex = 0;
  std::vector<ControlDeviceRef> references;
  // The screen's point arrays while the drivers run: the registration planner works on the cyclic
  // points during the event pass, and some drivers add cyclic points for the bits they write.
  std::vector<DeviceItem>* cyclicItems = nullptr;
  std::span<const DeviceItem> eventItems;
  // Set once the registration planner has prepared every cyclic point (in the event pass), so
  // that the listed cyclic builder does not prepare them a second time.
  bool cyclicPrepared = false;
  // Registration blocks that some drivers plan before emitting; empty otherwise.
  std::vector<DeviceItem> BlockRecords;
  plat::Bytes BlockData;
  // The two tables of the last EmitPlcDeviceTable call.
  plat::Bytes firstTable;
  plat::Bytes secondTable;

  plat::Endian PanelEndian() const;
  // EC035 (kind 0) or EC037 (kind 1 write-protected, 2 read-protected); sets the error flag.
  void ReportDeviceError(std::string_view station, std::string_view name, int16_t kind);
  void ReportDeviceError(const DeviceItem& item, int16_t kind);
  // EL062; sets the error flag.
  void ReportDeviceRange(const DeviceItem& item);
};

// Builds the screen's device tables; 0 done (also without devices), -1 failed. The section
// directory of the compiled screen gives words 2, 4 and 5 for the reference table.
int16_t MakeScreenDevicesPob(BuildSession& session, ScreenDeviceBuffers& buffers,
                             std::span<const uint32_t> sections);
int16_t MakeScreenDevicesPac(BuildSession& session, ScreenDeviceBuffers& buffers,
                             std::span<const uint32_t> sections);

// Sorts cyclic points into the collector's order: group kind, station and name, bit mask, address.
void SortCyclicItems(std::span<DeviceItem> items);

// Calls the create routine of the session's PLC type.
int16_t BuildPlcDevices(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
// Writes the device records of the items and the frames into the two tables of the call.
void EmitPlcDeviceTable(DeviceTables& tables, std::span<DeviceItem> items,
                        std::span<const uint8_t> frames);

}  // namespace kiltrum
