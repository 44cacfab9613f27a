// The switch and selector switch sheets: switch-type controls on the touch grid, repeated in rows
// and columns, whose Attribute and Arrangement pages test the whole area for overlap with the
// values the other page shows.
#include "editor/properties/ctrl_sheets.h"

#include "editor/properties/ctrl_page_rules.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

// ---- Pieces both sheets share ---------------------------------------------------------------

// The ream edits of the Attribute page and the first of the four grid edits (left, top, right,
// bottom) of the Arrangement page, which the overlap checks read.
constexpr plat::CtrlId kReamXEdit = 1132, kReamYEdit = 1134, kIntervalXEdit = 1205, kIntervalYEdit = 1207;
constexpr plat::CtrlId kGridEdits = 1163;

constexpr EditLimit kReamLimits[] = {{1045, 8, 0},       {1132, 3, kNumber}, {1134, 3, kNumber},
                                     {1205, 3, kNumber}, {1207, 3, kNumber}};
constexpr SpinRule kReamSpins[] = {
    {1133, 1, Bound::CellsX, 0}, {1135, 1, Bound::CellsY, 0}, {1206, 0, Bound::CellsX, -2}, {1208, 0, Bound::CellsY, -2}};
constexpr uint32_t kReamGroup[] = {1405, 1406, 1132, 1133, 1408, 1205, 1206, 1410,
                                   1407, 1134, 1135, 1409, 1207, 1208, 1411};
constexpr SpinRule kGridSpins[] = {{1195, 0, Bound::CellsX, -1}, {1197, 0, Bound::CellsX, -1},
                                   {1196, 0, Bound::CellsY, -1}, {1198, 0, Bound::CellsY, -1}};
constexpr uint32_t kArrangementGroup[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196,
                                          1400, 1402, 1165, 1197, 1404, 1166, 1198};
constexpr ButtonRule kTextureButtons[] = {{1288, ButtonAction::Texture, 1199}, {1124, ButtonAction::Texture, 1201}};
constexpr plat::CtrlId kColorCombos[] = {1282, 1284};

// ---- Switch (144-byte record) ----------------------------------------------------------------

namespace sw = switch_rec;
constexpr FieldMap kSwt0Fields[] = {
    kNameRow,
    {1132, Bind::Int16, sw::kReam + kReamX},
    {1134, Bind::Int16, sw::kReam + kReamY},
    {1205, Bind::Cells, sw::kReam + kIntervalX},
    {1207, Bind::Cells, sw::kReam + kIntervalY},
    {1154, Bind::Radio, sw::kKind},
    {1190, Bind::Radio, sw::kBackgroundMode},
    {1098, Bind::Flag, sw::kReverseWhenOn},
    {1099, Bind::Flag, sw::kBuzzWhenOn},
    {1192, Bind::Radio, sw::kInitialPhase},
    {1149, Bind::Radio, sw::kStatus},
    {1163, Bind::Bits, sw::kPioOutput},
};
constexpr uint32_t kSwt0FirstGeneration[] = {1132, 1133, 1205, 1206, 1134, 1135, 1207, 1208};
constexpr ButtonRule kSwt0Buttons[] = {{1290, ButtonAction::BitBrowse, 1163}};
constexpr EditLimit kSwt0Limits[] = {{1045, 8, 0},       {1163, 16, 0},      {1132, 3, kNumber},
                                     {1134, 3, kNumber}, {1205, 3, kNumber}, {1207, 3, kNumber}};
const PageDef kSwt0{188, kSwt0Fields, kSwt0Limits, kReamSpins, kReamGroup, kSwt0FirstGeneration, 0, {}, kSwt0Buttons, {}};

constexpr FieldMap kSwt1Fields[] = {
    {1163, Bind::GridRect, sw::kBox},
    {1282, Bind::Color, sw::kColorOn},
    {1284, Bind::Color, sw::kColorOff},
    {1199, Bind::Text, sw::kTextureOn, sw::kTextureSize, 8},
    {1201, Bind::Text, sw::kTextureOff, sw::kTextureSize, 8},
    {1187, Bind::Radio, sw::kImage},
};
constexpr EditLimit kSwt1Limits[] = {{1163, 3, kNumber}, {1164, 3, kNumber}, {1165, 3, kNumber},
                                     {1166, 3, kNumber}, {1199, 8, 0},       {1201, 8, 0}};
const PageDef kSwt1{194, kSwt1Fields, kSwt1Limits, kGridSpins, kArrangementGroup, {}, 0, {}, kTextureButtons, kColorCombos};

constexpr FieldMap kSwt2Fields[] = {
    EnableRow(sw::kOperation),
    StationRow(sw::kOperation + kStation),
    DeviceRow(sw::kOperation + kDevice),
    {1108, Bind::Flag, sw::kSynchronize},
    {1147, Bind::Int32, sw::kValueOn},
    {1148, Bind::Int32, sw::kValueOff},
};
constexpr uint32_t kSwt2Operation[] = {1348, 1145, 1168, 1146, 1293, 1108, 1349, 1147, 1294, 1350, 1148, 1295};
constexpr ButtonRule kSwt2Buttons[] = {{1293, ButtonAction::Keyboard, 1146},
                                       {1294, ButtonAction::TenKey, 1147},
                                       {1295, ButtonAction::TenKey, 1148}};
const PageDef kSwt2{195, kSwt2Fields, kStationLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kSwt2Operation, kSwt2Buttons, {}};

// ---- Selector switch (132-byte record) --------------------------------------------------------

namespace sel = selector_rec;
constexpr FieldMap kSel0Fields[] = {
    kNameRow,
    {1132, Bind::Int16, sel::kReam + kReamX},
    {1134, Bind::Int16, sel::kReam + kReamY},
    {1205, Bind::Cells, sel::kReam + kIntervalX},
    {1207, Bind::Cells, sel::kReam + kIntervalY},
    {1190, Bind::Radio, sel::kBackgroundMode},
    {1099, Bind::Flag, sel::kBuzzWhenOn},
    {1098, Bind::Flag, sel::kReverseWhenOn},
    {1149, Bind::Radio, sel::kStatus},
};
const PageDef kSel0{198, kSel0Fields, kReamLimits, kReamSpins, kReamGroup, {}, 0, {}, {}, {}};

constexpr FieldMap kSel1Fields[] = {
    {1163, Bind::GridRect, sel::kBox},
    {1199, Bind::Text, sel::kTextureOn, sel::kTextureSize, 8},
    {1201, Bind::Text, sel::kTextureOff, sel::kTextureSize, 8},
    {1282, Bind::Color, sel::kColorOn},
    {1284, Bind::Color, sel::kColorOff},
    {1167, Bind::Int16, sel::kImage},
};
constexpr EditLimit kSel1Limits[] = {{1163, 3, kNumber}, {1164, 3, kNumber}, {1165, 3, kNumber}, {1166, 3, kNumber},
                                     {1199, 8, 0},       {1201, 8, 0},       {1167, 3, kNumber}};
constexpr SpinRule kSel1Spins[] = {{1195, 0, Bound::CellsX, -1}, {1197, 0, Bound::CellsX, -1},
                                   {1196, 0, Bound::CellsY, -1}, {1198, 0, Bound::CellsY, -1},
                                   {1203, 0, Bound::CellsArea, 0}};
const PageDef kSel1{197, kSel1Fields, kSel1Limits, kSel1Spins, kArrangementGroup, {}, 0, {}, kTextureButtons, kColorCombos};

constexpr FieldMap kSel2Fields[] = {
    EnableRow(sel::kOperation),
    StationRow(sel::kOperation + kStation),
    DeviceRow(sel::kOperation + kDevice),
    {1154, Bind::Radio, sel::kDeviceType},
    {1108, Bind::Flag, sel::kSynchronize},
};
constexpr uint32_t kSel2Operation[] = {1348, 1145, 1168, 1146, 1293, 1351, 1154, 1155, 1108};
const PageDef kSel2{196, kSel2Fields, kStationLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kSel2Operation, kDeviceButton, {}};

// Each of the two pages tests the overlap with the other page's values.
void LinkPages(CSwitchAttributePage& attribute, CSwitchArrangementPage& arrangement) {
  attribute.arrangement = &arrangement;
  arrangement.attribute = &attribute;
}

}  // namespace

bool CSwitchAttributePage::Checks(plat::Exchange& dx) {
  if (!CheckName(dx) || !CheckReams(dx)) return false;
  if (!CheckCells(dx, kIntervalXEdit, false, sheet_text::kIntervalX) ||
      !CheckCells(dx, kIntervalYEdit, false, sheet_text::kIntervalY))
    return false;
  if (context().arrangeMode != 0 || !context().table || !arrangement) return true;
  int grid[4];
  for (int i = 0; i < 4; ++i) grid[i] = arrangement->Num(kGridEdits + plat::CtrlId(i));
  if (sheet().SwitchAreaOverlaps(grid, Num(kReamXEdit), Num(kIntervalXEdit), Num(kReamYEdit), Num(kIntervalYEdit)))
    return dx.Fail(sheet_text::kSwitchOverlap, kReamXEdit);
  return true;
}

bool CSwitchArrangementPage::Checks(plat::Exchange& dx) {
  if (!CheckCells(dx, kGridEdits, true, sheet_text::kGridOutside)) return false;
  if (context().arrangeMode != 0 || !context().table || !attribute) return true;
  int grid[4];
  for (int i = 0; i < 4; ++i) grid[i] = Num(kGridEdits + plat::CtrlId(i));
  const CCtrlPage& a = *attribute;
  if (sheet().SwitchAreaOverlaps(grid, a.Num(kReamXEdit), a.Num(kIntervalXEdit), a.Num(kReamYEdit),
                                 a.Num(kIntervalYEdit)))
    return dx.Fail(sheet_text::kSwitchOverlap, kGridEdits);
  return true;
}

QX_SHEET_BASE(CCtrlSWT, kCtrlSwitch) {
  auto& attribute = AddCtrlPage<CSwitchAttributePage>(kSwt0);
  auto& arrangement = AddCtrlPage<CSwitchArrangementPage>(kSwt1);
  AddCtrlPage<CCtrlPage>(kSwt2);
  LinkPages(attribute, arrangement);
}

QX_SHEET_BASE(CCtrlSEL, kCtrlSelector) {
  auto& attribute = AddCtrlPage<CSwitchAttributePage>(kSel0);
  auto& arrangement = AddCtrlPage<CSwitchArrangementPage>(kSel1);
  AddCtrlPage<CCtrlPage>(kSel2);
  LinkPages(attribute, arrangement);
}
