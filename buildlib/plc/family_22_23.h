#pragma once
// PLC types 22 and 23: octal-numbered bit areas, a word area and the hexadecimal byte area A;
// type 22 sends command-letter frames, type 23 station/function frames. Cyclic points are merged
// into read blocks.
//
// The same shape serves types 56/57 and 44/45 with their own areas and addresses: this file holds
// the shared routines of these "octal area" families over a table of areas.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"
#include "buildlib/plc/plc_routines.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

enum class AreaUnit : uint8_t { Bit, Word, Byte };

struct OctalArea {
  char letters[3];        // "I", "GI", "SP", "A"
  AreaUnit unit;
  uint32_t max;           // highest number (octal value; hexadecimal for the byte area)
  int32_t offset[2];      // address = number + offset (16 bits): command-letter, function link
  uint8_t readFunction;   // bits on the function link: 0x02 inputs, 0x01 the others
  bool input;             // a write is refused on links that protect inputs
};

struct OctalFamily {
  std::span<const OctalArea> areas;
  bool functionLink;         // station/function frames (else command-letter frames)
  bool inputsWriteProtected; // a write to an input area fails with EC037
  // Word numbers (octal) whose next word starts another block: reads never cross them.
  std::span<const uint32_t> wordBoundaries;
  CheckRoutine check;
};

int16_t CheckOctalName(const OctalFamily& family, char* name);
int16_t NormaliseOctal(const OctalFamily& family, const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestOctal(const OctalFamily& family, const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildOctalFrame(const OctalFamily& family, const DeviceTables& tables,
                            const FrameRequest& request);
// The area address of a checked name on the family's link.
uint16_t OctalAddress(const OctalFamily& family, const char* name);
// A later event point: on the function link every written bit adds a unit.
void JoinOctalPoint(const OctalFamily& family, const DeviceItem& previous, DeviceItem& item,
                    uint16_t& units);

int16_t CheckType22(const BuildSession& session, char* name);
int16_t CheckType23(const BuildSession& session, char* name);
int16_t NormaliseType22(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType23(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType22(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType22(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType23(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType22(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType23(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
