// The lamp sheets: lamp, number lamp, character lamp and large character lamp. The three lamps
// with text keep their box in dots as entered and derive their layout words from it when stored.
#include <algorithm>

#include "editor/common/number_string.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/res/control_ids.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

namespace lam0 = ctl::LampAttribute;
namespace lam1 = ctl::LampArrangementColor;
namespace lam2 = ctl::LampOperationParameter;
namespace tnl0 = ctl::NumberLampAttribute;
namespace tnl1 = ctl::NumberLampArrangementColor;
namespace tnl2 = ctl::NumberLampOperationParameter;
namespace tsl0 = ctl::CharacterLampAttribute;
namespace tsb0 = ctl::LargeCharacterLampAttribute;
// The Arrangement and color and the Operation parameter pages serve both character lamps.
namespace tsl1 = ctl::CharacterLampLargeArrangementColor;
namespace tsl2 = ctl::CharacterLampLargeOperationParameter;

// The box in dots of the lamp's, the number lamp's and the character lamps' Arrangement and color
// pages, which are laid out alike.
constexpr ScreenSpin kBoxSpins[] = {DotSpin(ctl::BoxLeftSpin, false), DotSpin(ctl::BoxRightSpin, false),
                                    DotSpin(ctl::BoxTopSpin, true), DotSpin(ctl::BoxBottomSpin, true)};
// Keyed by the common ctl ids, so the lamp and the number lamp page can both use it. The character
// lamps' page has its own list, kTsl1Limits, because it also limits two texture names.
constexpr EditLimit kBoxLimits[] = {
    {ctl::BoxLeft, 4, kNumber}, {ctl::BoxTop, 4, kNumber}, {ctl::BoxRight, 4, kNumber}, {ctl::BoxBottom, 4, kNumber}};

// A page whose box rectangle (left, top, right, bottom at `offset`) is stored with ordered corners.
class CNormalizedBoxPage : public COtherPage {
 public:
  CNormalizedBoxPage(const PageDef& def, CCtrlSheet& sheet, Extras extras) : COtherPage(def, sheet, extras) {}
  // The base class writes the edits first, then the rectangle is read back from the record,
  // ordered and rewritten. The other way round, the base would put the unordered corners back.
  // With left 200 and right 40 entered, the record ends with left 40 and right 200. This works on
  // kControlPosition, so a page that uses this class has to map its box edits there.
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    Rect16 rc = RecRect(rec, kControlPosition);
    NormalizeRect16(rc);
    SetRecRect(rec, kControlPosition, rc);
  }
};

// ---- Lamp (108-byte record) -------------------------------------------------------------------

namespace lam = lamp_rec;
// A radio group is bound through one button's id, and the page holds the chosen index under that
// id.
constexpr FieldMap kLam0Fields[] = {
    kNameRow,
    {lam0::ReamX, Bind::Int16, lam::kReam + kReamX},
    {lam0::ReamY, Bind::Int16, lam::kReam + kReamY},
    {lam0::IntervalX, Bind::Int16, lam::kReam + kIntervalX},
    {lam0::IntervalY, Bind::Int16, lam::kReam + kIntervalY},
    {lam0::ActionNormal, Bind::Radio, lam::kAction},
    {lam0::ShapeRectangle, Bind::Radio, lam::kShape},
    {lam0::InitialOff, Bind::Radio, lam::kInitialPhase},
};
constexpr EditLimit kLam0Limits[] = {{lam0::Name, 8, 0},
                                     {lam0::ReamX, 3, kNumber},
                                     {lam0::ReamY, 3, kNumber},
                                     {lam0::IntervalX, 3, kNumber},
                                     {lam0::IntervalY, 3, kNumber}};
// Ream counts by the screen's width / 8 and height / 16; intervals in dots.
constexpr ScreenSpin kLam0Spins[] = {
    {.id = lam0::ReamXSpin, .lower = 1, .vertical = false, .divisor = 8, .add = 0},
    {.id = lam0::ReamYSpin, .lower = 1, .vertical = true, .divisor = 16, .add = 0},
    DotSpin(lam0::IntervalXSpin, false),
    DotSpin(lam0::IntervalYSpin, true),
};
// Covers the ream and interval edits together with their spins, labels and group frame. The name
// and the action, shape and initial phase radios are not in the list.
constexpr uint32_t kLam0Restricted[] = {
    lam0::ReamGroup,          lam0::ReamIntervalXLabel, lam0::ReamX,          lam0::ReamXSpin,
    lam0::ReamXLabel,         lam0::IntervalX,          lam0::IntervalXSpin,  lam0::IntervalXLabel,
    lam0::ReamIntervalYLabel, lam0::ReamY,              lam0::ReamYSpin,      lam0::ReamYLabel,
    lam0::IntervalY,          lam0::IntervalYSpin,      lam0::IntervalYLabel};
// There is no .spins entry because the ream and interval spins are ScreenSpin rules. CCtrlLAM0
// passes them to the base class through its extras instead.
const PageDef kLam0{.templateId = ctl::dlg::LampAttribute,
                    .fields = kLam0Fields,
                    .limits = kLam0Limits,
                    .restricted = kLam0Restricted};

constexpr FieldMap kLam1Fields[] = {
    {lam1::BoxLeft, Bind::Int16, lam::kBox + kRectLeft},
    {lam1::BoxTop, Bind::Int16, lam::kBox + kRectTop},
    {lam1::BoxRight, Bind::Int16, lam::kBox + kRectRight},
    {lam1::BoxBottom, Bind::Int16, lam::kBox + kRectBottom},
    {lam1::ColorOn, Bind::Color, lam::kColorOn},
    {lam1::ColorOff, Bind::Color, lam::kColorOff},
    {lam1::ImageOff, Bind::Radio, lam::kImage},
};
// These ids also have Bind::Color rows in kLam1Fields. A further colour control would need an
// entry in both tables.
constexpr plat::CtrlId kLam1Colors[] = {lam1::ColorOn, lam1::ColorOff};
// Adds nothing but the box spins to the normalizing page. Extras is filled by position: the second
// slot takes choice combos, the third text fields and the fourth screen spins, so the empty braces
// must stay in place.
class CCtrlLAM1 : public CNormalizedBoxPage {
 public:
  CCtrlLAM1(const PageDef& def, CCtrlSheet& sheet) : CNormalizedBoxPage(def, sheet, {{}, {}, {}, kBoxSpins}) {}
};
const PageDef kLam1{.templateId = ctl::dlg::LampArrangementColor,
                    .fields = kLam1Fields,
                    .limits = kBoxLimits,
                    .restricted = kRectGroup,
                    .colorCombos = kLam1Colors};

// The lamp has a single device, so the station and device rows name no control. The number and
// character lamps have two devices each and pass the ids explicitly.
constexpr FieldMap kLam2Fields[] = {EnableRow(lam::kOperation),
                                    StationRow(lam::kOperation + kStation),
                                    DeviceRow(lam::kOperation + kDevice),
                                    {lam2::DataBin, Bind::Radio, lam::kDataType}};
// The controls that belong to the operation. The Enable box itself is not among them; the page
// definition names it separately as .enableBox.
constexpr uint32_t kLam2Operation[] = {
    lam2::DeviceLabel, lam2::StationNo,   lam2::StationNoSpin,
    lam2::DeviceEdit,  lam2::DeviceSet,   lam2::DataTypeGroup,
    lam2::DataBin,     lam2::DataSignBin, lam2::DataBcd};
const PageDef kLam2{.templateId = ctl::dlg::LampOperationParameter,
                    .fields = kLam2Fields,
                    .limits = kStationLimits,
                    .spins = kStationSpin,
                    .restricted = kEnableBoxOnly,
                    .enableBox = lam2::Enable,
                    .operation = kLam2Operation,
                    .buttons = kDeviceButton};

class CCtrlLAM0 : public COtherPage {
 public:
  CCtrlLAM0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kLam0Spins}) {}

 protected:
  // The name is checked first and && stops at a failure, so the reams are not examined until the
  // name is accepted.
  bool Checks(plat::Exchange& dx) override { return CheckName(dx) && CheckReams(dx); }
};

// ---- Number lamp (160-byte record) ------------------------------------------------------------

namespace tnl = number_lamp_rec;
// In a Bind::Fixed row .size is the value to write, not a length, and .ctrl is 0 because no
// control is involved. The cardinal row moves only the raw word; CCtrlTNL0 translates it to and
// from the radio index.
constexpr FieldMap kTnl0Fields[] = {
    kNameRow,
    {tnl0::CardinalDec, Bind::Radio, tnl::kCardinal},
    // Words the sheet always writes: ream 1 by 1, intervals 0, digit size x1 by x2, digit gap 2.
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tnl::kReam + kReamX, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tnl::kReam + kReamY, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tnl::kScaleY, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tnl::kInterval, .size = 2},
};
constexpr EditLimit kTnl0Limits[] = {{tnl0::Name, 8, 0}};
const PageDef kTnl0{.templateId = ctl::dlg::NumberLampAttribute,
                    .fields = kTnl0Fields,
                    .limits = kTnl0Limits};

// The Figures3 row shares its word with CCtrlTNL1, which turns the stored length into a radio
// index on loading and back on storing. NumberImage is held as a 32-bit value, and that page's
// Checks narrows its range.
constexpr FieldMap kTnl1Fields[] = {
    {tnl1::ColorOff, Bind::Color, tnl::kColorOff},
    {tnl1::ColorOn, Bind::Color, tnl::kColorOn},
    {tnl1::BoxLeft, Bind::Int16, tnl::kBox + kRectLeft},
    {tnl1::BoxTop, Bind::Int16, tnl::kBox + kRectTop},
    {tnl1::BoxRight, Bind::Int16, tnl::kBox + kRectRight},
    {tnl1::BoxBottom, Bind::Int16, tnl::kBox + kRectBottom},
    {tnl1::Figures3, Bind::Radio, tnl::kLength},
    {tnl1::LampImageOff, Bind::Radio, tnl::kLampImage},
    {tnl1::NumberImage, Bind::Int32, tnl::kNumberImage},
};
// Besides the box controls this takes in the figures radios. The colours and both image choices
// are left out.
constexpr uint32_t kTnl1Restricted[] = {
    tnl1::ArrangementInformationGroup, tnl1::LeftTopLabel, tnl1::LeftXLabel,    tnl1::BoxLeft,
    tnl1::BoxLeftSpin,                 tnl1::TopYLabel,    tnl1::BoxTop,        tnl1::BoxTopSpin,
    tnl1::RightBottomLabel,            tnl1::RightXLabel,  tnl1::BoxRight,      tnl1::BoxRightSpin,
    tnl1::BottomYLabel,                tnl1::BoxBottom,    tnl1::BoxBottomSpin, tnl1::FiguresLabel,
    tnl1::Figures3,                    tnl1::Figures5};
constexpr plat::CtrlId kTnl1Colors[] = {tnl1::ColorOff, tnl1::ColorOn};
// The shared box limits have no entry for NumberImage, so its range is enforced in
// CCtrlTNL1::Checks.
const PageDef kTnl1{.templateId = ctl::dlg::NumberLampArrangementColor,
                    .fields = kTnl1Fields,
                    .limits = kBoxLimits,
                    .restricted = kTnl1Restricted,
                    .colorCombos = kTnl1Colors};

// Each device is a block with the station number first and the device kStationSize bytes behind
// it. The value device and the lamp device are two such blocks at separate offsets.
constexpr FieldMap kTnl2Fields[] = {
    EnableRow(tnl::kOperation),
    StationRow(tnl::kValueDevice, tnl2::ValueStationNo),
    DeviceRow(tnl::kValueDevice + kStationSize, tnl2::ValueDeviceEdit),
    StationRow(tnl::kLampDevice, tnl2::LampStationNo),
    DeviceRow(tnl::kLampDevice + kStationSize, tnl2::LampDeviceEdit),
    {tnl2::DataBin, Bind::Radio, tnl::kDataType},
};
constexpr EditLimit kTnl2Limits[] = {{tnl2::ValueStationNo, 3, kNumber},
                                     {tnl2::ValueDeviceEdit, 15, 0},
                                     {tnl2::LampStationNo, 3, kNumber},
                                     {tnl2::LampDeviceEdit, 15, 0}};
// The upper bound of 999 matches the three digits that kTnl2Limits allows in the station edits.
// Change both together.
constexpr SpinRule kTnl2Spins[] = {
    {.id = tnl2::ValueStationNoSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999},
    {.id = tnl2::LampStationNoSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999}};
// Each rule ties a button to the edit it serves, so the two device buttons cannot share one rule.
constexpr ButtonRule kTnl2Buttons[] = {{tnl2::ValueDeviceSet, ButtonAction::Keyboard, tnl2::ValueDeviceEdit},
                                       {tnl2::LampDeviceSet, ButtonAction::Keyboard, tnl2::LampDeviceEdit}};
constexpr uint32_t kTnl2Operation[] = {
    tnl2::ValueDeviceLabel, tnl2::ValueStationNo, tnl2::ValueStationNoSpin, tnl2::ValueDeviceEdit, tnl2::ValueDeviceSet,
    tnl2::LampDeviceLabel,  tnl2::LampStationNo,  tnl2::LampStationNoSpin,  tnl2::LampDeviceEdit,  tnl2::LampDeviceSet,
    tnl2::DataTypeGroup,    tnl2::DataBin,        tnl2::DataSignBin,        tnl2::DataBcd};
const PageDef kTnl2{.templateId = ctl::dlg::NumberLampOperationParameter,
                    .fields = kTnl2Fields,
                    .limits = kTnl2Limits,
                    .spins = kTnl2Spins,
                    .restricted = kEnableBoxOnly,
                    .enableBox = tnl2::Enable,
                    .operation = kTnl2Operation,
                    .buttons = kTnl2Buttons};

class CCtrlTNL0 : public COtherPage {
 public:
  using COtherPage::COtherPage;
  // The sign's radio pair keeps its index: 0 for DEC (signed), 1 for uDEC.
  void Load(RecordView rec) override {
    // The base class has to run first: the value it leaves for this radio is replaced on the next
    // line, and a later base call would undo that.
    COtherPage::Load(rec);
    // Only a stored 2 selects DEC. Any other word shows as uDEC, and Store then writes it back as
    // 3, so an unexpected value such as 0 becomes 3 once the sheet is stored.
    Num(tnl0::CardinalDec) = RecI16(rec, number_lamp_rec::kCardinal) == 2 ? 0 : 1;
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    // Overwrites the word at the offset the field map also uses, so it must follow the base call.
    // Index 0 gives 2 and index 1 gives 3, the reverse of Load.
    SetRecI16(rec, number_lamp_rec::kCardinal, Num(tnl0::CardinalDec) == 0 ? 2 : 3);
  }

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

// Derives from COtherPage directly, so this page does not order the corners as the lamp's page
// does. The box reaches LayoutNumberLamp through CCtrlTNL::AfterStore.
class CCtrlTNL1 : public COtherPage {
 public:
  CCtrlTNL1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, {}, kBoxSpins}) {}
  // The length's radio pair keeps its index: 0 for three figures, 1 for five.
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    // Lengths up to 3 select the first button and larger ones the second. A stored 4 therefore
    // shows as five figures and is written back as 5.
    Num(tnl1::Figures3) = RecI16(rec, number_lamp_rec::kLength) > 3 ? 1 : 0;
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    // Runs after the base class because both write the length word, and the figure count, not the
    // radio index, has to remain there.
    SetRecI16(rec, number_lamp_rec::kLength, Num(tnl1::Figures3) == 1 ? 5 : 3);
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    int v = Num(tnl1::NumberImage);
    // The limits are those of a signed 16-bit number and are inclusive: 32767 passes, 32768 fails.
    // A failure names the NumberImage edit.
    if (v < -32768 || v > 32767) return dx.Fail(other_text::kNumberImage, tnl1::NumberImage);
    return true;
  }
};

// ---- Character lamp (212-byte record) and large character lamp (176 bytes and its text) --------

namespace tsl = char_lamp_rec;
// The function radio needs no translation, so its index is the stored value. The four text lines
// have no rows here because they share one text field; CCtrlTSL0 splits and joins them.
constexpr FieldMap kTsl0Fields[] = {
    kNameRow,
    {tsl0::FunctionNone, Bind::Radio, tsl::kFunction},
    // Ream 1 by 1, intervals 0, the lines' format 1 (centred).
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsl::kReam + kReamX, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsl::kReam + kReamY, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsl::kFormat, .size = 1},
};
// The four edits of the display characters' lines, in order.
constexpr plat::CtrlId kLineEdits[] = {tsl0::Line1, tsl0::Line2, tsl0::Line3, tsl0::Line4};
constexpr EditLimit kTsl0Limits[] = {{tsl0::Name, 8, 0},
                                     {tsl0::Line1, 8, 0},
                                     {tsl0::Line2, 8, 0},
                                     {tsl0::Line3, 8, 0},
                                     {tsl0::Line4, 8, 0}};
const PageDef kTsl0{.templateId = ctl::dlg::CharacterLampAttribute,
                    .fields = kTsl0Fields,
                    .limits = kTsl0Limits};
// The edits take 8 characters each; a longer line loaded from a record is kept as it stands.
constexpr TextField kTsl0Texts[] = {{tsl0::Line1, 41}, {tsl0::Line2, 41}, {tsl0::Line3, 41}, {tsl0::Line4, 41}};
// The size counts the closing zero, so the longest text is one byte shorter, as CCtrlTSL0::Checks
// requires.
constexpr size_t kTslText = char_lamp_rec::kText, kTslTextSize = char_lamp_rec::kTextSize;

// Shows one record text in four edits. The record keeps the lines in a single field with CR
// between them: Load splits it through SplitLampLines, while Checks and Store both go through
// Joined.
class CCtrlTSL0 : public COtherPage {
 public:
  CCtrlTSL0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, kTsl0Texts, {}}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    std::string lines[4];
    SplitLampLines(lines, RecText(rec, kTslText, kTslTextSize));
    // Assigns the four edits even when the text has fewer lines, so nothing from an earlier record
    // stays visible. "AB\rCD" fills the first two and empties the others.
    for (int i = 0; i < 4; ++i) Text(kLineEdits[i]) = lines[i];
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    // Checks has measured the same Joined() result, so a text that passed there fits the field
    // here, including its zero.
    SetRecText(rec, kTslText, kTslTextSize, Joined());
  }

 protected:
  // The length belongs to the four lines together, so a failure is reported at the first line's
  // edit, whichever line is the long one.
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    // The joined lines must fit the record's field with their zero: the edits take 8 bytes each,
    // but a longer line kept from the record can make the whole too long.
    if (Joined().size() > kTslTextSize - 1) return dx.Fail(other_text::kTextLength, kLineEdits[0]);
    return true;
  }

 private:
  // Both the check and the store use this, so the length that is tested is the length that is
  // written. Keep them on the same function.
  std::string Joined() const {
    std::string joined;
    JoinCaptionLines(joined, Text(kLineEdits[0]), Text(kLineEdits[1]), Text(kLineEdits[2]), Text(kLineEdits[3]));
    return joined;
  }
};

// The Arrangement and color page of both character lamps (the same offsets in both records).
constexpr FieldMap kTsl1Fields[] = {
    {tsl1::ColorOff, Bind::Color, tsl::kColorOff},
    {tsl1::ColorOn, Bind::Color, tsl::kColorOn},
    {tsl1::BoxLeft, Bind::Int16, tsl::kBox + kRectLeft},
    {tsl1::BoxTop, Bind::Int16, tsl::kBox + kRectTop},
    {tsl1::BoxRight, Bind::Int16, tsl::kBox + kRectRight},
    {tsl1::BoxBottom, Bind::Int16, tsl::kBox + kRectBottom},
    {tsl1::FigureImageOff, Bind::Radio, tsl::kFigureImage},
    {tsl1::LampImageOff, Bind::Radio, tsl::kLampImage},
    {.ctrl = tsl1::TextureOff, .bind = Bind::Text, .offset = tsl::kTextureOff, .size = tsl::kTextureSize, .limit = 8},
    {.ctrl = tsl1::TextureOn, .bind = Bind::Text, .offset = tsl::kTextureOn, .size = tsl::kTextureSize, .limit = 8},
};
// Repeats the four box limits and adds the texture names. Their 8 characters agree with .limit in
// the texture rows of kTsl1Fields.
constexpr EditLimit kTsl1Limits[] = {{tsl1::BoxLeft, 4, kNumber},  {tsl1::BoxTop, 4, kNumber},
                                     {tsl1::BoxRight, 4, kNumber}, {tsl1::BoxBottom, 4, kNumber},
                                     {tsl1::TextureOn, 8, 0},      {tsl1::TextureOff, 8, 0}};
// Takes in the two magnification combos and their labels as well as the box controls. Colours,
// images and textures are not listed.
constexpr uint32_t kTsl1Restricted[] = {
    tsl1::ArrangementInformationGroup, tsl1::LeftTopLabel, tsl1::LeftXLabel,    tsl1::BoxLeft,
    tsl1::BoxLeftSpin,                 tsl1::TopYLabel,    tsl1::BoxTop,        tsl1::BoxTopSpin,
    tsl1::RightBottomLabel,            tsl1::RightXLabel,  tsl1::BoxRight,      tsl1::BoxRightSpin,
    tsl1::BottomYLabel,                tsl1::BoxBottom,    tsl1::BoxBottomSpin, tsl1::SizeLabel,
    tsl1::ScaleXLabel,                 tsl1::ScaleX,       tsl1::ScaleYLabel,   tsl1::ScaleY};
constexpr ButtonRule kTsl1Buttons[] = {{tsl1::TextureOffSelect, ButtonAction::Texture, tsl1::TextureOff},
                                       {tsl1::TextureOnSelect, ButtonAction::Texture, tsl1::TextureOn}};
constexpr plat::CtrlId kTsl1Colors[] = {tsl1::ColorOff, tsl1::ColorOn};
const PageDef kTsl1{.templateId = ctl::dlg::CharacterLampLargeArrangementColor,
                    .fields = kTsl1Fields,
                    .limits = kTsl1Limits,
                    .restricted = kTsl1Restricted,
                    .buttons = kTsl1Buttons,
                    .colorCombos = kTsl1Colors};
// The magnification combos: X as its size code, Y with its third entry for the half-height font.
constexpr ChoiceCombo kTsl1Combos[] = {{tsl1::ScaleX, 6}, {tsl1::ScaleY, 7}};
// The value the record's Y scale holds for the half-height font. The combo shows it as index 2, so
// Load and Store of CCtrlTSL1 must translate between the two.
constexpr int16_t kHalfHeight = 5;

// Serves both character lamp sheets and uses char_lamp_rec offsets for either record, so the scale
// words have to stay at the same place in both layouts. The scales have no rows in kTsl1Fields;
// this class alone moves them between page and record.
class CCtrlTSL1 : public COtherPage {
 public:
  CCtrlTSL1(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, kTsl1Combos, {}, kBoxSpins}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    Num(tsl1::ScaleX) = RecI16(rec, char_lamp_rec::kScaleX);
    int16_t y = RecI16(rec, char_lamp_rec::kScaleY);
    // A stored 5 becomes index 2, the half-height entry. Other codes are used as the index
    // unchanged, so 1 stays 1.
    Num(tsl1::ScaleY) = y == kHalfHeight ? 2 : y;
  }
  void Store(RecordSpan rec) const override {
    COtherPage::Store(rec);
    // Index 2 decides both words below. With X at index 3 and Y at index 2 the record gets Y 5 and
    // X 0, and the next Load shows X at its first entry: the chosen width is not kept.
    bool half = Num(tsl1::ScaleY) == 2;
    SetRecI16(rec, char_lamp_rec::kScaleY, half ? kHalfHeight : int16_t(Num(tsl1::ScaleY)));
    SetRecI16(rec, char_lamp_rec::kScaleX, half ? 0 : int16_t(Num(tsl1::ScaleX)));  // half height forces single width
  }
};

constexpr uint32_t kTsl2Operation[] = {
    tsl2::LightDeviceLabel, tsl2::LightStationNo, tsl2::LightStationNoSpin, tsl2::LightDeviceEdit, tsl2::LightDeviceSet,
    tsl2::FlashDeviceLabel, tsl2::FlashStationNo, tsl2::FlashStationNoSpin, tsl2::FlashDeviceEdit, tsl2::FlashDeviceSet};
constexpr EditLimit kTsl2Limits[] = {{tsl2::LightStationNo, 3, kNumber},
                                     {tsl2::LightDeviceEdit, 15, 0},
                                     {tsl2::FlashStationNo, 3, kNumber},
                                     {tsl2::FlashDeviceEdit, 15, 0}};
// As on the number lamp's page, 999 is the largest number the three-digit station edits can hold.
constexpr SpinRule kTsl2Spins[] = {
    {.id = tsl2::LightStationNoSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999},
    {.id = tsl2::FlashStationNoSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999}};
constexpr ButtonRule kTsl2Buttons[] = {{tsl2::LightDeviceSet, ButtonAction::Keyboard, tsl2::LightDeviceEdit},
                                       {tsl2::FlashDeviceSet, ButtonAction::Keyboard, tsl2::FlashDeviceEdit}};
// The character lamps' Operation parameter page: the enable word, the light and the flash
// device of a lamp whose record keeps them at its own offsets.
template <size_t Operation, size_t Light, size_t Flash>
constexpr FieldMap kLampOperationFields[5] = {
    EnableRow(Operation),
    StationRow(Light, tsl2::LightStationNo),
    DeviceRow(Light + kStationSize, tsl2::LightDeviceEdit),
    StationRow(Flash, tsl2::FlashStationNo),
    DeviceRow(Flash + kStationSize, tsl2::FlashDeviceEdit),
};
// Taking the array by reference fixes its length at five, so a field list of another size does not
// compile. Adding a row means changing the 5 here and in kLampOperationFields.
constexpr PageDef LampOperationPage(const FieldMap (&fields)[5]) {
  return {.templateId = ctl::dlg::CharacterLampLargeOperationParameter,
          .fields = fields,
          .limits = kTsl2Limits,
          .spins = kTsl2Spins,
          .restricted = kEnableBoxOnly,
          .enableBox = tsl2::Enable,
          .operation = kTsl2Operation,
          .buttons = kTsl2Buttons};
}
namespace tsb = large_lamp_rec;
// The two definitions differ only in record offsets; the controls, limits and buttons are the
// same. Using the wrong one would read and write the devices at the other record's places.
const PageDef kTsl2 = LampOperationPage(kLampOperationFields<tsl::kOperation, tsl::kLightDevice, tsl::kFlashDevice>);
const PageDef kTsb2 = LampOperationPage(kLampOperationFields<tsb::kOperation, tsb::kLightDevice, tsb::kFlashDevice>);

// The large lamp shares the character lamp's bytes 18 to 93.
constexpr FieldMap kTsb0Fields[] = {
    kNameRow,
    {tsb0::FunctionNone, Bind::Radio, tsl::kFunction},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsl::kReam + kReamX, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsl::kReam + kReamY, .size = 1},
    {.ctrl = 0, .bind = Bind::Fixed, .offset = tsl::kFormat, .size = 1},
};
// The characters the text edit lets the user type, and the most bytes the page takes of it.
constexpr uint32_t kTsbEditLimit = 2040;
constexpr uint16_t kTsbTextTaken = 4096;
// The edit counts a line break as two characters and the record as one. 1960 letters with 40
// breaks are 2040 characters in the edit and 2000 bytes once converted, which is just kTsbMaxText.
constexpr EditLimit kTsb0Limits[] = {{tsb0::Name, 8, 0}, {tsb0::DisplayText, kTsbEditLimit, 0}};
const PageDef kTsb0{.templateId = ctl::dlg::LargeCharacterLampAttribute,
                    .fields = kTsb0Fields,
                    .limits = kTsb0Limits};
// The whole edit is taken; the length checks then report a text too long for the record.
constexpr TextField kTsb0Texts[] = {{tsb0::DisplayText, kTsbTextTaken}};
constexpr size_t kTsbCount = large_lamp_rec::kTextBytes, kTsbText = large_lamp_rec::kText;
// The limits apply after the line breaks are reduced to single CRs. CCtrlTSB0::Checks accepts
// values equal to them and rejects larger ones.
constexpr size_t kTsbMaxText = 2000, kTsbMaxWidth = 128, kTsbMaxLines = 40;

// The display text has no row in the field map and this class has no Store of its own. The text
// may need a longer record than the span a page is given, so CCtrlTSB::AfterStore fetches it with
// StoredText and writes it.
class CCtrlTSB0 : public COtherPage {
 public:
  CCtrlTSB0(const PageDef& def, CCtrlSheet& sheet) : COtherPage(def, sheet, {{}, {}, kTsb0Texts, {}}) {}
  void Load(RecordView rec) override {
    COtherPage::Load(rec);
    // The stored count includes the closing zero, hence the upper bound of 2001 for 2000 bytes of
    // text. A negative count becomes 0 and 5000 becomes 2001, so a damaged word cannot ask for an
    // unbounded read.
    size_t count = std::clamp<int>(RecI16(rec, kTsbCount), 0, int(kTsbMaxText + 1));
    std::string shown;
    // The record separates lines with a lone CR, while the edit control needs CR and LF.
    // StoredText and Checks convert back.
    CrToCrLf(shown, RecText(rec, kTsbText, count));
    Text(tsb0::DisplayText) = shown;
  }
  // The record's text: single CR line breaks, one final line break dropped, at most 2000 bytes.
  std::string StoredText() const {
    std::string text;
    CrLfToCr(text, Text(tsb0::DisplayText));
    // Drops just one break: "A\r\r" becomes "A\r" and a lone "\r" becomes empty. The empty test
    // comes first because back() is undefined on an empty string.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Taking the smaller size matters, because resize with a larger number would pad the text with
    // zeros.
    text.resize(std::min(text.size(), kTsbMaxText));
    return text;
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    std::string text;
    CrLfToCr(text, Text(tsb0::DisplayText));
    // Measured with a final line break still in place, whereas StoredText drops it, so the stored
    // text is never longer than the one tested here.
    if (text.size() > kTsbMaxText) return dx.Fail(other_text::kTextLength, tsb0::DisplayText);
    // One word carries two results: the width in the low 16 bits and the number of lines in the
    // high 16. 0x00030014 means 3 lines with a width of 20.
    uint32_t m = MeasureTextLines(text);
    if ((m & 0xFFFF) > kTsbMaxWidth) return dx.Fail(other_text::kTextWidth, tsb0::DisplayText);
    if ((m >> 16) > kTsbMaxLines) return dx.Fail(other_text::kTextHeight, tsb0::DisplayText);
    return true;
  }
};

// Line gap 2 only for half-height characters in two or three lines.
void SetLineGap(RecordSpan rec) {
  // Reads what the record holds at this moment, so both AfterStore methods call this behind the
  // text fitting and ahead of the layout. It uses char_lamp_rec offsets for the large lamp too.
  int lines = RecI16(rec, char_lamp_rec::kLengthY);
  bool gap = RecI16(rec, char_lamp_rec::kScaleY) == kHalfHeight && (lines == 2 || lines == 3);
  // Writes the word in either case, so a gap left from an earlier setting is reset. Half height
  // with 3 lines gives 2; half height with 4 lines, or another scale with 2, gives 0.
  SetRecU16(rec, char_lamp_rec::kIntervalY, gap ? 2 : 0);
}

}  // namespace

// Cuts the text at each CR into at most four lines. Fewer lines leave the remaining strings empty,
// and whatever follows a fourth CR is dropped: "1\r2\r3\r4\r5" yields 1 to 4.
void SplitLampLines(std::string lines[4], std::string_view text) {
  // The loop below can stop early, so the strings are emptied first; otherwise the caller's old
  // contents would remain in the unused ones.
  for (int i = 0; i < 4; ++i) lines[i].clear();
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t cr = text.find('\r', start);
    lines[i] = std::string(text.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start));
    if (cr == std::string_view::npos) break;
    // After a final CR this equals the text's length. That is still a valid start: find reports
    // nothing and substr returns an empty string, so "AB\r" gives "AB" and an empty second line.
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

// The pages have no controls for the layout words, so they are worked out from the finished
// record, which by then holds the box and the number of figures.
void CCtrlTNL::AfterStore(RecordBytes& rec) { LayoutNumberLamp(rec); }

QX_SHEET_BASE(CCtrlTSL, kCtrlCharLamp) {
  AddCtrlPage<CCtrlTSL0>(kTsl0);
  AddCtrlPage<CCtrlTSL1>(kTsl1);
  AddCtrlPage<COtherPage>(kTsl2);
}

// The order matters: the text is fitted, the line gap is set from the resulting record, and the
// layout comes last so that it sees both.
void CCtrlTSL::AfterStore(RecordBytes& rec) {
  FitCharacterLampText(rec);
  SetLineGap(rec);
  LayoutCharacterLamp(rec);
}

// CCtrlTSB0 must remain the first page, because AfterStore casts Page(0) to it without a check.
// The second page is the character lamp's own definition; only the first and third are particular
// to this sheet.
QX_SHEET_BASE(CCtrlTSB, kCtrlLargeCharLamp) {
  AddCtrlPage<CCtrlTSB0>(kTsb0);
  AddCtrlPage<CCtrlTSL1>(kTsl1);
  AddCtrlPage<COtherPage>(kTsb2);
}

void CCtrlTSB::AfterStore(RecordBytes& rec) {
  // The record grows with its text: the buffer is cleared behind the fixed part and takes it.
  std::string text = static_cast<const CCtrlTSB0&>(Page(0)).StoredText();
  // Makes room for the fixed part, the text and one zero, and never shrinks the record. A text of
  // 10 bytes needs kTsbText + 11 bytes; a record already longer keeps its size.
  rec.resize(std::max(rec.size(), kTsbText + text.size() + 1));
  // Has to come after the resize, which may move the buffer, and before the copy, which it would
  // erase. It removes the rest of a longer old text and leaves the closing zero behind the new
  // one.
  std::fill(rec.begin() + kTsbText, rec.end(), uint8_t{0});
  std::copy(text.begin(), text.end(), rec.begin() + kTsbText);
  // The count includes the zero, so an empty text stores 1 and the longest stores 2001, which fits
  // 16 bits and agrees with the clamp in CCtrlTSB0::Load.
  SetRecI16(rec, kTsbCount, int16_t(text.size() + 1));
  // The same three steps as for the character lamp. They have to wait until the text and its count
  // are in the record.
  FitLargeCharacterLampText(rec);
  SetLineGap(rec);
  LayoutLargeCharacterLamp(rec);
}
