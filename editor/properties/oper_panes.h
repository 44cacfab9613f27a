#pragma once
// The operation-parameter panes: one small modeless pane per control type that edits the
// station, device and the few operation values of one control record held in an owner dialog's
// own copy of a control table ("Operation parameter", "Property of arrangement parts").
//
// A pane reads its fields when it is made and writes only its own fields back when its window
// is destroyed; every other byte of the record stays. The bar, break line, band and circle panes
// edit the count their record's size follows, so they replace the record with one of the new size
// and have a check that the owner runs before it destroys them. Enter and Esc close nothing: the
// hidden default button does nothing and Esc hands the focus back to the owner.
//
// Each type's pane is one PaneDef (template, record offsets, set-up), which its kind's row
// (k<Name>Kind, control_kind_rows.h) names; the eighteen classes (CParamSWT ... CParamTSL) are that
// definition over the one pane class. A new kind's PaneDef may be file-local beside its row: the
// panes are found through the rows (FindParamPane).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/tip_controls.h"
#include "editor/elements/owner_draw_items.h"
#include "editor/properties/ctrl_sheet.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "model/record_fields.h"
#include "model/slot_table.h"
#include "platform/ui/window.h"

namespace oper_text {
inline constexpr uint32_t kTemplateGroup = msg::Template;  // "Template %d-%d"
inline constexpr uint32_t kBars = msg::NumberBarsOutside;
inline constexpr uint32_t kBarWidth = msg::WidthBarOutside;
inline constexpr uint32_t kBreakLines = msg::NumberBreakLinesOutside;
inline constexpr uint32_t kPlotNumber = msg::PlotNumberBreakLinesOutside;
inline constexpr uint32_t kZones = msg::NumberZonesOutside;
}  // namespace oper_text

// A count the record's size follows: its range (values are clamped into it on write-back) and
// the message when the pane's check finds it outside.
struct CountRule {
  plat::CtrlId ctrl;
  uint16_t offset;
  int lower;
  int upper;
  uint32_t failTextId;
};

struct PaneDef {
  uint32_t templateId;
  uint16_t stationAt;
  uint16_t deviceAt;
  Table<FieldMap> fields = {};         // beyond the station and device
  Table<EditLimit> limits = {};        // beyond the station and device
  Table<SpinRange> spins = {};         // beyond the station spin
  Table<ButtonRule> buttons = {};      // beyond the device's keyboard button
  Table<plat::CtrlId> colorCombos = {};
  Table<CountRule> counts = {};        // variable-length records only
  uint32_t largestBlock = 0;      // 0: written in place
  uint32_t captionId = 0;         // a caption set at start (character lamps)
  plat::CtrlId textNumberSpin = 0;  // a spin up to the project's highest text number
};

// Where a kind's operation block keeps the station text and the device name.
constexpr uint16_t StationOf(size_t operation) { return uint16_t(operation + ctrl_block::kStation); }
constexpr uint16_t DeviceOf(size_t operation) { return uint16_t(operation + ctrl_block::kDevice); }
// The block a record that grows with its entries (bars, lines, zones) is stored in: room for 127.
constexpr uint32_t LargestBlock(size_t fixedSize) { return uint32_t(fixedSize + 127 * ctrl_block::kColorEntrySize); }

// The panes of the first control kinds, which their rows (control_kind_rows.cpp) name.
namespace param_pane {
extern const PaneDef kSwitch, kSelector, kSpecialSwitch, kNumber, kCharacter, kFigure, kPlot, kBar, kBreakLine,
    kBand, kCircle, kFree, kSlider, kMeter, kLamp, kPipe, kNumberLamp, kCharLamp, kLargeCharLamp;
}  // namespace param_pane

// The pane of a control type (its row's); nullptr for the clock indicator and other types.
const PaneDef* FindParamPane(uint16_t type);

// What the panes need of the application; the application sets it, tests too.
struct OperServices {
  // CQxApp::GetTextNumberLimit: the highest text registration number of the project.
  std::function<int()> textNumberLimit = [] { return 10240; };
  // Whether a working buffer of the size may be had; tests make it fail to see the handling.
  std::function<bool(size_t)> reserve = [](size_t) { return true; };
};
OperServices& GetOperServices();

class CParamPane : public plat::Dialog {
 public:
  // The number indicator, character indicator and lamp panes show colour combos filled from the
  // palette and colour count; the others ignore them.
  CParamPane(const PaneDef& def, ElementSlot* slot, const ColorRef* palette, int colorCount,
             plat::Window* parent);
  ~CParamPane() override;

  const PaneDef& def() const { return def_; }
  // True when the values may be taken: every number field holds a number and the counts are in
  // range; otherwise the message is shown and the focus is on the bad field.
  bool CheckValues();

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override {}
  // Esc: the keyboard goes back to the owner dialog and the pane stays open (FocusPaneOwner).
  void OnCancel() override;
  // Writes the pane's fields into the record.
  void OnDestroy() override;

  int Num(plat::CtrlId id) const;
  std::string Text(plat::CtrlId id) const;

 private:
  void ExchangeField(plat::Exchange& dx, const FieldMap& f);
  // Takes every field from its control; a field the user left invalid keeps its value (its
  // message shown), the fields after it are still taken.
  void TakeFields();
  void Store(RecordSpan rec) const;

  const PaneDef& def_;
  ElementSlot* slot_;
  OwnerDrawTables colors_;
  std::vector<FieldMap> fields_;  // station, device, then the row's fields
  std::map<plat::CtrlId, int> nums_;
  std::map<plat::CtrlId, std::string> texts_;
  std::vector<std::unique_ptr<CTipButton>> tips_;
};

// Esc in a pane: the owner dialog ("Operation parameter", "Property of arrangement parts") gets
// the keyboard back on the control of its own that last had it (its list when that control can
// no longer take it); the pane stays open and keeps what was typed into it, and nothing is
// cancelled. A second Esc, in the dialog, is the dialog's own.
void FocusPaneOwner(plat::Window& pane);

// The pane classes by their type's letters.
template <uint16_t Type>
class CParamPaneOf : public CParamPane {
 public:
  CParamPaneOf(ElementSlot* slot, const ColorRef* palette, int colorCount, plat::Window* parent)
      : CParamPane(*FindParamPane(Type), slot, palette, colorCount, parent) {}
};
using CParamSWT = CParamPaneOf<kCtrlSwitch>;
using CParamSEL = CParamPaneOf<kCtrlSelector>;
using CParamTSW = CParamPaneOf<kCtrlSpecialSwitch>;
using CParamNUM = CParamPaneOf<kCtrlNumber>;
using CParamSTR = CParamPaneOf<kCtrlCharacter>;
using CParamFIG = CParamPaneOf<kCtrlFigure>;
using CParamPLT = CParamPaneOf<kCtrlPlot>;
using CParamBAR = CParamPaneOf<kCtrlBar>;
using CParamLNE = CParamPaneOf<kCtrlBreakLine>;
using CParamBLT = CParamPaneOf<kCtrlBand>;
using CParamCIR = CParamPaneOf<kCtrlCircle>;
using CParamFRE = CParamPaneOf<kCtrlFree>;
using CParamSLD = CParamPaneOf<kCtrlSlider>;
using CParamMTR = CParamPaneOf<kCtrlMeter>;
using CParamLAM = CParamPaneOf<kCtrlLamp>;
using CParamPIP = CParamPaneOf<kCtrlPipe>;
using CParamTNL = CParamPaneOf<kCtrlNumberLamp>;
// The character lamp's pane serves the large character lamp too, by the record's type.
class CParamTSL : public CParamPane {
 public:
  CParamTSL(ElementSlot* slot, const ColorRef* palette, int colorCount, plat::Window* parent)
      : CParamPane(*FindParamPane(GetElementType(*slot)), slot, palette, colorCount, parent) {}
};

// The pane of the slot's control; nullptr for a type without one.
std::unique_ptr<CParamPane> MakeParamPane(ElementSlot& slot, const ColorRef* palette, int colorCount,
                                          plat::Window* parent);
