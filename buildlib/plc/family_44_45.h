#pragma once
// PLC types 44 and 45: octal devices (X, Y, GX, GY, C, CT, S, SP, T, the word area V) and the
// byte area A; type 44 sends command-letter frames, type 45 station/function frames and refuses
// writes to inputs. Cyclic points are merged into read blocks.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType44(const BuildSession& session, char* name);
int16_t NormaliseType44(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType45(const DeviceTables& tables, DeviceItem& item);
int16_t CompareType44(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType44(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType45(const DeviceTables& tables, const FrameRequest& request);
// The address of a checked name: type 44 (command-letter link) or type 45.
uint16_t AddressType44(const char* name, bool type45);
int16_t CreateType44(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType45(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

}  // namespace kiltrum
