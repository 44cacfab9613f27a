// The special switch sheet: one touch area on the grid without a face of its own, tied by name to
// a character lamp of the screen; its ream and interval words always read 1, 0, 1, 0.
#include <vector>

#include "editor/common/number_string.h"
#include "editor/common/pickers.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/properties/ctrl_sheets.h"
#include "editor/properties/page_input.h"
#include "platform/base/codepage.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

constexpr plat::CtrlId kNameEdit = 1045;
constexpr plat::CtrlId kZoneEdit = 1182;
constexpr plat::CtrlId kLampEdit = 1517;
constexpr plat::CtrlId kLampSelect = 1520;
constexpr plat::CtrlId kLeftTopX = 1163;

// Record of 112 bytes.
namespace tsw = special_switch_rec;
constexpr FieldMap kTsw0Fields[] = {
    kNameRow,
    {1154, Bind::Radio, tsw::kKind},
    {kZoneEdit, Bind::Int16, tsw::kZone},
    {1099, Bind::Flag, tsw::kBuzzWhenOn},
    {kLampEdit, Bind::Text, tsw::kCharacterLamp, tsw::kCharacterLampSize, 8},
    {0, Bind::Fixed, tsw::kReam + kReamX, 1},
    {0, Bind::Fixed, tsw::kReam + kIntervalX, 0},
    {0, Bind::Fixed, tsw::kReam + kReamY, 1},
    {0, Bind::Fixed, tsw::kReam + kIntervalY, 0},
};
constexpr EditLimit kTsw0Limits[] = {{kNameEdit, 8, 0}, {kZoneEdit, 2, kNumber}, {kLampEdit, 8, 0}};
constexpr SpinRule kTsw0Spins[] = {{1183, 0, Bound::Fixed, 99}};
const PageDef kTsw0{304, kTsw0Fields, kTsw0Limits, kTsw0Spins, {}, {}, 0, {}, {}, {}};

constexpr FieldMap kTsw1Fields[] = {{kLeftTopX, Bind::GridRect, tsw::kBox}};
constexpr EditLimit kTsw1Limits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber}, {1166, 4, kNumber}};
constexpr SpinRule kTsw1Spins[] = {{1195, 0, Bound::CellsX, -1}, {1197, 0, Bound::CellsX, -1},
                                   {1196, 0, Bound::CellsY, -1}, {1198, 0, Bound::CellsY, -1}};
constexpr uint32_t kTsw1Restricted[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196,
                                        1400, 1402, 1165, 1197, 1404, 1166, 1198};
const PageDef kTsw1{305, kTsw1Fields, kTsw1Limits, kTsw1Spins, kTsw1Restricted, {}, 0, {}, {}, {}};

constexpr FieldMap kTsw2Fields[] = {
    EnableRow(tsw::kOperation), StationRow(tsw::kOperation + kStation), DeviceRow(tsw::kOperation + kDevice)};
constexpr EditLimit kTsw2Limits[] = {{1145, 3, kNumber}, {1146, 15, 0}};
constexpr SpinRule kTsw2Spins[] = {{1168, 0, Bound::Fixed, 999}};
constexpr uint32_t kTsw2Restricted[] = {1098};
constexpr uint32_t kTsw2Operation[] = {1348, 1145, 1168, 1146, 1293};
constexpr ButtonRule kTsw2Buttons[] = {{1293, ButtonAction::Keyboard, 1146}};
const PageDef kTsw2{306, kTsw2Fields, kTsw2Limits, kTsw2Spins, kTsw2Restricted, {}, 1098, kTsw2Operation, kTsw2Buttons, {}};

}  // namespace

CCtrlTSW0::CCtrlTSW0(const PageDef& def, CCtrlSheet& sheet) : CCtrlPage(def, sheet) {
  OnClicked(kLampSelect, [this] { OnSelectCharacterLamp(); });
}

bool CCtrlTSW0::CheckAttributes(plat::Exchange& dx) {
  if (!CheckName(dx, kNameEdit)) return false;
  if (Num(kZoneEdit) < 0 || Num(kZoneEdit) > 99) return dx.Fail(sheet_text::kZoneNumber, kZoneEdit);
  // Only the form of the name is checked: the lamp may be put on the screen later.
  if (!IsValidBaseName(Text(kLampEdit))) return dx.Fail(sheet_text::kCharacterLamp, kLampEdit);
  return true;
}

void CCtrlTSW0::OnSelectCharacterLamp() {
  std::vector<std::string> names, texts;
  if (const ControlTable* table = context().table) {
    for (int i = 0; i < table->count; ++i) {
      const ElementSlot& slot = table->slots[size_t(i)];
      uint16_t type = GetElementType(slot);
      if (!slot.Used() || (type != kCtrlCharLamp && type != kCtrlLargeCharLamp)) continue;
      std::string text;
      DescribeControl(slot, text, context().Pitch(), 0);
      names.push_back(GetControlName(slot));
      texts.push_back(plat::ToUtf8(text));
    }
  }
  plat::Control& button = Item(kLampSelect);
  plat::Rect r = ControlScreenRect(button);
  CDlgBrowse picker(r.left, r.bottom, 2, texts);
  if (picker.DoModal() == plat::kIdOk && picker.selected >= 0 && size_t(picker.selected) < names.size()) {
    Text(kLampEdit) = names[size_t(picker.selected)];
    Item(kLampEdit).SetText(plat::ToUtf8(names[size_t(picker.selected)]));
  }
  button.ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(kLampEdit);
}

bool CCtrlTSW1::CheckArrangement(plat::Exchange& dx) {
  if (!CheckCells(dx, kLeftTopX, true, sheet_text::kGridOutside)) return false;
  // A new special switch has no place yet: like the other switch types it is tested once placed.
  if (context().arrangeMode != 0 || !context().table) return true;
  int grid[4];
  for (int i = 0; i < 4; ++i) grid[i] = Num(kLeftTopX + plat::CtrlId(i));
  if (sheet().SwitchAreaOverlaps(grid, 1, 0, 1, 0)) return dx.Fail(sheet_text::kSwitchOverlap, kLeftTopX);
  return true;
}

QX_SHEET_BASE(CCtrlTSW, kCtrlSpecialSwitch) {
  AddCtrlPage<CCtrlTSW0>(kTsw0);
  AddCtrlPage<CCtrlTSW1>(kTsw1);
  AddCtrlPage<CCtrlPage>(kTsw2);
}
