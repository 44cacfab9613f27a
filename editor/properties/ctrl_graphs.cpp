// The graph sheets: plot, bar, break line, band and circle. Their rectangles are in dots; the bar,
// break line, band and circle keep one entry per bar, line or zone after the record's fixed part,
// edited through an owner-drawn list, so that their records grow or shrink with the count.
#include <algorithm>

#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_page_rules.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

constexpr uint32_t kPlotsOutside = 19989;
constexpr uint32_t kXRangeZero = 19990;
constexpr uint32_t kYRangeZero = 19991;
constexpr uint32_t kBarsOutside = 19992;
constexpr uint32_t kBarWidthOutside = 19993;
constexpr uint32_t kRangeZero = 19994;
constexpr uint32_t kLinesOutside = 19995;
constexpr uint32_t kPlotNumberOutside = 19996;
constexpr uint32_t kZonesOutside = 19997;
constexpr uint32_t kStartAngleOutside = 23620;
constexpr uint32_t kDiameterOutside = 23621;

// Block sizes: room for 127 entries.
constexpr size_t kBarBlock = bar_rec::kSize + CGraphPage::kEntries * kColorEntrySize;
constexpr size_t kLineBlock = break_line_rec::kSize + CGraphPage::kEntries * kColorEntrySize;
constexpr size_t kZoneBlock = band_rec::kSize + CGraphPage::kEntries * kColorEntrySize;
static_assert(kBarBlock == 942 && kLineBlock == 938 && kZoneBlock == 862);
static_assert(circle_rec::kSize == band_rec::kSize);

constexpr DotSpin kRectSpins[] = {
    {1195, 0, Span::W, -1}, {1197, 0, Span::W, -1}, {1196, 0, Span::H, -1}, {1198, 0, Span::H, -1}};
constexpr EditLimit kRectLimits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber}, {1166, 4, kNumber}};
constexpr SpinRule kSamplingSpins[] = {{1168, 0, Bound::Fixed, 999}, {1169, 0, Bound::Fixed, 32767}};
// The controls of the Attribute pages that the checks read.
constexpr plat::CtrlId kNameEdit = 1045;
constexpr plat::CtrlId kRangeFrom = 1247, kRangeTo = 1249;  // the value range (the plot's Y range)
constexpr plat::CtrlId kMaxPlotsEdit = 1241, kXFrom = 1243, kXTo = 1245;  // plot
constexpr plat::CtrlId kBarCount = 1003, kBarWidth = 1186;
constexpr plat::CtrlId kLineCount = 1178, kPlotNumber = 1180;  // break line: lines, points per line
constexpr plat::CtrlId kZoneCount = 1182, kStartAngle = 1184;  // band and circle
constexpr plat::CtrlId kLeftEdit = 1163, kTopEdit = 1164;     // a rectangle's first corner

// A range whose two ends the record would keep as the same float.
bool ZeroRange(float a, float b) { return a == b; }

// ---- Plot (192 bytes) -------------------------------------------------------------------------

namespace plt = plot_rec;
constexpr FieldMap kPlt0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, graph_rec::kAction},
                                    {1236, Bind::Radio, graph_rec::kCalculate},
                                    {1238, Bind::Radio, plt::kPointSize}};
constexpr ExtraField kPlt0Extras[] = {{kMaxPlotsEdit, Extra::Unsigned, plt::kMaxPlots},
                                      {1213, Extra::Choice, graph_rec::kRotation, 3},
                                      {kXFrom, Extra::Float, plt::kXFrom},
                                      {kXTo, Extra::Float, plt::kXTo},
                                      {kRangeFrom, Extra::Float, plt::kYFrom},
                                      {kRangeTo, Extra::Float, plt::kYTo}};
constexpr EditLimit kPlt0Limits[] = {{kNameEdit, 8, 0}, {kMaxPlotsEdit, 5, kNumber}};
constexpr SpinRule kPlt0Spins[] = {{1242, 1, Bound::Fixed, 32767}};
const GraphPageDef kPlt0{{213, kPlt0Fields, kPlt0Limits, kPlt0Spins, {}, {}, 0, {}, {}, {}}, kPlt0Extras, {}};

constexpr FieldMap kPlt1Fields[] = {{1134, Bind::Color, plt::kPointColor},
                                    {1114, Bind::Color, plt::kBackground + kFore},
                                    {1115, Bind::Color, plt::kBackground + kBack}};
constexpr ExtraField kPlt1Extras[] = {{1163, Extra::DotRect, graph_rec::kBox},
                                      {1116, Extra::Tile, plt::kBackground + kTile}};
constexpr plat::CtrlId kPlt1Colors[] = {1134, 1114, 1115};
const GraphPageDef kPlt1{{212, kPlt1Fields, kRectLimits, {}, kRectGroup, {}, 0, {}, {}, kPlt1Colors},
                         kPlt1Extras, kRectSpins};

constexpr FieldMap kPlt2Fields[] = {
    EnableRow(plt::kOperation),
    StationRow(plt::kOperation + kStation),
    DeviceRow(plt::kOperation + kDevice),
    {1160, Bind::Radio, plt::kDataType},
    {1147, Bind::Int16, plt::kSampleTime},
    {1174, Bind::Text, plt::kXFilter, kFilterSize, 30},
    {1175, Bind::Text, plt::kYFilter, kFilterSize, 30},
};
constexpr EditLimit kPlt2Limits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1147, 5, kNumber}, {1174, 30, 0}, {1175, 30, 0}};
constexpr uint32_t kPlt2Operation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161, 1162,
                                       1358, 1362, 1147, 1169, 1359, 1174, 1360, 1175};
const GraphPageDef kPlt2{
    {211, kPlt2Fields, kPlt2Limits, kSamplingSpins, kEnableBoxOnly, {}, 1098, kPlt2Operation, kDeviceButton, {}},
    {},
    {}};

class CCtrlPLT0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Num(kMaxPlotsEdit) < 0 || Num(kMaxPlotsEdit) > 65535) return dx.Fail(kPlotsOutside, kMaxPlotsEdit);
    if (ZeroRange(FloatOf(kXFrom), FloatOf(kXTo))) return dx.Fail(kXRangeZero, kXFrom);
    if (ZeroRange(FloatOf(kRangeFrom), FloatOf(kRangeTo))) return dx.Fail(kYRangeZero, kRangeFrom);
    return true;
  }
};

// ---- Bar (180 + 6n bytes) ---------------------------------------------------------------------

namespace bar = bar_rec;
constexpr FieldMap kBar0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, graph_rec::kAction},
                                    {1236, Bind::Radio, graph_rec::kCalculate},
                                    {kBarWidth, Bind::Int16, bar::kWidth}};
constexpr ExtraField kBar0Extras[] = {{kBarCount, Extra::Count, bar::kCount},
                                      {kRangeFrom, Extra::Float, bar::kFrom},
                                      {kRangeTo, Extra::Float, bar::kTo},
                                      {1270, Extra::Float, bar::kBaseLevel},
                                      {1271, Extra::Float, bar::kLine1Level},
                                      {1252, Extra::Float, bar::kLine2Level},
                                      {1213, Extra::Choice, graph_rec::kRotation, 3}};
constexpr EditLimit kBar0Limits[] = {{kNameEdit, 8, 0}, {kBarCount, 3, kNumber}, {kBarWidth, 3, kNumber}};
constexpr SpinRule kBar0Spins[] = {{1170, 1, Bound::Fixed, 127}};
constexpr DotSpin kBar0DotSpins[] = {{1230, 1, Span::MaxWH, 0}};
const GraphPageDef kBar0{{216, kBar0Fields, kBar0Limits, kBar0Spins, {}, {}, 0, {}, {}, {}}, kBar0Extras, kBar0DotSpins};

constexpr FieldMap kBar1Fields[] = {{1114, Bind::Color, bar::kBackground + kFore},
                                    {1115, Bind::Color, bar::kBackground + kBack},
                                    {1243, Bind::Color, bar::kBaseLine + kLineColor},
                                    {1247, Bind::Color, bar::kLine1 + kLineColor},
                                    {1249, Bind::Color, bar::kLine2 + kLineColor}};
constexpr ExtraField kBar1Extras[] = {{1163, Extra::DotRect, graph_rec::kBox},
                                      {1116, Extra::Tile, bar::kBackground + kTile},
                                      {1244, Extra::Style, bar::kBaseLine + kLineStyle},
                                      {0, Extra::Width1, bar::kBaseLine + kLineWidth},
                                      {1248, Extra::Style, bar::kLine1 + kLineStyle},
                                      {0, Extra::Width1, bar::kLine1 + kLineWidth},
                                      {1250, Extra::Style, bar::kLine2 + kLineStyle},
                                      {0, Extra::Width1, bar::kLine2 + kLineWidth}};
constexpr plat::CtrlId kBar1Colors[] = {1243, 1247, 1249, 1114, 1115};
constexpr EntryList kBarList{
    1252, OwnerDrawKind::TileColor, bar::kCount, bar::kEntries, {1117, 1118, 1119},
    {OwnerDrawKind::Tile, OwnerDrawKind::Color, OwnerDrawKind::Color}, false};
const GraphPageDef kBar1{{215, kBar1Fields, kRectLimits, {}, kRectGroup, {}, 0, {}, {}, kBar1Colors},
                         kBar1Extras, kRectSpins, &kBarList};

constexpr FieldMap kBar2Fields[] = {
    EnableRow(bar::kOperation),
    StationRow(bar::kOperation + kStation),
    DeviceRow(bar::kOperation + kDevice),
    {1160, Bind::Radio, bar::kDataType},
    {1147, Bind::Int16, bar::kSampleTime},
    {1175, Bind::Text, bar::kFilter, kFilterSize, 30},
};
constexpr EditLimit kSampleLimits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1147, 5, kNumber}, {1175, 30, 0}};
constexpr uint32_t kBar2Operation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161,
                                       1162, 1358, 1362, 1147, 1169, 1354, 1175};
const GraphPageDef kBar2{
    {214, kBar2Fields, kSampleLimits, kSamplingSpins, kEnableBoxOnly, {}, 1098, kBar2Operation, kDeviceButton, {}},
    {},
    {}};

class CCtrlBAR0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Num(kBarCount) < 1 || Num(kBarCount) > kEntries) return dx.Fail(kBarsOutside, kBarCount);
    if (Num(kBarWidth) < 1) return dx.Fail(kBarWidthOutside, kBarWidth);
    if (ZeroRange(FloatOf(kRangeFrom), FloatOf(kRangeTo))) return dx.Fail(kRangeZero, kRangeFrom);
    return true;
  }
};

// After the Attribute page has written the count and the width: the bars must fit the extent
// of the (ordered) rectangle along the bars' direction.
class CCtrlBAR1 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;
  void Store(RecordSpan rec) const override {
    CGraphPage::Store(rec);
    Rect16 r = RecRect(rec, graph_rec::kBox);
    int rotation = RecI16(rec, graph_rec::kRotation);
    int extent = (rotation == 1 || rotation == 3) ? r.br.y - r.tl.y + 1 : r.br.x - r.tl.x + 1;
    int n = RecI16(rec, bar_rec::kCount), width = RecI16(rec, bar_rec::kWidth);
    if (n != 0 && long(n) * width > extent) SetRecI16(rec, bar_rec::kWidth, int16_t(extent / n));
  }
};

// ---- Break line (176 + 6n bytes) --------------------------------------------------------------

namespace lne = break_line_rec;
constexpr FieldMap kLne0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, graph_rec::kAction},
                                    {1236, Bind::Radio, graph_rec::kCalculate},
                                    {kPlotNumber, Bind::Int16, lne::kPlots},
                                    {1272, Bind::Int16, lne::kStartPlot},
                                    {1273, Bind::Int16, lne::kEndPlot}};
constexpr ExtraField kLne0Extras[] = {{kLineCount, Extra::Count, lne::kCount},
                                      {kRangeFrom, Extra::Float, lne::kFrom},
                                      {kRangeTo, Extra::Float, lne::kTo},
                                      {1270, Extra::Float, lne::kLine1Level},
                                      {1271, Extra::Float, lne::kLine2Level},
                                      {1213, Extra::Choice, graph_rec::kRotation, 3}};
constexpr EditLimit kLne0Limits[] = {
    {kNameEdit, 8, 0}, {kLineCount, 3, kNumber}, {kPlotNumber, 3, kNumber}, {1272, 3, kNumber}, {1273, 3, kNumber}};
constexpr SpinRule kLne0Spins[] = {{1179, 1, Bound::Fixed, 127}};
constexpr DotSpin kLne0DotSpins[] = {{1181, 2, Span::MaxWH, 0}, {1274, 0, Span::MaxWH, 0}, {1275, 0, Span::MaxWH, 0}};
constexpr uint32_t kLne0FirstGeneration[] = {1272, 1274, 1273, 1275};
const GraphPageDef kLne0{{219, kLne0Fields, kLne0Limits, kLne0Spins, {}, kLne0FirstGeneration, 0, {}, {}, {}},
                         kLne0Extras, kLne0DotSpins};

constexpr FieldMap kLne1Fields[] = {{1114, Bind::Color, lne::kBackground + kFore},
                                    {1115, Bind::Color, lne::kBackground + kBack},
                                    {1243, Bind::Color, lne::kLine1 + kLineColor},
                                    {1247, Bind::Color, lne::kLine2 + kLineColor}};
constexpr ExtraField kLne1Extras[] = {{1163, Extra::DotRect, graph_rec::kBox},
                                      {1116, Extra::Tile, lne::kBackground + kTile},
                                      {1244, Extra::Style, lne::kLine1 + kLineStyle},
                                      {0, Extra::Width1, lne::kLine1 + kLineWidth},
                                      {1248, Extra::Style, lne::kLine2 + kLineStyle},
                                      {0, Extra::Width1, lne::kLine2 + kLineWidth}};
constexpr plat::CtrlId kLne1Colors[] = {1243, 1247, 1114, 1115};
constexpr EntryList kLineList{
    1253, OwnerDrawKind::LineColor, lne::kCount, lne::kEntries, {1249, 1250, 0},
    {OwnerDrawKind::Color, OwnerDrawKind::LineStyle, OwnerDrawKind::Color}, true};
const GraphPageDef kLne1{{218, kLne1Fields, kRectLimits, {}, kRectGroup, {}, 0, {}, {}, kLne1Colors},
                         kLne1Extras, kRectSpins, &kLineList};

constexpr FieldMap kLne2Fields[] = {
    EnableRow(lne::kOperation),
    StationRow(lne::kOperation + kStation),
    DeviceRow(lne::kOperation + kDevice),
    {1160, Bind::Radio, lne::kDataType},
    {1147, Bind::Int16, lne::kSampleTime},
    {1176, Bind::Radio, lne::kDrift},
    {1175, Bind::Text, lne::kFilter, kFilterSize, 30},
};
constexpr uint32_t kLne2Operation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161, 1162,
                                       1358, 1362, 1147, 1169, 1361, 1176, 1177, 1354, 1175};
const GraphPageDef kLne2{
    {217, kLne2Fields, kSampleLimits, kSamplingSpins, kEnableBoxOnly, {}, 1098, kLne2Operation, kDeviceButton, {}},
    {},
    {}};

class CCtrlLNE0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Num(kLineCount) < 1 || Num(kLineCount) > kEntries) return dx.Fail(kLinesOutside, kLineCount);
    if (Num(kPlotNumber) < 2) return dx.Fail(kPlotNumberOutside, kPlotNumber);
    if (ZeroRange(FloatOf(kRangeFrom), FloatOf(kRangeTo))) return dx.Fail(kRangeZero, kRangeFrom);
    return true;
  }
};

// ---- Band and circle (100 + 6n bytes) ---------------------------------------------------------

constexpr FieldMap kBlt0Fields[] = {
    kNameRow, {1209, Bind::Radio, graph_rec::kAction}, {1236, Bind::Radio, graph_rec::kCalculate}};
constexpr ExtraField kBlt0Extras[] = {{kZoneCount, Extra::Count, band_rec::kCount},
                                      {1213, Extra::Choice, graph_rec::kRotation, 3}};
constexpr EditLimit kZoneLimits[] = {{kNameEdit, 8, 0}, {kZoneCount, 3, kNumber}};
constexpr SpinRule kZoneSpins[] = {{1183, 1, Bound::Fixed, 127}};
const GraphPageDef kBlt0{{222, kBlt0Fields, kZoneLimits, kZoneSpins, {}, {}, 0, {}, {}, {}}, kBlt0Extras, {}};

constexpr ExtraField kBlt1Extras[] = {{1163, Extra::DotRect, graph_rec::kBox}};
constexpr EntryList kBandList{
    1257, OwnerDrawKind::TileColor, band_rec::kCount, band_rec::kEntries, {1258, 1259, 1260},
    {OwnerDrawKind::Tile, OwnerDrawKind::Color, OwnerDrawKind::Color}, false};
const GraphPageDef kBlt1{{221, {}, kRectLimits, {}, kRectGroup, {}, 0, {}, {}, {}}, kBlt1Extras, kRectSpins, &kBandList};

// The band's and the circle's operation blocks sit at the same offsets.
static_assert(circle_rec::kOperation == band_rec::kOperation && circle_rec::kDataType == band_rec::kDataType);
constexpr FieldMap kBlt2Fields[] = {EnableRow(band_rec::kOperation),
                                    StationRow(band_rec::kOperation + kStation),
                                    DeviceRow(band_rec::kOperation + kDevice),
                                    {1160, Bind::Radio, band_rec::kDataType}};
constexpr uint32_t kZoneOperation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161, 1162};
const GraphPageDef kBlt2{
    {220, kBlt2Fields, kStationLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kZoneOperation, kDeviceButton, {}},
    {},
    {}};

class CCtrlBLT0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Num(kZoneCount) < 1 || Num(kZoneCount) > kEntries) return dx.Fail(kZonesOutside, kZoneCount);
    return true;
  }
};

constexpr FieldMap kCir0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, circle_rec::kAction},
                                    {1236, Bind::Radio, circle_rec::kCalculate},
                                    {kStartAngle, Bind::Int16, circle_rec::kStartAngle}};
constexpr ExtraField kCir0Extras[] = {{kZoneCount, Extra::Count, circle_rec::kCount}};
constexpr EditLimit kCir0Limits[] = {{kNameEdit, 8, 0}, {kZoneCount, 3, kNumber}, {kStartAngle, 3, kNumber}};
constexpr SpinRule kCir0Spins[] = {{1183, 1, Bound::Fixed, 127}, {1185, 0, Bound::Fixed, 360}};
const GraphPageDef kCir0{{225, kCir0Fields, kCir0Limits, kCir0Spins, {}, {}, 0, {}, {}, {}}, kCir0Extras, {}};

// The circle's square: left and top, and the diameter in the right word while the page holds it.
constexpr plat::CtrlId kDiameter = 1254;
constexpr size_t kCircleRight = circle_rec::kBox + kRectRight, kCircleBottom = circle_rec::kBox + kRectBottom;
constexpr FieldMap kCir1Fields[] = {{kLeftEdit, Bind::Int16, circle_rec::kBox + kRectLeft},
                                    {kTopEdit, Bind::Int16, circle_rec::kBox + kRectTop},
                                    {kDiameter, Bind::Int16, kCircleRight}};
constexpr EditLimit kCir1Limits[] = {{kLeftEdit, 4, kNumber}, {kTopEdit, 4, kNumber}, {kDiameter, 4, kNumber}};
constexpr DotSpin kCir1DotSpins[] = {{1195, 0, Span::W, -1}, {1196, 0, Span::H, -1}, {1255, 0, Span::MinWH, -1}};
constexpr uint32_t kCir1Restricted[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196, 1422, 1254, 1255, 1423};
constexpr EntryList kCircleList{
    1256, OwnerDrawKind::TileColor, circle_rec::kCount, circle_rec::kEntries, {1261, 1262, 1263},
    {OwnerDrawKind::Tile, OwnerDrawKind::Color, OwnerDrawKind::Color}, false};
const GraphPageDef kCir1{{224, kCir1Fields, kCir1Limits, {}, kCir1Restricted, {}, 0, {}, {}, {}},
                         {}, kCir1DotSpins, &kCircleList};

const GraphPageDef kCir2{
    {223, kBlt2Fields, kStationLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kZoneOperation, kDeviceButton, {}},
    {},
    {}};

class CCtrlCIR0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Num(kZoneCount) < 1 || Num(kZoneCount) > kEntries) return dx.Fail(kZonesOutside, kZoneCount);
    if (Num(kStartAngle) < 0 || Num(kStartAngle) > 360) return dx.Fail(kStartAngleOutside, kStartAngle);
    return true;
  }
};

class CCtrlCIR1 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;
  void Load(RecordView rec) override {
    CGraphPage::Load(rec);
    Num(kDiameter) = RecI16(rec, kCircleRight) - RecI16(rec, circle_rec::kBox) + 1;
  }
  void Store(RecordSpan rec) const override {
    CGraphPage::Store(rec);
    SetRecI16(rec, kCircleRight, int16_t(Num(kLeftEdit) + Num(kDiameter) - 1));
    SetRecI16(rec, kCircleBottom, int16_t(Num(kTopEdit) + Num(kDiameter) - 1));
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (Num(kDiameter) < 1) return dx.Fail(kDiameterOutside, kDiameter);
    return true;
  }
};

}  // namespace

QX_SHEET_BASE(CCtrlPLT, kCtrlPlot) {
  AddCtrlPage<CCtrlPLT0>(kPlt0);
  AddCtrlPage<CGraphPage>(kPlt1);
  AddCtrlPage<CGraphPage>(kPlt2);
}
size_t CCtrlPLT::RecordBlockSize() const { return 0; }

QX_SHEET_BASE(CCtrlBAR, kCtrlBar) {
  AddCtrlPage<CCtrlBAR0>(kBar0);
  AddCtrlPage<CCtrlBAR1>(kBar1);
  AddCtrlPage<CGraphPage>(kBar2);
}
size_t CCtrlBAR::RecordBlockSize() const { return kBarBlock; }

QX_SHEET_BASE(CCtrlLNE, kCtrlBreakLine) {
  AddCtrlPage<CCtrlLNE0>(kLne0);
  AddCtrlPage<CGraphPage>(kLne1);
  AddCtrlPage<CGraphPage>(kLne2);
}
size_t CCtrlLNE::RecordBlockSize() const { return kLineBlock; }

QX_SHEET_BASE(CCtrlBLT, kCtrlBand) {
  AddCtrlPage<CCtrlBLT0>(kBlt0);
  AddCtrlPage<CGraphPage>(kBlt1);
  AddCtrlPage<CGraphPage>(kBlt2);
}
size_t CCtrlBLT::RecordBlockSize() const { return kZoneBlock; }

QX_SHEET_BASE(CCtrlCIR, kCtrlCircle) {
  AddCtrlPage<CCtrlCIR0>(kCir0);
  AddCtrlPage<CCtrlCIR1>(kCir1);
  AddCtrlPage<CGraphPage>(kCir2);
}
size_t CCtrlCIR::RecordBlockSize() const { return kZoneBlock; }
