/*
 * Holds the control kinds as one constant table and looks rows up in it by type code or by
 * placement kind. The rows are filled by position, so their values must follow the member order of
 * ControlKind. Placement kinds are written out by hand, from 3 for the switch to 22 for the large
 * character lamp, and have to stay unique, because the search returns the first match. The table's
 * size is fixed by kControlKindCount: one row too many does not compile, while a missing one
 * leaves a zeroed element at the end.
 */
#include "editor/properties/control_kinds.h"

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

// In the order of the Create > Control menu; the placement kinds follow it from 3.
const ControlKind kControlKinds[kControlKindCount] = {
    {kCtrlSwitch, {dlg::SwitchAttribute, dlg::SwitchArrangementColor, dlg::SwitchOperationParameter},
     &pane::kSwitch, cmd::CreateSwitch, 3, false, MakeSheet<CCtrlSWT>},
    {kCtrlSelector,
     {dlg::SelectorSwitchAttribute, dlg::SelectorSwitchArrangementColor, dlg::SelectorSwitchOperationParameter},
     &pane::kSelector, cmd::CreateSelector, 4, false, MakeSheet<CCtrlSEL>},
    {kCtrlNumber,
     {dlg::NumberIndicatorAttribute, dlg::NumberIndicatorArrangementColor, dlg::NumberIndicatorOperationParameter},
     &pane::kNumber, cmd::CreateNumber, 5, false, MakeSheet<CCtrlNUM>},
    {kCtrlCharacter,
     {dlg::CharacterIndicatorAttribute, dlg::CharacterIndicatorArrangementColor,
      dlg::CharacterIndicatorOperationParameter},
     &pane::kCharacter, cmd::CreateCharacter, 6, false, MakeSheet<CCtrlSTR>},
    {kCtrlClock, {dlg::ClockIndicatorAttribute, dlg::ClockIndicatorArrangementColor, 0}, nullptr, cmd::CreateClock, 7, false,
     MakeSheet<CCtrlCLK>},
    {kCtrlFigure,
     {dlg::FigureIndicatorAttribute, dlg::FigureIndicatorArrangementColor, dlg::FigureIndicatorOperationParameter},
     &pane::kFigure, cmd::CreateFigure, 8, false, MakeSheet<CCtrlFIG>},
    {kCtrlPlot, {dlg::PlotAttribute, dlg::PlotArrangementColor, dlg::PlotOperationParameter}, &pane::kPlot, cmd::CreatePlot,
     9, false, MakeSheet<CCtrlPLT>},
    {kCtrlBar, {dlg::BarAttribute, dlg::BarArrangementColor, dlg::BarOperationParameter}, &pane::kBar, cmd::CreateBar, 10,
     false, MakeSheet<CCtrlBAR>},
    {kCtrlBreakLine, {dlg::BreakLineAttribute, dlg::BreakLineArrangementColor, dlg::BreakLineOperationParameter},
     &pane::kBreakLine, cmd::CreateBreakLine, 11, false, MakeSheet<CCtrlLNE>},
    {kCtrlBand, {dlg::BandAttribute, dlg::BandArrangementColor, dlg::BandOperationParameter}, &pane::kBand, cmd::CreateBand,
     12, false, MakeSheet<CCtrlBLT>},
    {kCtrlCircle, {dlg::CircleAttribute, dlg::CircleArrangementColor, dlg::CircleOperationParameter},
     &pane::kCircle, cmd::CreateCircle, 13, false, MakeSheet<CCtrlCIR>},
    {kCtrlFree,
     {dlg::FreeControlAttribute, dlg::FreeControlArrangementColor, dlg::FreeControlOperationParameter},
     &pane::kFree, cmd::CreateFree, 14, false, MakeSheet<CCtrlFRE>},
    {kCtrlSlider, {dlg::SliderAttribute, dlg::SliderArrangementColor, dlg::SliderOperationParameter},
     &pane::kSlider, cmd::CreateSlider, 15, false, MakeSheet<CCtrlSLD>},
    {kCtrlMeter, {dlg::MeterAttribute, dlg::MeterArrangementColor, dlg::MeterOperationParameter}, &pane::kMeter,
     cmd::CreateMeter, 16, false, MakeSheet<CCtrlMTR>},
    {kCtrlLamp, {dlg::LampAttribute, dlg::LampArrangementColor, dlg::LampOperationParameter}, &pane::kLamp, cmd::CreateLamp,
     17, false, MakeSheet<CCtrlLAM>},
    {kCtrlPipe, {dlg::PipeAttribute, dlg::PipeArrangementColor, dlg::PipeOperationParameter}, &pane::kPipe, cmd::CreatePipe,
     18, false, MakeSheet<CCtrlPIP>},
    {kCtrlSpecialSwitch,
     {dlg::SpecialSwitchAttribute, dlg::SpecialSwitchArrangementColor, dlg::SpecialSwitchOperationParameter},
     &pane::kSpecialSwitch, cmd::CreateSpecialSwitch, 19, true, MakeSheet<CCtrlTSW>},
    {kCtrlNumberLamp,
     {dlg::NumberLampAttribute, dlg::NumberLampArrangementColor, dlg::NumberLampOperationParameter},
     &pane::kNumberLamp, cmd::CreateNumberLamp, 20, true, MakeSheet<CCtrlTNL>},
    {kCtrlCharLamp,
     {dlg::CharacterLampAttribute, dlg::CharacterLampLargeArrangementColor,
      dlg::CharacterLampLargeOperationParameter},
     &pane::kCharLamp, cmd::CreateCharLamp, 21, true, MakeSheet<CCtrlTSL>},
    // The large character lamp's last two pages are the character lamp's.
    {kCtrlLargeCharLamp,
     {dlg::LargeCharacterLampAttribute, dlg::CharacterLampLargeArrangementColor,
      dlg::CharacterLampLargeOperationParameter},
     &pane::kLargeCharLamp, cmd::CreateLargeCharLamp, 22, true, MakeSheet<CCtrlTSB>},
};

// Looked up in the model by this row's type code, so the row itself carries no letters.
const char* ControlKind::Letters() const { return GetControlTypeLetters(type); }

// A linear search over the rows; the pointer refers into the constant table and stays valid for
// the life of the program.
const ControlKind* FindControlKind(uint16_t type) {
  for (const ControlKind& k : kControlKinds)
    if (k.type == type) return &k;
  // Reached for a code that no row carries, so callers must test the result before reading the
  // row.
  return nullptr;
}

// Compares the number written in each row rather than computing an index from it, so the result
// does not depend on a row's position. For example 7 gives the clock and 19 the special switch,
// while 1 and 2 run through the table without a match.
const ControlKind* FindControlKindOfPlacement(int placementKind) {
  for (const ControlKind& k : kControlKinds)
    if (k.placementKind == placementKind) return &k;
  return nullptr;
}

// Goes through FindControlKind(), so there is one place that maps a type code to its row.
const PaneDef* FindParamPane(uint16_t type) {
  const ControlKind* k = FindControlKind(type);
  // Null both for an unknown code and for the clock, whose row has no pane; the test on k keeps an
  // unknown code from being dereferenced.
  return k ? k->pane : nullptr;
}
