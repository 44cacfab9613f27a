#pragma once
// PLC types 60 and 61: bit areas X, Y, M, K, T, C, L with a word form "W" and the word areas N
// and D, ranges by variant; type 60 sends command-letter frames, type 61 station/function frames.
// Cyclic points are merged into read blocks.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType60(const BuildSession& session, char* name);
int16_t CheckType61(const BuildSession& session, char* name);
int16_t NormaliseType60(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType61(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType60(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType60(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType61(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType60(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType61(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

// The two frame shapes that other families reuse with their own function codes and addresses.
// Command-letter frame: station + 0x20, 0x01, the command, byte 3, the address high byte first,
// then the command's tail.
struct CommandFrame {
  uint8_t station = 0;
  uint8_t command = 0x40;
  uint8_t byte3 = 0x01;
  uint16_t address = 0;
  bool lowByteFirst = false;
  plat::Bytes tail;  // from offset 6 on
};
plat::Bytes BuildCommandFrame(const DeviceTables& tables, const CommandFrame& frame);
// The command-letter request of a read (0x40 and the count) or a write (0x46 with a placeholder
// word per unit for words, 0x44 for bits; byte 3 as given).
plat::Bytes BuildCommandRequest(const DeviceTables& tables, const FrameRequest& request,
                                uint16_t address, bool word, uint8_t writeByte3 = 0x01);
// Station/function frame: a read names the count, a write carries its data byte count and
// placeholders; both end in the check placeholders 0x8A 0x8A.
plat::Bytes BuildFunctionFrame(const DeviceTables& tables, bool read, uint8_t station,
                               uint8_t function, uint16_t address, uint16_t count,
                               uint16_t dataBytes);
// The station/function request of a read (function 3 for words, 2 for input bits, 1 for other
// bits; bits counted one by one) or a write (0x10 words, 0x0F bits).
plat::Bytes BuildFunctionRequest(const DeviceTables& tables, const FrameRequest& request,
                                 uint16_t address, bool word, bool inputBits);
// A later point of an event declaration for the station/function families: a written bit adds a
// unit per point and sits in the 16-bit data word (k - 1) / 16 + 1; other points follow the
// standard rule.
void JoinPoint(const DeviceItem& previous, DeviceItem& item, uint16_t& units, bool writtenBit);
// The bit mask of a point named by a letter and four hexadecimal digits, once its run is checked:
// a word point has none (0xFFFF); a read bit names the word that holds it and masks its bit; a
// written bit of the station/function families masks its place in the run, (k - 1) % 16.
void SetHexBitMask(DeviceItem& item, bool word, bool functionLink);

}  // namespace kiltrum
