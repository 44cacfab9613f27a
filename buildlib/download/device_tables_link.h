#pragma once
// The communication device tables of all screens: each screen's compiled file carries up to six
// (common, HST, BCR and TEN ports, PLC devices, PLC device uses); the link gathers them into one
// table per kind for the driver section and the ".DT5" file.
#include <cstdint>
#include <span>
#include <string>

#include "buildlib/download/yra_build.h"

namespace kiltrum {

enum DeviceKind : int { kDevCommon = 0, kDevHst = 1, kDevBcr = 2, kDevTen = 3, kDevPlc = 4, kDevUses = 5 };

// The six table spans of a screen's device area (empty for an absent table); area is the rest of
// the screen file from the device-section record on. Empty spans when the record is damaged.
std::array<std::span<const uint8_t>, 6> SplitDeviceArea(std::span<const uint8_t> area);

// Mode 0: starts a table; called once per kind with a screen that has one. screens: the number
// of linked screens.
void StartDeviceTable(YraBuild& b, int kind, size_t screens);
// Mode 1: adds one screen's table; result 0 or -2 (limit errors, logged).
int16_t AddDeviceTable(YraBuild& b, int kind, std::span<const uint8_t> table, uint16_t reg,
                       bool globalScreen);
// Mode 2: finishes a table.
void FinishDeviceTable(YraBuild& b, int kind);

}  // namespace kiltrum
