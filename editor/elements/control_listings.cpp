// The listings' rows of the first control kinds (ControlListing, control_listing.h): each kind's
// name and one-line form, the operation listing's header, the code ranges the listings check and
// the detailed lines by the record's field names (record_fields.h).
#include "editor/elements/control_listing.h"
#include "editor/res/message_ids.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_block;
using namespace listing;
namespace sw = switch_rec;
namespace sel = selector_rec;
namespace sp = special_switch_rec;
namespace num = number_rec;
namespace chr = character_rec;
namespace clk = clock_rec;
namespace fig = figure_rec;
namespace gr = graph_rec;
namespace plot = plot_rec;
namespace bar = bar_rec;
namespace brk = break_line_rec;
namespace band = band_rec;
namespace cir = circle_rec;
namespace fr = free_rec;
namespace sl = slider_rec;
namespace met = meter_rec;
namespace lamp = lamp_rec;
namespace pipe = pipe_rec;
namespace nl = number_lamp_rec;
namespace cl = char_lamp_rec;
namespace ll = large_lamp_rec;

}  // namespace

// The order here is the order of the printed lines, and Enable splits them: what stands above it
// is general, what stands below it is an operation field. The ream counts print as stored, but GU
// divides the intervals by the grid unit, so an interval of 64 dots at a unit of 16 prints as 4.
// The box corners are divided the same way through the signed G.
constexpr Line kSwitchLines[] = {
    Ln(msg::SwitchHeading), Ln(msg::SwitchName, {Nm()}), Ln(msg::SwitchReamAndIntervalXReam, {U(sw::kReam + kReamX), GU(sw::kReam + kIntervalX)}),
    Ln(msg::SwitchReamAndIntervalYReam, {U(sw::kReam + kReamY), GU(sw::kReam + kIntervalY)}), Ln(msg::SwitchType, {W(sw::kKind, wSwitchType)}),
    Ln(msg::SwitchModeBackground, {W(sw::kBackgroundMode, wBackMode)}), Ln(msg::SwitchReverseWhenOn, {YN(sw::kReverseWhenOn)}),
    Ln(msg::SwitchBuzzWhenOn, {YN(sw::kBuzzWhenOn)}), Ln(msg::SwitchInitialPhase, {OO(sw::kInitialPhase)}), Ln(msg::SwitchInitialStatus, {W(sw::kStatus, wStatus)}),
    Ln(msg::SwitchPioOutput, {U(sw::kPioOutput)}), Ln(msg::SwitchLeftTopGrid, {G(sw::kBox + kRectLeft), G(sw::kBox + kRectTop)}),
    Ln(msg::SwitchRightBottomGrid, {G(sw::kBox + kRectRight), G(sw::kBox + kRectBottom)}),
    Ln(msg::SwitchTextureWhenOn, {T(sw::kTextureOn, sw::kTextureSize)}), Ln(msg::SwitchColorWhenOn, {U(sw::kColorOn)}),
    Ln(msg::SwitchTextureWhenOff, {T(sw::kTextureOff, sw::kTextureSize)}), Ln(msg::SwitchColorWhenOff, {U(sw::kColorOff)}), Ln(msg::SwitchImage, {OO(sw::kImage)}),
    Enable(msg::SwitchOperationParameterEnable, sw::kOperation), Station(msg::SwitchStationDevice, sw::kOperation + kStation), Ln(msg::SwitchSynchronizeAndOperate, {YN(sw::kSynchronize)}),
    Ln(msg::SwitchWritingValueWhenOn, {L32(sw::kValueOn)}), Ln(msg::SwitchWritingValueWhenOff, {L32(sw::kValueOff)}),
};
// The header's extern declaration gives this constexpr row external linkage, which the row table
// needs; without it the name would stay local to this file. Type codes 0 to 2 reach words 3 to 5,
// and status codes 0 to 2 reach words 10 to 12. No operation field is a word code, so the second
// range list is empty and passes at once.
constexpr ControlListing kSwitchListing = {
    {msg::Switch, "Switch", kLineGrid}, msg::OperationParameterSwitch,
    {{sw::kKind, 2}, {sw::kBackgroundMode, 1}, {sw::kStatus, 2}},
    {}, kSwitchLines};

// Intervals and corners are in grid cells, as for the plain switch, but there is no type line. The
// image field prints as a signed number here and not as OFF or ON. The device type stands after
// Enable, which makes it an operation field and decides which range list has to hold it.
constexpr Line kSelectorLines[] = {
    Ln(msg::SelectorSwitchHeading), Ln(msg::SelectorSwitchName, {Nm()}), Ln(msg::SelectorSwitchReamAndIntervalXReam, {U(sel::kReam + kReamX), GU(sel::kReam + kIntervalX)}),
    Ln(msg::SelectorSwitchReamAndIntervalYReam, {U(sel::kReam + kReamY), GU(sel::kReam + kIntervalY)}), Ln(msg::SelectorSwitchModeBackground, {W(sel::kBackgroundMode, wBackMode)}),
    Ln(msg::SelectorSwitchReverseWhenOn, {YN(sel::kReverseWhenOn)}), Ln(msg::SelectorSwitchBuzzWhenOn, {YN(sel::kBuzzWhenOn)}), Ln(msg::SelectorSwitchInitialStatus, {W(sel::kStatus, wStatus)}),
    Ln(msg::SelectorSwitchLeftTopGrid, {G(sel::kBox + kRectLeft), G(sel::kBox + kRectTop)}),
    Ln(msg::SelectorSwitchRightBottomGrid, {G(sel::kBox + kRectRight), G(sel::kBox + kRectBottom)}),
    Ln(msg::SelectorSwitchTextureWhenOn, {T(sel::kTextureOn, sel::kTextureSize)}), Ln(msg::SelectorSwitchColorWhenOn, {U(sel::kColorOn)}),
    Ln(msg::SelectorSwitchTextureWhenOff, {T(sel::kTextureOff, sel::kTextureSize)}), Ln(msg::SelectorSwitchColorWhenOff, {U(sel::kColorOff)}), Ln(msg::SelectorSwitchImage, {I(sel::kImage)}),
    Enable(msg::SelectorSwitchOperationParameterEnable, sel::kOperation), Station(msg::SelectorSwitchStationDevice, sel::kOperation + kStation),
    Ln(msg::SelectorSwitchDeviceType, {W(sel::kDeviceType, wWordBit)}), Ln(msg::SelectorSwitchSynchronizeAndOperate, {YN(sel::kSynchronize)}),
};
// The device type is checked only when the operation fields are printed. A code of 2 there leaves
// the detailed listing of a control with its operation off unaffected, while the operation
// listing, which ignores the enable state, returns 0.
constexpr ControlListing kSelectorListing = {
    {msg::SelectorSwitch, "Selector switch", kLineGrid}, msg::OperationParameterSelectorSwitch,
    {{sel::kBackgroundMode, 1}, {sel::kStatus, 2}},
    {{sel::kDeviceType, 1}}, kSelectorLines};

// The type word comes from the same group as the plain switch's, so both kinds print the same
// words for the same code. The character lamp is held as a control name, a text of at most
// kControlNameSize bytes, and not as a number. Only the station and device follow Enable.
constexpr Line kSpecialSwitchLines[] = {
    Ln(msg::SpecialSwitchHeading), Ln(msg::SpecialSwitchName, {Nm()}), Ln(msg::SpecialSwitchType, {W(sp::kKind, wSwitchType)}), Ln(msg::SpecialSwitchZoneNo, {I(sp::kZone)}),
    Ln(msg::SpecialSwitchBuzzWhenOn, {YN(sp::kBuzzWhenOn)}), Ln(msg::SpecialSwitchCharacterLamp, {T(sp::kCharacterLamp, kControlNameSize)}),
    Ln(msg::SpecialSwitchLeftTopGrid, {G(sp::kBox + kRectLeft), G(sp::kBox + kRectTop)}),
    Ln(msg::SpecialSwitchRightBottomGrid, {G(sp::kBox + kRectRight), G(sp::kBox + kRectBottom)}), Enable(msg::SpecialSwitchOperationParameterEnable, sp::kOperation),
    Station(msg::SpecialSwitchStationDevice, sp::kOperation + kStation),
};
// The closing true sets alwaysOne: once the general lines are written, the detailed listing
// returns 1 even if a format of the operation fields is missing. The operation listing does not
// look at this flag and still returns 0 in that case.
constexpr ControlListing kSpecialSwitchListing = {
    {msg::SpecialSwitch, "Special switch", kLineGrid}, msg::OperationParameterSpecialSwitch,
    {{sp::kKind, 2}},
    {}, kSpecialSwitchLines, true};

// The intervals use U and print undivided, unlike those of the switches. Both scales draw on one
// word group, so code 5 prints word 34 for either axis. The base point is signed and can print
// negative coordinates. The device type uses the group at wDevType, not the one at wWordBit that
// the selector switch uses, so the two kinds' codes are not interchangeable.
constexpr Line kNumberLines[] = {
    Ln(msg::NumberIndicatorHeading), Ln(msg::NumberIndicatorName, {Nm()}), Ln(msg::NumberIndicatorReamAndIntervalXReam, {U(num::kReam + kReamX), U(num::kReam + kIntervalX)}),
    Ln(msg::NumberIndicatorReamAndIntervalYReam, {U(num::kReam + kReamY), U(num::kReam + kIntervalY)}), Ln(msg::NumberIndicatorAction, {W(num::kAction, wAction)}),
    Ln(msg::NumberIndicatorDecimalPoint, {W(num::kDecimalPoint, wPoint)}), Ln(msg::NumberIndicatorPositionPoint, {I(num::kDecimals)}), Ln(msg::NumberIndicatorFont, {W(num::kFont, wFont)}),
    Ln(msg::NumberIndicatorNotDoZeroSuppression, {YN(num::kZeroPadding)}), Ln(msg::NumberIndicatorCardinalNumber, {W(num::kCardinal, wCardinal)}),
    Ln(msg::NumberIndicatorBasePoint, {I(num::kBase + kPointX), I(num::kBase + kPointY)}), Ln(msg::NumberIndicatorLengthAndIntervalFigDot, {I(num::kLength), I(num::kInterval)}),
    Ln(msg::NumberIndicatorSizeXY, {W(num::kScaleX, wSize), W(num::kScaleY, wSize)}), Ln(msg::NumberIndicatorRotation, {W(num::kRotation, wRotation)}),
    Ln(msg::NumberIndicatorCharacterColor, {U(num::kCharColor)}),
    Ln(msg::NumberIndicatorBackgroundTileForeBack, {U(num::kBackground + kTile), U(num::kBackground + kFore), U(num::kBackground + kBack)}),
    Ln(msg::NumberIndicatorImage, {F(num::kImage)}), Enable(msg::NumberIndicatorOperationParameterEnable, num::kOperation), Station(msg::NumberIndicatorStationDevice, num::kOperation + kStation),
    Ln(msg::NumberIndicatorDeviceType, {W(num::kDeviceType, wDevType)}), Ln(msg::NumberIndicatorEndian, {W(num::kEndian, wEndian)}),
    Ln(msg::NumberIndicatorDataType, {W(num::kDataType, wData)}), Ln(msg::NumberIndicatorFilter, {T(num::kFilter, kFilterSize)}),
};
// Seven of the eight places a Ranges list has are taken here; a ninth entry would not compile.
// Each maximum keeps a code inside its word group: decimal point codes 0 to 2 give words 19 to 21,
// and cardinal codes 0 to 4 give words 24 to 28, just before the sizes begin at 29.
constexpr ControlListing kNumberListing = {
    {msg::NumberIndicator, "Number indicator", kLineBase}, msg::OperationParameterNumberIndicator,
    {{num::kAction, 3}, {num::kDecimalPoint, 2}, {num::kFont, 1}, {num::kCardinal, 4}, {num::kScaleX, 5},
     {num::kScaleY, 5}, {num::kRotation, 3}},
    {{num::kDeviceType, 1}, {num::kEndian, 1}, {num::kDataType, 2}}, kNumberLines};

// Length and interval appear once per axis, since the text runs in two dimensions, and the scale
// words are shared between the axes. The image is a text here, where the number indicator has a
// float, so T must get the field's own size. The continuous number and the head register are plain
// signed words and need no range.
constexpr Line kCharacterLines[] = {
    Ln(msg::CharacterIndicatorHeading), Ln(msg::CharacterIndicatorName, {Nm()}), Ln(msg::CharacterIndicatorReamIntervalXReamDot, {U(chr::kReam + kReamX), U(chr::kReam + kIntervalX)}),
    Ln(msg::CharacterIndicatorReamIntervalYReamDot, {U(chr::kReam + kReamY), U(chr::kReam + kIntervalY)}), Ln(msg::CharacterIndicatorAction, {W(chr::kAction, wAction)}),
    Ln(msg::CharacterIndicatorDisplayDirection, {W(chr::kStroke, wDirection)}), Ln(msg::CharacterIndicatorFormat, {W(chr::kFormat, wFormat)}),
    Ln(msg::CharacterIndicatorBasePoint, {I(chr::kBase + kPointX), I(chr::kBase + kPointY)}), Ln(msg::CharacterIndicatorLengthAndIntervalXChar, {I(chr::kLengthX), I(chr::kIntervalX)}),
    Ln(msg::CharacterIndicatorLengthAndIntervalYChar, {I(chr::kLengthY), I(chr::kIntervalY)}), Ln(msg::CharacterIndicatorSizeXY, {W(chr::kScaleX, wSize), W(chr::kScaleY, wSize)}),
    Ln(msg::CharacterIndicatorRotation, {W(chr::kRotation, wRotation)}), Ln(msg::CharacterIndicatorCharacterColor, {U(chr::kCharColor)}),
    Ln(msg::CharacterIndicatorBackgroundTileForeBack, {U(chr::kBackground + kTile), U(chr::kBackground + kFore), U(chr::kBackground + kBack)}),
    Ln(msg::CharacterIndicatorImage, {T(chr::kImage, chr::kImageSize)}), Enable(msg::CharacterIndicatorOperationParameterEnable, chr::kOperation),
    Station(msg::CharacterIndicatorStationDevice, chr::kOperation + kStation), Ln(msg::CharacterIndicatorContinuousNumber, {I(chr::kContinuous)}),
    Ln(msg::CharacterIndicatorDataType, {W(chr::kDataType, wData)}), Ln(msg::CharacterIndicatorHeadRegNoText, {I(chr::kHeadRegister)}),
};
// The display direction is read from kStroke, and codes 0 and 1 give words 46 and 47. A code of 2
// would print word 48, the first of the format group, which is why the maximum must follow any
// change to the word table. The data type is checked apart, with the operation fields.
constexpr ControlListing kCharacterListing = {
    {msg::CharacterIndicator, "Character indicator", kLineBase}, msg::OperationParameterCharacterIndicator,
    {{chr::kAction, 3}, {chr::kStroke, 1}, {chr::kFormat, 2}, {chr::kScaleX, 5}, {chr::kScaleY, 5},
     {chr::kRotation, 3}},
    {{chr::kDataType, 2}}, kCharacterLines};

// There is no Enable line, so the loop of the detailed listing runs to the end of the array and
// all of these lines are general. The format is a text stored in the record and is printed as a
// value; it is not itself used as a format string.
constexpr Line kClockLines[] = {
    Ln(msg::ClockIndicatorHeading), Ln(msg::ClockIndicatorName, {Nm()}), Ln(msg::ClockIndicatorAction, {W(clk::kAction, wAction)}), Ln(msg::ClockIndicatorFont, {W(clk::kFont, wFont)}),
    Ln(msg::ClockIndicatorFormat, {T(clk::kFormat, clk::kFormatSize)}), Ln(msg::ClockIndicatorBasePoint, {I(clk::kBase + kPointX), I(clk::kBase + kPointY)}),
    Ln(msg::ClockIndicatorIntervalCharDot, {I(clk::kInterval)}), Ln(msg::ClockIndicatorSizeXY, {W(clk::kScaleX, wSize), W(clk::kScaleY, wSize)}),
    Ln(msg::ClockIndicatorRotation, {W(clk::kRotation, wRotation)}), Ln(msg::ClockIndicatorCharacterColor, {U(clk::kCharColor)}),
    Ln(msg::ClockIndicatorBackgroundTileForeBack, {U(clk::kBackground + kTile), U(clk::kBackground + kFore), U(clk::kBackground + kBack)}),
};
// The header id of 0 does two things: the operation listing returns 0 before it writes anything,
// and the detailed listing never asks for operation fields. Giving the clock a header would also
// need an Enable line, because the fields are counted only from there. The second range list is
// not consulted.
constexpr ControlListing kClockListing = {
    {msg::ClockIndicator, "Clock indicator", kLineBase}, 0,
    {{clk::kAction, 3}, {clk::kFont, 1}, {clk::kScaleX, 5}, {clk::kScaleY, 5}, {clk::kRotation, 3}},
    {}, kClockLines};

// The corners are signed words in dots, so a box that starts at -5 prints -5 and not 65531. The
// trace flag prints as No or Yes and the image as a text. The station is found at kStation inside
// the operation block, with its device at the fixed distance that Station adds.
constexpr Line kFigureLines[] = {
    Ln(msg::FigureIndicatorHeading), Ln(msg::FigureIndicatorName, {Nm()}), Ln(msg::FigureIndicatorReamAndIntervalXReam, {U(fig::kReam + kReamX), U(fig::kReam + kIntervalX)}),
    Ln(msg::FigureIndicatorReamAndIntervalYReam, {U(fig::kReam + kReamY), U(fig::kReam + kIntervalY)}), Ln(msg::FigureIndicatorAction, {W(fig::kAction, wAction)}),
    Ln(msg::FigureIndicatorTraceIntoFrame, {YN(fig::kTrace)}), Ln(msg::FigureIndicatorInternalRotation, {W(fig::kRotation, wRotation)}),
    Ln(msg::FigureIndicatorLeftTop, {I(fig::kBox + kRectLeft), I(fig::kBox + kRectTop)}),
    Ln(msg::FigureIndicatorRightBottom, {I(fig::kBox + kRectRight), I(fig::kBox + kRectBottom)}),
    Ln(msg::FigureIndicatorBackgroundTileForeBack, {U(fig::kBackground + kTile), U(fig::kBackground + kFore), U(fig::kBackground + kBack)}),
    Ln(msg::FigureIndicatorImage, {T(fig::kImage, fig::kImageSize)}), Enable(msg::FigureIndicatorOperationParameterEnable, fig::kOperation),
    Station(msg::FigureIndicatorStationDevice, fig::kOperation + kStation), Ln(msg::FigureIndicatorContinuousNumber, {I(fig::kContinuous)}),
    Ln(msg::FigureIndicatorDataType, {W(fig::kDataType, wData)}), Ln(msg::FigureIndicatorHeadRegNoTexture, {I(fig::kHeadRegister)}),
};
// The one-line text takes its corners at kControlPosition and four bytes on, not through
// fig::kBox, so the two listings agree only while both offsets name the same field. Action codes 0
// to 3 give words 15 to 18, and rotation codes 0 to 3 give words 35 to 38.
constexpr ControlListing kFigureListing = {
    {msg::FigureIndicator, "Figure indicator", kLineBox}, msg::OperationParameterFigureIndicator,
    {{fig::kAction, 3}, {fig::kRotation, 3}},
    {{fig::kDataType, 2}}, kFigureLines};

// Fields under gr are those the plot shares with the bar, break line and band, while plot holds
// its own. Moving a shared offset therefore changes four listings. The axis ranges are floats and
// their formats need a floating conversion; an integer conversion would find no long and print 0.
// Each axis has a filter text of its own.
constexpr Line kPlotLines[] = {
    Ln(msg::PlotHeading), Ln(msg::PlotName, {Nm()}), Ln(msg::PlotAction, {W(gr::kAction, wAction)}), Ln(msg::PlotCalculationFormat, {W(gr::kCalculate, wCalc)}),
    Ln(msg::PlotSizePoint, {W(plot::kPointSize, wPointSize)}), Ln(msg::PlotMaximumPlots, {U(plot::kMaxPlots)}),
    Ln(msg::PlotRangeXAxis, {F(plot::kXFrom), F(plot::kXTo)}), Ln(msg::PlotRangeYAxis, {F(plot::kYFrom), F(plot::kYTo)}),
    Ln(msg::PlotInternalRotation, {W(gr::kRotation, wRotation)}), Ln(msg::PlotLeftTop, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(msg::PlotRightBottom, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}), Ln(msg::PlotPointColor, {U(plot::kPointColor)}),
    Ln(msg::PlotBackgroundTileForeBack, {U(plot::kBackground + kTile), U(plot::kBackground + kFore), U(plot::kBackground + kBack)}),
    Enable(msg::PlotOperationParameterEnable, plot::kOperation), Station(msg::PlotStationDevice, plot::kOperation + kStation),
    Ln(msg::PlotDataType, {W(plot::kDataType, wData)}), Ln(msg::PlotSampleTime, {I(plot::kSampleTime)}),
    Ln(msg::PlotXAxisFilter, {T(plot::kXFilter, kFilterSize)}), Ln(msg::PlotYAxisFilter, {T(plot::kYFilter, kFilterSize)}),
};
// The shared fields and the plot's own are checked together, since both feed general lines. Point
// size codes 0 to 2 give words 53 to 55, and calculation codes 0 and 1 give words 51 and 52. The
// maximum number of plots is printed as a number and needs no range.
constexpr ControlListing kPlotListing = {
    {msg::Plot, "Plot", kLineBox}, msg::OperationParameterPlot,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {plot::kPointSize, 2}, {gr::kRotation, 3}},
    {{plot::kDataType, 2}}, kPlotLines};

// The Each line prints one line per bar. With a count of 3 it reads entries at kEntries, one
// kColorEntrySize further and two further, numbered 1 to 3, and its four values fill the limit of
// a Line. The two kOpOnly lines repeat count and width for the operation listing, which has no
// general lines; the detailed listing skips them because it has printed both above.
constexpr Line kBarLines[] = {
    Ln(msg::BarHeading), Ln(msg::BarName, {Nm()}), Ln(msg::BarAction, {W(gr::kAction, wAction)}), Ln(msg::BarCalculationFormat, {W(gr::kCalculate, wCalc)}),
    Ln(msg::BarNumberBars, {I(bar::kCount)}), Ln(msg::BarWidthBar, {I(bar::kWidth)}), Ln(msg::BarRange, {F(bar::kFrom), F(bar::kTo)}),
    Ln(msg::BarLevelBaseLine, {F(bar::kBaseLevel)}), Ln(msg::BarLevelLine1, {F(bar::kLine1Level)}), Ln(msg::BarLevelLine2, {F(bar::kLine2Level)}),
    Ln(msg::BarInternalRotation, {W(gr::kRotation, wRotation)}), Ln(msg::BarLeftTop, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(msg::BarRightBottom, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}),
    Ln(msg::BarBaseLineColorStyle, {U(bar::kBaseLine + kLineColor), U(bar::kBaseLine + kLineStyle)}),
    Ln(msg::BarLine1ColorStyle, {U(bar::kLine1 + kLineColor), U(bar::kLine1 + kLineStyle)}),
    Ln(msg::BarLine2ColorStyle, {U(bar::kLine2 + kLineColor), U(bar::kLine2 + kLineStyle)}),
    Ln(msg::BarBackgroundTileForeBack, {U(bar::kBackground + kTile), U(bar::kBackground + kFore), U(bar::kBackground + kBack)}),
    Each(msg::BarBarNoColorTileFore, bar::kCount, bar::kEntries, kColorEntrySize, {K(), Ent(kTile), Ent(kFore), Ent(kBack)}),
    Enable(msg::BarOperationParameterEnable, bar::kOperation), Station(msg::BarStationDevice, bar::kOperation + kStation), Ln(msg::BarDataType, {W(bar::kDataType, wData)}),
    Ln(msg::BarSampleTime, {I(bar::kSampleTime)}), Ln(msg::BarFilter, {T(bar::kFilter, kFilterSize)}), Ln(msg::BarNumberBars2, {I(bar::kCount)}, kOpOnly),
    Ln(msg::BarWidthBar2, {I(bar::kWidth)}, kOpOnly),
};
// The bar count has no range entry: it drives a repetition and is not a word code, and a negative
// count simply yields no entry lines. Only fields printed through W need a maximum here, among
// them the data type, whose codes 0 to 2 give words 43 to 45.
constexpr ControlListing kBarListing = {
    {msg::Bar, "Bar", kLineBox}, msg::OperationParameterBar,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {gr::kRotation, 3}},
    {{bar::kDataType, 2}}, kBarLines};

// Entries here are kLineEntrySize bytes apart and hold a colour and a style, so they must not be
// read with the stride of the bar's colour entries. The repetition follows the number of break
// lines, not the number of plots. Both counts come back as kOpOnly lines, so that the operation
// listing can show them without the general part.
constexpr Line kBreakLineLines[] = {
    Ln(msg::BreakLineHeading), Ln(msg::BreakLineName, {Nm()}), Ln(msg::BreakLineAction, {W(gr::kAction, wAction)}), Ln(msg::BreakLineCalculationFormat, {W(gr::kCalculate, wCalc)}),
    Ln(msg::BreakLineBreakLines, {I(brk::kCount)}), Ln(msg::BreakLinePlotNumberLines, {I(brk::kPlots)}), Ln(msg::BreakLineRange, {F(brk::kFrom), F(brk::kTo)}),
    Ln(msg::BreakLineLevelLine1, {F(brk::kLine1Level)}), Ln(msg::BreakLineLevelLine2, {F(brk::kLine2Level)}), Ln(msg::BreakLineDisplayStartPlot, {I(brk::kStartPlot)}),
    Ln(msg::BreakLineDisplayEndPlot, {I(brk::kEndPlot)}), Ln(msg::BreakLineInternalRotation, {W(gr::kRotation, wRotation)}),
    Ln(msg::BreakLineLeftTop, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(msg::BreakLineRightBottom, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}),
    Ln(msg::BreakLineLine1ColorStyle, {U(brk::kLine1 + kLineColor), U(brk::kLine1 + kLineStyle)}),
    Ln(msg::BreakLineLine2ColorStyle, {U(brk::kLine2 + kLineColor), U(brk::kLine2 + kLineStyle)}),
    Ln(msg::BreakLineBackgroundTileForeBack, {U(brk::kBackground + kTile), U(brk::kBackground + kFore), U(brk::kBackground + kBack)}),
    Each(msg::BreakLineBreakLineNoColorStyle, brk::kCount, brk::kEntries, kLineEntrySize, {K(), Ent(kLineColor), Ent(kLineStyle)}),
    Enable(msg::BreakLineOperationParameterEnable, brk::kOperation), Station(msg::BreakLineStationDevice, brk::kOperation + kStation), Ln(msg::BreakLineDataType, {W(brk::kDataType, wData)}),
    Ln(msg::BreakLineSampleTime, {I(brk::kSampleTime)}), Ln(msg::BreakLineDriftDirection, {W(brk::kDrift, wDrift)}), Ln(msg::BreakLineFilter, {T(brk::kFilter, kFilterSize)}),
    Ln(msg::BreakLineBreakLines2, {I(brk::kCount)}, kOpOnly), Ln(msg::BreakLinePlotNumberLines2, {I(brk::kPlots)}, kOpOnly),
};
// The drift direction is an operation field and is checked with the data type. Codes 0 and 1 give
// words 56 and 57; a 2 would reach the needle words at 58. One bad code of the two refuses the
// whole operation block, since nothing is appended until every check and format has succeeded.
constexpr ControlListing kBreakLineListing = {
    {msg::BreakLine, "Break line", kLineBox}, msg::OperationParameterBreakLine,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {gr::kRotation, 3}},
    {{brk::kDataType, 2}, {brk::kDrift, 1}}, kBreakLineLines};

// Action, calculation, rotation and box come from the shared graph fields, the zones from the
// band's own. A count of 0 prints no zone line and the listing goes on to Enable. The zone count
// is repeated as kOpOnly for the operation listing, while the zone colours appear in the detailed
// listing alone.
constexpr Line kBandLines[] = {
    Ln(msg::BandHeading), Ln(msg::BandName, {Nm()}), Ln(msg::BandAction, {W(gr::kAction, wAction)}), Ln(msg::BandCalculationFormat, {W(gr::kCalculate, wCalc)}),
    Ln(msg::BandNumberZones, {I(band::kCount)}), Ln(msg::BandInternalRotation, {W(gr::kRotation, wRotation)}),
    Ln(msg::BandLeftTop, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(msg::BandRightBottom, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}),
    Each(msg::BandZoneNoColorTileFore, band::kCount, band::kEntries, kColorEntrySize, {K(), Ent(kTile), Ent(kFore), Ent(kBack)}),
    Enable(msg::BandOperationParameterEnable, band::kOperation), Station(msg::BandStationDevice, band::kOperation + kStation),
    Ln(msg::BandDataType, {W(band::kDataType, wData)}), Ln(msg::BandNumberZones2, {I(band::kCount)}, kOpOnly),
};
// The three general codes lie at the shared graph offsets and have the same limits as for the bar.
// The data type belongs to the band's own operation block, so its offset must come from band and
// not from another graph kind.
constexpr ControlListing kBandListing = {
    {msg::Band, "Bend", kLineBox}, msg::OperationParameterBend,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {gr::kRotation, 3}},
    {{band::kDataType, 2}}, kBandLines};

// Diameter carries no offset, because Evaluate reads the circle's box itself; the value therefore
// fits only a record laid out as a circle. A box from 20 to 119 prints 100, as both edges count.
// The start angle is a plain signed word, and the zones repeat with the same entry layout as the
// bar and band.
constexpr Line kCircleLines[] = {
    Ln(msg::CircleHeading), Ln(msg::CircleName, {Nm()}), Ln(msg::CircleAction, {W(cir::kAction, wAction)}), Ln(msg::CircleCalculationFormat, {W(cir::kCalculate, wCalc)}),
    Ln(msg::CircleNumberZones, {I(cir::kCount)}), Ln(msg::CircleStartAngle, {I(cir::kStartAngle)}),
    Ln(msg::CircleLeftTop, {I(cir::kBox + kRectLeft), I(cir::kBox + kRectTop)}), Ln(msg::CircleDiameterDot, {{V::Diameter}}),
    Each(msg::CircleZoneNoColorTileFore, cir::kCount, cir::kEntries, kColorEntrySize, {K(), Ent(kTile), Ent(kFore), Ent(kBack)}),
    Enable(msg::CircleOperationParameterEnable, cir::kOperation), Station(msg::CircleStationDevice, cir::kOperation + kStation), Ln(msg::CircleDataType, {W(cir::kDataType, wData)}),
    Ln(msg::CircleNumberZones2, {I(cir::kCount)}, kOpOnly),
};
// The circle form of the one-line text works out the diameter by the same rule, right - left + 1,
// so both listings show one figure. There is no rotation line and so no rotation range. Action and
// calculation are read through cir, as this kind does not use the shared graph offsets.
constexpr ControlListing kCircleListing = {
    {msg::Circle, "Circle", kLineCircle}, msg::OperationParameterCircle,
    {{cir::kAction, 3}, {cir::kCalculate, 1}},
    {{cir::kDataType, 2}}, kCircleLines};

// Zone and outside are two colour blocks with the same inner layout, so the same three offsets are
// added to two different bases. Both range limits and the image are floats. There is no repeated
// line here, and the operation fields are a single device with its data type and filter text.
constexpr Line kFreeLines[] = {
    Ln(msg::FreeHeading), Ln(msg::FreeName, {Nm()}), Ln(msg::FreeAction, {W(fr::kAction, wAction)}), Ln(msg::FreeCalculationFormat, {W(fr::kCalculate, wCalc)}),
    Ln(msg::FreeRange, {F(fr::kFrom), F(fr::kTo)}), Ln(msg::FreeInternalRotation, {W(fr::kRotation, wRotation)}),
    Ln(msg::FreeLeftTop, {I(fr::kBox + kRectLeft), I(fr::kBox + kRectTop)}),
    Ln(msg::FreeRightBottom, {I(fr::kBox + kRectRight), I(fr::kBox + kRectBottom)}),
    Ln(msg::FreeColorZoneTileForeBack, {U(fr::kZone + kTile), U(fr::kZone + kFore), U(fr::kZone + kBack)}),
    Ln(msg::FreeColorNotZoneTileFore, {U(fr::kOutside + kTile), U(fr::kOutside + kFore), U(fr::kOutside + kBack)}),
    Ln(msg::FreeImage, {F(fr::kImage)}), Enable(msg::FreeOperationParameterEnable, fr::kOperation), Station(msg::FreeStationDevice, fr::kOperation + kStation),
    Ln(msg::FreeDataType, {W(fr::kDataType, wData)}), Ln(msg::FreeFilter, {T(fr::kFilter, kFilterSize)}),
};
// The three general codes are looked up through fr and not gr, although their limits match those
// of the bar. Rotation code 3 gives word 38, the last before the device types at 39, so a larger
// limit here would let a wrong word through.
constexpr ControlListing kFreeListing = {
    {msg::Free, "Free", kLineBox}, msg::OperationParameterFree,
    {{fr::kAction, 3}, {fr::kCalculate, 1}, {fr::kRotation, 3}},
    {{fr::kDataType, 2}}, kFreeLines};

// The two corners are read from separate points, the start and end of the track, and not from the
// sides of a rectangle, which is why kPointX and kPointY are added here. The pointer texture is a
// name of at most kPointerNameSize bytes. Both ends are signed and in dots.
constexpr Line kSliderLines[] = {
    Ln(msg::SliderHeading), Ln(msg::SliderName, {Nm()}), Ln(msg::SliderAction, {W(sl::kAction, wAction)}), Ln(msg::SliderCalculationFormat, {W(sl::kCalculate, wCalc)}),
    Ln(msg::SliderRange, {F(sl::kFrom), F(sl::kTo)}), Ln(msg::SliderPointerTexture, {T(sl::kPointer, sl::kPointerNameSize)}),
    Ln(msg::SliderInternalRotation, {W(sl::kRotation, wRotation)}), Ln(msg::SliderLeftTop, {I(sl::kTrackStart + kPointX), I(sl::kTrackStart + kPointY)}),
    Ln(msg::SliderRightBottom, {I(sl::kTrackEnd + kPointX), I(sl::kTrackEnd + kPointY)}), Ln(msg::SliderImage, {F(sl::kImage)}),
    Enable(msg::SliderOperationParameterEnable, sl::kOperation), Station(msg::SliderStationDevice, sl::kOperation + kStation), Ln(msg::SliderDataType, {W(sl::kDataType, wData)}),
    Ln(msg::SliderFilter, {T(sl::kFilter, kFilterSize)}),
};
// The box form prints the two points at kControlPosition and four bytes on, in their stored order;
// it does not sort them. A track whose end lies left of its start thus prints the larger x first.
// The range limits are floats and have no entry in the check.
constexpr ControlListing kSliderListing = {
    {msg::Slider, "Slider", kLineBox}, msg::OperationParameterSlider,
    {{sl::kAction, 3}, {sl::kCalculate, 1}, {sl::kRotation, 3}},
    {{sl::kDataType, 2}}, kSliderLines};

// The Ring values are not stored as printed: Evaluate converts the record's ring through
// RingSectorToAngles and picks one of six figures by RingField, so kRingEnd takes the sixth, the
// end angle. They carry no offset, as the ring's place is fixed there. The conversion runs anew
// for each value, which keeps every line independent of the others.
constexpr Line kMeterLines[] = {
    Ln(msg::MeterHeading), Ln(msg::MeterName, {Nm()}), Ln(msg::MeterAction, {W(met::kAction, wAction)}), Ln(msg::MeterCalculationFormat, {W(met::kCalculate, wCalc)}),
    Ln(msg::MeterRange, {F(met::kFrom), F(met::kTo)}), Ln(msg::MeterThicknessNeedle, {W(met::kNeedle, wNeedle)}),
    Ln(msg::MeterLeftTop, {Ring(kRingLeft), Ring(kRingTop)}), Ln(msg::MeterDiameterOutsideDot, {Ring(kRingDiameter)}), Ln(msg::MeterDiameterInsideDot, {Ring(kRingInner)}),
    Ln(msg::MeterStartAngleDeg, {Ring(kRingStart)}), Ln(msg::MeterEndAngleDeg, {Ring(kRingEnd)}), Ln(msg::MeterNeedleColor, {U(met::kNeedleColor)}),
    Ln(msg::MeterImage, {F(met::kImage)}), Enable(msg::MeterOperationParameterEnable, met::kOperation), Station(msg::MeterStationDevice, met::kOperation + kStation),
    Ln(msg::MeterDataType, {W(met::kDataType, wData)}), Ln(msg::MeterFilter, {T(met::kFilter, kFilterSize)}),
};
// The one-line meter form uses the same ring conversion, so its corner, diameters and angles match
// the detailed lines. Needle codes 0 to 2 give words 58 to 60. The angles are computed figures and
// need no range entry.
constexpr ControlListing kMeterListing = {
    {msg::Meter, "Meter", kLineMeter}, msg::OperationParameterMeter,
    {{met::kAction, 3}, {met::kCalculate, 1}, {met::kNeedle, 2}},
    {{met::kDataType, 2}}, kMeterLines};

// Unlike those of the switches, the intervals and corners here are in dots. Shape is a word code
// and is checked, while initial phase and image go through OnOff, which has word lookups of its
// own and no first index. Data type is the one word code after Enable.
constexpr Line kLampLines[] = {
    Ln(msg::LampHeading), Ln(msg::LampName, {Nm()}), Ln(msg::LampReamAndIntervalXReam, {U(lamp::kReam + kReamX), U(lamp::kReam + kIntervalX)}),
    Ln(msg::LampReamAndIntervalYReam, {U(lamp::kReam + kReamY), U(lamp::kReam + kIntervalY)}), Ln(msg::LampAction, {W(lamp::kAction, wAction)}),
    Ln(msg::LampShape, {W(lamp::kShape, wShape)}), Ln(msg::LampInitialPhase, {OO(lamp::kInitialPhase)}),
    Ln(msg::LampLeftTop, {I(lamp::kBox + kRectLeft), I(lamp::kBox + kRectTop)}),
    Ln(msg::LampRightBottom, {I(lamp::kBox + kRectRight), I(lamp::kBox + kRectBottom)}), Ln(msg::LampColorWhenOn, {U(lamp::kColorOn)}),
    Ln(msg::LampColorWhenOff, {U(lamp::kColorOff)}), Ln(msg::LampImage, {OO(lamp::kImage)}), Enable(msg::LampOperationParameterEnable, lamp::kOperation),
    Station(msg::LampStationDevice, lamp::kOperation + kStation), Ln(msg::LampDataType, {W(lamp::kDataType, wData)}),
};
// Shape codes 0 and 1 give words 61 and 62, and the next index already belongs to the pipe widths.
// With alwaysOne left false, a data type above 2 makes the detailed listing of an enabled lamp
// return 0, even though the general lines have been written.
constexpr ControlListing kLampListing = {
    {msg::Lamp, "Lamp", kLineBox}, msg::OperationParameterLamp,
    {{lamp::kAction, 3}, {lamp::kShape, 1}},
    {{lamp::kDataType, 2}}, kLampLines};

// The point count is printed first and then drives the repetition: a count of 3 gives three lines,
// with x and y read at strides of kPointEntrySize from kPoints. The image uses the phase words, so
// codes 0 to 2 print words 67 to 69 for it as they do for the initial phase. The colours after the
// points sit at fixed offsets and do not move with the count.
constexpr Line kPipeLines[] = {
    Ln(msg::PipeHeading), Ln(msg::PipeName, {Nm()}), Ln(msg::PipeAction, {W(pipe::kAction, wAction)}),
    Ln(msg::PipeThicknessPipe, {W(pipe::kThickness, wPipeWidth)}), Ln(msg::PipeInitialPhase, {W(pipe::kInitialPhase, wPipePhase)}),
    Ln(msg::PipePassedPointsPoints, {I(pipe::kCount)}),
    Each(msg::PipePoint, pipe::kCount, pipe::kPoints, kPointEntrySize, {K(), Ent(kPointX), Ent(kPointY)}),
    Ln(msg::PipeColorPipe, {U(pipe::kColor)}), Ln(msg::PipeColorWhenOff, {U(pipe::kColorOff)}), Ln(msg::PipeColorWhenOn1, {U(pipe::kColorOn1)}),
    Ln(msg::PipeColorWhenOn2, {U(pipe::kColorOn2)}), Ln(msg::PipeImage, {W(pipe::kImage, wPipePhase)}), Enable(msg::PipeOperationParameterEnable, pipe::kOperation),
    Station(msg::PipeStationDevice, pipe::kOperation + kStation), Ln(msg::PipeDeviceType, {W(pipe::kDeviceType, wWordBit)}),
    Ln(msg::PipeDataType, {W(pipe::kDataType, wData)}),
};
// The pipe form prints the first two points followed by "-..." whatever the count says; the full
// path is in the detailed lines only. Image has a range entry because it is printed as a word
// here, unlike in the lamp. Thickness codes 0 to 3 give words 63 to 66.
constexpr ControlListing kPipeListing = {
    {msg::Pipe, "Pipe", kLinePipe}, msg::OperationParameterPipe,
    {{pipe::kAction, 3}, {pipe::kThickness, 3}, {pipe::kInitialPhase, 2}, {pipe::kImage, 2}},
    {{pipe::kDeviceType, 1}, {pipe::kDataType, 2}}, kPipeLines};

// Two devices follow Enable, one for the value and one for the lamp. Station is given each block's
// start directly, without kOperation + kStation, and finds the device name at the same fixed
// distance after it, so both blocks must keep the layout of an operation block. The number image
// is a 32-bit value and is read with L32.
constexpr Line kNumberLampLines[] = {
    Ln(msg::NumberLampHeading), Ln(msg::NumberLampName, {Nm()}), Ln(msg::NumberLampCardinalNumber, {W(nl::kCardinal, wCardinal)}),
    Ln(msg::NumberLampLeftTop, {I(nl::kBox + kRectLeft), I(nl::kBox + kRectTop)}),
    Ln(msg::NumberLampRightBottom, {I(nl::kBox + kRectRight), I(nl::kBox + kRectBottom)}), Ln(msg::NumberLampFigures, {I(nl::kLength)}),
    Ln(msg::NumberLampColorWhenOff, {U(nl::kColorOff)}), Ln(msg::NumberLampColorWhenOn, {U(nl::kColorOn)}), Ln(msg::NumberLampNumberImage, {L32(nl::kNumberImage)}),
    Ln(msg::NumberLampLampImage, {OO(nl::kLampImage)}), Enable(msg::NumberLampOperationParameterEnable, nl::kOperation), Station(msg::NumberLampNumericalValueDeviceName, nl::kValueDevice),
    Station(msg::NumberLampDeviceNameLamp, nl::kLampDevice), Ln(msg::NumberLampDataType, {W(nl::kDataType, wData)}),
};
// This kind has both an operation range and alwaysOne. With a data type of 3 and the operation
// enabled, the detailed listing holds the general lines only and still returns 1; the operation
// listing returns 0 for the same record.
constexpr ControlListing kNumberLampListing = {
    {msg::NumberLamp, "Number lamp", kLineBox}, msg::OperationParameterNumberLamp,
    {{nl::kCardinal, 4}},
    {{nl::kDataType, 2}}, kNumberLampLines, true};

// One stored text supplies all four caption values: each Caption splits it again at the CRs and
// takes its own line, so a two-line caption fills the last two with empty texts. Four is also the
// most values a Line holds. The two devices have their own offsets, and no word code follows
// Enable.
constexpr Line kCharLampLines[] = {
    Ln(msg::CharacterLampHeading), Ln(msg::CharacterLampName, {Nm()}), Ln(msg::CharacterLampLampFunction, {W(cl::kFunction, wLampFunction)}),
    Ln(msg::CharacterLampDisplayCharacter, {Caption(cl::kText, 0), Caption(cl::kText, 1), Caption(cl::kText, 2), Caption(cl::kText, 3)}),
    Ln(msg::CharacterLampLeftTop, {I(cl::kBox + kRectLeft), I(cl::kBox + kRectTop)}),
    Ln(msg::CharacterLampRightBottom, {I(cl::kBox + kRectRight), I(cl::kBox + kRectBottom)}),
    Ln(msg::CharacterLampMagnificationXY, {W(cl::kScaleX, wSize), W(cl::kScaleY, wSize)}), Ln(msg::CharacterLampTextureWhenOff, {T(cl::kTextureOff, cl::kTextureSize)}),
    Ln(msg::CharacterLampColorWhenOff, {U(cl::kColorOff)}), Ln(msg::CharacterLampTextureWhenOn, {T(cl::kTextureOn, cl::kTextureSize)}), Ln(msg::CharacterLampColorWhenOn, {U(cl::kColorOn)}),
    Ln(msg::CharacterLampLampImage, {OO(cl::kLampImage)}), Ln(msg::CharacterLampFigureImage, {OO(cl::kFigureImage)}), Enable(msg::CharacterLampOperationParameterEnable, cl::kOperation),
    Station(msg::CharacterLampLightDeviceName, cl::kLightDevice), Station(msg::CharacterLampFlashDeviceName, cl::kFlashDevice),
};
// Function codes 0 to 5 give words 74 to 79, and both scales allow codes 0 to 5 of the size group.
// The operation range list is empty because those lines print device texts alone; a missing format
// is then the one thing that can refuse them, and alwaysOne hides that from the detailed listing.
constexpr ControlListing kCharLampListing = {
    {msg::CharacterLamp, "Character lamp", kLineBox}, msg::OperationParameterCharacterLamp,
    {{cl::kFunction, 5}, {cl::kScaleX, 5}, {cl::kScaleY, 5}},
    {}, kCharLampLines, true};

// The large character lamp shares the character lamp's fields up to its text.
constexpr Line kLargeCharLampLines[] = {
    Ln(msg::LargeCharacterLampHeading), Ln(msg::CharacterLampName, {Nm()}), Ln(msg::CharacterLampLampFunction, {W(cl::kFunction, wLampFunction)}),
    Ln(msg::LargeCharacterLampDisplayCharacter, {{V::LargeText, ll::kText}}), Ln(msg::CharacterLampLeftTop, {I(cl::kBox + kRectLeft), I(cl::kBox + kRectTop)}),
    Ln(msg::CharacterLampRightBottom, {I(cl::kBox + kRectRight), I(cl::kBox + kRectBottom)}),
    Ln(msg::CharacterLampMagnificationXY, {W(cl::kScaleX, wSize), W(cl::kScaleY, wSize)}), Ln(msg::CharacterLampTextureWhenOff, {T(cl::kTextureOff, cl::kTextureSize)}),
    Ln(msg::CharacterLampColorWhenOff, {U(cl::kColorOff)}), Ln(msg::CharacterLampTextureWhenOn, {T(cl::kTextureOn, cl::kTextureSize)}), Ln(msg::CharacterLampColorWhenOn, {U(cl::kColorOn)}),
    Ln(msg::CharacterLampLampImage, {OO(cl::kLampImage)}), Ln(msg::CharacterLampFigureImage, {OO(cl::kFigureImage)}), Enable(msg::CharacterLampOperationParameterEnable, ll::kOperation),
    Station(msg::CharacterLampLightDeviceName, ll::kLightDevice), Station(msg::CharacterLampFlashDeviceName, ll::kFlashDevice),
};
// The ranges use cl because these codes lie in the part shared with the character lamp, so a
// change to those offsets affects both kinds. The text, the enable word and the devices are read
// through ll. The text's length comes from its own count field, each CR is followed by an added
// LF, and Fill prints at most 4199 characters of the result.
constexpr ControlListing kLargeCharLampListing = {
    {msg::LargeCharacterLamp, "Large character lamp", kLineBox}, msg::OperationParameterLargeCharacterLamp,
    {{cl::kFunction, 5}, {cl::kScaleX, 5}, {cl::kScaleY, 5}},
    {}, kLargeCharLampLines, true};
