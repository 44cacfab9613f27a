// The special switch sheet: one touch area on the grid without a face of its own, tied by name to
// a character lamp of the screen; its ream and interval words always read 1, 0, 1, 0.
#include <vector>

#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/number_string.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/properties/ctrl_sheets.h"
#include "editor/properties/page_input.h"
#include "platform/base/codepage.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

namespace attr = ctl::SpecialSwitchAttribute;
namespace arr = ctl::SpecialSwitchArrangementColor;
namespace oper = ctl::SpecialSwitchOperationParameter;

// Record of 112 bytes.
namespace tsw = special_switch_rec;
// Each row ties a control to a place in the record. The four Fixed rows have no control (ctrl 0),
// and their size holds the value itself: 1 and 0 across, 1 and 0 down. CheckArrangement passes the
// same four numbers to the overlap test, so the two places must stay in step.
constexpr FieldMap kTsw0Fields[] = {
    kNameRow,
    {attr::TypeMomentary, Bind::Radio, tsw::kKind},
    {attr::ZoneNumber, Bind::Int16, tsw::kZone},
    {attr::BuzzWhenOn, Bind::Flag, tsw::kBuzzWhenOn},
    {.ctrl = attr::CharacterLamp,
     .bind = Bind::Text,
     .offset = tsw::kCharacterLamp,
     .size = tsw::kCharacterLampSize,
     .limit = 8},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsw::kReam + kReamX, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsw::kReam + kIntervalX, .size = 0},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsw::kReam + kReamY, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsw::kReam + kIntervalY, .size = 0},
};
// Two characters for the zone match the spin's top of 99 below. The lamp's 8 characters match the
// limit in its field row.
constexpr EditLimit kTsw0Limits[] = {{attr::Name, 8, 0}, {attr::ZoneNumber, 2, kNumber}, {attr::CharacterLamp, 8, 0}};
constexpr SpinRule kTsw0Spins[] = {{.id = attr::ZoneNumberSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 99}};
const PageDef kTsw0{.templateId = ctl::dlg::SpecialSwitchAttribute,
                    .fields = kTsw0Fields,
                    .limits = kTsw0Limits,
                    .spins = kTsw0Spins};

// One row starting at GridLeft serves all four fields of the box.
constexpr FieldMap kTsw1Fields[] = {{arr::GridLeft, Bind::GridRect, tsw::kBox}};
constexpr EditLimit kTsw1Limits[] = {{arr::GridLeft, 4, kNumber},
                                     {arr::GridTop, 4, kNumber},
                                     {arr::GridRight, 4, kNumber},
                                     {arr::GridBottom, 4, kNumber}};
// The upper bound is counted from the number of cells: on a grid 40 cells wide, -1 lets the
// horizontal arrows go from 0 to 39.
constexpr SpinRule kTsw1Spins[] = {
    {.id = arr::GridLeftSpin, .lower = 0, .upperKind = Bound::CellsX, .upper = -1},
    {.id = arr::GridRightSpin, .lower = 0, .upperKind = Bound::CellsX, .upper = -1},
    {.id = arr::GridTopSpin, .lower = 0, .upperKind = Bound::CellsY, .upper = -1},
    {.id = arr::GridBottomSpin, .lower = 0, .upperKind = Bound::CellsY, .upper = -1},
};
const PageDef kTsw1{.templateId = ctl::dlg::SpecialSwitchArrangementColor,
                    .fields = kTsw1Fields,
                    .limits = kTsw1Limits,
                    .spins = kTsw1Spins,
                    .restricted = kRectGroup};

constexpr FieldMap kTsw2Fields[] = {
    EnableRow(tsw::kOperation), StationRow(tsw::kOperation + kStation), DeviceRow(tsw::kOperation + kDevice)};
// These controls follow the Enable box. The box itself is left out, since it must stay usable to
// switch the operation on again.
constexpr uint32_t kTsw2Operation[] = {oper::StationDeviceLabel, oper::Station, oper::StationSpin, oper::DeviceEdit,
                                       oper::DeviceKeyboard};
const PageDef kTsw2{.templateId = ctl::dlg::SpecialSwitchOperationParameter,
                    .fields = kTsw2Fields,
                    .limits = kStationLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = oper::Enable,
                    .operation = kTsw2Operation,
                    .buttons = kDeviceButton};

}  // namespace

CCtrlTSW0::CCtrlTSW0(const PageDef& def, CCtrlSheet& sheet) : CCtrlPage(def, sheet) {
  OnClicked(attr::CharacterLampSelect, [this] { OnSelectCharacterLamp(); });
}

// The checks run in the order of the returns, and the first failure ends them, so the user is told
// of one field at a time.
bool CCtrlTSW0::CheckAttributes(plat::Exchange& dx) {
  if (!CheckName(dx, attr::Name)) return false;
  // The spin's range binds its arrows, not typed text, so the limits are tested here again: 0 and
  // 99 pass, -1 and 100 fail.
  if (Num(attr::ZoneNumber) < 0 || Num(attr::ZoneNumber) > 99)
    return dx.Fail(sheet_text::kZoneNumber, attr::ZoneNumber);
  // Only the form of the name is checked: the lamp may be put on the screen later.
  if (!IsValidBaseName(Text(attr::CharacterLamp))) return dx.Fail(sheet_text::kCharacterLamp, attr::CharacterLamp);
  return true;
}

// Offers the character lamps of the screen in a list under the button. The two vectors run in
// parallel: texts are what the list shows, names are what is stored.
void CCtrlTSW0::OnSelectCharacterLamp() {
  std::vector<std::string> names, texts;
  // Without a table both vectors stay empty, and the picker opens with nothing to choose.
  if (const ControlTable* table = context().table) {
    for (int i = 0; i < table->count; ++i) {
      const ElementSlot& slot = table->slots[size_t(i)];
      uint16_t type = GetElementType(slot);
      // Skipped slots make the list shorter than the table, so a row number is no slot number.
      // With a switch, lamp A, a free slot and large lamp B, row 1 means B, though B is in slot 3.
      if (!slot.Used() || (type != kCtrlCharLamp && type != kCtrlLargeCharLamp)) continue;
      std::string text;
      DescribeControl(slot, text, context().Pitch(), 0);
      names.push_back(GetControlName(slot));
      texts.push_back(plat::ToUtf8(text));
    }
  }
  plat::Control& button = Item(attr::CharacterLampSelect);
  plat::Rect r = ControlScreenRect(button);
  CDlgBrowse picker(r.left, r.bottom, 2, texts);
  // Cancel, or OK with no row selected, leaves the lamp's name as it was.
  if (picker.DoModal() == plat::kIdOk && picker.selected >= 0 && size_t(picker.selected) < names.size()) {
    // The page's value keeps the name in the record's own encoding, and the visible field gets it
    // as UTF-8. Setting both keeps them in agreement.
    Text(attr::CharacterLamp) = names[size_t(picker.selected)];
    Item(attr::CharacterLamp).SetText(plat::ToUtf8(names[size_t(picker.selected)]));
  }
  // Done after Cancel too: the button gives up the default style, and the keyboard goes to the
  // name field.
  button.ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(attr::CharacterLamp);
}

bool CCtrlTSW1::CheckArrangement(plat::Exchange& dx) {
  // The cells are checked first, so the overlap test below works only on a box that passed.
  if (!CheckCells(dx, arr::GridLeft, true, sheet_text::kGridOutside)) return false;
  // A new special switch has no place yet: like the other switch types it is tested once placed.
  if (context().arrangeMode != 0 || !context().table) return true;
  int grid[4];
  // Relies on the four grid fields having consecutive ids from GridLeft on.
  for (int i = 0; i < 4; ++i) grid[i] = Num(arr::GridLeft + plat::CtrlId(i));
  if (sheet().SwitchAreaOverlaps(grid, 1, 0, 1, 0)) return dx.Fail(sheet_text::kSwitchOverlap, arr::GridLeft);
  return true;
}

// The order of the calls is the order of the pages. The first two need classes of their own for
// their checks; the third is described fully by its tables.
QX_SHEET_BASE(CCtrlTSW, kCtrlSpecialSwitch) {
  AddCtrlPage<CCtrlTSW0>(kTsw0);
  AddCtrlPage<CCtrlTSW1>(kTsw1);
  AddCtrlPage<CCtrlPage>(kTsw2);
}
