#pragma once
// PLC types 0, 12 and 17: hexadecimal X, Y, B, W, decimal S, M, F, D, L, R and the timer and
// counter names TS, TC, TN, CS, CC, CN. Types 0 and 17 write four digits (three behind two
// letters), type 12 six (five). Type 0 and 12 send ENQ ASCII frames, type 17 binary frames with a
// byte address. The names, normalisers and merge tests of types 0 and 12 also serve types 25 and
// 27 and the registration planner.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType0(const BuildSession& session, char* name);
int16_t CheckType12(const BuildSession& session, char* name);
int16_t CheckType17(const BuildSession& session, char* name);
int16_t NormaliseType0(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType12(const DeviceTables& tables, DeviceItem& item);
int16_t NormaliseType17(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType0(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType12(const DeviceItem& previous, const DeviceItem& item);
int16_t MergeTestType17(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType0(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType12(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType17(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType0(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType12(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType17(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

// Word kinds: D, R, W, TN and CN; every other name is a bit kind.
bool IsWordKindType0(const char* name);
// The plain read or write request of types 0, 12, 25 and 27, behind the station and "FF": the
// command (read, or the write of the name's kind), "1", the name, the count and, for a write, the
// data places.
void AppendRequestType0(plat::Bytes& body, const FrameRequest& request, const char* read,
                        const char* writeWord, const char* writeBit);
// Units per cyclic frame of types 0, 12, 25 and 27: 64 for word kinds, 32 for bit kinds.
uint16_t CyclicLimitType0(const DeviceItem& item);
// Type 17's byte address of a checked name.
uint16_t ByteAddressType17(const char* name);

}  // namespace kiltrum
