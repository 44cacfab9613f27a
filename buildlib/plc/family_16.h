#pragma once
// PLC type 16: bit devices A, B, D, F, K, M (a three-digit word and a hexadecimal bit digit, bits
// counted from the word's most significant bit), "W" registers (Wnn.nnnn and WBnnnn) and the
// two-word devices TR, TS, CR, CS, BD, in ":"-framed ASCII requests.
#include <cstdint>
#include <span>
#include <string_view>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType16(const BuildSession& session, char* name);
int16_t NormaliseType16(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType16(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType16(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType16(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

// Whether an upper-case device text "st~name" names a 32-bit device as the compilers and the device
// list count them: names starting T or C, names with a D second, and W registers from W33 and W34.
bool IsDoubleWordType16(std::string_view deviceText);

}  // namespace kiltrum
