#pragma once
// Page-table pieces that many control sheets share: the digits-only edit style, the enable box
// of the operation page, the device keyboard button and the station number's spin and limits.
#include <cstdint>

#include "editor/properties/ctrl_sheet.h"
#include "model/control_record.h"
#include "model/record_fields.h"

namespace ctrl_rules {

inline constexpr uint32_t kNumber = 0x2000;  // digits only
inline constexpr uint32_t kEnableBoxOnly[] = {1098};
inline constexpr ButtonRule kDeviceButton[] = {{1293, ButtonAction::Keyboard, 1146}};
inline constexpr SpinRule kStationSpin[] = {{1168, 0, Bound::Fixed, 999}};
inline constexpr EditLimit kStationLimits[] = {{1145, 3, kNumber}, {1146, 15, 0}};

// The group of the fields of a control's rectangle in dots.
inline constexpr uint32_t kRectGroup[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196,
                                          1400, 1402, 1165, 1197, 1404, 1166, 1198};

// Rows of the record maps that most pages share: the name edit, the operation block's enable box,
// and the station text and name of a device.
inline constexpr FieldMap kNameRow{1045, Bind::Text, kControlNameOffset, kControlNameSize, 8};
constexpr FieldMap EnableRow(size_t operation) {
  return {1098, Bind::Flag, uint16_t(operation + ctrl_block::kEnable)};
}
constexpr FieldMap StationRow(size_t station, plat::CtrlId edit = 1145) {
  return {edit, Bind::Text, uint16_t(station), uint16_t(ctrl_block::kStationSize), 3};
}
constexpr FieldMap DeviceRow(size_t device, plat::CtrlId edit = 1146) {
  return {edit, Bind::Text, uint16_t(device), uint16_t(ctrl_block::kDeviceSize), 15};
}

}  // namespace ctrl_rules
