#include "editor/properties/control_kinds.h"

#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_sheets.h"
#include "editor/res/control_ids.h"
#include "model/control_record.h"

namespace {

// The Create > Control commands (menu 128 and tool bar 191).
constexpr plat::CtrlId kCmdSwitch = 32822, kCmdSelector = 32823, kCmdNumber = 32824, kCmdCharacter = 32827,
                       kCmdClock = 32828, kCmdFigure = 32829, kCmdPlot = 32830, kCmdBar = 32831,
                       kCmdBreakLine = 32832, kCmdBand = 32833, kCmdCircle = 32834, kCmdFree = 32835,
                       kCmdSlider = 32836, kCmdMeter = 32837, kCmdLamp = 32838, kCmdPipe = 32839,
                       kCmdSpecialSwitch = 32994, kCmdNumberLamp = 32995, kCmdCharLamp = 32996,
                       kCmdLargeCharLamp = 33002;

namespace dlg = ctl::dlg;
namespace pane = param_pane;

}  // namespace

// In the order of the Create > Control menu; the placement kinds follow it from 3.
const ControlKind kControlKinds[20] = {
    {kCtrlSwitch, {dlg::SwitchAttribute, dlg::SwitchArrangementColor, dlg::SwitchOperationParameter},
     &pane::kSwitch, kCmdSwitch, 3, false, MakeSheet<CCtrlSWT>},
    {kCtrlSelector,
     {dlg::SelectorSwitchAttribute, dlg::SelectorSwitchArrangementColor, dlg::SelectorSwitchOperationParameter},
     &pane::kSelector, kCmdSelector, 4, false, MakeSheet<CCtrlSEL>},
    {kCtrlNumber,
     {dlg::NumberIndicatorAttribute, dlg::NumberIndicatorArrangementColor, dlg::NumberIndicatorOperationParameter},
     &pane::kNumber, kCmdNumber, 5, false, MakeSheet<CCtrlNUM>},
    {kCtrlCharacter,
     {dlg::CharacterIndicatorAttribute, dlg::CharacterIndicatorArrangementColor,
      dlg::CharacterIndicatorOperationParameter},
     &pane::kCharacter, kCmdCharacter, 6, false, MakeSheet<CCtrlSTR>},
    {kCtrlClock, {dlg::ClockIndicatorAttribute, dlg::ClockIndicatorArrangementColor, 0}, nullptr, kCmdClock, 7, false,
     MakeSheet<CCtrlCLK>},
    {kCtrlFigure,
     {dlg::FigureIndicatorAttribute, dlg::FigureIndicatorArrangementColor, dlg::FigureIndicatorOperationParameter},
     &pane::kFigure, kCmdFigure, 8, false, MakeSheet<CCtrlFIG>},
    {kCtrlPlot, {dlg::PlotAttribute, dlg::PlotArrangementColor, dlg::PlotOperationParameter}, &pane::kPlot, kCmdPlot,
     9, false, MakeSheet<CCtrlPLT>},
    {kCtrlBar, {dlg::BarAttribute, dlg::BarArrangementColor, dlg::BarOperationParameter}, &pane::kBar, kCmdBar, 10,
     false, MakeSheet<CCtrlBAR>},
    {kCtrlBreakLine, {dlg::BreakLineAttribute, dlg::BreakLineArrangementColor, dlg::BreakLineOperationParameter},
     &pane::kBreakLine, kCmdBreakLine, 11, false, MakeSheet<CCtrlLNE>},
    {kCtrlBand, {dlg::BandAttribute, dlg::BandArrangementColor, dlg::BandOperationParameter}, &pane::kBand, kCmdBand,
     12, false, MakeSheet<CCtrlBLT>},
    {kCtrlCircle, {dlg::CircleAttribute, dlg::CircleArrangementColor, dlg::CircleOperationParameter},
     &pane::kCircle, kCmdCircle, 13, false, MakeSheet<CCtrlCIR>},
    {kCtrlFree,
     {dlg::FreeControlAttribute, dlg::FreeControlArrangementColor, dlg::FreeControlOperationParameter},
     &pane::kFree, kCmdFree, 14, false, MakeSheet<CCtrlFRE>},
    {kCtrlSlider, {dlg::SliderAttribute, dlg::SliderArrangementColor, dlg::SliderOperationParameter},
     &pane::kSlider, kCmdSlider, 15, false, MakeSheet<CCtrlSLD>},
    {kCtrlMeter, {dlg::MeterAttribute, dlg::MeterArrangementColor, dlg::MeterOperationParameter}, &pane::kMeter,
     kCmdMeter, 16, false, MakeSheet<CCtrlMTR>},
    {kCtrlLamp, {dlg::LampAttribute, dlg::LampArrangementColor, dlg::LampOperationParameter}, &pane::kLamp, kCmdLamp,
     17, false, MakeSheet<CCtrlLAM>},
    {kCtrlPipe, {dlg::PipeAttribute, dlg::PipeArrangementColor, dlg::PipeOperationParameter}, &pane::kPipe, kCmdPipe,
     18, false, MakeSheet<CCtrlPIP>},
    {kCtrlSpecialSwitch,
     {dlg::SpecialSwitchAttribute, dlg::SpecialSwitchArrangementColor, dlg::SpecialSwitchOperationParameter},
     &pane::kSpecialSwitch, kCmdSpecialSwitch, 19, true, MakeSheet<CCtrlTSW>},
    {kCtrlNumberLamp,
     {dlg::NumberLampAttribute, dlg::NumberLampArrangementColor, dlg::NumberLampOperationParameter},
     &pane::kNumberLamp, kCmdNumberLamp, 20, true, MakeSheet<CCtrlTNL>},
    {kCtrlCharLamp,
     {dlg::CharacterLampAttribute, dlg::CharacterLampLargeArrangementColor,
      dlg::CharacterLampLargeOperationParameter},
     &pane::kCharLamp, kCmdCharLamp, 21, true, MakeSheet<CCtrlTSL>},
    // The large character lamp's last two pages are the character lamp's.
    {kCtrlLargeCharLamp,
     {dlg::LargeCharacterLampAttribute, dlg::CharacterLampLargeArrangementColor,
      dlg::CharacterLampLargeOperationParameter},
     &pane::kLargeCharLamp, kCmdLargeCharLamp, 22, true, MakeSheet<CCtrlTSB>},
};

const char* ControlKind::Letters() const { return GetControlTypeLetters(type); }

const ControlKind* FindControlKind(uint16_t type) {
  for (const ControlKind& k : kControlKinds)
    if (k.type == type) return &k;
  return nullptr;
}

const PaneDef* FindParamPane(uint16_t type) {
  const ControlKind* k = FindControlKind(type);
  return k ? k->pane : nullptr;
}
