#pragma once
// PLC types 2 and 31: 16-bit channels by area and number (I/O relays, LR, HR, DM, TIM, CNT) in
// ASCII frames opening with "@"; type 31 registers scattered cyclic channels in lists.
#include <cstdint>
#include <span>

#include "buildlib/plc/device_item.h"
#include "buildlib/plc/frame_builders.h"

namespace kiltrum {

class BuildSession;
class DeviceTables;

int16_t CheckType2(const BuildSession& session, char* name);
// Advances the k-th point of a declaration in the written form of types 2 and 40 (channel
// steps up to 27, counts up to 28); false when the point runs out of its form.
bool AdvanceChannelName(DeviceItem& item);
// The internal form: an area letter and a four-digit channel, the bit in the bit mask.
void MakeInternalChannelName(DeviceItem& item);
int16_t NormaliseType2(const DeviceTables& tables, DeviceItem& item);
int16_t MergeTestType2(const DeviceItem& previous, const DeviceItem& item);
void SetAreaWords(const DeviceTables& tables, DeviceItem& item);
plat::Bytes BuildFrameType2(const DeviceTables& tables, const FrameRequest& request);
plat::Bytes BuildFrameType31(const DeviceTables& tables, const FrameRequest& request);
int16_t CreateType2(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);
int16_t CreateType31(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items);

// The tail of the channel frames: the check placeholders, "*" and CR.
void AppendChannelTail(plat::Bytes& body);
// A count as two decimal digits (its packed BCD in two hex digits); false above 99.
bool AppendBcdCount(plat::Bytes& body, uint16_t count);

}  // namespace kiltrum
