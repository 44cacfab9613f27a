/*
 * Builds the panes that edit the operation fields of one control, driven by constant tables. A
 * PaneDef names the dialog template, the record offsets and the rows for fields, limits, spins and
 * counts, and CParamPane works through whichever one it is given. Its constructor reads the record
 * into two maps keyed by control id, the data exchange moves values between the maps and the
 * window, and OnDestroy stores them in the record. CheckValues has to run before the window is
 * destroyed if bad input is to be refused, since OnDestroy can only clamp counts.
 */
#include "editor/properties/oper_panes.h"

#include <algorithm>

#include "editor/projectdata/registration_list.h"
#include "editor/common/messages.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/page_input.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/record_fields.h"

namespace {

// A 30-character filter in a 32-byte field.
constexpr FieldMap Filter(plat::CtrlId id, uint16_t at) {
  // limit counts the characters the edit takes and size the bytes of the record field, so a change
  // to one has to be weighed against the other.
  return {.ctrl = id, .bind = Bind::Text, .offset = at, .size = ctrl_block::kFilterSize, .limit = 30};
}
// A radio group goes by the id of a single button and is kept as a signed 16-bit number, through
// the default branches of the constructor and Store.
constexpr FieldMap Radio(plat::CtrlId id, uint16_t at) { return {id, Bind::Radio, at}; }
constexpr FieldMap Num16(plat::CtrlId id, uint16_t at) { return {id, Bind::Int16, at}; }

// The station edits hold three characters; their spins stop at 999 so that a number never
// reaches the device name behind the 4-byte field.
constexpr SpinRange kStationSpinRange{ctl::StationSpin, 0, 999};

// ---- The types' rows ----

namespace swt = ctl::SwitchPane;
// The on and off values take 32 bits in the record, while the numbers of the other panes take 16.
constexpr FieldMap kSwtFields[] = {{swt::Synchronize, Bind::Flag, switch_rec::kSynchronize},
                                   {swt::ValueOn, Bind::Int32, switch_rec::kValueOn},
                                   {swt::ValueOff, Bind::Int32, switch_rec::kValueOff}};
// Each row gives the button, the kind of input it opens and the edit that input is for.
constexpr ButtonRule kSwtButtons[] = {{swt::ValueOnTenKey, ButtonAction::TenKey, swt::ValueOn},
                                      {swt::ValueOffTenKey, ButtonAction::TenKey, swt::ValueOff}};

namespace sel = ctl::SelectorSwitchPane;
constexpr FieldMap kSelFields[] = {Radio(sel::DeviceTypeWord, selector_rec::kDeviceType),
                                   {sel::Synchronize, Bind::Flag, selector_rec::kSynchronize}};

namespace num = ctl::NumberIndicatorPane;
constexpr FieldMap kNumFields[] = {Radio(num::DeviceTypeWord, number_rec::kDeviceType),
                                   Radio(num::EndianLittle, number_rec::kEndian),
                                   Radio(ctl::DataTypeBin, number_rec::kDataType),
                                   Filter(num::Filter, number_rec::kFilter),
                                   {num::Color, Bind::Color, number_rec::kCharColor}};
constexpr EditLimit kNumLimits[] = {{num::Filter, 30, 0}};
// A control bound as Bind::Color must be listed here as well: this list makes the constructor take
// the palette and OnInitDialog fill the combo. Without it the combo would have no entries to
// select.
constexpr plat::CtrlId kNumCombos[] = {num::Color};

namespace str = ctl::CharacterIndicatorPane;
constexpr FieldMap kStrFields[] = {Num16(str::ContinuousDevice, character_rec::kContinuous),
                                   Radio(ctl::DataTypeBin, character_rec::kDataType),
                                   Num16(str::HeadText, character_rec::kHeadRegister),
                                   {str::Color, Bind::Color, character_rec::kCharColor}};
constexpr EditLimit kStrLimits[] = {{str::ContinuousDevice, 4, 0x2000}, {str::HeadText, 4, 0x2000}};
// The head text's spin follows the project (set at start).
constexpr SpinRange kStrSpins[] = {{str::ContinuousDeviceSpin, 1, 32767}};
constexpr plat::CtrlId kStrCombos[] = {str::Color};

namespace fig = ctl::FigureIndicatorPane;
constexpr FieldMap kFigFields[] = {Num16(fig::ContinuousDevice, figure_rec::kContinuous),
                                   Radio(ctl::DataTypeBin, figure_rec::kDataType),
                                   Num16(fig::HeadTexture, figure_rec::kHeadRegister)};
constexpr EditLimit kFigLimits[] = {{fig::ContinuousDevice, 4, 0x2000}, {fig::HeadTexture, 4, 0x2000}};
// The texture spin ends at a constant, unlike the text spin of the character pane, whose end is
// asked for when the pane opens.
constexpr SpinRange kFigSpins[] = {{fig::ContinuousDeviceSpin, 1, 32767}, {fig::HeadTextureSpin, 1, static_cast<uint32_t>(kMaxTextureNumber)}};

namespace plt = ctl::PlotPane;
constexpr FieldMap kPltFields[] = {Radio(ctl::DataTypeBin, plot_rec::kDataType),
                                   Num16(plt::SamplingTime, plot_rec::kSampleTime),
                                   Filter(plt::XFilter, plot_rec::kXFilter),
                                   Filter(plt::YFilter, plot_rec::kYFilter)};
constexpr EditLimit kPltLimits[] = {{plt::SamplingTime, 5, 0x2000}, {plt::XFilter, 30, 0}, {plt::YFilter, 30, 0}};
constexpr SpinRange kPltSpins[] = {{plt::SamplingTimeSpin, 0, 32767}};

namespace bar = ctl::BarPane;
constexpr FieldMap kBarFields[] = {Radio(ctl::DataTypeBin, bar_rec::kDataType),
                                   Num16(bar::SamplingTime, bar_rec::kSampleTime),
                                   Filter(bar::Filter, bar_rec::kFilter),
                                   Num16(bar::Bars, bar_rec::kCount),
                                   Num16(bar::BarWidth, bar_rec::kWidth)};
constexpr EditLimit kBarLimits[] = {
    {bar::SamplingTime, 5, 0x2000}, {bar::Filter, 30, 0}, {bar::Bars, 3, 0x2000}, {bar::BarWidth, 3, 0x2000}};
// The ranges for bars and width repeat the bounds of kBarCounts. Change both together, or the spin
// offers values that CheckValues refuses.
constexpr SpinRange kBarSpins[] = {
    {bar::SamplingTimeSpin, 0, 32767}, {bar::BarsSpin, 1, 127}, {bar::BarWidthSpin, 1, 32767}};
// The bounds are inclusive and are used twice: CheckValues refuses a value outside them, and Store
// clamps to them. So 127 bars pass, while 0 or 128 are refused with the kBars text.
constexpr CountRule kBarCounts[] = {
    {.ctrl = bar::Bars, .offset = bar_rec::kCount, .lower = 1, .upper = 127, .failTextId = oper_text::kBars},
    {.ctrl = bar::BarWidth, .offset = bar_rec::kWidth, .lower = 1, .upper = 32767, .failTextId = oper_text::kBarWidth}};

namespace lne = ctl::BreakLinePane;
constexpr FieldMap kLneFields[] = {Radio(ctl::DataTypeBin, break_line_rec::kDataType),
                                   Num16(lne::SamplingTime, break_line_rec::kSampleTime),
                                   Radio(lne::FlowLeft, break_line_rec::kDrift),
                                   Filter(lne::Filter, break_line_rec::kFilter),
                                   Num16(lne::Lines, break_line_rec::kCount),
                                   Num16(lne::Plots, break_line_rec::kPlots)};
constexpr EditLimit kLneLimits[] = {
    {lne::SamplingTime, 5, 0x2000}, {lne::Filter, 30, 0}, {lne::Lines, 3, 0x2000}, {lne::Plots, 3, 0x2000}};
constexpr SpinRange kLneSpins[] = {
    {lne::SamplingTimeSpin, 0, 32767}, {lne::LinesSpin, 1, 127}, {lne::PlotsSpin, 2, 32767}};
// Plots start at 2 where the other counts start at 1, so a single plot is refused by CheckValues
// and would be stored as 2 by Store.
constexpr CountRule kLneCounts[] = {{.ctrl = lne::Lines,
                                     .offset = break_line_rec::kCount,
                                     .lower = 1,
                                     .upper = 127,
                                     .failTextId = oper_text::kBreakLines},
                                    {.ctrl = lne::Plots,
                                     .offset = break_line_rec::kPlots,
                                     .lower = 2,
                                     .upper = 32767,
                                     .failTextId = oper_text::kPlotNumber}};

// The band's and the circle's panes give their zone count the same ids.
namespace blt = ctl::BandPane;
namespace cir = ctl::CirclePane;
// Lets kZoneLimits and kZoneSpins, written with the band's ids, serve the circle's pane as well;
// with different ids they would miss the circle's controls.
static_assert(blt::Zones == cir::Zones && blt::ZonesSpin == cir::ZonesSpin);
constexpr FieldMap kBltFields[] = {Radio(ctl::DataTypeBin, band_rec::kDataType), Num16(blt::Zones, band_rec::kCount)};
constexpr FieldMap kCirFields[] = {Radio(ctl::DataTypeBin, circle_rec::kDataType),
                                   Num16(cir::Zones, circle_rec::kCount)};
constexpr EditLimit kZoneLimits[] = {{blt::Zones, 3, 0x2000}};
constexpr SpinRange kZoneSpins[] = {{blt::ZonesSpin, 1, 127}};
// Band and circle keep separate count rules because each rule names an offset in its own record.
constexpr CountRule kBltCounts[] = {
    {.ctrl = blt::Zones, .offset = band_rec::kCount, .lower = 1, .upper = 127, .failTextId = oper_text::kZones}};
constexpr CountRule kCirCounts[] = {
    {.ctrl = cir::Zones, .offset = circle_rec::kCount, .lower = 1, .upper = 127, .failTextId = oper_text::kZones}};

// The free control's, the slider's and the meter's operation fields sit at the same offsets, and
// their panes give the filter the same id.
static_assert(slider_rec::kOperation == free_rec::kOperation && meter_rec::kOperation == free_rec::kOperation &&
              slider_rec::kDataType == free_rec::kDataType && meter_rec::kDataType == free_rec::kDataType &&
              slider_rec::kFilter == free_rec::kFilter && meter_rec::kFilter == free_rec::kFilter);
// Together with the offsets checked above, this lets kFreeFields and kFreeLimits serve three
// panes. If one record or template changes alone, the build stops here instead of a pane writing
// to the wrong offset.
static_assert(ctl::FreePane::Filter == ctl::SliderPane::Filter && ctl::FreePane::Filter == ctl::MeterPane::Filter);
constexpr FieldMap kFreeFields[] = {Radio(ctl::DataTypeBin, free_rec::kDataType),
                                    Filter(ctl::FreePane::Filter, free_rec::kFilter)};
constexpr EditLimit kFreeLimits[] = {{ctl::FreePane::Filter, 30, 0}};

namespace lam = ctl::LampPane;
constexpr FieldMap kLamFields[] = {Radio(ctl::DataTypeBin, lamp_rec::kDataType),
                                   {lam::ColorOn, Bind::Color, lamp_rec::kColorOn},
                                   {lam::ColorOff, Bind::Color, lamp_rec::kColorOff}};
// Both colours are also bound in kLamFields; the two combos are filled from the same palette.
constexpr plat::CtrlId kLamCombos[] = {lam::ColorOn, lam::ColorOff};

constexpr FieldMap kPipFields[] = {Radio(ctl::PipePane::DeviceTypeWord, pipe_rec::kDeviceType),
                                   Radio(ctl::DataTypeBin, pipe_rec::kDataType)};

// The number and character lamps' second station and device.
constexpr EditLimit kSecondLimits[] = {{ctl::SecondStation, 3, 0x2000}, {ctl::SecondDeviceEdit, 15, 0}};
// Same range as kStationSpinRange and for the same reason: here too a device name follows the
// station in the record.
constexpr SpinRange kSecondSpins[] = {{ctl::SecondStationSpin, 0, 999}};
constexpr ButtonRule kSecondButtons[] = {{ctl::SecondDeviceKeyboard, ButtonAction::Keyboard, ctl::SecondDeviceEdit}};
constexpr FieldMap SecondStation(size_t at) {
  return {.ctrl = ctl::SecondStation,
          .bind = Bind::Text,
          .offset = uint16_t(at),
          .size = ctrl_block::kStationSize,
          .limit = 3};
}
// The device lies right behind the station, so with a 4-byte station field and at = 100 it is
// found at 104. The caller passes the start of the pair, not that of the device.
constexpr FieldMap SecondDevice(size_t at) {
  return {.ctrl = ctl::SecondDeviceEdit,
          .bind = Bind::Text,
          .offset = uint16_t(at + ctrl_block::kStationSize),
          .size = ctrl_block::kDeviceSize,
          .limit = 15};
}
constexpr FieldMap kTnlFields[] = {SecondStation(number_lamp_rec::kLampDevice), SecondDevice(number_lamp_rec::kLampDevice),
                                   Radio(ctl::DataTypeBin, number_lamp_rec::kDataType)};
// Neither character lamp table has a data type row, unlike the number lamp's; the two differ from
// each other only in their record offsets.
constexpr FieldMap kTslFields[] = {SecondStation(char_lamp_rec::kFlashDevice), SecondDevice(char_lamp_rec::kFlashDevice)};
constexpr FieldMap kTsbFields[] = {SecondStation(large_lamp_rec::kFlashDevice), SecondDevice(large_lamp_rec::kFlashDevice)};

// The captions of the character lamp's pane for the two lamp types.
constexpr uint32_t kCharLampCaption = msg::CharacterLamp;
constexpr uint32_t kLargeCharLampCaption = msg::LargeCharacterLamp;

}  // namespace

namespace param_pane {

const PaneDef kSwitch{.templateId = ctl::dlg::SwitchPane,
                      .stationAt = StationOf(switch_rec::kOperation),
                      .deviceAt = DeviceOf(switch_rec::kOperation),
                      .fields = kSwtFields,
                      .buttons = kSwtButtons};
const PaneDef kSelector{.templateId = ctl::dlg::SelectorSwitchPane,
                        .stationAt = StationOf(selector_rec::kOperation),
                        .deviceAt = DeviceOf(selector_rec::kOperation),
                        .fields = kSelFields};
// Has no rows of its own, so its pane edits just the station and the device.
const PaneDef kSpecialSwitch{.templateId = ctl::dlg::SpecialSwitchPane,
                             .stationAt = StationOf(special_switch_rec::kOperation),
                             .deviceAt = DeviceOf(special_switch_rec::kOperation)};
const PaneDef kNumber{.templateId = ctl::dlg::NumberIndicatorPane,
                      .stationAt = StationOf(number_rec::kOperation),
                      .deviceAt = DeviceOf(number_rec::kOperation),
                      .fields = kNumFields,
                      .limits = kNumLimits,
                      .colorCombos = kNumCombos};
// textNumberSpin names a spin whose range cannot stand in kStrSpins, because its upper end is
// known only at run time; OnInitDialog sets it.
const PaneDef kCharacter{.templateId = ctl::dlg::CharacterIndicatorPane,
                         .stationAt = StationOf(character_rec::kOperation),
                         .deviceAt = DeviceOf(character_rec::kOperation),
                         .fields = kStrFields,
                         .limits = kStrLimits,
                         .spins = kStrSpins,
                         .colorCombos = kStrCombos,
                         .textNumberSpin = str::HeadTextSpin};
const PaneDef kFigure{.templateId = ctl::dlg::FigureIndicatorPane,
                      .stationAt = StationOf(figure_rec::kOperation),
                      .deviceAt = DeviceOf(figure_rec::kOperation),
                      .fields = kFigFields,
                      .limits = kFigLimits,
                      .spins = kFigSpins};
const PaneDef kPlot{.templateId = ctl::dlg::PlotPane,
                    .stationAt = StationOf(plot_rec::kOperation),
                    .deviceAt = DeviceOf(plot_rec::kOperation),
                    .fields = kPltFields,
                    .limits = kPltLimits,
                    .spins = kPltSpins};
// A definition with count rules also sets largestBlock. The counts bear on the size of the record,
// so OnDestroy then edits a buffer of that size; without the value Store would write into the
// existing record.
const PaneDef kBar{.templateId = ctl::dlg::BarPane,
                   .stationAt = StationOf(bar_rec::kOperation),
                   .deviceAt = DeviceOf(bar_rec::kOperation),
                   .fields = kBarFields,
                   .limits = kBarLimits,
                   .spins = kBarSpins,
                   .counts = kBarCounts,
                   .largestBlock = LargestBlock(bar_rec::kSize)};
const PaneDef kBreakLine{.templateId = ctl::dlg::BreakLinePane,
                         .stationAt = StationOf(break_line_rec::kOperation),
                         .deviceAt = DeviceOf(break_line_rec::kOperation),
                         .fields = kLneFields,
                         .limits = kLneLimits,
                         .spins = kLneSpins,
                         .counts = kLneCounts,
                         .largestBlock = LargestBlock(break_line_rec::kSize)};
const PaneDef kBand{.templateId = ctl::dlg::BandPane,
                    .stationAt = StationOf(band_rec::kOperation),
                    .deviceAt = DeviceOf(band_rec::kOperation),
                    .fields = kBltFields,
                    .limits = kZoneLimits,
                    .spins = kZoneSpins,
                    .counts = kBltCounts,
                    .largestBlock = LargestBlock(band_rec::kSize)};
const PaneDef kCircle{.templateId = ctl::dlg::CirclePane,
                      .stationAt = StationOf(circle_rec::kOperation),
                      .deviceAt = DeviceOf(circle_rec::kOperation),
                      .fields = kCirFields,
                      .limits = kZoneLimits,
                      .spins = kZoneSpins,
                      .counts = kCirCounts,
                      .largestBlock = LargestBlock(circle_rec::kSize)};
const PaneDef kFree{.templateId = ctl::dlg::FreePane,
                    .stationAt = StationOf(free_rec::kOperation),
                    .deviceAt = DeviceOf(free_rec::kOperation),
                    .fields = kFreeFields,
                    .limits = kFreeLimits};
const PaneDef kSlider{.templateId = ctl::dlg::SliderPane,
                      .stationAt = StationOf(slider_rec::kOperation),
                      .deviceAt = DeviceOf(slider_rec::kOperation),
                      .fields = kFreeFields,
                      .limits = kFreeLimits};
const PaneDef kMeter{.templateId = ctl::dlg::MeterPane,
                     .stationAt = StationOf(meter_rec::kOperation),
                     .deviceAt = DeviceOf(meter_rec::kOperation),
                     .fields = kFreeFields,
                     .limits = kFreeLimits};
const PaneDef kLamp{.templateId = ctl::dlg::LampPane,
                    .stationAt = StationOf(lamp_rec::kOperation),
                    .deviceAt = DeviceOf(lamp_rec::kOperation),
                    .fields = kLamFields,
                    .colorCombos = kLamCombos};
const PaneDef kPipe{.templateId = ctl::dlg::PipePane,
                    .stationAt = StationOf(pipe_rec::kOperation),
                    .deviceAt = DeviceOf(pipe_rec::kOperation),
                    .fields = kPipFields};
const PaneDef kNumberLamp{.templateId = ctl::dlg::NumberLampPane,
                          .stationAt = StationOf(number_lamp_rec::kOperation),
                          .deviceAt = DeviceOf(number_lamp_rec::kOperation),
                          .fields = kTnlFields,
                          .limits = kSecondLimits,
                          .spins = kSecondSpins,
                          .buttons = kSecondButtons};
const PaneDef kCharLamp{.templateId = ctl::dlg::CharacterLampPane,
                        .stationAt = StationOf(char_lamp_rec::kOperation),
                        .deviceAt = DeviceOf(char_lamp_rec::kOperation),
                        .fields = kTslFields,
                        .limits = kSecondLimits,
                        .spins = kSecondSpins,
                        .buttons = kSecondButtons,
                        .captionId = kCharLampCaption};
// Opens the same template as kCharLamp. The caption tells the user which lamp type is being
// edited, and the offsets come from the large lamp's record.
const PaneDef kLargeCharLamp{.templateId = ctl::dlg::CharacterLampPane,
                             .stationAt = StationOf(large_lamp_rec::kOperation),
                             .deviceAt = DeviceOf(large_lamp_rec::kOperation),
                             .fields = kTsbFields,
                             .limits = kSecondLimits,
                             .spins = kSecondSpins,
                             .buttons = kSecondButtons,
                             .captionId = kLargeCharLampCaption};

}  // namespace param_pane

// One object, built at the first call and shared by the dialog and the panes, so that memory and
// the text limit are asked of the same place.
OperServices& GetOperServices() {
  static OperServices services;
  return services;
}

// Gives null for an unused slot, whose type is then not read, and for a type without a pane. The
// pane keeps a pointer to the slot, so the slot must stay where it is until the pane is destroyed.
std::unique_ptr<CParamPane> MakeParamPane(ElementSlot& slot, const ColorRef* palette, int colorCount,
                                          plat::Window* parent) {
  const PaneDef* def = slot.Used() ? FindParamPane(GetElementType(slot)) : nullptr;
  if (!def) return nullptr;
  return std::make_unique<CParamPane>(*def, &slot, palette, colorCount, parent);
}

// ---- The pane ------------------------------------------------------------------------------

CParamPane::CParamPane(const PaneDef& def, ElementSlot* slot, const ColorRef* palette, int colorCount,
                       plat::Window* parent)
    : plat::Dialog(qxres::Dialog(def.templateId), parent), def_(def), slot_(slot) {
  if (def_.colorCombos.count > 0) colors_ = OwnerDrawTables{palette, colorCount};
  // Station and device come first in fields_, so DoDataExchange handles them before the type's own
  // fields.
  fields_.push_back(FieldMap{.ctrl = ctl::Station,
                             .bind = Bind::Text,
                             .offset = def_.stationAt,
                             .size = ctrl_block::kStationSize,
                             .limit = 3});
  fields_.push_back(FieldMap{.ctrl = ctl::DeviceEdit,
                             .bind = Bind::Text,
                             .offset = def_.deviceAt,
                             .size = ctrl_block::kDeviceSize,
                             .limit = 15});
  for (const FieldMap& f : def_.fields) fields_.push_back(f);

  OnClicked(ctl::PaneDefault, [] {});  // Enter in an edit does nothing
  OnClicked(ctl::DeviceKeyboard, [this] {
    RunButtonRule(*this, ButtonRule{ctl::DeviceKeyboard, ButtonAction::Keyboard, ctl::DeviceEdit});
  });
  // The handler keeps a reference to the row itself, which stays valid because the rows are
  // constants that outlive the pane.
  for (const ButtonRule& b : def_.buttons) OnClicked(b.button, [this, &b] { RunButtonRule(*this, b); });

  // The values are copied out while the record is locked. From here until OnDestroy the pane works
  // on its maps, and the record keeps its old values.
  RecordSpan rec = LockElementRecord(*slot_);
  for (const FieldMap& f : fields_) {
    switch (f.bind) {
      case Bind::Text: texts_[f.ctrl] = RecText(rec, f.offset, f.size); break;
      case Bind::Int32: nums_[f.ctrl] = RecI32(rec, f.offset); break;
      // A flag is reduced to 0 or 1, so a record that holds 5 is written back as 1.
      case Bind::Flag: nums_[f.ctrl] = RecU16(rec, f.offset) != 0 ? 1 : 0; break;
      // Read unsigned, so that an index above 32767 does not turn negative as it would in the
      // default branch.
      case Bind::Color: nums_[f.ctrl] = RecU16(rec, f.offset); break;
      default: nums_[f.ctrl] = RecI16(rec, f.offset); break;
    }
  }
  UnlockElementRecord(*slot_);
}

CParamPane::~CParamPane() = default;

// Store asks for a number for text fields too; the 0 given for an id without one is then not used.
int CParamPane::Num(plat::CtrlId id) const {
  auto it = nums_.find(id);
  return it == nums_.end() ? 0 : it->second;
}

std::string CParamPane::Text(plat::CtrlId id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

bool CParamPane::OnInitDialog() {
  Item(ctl::PaneDefault).Show(false);
  // Without a captionId the caption of the template stays.
  if (def_.captionId) SetCaption(EditorString(def_.captionId));
  for (plat::CtrlId id : def_.colorCombos) {
    plat::Control& combo = Item(id);
    combo.ResetContent();
    // The entries go in by colour index, so the selected line is itself the value kept in nums_.
    for (int i = 0; i < colors_.colorCount; ++i) combo.AddString(OwnerDrawLabel(OwnerDrawKind::Color, colors_, i));
    // The handler is given the address of colors_, which has to be the member, since drawing goes
    // on after this method returns.
    combo.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Color, &colors_));
    combo.SetItemHeight(14);
  }
  tips_.clear();
  tips_.push_back(AttachInputButton(*this, ctl::DeviceKeyboard, true));
  for (const ButtonRule& b : def_.buttons)
    tips_.push_back(AttachInputButton(*this, b.button, b.action == ButtonAction::Keyboard));

  const EditLimit common[] = {{ctl::Station, 3, 0x2000}, {ctl::DeviceEdit, 15, 0}};
  LimitEditFields(*this, common, 2);
  LimitEditFields(*this, def_.limits.rows, def_.limits.count);
  SetSpinRanges(*this, &kStationSpinRange, 1);
  SetSpinRanges(*this, def_.spins.rows, def_.spins.count);
  if (def_.textNumberSpin) {
    // The upper end is held at 1 or more: a limit of 0 gives the range 1 to 1, and a negative one
    // would become a huge number in the unsigned cast.
    SpinRange texts{def_.textNumberSpin, 1, uint32_t(std::max(1, GetOperServices().textNumberLimit()))};
    SetSpinRanges(*this, &texts, 1);
  }
  // Comes after the combos are filled, since a colour can be selected only once its entry exists.
  UpdateData(false);
  return true;
}

// Serves both directions: dx decides whether values go to the window or into the maps. Int16 and
// Int32 share a case because nums_ holds both alike; their width matters only where the record is
// read or written.
void CParamPane::ExchangeField(plat::Exchange& dx, const FieldMap& f) {
  switch (f.bind) {
    case Bind::Text: dx.CodePageText(f.ctrl, texts_[f.ctrl], f.limit, sheet_text::kUnstorable); break;
    case Bind::Int16:
    case Bind::Int32: dx.Int(f.ctrl, nums_[f.ctrl], sheet_text::kWholeNumber); break;
    case Bind::Flag: dx.Check(f.ctrl, nums_[f.ctrl]); break;
    case Bind::Radio: dx.Radio(f.ctrl, nums_[f.ctrl]); break;
    case Bind::Color: {
      plat::Control& combo = Item(f.ctrl);
      // When saving, a combo without a selection leaves the number as it was read from the record.
      if (!dx.Saving()) combo.SetCurSel(FoldColorIndex(nums_[f.ctrl], colors_.colorCount));
      else if (combo.curSel() >= 0) nums_[f.ctrl] = combo.curSel();
      break;
    }
    default: break;
  }
}

// Stops at the first field that fails, so the fields after it keep their earlier values in the
// maps.
bool CParamPane::DoDataExchange(plat::Exchange& dx) {
  for (const FieldMap& f : fields_) {
    ExchangeField(dx, f);
    if (!dx.ok()) return false;
  }
  return true;
}

// Unlike DoDataExchange this makes a new Exchange for each field, so a field that fails does not
// keep the others from being taken. OnDestroy uses it because the window is already closing and
// input can no longer be sent back for correction.
void CParamPane::TakeFields() {
  for (const FieldMap& f : fields_) {
    plat::Exchange dx(*this, true);
    ExchangeField(dx, f);
  }
}

bool CParamPane::CheckValues() {
  // The rule of the sheets' Operation parameter pages: station and device are texts taken as
  // entered (an empty station too: PLC types without stations have none), and a number field
  // that holds no number is refused, naming the field, while the pane can still be corrected.
  if (!UpdateData(true)) return false;
  if (def_.counts.count == 0) return true;
  // UpdateData has just filled nums_, so Num gives what the edits hold now. The first count out of
  // range ends the check, and the user is told of that one alone.
  for (const CountRule& c : def_.counts) {
    int v = Num(c.ctrl);
    if (v < c.lower || v > c.upper) {
      // This Exchange moves no field; it is made only to report the failure with the text and the
      // control of the rule.
      plat::Exchange dx(*this, true);
      return dx.Fail(c.failTextId, c.ctrl);
    }
  }
  return true;
}

// The base class is not called, so the pane stays open and only the focus moves.
void CParamPane::OnCancel() { FocusPaneOwner(*this); }

void FocusPaneOwner(plat::Window& pane) {
  plat::Window* owner = pane.parent();
  if (!owner) return;
  plat::CtrlId to = owner->focus();
  const plat::Control* c = owner->Find(to);
  // The control that had the owner's focus may be missing, disabled or hidden; the operation list
  // then takes the focus instead.
  if (!c || !c->enabled() || !c->visible()) to = ctl::OperationList;
  owner->SetFocusTo(to);
}

void CParamPane::Store(RecordSpan rec) const {
  for (const FieldMap& f : fields_) {
    int v = Num(f.ctrl);
    // OnDestroy comes here without a check of its own, so counts are brought into range once more:
    // 200 bars become 127 and 0 becomes 1. The buffer in OnDestroy has a fixed size, so a count
    // beyond its rule must not reach the record.
    for (const CountRule& c : def_.counts)
      if (c.ctrl == f.ctrl) v = std::clamp(v, c.lower, c.upper);
    switch (f.bind) {
      case Bind::Text: SetRecText(rec, f.offset, f.size, Text(f.ctrl)); break;
      case Bind::Int32: SetRecI32(rec, f.offset, v); break;
      case Bind::Flag: SetRecU16(rec, f.offset, v != 0 ? 1 : 0); break;
      case Bind::Color: SetRecU16(rec, f.offset, static_cast<uint16_t>(v)); break;
      default: SetRecI16(rec, f.offset, Low16(v)); break;
    }
  }
}

void CParamPane::OnDestroy() {
  // Must come first, while the controls can still be read.
  TakeFields();
  // These panes have no count rules, so the record keeps its size and can be written in place
  // under the lock.
  if (def_.largestBlock == 0) {
    Store(LockElementRecord(*slot_));
    UnlockElementRecord(*slot_);
    tips_.clear();
    return;
  }
  // If the memory cannot be had, the entries of this pane are dropped and the record stays as it
  // was.
  if (!GetOperServices().reserve(def_.largestBlock)) {
    ShowOutOfMemory();
    tips_.clear();
    return;
  }
  // Filled with zeros, so whatever a higher count adds behind the old contents starts as zero
  // bytes.
  RecordBytes buffer(def_.largestBlock, 0);
  RecordSpan rec = LockElementRecord(*slot_);
  // The smallest of three sizes is copied: with a span of 256 bytes, a record of 200 and a buffer
  // of 1000, it takes 200. So the copy neither reads past the record nor writes past the buffer.
  std::copy_n(rec.begin(), std::min<size_t>({rec.size(), GetControlByteSize(*slot_), buffer.size()}), buffer.begin());
  UnlockElementRecord(*slot_);
  Store(buffer);
  // The size is worked out after Store, from a buffer that already holds the new counts; taken
  // earlier it would be that of the old ones.
  buffer.resize(GetControlRecordSize(buffer));
  // The lock has been given up by now, and rec must not be used once the record is replaced.
  ReplaceControlRecord(*slot_, buffer);
  tips_.clear();
}
