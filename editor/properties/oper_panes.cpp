#include "editor/properties/oper_panes.h"

#include <algorithm>

#include "editor/common/messages.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/page_input.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/record_fields.h"

namespace {

constexpr plat::CtrlId kStation = 1145;
constexpr plat::CtrlId kDevice = 1146;
constexpr plat::CtrlId kStationSpin = 1168;
constexpr plat::CtrlId kSetDevice = 1293;
constexpr uint32_t kKeyboardBitmap = 266;
constexpr uint32_t kTenKeyBitmap = 267;

std::shared_ptr<const plat::Surface> ButtonBitmap(uint32_t id) {
  static std::map<uint32_t, std::shared_ptr<const plat::Surface>> cache;
  auto& p = cache[id];
  if (!p) p = std::make_shared<const plat::Surface>(qxres::BitmapPicture(id));
  return p;
}

int16_t Low16(long v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// The data type radios: BIN, SignBIN, BCD.
constexpr plat::CtrlId kDataType = 1160;
// The character indicator's head register of its text, and its spin.
constexpr plat::CtrlId kHeadTextEdit = 1018, kHeadTextSpin = 1167;
// A 30-character filter in a 32-byte field.
constexpr FieldMap Filter(plat::CtrlId id, uint16_t at) { return {id, Bind::Text, at, ctrl_block::kFilterSize, 30}; }
constexpr FieldMap Radio(plat::CtrlId id, uint16_t at) { return {id, Bind::Radio, at}; }
constexpr FieldMap Num16(plat::CtrlId id, uint16_t at) { return {id, Bind::Int16, at}; }

// The station edits hold three characters; their spins stop at 999 so that a number never
// reaches the device name behind the 4-byte field.
constexpr SpinRange kStationSpinRange{kStationSpin, 0, 999};

// Where a type's operation block keeps the station text and the device name.
constexpr uint16_t StationOf(size_t operation) { return uint16_t(operation + ctrl_block::kStation); }
constexpr uint16_t DeviceOf(size_t operation) { return uint16_t(operation + ctrl_block::kDevice); }
// The block a record that grows with its entries (bars, lines, zones) is stored in: room for 127.
constexpr uint32_t LargestBlock(size_t fixedSize) { return uint32_t(fixedSize + 127 * ctrl_block::kColorEntrySize); }

// ---- The types' rows ----

constexpr FieldMap kSwtFields[] = {{1108, Bind::Flag, switch_rec::kSynchronize},
                                   {1147, Bind::Int32, switch_rec::kValueOn},
                                   {1148, Bind::Int32, switch_rec::kValueOff}};
constexpr ButtonRule kSwtButtons[] = {{1294, ButtonAction::TenKey, 1147}, {1295, ButtonAction::TenKey, 1148}};

constexpr FieldMap kSelFields[] = {Radio(1154, selector_rec::kDeviceType), {1108, Bind::Flag, selector_rec::kSynchronize}};

constexpr FieldMap kNumFields[] = {Radio(1154, number_rec::kDeviceType), Radio(1158, number_rec::kEndian),
                                   Radio(kDataType, number_rec::kDataType), Filter(1175, number_rec::kFilter),
                                   {1134, Bind::Color, number_rec::kCharColor}};
constexpr EditLimit kFilterLimit[] = {{1175, 30, 0}};
constexpr plat::CtrlId kNumCombos[] = {1134};

constexpr FieldMap kStrFields[] = {Num16(1165, character_rec::kContinuous), Radio(kDataType, character_rec::kDataType),
                                   Num16(kHeadTextEdit, character_rec::kHeadRegister),
                                   {1134, Bind::Color, character_rec::kCharColor}};
constexpr EditLimit kStrLimits[] = {{1165, 4, 0x2000}, {kHeadTextEdit, 4, 0x2000}};
constexpr SpinRange kStrSpins[] = {{1164, 1, 32767}};  // 1167 follows the project

constexpr FieldMap kFigFields[] = {Num16(1165, figure_rec::kContinuous), Radio(kDataType, figure_rec::kDataType),
                                   Num16(1185, figure_rec::kHeadRegister)};
constexpr EditLimit kFigLimits[] = {{1165, 4, 0x2000}, {1185, 4, 0x2000}};
constexpr SpinRange kFigSpins[] = {{1164, 1, 32767}, {1281, 1, 1024}};

constexpr FieldMap kPltFields[] = {Radio(kDataType, plot_rec::kDataType), Num16(1147, plot_rec::kSampleTime),
                                   Filter(1174, plot_rec::kXFilter), Filter(1175, plot_rec::kYFilter)};
constexpr EditLimit kPltLimits[] = {{1147, 5, 0x2000}, {1174, 30, 0}, {1175, 30, 0}};
constexpr SpinRange kSamplingSpin[] = {{1169, 0, 32767}};

constexpr FieldMap kBarFields[] = {Radio(kDataType, bar_rec::kDataType), Num16(1147, bar_rec::kSampleTime),
                                   Filter(1175, bar_rec::kFilter), Num16(1003, bar_rec::kCount),
                                   Num16(1186, bar_rec::kWidth)};
constexpr EditLimit kBarLimits[] = {{1147, 5, 0x2000}, {1175, 30, 0}, {1003, 3, 0x2000}, {1186, 3, 0x2000}};
constexpr SpinRange kBarSpins[] = {{1169, 0, 32767}, {1170, 1, 127}, {1230, 1, 32767}};
constexpr CountRule kBarCounts[] = {{1003, bar_rec::kCount, 1, 127, oper_text::kBars},
                                    {1186, bar_rec::kWidth, 1, 32767, oper_text::kBarWidth}};

constexpr FieldMap kLneFields[] = {Radio(kDataType, break_line_rec::kDataType), Num16(1147, break_line_rec::kSampleTime),
                                   Radio(1176, break_line_rec::kDrift),         Filter(1175, break_line_rec::kFilter),
                                   Num16(1178, break_line_rec::kCount),         Num16(1180, break_line_rec::kPlots)};
constexpr EditLimit kLneLimits[] = {{1147, 5, 0x2000}, {1175, 30, 0}, {1178, 3, 0x2000}, {1180, 3, 0x2000}};
constexpr SpinRange kLneSpins[] = {{1169, 0, 32767}, {1179, 1, 127}, {1181, 2, 32767}};
constexpr CountRule kLneCounts[] = {{1178, break_line_rec::kCount, 1, 127, oper_text::kBreakLines},
                                    {1180, break_line_rec::kPlots, 2, 32767, oper_text::kPlotNumber}};

constexpr FieldMap kBltFields[] = {Radio(kDataType, band_rec::kDataType), Num16(1182, band_rec::kCount)};
constexpr FieldMap kCirFields[] = {Radio(kDataType, circle_rec::kDataType), Num16(1182, circle_rec::kCount)};
constexpr EditLimit kZoneLimits[] = {{1182, 3, 0x2000}};
constexpr SpinRange kZoneSpins[] = {{1183, 1, 127}};
constexpr CountRule kBltCounts[] = {{1182, band_rec::kCount, 1, 127, oper_text::kZones}};
constexpr CountRule kCirCounts[] = {{1182, circle_rec::kCount, 1, 127, oper_text::kZones}};

// The free control's, the slider's and the meter's operation fields sit at the same offsets.
static_assert(slider_rec::kOperation == free_rec::kOperation && meter_rec::kOperation == free_rec::kOperation &&
              slider_rec::kDataType == free_rec::kDataType && meter_rec::kDataType == free_rec::kDataType &&
              slider_rec::kFilter == free_rec::kFilter && meter_rec::kFilter == free_rec::kFilter);
constexpr FieldMap kFreeFields[] = {Radio(kDataType, free_rec::kDataType), Filter(1175, free_rec::kFilter)};

constexpr FieldMap kLamFields[] = {Radio(kDataType, lamp_rec::kDataType), {1282, Bind::Color, lamp_rec::kColorOn},
                                   {1284, Bind::Color, lamp_rec::kColorOff}};
constexpr plat::CtrlId kLamCombos[] = {1282, 1284};

constexpr FieldMap kPipFields[] = {Radio(1154, pipe_rec::kDeviceType), Radio(kDataType, pipe_rec::kDataType)};

// The number and character lamps' second station (1147, spin 1169) and device (1148).
constexpr EditLimit kSecondLimits[] = {{1147, 3, 0x2000}, {1148, 15, 0}};
constexpr SpinRange kSecondSpins[] = {{1169, 0, 999}};
constexpr ButtonRule kSecondButtons[] = {{1294, ButtonAction::Keyboard, 1148}};
constexpr FieldMap SecondStation(size_t at) {
  return {1147, Bind::Text, uint16_t(at), ctrl_block::kStationSize, 3};
}
constexpr FieldMap SecondDevice(size_t at) {
  return {1148, Bind::Text, uint16_t(at + ctrl_block::kStationSize), ctrl_block::kDeviceSize, 15};
}
constexpr FieldMap kTnlFields[] = {SecondStation(number_lamp_rec::kLampDevice), SecondDevice(number_lamp_rec::kLampDevice),
                                   Radio(kDataType, number_lamp_rec::kDataType)};
constexpr FieldMap kTslFields[] = {SecondStation(char_lamp_rec::kFlashDevice), SecondDevice(char_lamp_rec::kFlashDevice)};
constexpr FieldMap kTsbFields[] = {SecondStation(large_lamp_rec::kFlashDevice), SecondDevice(large_lamp_rec::kFlashDevice)};

}  // namespace

const PaneDef kParamPanes[19] = {
    {kCtrlSwitch, "SWT", 178, StationOf(switch_rec::kOperation), DeviceOf(switch_rec::kOperation), kSwtFields, {}, {},
     kSwtButtons},
    {kCtrlSelector, "SEL", 179, StationOf(selector_rec::kOperation), DeviceOf(selector_rec::kOperation), kSelFields},
    {kCtrlSpecialSwitch, "TSW", 313, StationOf(special_switch_rec::kOperation), DeviceOf(special_switch_rec::kOperation)},
    {kCtrlNumber, "NUM", 181, StationOf(number_rec::kOperation), DeviceOf(number_rec::kOperation), kNumFields,
     kFilterLimit, {}, {}, kNumCombos},
    {kCtrlCharacter, "STR", 182, StationOf(character_rec::kOperation), DeviceOf(character_rec::kOperation), kStrFields,
     kStrLimits, kStrSpins, {}, kNumCombos},
    {kCtrlFigure, "FIG", 183, StationOf(figure_rec::kOperation), DeviceOf(figure_rec::kOperation), kFigFields,
     kFigLimits, kFigSpins},
    {kCtrlPlot, "PLT", 184, StationOf(plot_rec::kOperation), DeviceOf(plot_rec::kOperation), kPltFields, kPltLimits,
     kSamplingSpin},
    {kCtrlBar, "BAR", 193, StationOf(bar_rec::kOperation), DeviceOf(bar_rec::kOperation), kBarFields, kBarLimits,
     kBarSpins, {}, {}, kBarCounts, LargestBlock(bar_rec::kSize)},
    {kCtrlBreakLine, "LNE", 185, StationOf(break_line_rec::kOperation), DeviceOf(break_line_rec::kOperation),
     kLneFields, kLneLimits, kLneSpins, {}, {}, kLneCounts, LargestBlock(break_line_rec::kSize)},
    {kCtrlBand, "BLT", 180, StationOf(band_rec::kOperation), DeviceOf(band_rec::kOperation), kBltFields, kZoneLimits,
     kZoneSpins, {}, {}, kBltCounts, LargestBlock(band_rec::kSize)},
    {kCtrlCircle, "CIR", 189, StationOf(circle_rec::kOperation), DeviceOf(circle_rec::kOperation), kCirFields,
     kZoneLimits, kZoneSpins, {}, {}, kCirCounts, LargestBlock(circle_rec::kSize)},
    {kCtrlFree, "FRE", 190, StationOf(free_rec::kOperation), DeviceOf(free_rec::kOperation), kFreeFields, kFilterLimit},
    {kCtrlSlider, "SLD", 191, StationOf(slider_rec::kOperation), DeviceOf(slider_rec::kOperation), kFreeFields,
     kFilterLimit},
    {kCtrlMeter, "MTR", 186, StationOf(meter_rec::kOperation), DeviceOf(meter_rec::kOperation), kFreeFields,
     kFilterLimit},
    {kCtrlLamp, "LAM", 192, StationOf(lamp_rec::kOperation), DeviceOf(lamp_rec::kOperation), kLamFields, {}, {}, {},
     kLamCombos},
    {kCtrlPipe, "PIP", 187, StationOf(pipe_rec::kOperation), DeviceOf(pipe_rec::kOperation), kPipFields},
    {kCtrlNumberLamp, "TNL", 314, StationOf(number_lamp_rec::kOperation), DeviceOf(number_lamp_rec::kOperation),
     kTnlFields, kSecondLimits, kSecondSpins, kSecondButtons},
    {kCtrlCharLamp, "TSL", 315, StationOf(char_lamp_rec::kOperation), DeviceOf(char_lamp_rec::kOperation), kTslFields,
     kSecondLimits, kSecondSpins, kSecondButtons, {}, {}, 0, 18683},
    {kCtrlLargeCharLamp, "TSL", 315, StationOf(large_lamp_rec::kOperation), DeviceOf(large_lamp_rec::kOperation),
     kTsbFields, kSecondLimits, kSecondSpins, kSecondButtons, {}, {}, 0, 18690},
};

const PaneDef* FindParamPane(uint16_t type) {
  for (const PaneDef& p : kParamPanes)
    if (p.type == type) return &p;
  return nullptr;
}

OperServices& GetOperServices() {
  static OperServices services;
  return services;
}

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
  fields_.push_back(FieldMap{kStation, Bind::Text, def_.stationAt, ctrl_block::kStationSize, 3});
  fields_.push_back(FieldMap{kDevice, Bind::Text, def_.deviceAt, ctrl_block::kDeviceSize, 15});
  for (const FieldMap& f : def_.fields) fields_.push_back(f);

  OnClicked(kPaneDefaultButton, [] {});  // Enter in an edit does nothing
  OnClicked(kSetDevice, [this] { OnButton(ButtonRule{kSetDevice, ButtonAction::Keyboard, kDevice}); });
  for (const ButtonRule& b : def_.buttons) OnClicked(b.button, [this, &b] { OnButton(b); });

  RecordSpan rec = LockElementRecord(*slot_);
  for (const FieldMap& f : fields_) {
    switch (f.bind) {
      case Bind::Text: texts_[f.ctrl] = RecText(rec, f.offset, f.size); break;
      case Bind::Int32: nums_[f.ctrl] = RecI32(rec, f.offset); break;
      case Bind::Flag: nums_[f.ctrl] = RecU16(rec, f.offset) != 0 ? 1 : 0; break;
      case Bind::Color: nums_[f.ctrl] = RecU16(rec, f.offset); break;
      default: nums_[f.ctrl] = RecI16(rec, f.offset); break;
    }
  }
  UnlockElementRecord(*slot_);
}

CParamPane::~CParamPane() = default;

int CParamPane::Num(plat::CtrlId id) const {
  auto it = nums_.find(id);
  return it == nums_.end() ? 0 : it->second;
}

std::string CParamPane::Text(plat::CtrlId id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

bool CParamPane::OnInitDialog() {
  Item(kPaneDefaultButton).Show(false);
  if (def_.captionId) SetCaption(EditorString(def_.captionId));
  for (plat::CtrlId id : def_.colorCombos) {
    plat::Control& combo = Item(id);
    combo.ResetContent();
    for (int i = 0; i < colors_.colorCount; ++i) combo.AddString(OwnerDrawLabel(OwnerDrawKind::Color, colors_, i));
    combo.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Color, &colors_));
    combo.SetItemHeight(14);
  }
  tips_.clear();
  auto addTip = [this](plat::CtrlId id, bool keyboard) {
    auto tip = std::make_unique<CTipButton>();
    tip->Attach(*this, id);
    tip->AddToolTip(keyboard ? sheet_text::kTipKeyboard : sheet_text::kTipTenKey);
    Item(id).SetBitmap(ButtonBitmap(keyboard ? kKeyboardBitmap : kTenKeyBitmap));
    tips_.push_back(std::move(tip));
  };
  addTip(kSetDevice, true);
  for (const ButtonRule& b : def_.buttons) addTip(b.button, b.action == ButtonAction::Keyboard);

  const EditLimit common[] = {{kStation, 3, 0x2000}, {kDevice, 15, 0}};
  LimitEditFields(*this, common, 2);
  LimitEditFields(*this, def_.limits.rows, def_.limits.count);
  SetSpinRanges(*this, &kStationSpinRange, 1);
  SetSpinRanges(*this, def_.spins.rows, def_.spins.count);
  if (def_.type == kCtrlCharacter) {
    SpinRange texts{kHeadTextSpin, 1, uint32_t(std::max(1, GetOperServices().textNumberLimit()))};
    SetSpinRanges(*this, &texts, 1);
  }
  UpdateData(false);
  return true;
}

void CParamPane::ExchangeField(plat::Exchange& dx, const FieldMap& f) {
  switch (f.bind) {
    case Bind::Text: dx.CodePageText(f.ctrl, texts_[f.ctrl], f.limit, sheet_text::kUnstorable); break;
    case Bind::Int16:
    case Bind::Int32: dx.Int(f.ctrl, nums_[f.ctrl], sheet_text::kWholeNumber); break;
    case Bind::Flag: dx.Check(f.ctrl, nums_[f.ctrl]); break;
    case Bind::Radio: dx.Radio(f.ctrl, nums_[f.ctrl]); break;
    case Bind::Color: {
      plat::Control& combo = Item(f.ctrl);
      if (!dx.Saving()) combo.SetCurSel(FoldColorIndex(nums_[f.ctrl], colors_.colorCount));
      else if (combo.curSel() >= 0) nums_[f.ctrl] = combo.curSel();
      break;
    }
    default: break;
  }
}

bool CParamPane::DoDataExchange(plat::Exchange& dx) {
  for (const FieldMap& f : fields_) {
    ExchangeField(dx, f);
    if (!dx.ok()) return false;
  }
  return true;
}

void CParamPane::TakeFields() {
  for (const FieldMap& f : fields_) {
    plat::Exchange dx(*this, true);
    ExchangeField(dx, f);
  }
}

bool CParamPane::CheckValues() {
  if (def_.counts.count == 0) return true;
  if (!UpdateData(true)) return false;
  for (const CountRule& c : def_.counts) {
    int v = Num(c.ctrl);
    if (v < c.lower || v > c.upper) {
      plat::Exchange dx(*this, true);
      return dx.Fail(c.failTextId, c.ctrl);
    }
  }
  return true;
}

void CParamPane::OnCancel() {
  if (parent()) parent()->SetFocusTo(kParamList);
}

void CParamPane::Store(RecordSpan rec) const {
  for (const FieldMap& f : fields_) {
    int v = Num(f.ctrl);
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
  TakeFields();
  if (def_.largestBlock == 0) {
    Store(LockElementRecord(*slot_));
    UnlockElementRecord(*slot_);
    tips_.clear();
    return;
  }
  if (!GetOperServices().reserve(def_.largestBlock)) {
    ShowOutOfMemory();
    tips_.clear();
    return;
  }
  RecordBytes buffer(def_.largestBlock, 0);
  RecordSpan rec = LockElementRecord(*slot_);
  std::copy_n(rec.begin(), std::min<size_t>({rec.size(), GetControlByteSize(*slot_), buffer.size()}), buffer.begin());
  UnlockElementRecord(*slot_);
  Store(buffer);
  buffer.resize(GetControlRecordSize(buffer));
  ReplaceControlRecord(*slot_, buffer);
  tips_.clear();
}

void CParamPane::OnButton(const ButtonRule& b) {
  plat::Control& edit = Item(b.edit);
  plat::Control& button = Item(b.button);
  switch (b.action) {
    case ButtonAction::Keyboard: EditTextByKeyboard(edit, button); break;
    case ButtonAction::TenKey: EditNumberByTenKey(edit, button); break;
    default: break;
  }
}
