// The lamp sheets: lamp, number lamp, character lamp and large character lamp. The three lamps
// with text keep their box in dots as entered and derive their layout words from it when stored.
#include <algorithm>

#include "editor/common/number_string.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_page_rules.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

constexpr plat::CtrlId kNameEdit = 1045;
constexpr SpinRule kStationSpins[] = {{1168, 0, Bound::Fixed, 999}, {1169, 0, Bound::Fixed, 999}};
constexpr ScreenSpin kDotSpins[] = {{1195, 0, false, 1, -1}, {1197, 0, false, 1, -1},
                                 {1196, 0, true, 1, -1},  {1198, 0, true, 1, -1}};
constexpr EditLimit kDotLimits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber}, {1166, 4, kNumber}};
constexpr uint32_t kDotArrangement[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196,
                                        1400, 1402, 1165, 1197, 1404, 1166, 1198};
constexpr ButtonRule kTwoDeviceButtons[] = {{1293, ButtonAction::Keyboard, 1146}, {1294, ButtonAction::Keyboard, 1148}};
constexpr EditLimit kTwoDeviceLimits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1147, 3, kNumber}, {1148, 15, 0}};

// A page whose box rectangle (left, top, right, bottom at `offset`) is stored with ordered corners.
class CNormalizedBoxPage : public COtherPage {
 public:
  CNormalizedBoxPage(const PageDef& def, CCtrlSheet& sheet, Extras extras) : COtherPage(def, sheet, extras) {}
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    Rect16 rc = RecRect(rec, kControlPosition);
    NormalizeRect16(rc);
    SetRecRect(rec, kControlPosition, rc);
  }
};

// ---- Lamp (108-byte record) -------------------------------------------------------------------

namespace lam = lamp_rec;
constexpr FieldMap kLam0Fields[] = {
    kNameRow,
    {1132, Bind::Int16, lam::kReam + kReamX},
    {1134, Bind::Int16, lam::kReam + kReamY},
    {1205, Bind::Int16, lam::kReam + kIntervalX},
    {1207, Bind::Int16, lam::kReam + kIntervalY},
    {1209, Bind::Radio, lam::kAction},
    {1272, Bind::Radio, lam::kShape},
    {1192, Bind::Radio, lam::kInitialPhase},
};
constexpr EditLimit kLam0Limits[] = {
    {kNameEdit, 8, 0}, {1132, 3, kNumber}, {1134, 3, kNumber}, {1205, 3, kNumber}, {1207, 3, kNumber}};
// Ream counts by the screen's width / 8 and height / 16; intervals in dots.
constexpr ScreenSpin kLam0Spins[] = {{1133, 1, false, 8, 0}, {1135, 1, true, 16, 0},
                                  {1206, 0, false, 1, -1}, {1208, 0, true, 1, -1}};
constexpr uint32_t kLam0Restricted[] = {1405, 1406, 1132, 1133, 1408, 1205, 1206, 1410,
                                        1407, 1134, 1135, 1409, 1207, 1208, 1411};
const PageDef kLam0{237, kLam0Fields, kLam0Limits, {}, kLam0Restricted, {}, 0, {}, {}, {}};

constexpr FieldMap kLam1Fields[] = {
    {1163, Bind::Int16, lam::kBox + kRectLeft},
    {1164, Bind::Int16, lam::kBox + kRectTop},
    {1165, Bind::Int16, lam::kBox + kRectRight},
    {1166, Bind::Int16, lam::kBox + kRectBottom},
    {1282, Bind::Color, lam::kColorOn},
    {1284, Bind::Color, lam::kColorOff},
    {1187, Bind::Radio, lam::kImage},
};
constexpr plat::CtrlId kLam1Colors[] = {1282, 1284};
class CCtrlLAM1 : public CNormalizedBoxPage {
 public:
  CCtrlLAM1(const PageDef& def, CCtrlSheet& sheet) : CNormalizedBoxPage(def, sheet, {{}, {}, {}, kDotSpins}) {}
};
const PageDef kLam1{236, kLam1Fields, kDotLimits, {}, kDotArrangement, {}, 0, {}, {}, kLam1Colors};

constexpr FieldMap kLam2Fields[] = {EnableRow(lam::kOperation),
                                    StationRow(lam::kOperation + kStation),
                                    DeviceRow(lam::kOperation + kDevice),
                                    {1160, Bind::Radio, lam::kDataType}};
constexpr uint32_t kLam2Operation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161, 1162};
const PageDef kLam2{235, kLam2Fields, kStationLimits, kStationSpins, kEnableBoxOnly, {}, 1098, kLam2Operation, kDeviceButton, {}};

class CCtrlLAM0 : public COtherPage {
 public:
  CCtrlLAM0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kLam0Spins}) {}

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx) && CheckReams(dx); }
};

// ---- Number lamp (160-byte record) ------------------------------------------------------------

// The radio pair of the number's sign: signed decimal or unsigned decimal.
constexpr plat::CtrlId kCardinalRadio = 1223;
namespace tnl = number_lamp_rec;
constexpr FieldMap kTnl0Fields[] = {
    kNameRow,
    {kCardinalRadio, Bind::Radio, tnl::kCardinal},
    // Words the sheet always writes: ream 1 by 1, intervals 0, digit size x1 by x2, digit gap 2.
    {0, Bind::Fixed, tnl::kReam + kReamX, 1},
    {0, Bind::Fixed, tnl::kReam + kReamY, 1},
    {0, Bind::Fixed, tnl::kScaleY, 1},
    {0, Bind::Fixed, tnl::kInterval, 2},
};
constexpr EditLimit kNameLimit[] = {{kNameEdit, 8, 0}};
const PageDef kTnl0{307, kTnl0Fields, kNameLimit, {}, {}, {}, 0, {}, {}, {}};

// The radio pair of the number's length: three or five figures.
constexpr plat::CtrlId kFiguresRadio = 1189;
constexpr FieldMap kTnl1Fields[] = {
    {1282, Bind::Color, tnl::kColorOff},
    {1284, Bind::Color, tnl::kColorOn},
    {1163, Bind::Int16, tnl::kBox + kRectLeft},
    {1164, Bind::Int16, tnl::kBox + kRectTop},
    {1165, Bind::Int16, tnl::kBox + kRectRight},
    {1166, Bind::Int16, tnl::kBox + kRectBottom},
    {kFiguresRadio, Bind::Radio, tnl::kLength},
    {1521, Bind::Radio, tnl::kLampImage},
    {1187, Bind::Int32, tnl::kNumberImage},
};
constexpr uint32_t kTnl1Restricted[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196, 1400,
                                        1402, 1165, 1197, 1404, 1166, 1198, 1412, 1189, 1190};
const PageDef kTnl1{308, kTnl1Fields, kDotLimits, {}, kTnl1Restricted, {}, 0, {}, {}, kLam1Colors};

constexpr FieldMap kTnl2Fields[] = {
    EnableRow(tnl::kOperation),
    StationRow(tnl::kValueDevice),
    DeviceRow(tnl::kValueDevice + kStationSize),
    StationRow(tnl::kLampDevice, 1147),
    DeviceRow(tnl::kLampDevice + kStationSize, 1148),
    {1160, Bind::Radio, tnl::kDataType},
};
constexpr uint32_t kTnl2Operation[] = {1348, 1145, 1168, 1146, 1293, 1349, 1147,
                                       1169, 1148, 1294, 1353, 1160, 1161, 1162};
const PageDef kTnl2{309, kTnl2Fields, kTwoDeviceLimits, kStationSpins, kEnableBoxOnly, {},
                    1098, kTnl2Operation, kTwoDeviceButtons, {}};

class CCtrlTNL0 : public COtherPage {
 public:
  using COtherPage::COtherPage;
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    Num(kCardinalRadio) = RecI16(rec, number_lamp_rec::kCardinal) == 2 ? 0 : 1;
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    SetRecI16(rec, number_lamp_rec::kCardinal, Num(kCardinalRadio) == 0 ? 2 : 3);
  }

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

constexpr plat::CtrlId kNumberImage = 1187;

class CCtrlTNL1 : public COtherPage {
 public:
  CCtrlTNL1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kDotSpins}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    Num(kFiguresRadio) = RecI16(rec, number_lamp_rec::kLength) > 3 ? 1 : 0;
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    SetRecI16(rec, number_lamp_rec::kLength, Num(kFiguresRadio) == 1 ? 5 : 3);
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    int v = Num(kNumberImage);
    if (v < -32768 || v > 32767) return dx.Fail(other_text::kNumberImage, kNumberImage);
    return true;
  }
};

// ---- Character lamp (212-byte record) and large character lamp (176 bytes and its text) --------

namespace tsl = char_lamp_rec;
constexpr FieldMap kTsl0Fields[] = {
    kNameRow,
    {1523, Bind::Radio, tsl::kFunction},
    // Ream 1 by 1, intervals 0, the lines' format 1 (centred).
    {0, Bind::Fixed, tsl::kReam + kReamX, 1},
    {0, Bind::Fixed, tsl::kReam + kReamY, 1},
    {0, Bind::Fixed, tsl::kFormat, 1},
};
// The four edits of the display characters' lines, in order.
constexpr plat::CtrlId kLineEdits[] = {1163, 1164, 1165, 1166};
constexpr EditLimit kTsl0Limits[] = {{kNameEdit, 8, 0},       {kLineEdits[0], 8, 0}, {kLineEdits[1], 8, 0},
                                     {kLineEdits[2], 8, 0}, {kLineEdits[3], 8, 0}};
const PageDef kTsl0{310, kTsl0Fields, kTsl0Limits, {}, {}, {}, 0, {}, {}, {}};
// The edits take 8 characters each; a longer line loaded from a record is kept as it stands.
constexpr TextField kTsl0Texts[] = {{kLineEdits[0], 41}, {kLineEdits[1], 41}, {kLineEdits[2], 41}, {kLineEdits[3], 41}};
constexpr size_t kTslText = char_lamp_rec::kText, kTslTextSize = char_lamp_rec::kTextSize;

class CCtrlTSL0 : public COtherPage {
 public:
  CCtrlTSL0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, kTsl0Texts, {}}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    std::string lines[4];
    SplitLampLines(lines, RecText(rec, kTslText, kTslTextSize));
    for (int i = 0; i < 4; ++i) Text(kLineEdits[i]) = lines[i];
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    SetRecText(rec, kTslText, kTslTextSize, Joined());
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    // The joined lines must fit the record's field with their zero: the edits take 8 bytes each,
    // but a longer line kept from the record can make the whole too long.
    if (Joined().size() > kTslTextSize - 1) return dx.Fail(other_text::kTextLength, kLineEdits[0]);
    return true;
  }

 private:
  std::string Joined() const {
    std::string joined;
    JoinCaptionLines(joined, Text(kLineEdits[0]), Text(kLineEdits[1]), Text(kLineEdits[2]), Text(kLineEdits[3]));
    return joined;
  }
};

// The Arrangement and color page of both character lamps (the same offsets in both records).
constexpr FieldMap kTsl1Fields[] = {
    {1282, Bind::Color, tsl::kColorOff},
    {1284, Bind::Color, tsl::kColorOn},
    {1163, Bind::Int16, tsl::kBox + kRectLeft},
    {1164, Bind::Int16, tsl::kBox + kRectTop},
    {1165, Bind::Int16, tsl::kBox + kRectRight},
    {1166, Bind::Int16, tsl::kBox + kRectBottom},
    {1189, Bind::Radio, tsl::kFigureImage},
    {1521, Bind::Radio, tsl::kLampImage},
    {1201, Bind::Text, tsl::kTextureOff, tsl::kTextureSize, 8},
    {1199, Bind::Text, tsl::kTextureOn, tsl::kTextureSize, 8},
};
constexpr EditLimit kTsl1Limits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber},
                                     {1166, 4, kNumber}, {1199, 8, 0},       {1201, 8, 0}};
constexpr uint32_t kTsl1Restricted[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196, 1400, 1402,
                                        1165, 1197, 1404, 1166, 1198, 1414, 1415, 1102, 1416, 1103};
constexpr ButtonRule kTsl1Buttons[] = {{1124, ButtonAction::Texture, 1201}, {1288, ButtonAction::Texture, 1199}};
const PageDef kTsl1{311, kTsl1Fields, kTsl1Limits, {}, kTsl1Restricted, {}, 0, {}, kTsl1Buttons, kLam1Colors};
// The magnification combos: X as its size code, Y with its third entry for the half-height font.
constexpr plat::CtrlId kScaleXCombo = 1102, kScaleYCombo = 1103;
constexpr ChoiceCombo kTsl1Combos[] = {{kScaleXCombo, 6}, {kScaleYCombo, 7}};
constexpr int16_t kHalfHeight = 5;

class CCtrlTSL1 : public COtherPage {
 public:
  CCtrlTSL1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, kTsl1Combos, {}, kDotSpins}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    Num(kScaleXCombo) = RecI16(rec, char_lamp_rec::kScaleX);
    int16_t y = RecI16(rec, char_lamp_rec::kScaleY);
    Num(kScaleYCombo) = y == kHalfHeight ? 2 : y;
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    bool half = Num(kScaleYCombo) == 2;
    SetRecI16(rec, char_lamp_rec::kScaleY, half ? kHalfHeight : int16_t(Num(kScaleYCombo)));
    SetRecI16(rec, char_lamp_rec::kScaleX, half ? 0 : int16_t(Num(kScaleXCombo)));  // half height forces single width
  }
};

constexpr uint32_t kTsl2Operation[] = {1348, 1145, 1168, 1146, 1293, 1349, 1147, 1169, 1148, 1294};
constexpr FieldMap kTsl2Fields[] = {
    EnableRow(tsl::kOperation),
    StationRow(tsl::kLightDevice),
    DeviceRow(tsl::kLightDevice + kStationSize),
    StationRow(tsl::kFlashDevice, 1147),
    DeviceRow(tsl::kFlashDevice + kStationSize, 1148),
};
const PageDef kTsl2{312, kTsl2Fields, kTwoDeviceLimits, kStationSpins, kEnableBoxOnly, {},
                    1098, kTsl2Operation, kTwoDeviceButtons, {}};
namespace tsb = large_lamp_rec;
constexpr FieldMap kTsb2Fields[] = {
    EnableRow(tsb::kOperation),
    StationRow(tsb::kLightDevice),
    DeviceRow(tsb::kLightDevice + kStationSize),
    StationRow(tsb::kFlashDevice, 1147),
    DeviceRow(tsb::kFlashDevice + kStationSize, 1148),
};
const PageDef kTsb2{312, kTsb2Fields, kTwoDeviceLimits, kStationSpins, kEnableBoxOnly, {},
                    1098, kTsl2Operation, kTwoDeviceButtons, {}};

// The large lamp shares the character lamp's bytes 18 to 93.
constexpr FieldMap kTsb0Fields[] = {
    kNameRow,
    {1523, Bind::Radio, tsl::kFunction},
    {0, Bind::Fixed, tsl::kReam + kReamX, 1},
    {0, Bind::Fixed, tsl::kReam + kReamY, 1},
    {0, Bind::Fixed, tsl::kFormat, 1},
};
constexpr plat::CtrlId kTsbTextEdit = 1163;
constexpr EditLimit kTsb0Limits[] = {{kNameEdit, 8, 0}, {kTsbTextEdit, 2040, 0}};
const PageDef kTsb0{317, kTsb0Fields, kTsb0Limits, {}, {}, {}, 0, {}, {}, {}};
// The whole edit is taken; the length checks then report a text too long for the record.
constexpr TextField kTsb0Texts[] = {{kTsbTextEdit, 4096}};
constexpr size_t kTsbCount = large_lamp_rec::kTextBytes, kTsbText = large_lamp_rec::kText;
constexpr size_t kTsbMaxText = 2000, kTsbMaxWidth = 128, kTsbMaxLines = 40;

class CCtrlTSB0 : public COtherPage {
 public:
  CCtrlTSB0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, kTsb0Texts, {}}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    size_t count = std::clamp<int>(RecI16(rec, kTsbCount), 0, int(kTsbMaxText + 1));
    std::string shown;
    CrToCrLf(shown, RecText(rec, kTsbText, count));
    Text(kTsbTextEdit) = shown;
  }
  // The record's text: single CR line breaks, one final line break dropped, at most 2000 bytes.
  std::string StoredText() const {
    std::string text;
    CrLfToCr(text, Text(kTsbTextEdit));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    text.resize(std::min(text.size(), kTsbMaxText));
    return text;
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    std::string text;
    CrLfToCr(text, Text(kTsbTextEdit));
    if (text.size() > kTsbMaxText) return dx.Fail(other_text::kTextLength, kTsbTextEdit);
    uint32_t m = MeasureTextLines(text);
    if ((m & 0xFFFF) > kTsbMaxWidth) return dx.Fail(other_text::kTextWidth, kTsbTextEdit);
    if ((m >> 16) > kTsbMaxLines) return dx.Fail(other_text::kTextHeight, kTsbTextEdit);
    return true;
  }
};

// Line gap 2 only for half-height characters in two or three lines.
void SetLineGap(RecordSpan rec) {
  int lines = RecI16(rec, char_lamp_rec::kLengthY);
  bool gap = RecI16(rec, char_lamp_rec::kScaleY) == kHalfHeight && (lines == 2 || lines == 3);
  SetRecU16(rec, char_lamp_rec::kIntervalY, gap ? 2 : 0);
}

}  // namespace

void SplitLampLines(std::string lines[4], std::string_view text) {
  for (int i = 0; i < 4; ++i) lines[i].clear();
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t cr = text.find('\r', start);
    lines[i] = std::string(text.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
    if (cr == std::string_view::npos) break;
    start = cr + 1;
  }
}

QX_SHEET_BASE(CCtrlLAM, kCtrlLamp) {
  AddCtrlPage<CCtrlLAM0>(kLam0);
  AddCtrlPage<CCtrlLAM1>(kLam1);
  AddCtrlPage<COtherPage>(kLam2);
}

QX_SHEET_BASE(CCtrlTNL, kCtrlNumberLamp) {
  AddCtrlPage<CCtrlTNL0>(kTnl0);
  AddCtrlPage<CCtrlTNL1>(kTnl1);
  AddCtrlPage<COtherPage>(kTnl2);
}

void CCtrlTNL::AfterStore(RecordBytes& rec) { LayoutNumberLamp(rec); }

QX_SHEET_BASE(CCtrlTSL, kCtrlCharLamp) {
  AddCtrlPage<CCtrlTSL0>(kTsl0);
  AddCtrlPage<CCtrlTSL1>(kTsl1);
  AddCtrlPage<COtherPage>(kTsl2);
}

void CCtrlTSL::AfterStore(RecordBytes& rec) {
  FitCharacterLampText(rec);
  SetLineGap(rec);
  LayoutCharacterLamp(rec);
}

QX_SHEET_BASE(CCtrlTSB, kCtrlLargeCharLamp) {
  AddCtrlPage<CCtrlTSB0>(kTsb0);
  AddCtrlPage<CCtrlTSL1>(kTsl1);
  AddCtrlPage<COtherPage>(kTsb2);
}

void CCtrlTSB::AfterStore(RecordBytes& rec) {
  // The record grows with its text: the buffer is cleared behind the fixed part and takes it.
  std::string text = static_cast<const CCtrlTSB0&>(Page(0)).StoredText();
  rec.resize(std::max(rec.size(), kTsbText + text.size() + 1));
  std::fill(rec.begin() + kTsbText, rec.end(), uint8_t{0});
  std::copy(text.begin(), text.end(), rec.begin() + kTsbText);
  SetRecI16(rec, kTsbCount, int16_t(text.size() + 1));
  FitLargeCharacterLampText(rec);
  SetLineGap(rec);
  LayoutLargeCharacterLamp(rec);
}
