// The switch and selector switch sheets: switch-type controls on the touch grid, repeated in rows
// and columns, whose Attribute and Arrangement pages test the whole area for overlap with the
// values the other page shows.
#include "editor/properties/ctrl_sheets.h"

#include "editor/properties/ctrl_page_rules.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

// ---- Pieces both sheets share ---------------------------------------------------------------

// The switch's pages; the selector switch's give the shared controls the same ids.
namespace attr = ctl::SwitchAttribute;
namespace arr = ctl::SwitchArrangementColor;
namespace oper = ctl::SwitchOperationParameter;

// Used as it stands by the selector switch's Attribute page. The switch's page has one more edit
// to limit, PioOutput, and so spells out its own list in kSwt0Limits; a change to a ream or
// interval limit has to be made in both.
constexpr EditLimit kReamLimits[] = {{attr::Name, 8, 0},
                                     {attr::ReamX, 3, kNumber},
                                     {attr::ReamY, 3, kNumber},
                                     {attr::IntervalX, 3, kNumber},
                                     {attr::IntervalY, 3, kNumber}};
// The upper bounds follow the display's grid. With W = 320 and a pitch of 20 there are 16 cells
// across, so ReamX spins over 1..16 and IntervalX over 0..14. A ream starts at 1 because it counts
// the switch itself, while an interval of 0 cells is allowed.
constexpr SpinRule kReamSpins[] = {
    {.id = attr::ReamXSpin, .lower = 1, .upperKind = Bound::CellsX, .upper = 0},
    {.id = attr::ReamYSpin, .lower = 1, .upperKind = Bound::CellsY, .upper = 0},
    {.id = attr::IntervalXSpin, .lower = 0, .upperKind = Bound::CellsX, .upper = -2},
    {.id = attr::IntervalYSpin, .lower = 0, .upperKind = Bound::CellsY, .upper = -2},
};
// Holds the labels and captions as well as the edits and spins, so the whole block greys together
// in restricted mode.
constexpr uint32_t kReamGroup[] = {attr::ReamStepGroup,      attr::ReamIntervalXLabel, attr::ReamX,
                                   attr::ReamXSpin,          attr::ReamXCaption,       attr::IntervalX,
                                   attr::IntervalXSpin,      attr::IntervalXCaption,   attr::ReamIntervalYLabel,
                                   attr::ReamY,              attr::ReamYSpin,          attr::ReamYCaption,
                                   attr::IntervalY,          attr::IntervalYSpin,      attr::IntervalYCaption};
// Cells count from 0, so the last one is the cell count less one: 0..15 for 16 cells. Left and
// right follow the width, top and bottom the height.
constexpr SpinRule kGridSpins[] = {
    {.id = arr::GridLeftSpin, .lower = 0, .upperKind = Bound::CellsX, .upper = -1},
    {.id = arr::GridRightSpin, .lower = 0, .upperKind = Bound::CellsX, .upper = -1},
    {.id = arr::GridTopSpin, .lower = 0, .upperKind = Bound::CellsY, .upper = -1},
    {.id = arr::GridBottomSpin, .lower = 0, .upperKind = Bound::CellsY, .upper = -1},
};
// The selector switch's Arrangement page uses this table and kColorCombos too, which works only
// while both templates give these controls the same ids.
constexpr ButtonRule kTextureButtons[] = {{arr::TextureOnSelect, ButtonAction::Texture, arr::TextureOn},
                                          {arr::TextureOffSelect, ButtonAction::Texture, arr::TextureOff}};
constexpr plat::CtrlId kColorCombos[] = {arr::ColorOn, arr::ColorOff};

// ---- Switch (144-byte record) ----------------------------------------------------------------

namespace sw = switch_rec;
// The rows run in exchange order. Reams are stored as plain counts but intervals as dots: 3 cells
// at a pitch of 20 are stored as 60. A radio row names only the first button of its group and
// stores the index of the chosen one, so the button order in the template fixes the stored values.
// A record field without a row here or on another page is zero after OK, so a new field needs its
// row even if the user seldom changes it.
constexpr FieldMap kSwt0Fields[] = {
    kNameRow,
    {attr::ReamX, Bind::Int16, sw::kReam + kReamX},
    {attr::ReamY, Bind::Int16, sw::kReam + kReamY},
    {attr::IntervalX, Bind::Cells, sw::kReam + kIntervalX},
    {attr::IntervalY, Bind::Cells, sw::kReam + kIntervalY},
    {attr::TypeMomentary, Bind::Radio, sw::kKind},
    {attr::BackgroundDraw, Bind::Radio, sw::kBackgroundMode},
    {attr::ReverseWhenOn, Bind::Flag, sw::kReverseWhenOn},
    {attr::BuzzWhenOn, Bind::Flag, sw::kBuzzWhenOn},
    {attr::PhaseOff, Bind::Radio, sw::kInitialPhase},
    {attr::StatusNormal, Bind::Radio, sw::kStatus},
    {attr::PioOutput, Bind::Bits, sw::kPioOutput},
};
// Only the edits and spins are greyed on these panels; the labels and captions in kReamGroup stay
// as they are. The selector switch's page has no such list.
constexpr uint32_t kSwt0FirstGeneration[] = {attr::ReamX,     attr::ReamXSpin, attr::IntervalX, attr::IntervalXSpin,
                                             attr::ReamY,     attr::ReamYSpin, attr::IntervalY, attr::IntervalYSpin};
constexpr ButtonRule kSwt0Buttons[] = {{attr::PioBrowse, ButtonAction::BitBrowse, attr::PioOutput}};
constexpr EditLimit kSwt0Limits[] = {{attr::Name, 8, 0},           {attr::PioOutput, 16, 0},
                                     {attr::ReamX, 3, kNumber},     {attr::ReamY, 3, kNumber},
                                     {attr::IntervalX, 3, kNumber}, {attr::IntervalY, 3, kNumber}};
// Pages keep a reference to their PageDef, and its tables hold bare pointers to the arrays, so all
// of them need static storage; a PageDef built locally in a constructor would dangle.
const PageDef kSwt0{.templateId = ctl::dlg::SwitchAttribute,
                    .fields = kSwt0Fields,
                    .limits = kSwt0Limits,
                    .spins = kReamSpins,
                    .restricted = kReamGroup,
                    .firstGeneration = kSwt0FirstGeneration,
                    .buttons = kSwt0Buttons};

// The first row covers four edits and eight bytes of the record: GridLeft and the next three ids
// take left, top, right and bottom. A texture name is cut off from the rest of its field by two
// limits that must agree, the 8 here for the bytes stored and the 8 in kSwt1Limits for the edit.
constexpr FieldMap kSwt1Fields[] = {
    {arr::GridLeft, Bind::GridRect, sw::kBox},
    {arr::ColorOn, Bind::Color, sw::kColorOn},
    {arr::ColorOff, Bind::Color, sw::kColorOff},
    {.ctrl = arr::TextureOn, .bind = Bind::Text, .offset = sw::kTextureOn, .size = sw::kTextureSize, .limit = 8},
    {.ctrl = arr::TextureOff, .bind = Bind::Text, .offset = sw::kTextureOff, .size = sw::kTextureSize, .limit = 8},
    {arr::ImageOff, Bind::Radio, sw::kImage},
};
// Other tables pick these rows by index, so their order matters to kSwt1Limits and kSel1Limits.
constexpr EditLimit kGridLimits[] = {{arr::GridLeft, 3, kNumber},
                                     {arr::GridTop, 3, kNumber},
                                     {arr::GridRight, 3, kNumber},
                                     {arr::GridBottom, 3, kNumber}};
constexpr EditLimit kSwt1Limits[] = {kGridLimits[0], kGridLimits[1], kGridLimits[2], kGridLimits[3],
                                     {arr::TextureOn, 8, 0}, {arr::TextureOff, 8, 0}};
const PageDef kSwt1{.templateId = ctl::dlg::SwitchArrangementColor,
                    .fields = kSwt1Fields,
                    .limits = kSwt1Limits,
                    .spins = kGridSpins,
                    .restricted = kRectGroup,
                    .buttons = kTextureButtons,
                    .colorCombos = kColorCombos};

// The enable, station and device rows are given offsets inside the operation block, which starts
// at a different place in each record type; the block's inner layout is shared. The on and off
// values take 32 bits each, unlike the 16-bit numbers of the Attribute page.
constexpr FieldMap kSwt2Fields[] = {
    EnableRow(sw::kOperation),
    StationRow(sw::kOperation + kStation),
    DeviceRow(sw::kOperation + kDevice),
    {oper::Synchronize, Bind::Flag, sw::kSynchronize},
    {oper::ValueOn, Bind::Int32, sw::kValueOn},
    {oper::ValueOff, Bind::Int32, sw::kValueOff},
};
// The Enable box itself is not listed: were it greyed along with the rest, the user could not tick
// it again. A control added to this page needs an entry here to follow the box.
constexpr uint32_t kSwt2Operation[] = {oper::StationDeviceLabel, oper::Station,       oper::StationSpin,
                                       oper::DeviceEdit,             oper::DeviceKeyboard, oper::Synchronize,
                                       oper::ValueOnLabel,       oper::ValueOn,       oper::ValueOnTenKey,
                                       oper::ValueOffLabel,      oper::ValueOff,      oper::ValueOffTenKey};
constexpr ButtonRule kSwt2Buttons[] = {{oper::DeviceKeyboard, ButtonAction::Keyboard, oper::DeviceEdit},
                                       {oper::ValueOnTenKey, ButtonAction::TenKey, oper::ValueOn},
                                       {oper::ValueOffTenKey, ButtonAction::TenKey, oper::ValueOff}};
// In restricted mode the page greys what kEnableBoxOnly names, in place of the ream or rectangle
// groups of the other two pages.
const PageDef kSwt2{.templateId = ctl::dlg::SwitchOperationParameter,
                    .fields = kSwt2Fields,
                    .limits = kStationLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = oper::Enable,
                    .operation = kSwt2Operation,
                    .buttons = kSwt2Buttons};

// ---- Selector switch (132-byte record) --------------------------------------------------------

namespace sel = selector_rec;
namespace sel_attr = ctl::SelectorSwitchAttribute;
namespace sel_arr = ctl::SelectorSwitchArrangementColor;
namespace sel_oper = ctl::SelectorSwitchOperationParameter;
// The switch's rows for type, initial phase and PIO output have no counterpart here. The limits,
// the spins and the page class's checks reach these controls through the switch's ids, so the
// name, ream and interval ids must stay equal in both templates.
constexpr FieldMap kSel0Fields[] = {
    kNameRow,
    {sel_attr::ReamX, Bind::Int16, sel::kReam + kReamX},
    {sel_attr::ReamY, Bind::Int16, sel::kReam + kReamY},
    {sel_attr::IntervalX, Bind::Cells, sel::kReam + kIntervalX},
    {sel_attr::IntervalY, Bind::Cells, sel::kReam + kIntervalY},
    {sel_attr::BackgroundDraw, Bind::Radio, sel::kBackgroundMode},
    {sel_attr::BuzzWhenOn, Bind::Flag, sel::kBuzzWhenOn},
    {sel_attr::ReverseWhenOn, Bind::Flag, sel::kReverseWhenOn},
    {sel_attr::StatusNormal, Bind::Radio, sel::kStatus},
};
const PageDef kSel0{.templateId = ctl::dlg::SelectorSwitchAttribute,
                    .fields = kSel0Fields,
                    .limits = kReamLimits,
                    .spins = kReamSpins,
                    .restricted = kReamGroup};

// Image is a number typed into an edit here, whereas the switch stores a radio index for it.
constexpr FieldMap kSel1Fields[] = {
    {sel_arr::GridLeft, Bind::GridRect, sel::kBox},
    {.ctrl = sel_arr::TextureOn, .bind = Bind::Text, .offset = sel::kTextureOn, .size = sel::kTextureSize, .limit = 8},
    {.ctrl = sel_arr::TextureOff,
     .bind = Bind::Text,
     .offset = sel::kTextureOff,
     .size = sel::kTextureSize,
     .limit = 8},
    {sel_arr::ColorOn, Bind::Color, sel::kColorOn},
    {sel_arr::ColorOff, Bind::Color, sel::kColorOff},
    {sel_arr::Image, Bind::Int16, sel::kImage},
};
constexpr EditLimit kSel1Limits[] = {kGridLimits[0],
                                     kGridLimits[1],
                                     kGridLimits[2],
                                     kGridLimits[3],
                                     {sel_arr::TextureOn, 8, 0},
                                     {sel_arr::TextureOff, 8, 0},
                                     {sel_arr::Image, 3, kNumber}};
// The image number's upper bound is an area, not a side: with W = 320, H = 240 and a pitch of 20
// it is (16 - 1) * (12 - 1) = 165. That fits the three digits the edit takes.
constexpr SpinRule kSel1Spins[] = {
    kGridSpins[0],
    kGridSpins[1],
    kGridSpins[2],
    kGridSpins[3],
    {.id = sel_arr::ImageSpin, .lower = 0, .upperKind = Bound::CellsArea, .upper = 0},
};
const PageDef kSel1{.templateId = ctl::dlg::SelectorSwitchArrangementColor,
                    .fields = kSel1Fields,
                    .limits = kSel1Limits,
                    .spins = kSel1Spins,
                    .restricted = kRectGroup,
                    .buttons = kTextureButtons,
                    .colorCombos = kColorCombos};

// DeviceTypeWord is the first button of its group, so Word is stored as index 0. No on or off
// values are kept for this type.
constexpr FieldMap kSel2Fields[] = {
    EnableRow(sel::kOperation),
    StationRow(sel::kOperation + kStation),
    DeviceRow(sel::kOperation + kDevice),
    {sel_oper::DeviceTypeWord, Bind::Radio, sel::kDeviceType},
    {sel_oper::Synchronize, Bind::Flag, sel::kSynchronize},
};
// The group frame and both of its radio buttons are listed one by one, since enabling works by
// control id and not by group.
constexpr uint32_t kSel2Operation[] = {
    sel_oper::StationDeviceLabel, sel_oper::Station,         sel_oper::StationSpin,
    sel_oper::DeviceEdit,             sel_oper::DeviceKeyboard,  sel_oper::DeviceTypeGroup,
    sel_oper::DeviceTypeWord,     sel_oper::DeviceTypeBit,   sel_oper::Synchronize};
const PageDef kSel2{.templateId = ctl::dlg::SelectorSwitchOperationParameter,
                    .fields = kSel2Fields,
                    .limits = kStationLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = sel_oper::Enable,
                    .operation = kSel2Operation,
                    .buttons = kDeviceButton};

// Each of the two pages tests the overlap with the other page's values.
void LinkPages(CSwitchAttributePage& attribute, CSwitchArrangementPage& arrangement) {
  // The links are plain pointers that own nothing. Both pages belong to the same sheet, which
  // keeps them for its whole life, so neither link outlives its target.
  attribute.arrangement = &arrangement;
  arrangement.attribute = &attribute;
}

}  // namespace

// Runs after this page's exchange, so its own numbers are those just typed, while the linked page
// gives the values it last exchanged, or the loaded ones if it was never opened. The cheap field
// checks come first, and the first failure ends the save, so the overlap test sees only reams and
// intervals that passed.
bool CSwitchAttributePage::Checks(plat::Exchange& dx) {
  if (!CheckName(dx) || !CheckReams(dx)) return false;
  if (!CheckCells(dx, attr::IntervalX, false, sheet_text::kIntervalX) ||
      !CheckCells(dx, attr::IntervalY, false, sheet_text::kIntervalY))
    return false;
  // A control not yet placed has no final position to test, and without a table there are no other
  // switches to compare with. A page that was never linked also passes here.
  if (context().arrangeMode != 0 || !context().table || !arrangement) return true;
  int grid[4];
  // Relies on the four grid edits having consecutive ids in the order left, top, right, bottom,
  // which is the order SwitchAreaOverlaps takes them in.
  for (int i = 0; i < 4; ++i) grid[i] = arrangement->Num(arr::GridLeft + plat::CtrlId(i));
  // Everything is passed in cells, as the pages show it; the change to dots happens only on
  // storing. The arguments go by axis, ream then interval, and as all are ints a swapped pair
  // would compile unnoticed.
  if (sheet().SwitchAreaOverlaps(grid, Num(attr::ReamX), Num(attr::IntervalX), Num(attr::ReamY), Num(attr::IntervalY)))
    return dx.Fail(sheet_text::kSwitchOverlap, attr::ReamX);
  return true;
}

// The mirror of the Attribute page's test: the rectangle comes from this page and the repetitions
// from the other. Both pages need it, because a change on either one can make the area overlap,
// and the user may have opened only one of them.
bool CSwitchArrangementPage::Checks(plat::Exchange& dx) {
  // Checks all four corners starting from GridLeft. With 16 cells across, an X of 15 passes and 16
  // fails, unless the looser restricted-mode range applies.
  if (!CheckCells(dx, arr::GridLeft, true, sheet_text::kGridOutside)) return false;
  if (context().arrangeMode != 0 || !context().table || !attribute) return true;
  int grid[4];
  for (int i = 0; i < 4; ++i) grid[i] = Num(arr::GridLeft + plat::CtrlId(i));
  // The const reference selects the read-only Num; the other overload would add a zero entry to
  // the linked page for an id it lacks.
  const CCtrlPage& a = *attribute;
  if (sheet().SwitchAreaOverlaps(grid, a.Num(attr::ReamX), a.Num(attr::IntervalX), a.Num(attr::ReamY),
                                 a.Num(attr::IntervalY)))
    return dx.Fail(sheet_text::kSwitchOverlap, arr::GridLeft);
  return true;
}

// The order of the AddCtrlPage calls is the page order that firstPage and Page(i) count in.
// Linking comes last because it needs both pages to exist. The operation page has no checks of its
// own, so the plain CCtrlPage serves.
QX_SHEET_BASE(CCtrlSWT, kCtrlSwitch) {
  auto& attribute = AddCtrlPage<CSwitchAttributePage>(kSwt0);
  auto& arrangement = AddCtrlPage<CSwitchArrangementPage>(kSwt1);
  AddCtrlPage<CCtrlPage>(kSwt2);
  LinkPages(attribute, arrangement);
}

// Takes the same page classes as the switch with its own PageDefs, so a change to either Checks
// affects both sheets.
QX_SHEET_BASE(CCtrlSEL, kCtrlSelector) {
  auto& attribute = AddCtrlPage<CSwitchAttributePage>(kSel0);
  auto& arrangement = AddCtrlPage<CSwitchArrangementPage>(kSel1);
  AddCtrlPage<CCtrlPage>(kSel2);
  LinkPages(attribute, arrangement);
}
