#include "editor/properties/oper_panes.h"

#include <algorithm>

#include "editor/common/messages.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/page_input.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"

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
constexpr FieldMap Filter(plat::CtrlId id, uint16_t at) { return {id, Bind::Text, at, 32, 30}; }
constexpr FieldMap Radio(plat::CtrlId id, uint16_t at) { return {id, Bind::Radio, at}; }
constexpr FieldMap Num16(plat::CtrlId id, uint16_t at) { return {id, Bind::Int16, at}; }

// The station edits hold three characters; their spins stop at 999 so that a number never
// reaches the device name behind the 4-byte field.
constexpr SpinRange kStationSpinRange{kStationSpin, 0, 999};

// ---- The types' rows ----

constexpr FieldMap kSwtFields[] = {{1108, Bind::Flag, 134}, {1147, Bind::Int32, 136}, {1148, Bind::Int32, 140}};
constexpr ButtonRule kSwtButtons[] = {{1294, ButtonAction::TenKey, 1147}, {1295, ButtonAction::TenKey, 1148}};

constexpr FieldMap kSelFields[] = {Radio(1154, 128), {1108, Bind::Flag, 130}};

constexpr FieldMap kNumFields[] = {Radio(1154, 126), Radio(1158, 128), Radio(kDataType, 130), Filter(1175, 132),
                                   {1134, Bind::Color, 52}};
constexpr EditLimit kFilterLimit[] = {{1175, 30, 0}};
constexpr plat::CtrlId kNumCombos[] = {1134};

constexpr FieldMap kStrFields[] = {
    Num16(1165, 202), Radio(kDataType, 204), Num16(kHeadTextEdit, 206), {1134, Bind::Color, 50}};
constexpr EditLimit kStrLimits[] = {{1165, 4, 0x2000}, {kHeadTextEdit, 4, 0x2000}};
constexpr SpinRange kStrSpins[] = {{1164, 1, 32767}};  // 1167 follows the project

constexpr FieldMap kFigFields[] = {Num16(1165, 118), Radio(kDataType, 120), Num16(1185, 122)};
constexpr EditLimit kFigLimits[] = {{1165, 4, 0x2000}, {1185, 4, 0x2000}};
constexpr SpinRange kFigSpins[] = {{1164, 1, 32767}, {1281, 1, 1024}};

constexpr FieldMap kPltFields[] = {Radio(kDataType, 124), Num16(1147, 126), Filter(1174, 128), Filter(1175, 160)};
constexpr EditLimit kPltLimits[] = {{1147, 5, 0x2000}, {1174, 30, 0}, {1175, 30, 0}};
constexpr SpinRange kSamplingSpin[] = {{1169, 0, 32767}};

constexpr FieldMap kBarFields[] = {Radio(kDataType, 144), Num16(1147, 146), Filter(1175, 148), Num16(1003, 32),
                                   Num16(1186, 34)};
constexpr EditLimit kBarLimits[] = {{1147, 5, 0x2000}, {1175, 30, 0}, {1003, 3, 0x2000}, {1186, 3, 0x2000}};
constexpr SpinRange kBarSpins[] = {{1169, 0, 32767}, {1170, 1, 127}, {1230, 1, 32767}};
constexpr CountRule kBarCounts[] = {{1003, 32, 1, 127, oper_text::kBars}, {1186, 34, 1, 32767, oper_text::kBarWidth}};

constexpr FieldMap kLneFields[] = {Radio(kDataType, 138), Num16(1147, 140), Radio(1176, 142), Filter(1175, 144),
                                   Num16(1178, 32), Num16(1180, 34)};
constexpr EditLimit kLneLimits[] = {{1147, 5, 0x2000}, {1175, 30, 0}, {1178, 3, 0x2000}, {1180, 3, 0x2000}};
constexpr SpinRange kLneSpins[] = {{1169, 0, 32767}, {1179, 1, 127}, {1181, 2, 32767}};
constexpr CountRule kLneCounts[] = {{1178, 32, 1, 127, oper_text::kBreakLines},
                                    {1180, 34, 2, 32767, oper_text::kPlotNumber}};

constexpr FieldMap kBltFields[] = {Radio(kDataType, 98), Num16(1182, 32)};
constexpr FieldMap kCirFields[] = {Radio(kDataType, 98), Num16(1182, 30)};
constexpr EditLimit kZoneLimits[] = {{1182, 3, 0x2000}};
constexpr SpinRange kZoneSpins[] = {{1183, 1, 127}};
constexpr CountRule kBltCounts[] = {{1182, 32, 1, 127, oper_text::kZones}};
constexpr CountRule kCirCounts[] = {{1182, 30, 1, 127, oper_text::kZones}};

constexpr FieldMap kFreeFields[] = {Radio(kDataType, 118), Filter(1175, 120)};

constexpr FieldMap kLamFields[] = {Radio(kDataType, 106), {1282, Bind::Color, 40}, {1284, Bind::Color, 42}};
constexpr plat::CtrlId kLamCombos[] = {1282, 1284};

constexpr FieldMap kPipFields[] = {Radio(1154, 128), Radio(kDataType, 130)};

// The number and character lamps' second station (1147, spin 1169) and device (1148).
constexpr EditLimit kSecondLimits[] = {{1147, 3, 0}, {1148, 15, 0}};
constexpr SpinRange kSecondSpins[] = {{1169, 0, 999}};
constexpr ButtonRule kSecondButtons[] = {{1294, ButtonAction::Keyboard, 1148}};
constexpr FieldMap kTnlFields[] = {{1147, Bind::Text, 138, 4, 3}, {1148, Bind::Text, 142, 16, 15}, Radio(kDataType, 158)};
constexpr FieldMap kTslFields[] = {{1147, Bind::Text, 192, 4, 3}, {1148, Bind::Text, 196, 16, 15}};
constexpr FieldMap kTsbFields[] = {{1147, Bind::Text, 154, 4, 3}, {1148, Bind::Text, 158, 16, 15}};

}  // namespace

const PaneDef kParamPanes[19] = {
    {kCtrlSwitch, "SWT", 178, 114, 118, kSwtFields, {}, {}, kSwtButtons},
    {kCtrlSelector, "SEL", 179, 108, 112, kSelFields},
    {kCtrlSpecialSwitch, "TSW", 313, 92, 96},
    {kCtrlNumber, "NUM", 181, 106, 110, kNumFields, kFilterLimit, {}, {}, kNumCombos},
    {kCtrlCharacter, "STR", 182, 182, 186, kStrFields, kStrLimits, kStrSpins, {}, kNumCombos},
    {kCtrlFigure, "FIG", 183, 98, 102, kFigFields, kFigLimits, kFigSpins},
    {kCtrlPlot, "PLT", 184, 104, 108, kPltFields, kPltLimits, kSamplingSpin},
    {kCtrlBar, "BAR", 193, 124, 128, kBarFields, kBarLimits, kBarSpins, {}, {}, kBarCounts, 942},
    {kCtrlBreakLine, "LNE", 185, 118, 122, kLneFields, kLneLimits, kLneSpins, {}, {}, kLneCounts, 938},
    {kCtrlBand, "BLT", 180, 78, 82, kBltFields, kZoneLimits, kZoneSpins, {}, {}, kBltCounts, 862},
    {kCtrlCircle, "CIR", 189, 78, 82, kCirFields, kZoneLimits, kZoneSpins, {}, {}, kCirCounts, 862},
    {kCtrlFree, "FRE", 190, 98, 102, kFreeFields, kFilterLimit},
    {kCtrlSlider, "SLD", 191, 98, 102, kFreeFields, kFilterLimit},
    {kCtrlMeter, "MTR", 186, 98, 102, kFreeFields, kFilterLimit},
    {kCtrlLamp, "LAM", 192, 86, 90, kLamFields, {}, {}, {}, kLamCombos},
    {kCtrlPipe, "PIP", 187, 108, 112, kPipFields},
    {kCtrlNumberLamp, "TNL", 314, 118, 122, kTnlFields, kSecondLimits, kSecondSpins, kSecondButtons},
    {kCtrlCharLamp, "TSL", 315, 172, 176, kTslFields, kSecondLimits, kSecondSpins, kSecondButtons, {}, {}, 0, 18683},
    {kCtrlLargeCharLamp, "TSL", 315, 134, 138, kTsbFields, kSecondLimits, kSecondSpins, kSecondButtons, {}, {}, 0,
     18690},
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
  fields_.push_back(FieldMap{kStation, Bind::Text, def_.stationAt, 4, 3});
  fields_.push_back(FieldMap{kDevice, Bind::Text, def_.deviceAt, 16, 15});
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

  const EditLimit common[] = {{kStation, 3, 0}, {kDevice, 15, 0}};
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
