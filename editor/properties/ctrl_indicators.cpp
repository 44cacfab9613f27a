// The indicator sheets: number, character, clock and figure indicators. Their positions are in
// dots (no touch grid, no overlap test); number, character and clock share the layout of the
// Arrangement and color page.
#include <string>
#include <vector>

#include "editor/projectdata/registration_list.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/properties/page_input.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

// Messages the Checks overrides hand to dx.Fail, one for each range tested in this document:
// decimal position, figure count, head text number and head texture number. The last two use
// separate message ids although both concern a registration number.
constexpr uint32_t kPointOutside = msg::DecimalPointPositionOutside;
constexpr uint32_t kFiguresOutside = msg::NumberFiguresOutside;
constexpr uint32_t kTextNumberOutside = msg::RegistrationNoOutside;
constexpr uint32_t kTextureNumberOutside = msg::RegistrationNoOutside2;

// ---- Pieces the indicators share ------------------------------------------------------------

// The name and the ream step group have the same controls on the Attribute pages of the number,
// character and figure indicators.
namespace ream = ctl::NumberIndicatorAttribute;
// kReamGroup, kReamSpins and kReamLimits are written once with the number page's ids and reused on
// the character and figure pages. That works only while the ids agree, so a renumbered resource
// stops the build here instead of binding the shared tables to the wrong controls. Two ids per
// page are compared, the group box and the Y interval spin.
static_assert(ctl::CharacterIndicatorAttribute::ReamStepGroup == ream::ReamStepGroup &&
              ctl::CharacterIndicatorAttribute::IntervalYSpin == ream::IntervalYSpin &&
              ctl::FigureIndicatorAttribute::ReamStepGroup == ream::ReamStepGroup &&
              ctl::FigureIndicatorAttribute::IntervalYSpin == ream::IntervalYSpin);
// Includes the labels and captions as well as the edits and spins, so that the ream group is
// treated as a whole wherever a page names it as restricted.
constexpr uint32_t kReamGroup[] = {ream::ReamStepGroup, ream::ReamIntervalXLabel, ream::ReamX,
                                   ream::ReamXSpin,     ream::ReamXCaption,       ream::IntervalX,
                                   ream::IntervalXSpin, ream::IntervalXCaption,   ream::ReamIntervalYLabel,
                                   ream::ReamY,         ream::ReamYSpin,          ream::ReamYCaption,
                                   ream::IntervalY,     ream::IntervalYSpin,      ream::IntervalYCaption};
// A count of reams starts at 1, because there is at least the indicator itself, while an interval
// may be 0. The upper ends are given as a span plus an adjustment, not as fixed numbers, which is
// why these are DotSpin rows and not SpinRule rows.
constexpr DotSpin kReamSpins[] = {{.id = ream::ReamXSpin, .lower = 1, .span = Span::W8, .add = 0},
                                  {.id = ream::ReamYSpin, .lower = 1, .span = Span::H16, .add = 0},
                                  {.id = ream::IntervalXSpin, .lower = 0, .span = Span::W, .add = -1},
                                  {.id = ream::IntervalYSpin, .lower = 0, .span = Span::H, .add = -1}};
// Used as it stands by the character and figure Attribute pages, whose edits are just the name and
// the four ream values. The number page has one more edit and so carries its own copy of these
// rows in kNum0Limits.
constexpr EditLimit kReamLimits[] = {{ream::Name, 8, 0},
                                     {ream::ReamX, 3, kNumber},
                                     {ream::ReamY, 3, kNumber},
                                     {ream::IntervalX, 3, kNumber},
                                     {ream::IntervalY, 3, kNumber}};

// ---- Number indicator (164 bytes) ------------------------------------------------------------

namespace num = number_rec;
namespace num0 = ctl::NumberIndicatorAttribute;
namespace num1 = ctl::NumberIndicatorArrangementColor;
namespace num2 = ctl::NumberIndicatorOperationParameter;

// Offsets are built in two steps: the start of a block in the number record, then the place inside
// that block. The inner offsets such as kReamX are shared with the character and figure records,
// so changing one moves the field in all three. A Radio row names one button and stands for its
// whole group.
constexpr FieldMap kNum0Fields[] = {
    kNameRow,
    {num0::ReamX, Bind::Int16, num::kReam + kReamX},
    {num0::ReamY, Bind::Int16, num::kReam + kReamY},
    {num0::IntervalX, Bind::Int16, num::kReam + kIntervalX},
    {num0::IntervalY, Bind::Int16, num::kReam + kIntervalY},
    {num0::ActionNormal, Bind::Radio, num::kAction},
    {num0::PointFixed, Bind::Radio, num::kDecimalPoint},
    {num0::PointPosition, Bind::Int16, num::kDecimals},
    {num0::FontHalf, Bind::Radio, num::kFont},
    {num0::ZeroPadding, Bind::Flag, num::kZeroPadding},
    {num0::CardinalBin, Bind::Radio, num::kCardinal},
};
// The first five rows repeat kReamLimits, since a page takes a single limits table. A change to
// the name or ream lengths has to be made in both places.
constexpr EditLimit kNum0Limits[] = {{num0::Name, 8, 0},
                                     {num0::ReamX, 3, kNumber},
                                     {num0::ReamY, 3, kNumber},
                                     {num0::IntervalX, 3, kNumber},
                                     {num0::IntervalY, 3, kNumber},
                                     {num0::PointPosition, 3, kNumber}};
// The range 0 to 24 is repeated in CCtrlNUM0::Checks, because a spin range does not limit what is
// typed. The edit accepts three characters, so 25 or 999 can be entered and is stopped only by the
// check.
constexpr SpinRule kNum0Spins[] = {{.id = num0::PointPositionSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 24}};
// Only the ream controls are restricted here. Action, font, decimal point and cardinal stay
// outside that list. The ream spins go in as dotSpins, apart from the decimal position spin with
// its fixed end.
const GraphPageDef kNum0{.page = {.templateId = ctl::dlg::NumberIndicatorAttribute,
                                  .fields = kNum0Fields,
                                  .limits = kNum0Limits,
                                  .spins = kNum0Spins,
                                  .restricted = kReamGroup},
                         .dotSpins = kReamSpins};

// Fore and back colors sit inside the background block together with the tile, which is not bound
// here but through kNum1Extras. Size, rotation and image are also left to the extras, so this
// table alone does not show the whole page.
constexpr FieldMap kNum1Fields[] = {
    {num1::NumberColor, Bind::Color, num::kCharColor},
    {num1::BaseX, Bind::Int16, num::kBase + kPointX},
    {num1::BaseY, Bind::Int16, num::kBase + kPointY},
    {num1::Figures, Bind::Int16, num::kLength},
    {num1::Interval, Bind::Int16, num::kInterval},
    {num1::Forehand, Bind::Color, num::kBackground + kFore},
    {num1::Back, Bind::Color, num::kBackground + kBack},
};
// Fields that the plain Bind kinds do not cover. The two sizes and the rotation are choices from
// numbered lists, and the character and clock pages use the same list numbers 4, 5 and 3 for the
// same controls. The image is an Extra::Float here, whereas the character page binds its image as
// text.
constexpr ExtraField kNum1Extras[] = {
    {.ctrl = num1::SizeX, .kind = Extra::Choice, .offset = num::kScaleX, .list = 4},
    {.ctrl = num1::SizeY, .kind = Extra::Choice, .offset = num::kScaleY, .list = 5},
    {.ctrl = num1::Rotation, .kind = Extra::Choice, .offset = num::kRotation, .list = 3},
    {num1::Tile, Extra::Tile, num::kBackground + kTile},
    {num1::Image, Extra::Float, num::kImage}};
constexpr EditLimit kNum1Limits[] = {
    {num1::BaseX, 4, kNumber}, {num1::BaseY, 4, kNumber}, {num1::Figures, 4, kNumber}, {num1::Interval, 4, kNumber}};
// Figures has a fixed upper end and therefore sits here, while the base point and interval depend
// on a span and sit in kNum1DotSpins. The limits 1 and 24 must stay equal to those in
// CCtrlNUM1::Checks.
constexpr SpinRule kNum1Spins[] = {{.id = num1::FiguresSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 24}};
// Base positions count from 0, so the last usable one is a dot less than the span: with a width of
// 640 the X spin would end at 639. The interval stops 16 below the width.
constexpr DotSpin kNum1DotSpins[] = {{.id = num1::BaseXSpin, .lower = 0, .span = Span::W, .add = -1},
                                     {.id = num1::BaseYSpin, .lower = 0, .span = Span::H, .add = -1},
                                     {.id = num1::IntervalSpin, .lower = 0, .span = Span::W, .add = -16}};
// Covers the arrangement group down to size and rotation. The color, tile and image controls are
// left out on purpose of the table, so a restriction on the arrangement does not reach them.
constexpr uint32_t kNum1Restricted[] = {
    num1::ArrangementInformationGroup, num1::BasePointLabel, num1::BaseXLabel, num1::BaseX, num1::BaseXSpin,
    num1::BaseYLabel, num1::BaseY, num1::BaseYSpin, num1::LengthIntervalLabel, num1::Figures, num1::FiguresSpin,
    num1::FiguresCaption, num1::Interval, num1::IntervalSpin, num1::IntervalCaption, num1::SizeLabel, num1::SizeXLabel,
    num1::SizeX, num1::SizeYLabel, num1::SizeY, num1::RotationLabel, num1::Rotation};
// The same three controls that kNum1Fields binds as Bind::Color. A new color field needs an entry
// in both tables.
constexpr plat::CtrlId kNum1Colors[] = {num1::NumberColor, num1::Forehand, num1::Back};
const GraphPageDef kNum1{.page = {.templateId = ctl::dlg::NumberIndicatorArrangementColor,
                                  .fields = kNum1Fields,
                                  .limits = kNum1Limits,
                                  .spins = kNum1Spins,
                                  .restricted = kNum1Restricted,
                                  .colorCombos = kNum1Colors},
                         .extras = kNum1Extras,
                         .dotSpins = kNum1DotSpins};

// The three helper rows take only an offset, so the control ids for enable, station and device
// come from the helpers and are the same on the number, character and figure operation pages. The
// filter row is spelled out because text also needs its size in the record and a length limit, and
// that limit of 30 matches the one in kNum2Limits.
constexpr FieldMap kNum2Fields[] = {
    EnableRow(num::kOperation),
    StationRow(num::kOperation + kStation),
    DeviceRow(num::kOperation + kDevice),
    {num2::DeviceTypeWord, Bind::Radio, num::kDeviceType},
    {num2::EndianLittle, Bind::Radio, num::kEndian},
    {num2::DataTypeBin, Bind::Radio, num::kDataType},
    {.ctrl = num2::Filter, .bind = Bind::Text, .offset = num::kFilter, .size = kFilterSize, .limit = 30},
};
constexpr EditLimit kNum2Limits[] = {{num2::Station, 3, kNumber}, {num2::DeviceEdit, 15, 0}, {num2::Filter, 30, 0}};
// The controls that belong to the operation. The Enable box is not among them: it governs this
// list through enableBox, and if it were listed it would be subject to its own state. All buttons
// of a radio group appear here, although the field table names just one of each.
constexpr uint32_t kNum2Operation[] = {num2::StationDeviceLabel,
                                       num2::Station,
                                       num2::StationSpin,
                                       num2::DeviceEdit,
                                       num2::DeviceKeyboard,
                                       num2::DeviceTypeGroup,
                                       num2::DeviceTypeWord,
                                       num2::DeviceTypeDoubleWord,
                                       num2::EndianGroup,
                                       num2::EndianLittle,
                                       num2::EndianBig,
                                       num2::DataTypeGroup,
                                       num2::DataTypeBin,
                                       num2::DataTypeSignBin,
                                       num2::DataTypeBcd,
                                       num2::FilterLabel,
                                       num2::Filter};
// Station is the only spin on this page, so the shared kStationSpin is enough. The character and
// figure pages have further spins and must put their station row into a table of their own.
const GraphPageDef kNum2{.page = {.templateId = ctl::dlg::NumberIndicatorOperationParameter,
                                  .fields = kNum2Fields,
                                  .limits = kNum2Limits,
                                  .spins = kStationSpin,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = num2::Enable,
                                  .operation = kNum2Operation,
                                  .buttons = kDeviceButton}};

// Attribute page of the number indicator. It needs more than CReamPage offers because of the
// decimal position.
class CCtrlNUM0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  // Stops at the first failure, so the user gets one message at a time: name, then reams, then
  // decimal position.
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx) || !CheckReams(dx)) return false;
    // Both ends are allowed: 0 and 24 pass, 25 fails. The test does not look at the PointFixed
    // choice, so the position must be in range whichever decimal point mode is selected.
    if (Num(num0::PointPosition) < 0 || Num(num0::PointPosition) > 24)
      return dx.Fail(kPointOutside, num0::PointPosition);
    return true;
  }
};

// Adds the figure count test to the Arrangement and color page. The character and clock
// counterparts have no such count and use CGraphPage directly.
class CCtrlNUM1 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  // Tests the figure count and nothing else; base point and interval get no test of their own
  // here.
  bool Checks(plat::Exchange& dx) override {
    // The edit takes four characters, more than the range needs, so typed values must be tested. 1
    // and 24 pass, while 0 and 25 fail with the Figures edit named as the control at fault.
    if (Num(num1::Figures) < 1 || Num(num1::Figures) > 24) return dx.Fail(kFiguresOutside, num1::Figures);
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

// For an Attribute page that has a name but no ream group. The clock page derives from it, since
// running CheckReams there would refer to controls its template tables do not mention.
class CNamePage : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckName(dx); }
};

// ---- Character indicator (208 bytes) ----------------------------------------------------------

namespace str = character_rec;
namespace str0 = ctl::CharacterIndicatorAttribute;
namespace str1 = ctl::CharacterIndicatorArrangementColor;
namespace str2 = ctl::CharacterIndicatorOperationParameter;

// The name and ream rows have the same form as in kNum0Fields, but with offsets from the character
// record. Swapping str:: for num:: would still compile and would read and write the wrong bytes.
constexpr FieldMap kStr0Fields[] = {
    kNameRow,
    {str0::ReamX, Bind::Int16, str::kReam + kReamX},
    {str0::ReamY, Bind::Int16, str::kReam + kReamY},
    {str0::IntervalX, Bind::Int16, str::kReam + kIntervalX},
    {str0::IntervalY, Bind::Int16, str::kReam + kIntervalY},
    {str0::ActionNormal, Bind::Radio, str::kAction},
    {str0::DirectionHorizontal, Bind::Radio, str::kStroke},
    {str0::FormatLeft, Bind::Radio, str::kFormat},
};
// There is no spins table because all four spins on this page depend on a span and come from
// kReamSpins.
const GraphPageDef kStr0{.page = {.templateId = ctl::dlg::CharacterIndicatorAttribute,
                                  .fields = kStr0Fields,
                                  .limits = kReamLimits,
                                  .restricted = kReamGroup},
                         .dotSpins = kReamSpins};

// LengthX and IntervalX here describe the characters within one indicator. They are separate from
// the ream intervals on the Attribute page and have their own offsets in the record.
constexpr FieldMap kStr1Fields[] = {
    {str1::BaseX, Bind::Int16, str::kBase + kPointX},
    {str1::BaseY, Bind::Int16, str::kBase + kPointY},
    {str1::LengthX, Bind::Int16, str::kLengthX},
    {str1::IntervalX, Bind::Int16, str::kIntervalX},
    {str1::LengthY, Bind::Int16, str::kLengthY},
    {str1::IntervalY, Bind::Int16, str::kIntervalY},
    {str1::CharacterColor, Bind::Color, str::kCharColor},
    {str1::Forehand, Bind::Color, str::kBackground + kFore},
    {str1::Back, Bind::Color, str::kBackground + kBack},
    {.ctrl = str1::Image, .bind = Bind::Text, .offset = str::kImage, .size = str::kImageSize, .limit = 80},
};
constexpr ExtraField kStr1Extras[] = {
    {.ctrl = str1::SizeX, .kind = Extra::Choice, .offset = str::kScaleX, .list = 4},
    {.ctrl = str1::SizeY, .kind = Extra::Choice, .offset = str::kScaleY, .list = 5},
    {.ctrl = str1::Rotation, .kind = Extra::Choice, .offset = str::kRotation, .list = 3},
    {str1::Tile, Extra::Tile, str::kBackground + kTile}};
// The 80 for the image repeats the limit in kStr1Fields; the two should change together, and
// neither may outgrow kImageSize in the record.
constexpr EditLimit kStr1Limits[] = {{str1::Image, 80, 0},         {str1::BaseX, 4, kNumber},
                                     {str1::BaseY, 4, kNumber},     {str1::LengthX, 4, kNumber},
                                     {str1::IntervalX, 4, kNumber}, {str1::LengthY, 4, kNumber},
                                     {str1::IntervalY, 4, kNumber}};
// Lengths start at 1 and use the W8 and H16 spans without adjustment, like the ream counts.
// Intervals start at 0 and end 16 below the width or 32 below the height.
constexpr DotSpin kStr1DotSpins[] = {{.id = str1::BaseXSpin, .lower = 0, .span = Span::W, .add = -1},
                                     {.id = str1::BaseYSpin, .lower = 0, .span = Span::H, .add = -1},
                                     {.id = str1::LengthXSpin, .lower = 1, .span = Span::W8, .add = 0},
                                     {.id = str1::IntervalXSpin, .lower = 0, .span = Span::W, .add = -16},
                                     {.id = str1::LengthYSpin, .lower = 1, .span = Span::H16, .add = 0},
                                     {.id = str1::IntervalYSpin, .lower = 0, .span = Span::H, .add = -32}};
// Both length and interval rows are restricted together with base point, size and rotation. Image,
// tile and colors are left out, as on the number page.
constexpr uint32_t kStr1Restricted[] = {str1::ArrangementInformationGroup,
                                        str1::BasePointLabel,
                                        str1::BaseXLabel,
                                        str1::BaseX,
                                        str1::BaseXSpin,
                                        str1::BaseYLabel,
                                        str1::BaseY,
                                        str1::BaseYSpin,
                                        str1::LengthIntervalXLabel,
                                        str1::LengthX,
                                        str1::LengthXSpin,
                                        str1::LengthXCaption,
                                        str1::IntervalX,
                                        str1::IntervalXSpin,
                                        str1::IntervalXCaption,
                                        str1::LengthIntervalYLabel,
                                        str1::LengthY,
                                        str1::LengthYSpin,
                                        str1::LengthYCaption,
                                        str1::IntervalY,
                                        str1::IntervalYSpin,
                                        str1::IntervalYCaption,
                                        str1::SizeLabel,
                                        str1::SizeXLabel,
                                        str1::SizeX,
                                        str1::SizeYLabel,
                                        str1::SizeY,
                                        str1::RotationLabel,
                                        str1::Rotation};
constexpr plat::CtrlId kStr1Colors[] = {str1::CharacterColor, str1::Forehand, str1::Back};
const GraphPageDef kStr1{.page = {.templateId = ctl::dlg::CharacterIndicatorArrangementColor,
                                  .fields = kStr1Fields,
                                  .limits = kStr1Limits,
                                  .restricted = kStr1Restricted,
                                  .colorCombos = kStr1Colors},
                         .extras = kStr1Extras,
                         .dotSpins = kStr1DotSpins};

// Continuous device count and head text number are Int16 fields next to the shared operation rows.
// Their ranges come from two places: kStr2Spins for the count, and CCtrlSTR2 for the head number.
constexpr FieldMap kStr2Fields[] = {
    EnableRow(str::kOperation),
    StationRow(str::kOperation + kStation),
    DeviceRow(str::kOperation + kDevice),
    {str2::ContinuousDevice, Bind::Int16, str::kContinuous},
    {str2::DataTypeBin, Bind::Radio, str::kDataType},
    {str2::HeadText, Bind::Int16, str::kHeadRegister},
};
constexpr EditLimit kStr2Limits[] = {{str2::Station, 3, kNumber},
                                     {str2::DeviceEdit, 15, 0},
                                     {str2::ContinuousDevice, 4, kNumber},
                                     {str2::HeadText, 4, kNumber}};
// HeadTextSpin is missing here because its upper end is not a constant; CCtrlSTR2::OnInitDialog
// sets it. 32767 is the largest value a signed 16-bit field can hold.
constexpr SpinRule kStr2Spins[] = {
    {.id = str2::StationSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999},
    {.id = str2::ContinuousDeviceSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 32767}};
// HeadTextSpin belongs in this list even though its range is set elsewhere, so that it follows the
// Enable box together with its edit.
constexpr uint32_t kStr2Operation[] = {str2::StationDeviceLabel, str2::Station,
                                       str2::StationSpin,        str2::DeviceEdit,
                                       str2::DeviceKeyboard,     str2::ContinuousDeviceLabel,
                                       str2::ContinuousDevice,   str2::ContinuousDeviceSpin,
                                       str2::DataTypeGroup,      str2::DataTypeBin,
                                       str2::DataTypeSignBin,    str2::DataTypeBcd,
                                       str2::HeadTextLabel,      str2::HeadText,
                                       str2::HeadTextSpin};
const GraphPageDef kStr2{.page = {.templateId = ctl::dlg::CharacterIndicatorOperationParameter,
                                  .fields = kStr2Fields,
                                  .limits = kStr2Limits,
                                  .spins = kStr2Spins,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = str2::Enable,
                                  .operation = kStr2Operation,
                                  .buttons = kDeviceButton}};

// Operation page whose head text number is bounded by a limit fetched while the program runs. Both
// the spin range and the check ask TextNumberLimit afresh, so neither keeps an old value.
class CCtrlSTR2 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;
  // Extends the table-driven setup with the one spin range that cannot be written in a table.
  bool OnInitDialog() override {
    // The base call has to come first, since the spin must exist before a range can be given to
    // it. Its result is returned unchanged.
    bool ok = CGraphPage::OnInitDialog();
    // The inner call yields something callable and the second call yields the number. std::max
    // keeps the range from turning upside down and keeps a negative limit from becoming a huge
    // unsigned value: a limit of 0 gives the range 1 to 1, a limit of 50 gives 1 to 50.
    SpinRange head{str2::HeadTextSpin, 1, uint32_t(std::max(1, TextNumberLimit()()))};
    SetSpinRanges(*this, &head, 1);
    return ok;
  }

 protected:
  // The head registration number is tested only while operation is enabled.
  bool Checks(plat::Exchange& dx) override {
    // With operation off the head number has no effect on the result, so a page with an unset
    // number can still be accepted.
    if (Num(str2::Enable) == 0) return true;
    // Uses the raw limit, without the floor of 1 that the spin has. With a limit of 50, 1 and 50
    // pass and 51 fails; with a limit of 0 no number passes while operation is enabled.
    if (Num(str2::HeadText) < 1 || Num(str2::HeadText) > TextNumberLimit()())
      return dx.Fail(kTextNumberOutside, str2::HeadText);
    return true;
  }
};

// ---- Clock indicator (80 bytes) ---------------------------------------------------------------

namespace clk = clock_rec;
namespace clk0 = ctl::ClockIndicatorAttribute;
namespace clk1 = ctl::ClockIndicatorArrangementColor;

// The format is kept in the record as text, not as an index into kClockFormats. Browse is
// therefore only a way to fill in the edit, and a format typed by hand is stored in the same way.
constexpr FieldMap kClk0Fields[] = {
    kNameRow,
    {clk0::ActionNormal, Bind::Radio, clk::kAction},
    {clk0::FontHalf, Bind::Radio, clk::kFont},
    {.ctrl = clk0::Format, .bind = Bind::Text, .offset = clk::kFormat, .size = clk::kFormatSize, .limit = 32}};
constexpr EditLimit kClk0Limits[] = {{clk0::Name, 8, 0}, {clk0::Format, 32, 0}};
// The clock has no ream group, so there are no restricted controls and no dot spins on this page.
const GraphPageDef kClk0{
    .page = {.templateId = ctl::dlg::ClockIndicatorAttribute,
             .fields = kClk0Fields,
             .limits = kClk0Limits}};

// Same layout as the number page without the figure count and the image. The clock record has its
// own offsets for the base, color and background blocks.
constexpr FieldMap kClk1Fields[] = {
    {clk1::BaseX, Bind::Int16, clk::kBase + kPointX},
    {clk1::BaseY, Bind::Int16, clk::kBase + kPointY},
    {clk1::CharacterColor, Bind::Color, clk::kCharColor},
    {clk1::Forehand, Bind::Color, clk::kBackground + kFore},
    {clk1::Back, Bind::Color, clk::kBackground + kBack},
    {clk1::Interval, Bind::Int16, clk::kInterval},
};
constexpr ExtraField kClk1Extras[] = {
    {.ctrl = clk1::SizeX, .kind = Extra::Choice, .offset = clk::kScaleX, .list = 4},
    {.ctrl = clk1::SizeY, .kind = Extra::Choice, .offset = clk::kScaleY, .list = 5},
    {.ctrl = clk1::Rotation, .kind = Extra::Choice, .offset = clk::kRotation, .list = 3},
    {clk1::Tile, Extra::Tile, clk::kBackground + kTile}};
constexpr EditLimit kClk1Limits[] = {
    {clk1::BaseX, 4, kNumber}, {clk1::BaseY, 4, kNumber}, {clk1::Interval, 4, kNumber}};
// Identical ranges to kNum1DotSpins, but with the clock page's ids. A change to the interval rule
// for one of them usually concerns the other.
constexpr DotSpin kClk1DotSpins[] = {{.id = clk1::BaseXSpin, .lower = 0, .span = Span::W, .add = -1},
                                     {.id = clk1::BaseYSpin, .lower = 0, .span = Span::H, .add = -1},
                                     {.id = clk1::IntervalSpin, .lower = 0, .span = Span::W, .add = -16}};
constexpr uint32_t kClk1Restricted[] = {
    clk1::ArrangementInformationGroup, clk1::BasePointLabel, clk1::BaseXLabel, clk1::BaseX, clk1::BaseXSpin,
    clk1::BaseYLabel, clk1::BaseY, clk1::BaseYSpin, clk1::IntervalLabel, clk1::Interval, clk1::IntervalSpin,
    clk1::IntervalCaption, clk1::SizeLabel, clk1::SizeXLabel, clk1::SizeX, clk1::SizeYLabel, clk1::SizeY,
    clk1::RotationLabel, clk1::Rotation};
constexpr plat::CtrlId kClk1Colors[] = {clk1::CharacterColor, clk1::Forehand, clk1::Back};
const GraphPageDef kClk1{.page = {.templateId = ctl::dlg::ClockIndicatorArrangementColor,
                                  .fields = kClk1Fields,
                                  .limits = kClk1Limits,
                                  .restricted = kClk1Restricted,
                                  .colorCombos = kClk1Colors},
                         .extras = kClk1Extras,
                         .dotSpins = kClk1DotSpins};

// Clock Attribute page: the name check comes from CNamePage, and this class adds the Browse
// button.
class CCtrlCLK0 : public CNamePage {
 public:
  // The constructor is written out instead of inherited because the click handler has to be
  // registered. The handler captures this, so it may run only while the page exists.
  CCtrlCLK0(const GraphPageDef& def, CCtrlSheet& sheet) : CNamePage(def, sheet) {
    OnClicked(clk0::FormatBrowse, [this] { OnBrowseFormat(); });
  }
  // "Browse(&B)...": the list of formats; the chosen one goes into the format edit.
  void OnBrowseFormat() {
    // Filled in table order without skipping any entry, so that a position in the picker's list is
    // also an index into kClockFormats. Sorting or filtering the texts would break the lookup
    // below.
    std::vector<std::string> texts;
    for (const ClockFormat& f : kClockFormats) texts.push_back(qxres::LoadString(f.listText));
    plat::Control& button = Item(clk0::FormatBrowse);
    plat::Rect r = ControlScreenRect(button);
    // The left and bottom edges of the button's screen rectangle are passed as the position, so
    // the picker is placed by the button and not by the dialog.
    CDlgBrowse picker(r.left, r.bottom, 2, texts);
    // A selection below 0 means there is no entry to use. It is ruled out before the cast to
    // size_t, and the last test keeps the index within the table. If any test fails, the format
    // stays as it was.
    if (picker.DoModal() == plat::kIdOk && picker.selected >= 0 && size_t(picker.selected) < std::size(kClockFormats)) {
      // The list text and the stored format are different strings: the user picks by the first,
      // and the second goes into the edit.
      std::string format = qxres::LoadString(kClockFormats[picker.selected].format);
      // The page's own value and the text in the control are set together. Updating just one would
      // leave the page and the screen showing different formats until the next exchange.
      Text(clk0::Format) = format;
      Item(clk0::Format).SetText(format);
    }
    // Runs after a cancel as well as after a choice. The clicked button gives up its default style
    // and the focus moves to the format edit, where the user can go on editing.
    button.ModifyStyle(plat::style::kDefault, 0);
    SetFocusTo(clk0::Format);
  }
};

// ---- Figure indicator (124 bytes) -------------------------------------------------------------

namespace fig = figure_rec;
namespace fig0 = ctl::FigureIndicatorAttribute;
namespace fig1 = ctl::FigureIndicatorArrangementColor;
namespace fig2 = ctl::FigureIndicatorOperationParameter;

// Trace is a plain flag, and rotation is missing because it is a list choice and sits in
// kFig0Extras.
constexpr FieldMap kFig0Fields[] = {
    kNameRow,
    {fig0::ReamX, Bind::Int16, fig::kReam + kReamX},
    {fig0::ReamY, Bind::Int16, fig::kReam + kReamY},
    {fig0::IntervalX, Bind::Int16, fig::kReam + kIntervalX},
    {fig0::IntervalY, Bind::Int16, fig::kReam + kIntervalY},
    {fig0::ActionNormal, Bind::Radio, fig::kAction},
    {fig0::Trace, Bind::Flag, fig::kTrace},
};
// The figure indicator has its rotation on the Attribute page, unlike the others, which have it
// under Arrangement and color. It uses the same list number 3.
constexpr ExtraField kFig0Extras[] = {
    {.ctrl = fig0::Rotation, .kind = Extra::Choice, .offset = fig::kRotation, .list = 3}};
// Combines the shared ream limits, group and spins with the figure's own rotation. Rotation is not
// part of kReamGroup and so is not restricted with the reams.
const GraphPageDef kFig0{.page = {.templateId = ctl::dlg::FigureIndicatorAttribute,
                                  .fields = kFig0Fields,
                                  .limits = kReamLimits,
                                  .restricted = kReamGroup},
                         .extras = kFig0Extras,
                         .dotSpins = kReamSpins};

// The image is a member name of up to 8 characters, far shorter than the character page's 80. It
// can be typed, or filled in through the select button in kFig1Buttons.
constexpr FieldMap kFig1Fields[] = {
    {fig1::Forehand, Bind::Color, fig::kBackground + kFore},
    {fig1::Back, Bind::Color, fig::kBackground + kBack},
    {.ctrl = fig1::Image, .bind = Bind::Text, .offset = fig::kImage, .size = kMemberNameSize, .limit = 8}};
// One DotRect row covers all four edges. It names only Left, so Top, Right and Bottom have no row
// of their own in either table, though they do have their own limits and spins.
constexpr ExtraField kFig1Extras[] = {{fig1::Left, Extra::DotRect, fig::kBox},
                                      {fig1::Tile, Extra::Tile, fig::kBackground + kTile}};
constexpr EditLimit kFig1Limits[] = {{fig1::Image, 8, 0},
                                     {fig1::Left, 4, kNumber},
                                     {fig1::Top, 4, kNumber},
                                     {fig1::Right, 4, kNumber},
                                     {fig1::Bottom, 4, kNumber}};
// Left and right share the width range, top and bottom the height range. The spins work
// independently: nothing in these rows keeps left below right or top below bottom.
constexpr DotSpin kFig1DotSpins[] = {{.id = fig1::LeftSpin, .lower = 0, .span = Span::W, .add = -1},
                                     {.id = fig1::RightSpin, .lower = 0, .span = Span::W, .add = -1},
                                     {.id = fig1::TopSpin, .lower = 0, .span = Span::H, .add = -1},
                                     {.id = fig1::BottomSpin, .lower = 0, .span = Span::H, .add = -1}};
// Ties the button to the edit that receives the chosen texture name, so the page needs no handler
// of its own.
constexpr ButtonRule kFig1Buttons[] = {{fig1::ImageSelect, ButtonAction::Texture, fig1::Image}};
constexpr plat::CtrlId kFig1Colors[] = {fig1::Forehand, fig1::Back};
const GraphPageDef kFig1{.page = {.templateId = ctl::dlg::FigureIndicatorArrangementColor,
                                  .fields = kFig1Fields,
                                  .limits = kFig1Limits,
                                  .restricted = kRectGroup,
                                  .buttons = kFig1Buttons,
                                  .colorCombos = kFig1Colors},
                         .extras = kFig1Extras,
                         .dotSpins = kFig1DotSpins};

constexpr FieldMap kFig2Fields[] = {
    EnableRow(fig::kOperation),
    StationRow(fig::kOperation + kStation),
    DeviceRow(fig::kOperation + kDevice),
    {fig2::ContinuousDevice, Bind::Int16, fig::kContinuous},
    {fig2::DataTypeBin, Bind::Radio, fig::kDataType},
    {fig2::HeadTexture, Bind::Int16, fig::kHeadRegister},
};
constexpr EditLimit kFig2Limits[] = {{fig2::Station, 3, kNumber},
                                     {fig2::DeviceEdit, 15, 0},
                                     {fig2::ContinuousDevice, 4, kNumber},
                                     {fig2::HeadTexture, 4, kNumber}};
// All three ranges are constants, including the texture number, so this page needs no OnInitDialog
// like the one in CCtrlSTR2.
constexpr SpinRule kFig2Spins[] = {
    {.id = fig2::StationSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999},
    {.id = fig2::ContinuousDeviceSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 32767},
    {.id = fig2::HeadTextureSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = kMaxTextureNumber}};
constexpr uint32_t kFig2Operation[] = {fig2::StationDeviceLabel, fig2::Station,
                                       fig2::StationSpin,        fig2::DeviceEdit,
                                       fig2::DeviceKeyboard,     fig2::ContinuousDeviceLabel,
                                       fig2::ContinuousDevice,   fig2::ContinuousDeviceSpin,
                                       fig2::DataTypeGroup,      fig2::DataTypeBin,
                                       fig2::DataTypeSignBin,    fig2::DataTypeBcd,
                                       fig2::HeadTextureLabel,   fig2::HeadTexture,
                                       fig2::HeadTextureSpin};
const GraphPageDef kFig2{.page = {.templateId = ctl::dlg::FigureIndicatorOperationParameter,
                                  .fields = kFig2Fields,
                                  .limits = kFig2Limits,
                                  .spins = kFig2Spins,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = fig2::Enable,
                                  .operation = kFig2Operation,
                                  .buttons = kDeviceButton}};

// Figure counterpart of CCtrlSTR2, with a fixed upper limit in place of one fetched at run time.
class CCtrlFIG2 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  // Only the head texture number is tested here, and only while operation is enabled.
  bool Checks(plat::Exchange& dx) override {
    if (Num(fig2::Enable) == 0) return true;
    // Uses the same constant as the spin in kFig2Spins, so typed and stepped values obey one
    // limit. The constant itself is still allowed, and 0 is refused.
    if (Num(fig2::HeadTexture) < 1 || Num(fig2::HeadTexture) > kMaxTextureNumber)
      return dx.Fail(kTextureNumberOutside, fig2::HeadTexture);
    return true;
  }
};

}  // namespace

// Each entry pairs the text shown in the picker with the format it stands for, both as string
// table ids. The order here is the order in the list. The size is written out, so a ninth entry
// would not compile, while a removed one would leave a zeroed entry that Browse still lists;
// change the 8 along with the entries.
const ClockFormat kClockFormats[8] = {{msg::N240000, msg::HM3}, {msg::N120000, msg::HM4}, {msg::N2400, msg::HM5}, {msg::N1200, msg::HM6},
                                      {msg::N24Hour00min00sec, msg::HhourMminSec}, {msg::N12Hour00min00sec, msg::UrMminSec}, {msg::N24Hour00min, msg::HhourMmin}, {msg::N12Hour00min, msg::UrMmin}};

// Pages are added in the order Attribute, Arrangement and color, Operation. The class given to
// AddCtrlPage decides which checks run, and the definition decides which controls and fields are
// used, so the two must belong together.
QX_SHEET_BASE(CCtrlNUM, kCtrlNumber) {
  AddCtrlPage<CCtrlNUM0>(kNum0);
  AddCtrlPage<CCtrlNUM1>(kNum1);
  // The operation page has no range test of its own, so the plain class is enough.
  AddCtrlPage<CGraphPage>(kNum2);
}
// Returns 0, as the other three sheets do. It is not the record size: the number record's 164
// bytes are not reported here.
size_t CCtrlNUM::RecordBlockSize() const { return 0; }

// The first page shares CReamPage with the figure sheet, and the last needs CCtrlSTR2 for the head
// text limit.
QX_SHEET_BASE(CCtrlSTR, kCtrlCharacter) {
  AddCtrlPage<CReamPage>(kStr0);
  AddCtrlPage<CGraphPage>(kStr1);
  AddCtrlPage<CCtrlSTR2>(kStr2);
}
size_t CCtrlSTR::RecordBlockSize() const { return 0; }

// Two pages only, since a clock has no operation settings.
QX_SHEET_BASE(CCtrlCLK, kCtrlClock) {
  AddCtrlPage<CCtrlCLK0>(kClk0);
  AddCtrlPage<CGraphPage>(kClk1);
}
size_t CCtrlCLK::RecordBlockSize() const { return 0; }

// The middle page has no checks of its own in this sheet; the ream checks come from the first page
// and the texture number check from the last.
QX_SHEET_BASE(CCtrlFIG, kCtrlFigure) {
  AddCtrlPage<CReamPage>(kFig0);
  AddCtrlPage<CGraphPage>(kFig1);
  AddCtrlPage<CCtrlFIG2>(kFig2);
}
size_t CCtrlFIG::RecordBlockSize() const { return 0; }
