#pragma once
// PLC type 41: two-letter areas with hexadecimal numbers. Bit areas (IN, OT, RL, LK, KR, MS, CI,
// CO, ST, TS, TU, CU) with a word form ending in W, word areas (TM, TC, LM, M) and double-word
// areas (CT, PM). "$FFFFFF" ASCII frames; the station ("00" or "FF") is not sent.
#include <cstdint>
#include <span>
#include <string_view>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType41(const BuildSession& session, char* name);
// 0 bit, 1 word (W-forms, TM, TC, LM, M), 2 double word (CT, PM) of a checked name.
uint8_t UnitKind41(const char* name);
int16_t NormaliseType41(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType41(const DeviceItem& previous, const DeviceItem& item);
plat::Bytes BuildFrameType41(const DeviceTables& tables, const FrameRequest& request);
int32_t BuildCyclicFrames41(DeviceTables& tables, std::span<DeviceItem> items, uint8_t* buffer,
                            uint32_t capacity);
int16_t CreateType41(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

// Whether an upper-case device text "st~name" names a double-word area (CT, PM).
bool IsDoubleWordType41(std::string_view deviceText);

}  // namespace kiltrum
