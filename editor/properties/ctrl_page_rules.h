#pragma once
// Page-table pieces that many control sheets share: the digits-only edit style, the enable box
// of the operation page, the device keyboard button and the station number's spin and limits.
// Every control type's pages give these controls the ids of the switch's pages, whose names are
// used here.
#include <cstdint>

#include "editor/properties/ctrl_sheet.h"
#include "editor/res/control_ids.h"
#include "model/control_record.h"
#include "model/record_fields.h"

namespace ctrl_rules {

inline constexpr uint32_t kNumber = 0x2000;  // digits only
inline constexpr uint32_t kEnableBoxOnly[] = {ctl::SwitchOperationParameter::Enable};
inline constexpr ButtonRule kDeviceButton[] = {
    {ctl::SwitchOperationParameter::DeviceKeyboard, ButtonAction::Keyboard, ctl::SwitchOperationParameter::DeviceEdit}};
inline constexpr SpinRule kStationSpin[] = {
    {.id = ctl::SwitchOperationParameter::StationSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999}};
inline constexpr EditLimit kStationLimits[] = {{ctl::SwitchOperationParameter::Station, 3, kNumber},
                                               {ctl::SwitchOperationParameter::DeviceEdit, 15, 0}};

// The group of the fields of a control's rectangle in dots.
inline constexpr uint32_t kRectGroup[] = {
    ctl::SwitchArrangementColor::ArrangementInformationGroup,
    ctl::SwitchArrangementColor::LeftTopGridLabel,
    ctl::SwitchArrangementColor::LeftTopXLabel,
    ctl::SwitchArrangementColor::GridLeft,
    ctl::SwitchArrangementColor::GridLeftSpin,
    ctl::SwitchArrangementColor::LeftTopYLabel,
    ctl::SwitchArrangementColor::GridTop,
    ctl::SwitchArrangementColor::GridTopSpin,
    ctl::SwitchArrangementColor::RightBottomGridLabel,
    ctl::SwitchArrangementColor::RightBottomXLabel,
    ctl::SwitchArrangementColor::GridRight,
    ctl::SwitchArrangementColor::GridRightSpin,
    ctl::SwitchArrangementColor::RightBottomYLabel,
    ctl::SwitchArrangementColor::GridBottom,
    ctl::SwitchArrangementColor::GridBottomSpin,
};

// Rows of the record maps that most pages share: the name edit, the operation block's enable box,
// and the station text and name of a device.
inline constexpr FieldMap kNameRow{.ctrl = ctl::SwitchAttribute::Name,
                                   .bind = Bind::Text,
                                   .offset = kControlNameOffset,
                                   .size = kControlNameSize,
                                   .limit = 8};
constexpr FieldMap EnableRow(size_t operation) {
  return {ctl::SwitchOperationParameter::Enable, Bind::Flag, uint16_t(operation + ctrl_block::kEnable)};
}
constexpr FieldMap StationRow(size_t station, plat::CtrlId edit = ctl::SwitchOperationParameter::Station) {
  return {.ctrl = edit,
          .bind = Bind::Text,
          .offset = uint16_t(station),
          .size = uint16_t(ctrl_block::kStationSize),
          .limit = 3};
}
constexpr FieldMap DeviceRow(size_t device, plat::CtrlId edit = ctl::SwitchOperationParameter::DeviceEdit) {
  return {.ctrl = edit,
          .bind = Bind::Text,
          .offset = uint16_t(device),
          .size = uint16_t(ctrl_block::kDeviceSize),
          .limit = 15};
}

}  // namespace ctrl_rules
