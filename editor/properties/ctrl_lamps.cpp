// The lamp sheets: lamp, number lamp, character lamp and large character lamp. The three lamps
// with text keep their box in dots as entered and derive their layout words from it when stored.
#include <algorithm>

#include "editor/common/number_string.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_page_rules.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;

constexpr plat::CtrlId kNameEdit = 1045;
constexpr SpinRule kStationSpins[] = {{1168, 0, Bound::Fixed, 999}, {1169, 0, Bound::Fixed, 999}};
constexpr ScreenSpin kDotSpins[] = {{1195, 0, false, 1, -1}, {1197, 0, false, 1, -1},
                                 {1196, 0, true, 1, -1},  {1198, 0, true, 1, -1}};
constexpr EditLimit kDotLimits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber}, {1166, 4, kNumber}};
constexpr uint32_t kDotArrangement[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196,
                                        1400, 1402, 1165, 1197, 1404, 1166, 1198};
constexpr ButtonRule kTwoDeviceButtons[] = {{1293, ButtonAction::Keyboard, 1146}, {1294, ButtonAction::Keyboard, 1148}};
constexpr EditLimit kTwoDeviceLimits[] = {{1145, 3, 0}, {1146, 15, 0}, {1147, 3, 0}, {1148, 15, 0}};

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

constexpr FieldMap kLam0Fields[] = {
    {kNameEdit, Bind::Text, 8, 10, 8}, {1132, Bind::Int16, 26}, {1134, Bind::Int16, 30}, {1205, Bind::Int16, 28},
    {1207, Bind::Int16, 32},           {1209, Bind::Radio, 34}, {1272, Bind::Radio, 36}, {1192, Bind::Radio, 38},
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
    {1163, Bind::Int16, 18}, {1164, Bind::Int16, 20}, {1165, Bind::Int16, 22}, {1166, Bind::Int16, 24},
    {1282, Bind::Color, 40}, {1284, Bind::Color, 42}, {1187, Bind::Radio, 44},
};
constexpr plat::CtrlId kLam1Colors[] = {1282, 1284};
class CCtrlLAM1 : public CNormalizedBoxPage {
 public:
  CCtrlLAM1(const PageDef& def, CCtrlSheet& sheet) : CNormalizedBoxPage(def, sheet, {{}, {}, {}, kDotSpins}) {}
};
const PageDef kLam1{236, kLam1Fields, kDotLimits, {}, kDotArrangement, {}, 0, {}, {}, kLam1Colors};

constexpr FieldMap kLam2Fields[] = {
    {1098, Bind::Flag, 50}, {1145, Bind::Text, 86, 4, 3}, {1146, Bind::Text, 90, 16, 15}, {1160, Bind::Radio, 106}};
constexpr uint32_t kLam2Operation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161, 1162};
const PageDef kLam2{235, kLam2Fields, kStationLimits, kStationSpins, {}, {}, 1098, kLam2Operation, kDeviceButton, {}};

class CCtrlLAM0 : public COtherPage {
 public:
  CCtrlLAM0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kLam0Spins}) {}

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx) && CheckReams(dx); }
};

// ---- Number lamp (160-byte record) ------------------------------------------------------------

// The radio pair of the number's sign: signed decimal or unsigned decimal.
constexpr plat::CtrlId kCardinalRadio = 1223;
constexpr FieldMap kTnl0Fields[] = {
    {kNameEdit, Bind::Text, 8, 10, 8}, {kCardinalRadio, Bind::Radio, 54},
    // Words the sheet always writes: ream 1 by 1, intervals 0, digit size x1 by x2, digit gap 2.
    {0, Bind::Fixed, 26, 1}, {0, Bind::Fixed, 30, 1}, {0, Bind::Fixed, 48, 1}, {0, Bind::Fixed, 52, 2},
};
constexpr EditLimit kNameLimit[] = {{kNameEdit, 8, 0}};
const PageDef kTnl0{307, kTnl0Fields, kNameLimit, {}, {}, {}, 0, {}, {}, {}};

// The radio pair of the number's length: three or five figures.
constexpr plat::CtrlId kFiguresRadio = 1189;
constexpr FieldMap kTnl1Fields[] = {
    {1282, Bind::Color, 56}, {1284, Bind::Color, 58}, {1163, Bind::Int16, 18}, {1164, Bind::Int16, 20},
    {1165, Bind::Int16, 22}, {1166, Bind::Int16, 24}, {kFiguresRadio, Bind::Radio, 50}, {1521, Bind::Radio, 76},
    {1187, Bind::Int32, 72},  // number image
};
constexpr uint32_t kTnl1Restricted[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196, 1400,
                                        1402, 1165, 1197, 1404, 1166, 1198, 1412, 1189, 1190};
const PageDef kTnl1{308, kTnl1Fields, kDotLimits, {}, kTnl1Restricted, {}, 0, {}, {}, kLam1Colors};

constexpr FieldMap kTnl2Fields[] = {
    {1098, Bind::Flag, 82},           {1145, Bind::Text, 118, 4, 3}, {1146, Bind::Text, 122, 16, 15},
    {1147, Bind::Text, 138, 4, 3},    {1148, Bind::Text, 142, 16, 15}, {1160, Bind::Radio, 158},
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

constexpr FieldMap kTsl0Fields[] = {
    {kNameEdit, Bind::Text, 8, 10, 8}, {1523, Bind::Radio, 34},
    // Ream 1 by 1, intervals 0, the word at 72 one.
    {0, Bind::Fixed, 26, 1}, {0, Bind::Fixed, 30, 1}, {0, Bind::Fixed, 72, 1},
};
// The four edits of the display characters' lines, in order.
constexpr plat::CtrlId kLineEdits[] = {1163, 1164, 1165, 1166};
constexpr EditLimit kTsl0Limits[] = {{kNameEdit, 8, 0},       {kLineEdits[0], 8, 0}, {kLineEdits[1], 8, 0},
                                     {kLineEdits[2], 8, 0}, {kLineEdits[3], 8, 0}};
const PageDef kTsl0{310, kTsl0Fields, kTsl0Limits, {}, {}, {}, 0, {}, {}, {}};
// The edits take 8 characters each; a longer line loaded from a record is kept as it stands.
constexpr TextField kTsl0Texts[] = {{kLineEdits[0], 41}, {kLineEdits[1], 41}, {kLineEdits[2], 41}, {kLineEdits[3], 41}};
constexpr size_t kTslText = char_lamp_rec::kText, kTslTextSize = 42;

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
    std::string joined;
    JoinCaptionLines(joined, Text(kLineEdits[0]), Text(kLineEdits[1]), Text(kLineEdits[2]), Text(kLineEdits[3]));
    SetRecText(rec, kTslText, kTslTextSize, joined);
  }

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

// The Arrangement and color page of both character lamps (the same offsets in both records).
constexpr FieldMap kTsl1Fields[] = {
    {1282, Bind::Color, 74},        {1284, Bind::Color, 76},        {1163, Bind::Int16, 18},
    {1164, Bind::Int16, 20},        {1165, Bind::Int16, 22},        {1166, Bind::Int16, 24},
    {1189, Bind::Radio, 90},        {1521, Bind::Radio, 92},        {1201, Bind::Text, 46, 10, 8},
    {1199, Bind::Text, 36, 10, 8},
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
    {1098, Bind::Flag, 136}, {1145, Bind::Text, 172, 4, 3}, {1146, Bind::Text, 176, 16, 15},
    {1147, Bind::Text, 192, 4, 3}, {1148, Bind::Text, 196, 16, 15},
};
const PageDef kTsl2{312, kTsl2Fields, kTwoDeviceLimits, kStationSpins, kEnableBoxOnly, {},
                    1098, kTsl2Operation, kTwoDeviceButtons, {}};
constexpr FieldMap kTsb2Fields[] = {
    {1098, Bind::Flag, 98}, {1145, Bind::Text, 134, 4, 3}, {1146, Bind::Text, 138, 16, 15},
    {1147, Bind::Text, 154, 4, 3}, {1148, Bind::Text, 158, 16, 15},
};
const PageDef kTsb2{312, kTsb2Fields, kTwoDeviceLimits, kStationSpins, kEnableBoxOnly, {},
                    1098, kTsl2Operation, kTwoDeviceButtons, {}};

constexpr FieldMap kTsb0Fields[] = {
    {kNameEdit, Bind::Text, 8, 10, 8}, {1523, Bind::Radio, 34},
    {0, Bind::Fixed, 26, 1}, {0, Bind::Fixed, 30, 1}, {0, Bind::Fixed, 72, 1},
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
