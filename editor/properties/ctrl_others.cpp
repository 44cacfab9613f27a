// The free control, slider, meter and pipe sheets: controls positioned in dots, fed from one PLC
// device, with ranges kept as f32 values (free control, slider, meter).
#include <algorithm>
#include <array>

#include "editor/common/number_string.h"
#include "editor/elements/owner_draw_items.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_page_rules.h"
#include "model/curve_geometry.h"
#include "model/data_file.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

constexpr plat::CtrlId kNameEdit = 1045;
constexpr plat::CtrlId kRotation = 1213;
// The internal rotation word of the free control and the slider.
constexpr uint16_t kRotationOffset = free_rec::kRotation;
static_assert(slider_rec::kRotation == free_rec::kRotation);
constexpr ChoiceCombo kRotationCombo[] = {{kRotation, 3}};
constexpr ScreenSpin kDotSpins[] = {{1195, 0, false, 1, -1}, {1197, 0, false, 1, -1},
                                 {1196, 0, true, 1, -1},  {1198, 0, true, 1, -1}};
constexpr EditLimit kDotLimits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber}, {1166, 4, kNumber}};
constexpr uint32_t kDotArrangement[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196,
                                        1400, 1402, 1165, 1197, 1404, 1166, 1198};
constexpr EditLimit kNameLimit[] = {{kNameEdit, 8, 0}};

// ---- Operation parameter page of the free control, slider and meter (the same offsets) ---------

static_assert(slider_rec::kOperation == free_rec::kOperation && meter_rec::kOperation == free_rec::kOperation &&
              slider_rec::kDataType == free_rec::kDataType && meter_rec::kDataType == free_rec::kDataType &&
              slider_rec::kFilter == free_rec::kFilter && meter_rec::kFilter == free_rec::kFilter);
constexpr FieldMap kFilterOpFields[] = {
    EnableRow(free_rec::kOperation),
    StationRow(free_rec::kOperation + kStation),
    DeviceRow(free_rec::kOperation + kDevice),
    {1160, Bind::Radio, free_rec::kDataType},
    {1175, Bind::Text, free_rec::kFilter, kFilterSize, 30},
};
constexpr EditLimit kFilterOpLimits[] = {{1145, 3, kNumber}, {1146, 15, 0}, {1175, 30, 0}};
constexpr uint32_t kFilterOperation[] = {1348, 1145, 1168, 1146, 1293, 1353, 1160, 1161, 1162, 1354, 1175};
const PageDef kFre2{226, kFilterOpFields, kFilterOpLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kFilterOperation, kDeviceButton, {}};
const PageDef kSld2{229, kFilterOpFields, kFilterOpLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kFilterOperation, kDeviceButton, {}};
const PageDef kMtr2{232, kFilterOpFields, kFilterOpLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kFilterOperation, kDeviceButton, {}};

// ---- Free control (152-byte record) -------------------------------------------------------------

constexpr FieldMap kFre0Fields[] = {
    kNameRow, {1209, Bind::Radio, free_rec::kAction}, {1236, Bind::Radio, free_rec::kCalculate}};
// The range edits: "from" first, "to" second.
constexpr plat::CtrlId kFreeRangeFrom = 1247, kFreeRangeTo = 1249;
constexpr FloatField kFre0Floats[] = {{kFreeRangeFrom, free_rec::kFrom}, {kFreeRangeTo, free_rec::kTo}};
const PageDef kFre0{228, kFre0Fields, kNameLimit, {}, {}, {}, 0, {}, {}, {}};

// An Attribute page with the internal rotation combo and a range.
class CRangePage : public COtherPage {
 public:
  CRangePage(const PageDef& def, CCtrlSheet& sheet, Table<FloatField> floats, plat::CtrlId rangeStart, bool rotation)
      : COtherPage(def, sheet, {floats, rotation ? Table<ChoiceCombo>(kRotationCombo) : Table<ChoiceCombo>(), {}, {}}),
        rangeStart_(rangeStart),
        rangeEnd_(floats.rows[1].ctrl),
        rotation_(rotation) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    if (rotation_) Num(kRotation) = RecI16(rec, kRotationOffset);
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    if (rotation_) SetRecI16(rec, kRotationOffset, int16_t(Num(kRotation)));
  }

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx) && CheckRange(dx, rangeStart_, rangeEnd_); }
  plat::CtrlId rangeStart_, rangeEnd_;
  bool rotation_;
};

class CCtrlFRE0 : public CRangePage {
 public:
  CCtrlFRE0(const PageDef& def, CCtrlSheet& sheet) : CRangePage(def, sheet, kFre0Floats, kFreeRangeFrom, true) {}
};

constexpr FieldMap kFre1Fields[] = {{1163, Bind::Int16, free_rec::kBox + kRectLeft},
                                    {1164, Bind::Int16, free_rec::kBox + kRectTop},
                                    {1165, Bind::Int16, free_rec::kBox + kRectRight},
                                    {1166, Bind::Int16, free_rec::kBox + kRectBottom}};
constexpr FloatField kFre1Floats[] = {{1167, free_rec::kImage}};
// The fore and back colour combos of the selected zone.
constexpr plat::CtrlId kZoneFore = 1265, kZoneBack = 1266;
constexpr plat::CtrlId kZoneColors[] = {kZoneFore, kZoneBack};
const PageDef kFre1{227, kFre1Fields, kDotLimits, {}, kDotArrangement, {}, 0, {}, {}, kZoneColors};
constexpr plat::CtrlId kZoneList = 1182, kZoneTile = 1264;
// The zone's and then the outside's fill (tile, fore, back): six words from the zone's.
constexpr uint16_t kZoneOffset = free_rec::kZone;
static_assert(free_rec::kOutside == free_rec::kZone + kColorEntrySize);

// The zone and not-zone fills: a list of the two entries and the tile and colour combos of the
// selected one.
class CCtrlFRE1 : public COtherPage {
 public:
  CCtrlFRE1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {kFre1Floats, {}, {}, kDotSpins}) {
    On(kZoneList, plat::Notify::SelChange, [this] { OnSelectZone(); });
    On(kZoneTile, plat::Notify::SelChange, [this] { OnZoneCombo(kZoneTile, 0); });
    On(kZoneFore, plat::Notify::SelChange, [this] { OnZoneCombo(kZoneFore, 1); });
    On(kZoneBack, plat::Notify::SelChange, [this] { OnZoneCombo(kZoneBack, 2); });
  }
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    for (size_t i = 0; i < zones_.size(); ++i) zones_[i] = RecU16(rec, kZoneOffset + 2 * i);
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    Rect16 rc = RecRect(rec, kControlPosition);
    NormalizeRect16(rc);
    SetRecRect(rec, kControlPosition, rc);
    for (size_t i = 0; i < zones_.size(); ++i) SetRecU16(rec, kZoneOffset + 2 * i, zones_[i]);
  }
  bool OnInitDialog() override {
    bool result = COtherPage::OnInitDialog();
    if (!context().colors.colors) return result;
    tables_ = context().colors;
    tables_.entries = zones_.data();
    tables_.entryCount = 2;
    plat::Control& tile = Item(kZoneTile);
    tile.ResetContent();
    for (int i = 0; i < 16; ++i) tile.AddString(OwnerDrawLabel(OwnerDrawKind::Tile, tables_, i));
    tile.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Tile, &tables_));
    tile.SetItemHeight(14);
    plat::Control& list = Item(kZoneList);
    list.ResetContent();
    for (int i = 0; i < 2; ++i) list.AddString(OwnerDrawLabel(OwnerDrawKind::TileColor, tables_, i));
    list.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::TileColor, &tables_));
    list.SetCurSel(0);
    OnSelectZone();
    return result;
  }
  const std::array<uint16_t, 6>& zones() const { return zones_; }

 private:
  void OnSelectZone() {
    int sel = Item(kZoneList).curSel();
    if (sel < 0 || sel > 1) return;
    selected_ = sel;
    Item(kZoneTile).SetCurSel(zones_[size_t(3 * sel)]);
    Item(kZoneFore).SetCurSel(FoldColorIndex(zones_[size_t(3 * sel + 1)], context().colors.colorCount));
    Item(kZoneBack).SetCurSel(FoldColorIndex(zones_[size_t(3 * sel + 2)], context().colors.colorCount));
  }
  void OnZoneCombo(plat::CtrlId combo, int word) {
    int v = Item(combo).curSel();
    if (selected_ < 0 || v < 0) return;
    zones_[size_t(3 * selected_ + word)] = uint16_t(v);
    Item(kZoneList).SetCurSel(selected_);  // repaints the list with the new fill
  }

  std::array<uint16_t, 6> zones_{};
  int selected_ = -1;
  OwnerDrawTables tables_;
};

// ---- Slider (152-byte record) ----------------------------------------------------------------------

constexpr plat::CtrlId kPointerTexture = 1143;
constexpr FieldMap kSld0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, slider_rec::kAction},
                                    {1236, Bind::Radio, slider_rec::kCalculate},
                                    {kPointerTexture, Bind::Text, slider_rec::kPointer, slider_rec::kPointerNameSize, 8}};
// The range edits of the slider and the meter: "from" first, "to" second.
constexpr plat::CtrlId kRangeFrom = 1243, kRangeTo = 1245;
constexpr FloatField kSld0Floats[] = {{kRangeFrom, slider_rec::kFrom}, {kRangeTo, slider_rec::kTo}};
constexpr EditLimit kSld0Limits[] = {{kNameEdit, 8, 0}, {kPointerTexture, 8, 0}};
constexpr ButtonRule kSld0Buttons[] = {{1289, ButtonAction::Texture, kPointerTexture}};
const PageDef kSld0{231, kSld0Fields, kSld0Limits, {}, {}, {}, 0, {}, kSld0Buttons, {}};

class CCtrlSLD0 : public CRangePage {
 public:
  CCtrlSLD0(const PageDef& def, CCtrlSheet& sheet) : CRangePage(def, sheet, kSld0Floats, kRangeFrom, true) {}

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Text(kPointerTexture).empty()) return dx.Fail(other_text::kPointerTexture, kPointerTexture);
    return CheckRange(dx, rangeStart_, rangeEnd_);
  }
};

// Start and end point as entered: the direction matters.
constexpr FieldMap kSld1Fields[] = {{1163, Bind::Int16, slider_rec::kTrackStart + kPointX},
                                    {1164, Bind::Int16, slider_rec::kTrackStart + kPointY},
                                    {1165, Bind::Int16, slider_rec::kTrackEnd + kPointX},
                                    {1166, Bind::Int16, slider_rec::kTrackEnd + kPointY}};
constexpr FloatField kSld1Floats[] = {{1167, slider_rec::kImage}};
const PageDef kSld1{230, kSld1Fields, kDotLimits, {}, kDotArrangement, {}, 0, {}, {}, {}};

class CCtrlSLD1 : public COtherPage {
 public:
  CCtrlSLD1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {kSld1Floats, {}, {}, kDotSpins}) {}
};

// ---- Meter (152-byte record) -------------------------------------------------------------------

constexpr FieldMap kMtr0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, meter_rec::kAction},
                                    {1236, Bind::Radio, meter_rec::kCalculate},
                                    {1238, Bind::Radio, meter_rec::kNeedle}};
constexpr FloatField kMtr0Floats[] = {{kRangeFrom, meter_rec::kFrom}, {kRangeTo, meter_rec::kTo}};
const PageDef kMtr0{234, kMtr0Fields, kNameLimit, {}, {}, {}, 0, {}, {}, {}};

class CCtrlMTR0 : public CRangePage {
 public:
  CCtrlMTR0(const PageDef& def, CCtrlSheet& sheet) : CRangePage(def, sheet, kMtr0Floats, kRangeFrom, false) {}
};

constexpr FieldMap kMtr1Fields[] = {{1134, Bind::Color, meter_rec::kNeedleColor}};
constexpr FloatField kMtr1Floats[] = {{1167, meter_rec::kImage}};
constexpr EditLimit kMtr1Limits[] = {{1163, 4, kNumber}, {1164, 4, kNumber}, {1165, 4, kNumber},
                                     {1166, 4, kNumber}, {1270, 4, kNumber}, {1272, 4, kNumber}};
constexpr SpinRule kMtr1Spins[] = {{1271, 0, Bound::Fixed, 360}, {1273, 0, Bound::Fixed, 360}};
constexpr ScreenSpin kMtr1DotSpins[] = {{1195, 0, false, 1, -1}, {1196, 0, true, 1, -1}};
constexpr uint32_t kMtr1Restricted[] = {1398, 1399, 1401, 1163, 1195, 1403, 1164, 1196, 1424, 1165, 1197, 1426,
                                        1425, 1166, 1198, 1427, 1428, 1270, 1271, 1430, 1429, 1272, 1273, 1431};
constexpr plat::CtrlId kNeedleColor[] = {1134};
const PageDef kMtr1{233, kMtr1Fields, kMtr1Limits, kMtr1Spins, kMtr1Restricted, {}, 0, {}, {}, kNeedleColor};
constexpr uint16_t kRingOffset = meter_rec::kRing;
// The six geometry edits: left, top, outer and inner diameter, start and end angle, and the spins
// of the two diameters.
constexpr plat::CtrlId kLeftEdit = 1163, kTopEdit = 1164, kOuterDiameter = 1165, kInnerDiameter = 1166;
constexpr plat::CtrlId kStartAngleEdit = 1270, kEndAngleEdit = 1272;
constexpr plat::CtrlId kGeometry[6] = {kLeftEdit,      kTopEdit,        kOuterDiameter,
                                       kInnerDiameter, kStartAngleEdit, kEndAngleEdit};
constexpr plat::CtrlId kOuterDiameterSpin = 1197, kInnerDiameterSpin = 1198;

// The meter's ring sector is edited as corner, diameters and whole-degree angles; the loaded bytes
// go back unchanged unless one of the six values was changed, so opening and confirming never
// moves the needle's end points.
class CCtrlMTR1 : public COtherPage {
 public:
  CCtrlMTR1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {kMtr1Floats, {}, {}, kMtr1DotSpins}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    ring_ = RecRing(rec, kRingOffset);
    RingAngles a = RingSectorToAngles(ring_);
    loaded_ = {a.left, a.top, a.diameter, a.inner.x, a.startDegrees, a.endDegrees};
    for (int i = 0; i < 6; ++i) Num(kGeometry[i]) = loaded_[size_t(i)];
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    std::array<int, 6> now;
    for (int i = 0; i < 6; ++i) now[size_t(i)] = Num(kGeometry[i]);
    SetRecRing(rec, kRingOffset, now == loaded_ ? ring_ : RingSectorFromAngles(now[0], now[1], now[2], now[3], now[4], now[5]));
  }
  bool OnInitDialog() override {
    bool result = COtherPage::OnInitDialog();
    int most = std::max(0, std::min(context().Width(), context().Height()) - 1);
    SpinRange diameters[] = {{kOuterDiameterSpin, 0, uint32_t(most)}, {kInnerDiameterSpin, 0, uint32_t(most)}};
    SetSpinRanges(*this, diameters, 2);
    return result;
  }
  bool DoDataExchange(plat::Exchange& dx) override {
    for (plat::CtrlId id : kGeometry) dx.Int(id, Num(id), sheet_text::kWholeNumber);
    if (!dx.ok()) return false;
    return COtherPage::DoDataExchange(dx);
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (Num(kOuterDiameter) < Num(kInnerDiameter)) return dx.Fail(other_text::kDiameters, kOuterDiameter);
    if (Num(kStartAngleEdit) < 0 || Num(kStartAngleEdit) > 360)
      return dx.Fail(other_text::kStartAngle, kStartAngleEdit);
    if (Num(kEndAngleEdit) < 0 || Num(kEndAngleEdit) > 360) return dx.Fail(other_text::kEndAngle, kEndAngleEdit);
    return true;
  }

 private:
  RingSector ring_{};
  std::array<int, 6> loaded_{};
};

// ---- Pipe (132-byte record) ------------------------------------------------------------------------

constexpr FieldMap kPip0Fields[] = {kNameRow,
                                    {1209, Bind::Radio, pipe_rec::kAction},
                                    {1238, Bind::Radio, pipe_rec::kThickness},
                                    {1192, Bind::Radio, pipe_rec::kInitialPhase}};
const PageDef kPip0{240, kPip0Fields, kNameLimit, {}, {}, {}, 0, {}, {}, {}};

class CCtrlPIP0 : public COtherPage {
 public:
  using COtherPage::COtherPage;

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

constexpr plat::CtrlId kPassedPoints = 1016;
// Point rows: X edit, X spin, Y edit, Y spin, and the row's three labels.
struct PointRow {
  plat::CtrlId xEdit, xSpin, yEdit, ySpin, label, xLabel, yLabel;
};
constexpr PointRow kRows[8] = {
    {1274, 1276, 1275, 1277, 1434, 1435, 1436}, {1163, 1195, 1164, 1196, 1437, 1438, 1439},
    {1165, 1197, 1166, 1198, 1440, 1441, 1442}, {1167, 1199, 1168, 1200, 1443, 1444, 1445},
    {1278, 1279, 1280, 1281, 1446, 1447, 1448}, {1169, 1201, 1170, 1202, 1449, 1450, 1451},
    {1171, 1203, 1172, 1204, 1452, 1453, 1454}, {1173, 1205, 1174, 1206, 1455, 1456, 1457},
};
// Word `word` (kPointX or kPointY) of the pipe's point i.
constexpr size_t PipePoint(size_t i, size_t word) { return pipe_rec::kPoints + 4 * i + word; }
constexpr FieldMap kPip1Fields[] = {
    {kPassedPoints, Bind::Int16, pipe_rec::kCount},
    {1274, Bind::Int16, PipePoint(0, kPointX)}, {1275, Bind::Int16, PipePoint(0, kPointY)},
    {1163, Bind::Int16, PipePoint(1, kPointX)}, {1164, Bind::Int16, PipePoint(1, kPointY)},
    {1165, Bind::Int16, PipePoint(2, kPointX)}, {1166, Bind::Int16, PipePoint(2, kPointY)},
    {1167, Bind::Int16, PipePoint(3, kPointX)}, {1168, Bind::Int16, PipePoint(3, kPointY)},
    {1278, Bind::Int16, PipePoint(4, kPointX)}, {1280, Bind::Int16, PipePoint(4, kPointY)},
    {1169, Bind::Int16, PipePoint(5, kPointX)}, {1170, Bind::Int16, PipePoint(5, kPointY)},
    {1171, Bind::Int16, PipePoint(6, kPointX)}, {1172, Bind::Int16, PipePoint(6, kPointY)},
    {1173, Bind::Int16, PipePoint(7, kPointX)}, {1174, Bind::Int16, PipePoint(7, kPointY)},
    {1282, Bind::Color, pipe_rec::kColor},      {1284, Bind::Color, pipe_rec::kColorOff},
    {1285, Bind::Color, pipe_rec::kColorOn1},   {1286, Bind::Color, pipe_rec::kColorOn2},
    {1187, Bind::Radio, pipe_rec::kImage},
};
constexpr EditLimit kPip1Limits[] = {
    {kPassedPoints, 4, kNumber}, {1274, 4, kNumber}, {1275, 4, kNumber}, {1163, 4, kNumber}, {1164, 4, kNumber},
    {1165, 4, kNumber},          {1166, 4, kNumber}, {1167, 4, kNumber}, {1168, 4, kNumber}, {1278, 4, kNumber},
    {1280, 4, kNumber},          {1169, 4, kNumber}, {1170, 4, kNumber}, {1171, 4, kNumber}, {1172, 4, kNumber},
    {1173, 4, kNumber},          {1174, 4, kNumber}};
constexpr SpinRule kPip1Spins[] = {{1283, 2, Bound::Fixed, 8}};
constexpr ScreenSpin kPip1DotSpins[] = {
    {1276, 0, false, 1, -1}, {1195, 0, false, 1, -1}, {1197, 0, false, 1, -1}, {1199, 0, false, 1, -1},
    {1279, 0, false, 1, -1}, {1201, 0, false, 1, -1}, {1203, 0, false, 1, -1}, {1205, 0, false, 1, -1},
    {1277, 0, true, 1, -1},  {1196, 0, true, 1, -1},  {1198, 0, true, 1, -1},  {1200, 0, true, 1, -1},
    {1281, 0, true, 1, -1},  {1202, 0, true, 1, -1},  {1204, 0, true, 1, -1},  {1206, 0, true, 1, -1}};
constexpr std::array<uint32_t, 61> PipeArrangementGroup() {
  std::array<uint32_t, 61> ids{1398, 1432, kPassedPoints, 1283, 1433};
  size_t n = 5;
  for (const PointRow& r : kRows)
    for (uint32_t id : {r.label, r.xLabel, r.xEdit, r.xSpin, r.yLabel, r.yEdit, r.ySpin}) ids[n++] = id;
  return ids;
}
constexpr std::array<uint32_t, 61> kPip1RestrictedArray = PipeArrangementGroup();
constexpr plat::CtrlId kPipeColors[] = {1282, 1284, 1285, 1286};
const PageDef kPip1{239, kPip1Fields, kPip1Limits, kPip1Spins, {}, {}, 0, {}, {}, kPipeColors};

class CCtrlPIP1 : public COtherPage {
 public:
  CCtrlPIP1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kPip1DotSpins}) {
    On(kPassedPoints, plat::Notify::Changed, [this] { OnPassedPointsChange(); });
  }
  bool OnInitDialog() override {
    setUp_ = false;
    bool result = COtherPage::OnInitDialog();
    if (!context().colors.colors) return result;
    if (context().restricted)
      EnableDlgItems(*this, kPip1RestrictedArray.data(), int(kPip1RestrictedArray.size()), 0);
    EnablePassedPoints();
    setUp_ = true;
    return result;
  }
  // Enables the coordinate edits and spins of the rows up to the count in the count edit.
  void EnablePassedPoints() {
    if (context().restricted) return;
    int n = TextToLong(Item(kPassedPoints).text());
    for (int i = 0; i < 8; ++i) {
      const PointRow& r = kRows[i];
      uint32_t ids[] = {r.xEdit, r.xSpin, r.yEdit, r.ySpin};
      EnableDlgItems(*this, ids, 4, i < n ? 1 : 0);
    }
  }
  void OnPassedPointsChange() {
    if (setUp_) EnablePassedPoints();
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (Num(kPassedPoints) < 2 || Num(kPassedPoints) > 8) return dx.Fail(other_text::kPassedPoints, kPassedPoints);
    return true;
  }

 private:
  bool setUp_ = false;
};

constexpr FieldMap kPip2Fields[] = {
    EnableRow(pipe_rec::kOperation),
    StationRow(pipe_rec::kOperation + kStation),
    DeviceRow(pipe_rec::kOperation + kDevice),
    {1154, Bind::Radio, pipe_rec::kDeviceType},
    {1160, Bind::Radio, pipe_rec::kDataType},
};
constexpr uint32_t kPip2Operation[] = {1348, 1145, 1168, 1146, 1293, 1351, 1154, 1155, 1353, 1160, 1161, 1162};
const PageDef kPip2{238, kPip2Fields, kStationLimits, kStationSpin, kEnableBoxOnly, {}, 1098, kPip2Operation, kDeviceButton, {}};

}  // namespace

QX_SHEET_BASE(CCtrlFRE, kCtrlFree) {
  AddCtrlPage<CCtrlFRE0>(kFre0);
  AddCtrlPage<CCtrlFRE1>(kFre1);
  AddCtrlPage<COtherPage>(kFre2);
}

QX_SHEET_BASE(CCtrlSLD, kCtrlSlider) {
  AddCtrlPage<CCtrlSLD0>(kSld0);
  AddCtrlPage<CCtrlSLD1>(kSld1);
  AddCtrlPage<COtherPage>(kSld2);
}

void CCtrlSLD::AfterStore(RecordBytes& rec) {
  uint32_t width = 0, height = 0;
  const auto& find = GetOtherSheetServices().textureDataFile;
  std::optional<std::string> file =
      find ? find(RecText(rec, slider_rec::kPointer, slider_rec::kPointerNameSize)) : std::nullopt;
  if (!file || !ReadDataFileSize(width, height, *file)) width = height = 0;
  SetRecPt(rec, slider_rec::kPointerSize, Point16{int16_t(width), int16_t(height)});
}

QX_SHEET_BASE(CCtrlMTR, kCtrlMeter) {
  AddCtrlPage<CCtrlMTR0>(kMtr0);
  AddCtrlPage<CCtrlMTR1>(kMtr1);
  AddCtrlPage<COtherPage>(kMtr2);
}

QX_SHEET_BASE(CCtrlPIP, kCtrlPipe) {
  AddCtrlPage<CCtrlPIP0>(kPip0);
  AddCtrlPage<CCtrlPIP1>(kPip1);
  AddCtrlPage<COtherPage>(kPip2);
}
