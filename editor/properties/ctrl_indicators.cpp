// The indicator sheets: number, character, clock and figure indicators. Their positions are in
// dots (no touch grid, no overlap test); number, character and clock share the layout of the
// Arrangement and color page.
#include <string>
#include <vector>

#include "editor/common/pickers.h"
#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/properties/page_input.h"
#include "editor/res/string_table.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

constexpr uint32_t kPointOutside = 19985;
constexpr uint32_t kFiguresOutside = 19986;
constexpr uint32_t kTextNumberOutside = 19987;
constexpr uint32_t kTextureNumberOutside = 19988;
constexpr int kTextureLimit = 1024;

// The controls the checks read.
constexpr plat::CtrlId kOperationEnable = 1098;  // "Enable(&P)" of an Operation parameter page
constexpr plat::CtrlId kPointEdit = 1217;        // number indicator: position of the point
constexpr plat::CtrlId kFiguresEdit = 1226;      // number indicator: length in figures
constexpr plat::CtrlId kHeadTextEdit = 1018;     // character indicator: head register of the text
constexpr plat::CtrlId kHeadTextSpin = 1167;
constexpr plat::CtrlId kHeadTextureEdit = 1185;  // figure indicator: head register of the texture

// ---- Pieces the indicators share ------------------------------------------------------------

constexpr uint32_t kReamGroup[] = {1405, 1406, 1132, 1133, 1408, 1205, 1206, 1410,
                                   1407, 1134, 1135, 1409, 1207, 1208, 1411};
constexpr DotSpin kReamSpins[] = {
    {1133, 1, Span::W8, 0}, {1135, 1, Span::H16, 0}, {1206, 0, Span::W, -1}, {1208, 0, Span::H, -1}};
constexpr EditLimit kReamLimits[] = {{1045, 8, 0},       {1132, 3, kNumber}, {1134, 3, kNumber},
                                     {1205, 3, kNumber}, {1207, 3, kNumber}};
constexpr DotSpin kRectSpins[] = {
    {1195, 0, Span::W, -1}, {1197, 0, Span::W, -1}, {1196, 0, Span::H, -1}, {1198, 0, Span::H, -1}};
constexpr plat::CtrlId kTextColors[] = {1134, 1114, 1115};
constexpr plat::CtrlId kTileColors[] = {1114, 1115};

// ---- Number indicator (164 bytes) ------------------------------------------------------------

namespace num = number_rec;
constexpr FieldMap kNum0Fields[] = {
    kNameRow,
    {1132, Bind::Int16, num::kReam + kReamX},
    {1134, Bind::Int16, num::kReam + kReamY},
    {1205, Bind::Int16, num::kReam + kIntervalX},
    {1207, Bind::Int16, num::kReam + kIntervalY},
    {1209, Bind::Radio, num::kAction},
    {1214, Bind::Radio, num::kDecimalPoint},
    {kPointEdit, Bind::Int16, num::kDecimals},
    {1219, Bind::Radio, num::kFont},
    {1098, Bind::Flag, num::kZeroPadding},
    {1221, Bind::Radio, num::kCardinal},
};
constexpr EditLimit kNum0Limits[] = {{1045, 8, 0},       {1132, 3, kNumber}, {1134, 3, kNumber},
                                     {1205, 3, kNumber}, {1207, 3, kNumber}, {kPointEdit, 3, kNumber}};
constexpr SpinRule kNum0Spins[] = {{1218, 0, Bound::Fixed, 24}};
const GraphPageDef kNum0{{201, kNum0Fields, kNum0Limits, kNum0Spins, kReamGroup, {}, 0, {}, {}, {}}, {}, kReamSpins};

constexpr FieldMap kNum1Fields[] = {
    {1134, Bind::Color, num::kCharColor},
    {1222, Bind::Int16, num::kBase + kPointX},
    {1223, Bind::Int16, num::kBase + kPointY},
    {kFiguresEdit, Bind::Int16, num::kLength},
    {1228, Bind::Int16, num::kInterval},
    {1114, Bind::Color, num::kBackground + kFore},
    {1115, Bind::Color, num::kBackground + kBack},
};
constexpr ExtraField kNum1Extras[] = {{1102, Extra::Choice, num::kScaleX, 4},
                                      {1103, Extra::Choice, num::kScaleY, 5},
                                      {1213, Extra::Choice, num::kRotation, 3},
                                      {1116, Extra::Tile, num::kBackground + kTile},
                                      {1167, Extra::Float, num::kImage}};
constexpr EditLimit kNum1Limits[] = {
    {1222, 4, kNumber}, {1223, 4, kNumber}, {kFiguresEdit, 4, kNumber}, {1228, 4, kNumber}};
constexpr SpinRule kNum1Spins[] = {{1227, 1, Bound::Fixed, 24}};
constexpr DotSpin kNum1DotSpins[] = {{1280, 0, Span::W, -1}, {1279, 0, Span::H, -1}, {1229, 0, Span::W, -16}};
constexpr uint32_t kNum1Restricted[] = {1398, 1399, 1401, 1222, 1280, 1403, 1223, 1279, 1412, 1226, 1227,
                                        1418, 1228, 1229, 1413, 1414, 1415, 1102, 1416, 1103, 1417, 1213};
const GraphPageDef kNum1{{200, kNum1Fields, kNum1Limits, kNum1Spins, kNum1Restricted, {}, 0, {}, {}, kTextColors},
                         kNum1Extras, kNum1DotSpins};

constexpr FieldMap kNum2Fields[] = {
    EnableRow(num::kOperation),
    StationRow(num::kOperation + kStation),
    DeviceRow(num::kOperation + kDevice),
    {1154, Bind::Radio, num::kDeviceType},
    {1158, Bind::Radio, num::kEndian},
    {1160, Bind::Radio, num::kDataType},
    {1175, Bind::Text, num::kFilter, kFilterSize, 30},
};
constexpr EditLimit kNum2Limits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1175, 30, 0}};
constexpr uint32_t kNum2Operation[] = {1348, 1145, 1168, 1146, 1293, 1351, 1154, 1155, 1352,
                                       1158, 1159, 1353, 1160, 1161, 1162, 1354, 1175};
const GraphPageDef kNum2{
    {199, kNum2Fields, kNum2Limits, kStationSpin, kEnableBoxOnly, {}, 1098, kNum2Operation, kDeviceButton, {}}, {}, {}};

class CCtrlNUM0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx) || !CheckReams(dx)) return false;
    if (Num(kPointEdit) < 0 || Num(kPointEdit) > 24) return dx.Fail(kPointOutside, kPointEdit);
    return true;
  }
};

class CCtrlNUM1 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (Num(kFiguresEdit) < 1 || Num(kFiguresEdit) > 24) return dx.Fail(kFiguresOutside, kFiguresEdit);
    return true;
  }
};

// Attribute pages whose only checks are the name and the reams.
class CReamPage : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx) && CheckReams(dx); }
};

class CNamePage : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

// ---- Character indicator (208 bytes) ----------------------------------------------------------

namespace str = character_rec;
constexpr FieldMap kStr0Fields[] = {
    kNameRow,
    {1132, Bind::Int16, str::kReam + kReamX},
    {1134, Bind::Int16, str::kReam + kReamY},
    {1205, Bind::Int16, str::kReam + kIntervalX},
    {1207, Bind::Int16, str::kReam + kIntervalY},
    {1209, Bind::Radio, str::kAction},
    {1232, Bind::Radio, str::kStroke},
    {1234, Bind::Radio, str::kFormat},
};
const GraphPageDef kStr0{{204, kStr0Fields, kReamLimits, {}, kReamGroup, {}, 0, {}, {}, {}}, {}, kReamSpins};

constexpr FieldMap kStr1Fields[] = {
    {1222, Bind::Int16, str::kBase + kPointX},
    {1223, Bind::Int16, str::kBase + kPointY},
    {1226, Bind::Int16, str::kLengthX},
    {1228, Bind::Int16, str::kIntervalX},
    {1178, Bind::Int16, str::kLengthY},
    {1234, Bind::Int16, str::kIntervalY},
    {1134, Bind::Color, str::kCharColor},
    {1114, Bind::Color, str::kBackground + kFore},
    {1115, Bind::Color, str::kBackground + kBack},
    {1167, Bind::Text, str::kImage, str::kImageSize, 80},
};
constexpr ExtraField kStr1Extras[] = {{1102, Extra::Choice, str::kScaleX, 4},
                                      {1103, Extra::Choice, str::kScaleY, 5},
                                      {1213, Extra::Choice, str::kRotation, 3},
                                      {1116, Extra::Tile, str::kBackground + kTile}};
constexpr EditLimit kStr1Limits[] = {{1167, 80, 0},      {1222, 4, kNumber}, {1223, 4, kNumber}, {1226, 4, kNumber},
                                     {1228, 4, kNumber}, {1178, 4, kNumber}, {1234, 4, kNumber}};
constexpr DotSpin kStr1DotSpins[] = {{1280, 0, Span::W, -1}, {1279, 0, Span::H, -1}, {1227, 1, Span::W8, 0},
                                     {1229, 0, Span::W, -16}, {1179, 1, Span::H16, 0}, {1235, 0, Span::H, -32}};
constexpr uint32_t kStr1Restricted[] = {1398, 1399, 1401, 1222, 1280, 1403, 1223, 1279, 1412, 1226,
                                        1227, 1418, 1228, 1229, 1413, 1419, 1178, 1179, 1420, 1234,
                                        1235, 1421, 1414, 1415, 1102, 1416, 1103, 1417, 1213};
const GraphPageDef kStr1{{203, kStr1Fields, kStr1Limits, {}, kStr1Restricted, {}, 0, {}, {}, kTextColors},
                         kStr1Extras, kStr1DotSpins};

constexpr FieldMap kStr2Fields[] = {
    EnableRow(str::kOperation),
    StationRow(str::kOperation + kStation),
    DeviceRow(str::kOperation + kDevice),
    {1165, Bind::Int16, str::kContinuous},
    {1160, Bind::Radio, str::kDataType},
    {kHeadTextEdit, Bind::Int16, str::kHeadRegister},
};
constexpr EditLimit kStr2Limits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1165, 4, kNumber}, {kHeadTextEdit, 4, kNumber}};
constexpr SpinRule kStr2Spins[] = {{1168, 0, Bound::Fixed, 999}, {1164, 1, Bound::Fixed, 32767}};
constexpr uint32_t kStr2Operation[] = {1348, 1145, 1168, 1146, 1293, 1355, 1165, 1164,
                                       1353, 1160, 1161, 1162, 1356, 1018, 1167};
const GraphPageDef kStr2{
    {202, kStr2Fields, kStr2Limits, kStr2Spins, kEnableBoxOnly, {}, 1098, kStr2Operation, kDeviceButton, {}}, {}, {}};

class CCtrlSTR2 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;
  bool OnInitDialog() override {
    bool ok = CGraphPage::OnInitDialog();
    SpinRange head{kHeadTextSpin, 1, uint32_t(std::max(1, TextNumberLimit()()))};
    SetSpinRanges(*this, &head, 1);
    return ok;
  }

 protected:
  // The head registration number is tested only while operation is enabled.
  bool Checks(plat::Exchange& dx) override {
    if (Num(kOperationEnable) == 0) return true;
    if (Num(kHeadTextEdit) < 1 || Num(kHeadTextEdit) > TextNumberLimit()())
      return dx.Fail(kTextNumberOutside, kHeadTextEdit);
    return true;
  }
};

// ---- Clock indicator (80 bytes) ---------------------------------------------------------------

namespace clk = clock_rec;
constexpr FieldMap kClk0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, clk::kAction},
                                    {1219, Bind::Radio, clk::kFont},
                                    {1163, Bind::Text, clk::kFormat, clk::kFormatSize, 32}};
constexpr EditLimit kClk0Limits[] = {{1045, 8, 0}, {1163, 32, 0}};
const GraphPageDef kClk0{{207, kClk0Fields, kClk0Limits, {}, {}, {}, 0, {}, {}, {}}, {}, {}};

constexpr FieldMap kClk1Fields[] = {
    {1222, Bind::Int16, clk::kBase + kPointX},
    {1223, Bind::Int16, clk::kBase + kPointY},
    {1134, Bind::Color, clk::kCharColor},
    {1114, Bind::Color, clk::kBackground + kFore},
    {1115, Bind::Color, clk::kBackground + kBack},
    {1228, Bind::Int16, clk::kInterval},
};
constexpr ExtraField kClk1Extras[] = {{1102, Extra::Choice, clk::kScaleX, 4},
                                      {1103, Extra::Choice, clk::kScaleY, 5},
                                      {1213, Extra::Choice, clk::kRotation, 3},
                                      {1116, Extra::Tile, clk::kBackground + kTile}};
constexpr EditLimit kClk1Limits[] = {{1222, 4, kNumber}, {1223, 4, kNumber}, {1228, 4, kNumber}};
constexpr DotSpin kClk1DotSpins[] = {{1280, 0, Span::W, -1}, {1279, 0, Span::H, -1}, {1229, 0, Span::W, -16}};
constexpr uint32_t kClk1Restricted[] = {1398, 1399, 1401, 1222, 1280, 1403, 1223, 1279, 1412, 1228,
                                        1229, 1413, 1414, 1415, 1102, 1416, 1103, 1417, 1213};
const GraphPageDef kClk1{{206, kClk1Fields, kClk1Limits, {}, kClk1Restricted, {}, 0, {}, {}, kTextColors},
                         kClk1Extras, kClk1DotSpins};

constexpr plat::CtrlId kFormatEdit = 1163;
constexpr plat::CtrlId kFormatBrowse = 1290;

class CCtrlCLK0 : public CNamePage {
 public:
  CCtrlCLK0(const GraphPageDef& def, CCtrlSheet& sheet) : CNamePage(def, sheet) {
    OnClicked(kFormatBrowse, [this] { OnBrowseFormat(); });
  }
  // "Browse(&B)...": the list of formats; the chosen one goes into the format edit.
  void OnBrowseFormat() {
    std::vector<std::string> texts;
    for (const ClockFormat& f : kClockFormats) texts.push_back(qxres::LoadString(f.listText));
    plat::Control& button = Item(kFormatBrowse);
    plat::Rect r = ControlScreenRect(button);
    CDlgBrowse picker(r.left, r.bottom, 2, texts);
    if (picker.DoModal() == plat::kIdOk && picker.selected >= 0 && size_t(picker.selected) < std::size(kClockFormats)) {
      std::string format = qxres::LoadString(kClockFormats[picker.selected].format);
      Text(kFormatEdit) = format;
      Item(kFormatEdit).SetText(format);
    }
    button.ModifyStyle(plat::style::kDefault, 0);
    SetFocusTo(kFormatEdit);
  }
};

// ---- Figure indicator (124 bytes) -------------------------------------------------------------

namespace fig = figure_rec;
constexpr FieldMap kFig0Fields[] = {
    kNameRow,
    {1132, Bind::Int16, fig::kReam + kReamX},
    {1134, Bind::Int16, fig::kReam + kReamY},
    {1205, Bind::Int16, fig::kReam + kIntervalX},
    {1207, Bind::Int16, fig::kReam + kIntervalY},
    {1209, Bind::Radio, fig::kAction},
    {1098, Bind::Flag, fig::kTrace},
};
constexpr ExtraField kFig0Extras[] = {{1213, Extra::Choice, fig::kRotation, 3}};
const GraphPageDef kFig0{{210, kFig0Fields, kReamLimits, {}, kReamGroup, {}, 0, {}, {}, {}}, kFig0Extras, kReamSpins};

constexpr FieldMap kFig1Fields[] = {{1114, Bind::Color, fig::kBackground + kFore},
                                    {1115, Bind::Color, fig::kBackground + kBack},
                                    {1167, Bind::Text, fig::kImage, kMemberNameSize, 8}};
constexpr ExtraField kFig1Extras[] = {{1163, Extra::DotRect, fig::kBox}, {1116, Extra::Tile, fig::kBackground + kTile}};
constexpr EditLimit kFig1Limits[] = {{1167, 8, 0},       {1163, 4, kNumber}, {1164, 4, kNumber},
                                     {1165, 4, kNumber}, {1166, 4, kNumber}};
constexpr ButtonRule kFig1Buttons[] = {{1291, ButtonAction::Texture, 1167}};
const GraphPageDef kFig1{{209, kFig1Fields, kFig1Limits, {}, kRectGroup, {}, 0, {}, kFig1Buttons, kTileColors},
                         kFig1Extras, kRectSpins};

constexpr FieldMap kFig2Fields[] = {
    EnableRow(fig::kOperation),
    StationRow(fig::kOperation + kStation),
    DeviceRow(fig::kOperation + kDevice),
    {1165, Bind::Int16, fig::kContinuous},
    {1160, Bind::Radio, fig::kDataType},
    {kHeadTextureEdit, Bind::Int16, fig::kHeadRegister},
};
constexpr EditLimit kFig2Limits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1165, 4, kNumber}, {kHeadTextureEdit, 4, kNumber}};
constexpr SpinRule kFig2Spins[] = {
    {1168, 0, Bound::Fixed, 999}, {1164, 1, Bound::Fixed, 32767}, {1281, 1, Bound::Fixed, kTextureLimit}};
constexpr uint32_t kFig2Operation[] = {1348, 1145, 1168, 1146, 1293, 1355, 1165, 1164,
                                       1353, 1160, 1161, 1162, 1357, 1185, 1281};
const GraphPageDef kFig2{
    {208, kFig2Fields, kFig2Limits, kFig2Spins, kEnableBoxOnly, {}, 1098, kFig2Operation, kDeviceButton, {}}, {}, {}};

class CCtrlFIG2 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (Num(kOperationEnable) == 0) return true;
    if (Num(kHeadTextureEdit) < 1 || Num(kHeadTextureEdit) > kTextureLimit)
      return dx.Fail(kTextureNumberOutside, kHeadTextureEdit);
    return true;
  }
};

}  // namespace

const ClockFormat kClockFormats[8] = {{18493, 18494}, {18495, 18496}, {18497, 18498}, {18499, 18500},
                                      {18501, 18502}, {18503, 18504}, {18505, 18506}, {18507, 18508}};

QX_SHEET_BASE(CCtrlNUM, kCtrlNumber) {
  AddCtrlPage<CCtrlNUM0>(kNum0);
  AddCtrlPage<CCtrlNUM1>(kNum1);
  AddCtrlPage<CGraphPage>(kNum2);
}
size_t CCtrlNUM::RecordBlockSize() const { return 0; }

QX_SHEET_BASE(CCtrlSTR, kCtrlCharacter) {
  AddCtrlPage<CReamPage>(kStr0);
  AddCtrlPage<CGraphPage>(kStr1);
  AddCtrlPage<CCtrlSTR2>(kStr2);
}
size_t CCtrlSTR::RecordBlockSize() const { return 0; }

QX_SHEET_BASE(CCtrlCLK, kCtrlClock) {
  AddCtrlPage<CCtrlCLK0>(kClk0);
  AddCtrlPage<CGraphPage>(kClk1);
}
size_t CCtrlCLK::RecordBlockSize() const { return 0; }

QX_SHEET_BASE(CCtrlFIG, kCtrlFigure) {
  AddCtrlPage<CReamPage>(kFig0);
  AddCtrlPage<CGraphPage>(kFig1);
  AddCtrlPage<CCtrlFIG2>(kFig2);
}
size_t CCtrlFIG::RecordBlockSize() const { return 0; }
