// The switch and selector switch sheets: switch-type controls on the touch grid, repeated in rows
// and columns, whose Attribute and Arrangement pages test the whole area for overlap with the
// values the other page shows.
#include "editor/properties/ctrl_sheets.h"

#include "editor/properties/ctrl_page_rules.h"

namespace {

using namespace ctrl_rules;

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

constexpr FieldMap kSwt0Fields[] = {
    {1045, Bind::Text, 8, 10, 8}, {1132, Bind::Int16, 26},  {1134, Bind::Int16, 30}, {1205, Bind::Cells, 28},
    {1207, Bind::Cells, 32},      {1154, Bind::Radio, 34},  {1190, Bind::Radio, 56}, {1098, Bind::Flag, 58},
    {1099, Bind::Flag, 60},       {1192, Bind::Radio, 62},  {1149, Bind::Radio, 64}, {1163, Bind::Bits, 66},
};
constexpr uint32_t kSwt0FirstGeneration[] = {1132, 1133, 1205, 1206, 1134, 1135, 1207, 1208};
constexpr ButtonRule kSwt0Buttons[] = {{1290, ButtonAction::BitBrowse, 1163}};
constexpr EditLimit kSwt0Limits[] = {{1045, 8, 0},       {1163, 16, 0},      {1132, 3, kNumber},
                                     {1134, 3, kNumber}, {1205, 3, kNumber}, {1207, 3, kNumber}};
const PageDef kSwt0{188, kSwt0Fields, kSwt0Limits, kReamSpins, kReamGroup, kSwt0FirstGeneration, 0, {}, kSwt0Buttons, {}};

constexpr FieldMap kSwt1Fields[] = {
    {1163, Bind::GridRect, 18},  {1282, Bind::Color, 68},       {1284, Bind::Color, 70},
    {1199, Bind::Text, 36, 10, 8}, {1201, Bind::Text, 46, 10, 8}, {1187, Bind::Radio, 72},
};
constexpr EditLimit kSwt1Limits[] = {{1163, 3, kNumber}, {1164, 3, kNumber}, {1165, 3, kNumber},
                                     {1166, 3, kNumber}, {1199, 8, 0},       {1201, 8, 0}};
const PageDef kSwt1{194, kSwt1Fields, kSwt1Limits, kGridSpins, kArrangementGroup, {}, 0, {}, kTextureButtons, kColorCombos};

constexpr FieldMap kSwt2Fields[] = {
    {1098, Bind::Flag, 78},  {1145, Bind::Text, 114, 4, 3}, {1146, Bind::Text, 118, 16, 15},
    {1108, Bind::Flag, 134}, {1147, Bind::Int32, 136},      {1148, Bind::Int32, 140},
};
constexpr uint32_t kSwt2Operation[] = {1348, 1145, 1168, 1146, 1293, 1108, 1349, 1147, 1294, 1350, 1148, 1295};
constexpr ButtonRule kSwt2Buttons[] = {{1293, ButtonAction::Keyboard, 1146},
                                       {1294, ButtonAction::TenKey, 1147},
                                       {1295, ButtonAction::TenKey, 1148}};
const PageDef kSwt2{195, kSwt2Fields, kStationLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kSwt2Operation, kSwt2Buttons, {}};

// ---- Selector switch (132-byte record) --------------------------------------------------------

constexpr FieldMap kSel0Fields[] = {
    {1045, Bind::Text, 8, 10, 8}, {1132, Bind::Int16, 26}, {1134, Bind::Int16, 30},
    {1205, Bind::Cells, 28},      {1207, Bind::Cells, 32}, {1190, Bind::Radio, 54},
    {1099, Bind::Flag, 58},       {1098, Bind::Flag, 56},  {1149, Bind::Radio, 60},
};
const PageDef kSel0{198, kSel0Fields, kReamLimits, kReamSpins, kReamGroup, {}, 0, {}, {}, {}};

constexpr FieldMap kSel1Fields[] = {
    {1163, Bind::GridRect, 18},      {1199, Bind::Text, 34, 10, 8}, {1201, Bind::Text, 44, 10, 8},
    {1282, Bind::Color, 62},         {1284, Bind::Color, 64},       {1167, Bind::Int16, 66},
};
constexpr EditLimit kSel1Limits[] = {{1163, 3, kNumber}, {1164, 3, kNumber}, {1165, 3, kNumber}, {1166, 3, kNumber},
                                     {1199, 8, 0},       {1201, 8, 0},       {1167, 3, kNumber}};
constexpr SpinRule kSel1Spins[] = {{1195, 0, Bound::CellsX, -1}, {1197, 0, Bound::CellsX, -1},
                                   {1196, 0, Bound::CellsY, -1}, {1198, 0, Bound::CellsY, -1},
                                   {1203, 0, Bound::CellsArea, 0}};
const PageDef kSel1{197, kSel1Fields, kSel1Limits, kSel1Spins, kArrangementGroup, {}, 0, {}, kTextureButtons, kColorCombos};

constexpr FieldMap kSel2Fields[] = {
    {1098, Bind::Flag, 72}, {1145, Bind::Text, 108, 4, 3}, {1146, Bind::Text, 112, 16, 15},
    {1154, Bind::Radio, 128}, {1108, Bind::Flag, 130},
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
