/*
 * Defines the row objects of the first control kinds and answers lookups over the whole list of
 * kinds. A constant table pairs each type code with the address of its row, and FindControlKind(),
 * with FindParamPane() on top of it, searches that table directly. ControlKinds() copies the table
 * once, moves the newer kinds to the end and numbers the result. The two searches that deal in
 * placement kinds go through that copy, because the numbers exist only there. Rows and entries
 * have static storage, so a returned pointer may be kept.
 */
#include "editor/properties/control_kind_rows.h"

#include <algorithm>

#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_sheets.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "model/control_record.h"

namespace {

namespace dlg = ctl::dlg;
namespace pane = param_pane;

}  // namespace

// The rows of the first kinds, in the order of the Create > Control menu and the Control bar.

const ControlKind kSwitchKind{
    .pages = {dlg::SwitchAttribute, dlg::SwitchArrangementColor, dlg::SwitchOperationParameter},
    .pane = &pane::kSwitch, .createCommand = cmd::CreateSwitch,
    .makeSheet = MakeSheet<CCtrlSWT>};
// Members a row does not name take the defaults of ControlKind: this kind is not newer, is placed
// by its box's top-left and also opens inside arrangement parts. Those that are named must stay in
// the order the struct declares them, or the row does not compile.
const ControlKind kSelectorKind{
    .pages = {dlg::SelectorSwitchAttribute, dlg::SelectorSwitchArrangementColor,
              dlg::SelectorSwitchOperationParameter},
    .pane = &pane::kSelector, .createCommand = cmd::CreateSelector,
    .makeSheet = MakeSheet<CCtrlSEL>};
const ControlKind kNumberKind{
    .pages = {dlg::NumberIndicatorAttribute, dlg::NumberIndicatorArrangementColor,
              dlg::NumberIndicatorOperationParameter},
    .pane = &pane::kNumber, .createCommand = cmd::CreateNumber, .placedByPosition = true,
    .makeSheet = MakeSheet<CCtrlNUM>};
const ControlKind kCharacterKind{
    .pages = {dlg::CharacterIndicatorAttribute, dlg::CharacterIndicatorArrangementColor,
              dlg::CharacterIndicatorOperationParameter},
    .pane = &pane::kCharacter, .createCommand = cmd::CreateCharacter,
    .placedByPosition = true, .makeSheet = MakeSheet<CCtrlSTR>};
// With no pane, FindParamPane() gives nullptr for this kind just as it does for an unknown code.
// notInParts makes EditControlInTable() return 0 for it when the edit is restricted.
const ControlKind kClockKind{
    .pages = {dlg::ClockIndicatorAttribute, dlg::ClockIndicatorArrangementColor, 0},
    .pane = nullptr, .createCommand = cmd::CreateClock, .placedByPosition = true,
    .notInParts = true, .makeSheet = MakeSheet<CCtrlCLK>};
const ControlKind kFigureKind{
    .pages = {dlg::FigureIndicatorAttribute, dlg::FigureIndicatorArrangementColor,
              dlg::FigureIndicatorOperationParameter},
    .pane = &pane::kFigure, .createCommand = cmd::CreateFigure,
    .makeSheet = MakeSheet<CCtrlFIG>};
const ControlKind kPlotKind{
    .pages = {dlg::PlotAttribute, dlg::PlotArrangementColor, dlg::PlotOperationParameter},
    .pane = &pane::kPlot, .createCommand = cmd::CreatePlot, .makeSheet = MakeSheet<CCtrlPLT>};
const ControlKind kBarKind{
    .pages = {dlg::BarAttribute, dlg::BarArrangementColor, dlg::BarOperationParameter},
    .pane = &pane::kBar, .createCommand = cmd::CreateBar, .makeSheet = MakeSheet<CCtrlBAR>};
const ControlKind kBreakLineKind{
    .pages = {dlg::BreakLineAttribute, dlg::BreakLineArrangementColor, dlg::BreakLineOperationParameter},
    .pane = &pane::kBreakLine, .createCommand = cmd::CreateBreakLine,
    .makeSheet = MakeSheet<CCtrlLNE>};
const ControlKind kBandKind{
    .pages = {dlg::BandAttribute, dlg::BandArrangementColor, dlg::BandOperationParameter},
    .pane = &pane::kBand, .createCommand = cmd::CreateBand, .makeSheet = MakeSheet<CCtrlBLT>};
const ControlKind kCircleKind{
    .pages = {dlg::CircleAttribute, dlg::CircleArrangementColor, dlg::CircleOperationParameter},
    .pane = &pane::kCircle, .createCommand = cmd::CreateCircle,
    .makeSheet = MakeSheet<CCtrlCIR>};
const ControlKind kFreeKind{
    .pages = {dlg::FreeControlAttribute, dlg::FreeControlArrangementColor, dlg::FreeControlOperationParameter},
    .pane = &pane::kFree, .createCommand = cmd::CreateFree, .makeSheet = MakeSheet<CCtrlFRE>};
const ControlKind kSliderKind{
    .pages = {dlg::SliderAttribute, dlg::SliderArrangementColor, dlg::SliderOperationParameter},
    .pane = &pane::kSlider, .createCommand = cmd::CreateSlider, .placedByPosition = true,
    .makeSheet = MakeSheet<CCtrlSLD>};
const ControlKind kMeterKind{
    .pages = {dlg::MeterAttribute, dlg::MeterArrangementColor, dlg::MeterOperationParameter},
    .pane = &pane::kMeter, .createCommand = cmd::CreateMeter, .placedByPosition = true,
    .makeSheet = MakeSheet<CCtrlMTR>};
const ControlKind kLampKind{
    .pages = {dlg::LampAttribute, dlg::LampArrangementColor, dlg::LampOperationParameter},
    .pane = &pane::kLamp, .createCommand = cmd::CreateLamp, .makeSheet = MakeSheet<CCtrlLAM>};
const ControlKind kPipeKind{
    .pages = {dlg::PipeAttribute, dlg::PipeArrangementColor, dlg::PipeOperationParameter},
    .pane = &pane::kPipe, .createCommand = cmd::CreatePipe, .placedByPosition = true,
    .makeSheet = MakeSheet<CCtrlPIP>};
// The newer flag puts this row behind the unmarked ones in ControlKinds(), whatever its place in
// the list, and so also decides its placement kind.
const ControlKind kSpecialSwitchKind{
    .pages = {dlg::SpecialSwitchAttribute, dlg::SpecialSwitchArrangementColor,
              dlg::SpecialSwitchOperationParameter},
    .pane = &pane::kSpecialSwitch, .createCommand = cmd::CreateSpecialSwitch, .newer = true,
    .makeSheet = MakeSheet<CCtrlTSW>};
const ControlKind kNumberLampKind{
    .pages = {dlg::NumberLampAttribute, dlg::NumberLampArrangementColor, dlg::NumberLampOperationParameter},
    .pane = &pane::kNumberLamp, .createCommand = cmd::CreateNumberLamp, .newer = true,
    .makeSheet = MakeSheet<CCtrlTNL>};
const ControlKind kCharLampKind{
    .pages = {dlg::CharacterLampAttribute, dlg::CharacterLampLargeArrangementColor,
              dlg::CharacterLampLargeOperationParameter},
    .pane = &pane::kCharLamp, .createCommand = cmd::CreateCharLamp, .newer = true,
    .makeSheet = MakeSheet<CCtrlTSL>};
// The large character lamp's last two pages are the character lamp's.
const ControlKind kLargeCharLampKind{
    .pages = {dlg::LargeCharacterLampAttribute, dlg::CharacterLampLargeArrangementColor,
              dlg::CharacterLampLargeOperationParameter},
    .pane = &pane::kLargeCharLamp, .createCommand = cmd::CreateLargeCharLamp, .newer = true,
    .makeSheet = MakeSheet<CCtrlTSB>};

namespace {

// Every kind of the list with its row, in the list's order; a kind without a row does not link.
#define QX_CONTROL_KIND_ENTRY(Name, code) ControlKindEntry{kCtrl##Name, &k##Name##Kind},
// Only the rows' addresses are needed here, which is why the table can be constexpr even for a row
// defined in another file. placementKind stays 0 in these entries.
constexpr ControlKindEntry kListed[] = {QX_CONTROL_KINDS(QX_CONTROL_KIND_ENTRY)};
#undef QX_CONTROL_KIND_ENTRY
// ControlKinds() copies this table into an array of kControlKindCount entries: a longer list would
// write past its end, a shorter one would leave null rows that the sort then dereferences.
static_assert(std::size(kListed) == kControlKindCount);

}  // namespace

// Asks the model by type code, so the letters are not kept a second time in the row.
const char* ControlKindEntry::Letters() const { return GetControlTypeLetters(type); }

const std::array<ControlKindEntry, kControlKindCount>& ControlKinds() {
  // Built by the first call and kept from then on; later calls return the same array, so pointers
  // to its entries stay good.
  static const std::array<ControlKindEntry, kControlKindCount> ordered = [] {
    std::array<ControlKindEntry, kControlKindCount> kinds{};
    std::copy(std::begin(kListed), std::end(kListed), kinds.begin());
    // The kinds the Control bar and the menu offer in the list's order, then the newer ones.
    std::stable_sort(kinds.begin(), kinds.end(), [](const ControlKindEntry& a, const ControlKindEntry& b) {
      // True only for an older kind against a newer one, so two kinds of the same standing count
      // as equal and the stable sort keeps their list order. A list of old A, newer B, old C
      // becomes A, C, B.
      return !a.row->newer && b.row->newer;
    });
    // Numbered after the sort, so the numbers follow the menu order: the first entry gets 3, the
    // fifth 7. Inserting a kind in the list shifts the numbers of those behind it.
    for (size_t i = 0; i < kinds.size(); ++i) kinds[i].placementKind = kFirstControlPlacementKind + int(i);
    return kinds;
  }();
  return ordered;
}

// Searches the unsorted table, which is enough because the type code and the row do not depend on
// the order.
const ControlKind* FindControlKind(uint16_t type) {
  for (const ControlKindEntry& k : kListed)
    if (k.type == type) return k.row;
  return nullptr;
}

const ControlKindEntry* FindControlKindOfPlacement(int placementKind) {
  // Must walk the numbered copy, since the entries of kListed have placement kind 0. Values below
  // 3 match nothing here.
  for (const ControlKindEntry& k : ControlKinds())
    if (k.placementKind == placementKind) return &k;
  return nullptr;
}

int PlacementKindOf(uint16_t type) {
  for (const ControlKindEntry& k : ControlKinds())
    if (k.type == type) return k.placementKind;
  // Cannot be mistaken for a kind, as the numbers start at 3.
  return 0;
}

// A null result has two causes, an unknown code or a kind without a pane; a caller that must tell
// them apart has to ask FindControlKind().
const PaneDef* FindParamPane(uint16_t type) {
  const ControlKind* k = FindControlKind(type);
  return k ? k->pane : nullptr;
}
