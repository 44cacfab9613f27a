// The free control, slider, meter and pipe sheets: controls positioned in dots, fed from one PLC
// device, with ranges kept as f32 values (free control, slider, meter).
#include <algorithm>
#include <array>

#include "editor/common/number_string.h"
#include "editor/elements/owner_draw_items.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/res/control_ids.h"
#include "model/curve_geometry.h"
#include "model/data_file.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

namespace fre0 = ctl::FreeControlAttribute;
namespace fre1 = ctl::FreeControlArrangementColor;
namespace fre2 = ctl::FreeControlOperationParameter;
namespace sld0 = ctl::SliderAttribute;
namespace sld1 = ctl::SliderArrangementColor;
namespace sld2 = ctl::SliderOperationParameter;
namespace mtr0 = ctl::MeterAttribute;
namespace mtr1 = ctl::MeterArrangementColor;
namespace mtr2 = ctl::MeterOperationParameter;
namespace pip0 = ctl::PipeAttribute;
namespace pip1 = ctl::PipeArrangementColor;
namespace pip2 = ctl::PipeOperationParameter;

// The internal rotation combo and word of the free control and the slider.
constexpr plat::CtrlId kRotation = fre0::InternalRotation;
// CRangePage reaches the combo through this one id for both controls, so the build stops if the
// two dialogs ever number it differently.
static_assert(sld0::InternalRotation == kRotation);
constexpr uint16_t kRotationOffset = free_rec::kRotation;
// The record offset is shared in the same way: CRangePage reads and writes the rotation word at
// one place in either record.
static_assert(slider_rec::kRotation == free_rec::kRotation);
// Handed to the base page only when rotation is asked for; the meter gets an empty table instead.
constexpr ChoiceCombo kRotationCombo[] = {{kRotation, 3}};

// ---- Operation parameter page of the free control, slider and meter (the same offsets) ---------

static_assert(slider_rec::kOperation == free_rec::kOperation && meter_rec::kOperation == free_rec::kOperation &&
              slider_rec::kDataType == free_rec::kDataType && meter_rec::kDataType == free_rec::kDataType &&
              slider_rec::kFilter == free_rec::kFilter && meter_rec::kFilter == free_rec::kFilter);
// The three pages are laid out alike, so their tables use the names the pages share.
constexpr FieldMap kFilterOpFields[] = {
    EnableRow(free_rec::kOperation),
    StationRow(free_rec::kOperation + kStation),
    DeviceRow(free_rec::kOperation + kDevice),
    {ctl::DataBin, Bind::Radio, free_rec::kDataType},
    {.ctrl = ctl::Filter, .bind = Bind::Text, .offset = free_rec::kFilter, .size = kFilterSize, .limit = 30},
};
// The 30 for the filter is also the limit in its row of kFilterOpFields, so change both together.
constexpr EditLimit kFilterOpLimits[] = {{ctl::StationNo, 3, kNumber}, {ctl::DeviceEdit, 15, 0}, {ctl::Filter, 30, 0}};
// The enable box is not in this list; each page definition names its own box separately as
// enableBox.
constexpr uint32_t kFilterOperation[] = {
    ctl::DeviceLabel, ctl::StationNo,     ctl::StationNoSpin, ctl::DeviceEdit,
    ctl::DeviceSet,   ctl::DataTypeGroup, ctl::DataBin,       ctl::DataSignBin,
    ctl::DataBcd,     ctl::FilterLabel,   ctl::Filter};
// This definition and the two after it differ only in the template and the enable box. A change to
// one of the shared tables therefore reaches the free control, the slider and the meter at once.
const PageDef kFre2{.templateId = ctl::dlg::FreeControlOperationParameter,
                    .fields = kFilterOpFields,
                    .limits = kFilterOpLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = fre2::Enable,
                    .operation = kFilterOperation,
                    .buttons = kDeviceButton};
const PageDef kSld2{.templateId = ctl::dlg::SliderOperationParameter,
                    .fields = kFilterOpFields,
                    .limits = kFilterOpLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = sld2::Enable,
                    .operation = kFilterOperation,
                    .buttons = kDeviceButton};
const PageDef kMtr2{.templateId = ctl::dlg::MeterOperationParameter,
                    .fields = kFilterOpFields,
                    .limits = kFilterOpLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = mtr2::Enable,
                    .operation = kFilterOperation,
                    .buttons = kDeviceButton};

// ---- Free control (152-byte record) -------------------------------------------------------------

constexpr FieldMap kFre0Fields[] = {kNameRow,
                                    {fre0::ActionNormal, Bind::Radio, free_rec::kAction},
                                    {fre0::CalcFloat, Bind::Radio, free_rec::kCalculate}};
// The range edits: "from" first, "to" second.
constexpr FloatField kFre0Floats[] = {{fre0::RangeFrom, free_rec::kFrom}, {fre0::RangeTo, free_rec::kTo}};
// The range edits have no row here or in kFre0Fields; they reach the page through the float table
// given to the constructor.
constexpr EditLimit kFre0Limits[] = {{fre0::Name, 8, 0}};
const PageDef kFre0{.templateId = ctl::dlg::FreeControlAttribute,
                    .fields = kFre0Fields,
                    .limits = kFre0Limits};

// An Attribute page with the internal rotation combo and a range.
class CRangePage : public COtherPage {
 public:
  // The float table must hold at least two rows, "from" and then "to", because the end of the
  // range is taken from rows[1]. The start is passed on its own and should name the control of row
  // 0, so that CheckRange gets the two ends of the same range.
  CRangePage(const PageDef& def, CCtrlSheet& sheet, Table<FloatField> floats, plat::CtrlId rangeStart, bool rotation)
      : COtherPage(def, sheet, {floats, rotation ? Table<ChoiceCombo>(kRotationCombo) : Table<ChoiceCombo>(), {}, {}}),
        rangeStart_(rangeStart),
        rangeEnd_(floats.rows[1].ctrl),
        rotation_(rotation) {}
  // The rotation's offset is in none of the field tables, so its word is moved here and in Store
  // rather than by the base page.
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    if (rotation_) Num(kRotation) = RecI16(rec, kRotationOffset);
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    // Written after the base has stored its own fields, as the signed 16-bit word that Load reads
    // back.
    if (rotation_) SetRecI16(rec, kRotationOffset, int16_t(Num(kRotation)));
  }

 protected:
  // The checks stop at the first failure, so the range is looked at only once the name has passed.
  bool Checks(plat::Exchange& dx) override { return CheckName(dx) && CheckRange(dx, rangeStart_, rangeEnd_); }
  // Protected rather than private because CCtrlSLD0 runs the range check itself, with a further
  // check before it.
  plat::CtrlId rangeStart_, rangeEnd_;
  bool rotation_;
};

// Supplies only the free control's range table and turns the rotation on; loading, storing and
// checking are inherited.
class CCtrlFRE0 : public CRangePage {
 public:
  CCtrlFRE0(const PageDef& def, CCtrlSheet& sheet) : CRangePage(def, sheet, kFre0Floats, fre0::RangeFrom, true) {}
};

// The box is bound as four separate signed words, one for each edge, so a left edge greater than
// the right one can be entered. Store of CCtrlFRE1 normalises the rectangle afterwards.
constexpr FieldMap kFre1Fields[] = {{fre1::BoxLeft, Bind::Int16, free_rec::kBox + kRectLeft},
                                    {fre1::BoxTop, Bind::Int16, free_rec::kBox + kRectTop},
                                    {fre1::BoxRight, Bind::Int16, free_rec::kBox + kRectRight},
                                    {fre1::BoxBottom, Bind::Int16, free_rec::kBox + kRectBottom}};
constexpr EditLimit kFre1Limits[] = {{fre1::BoxLeft, 4, kNumber}, {fre1::BoxTop, 4, kNumber},
                                     {fre1::BoxRight, 4, kNumber}, {fre1::BoxBottom, 4, kNumber}};
// The flag is false for the two horizontal edges and true for the two vertical ones; a new spin
// must follow the same split.
constexpr ScreenSpin kFre1Spins[] = {DotSpin(fre1::BoxLeftSpin, false), DotSpin(fre1::BoxRightSpin, false),
                                     DotSpin(fre1::BoxTopSpin, true), DotSpin(fre1::BoxBottomSpin, true)};
constexpr FloatField kFre1Floats[] = {{fre1::Image, free_rec::kImage}};
// The fore and back colour combos of the selected zone.
constexpr plat::CtrlId kZoneColors[] = {fre1::ZoneFore, fre1::ZoneBack};
// The dot spins and the image field are not part of this definition; the CCtrlFRE1 constructor
// passes them to the base page.
const PageDef kFre1{.templateId = ctl::dlg::FreeControlArrangementColor,
                    .fields = kFre1Fields,
                    .limits = kFre1Limits,
                    .restricted = kRectGroup,
                    .colorCombos = kZoneColors};
// The zone's and then the outside's fill (tile, fore, back): six words from the zone's.
constexpr uint16_t kZoneOffset = free_rec::kZone;
// Load and Store move both fills as one run of words from kZoneOffset. If the outside's fill did
// not directly follow the zone's, the last three words would be read from and written to the wrong
// place.
static_assert(free_rec::kOutside == free_rec::kZone + kColorEntrySize);

// The zone and not-zone fills: a list of the two entries and the tile and colour combos of the
// selected one.
class CCtrlFRE1 : public COtherPage {
 public:
  // The last argument of OnZoneCombo is the word's place inside an entry: 0 for the tile, 1 for
  // the fore colour and 2 for the back colour. It must agree with the order in which OnSelectZone
  // reads the words.
  CCtrlFRE1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {kFre1Floats, {}, {}, kFre1Spins}) {
    On(fre1::ZoneList, plat::Notify::SelChange, [this] { OnSelectZone(); });
    On(fre1::ZoneTile, plat::Notify::SelChange, [this] { OnZoneCombo(fre1::ZoneTile, 0); });
    On(fre1::ZoneFore, plat::Notify::SelChange, [this] { OnZoneCombo(fre1::ZoneFore, 1); });
    On(fre1::ZoneBack, plat::Notify::SelChange, [this] { OnZoneCombo(fre1::ZoneBack, 2); });
  }
  // The fills go into zones_ and not directly into the combos, because the combos show only one of
  // the two entries at a time.
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    for (size_t i = 0; i < zones_.size(); ++i) zones_[i] = RecU16(rec, kZoneOffset + 2 * i);
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    // The rectangle is read back from the record after the base has written its fields, so the
    // normalising works on the record as it now stands and not on the values from the last Load.
    Rect16 rc = RecRect(rec, kControlPosition);
    NormalizeRect16(rc);
    SetRecRect(rec, kControlPosition, rc);
    // Both entries are written, whichever one is selected in the list, since zones_ already holds
    // the edits made to either.
    for (size_t i = 0; i < zones_.size(); ++i) SetRecU16(rec, kZoneOffset + 2 * i, zones_[i]);
  }
  bool OnInitDialog() override {
    bool result = COtherPage::OnInitDialog();
    // Without colour tables there is nothing to draw with, so the list and the tile combo are left
    // unfilled and selected_ stays as it was.
    if (!context().colors.colors) return result;
    // A private copy, so that its entries can point at this page's zones_ while the shared tables
    // in the context stay unchanged. The list is then drawn from the values being edited.
    tables_ = context().colors;
    tables_.entries = zones_.data();
    tables_.entryCount = 2;
    plat::Control& tile = Item(fre1::ZoneTile);
    tile.ResetContent();
    // One item for each tile number from 0 to 15, so the item index is the tile word itself and
    // OnZoneCombo can store it without conversion.
    for (int i = 0; i < 16; ++i) tile.AddString(OwnerDrawLabel(OwnerDrawKind::Tile, tables_, i));
    // The handler is given the address of tables_, which is why the tables are a member and not a
    // local of this method.
    tile.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Tile, &tables_));
    tile.SetItemHeight(14);
    plat::Control& list = Item(fre1::ZoneList);
    list.ResetContent();
    // Item 0 stands for the zone and item 1 for the outside, the same order as the entries in
    // zones_.
    for (int i = 0; i < 2; ++i) list.AddString(OwnerDrawLabel(OwnerDrawKind::TileColor, tables_, i));
    list.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::TileColor, &tables_));
    list.SetCurSel(0);
    // Called directly, so the three combos are filled for the first entry without relying on
    // SetCurSel to send a selection notice.
    OnSelectZone();
    return result;
  }
  const std::array<uint16_t, 6>& zones() const { return zones_; }

 private:
  // Shows the selected entry in the three combos. Entry sel starts at word 3 * sel: for the
  // outside, sel is 1 and words 3, 4 and 5 are shown. With no selection the combos and selected_
  // keep their former state.
  void OnSelectZone() {
    int sel = Item(fre1::ZoneList).curSel();
    if (sel < 0 || sel > 1) return;
    selected_ = sel;
    Item(fre1::ZoneTile).SetCurSel(zones_[size_t(3 * sel)]);
    // The folded index is only what the combo shows; nothing is written to zones_ here, so
    // selecting an entry does not by itself alter its stored colours.
    Item(fre1::ZoneFore).SetCurSel(FoldColorIndex(zones_[size_t(3 * sel + 1)], context().colors.colorCount));
    Item(fre1::ZoneBack).SetCurSel(FoldColorIndex(zones_[size_t(3 * sel + 2)], context().colors.colorCount));
  }
  // Writes one word of the selected entry. Choosing the back colour for the outside, for example,
  // gives 3 * 1 + 2 and sets word 5. The call is ignored while no entry is selected or the combo
  // has no choice, which also keeps a negative index out of the unsigned word.
  void OnZoneCombo(plat::CtrlId combo, int word) {
    int v = Item(combo).curSel();
    if (selected_ < 0 || v < 0) return;
    zones_[size_t(3 * selected_ + word)] = uint16_t(v);
    Item(fre1::ZoneList).SetCurSel(selected_);  // repaints the list with the new fill
  }

  // Tile, fore and back of the zone, then the same three for the outside. tables_.entries points
  // into this array once the dialog is set up, so the array must stay in place while the controls
  // can still be drawn.
  std::array<uint16_t, 6> zones_{};
  // Minus one until OnSelectZone has accepted an entry; OnZoneCombo changes nothing before that.
  int selected_ = -1;
  OwnerDrawTables tables_;
};

// ---- Slider (152-byte record) ----------------------------------------------------------------------

constexpr FieldMap kSld0Fields[] = {kNameRow,
                                    {sld0::ActionNormal, Bind::Radio, slider_rec::kAction},
                                    {sld0::CalcFloat, Bind::Radio, slider_rec::kCalculate},
                                    {.ctrl = sld0::PointerTexture,
                                     .bind = Bind::Text,
                                     .offset = slider_rec::kPointer,
                                     .size = slider_rec::kPointerNameSize,
                                     .limit = 8}};
// Keep "from" first: CRangePage takes the second row as the end of the range.
constexpr FloatField kSld0Floats[] = {{sld0::RangeFrom, slider_rec::kFrom}, {sld0::RangeTo, slider_rec::kTo}};
// The pointer's limit of 8 repeats the one in its field row above.
constexpr EditLimit kSld0Limits[] = {{sld0::Name, 8, 0}, {sld0::PointerTexture, 8, 0}};
// Ties the select button to the pointer edit, so the texture's name ends up in the same field that
// Checks and the sheet's AfterStore use.
constexpr ButtonRule kSld0Buttons[] = {{sld0::PointerSelect, ButtonAction::Texture, sld0::PointerTexture}};
const PageDef kSld0{.templateId = ctl::dlg::SliderAttribute,
                    .fields = kSld0Fields,
                    .limits = kSld0Limits,
                    .buttons = kSld0Buttons};

// A range page with one more demand: a slider must name a texture for its pointer.
class CCtrlSLD0 : public CRangePage {
 public:
  CCtrlSLD0(const PageDef& def, CCtrlSheet& sheet) : CRangePage(def, sheet, kSld0Floats, sld0::RangeFrom, true) {}

 protected:
  // Replaces the inherited checks instead of calling them, because the pointer check belongs
  // between the name and the range. The first failure ends the run, so at most one of these checks
  // reports.
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Text(sld0::PointerTexture).empty()) return dx.Fail(other_text::kPointerTexture, sld0::PointerTexture);
    return CheckRange(dx, rangeStart_, rangeEnd_);
  }
};

// Start and end point as entered: the direction matters.
constexpr FieldMap kSld1Fields[] = {{sld1::StartX, Bind::Int16, slider_rec::kTrackStart + kPointX},
                                    {sld1::StartY, Bind::Int16, slider_rec::kTrackStart + kPointY},
                                    {sld1::EndX, Bind::Int16, slider_rec::kTrackEnd + kPointX},
                                    {sld1::EndY, Bind::Int16, slider_rec::kTrackEnd + kPointY}};
constexpr EditLimit kSld1Limits[] = {
    {sld1::StartX, 4, kNumber}, {sld1::StartY, 4, kNumber}, {sld1::EndX, 4, kNumber}, {sld1::EndY, 4, kNumber}};
// X spins take false and Y spins true, as on the free control's page.
constexpr ScreenSpin kSld1Spins[] = {DotSpin(sld1::StartXSpin, false), DotSpin(sld1::EndXSpin, false),
                                     DotSpin(sld1::StartYSpin, true), DotSpin(sld1::EndYSpin, true)};
constexpr FloatField kSld1Floats[] = {{sld1::Image, slider_rec::kImage}};
// The start and end edits sit where the other pages have their box: the same group of controls.
const PageDef kSld1{.templateId = ctl::dlg::SliderArrangementColor,
                    .fields = kSld1Fields,
                    .limits = kSld1Limits,
                    .restricted = kRectGroup};

// There is no Store of its own here, unlike in CCtrlFRE1, so the two points are not put in order.
// A track entered from X 200 to X 50 keeps its start at 200.
class CCtrlSLD1 : public COtherPage {
 public:
  CCtrlSLD1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {kSld1Floats, {}, {}, kSld1Spins}) {}
};

// ---- Meter (152-byte record) -------------------------------------------------------------------

constexpr FieldMap kMtr0Fields[] = {kNameRow,
                                    {mtr0::ActionNormal, Bind::Radio, meter_rec::kAction},
                                    {mtr0::CalcFloat, Bind::Radio, meter_rec::kCalculate},
                                    {mtr0::NeedleThin, Bind::Radio, meter_rec::kNeedle}};
constexpr FloatField kMtr0Floats[] = {{mtr0::RangeFrom, meter_rec::kFrom}, {mtr0::RangeTo, meter_rec::kTo}};
constexpr EditLimit kMtr0Limits[] = {{mtr0::Name, 8, 0}};
const PageDef kMtr0{.templateId = ctl::dlg::MeterAttribute,
                    .fields = kMtr0Fields,
                    .limits = kMtr0Limits};

// Passes false for the rotation, so the range page neither reads nor writes the rotation word in a
// meter record.
class CCtrlMTR0 : public CRangePage {
 public:
  CCtrlMTR0(const PageDef& def, CCtrlSheet& sheet) : CRangePage(def, sheet, kMtr0Floats, mtr0::RangeFrom, false) {}
};

// The needle colour is the only plain field on this page. The six geometry edits are worked out
// from the ring sector, so they have no rows here and CCtrlMTR1 moves them itself.
constexpr FieldMap kMtr1Fields[] = {{mtr1::NeedleColor, Bind::Color, meter_rec::kNeedleColor}};
constexpr FloatField kMtr1Floats[] = {{mtr1::Image, meter_rec::kImage}};
constexpr EditLimit kMtr1Limits[] = {{mtr1::RingLeft, 4, kNumber},      {mtr1::RingTop, 4, kNumber},
                                     {mtr1::OuterDiameter, 4, kNumber}, {mtr1::InnerDiameter, 4, kNumber},
                                     {mtr1::StartAngle, 4, kNumber},    {mtr1::EndAngle, 4, kNumber}};
// The same 0 to 360 that Checks accepts; a typed value does not have to come from the spin, so
// both places need the range.
constexpr SpinRule kMtr1Spins[] = {{.id = mtr1::StartAngleSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 360},
                                   {.id = mtr1::EndAngleSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 360}};
// Only the corner uses dot spins. The diameter spins get their ranges in OnInitDialog of
// CCtrlMTR1, as they depend on the smaller side of the screen.
constexpr ScreenSpin kMtr1DotSpins[] = {DotSpin(mtr1::RingLeftSpin, false), DotSpin(mtr1::RingTopSpin, true)};
// Covers the whole geometry group, labels and spins included. The needle colour and the image are
// not in it.
constexpr uint32_t kMtr1Restricted[] = {
    mtr1::ArrangementInformationGroup, mtr1::LeftTopLabel,  mtr1::RingLeftXLabel,    mtr1::RingLeft,
    mtr1::RingLeftSpin,                mtr1::RingTopYLabel, mtr1::RingTop,           mtr1::RingTopSpin,
    mtr1::OuterDiameterLabel,          mtr1::OuterDiameter, mtr1::OuterDiameterSpin, mtr1::OuterDotsLabel,
    mtr1::InnerDiameterLabel,          mtr1::InnerDiameter, mtr1::InnerDiameterSpin, mtr1::InnerDotsLabel,
    mtr1::StartAngleLabel,             mtr1::StartAngle,    mtr1::StartAngleSpin,    mtr1::StartDegreesLabel,
    mtr1::EndAngleLabel,               mtr1::EndAngle,      mtr1::EndAngleSpin,      mtr1::EndDegreesLabel};
constexpr plat::CtrlId kNeedleColor[] = {mtr1::NeedleColor};
const PageDef kMtr1{.templateId = ctl::dlg::MeterArrangementColor,
                    .fields = kMtr1Fields,
                    .limits = kMtr1Limits,
                    .spins = kMtr1Spins,
                    .restricted = kMtr1Restricted,
                    .colorCombos = kNeedleColor};
constexpr uint16_t kRingOffset = meter_rec::kRing;
// The six geometry edits: left, top, outer and inner diameter, start and end angle.
constexpr plat::CtrlId kGeometry[6] = {mtr1::RingLeft,      mtr1::RingTop,    mtr1::OuterDiameter,
                                       mtr1::InnerDiameter, mtr1::StartAngle, mtr1::EndAngle};

// The meter's ring sector is edited as corner, diameters and whole-degree angles; the loaded bytes
// go back unchanged unless one of the six values was changed, so opening and confirming never
// moves the needle's end points.
class CCtrlMTR1 : public COtherPage {
 public:
  CCtrlMTR1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {kMtr1Floats, {}, {}, kMtr1DotSpins}) {}
  // Keeps the sector exactly as read and, beside it, the six whole numbers derived from it. Store
  // needs both: the numbers to see whether something changed, the sector to put back if nothing
  // did.
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    ring_ = RecRing(rec, kRingOffset);
    RingAngles a = RingSectorToAngles(ring_);
    // These values must stand in the order of kGeometry, which is also the argument order of
    // RingSectorFromAngles; all three are matched by position alone.
    loaded_ = {a.left, a.top, a.diameter, a.inner.x, a.startDegrees, a.endDegrees};
    for (int i = 0; i < 6; ++i) Num(kGeometry[i]) = loaded_[size_t(i)];
  }
  // The comparison is with the values of the last Load, which Store does not update. A value
  // changed and then changed back therefore counts as unchanged and gives the original sector
  // again.
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    std::array<int, 6> now;
    for (int i = 0; i < 6; ++i) now[size_t(i)] = Num(kGeometry[i]);
    // One changed value is enough to rebuild the whole sector from the six numbers. Changing only
    // the left edge, for instance, also recomputes the end points from the whole-degree angles.
    SetRecRing(rec, kRingOffset, now == loaded_ ? ring_ : RingSectorFromAngles(now[0], now[1], now[2], now[3], now[4], now[5]));
  }
  bool OnInitDialog() override {
    bool result = COtherPage::OnInitDialog();
    // A diameter may be at most one less than the shorter side: on a 640 by 480 screen the spins
    // stop at 479. The lower bound of 0 matters when a side is 0, since -1 would turn into a huge
    // number in the cast to uint32_t below.
    int most = std::max(0, std::min(context().Width(), context().Height()) - 1);
    SpinRange diameters[] = {{mtr1::OuterDiameterSpin, 0, uint32_t(most)},
                             {mtr1::InnerDiameterSpin, 0, uint32_t(most)}};
    SetSpinRanges(*this, diameters, 2);
    return result;
  }
  // The six edits are exchanged here because no field row covers them. If one does not hold a
  // whole number, the method returns before the base exchange runs.
  bool DoDataExchange(plat::Exchange& dx) override {
    for (plat::CtrlId id : kGeometry) dx.Int(id, Num(id), sheet_text::kWholeNumber);
    if (!dx.ok()) return false;
    return COtherPage::DoDataExchange(dx);
  }

 protected:
  // Equal diameters pass, as only an inner diameter larger than the outer one is refused. Both
  // angles may be 0 or 360, and they are not compared with each other, so a start angle beyond the
  // end angle is accepted.
  bool Checks(plat::Exchange& dx) override {
    if (Num(mtr1::OuterDiameter) < Num(mtr1::InnerDiameter))
      return dx.Fail(other_text::kDiameters, mtr1::OuterDiameter);
    if (Num(mtr1::StartAngle) < 0 || Num(mtr1::StartAngle) > 360)
      return dx.Fail(other_text::kStartAngle, mtr1::StartAngle);
    if (Num(mtr1::EndAngle) < 0 || Num(mtr1::EndAngle) > 360) return dx.Fail(other_text::kEndAngle, mtr1::EndAngle);
    return true;
  }

 private:
  // The sector as loaded, written back untouched while the six edits still match loaded_.
  RingSector ring_{};
  // The edits' values at the last Load, in the order of kGeometry.
  std::array<int, 6> loaded_{};
};

// ---- Pipe (132-byte record) ------------------------------------------------------------------------

constexpr FieldMap kPip0Fields[] = {kNameRow,
                                    {pip0::ActionNormal, Bind::Radio, pipe_rec::kAction},
                                    {pip0::Thickness1, Bind::Radio, pipe_rec::kThickness},
                                    {pip0::InitialOff, Bind::Radio, pipe_rec::kInitialPhase}};
constexpr EditLimit kPip0Limits[] = {{pip0::Name, 8, 0}};
const PageDef kPip0{.templateId = ctl::dlg::PipeAttribute,
                    .fields = kPip0Fields,
                    .limits = kPip0Limits};

// Adds only the name check; the radio fields of the page are covered by its table.
class CCtrlPIP0 : public COtherPage {
 public:
  using COtherPage::COtherPage;

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

// Point rows: X edit, X spin, Y edit, Y spin, and the row's three labels.
struct PointRow {
  // The initialisers below name these members, and C++ requires them to be named in the order
  // declared here.
  plat::CtrlId xEdit, xSpin, yEdit, ySpin, label, xLabel, yLabel;
};
// Row i belongs to point i + 1 on the dialog, and EnablePassedPoints relies on that order when it
// compares i with the count.
constexpr PointRow kRows[8] = {
    {.xEdit = pip1::Point1X, .xSpin = pip1::Point1XSpin, .yEdit = pip1::Point1Y, .ySpin = pip1::Point1YSpin,
     .label = pip1::Point1Label, .xLabel = pip1::Point1XLabel, .yLabel = pip1::Point1YLabel},
    {.xEdit = pip1::Point2X, .xSpin = pip1::Point2XSpin, .yEdit = pip1::Point2Y, .ySpin = pip1::Point2YSpin,
     .label = pip1::Point2Label, .xLabel = pip1::Point2XLabel, .yLabel = pip1::Point2YLabel},
    {.xEdit = pip1::Point3X, .xSpin = pip1::Point3XSpin, .yEdit = pip1::Point3Y, .ySpin = pip1::Point3YSpin,
     .label = pip1::Point3Label, .xLabel = pip1::Point3XLabel, .yLabel = pip1::Point3YLabel},
    {.xEdit = pip1::Point4X, .xSpin = pip1::Point4XSpin, .yEdit = pip1::Point4Y, .ySpin = pip1::Point4YSpin,
     .label = pip1::Point4Label, .xLabel = pip1::Point4XLabel, .yLabel = pip1::Point4YLabel},
    {.xEdit = pip1::Point5X, .xSpin = pip1::Point5XSpin, .yEdit = pip1::Point5Y, .ySpin = pip1::Point5YSpin,
     .label = pip1::Point5Label, .xLabel = pip1::Point5XLabel, .yLabel = pip1::Point5YLabel},
    {.xEdit = pip1::Point6X, .xSpin = pip1::Point6XSpin, .yEdit = pip1::Point6Y, .ySpin = pip1::Point6YSpin,
     .label = pip1::Point6Label, .xLabel = pip1::Point6XLabel, .yLabel = pip1::Point6YLabel},
    {.xEdit = pip1::Point7X, .xSpin = pip1::Point7XSpin, .yEdit = pip1::Point7Y, .ySpin = pip1::Point7YSpin,
     .label = pip1::Point7Label, .xLabel = pip1::Point7XLabel, .yLabel = pip1::Point7YLabel},
    {.xEdit = pip1::Point8X, .xSpin = pip1::Point8XSpin, .yEdit = pip1::Point8Y, .ySpin = pip1::Point8YSpin,
     .label = pip1::Point8Label, .xLabel = pip1::Point8XLabel, .yLabel = pip1::Point8YLabel},
};
// Word `word` (kPointX or kPointY) of the pipe's point i.
constexpr size_t PipePoint(size_t i, size_t word) { return pipe_rec::kPoints + 4 * i + word; }
// All eight points are bound whatever the count is, so the coordinates of unused rows have fields
// too. Each point takes four bytes: Point3X is PipePoint(2, kPointX), which lies 8 bytes past the
// X word of the first point.
constexpr FieldMap kPip1Fields[] = {
    {pip1::PassedPoints, Bind::Int16, pipe_rec::kCount},
    {pip1::Point1X, Bind::Int16, PipePoint(0, kPointX)}, {pip1::Point1Y, Bind::Int16, PipePoint(0, kPointY)},
    {pip1::Point2X, Bind::Int16, PipePoint(1, kPointX)}, {pip1::Point2Y, Bind::Int16, PipePoint(1, kPointY)},
    {pip1::Point3X, Bind::Int16, PipePoint(2, kPointX)}, {pip1::Point3Y, Bind::Int16, PipePoint(2, kPointY)},
    {pip1::Point4X, Bind::Int16, PipePoint(3, kPointX)}, {pip1::Point4Y, Bind::Int16, PipePoint(3, kPointY)},
    {pip1::Point5X, Bind::Int16, PipePoint(4, kPointX)}, {pip1::Point5Y, Bind::Int16, PipePoint(4, kPointY)},
    {pip1::Point6X, Bind::Int16, PipePoint(5, kPointX)}, {pip1::Point6Y, Bind::Int16, PipePoint(5, kPointY)},
    {pip1::Point7X, Bind::Int16, PipePoint(6, kPointX)}, {pip1::Point7Y, Bind::Int16, PipePoint(6, kPointY)},
    {pip1::Point8X, Bind::Int16, PipePoint(7, kPointX)}, {pip1::Point8Y, Bind::Int16, PipePoint(7, kPointY)},
    {pip1::PipeColor, Bind::Color, pipe_rec::kColor},
    {pip1::InnerColorOff, Bind::Color, pipe_rec::kColorOff},
    {pip1::InnerColorOn1, Bind::Color, pipe_rec::kColorOn1},
    {pip1::InnerColorOn2, Bind::Color, pipe_rec::kColorOn2},
    {pip1::ImageOff, Bind::Radio, pipe_rec::kImage},
};
constexpr EditLimit kPip1Limits[] = {
    {pip1::PassedPoints, 4, kNumber},
    {pip1::Point1X, 4, kNumber}, {pip1::Point1Y, 4, kNumber},
    {pip1::Point2X, 4, kNumber}, {pip1::Point2Y, 4, kNumber},
    {pip1::Point3X, 4, kNumber}, {pip1::Point3Y, 4, kNumber},
    {pip1::Point4X, 4, kNumber}, {pip1::Point4Y, 4, kNumber},
    {pip1::Point5X, 4, kNumber}, {pip1::Point5Y, 4, kNumber},
    {pip1::Point6X, 4, kNumber}, {pip1::Point6Y, 4, kNumber},
    {pip1::Point7X, 4, kNumber}, {pip1::Point7Y, 4, kNumber},
    {pip1::Point8X, 4, kNumber}, {pip1::Point8Y, 4, kNumber},
};
// A pipe runs between at least two points and the dialog has eight rows. Checks applies the same
// limits to a typed count.
constexpr SpinRule kPip1Spins[] = {{.id = pip1::PassedPointsSpin, .lower = 2, .upperKind = Bound::Fixed, .upper = 8}};
constexpr ScreenSpin kPip1DotSpins[] = {
    DotSpin(pip1::Point1XSpin, false), DotSpin(pip1::Point2XSpin, false),
    DotSpin(pip1::Point3XSpin, false), DotSpin(pip1::Point4XSpin, false),
    DotSpin(pip1::Point5XSpin, false), DotSpin(pip1::Point6XSpin, false),
    DotSpin(pip1::Point7XSpin, false), DotSpin(pip1::Point8XSpin, false),
    DotSpin(pip1::Point1YSpin, true), DotSpin(pip1::Point2YSpin, true),
    DotSpin(pip1::Point3YSpin, true), DotSpin(pip1::Point4YSpin, true),
    DotSpin(pip1::Point5YSpin, true), DotSpin(pip1::Point6YSpin, true),
    DotSpin(pip1::Point7YSpin, true), DotSpin(pip1::Point8YSpin, true),
};
// Builds the list of controls to disable: 5 for the group and the count, then 7 for each of the 8
// rows, 5 + 56 = 61. If a control is added to the rows, the size must grow with it, both here and
// in kPip1RestrictedArray.
constexpr std::array<uint32_t, 61> PipeArrangementGroup() {
  std::array<uint32_t, 61> ids{pip1::ArrangementInformationGroup, pip1::PassedPointsLabel, pip1::PassedPoints,
                               pip1::PassedPointsSpin, pip1::PassedPointsUnitLabel};
  // The first five places are taken by the initialiser above, so the rows start at index 5.
  size_t n = 5;
  for (const PointRow& r : kRows)
    for (uint32_t id : {r.label, r.xLabel, r.xEdit, r.xSpin, r.yLabel, r.yEdit, r.ySpin}) ids[n++] = id;
  return ids;
}
// Being constexpr, this makes the compiler run the function, so an index past the end of the array
// is a build error. Too few ids would go unnoticed and leave zeros at the end.
constexpr std::array<uint32_t, 61> kPip1RestrictedArray = PipeArrangementGroup();
constexpr plat::CtrlId kPipeColors[] = {pip1::PipeColor, pip1::InnerColorOff, pip1::InnerColorOn1, pip1::InnerColorOn2};
// No restricted group is named here; CCtrlPIP1 disables it itself with kPip1RestrictedArray.
const PageDef kPip1{.templateId = ctl::dlg::PipeArrangementColor,
                    .fields = kPip1Fields,
                    .limits = kPip1Limits,
                    .spins = kPip1Spins,
                    .colorCombos = kPipeColors};

// Keeps the enabled coordinate rows in step with the number of points, both when the dialog opens
// and while the count is being edited.
class CCtrlPIP1 : public COtherPage {
 public:
  CCtrlPIP1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kPip1DotSpins}) {
    On(pip1::PassedPoints, plat::Notify::Changed, [this] { OnPassedPointsChange(); });
  }
  bool OnInitDialog() override {
    // Cleared before the base fills the edits, so a change notice from the count edit during
    // set-up does not touch the rows too early.
    setUp_ = false;
    bool result = COtherPage::OnInitDialog();
    if (!context().colors.colors) return result;
    // The final 0 disables the whole group, count edit included. EnablePassedPoints returns at
    // once in this mode, otherwise it would enable the first rows again.
    if (context().restricted)
      EnableDlgItems(*this, kPip1RestrictedArray.data(), int(kPip1RestrictedArray.size()), 0);
    // Run once by hand, because the notices that arrived during set-up were ignored.
    EnablePassedPoints();
    setUp_ = true;
    return result;
  }
  // Enables the coordinate edits and spins of the rows up to the count in the count edit.
  void EnablePassedPoints() {
    if (context().restricted) return;
    // Read from the edit's own text so that the rows follow what is being typed, before the value
    // has been exchanged or checked.
    int n = TextToLong(Item(pip1::PassedPoints).text());
    // With a count of 3, rows 0 to 2 are enabled and rows 3 to 7 disabled. A count of 0 or less
    // disables all eight and one above 8 enables them all, so an out-of-range entry needs no
    // special case here.
    for (int i = 0; i < 8; ++i) {
      const PointRow& r = kRows[i];
      // The row's labels are left out, so they keep their state when the count changes.
      uint32_t ids[] = {r.xEdit, r.xSpin, r.yEdit, r.ySpin};
      EnableDlgItems(*this, ids, 4, i < n ? 1 : 0);
    }
  }
  void OnPassedPointsChange() {
    if (setUp_) EnablePassedPoints();
  }

 protected:
  // Only the count is checked here; the coordinates are not compared with each other or with the
  // screen.
  bool Checks(plat::Exchange& dx) override {
    if (Num(pip1::PassedPoints) < 2 || Num(pip1::PassedPoints) > 8)
      return dx.Fail(other_text::kPassedPoints, pip1::PassedPoints);
    return true;
  }

 private:
  // True only once OnInitDialog has run to its end; until then OnPassedPointsChange does nothing.
  bool setUp_ = false;
};

// The pipe has its own table because it adds a choice of device type and has no filter field.
constexpr FieldMap kPip2Fields[] = {
    EnableRow(pipe_rec::kOperation),
    StationRow(pipe_rec::kOperation + kStation),
    DeviceRow(pipe_rec::kOperation + kDevice),
    {pip2::DeviceWord, Bind::Radio, pipe_rec::kDeviceType},
    {pip2::DataBin, Bind::Radio, pipe_rec::kDataType},
};
constexpr uint32_t kPip2Operation[] = {
    pip2::DeviceLabel,   pip2::StationNo,       pip2::StationNoSpin, pip2::DeviceEdit,
    pip2::DeviceSet,     pip2::DeviceTypeGroup, pip2::DeviceWord,    pip2::DeviceBit,
    pip2::DataTypeGroup, pip2::DataBin,         pip2::DataSignBin,   pip2::DataBcd};
// Uses the plain station limits where the other three controls use kFilterOpLimits, as there is no
// filter edit to limit.
const PageDef kPip2{.templateId = ctl::dlg::PipeOperationParameter,
                    .fields = kPip2Fields,
                    .limits = kStationLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = pip2::Enable,
                    .operation = kPip2Operation,
                    .buttons = kDeviceButton};

}  // namespace

// The pages are added in the order attribute, arrangement, operation, as on the other sheets here.
// The third needs no class of its own, since its tables describe all it does.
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

// Completes the stored record with the size of the pointer texture, looked up by the name in the
// record itself. The user never enters this size, so it is worked out anew on each call.
void CCtrlSLD::AfterStore(RecordBytes& rec) {
  uint32_t width = 0, height = 0;
  // The lookup is a service that may not be set; an empty one is treated like a texture that was
  // not found.
  const auto& find = GetOtherSheetServices().textureDataFile;
  std::optional<std::string> file =
      find ? find(RecText(rec, slider_rec::kPointer, slider_rec::kPointerNameSize)) : std::nullopt;
  // The file is dereferenced only if the lookup gave one. Both sizes are reset on failure, so a
  // read that filled in just one of them cannot leave half a size in the record; a missing texture
  // is stored as 0 by 0.
  if (!file || !ReadDataFileSize(width, height, *file)) width = height = 0;
  SetRecPt(rec, slider_rec::kPointerSize, Point16{int16_t(width), int16_t(height)});
}

// The meter uses the range page without rotation and its own ring page, then the same kind of
// operation page as the free control and the slider.
QX_SHEET_BASE(CCtrlMTR, kCtrlMeter) {
  AddCtrlPage<CCtrlMTR0>(kMtr0);
  AddCtrlPage<CCtrlMTR1>(kMtr1);
  AddCtrlPage<COtherPage>(kMtr2);
}

// The pipe's first page has no range, so it derives from COtherPage directly and not from
// CRangePage.
QX_SHEET_BASE(CCtrlPIP, kCtrlPipe) {
  AddCtrlPage<CCtrlPIP0>(kPip0);
  AddCtrlPage<CCtrlPIP1>(kPip1);
  AddCtrlPage<COtherPage>(kPip2);
}
