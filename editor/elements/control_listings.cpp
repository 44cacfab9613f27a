// The listings' rows of the first control kinds (ControlListing, control_listing.h): each kind's
// name and one-line form, the operation listing's header, the code ranges the listings check and
// the detailed lines by the record's field names (record_fields.h).
#include "editor/elements/control_listing.h"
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

constexpr Line kSwitchLines[] = {
    Ln(21520), Ln(21521, {Nm()}), Ln(21522, {U(sw::kReam + kReamX), GU(sw::kReam + kIntervalX)}),
    Ln(21523, {U(sw::kReam + kReamY), GU(sw::kReam + kIntervalY)}), Ln(21524, {W(sw::kKind, wSwitchType)}),
    Ln(21525, {W(sw::kBackgroundMode, wBackMode)}), Ln(21526, {YN(sw::kReverseWhenOn)}),
    Ln(21527, {YN(sw::kBuzzWhenOn)}), Ln(21528, {OO(sw::kInitialPhase)}), Ln(21529, {W(sw::kStatus, wStatus)}),
    Ln(21530, {U(sw::kPioOutput)}), Ln(21533, {G(sw::kBox + kRectLeft), G(sw::kBox + kRectTop)}),
    Ln(21534, {G(sw::kBox + kRectRight), G(sw::kBox + kRectBottom)}),
    Ln(21535, {T(sw::kTextureOn, sw::kTextureSize)}), Ln(21536, {U(sw::kColorOn)}),
    Ln(21537, {T(sw::kTextureOff, sw::kTextureSize)}), Ln(21538, {U(sw::kColorOff)}), Ln(21539, {OO(sw::kImage)}),
    Enable(21542, sw::kOperation), Station(21543, sw::kOperation + kStation), Ln(21544, {YN(sw::kSynchronize)}),
    Ln(21545, {L32(sw::kValueOn)}), Ln(21546, {L32(sw::kValueOff)}),
};
constexpr ControlListing kSwitchListing = {
    {18454, "Switch", kLineGrid}, 21088,
    {{sw::kKind, 2}, {sw::kBackgroundMode, 1}, {sw::kStatus, 2}},
    {}, kSwitchLines};

constexpr Line kSelectorLines[] = {
    Ln(21552), Ln(21553, {Nm()}), Ln(21554, {U(sel::kReam + kReamX), GU(sel::kReam + kIntervalX)}),
    Ln(21555, {U(sel::kReam + kReamY), GU(sel::kReam + kIntervalY)}), Ln(21556, {W(sel::kBackgroundMode, wBackMode)}),
    Ln(21557, {YN(sel::kReverseWhenOn)}), Ln(21558, {YN(sel::kBuzzWhenOn)}), Ln(21559, {W(sel::kStatus, wStatus)}),
    Ln(21562, {G(sel::kBox + kRectLeft), G(sel::kBox + kRectTop)}),
    Ln(21563, {G(sel::kBox + kRectRight), G(sel::kBox + kRectBottom)}),
    Ln(21564, {T(sel::kTextureOn, sel::kTextureSize)}), Ln(21565, {U(sel::kColorOn)}),
    Ln(21566, {T(sel::kTextureOff, sel::kTextureSize)}), Ln(21567, {U(sel::kColorOff)}), Ln(21568, {I(sel::kImage)}),
    Enable(21571, sel::kOperation), Station(21572, sel::kOperation + kStation),
    Ln(21573, {W(sel::kDeviceType, wWordBit)}), Ln(21574, {YN(sel::kSynchronize)}),
};
constexpr ControlListing kSelectorListing = {
    {18455, "Selector switch", kLineGrid}, 21089,
    {{sel::kBackgroundMode, 1}, {sel::kStatus, 2}},
    {{sel::kDeviceType, 1}}, kSelectorLines};

constexpr Line kSpecialSwitchLines[] = {
    Ln(22032), Ln(22033, {Nm()}), Ln(22034, {W(sp::kKind, wSwitchType)}), Ln(22035, {I(sp::kZone)}),
    Ln(22036, {YN(sp::kBuzzWhenOn)}), Ln(22037, {T(sp::kCharacterLamp, kControlNameSize)}),
    Ln(22040, {G(sp::kBox + kRectLeft), G(sp::kBox + kRectTop)}),
    Ln(22041, {G(sp::kBox + kRectRight), G(sp::kBox + kRectBottom)}), Enable(22044, sp::kOperation),
    Station(22045, sp::kOperation + kStation),
};
constexpr ControlListing kSpecialSwitchListing = {
    {18681, "Special switch", kLineGrid}, 21120,
    {{sp::kKind, 2}},
    {}, kSpecialSwitchLines, true};

constexpr Line kNumberLines[] = {
    Ln(21584), Ln(21585, {Nm()}), Ln(21586, {U(num::kReam + kReamX), U(num::kReam + kIntervalX)}),
    Ln(21587, {U(num::kReam + kReamY), U(num::kReam + kIntervalY)}), Ln(21588, {W(num::kAction, wAction)}),
    Ln(21589, {W(num::kDecimalPoint, wPoint)}), Ln(21590, {I(num::kDecimals)}), Ln(21591, {W(num::kFont, wFont)}),
    Ln(21592, {YN(num::kZeroPadding)}), Ln(21593, {W(num::kCardinal, wCardinal)}),
    Ln(21596, {I(num::kBase + kPointX), I(num::kBase + kPointY)}), Ln(21597, {I(num::kLength), I(num::kInterval)}),
    Ln(21598, {W(num::kScaleX, wSize), W(num::kScaleY, wSize)}), Ln(21599, {W(num::kRotation, wRotation)}),
    Ln(21600, {U(num::kCharColor)}),
    Ln(21601, {U(num::kBackground + kTile), U(num::kBackground + kFore), U(num::kBackground + kBack)}),
    Ln(21602, {F(num::kImage)}), Enable(21605, num::kOperation), Station(21606, num::kOperation + kStation),
    Ln(21607, {W(num::kDeviceType, wDevType)}), Ln(21608, {W(num::kEndian, wEndian)}),
    Ln(21609, {W(num::kDataType, wData)}), Ln(21610, {T(num::kFilter, kFilterSize)}),
};
constexpr ControlListing kNumberListing = {
    {18456, "Number indicator", kLineBase}, 21090,
    {{num::kAction, 3}, {num::kDecimalPoint, 2}, {num::kFont, 1}, {num::kCardinal, 4}, {num::kScaleX, 5},
     {num::kScaleY, 5}, {num::kRotation, 3}},
    {{num::kDeviceType, 1}, {num::kEndian, 1}, {num::kDataType, 2}}, kNumberLines};

constexpr Line kCharacterLines[] = {
    Ln(21616), Ln(21617, {Nm()}), Ln(21618, {U(chr::kReam + kReamX), U(chr::kReam + kIntervalX)}),
    Ln(21619, {U(chr::kReam + kReamY), U(chr::kReam + kIntervalY)}), Ln(21620, {W(chr::kAction, wAction)}),
    Ln(21621, {W(chr::kStroke, wDirection)}), Ln(21622, {W(chr::kFormat, wFormat)}),
    Ln(21625, {I(chr::kBase + kPointX), I(chr::kBase + kPointY)}), Ln(21626, {I(chr::kLengthX), I(chr::kIntervalX)}),
    Ln(21627, {I(chr::kLengthY), I(chr::kIntervalY)}), Ln(21628, {W(chr::kScaleX, wSize), W(chr::kScaleY, wSize)}),
    Ln(21629, {W(chr::kRotation, wRotation)}), Ln(21630, {U(chr::kCharColor)}),
    Ln(21631, {U(chr::kBackground + kTile), U(chr::kBackground + kFore), U(chr::kBackground + kBack)}),
    Ln(21632, {T(chr::kImage, chr::kImageSize)}), Enable(21635, chr::kOperation),
    Station(21636, chr::kOperation + kStation), Ln(21637, {I(chr::kContinuous)}),
    Ln(21638, {W(chr::kDataType, wData)}), Ln(21639, {I(chr::kHeadRegister)}),
};
constexpr ControlListing kCharacterListing = {
    {18457, "Character indicator", kLineBase}, 21091,
    {{chr::kAction, 3}, {chr::kStroke, 1}, {chr::kFormat, 2}, {chr::kScaleX, 5}, {chr::kScaleY, 5},
     {chr::kRotation, 3}},
    {{chr::kDataType, 2}}, kCharacterLines};

constexpr Line kClockLines[] = {
    Ln(21648), Ln(21649, {Nm()}), Ln(21650, {W(clk::kAction, wAction)}), Ln(21651, {W(clk::kFont, wFont)}),
    Ln(21652, {T(clk::kFormat, clk::kFormatSize)}), Ln(21655, {I(clk::kBase + kPointX), I(clk::kBase + kPointY)}),
    Ln(21656, {I(clk::kInterval)}), Ln(21657, {W(clk::kScaleX, wSize), W(clk::kScaleY, wSize)}),
    Ln(21658, {W(clk::kRotation, wRotation)}), Ln(21659, {U(clk::kCharColor)}),
    Ln(21660, {U(clk::kBackground + kTile), U(clk::kBackground + kFore), U(clk::kBackground + kBack)}),
};
constexpr ControlListing kClockListing = {
    {18458, "Clock indicator", kLineBase}, 0,
    {{clk::kAction, 3}, {clk::kFont, 1}, {clk::kScaleX, 5}, {clk::kScaleY, 5}, {clk::kRotation, 3}},
    {}, kClockLines};

constexpr Line kFigureLines[] = {
    Ln(21664), Ln(21665, {Nm()}), Ln(21666, {U(fig::kReam + kReamX), U(fig::kReam + kIntervalX)}),
    Ln(21667, {U(fig::kReam + kReamY), U(fig::kReam + kIntervalY)}), Ln(21668, {W(fig::kAction, wAction)}),
    Ln(21669, {YN(fig::kTrace)}), Ln(21670, {W(fig::kRotation, wRotation)}),
    Ln(21673, {I(fig::kBox + kRectLeft), I(fig::kBox + kRectTop)}),
    Ln(21674, {I(fig::kBox + kRectRight), I(fig::kBox + kRectBottom)}),
    Ln(21675, {U(fig::kBackground + kTile), U(fig::kBackground + kFore), U(fig::kBackground + kBack)}),
    Ln(21676, {T(fig::kImage, fig::kImageSize)}), Enable(21679, fig::kOperation),
    Station(21680, fig::kOperation + kStation), Ln(21681, {I(fig::kContinuous)}),
    Ln(21682, {W(fig::kDataType, wData)}), Ln(21683, {I(fig::kHeadRegister)}),
};
constexpr ControlListing kFigureListing = {
    {18459, "Figure indicator", kLineBox}, 21093,
    {{fig::kAction, 3}, {fig::kRotation, 3}},
    {{fig::kDataType, 2}}, kFigureLines};

constexpr Line kPlotLines[] = {
    Ln(21696), Ln(21697, {Nm()}), Ln(21698, {W(gr::kAction, wAction)}), Ln(21699, {W(gr::kCalculate, wCalc)}),
    Ln(21700, {W(plot::kPointSize, wPointSize)}), Ln(21701, {U(plot::kMaxPlots)}),
    Ln(21702, {F(plot::kXFrom), F(plot::kXTo)}), Ln(21703, {F(plot::kYFrom), F(plot::kYTo)}),
    Ln(21704, {W(gr::kRotation, wRotation)}), Ln(21707, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(21708, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}), Ln(21709, {U(plot::kPointColor)}),
    Ln(21710, {U(plot::kBackground + kTile), U(plot::kBackground + kFore), U(plot::kBackground + kBack)}),
    Enable(21713, plot::kOperation), Station(21714, plot::kOperation + kStation),
    Ln(21715, {W(plot::kDataType, wData)}), Ln(21716, {I(plot::kSampleTime)}),
    Ln(21717, {T(plot::kXFilter, kFilterSize)}), Ln(21718, {T(plot::kYFilter, kFilterSize)}),
};
constexpr ControlListing kPlotListing = {
    {18460, "Plot", kLineBox}, 21094,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {plot::kPointSize, 2}, {gr::kRotation, 3}},
    {{plot::kDataType, 2}}, kPlotLines};

constexpr Line kBarLines[] = {
    Ln(21728), Ln(21729, {Nm()}), Ln(21730, {W(gr::kAction, wAction)}), Ln(21731, {W(gr::kCalculate, wCalc)}),
    Ln(21732, {I(bar::kCount)}), Ln(21733, {I(bar::kWidth)}), Ln(21734, {F(bar::kFrom), F(bar::kTo)}),
    Ln(21735, {F(bar::kBaseLevel)}), Ln(21736, {F(bar::kLine1Level)}), Ln(21737, {F(bar::kLine2Level)}),
    Ln(21738, {W(gr::kRotation, wRotation)}), Ln(21741, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(21742, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}),
    Ln(21743, {U(bar::kBaseLine + kLineColor), U(bar::kBaseLine + kLineStyle)}),
    Ln(21744, {U(bar::kLine1 + kLineColor), U(bar::kLine1 + kLineStyle)}),
    Ln(21745, {U(bar::kLine2 + kLineColor), U(bar::kLine2 + kLineStyle)}),
    Ln(21746, {U(bar::kBackground + kTile), U(bar::kBackground + kFore), U(bar::kBackground + kBack)}),
    Each(21747, bar::kCount, bar::kEntries, kColorEntrySize, {K(), Ent(kTile), Ent(kFore), Ent(kBack)}),
    Enable(21750, bar::kOperation), Station(21751, bar::kOperation + kStation), Ln(21752, {W(bar::kDataType, wData)}),
    Ln(21753, {I(bar::kSampleTime)}), Ln(21754, {T(bar::kFilter, kFilterSize)}), Ln(21755, {I(bar::kCount)}, kOpOnly),
    Ln(21756, {I(bar::kWidth)}, kOpOnly),
};
constexpr ControlListing kBarListing = {
    {18461, "Bar", kLineBox}, 21095,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {gr::kRotation, 3}},
    {{bar::kDataType, 2}}, kBarLines};

constexpr Line kBreakLineLines[] = {
    Ln(21760), Ln(21761, {Nm()}), Ln(21762, {W(gr::kAction, wAction)}), Ln(21763, {W(gr::kCalculate, wCalc)}),
    Ln(21764, {I(brk::kCount)}), Ln(21765, {I(brk::kPlots)}), Ln(21766, {F(brk::kFrom), F(brk::kTo)}),
    Ln(21767, {F(brk::kLine1Level)}), Ln(21768, {F(brk::kLine2Level)}), Ln(21769, {I(brk::kStartPlot)}),
    Ln(21770, {I(brk::kEndPlot)}), Ln(21771, {W(gr::kRotation, wRotation)}),
    Ln(21774, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(21775, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}),
    Ln(21776, {U(brk::kLine1 + kLineColor), U(brk::kLine1 + kLineStyle)}),
    Ln(21777, {U(brk::kLine2 + kLineColor), U(brk::kLine2 + kLineStyle)}),
    Ln(21778, {U(brk::kBackground + kTile), U(brk::kBackground + kFore), U(brk::kBackground + kBack)}),
    Each(21779, brk::kCount, brk::kEntries, kLineEntrySize, {K(), Ent(kLineColor), Ent(kLineStyle)}),
    Enable(21782, brk::kOperation), Station(21783, brk::kOperation + kStation), Ln(21784, {W(brk::kDataType, wData)}),
    Ln(21785, {I(brk::kSampleTime)}), Ln(21786, {W(brk::kDrift, wDrift)}), Ln(21787, {T(brk::kFilter, kFilterSize)}),
    Ln(21788, {I(brk::kCount)}, kOpOnly), Ln(21789, {I(brk::kPlots)}, kOpOnly),
};
constexpr ControlListing kBreakLineListing = {
    {18462, "Break line", kLineBox}, 21096,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {gr::kRotation, 3}},
    {{brk::kDataType, 2}, {brk::kDrift, 1}}, kBreakLineLines};

constexpr Line kBandLines[] = {
    Ln(21792), Ln(21793, {Nm()}), Ln(21794, {W(gr::kAction, wAction)}), Ln(21795, {W(gr::kCalculate, wCalc)}),
    Ln(21796, {I(band::kCount)}), Ln(21797, {W(gr::kRotation, wRotation)}),
    Ln(21800, {I(gr::kBox + kRectLeft), I(gr::kBox + kRectTop)}),
    Ln(21801, {I(gr::kBox + kRectRight), I(gr::kBox + kRectBottom)}),
    Each(21802, band::kCount, band::kEntries, kColorEntrySize, {K(), Ent(kTile), Ent(kFore), Ent(kBack)}),
    Enable(21805, band::kOperation), Station(21806, band::kOperation + kStation),
    Ln(21807, {W(band::kDataType, wData)}), Ln(21808, {I(band::kCount)}, kOpOnly),
};
constexpr ControlListing kBandListing = {
    {18463, "Bend", kLineBox}, 21097,
    {{gr::kAction, 3}, {gr::kCalculate, 1}, {gr::kRotation, 3}},
    {{band::kDataType, 2}}, kBandLines};

constexpr Line kCircleLines[] = {
    Ln(21824), Ln(21825, {Nm()}), Ln(21826, {W(cir::kAction, wAction)}), Ln(21827, {W(cir::kCalculate, wCalc)}),
    Ln(21828, {I(cir::kCount)}), Ln(21829, {I(cir::kStartAngle)}),
    Ln(21832, {I(cir::kBox + kRectLeft), I(cir::kBox + kRectTop)}), Ln(21833, {{V::Diameter}}),
    Each(21834, cir::kCount, cir::kEntries, kColorEntrySize, {K(), Ent(kTile), Ent(kFore), Ent(kBack)}),
    Enable(21837, cir::kOperation), Station(21838, cir::kOperation + kStation), Ln(21839, {W(cir::kDataType, wData)}),
    Ln(21840, {I(cir::kCount)}, kOpOnly),
};
constexpr ControlListing kCircleListing = {
    {18464, "Circle", kLineCircle}, 21098,
    {{cir::kAction, 3}, {cir::kCalculate, 1}},
    {{cir::kDataType, 2}}, kCircleLines};

constexpr Line kFreeLines[] = {
    Ln(21856), Ln(21857, {Nm()}), Ln(21858, {W(fr::kAction, wAction)}), Ln(21859, {W(fr::kCalculate, wCalc)}),
    Ln(21860, {F(fr::kFrom), F(fr::kTo)}), Ln(21861, {W(fr::kRotation, wRotation)}),
    Ln(21864, {I(fr::kBox + kRectLeft), I(fr::kBox + kRectTop)}),
    Ln(21865, {I(fr::kBox + kRectRight), I(fr::kBox + kRectBottom)}),
    Ln(21866, {U(fr::kZone + kTile), U(fr::kZone + kFore), U(fr::kZone + kBack)}),
    Ln(21867, {U(fr::kOutside + kTile), U(fr::kOutside + kFore), U(fr::kOutside + kBack)}),
    Ln(21868, {F(fr::kImage)}), Enable(21871, fr::kOperation), Station(21872, fr::kOperation + kStation),
    Ln(21873, {W(fr::kDataType, wData)}), Ln(21874, {T(fr::kFilter, kFilterSize)}),
};
constexpr ControlListing kFreeListing = {
    {18465, "Free", kLineBox}, 21099,
    {{fr::kAction, 3}, {fr::kCalculate, 1}, {fr::kRotation, 3}},
    {{fr::kDataType, 2}}, kFreeLines};

constexpr Line kSliderLines[] = {
    Ln(21888), Ln(21889, {Nm()}), Ln(21890, {W(sl::kAction, wAction)}), Ln(21891, {W(sl::kCalculate, wCalc)}),
    Ln(21892, {F(sl::kFrom), F(sl::kTo)}), Ln(21893, {T(sl::kPointer, sl::kPointerNameSize)}),
    Ln(21894, {W(sl::kRotation, wRotation)}), Ln(21897, {I(sl::kTrackStart + kPointX), I(sl::kTrackStart + kPointY)}),
    Ln(21898, {I(sl::kTrackEnd + kPointX), I(sl::kTrackEnd + kPointY)}), Ln(21899, {F(sl::kImage)}),
    Enable(21902, sl::kOperation), Station(21903, sl::kOperation + kStation), Ln(21904, {W(sl::kDataType, wData)}),
    Ln(21905, {T(sl::kFilter, kFilterSize)}),
};
constexpr ControlListing kSliderListing = {
    {18466, "Slider", kLineBox}, 21100,
    {{sl::kAction, 3}, {sl::kCalculate, 1}, {sl::kRotation, 3}},
    {{sl::kDataType, 2}}, kSliderLines};

constexpr Line kMeterLines[] = {
    Ln(21920), Ln(21921, {Nm()}), Ln(21922, {W(met::kAction, wAction)}), Ln(21923, {W(met::kCalculate, wCalc)}),
    Ln(21924, {F(met::kFrom), F(met::kTo)}), Ln(21925, {W(met::kNeedle, wNeedle)}),
    Ln(21928, {Ring(kRingLeft), Ring(kRingTop)}), Ln(21929, {Ring(kRingDiameter)}), Ln(21930, {Ring(kRingInner)}),
    Ln(21931, {Ring(kRingStart)}), Ln(21932, {Ring(kRingEnd)}), Ln(21933, {U(met::kNeedleColor)}),
    Ln(21934, {F(met::kImage)}), Enable(21937, met::kOperation), Station(21938, met::kOperation + kStation),
    Ln(21939, {W(met::kDataType, wData)}), Ln(21940, {T(met::kFilter, kFilterSize)}),
};
constexpr ControlListing kMeterListing = {
    {18467, "Meter", kLineMeter}, 21101,
    {{met::kAction, 3}, {met::kCalculate, 1}, {met::kNeedle, 2}},
    {{met::kDataType, 2}}, kMeterLines};

constexpr Line kLampLines[] = {
    Ln(21952), Ln(21953, {Nm()}), Ln(21954, {U(lamp::kReam + kReamX), U(lamp::kReam + kIntervalX)}),
    Ln(21955, {U(lamp::kReam + kReamY), U(lamp::kReam + kIntervalY)}), Ln(21956, {W(lamp::kAction, wAction)}),
    Ln(21957, {W(lamp::kShape, wShape)}), Ln(21958, {OO(lamp::kInitialPhase)}),
    Ln(21961, {I(lamp::kBox + kRectLeft), I(lamp::kBox + kRectTop)}),
    Ln(21962, {I(lamp::kBox + kRectRight), I(lamp::kBox + kRectBottom)}), Ln(21963, {U(lamp::kColorOn)}),
    Ln(21964, {U(lamp::kColorOff)}), Ln(21965, {OO(lamp::kImage)}), Enable(21968, lamp::kOperation),
    Station(21969, lamp::kOperation + kStation), Ln(21970, {W(lamp::kDataType, wData)}),
};
constexpr ControlListing kLampListing = {
    {18468, "Lamp", kLineBox}, 21102,
    {{lamp::kAction, 3}, {lamp::kShape, 1}},
    {{lamp::kDataType, 2}}, kLampLines};

constexpr Line kPipeLines[] = {
    Ln(21984), Ln(21985, {Nm()}), Ln(21986, {W(pipe::kAction, wAction)}),
    Ln(21987, {W(pipe::kThickness, wPipeWidth)}), Ln(21988, {W(pipe::kInitialPhase, wPipePhase)}),
    Ln(21991, {I(pipe::kCount)}),
    Each(21992, pipe::kCount, pipe::kPoints, kPointEntrySize, {K(), Ent(kPointX), Ent(kPointY)}),
    Ln(21993, {U(pipe::kColor)}), Ln(21994, {U(pipe::kColorOff)}), Ln(21995, {U(pipe::kColorOn1)}),
    Ln(21996, {U(pipe::kColorOn2)}), Ln(21997, {W(pipe::kImage, wPipePhase)}), Enable(22000, pipe::kOperation),
    Station(22001, pipe::kOperation + kStation), Ln(22002, {W(pipe::kDeviceType, wWordBit)}),
    Ln(22003, {W(pipe::kDataType, wData)}),
};
constexpr ControlListing kPipeListing = {
    {18469, "Pipe", kLinePipe}, 21103,
    {{pipe::kAction, 3}, {pipe::kThickness, 3}, {pipe::kInitialPhase, 2}, {pipe::kImage, 2}},
    {{pipe::kDeviceType, 1}, {pipe::kDataType, 2}}, kPipeLines};

constexpr Line kNumberLampLines[] = {
    Ln(22048), Ln(22049, {Nm()}), Ln(22050, {W(nl::kCardinal, wCardinal)}),
    Ln(22053, {I(nl::kBox + kRectLeft), I(nl::kBox + kRectTop)}),
    Ln(22054, {I(nl::kBox + kRectRight), I(nl::kBox + kRectBottom)}), Ln(22055, {I(nl::kLength)}),
    Ln(22056, {U(nl::kColorOff)}), Ln(22057, {U(nl::kColorOn)}), Ln(22058, {L32(nl::kNumberImage)}),
    Ln(22059, {OO(nl::kLampImage)}), Enable(22062, nl::kOperation), Station(22063, nl::kValueDevice),
    Station(22064, nl::kLampDevice), Ln(22065, {W(nl::kDataType, wData)}),
};
constexpr ControlListing kNumberLampListing = {
    {18682, "Number lamp", kLineBox}, 21121,
    {{nl::kCardinal, 4}},
    {{nl::kDataType, 2}}, kNumberLampLines, true};

constexpr Line kCharLampLines[] = {
    Ln(22080), Ln(22081, {Nm()}), Ln(22082, {W(cl::kFunction, wLampFunction)}),
    Ln(22083, {Caption(cl::kText, 0), Caption(cl::kText, 1), Caption(cl::kText, 2), Caption(cl::kText, 3)}),
    Ln(22086, {I(cl::kBox + kRectLeft), I(cl::kBox + kRectTop)}),
    Ln(22087, {I(cl::kBox + kRectRight), I(cl::kBox + kRectBottom)}),
    Ln(22088, {W(cl::kScaleX, wSize), W(cl::kScaleY, wSize)}), Ln(22089, {T(cl::kTextureOff, cl::kTextureSize)}),
    Ln(22090, {U(cl::kColorOff)}), Ln(22091, {T(cl::kTextureOn, cl::kTextureSize)}), Ln(22092, {U(cl::kColorOn)}),
    Ln(22093, {OO(cl::kLampImage)}), Ln(22094, {OO(cl::kFigureImage)}), Enable(22097, cl::kOperation),
    Station(22098, cl::kLightDevice), Station(22099, cl::kFlashDevice),
};
constexpr ControlListing kCharLampListing = {
    {18683, "Character lamp", kLineBox}, 21122,
    {{cl::kFunction, 5}, {cl::kScaleX, 5}, {cl::kScaleY, 5}},
    {}, kCharLampLines, true};

// The large character lamp shares the character lamp's fields up to its text.
constexpr Line kLargeCharLampLines[] = {
    Ln(22112), Ln(22081, {Nm()}), Ln(22082, {W(cl::kFunction, wLampFunction)}),
    Ln(22113, {{V::LargeText, ll::kText}}), Ln(22086, {I(cl::kBox + kRectLeft), I(cl::kBox + kRectTop)}),
    Ln(22087, {I(cl::kBox + kRectRight), I(cl::kBox + kRectBottom)}),
    Ln(22088, {W(cl::kScaleX, wSize), W(cl::kScaleY, wSize)}), Ln(22089, {T(cl::kTextureOff, cl::kTextureSize)}),
    Ln(22090, {U(cl::kColorOff)}), Ln(22091, {T(cl::kTextureOn, cl::kTextureSize)}), Ln(22092, {U(cl::kColorOn)}),
    Ln(22093, {OO(cl::kLampImage)}), Ln(22094, {OO(cl::kFigureImage)}), Enable(22097, ll::kOperation),
    Station(22098, ll::kLightDevice), Station(22099, ll::kFlashDevice),
};
constexpr ControlListing kLargeCharLampListing = {
    {18690, "Large character lamp", kLineBox}, 21123,
    {{cl::kFunction, 5}, {cl::kScaleX, 5}, {cl::kScaleY, 5}},
    {}, kLargeCharLampLines, true};
