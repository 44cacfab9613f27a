// The model's rows of the control kinds (control_info.h): letters, size, operation and ream
// words, traits, selection flag and colour fields.
#include "model/control_info.h"
#include "model/control_record.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_block;
constexpr uint32_t B = kTraitBoxSized, R = kTraitRepeatable, T = kTraitTextSized, S = kTraitSwitch,
                   C = kTraitCornersEditable;
// A selection of a control carries this flag; the slider's carries kSelectSlider.
constexpr uint16_t kSelect = 4, kSelectSlider = 8;
// Counted entries: tile or colour, fore and back (bars, zones), or colour, style and width (lines).
constexpr uint16_t kEntry = kColorEntrySize;

// The six colour words of the number lamp and of both character lamps: OFF, ON and four more.
constexpr std::array<uint16_t, 6> SixColors(size_t first) {
  std::array<uint16_t, 6> at{};
  for (size_t k = 0; k < 6; ++k) at[k] = uint16_t(first + 2 * k);
  return at;
}

}  // namespace

constexpr ControlInfo kSwitchInfo = {"SWT", switch_rec::kSize, 0, 0, switch_rec::kOperation, switch_rec::kReam,
                                     B | R | S, kSelect, {switch_rec::kColorOn, switch_rec::kColorOff}, 2, 0, {}, 0};
constexpr ControlInfo kSelectorInfo = {"SEL", selector_rec::kSize, 0, 0, selector_rec::kOperation,
                                       selector_rec::kReam, B | R | S, kSelect,
                                       {selector_rec::kColorOn, selector_rec::kColorOff}, 2, 0, {}, 0};
constexpr ControlInfo kSpecialSwitchInfo = {"TSW", special_switch_rec::kSize, 0, 0, special_switch_rec::kOperation,
                                            special_switch_rec::kReam, B | S, kSelect, {}, 0, 0, {}, 0};
constexpr ControlInfo kNumberInfo = {
    "NUM", number_rec::kSize, 0, 0, number_rec::kOperation, number_rec::kReam, B | R | T, kSelect,
    {number_rec::kCharColor, number_rec::kBackground + kFore, number_rec::kBackground + kBack}, 3, 0, {}, 0};
constexpr ControlInfo kCharacterInfo = {
    "STR", character_rec::kSize, 0, 0, character_rec::kOperation, character_rec::kReam, B | R | T, kSelect,
    {character_rec::kCharColor, character_rec::kBackground + kFore, character_rec::kBackground + kBack}, 3, 0, {}, 0};
constexpr ControlInfo kClockInfo = {
    "CLK", clock_rec::kSize, 0, 0, 0, 0, B | T, kSelect,
    {clock_rec::kCharColor, clock_rec::kBackground + kFore, clock_rec::kBackground + kBack}, 3, 0, {}, 0};
constexpr ControlInfo kFigureInfo = {"FIG", figure_rec::kSize, 0, 0, figure_rec::kOperation, figure_rec::kReam,
                                     B | R, kSelect,
                                     {figure_rec::kBackground + kFore, figure_rec::kBackground + kBack}, 2, 0, {}, 0};
constexpr ControlInfo kPlotInfo = {
    "PLT", plot_rec::kSize, 0, 0, plot_rec::kOperation, 0, B, kSelect,
    {plot_rec::kPointColor, plot_rec::kBackground + kFore, plot_rec::kBackground + kBack}, 3, 0, {}, 0};
constexpr ControlInfo kBarInfo = {"BAR", bar_rec::kSize, bar_rec::kCount, kEntry, bar_rec::kOperation, 0, B, kSelect,
                                  {bar_rec::kBackground + kFore, bar_rec::kBackground + kBack,
                                   bar_rec::kBaseLine + kLineColor, bar_rec::kLine1 + kLineColor,
                                   bar_rec::kLine2 + kLineColor},
                                  5, bar_rec::kEntries, {kFore, kBack}, 2};
constexpr ControlInfo kBreakLineInfo = {
    "LNE", break_line_rec::kSize, break_line_rec::kCount, kEntry, break_line_rec::kOperation, 0, B, kSelect,
    {break_line_rec::kBackground + kFore, break_line_rec::kBackground + kBack, break_line_rec::kLine1 + kLineColor,
     break_line_rec::kLine2 + kLineColor},
    4, break_line_rec::kEntries, {kLineColor}, 1};
constexpr ControlInfo kBandInfo = {"BLT", band_rec::kSize, band_rec::kCount, kEntry, band_rec::kOperation, 0, B,
                                   kSelect, {}, 0, band_rec::kEntries, {kFore, kBack}, 2};
constexpr ControlInfo kCircleInfo = {"CIR", circle_rec::kSize, circle_rec::kCount, kEntry, circle_rec::kOperation, 0,
                                     0, kSelect, {}, 0, circle_rec::kEntries, {kFore, kBack}, 2};
constexpr ControlInfo kFreeInfo = {"FRE", free_rec::kSize, 0, 0, free_rec::kOperation, 0, B, kSelect,
                                   {free_rec::kZone + kFore, free_rec::kZone + kBack, free_rec::kOutside + kFore,
                                    free_rec::kOutside + kBack},
                                   4, 0, {}, 0};
constexpr ControlInfo kSliderInfo = {"SLD", slider_rec::kSize, 0, 0, slider_rec::kOperation, 0, 0, kSelectSlider,
                                     {}, 0, 0, {}, 0};
constexpr ControlInfo kMeterInfo = {"MTR", meter_rec::kSize, 0, 0, meter_rec::kOperation, 0, C, kSelect,
                                    {meter_rec::kNeedleColor}, 1, 0, {}, 0};
constexpr ControlInfo kLampInfo = {"LAM", lamp_rec::kSize, 0, 0, lamp_rec::kOperation, lamp_rec::kReam, B | R,
                                   kSelect, {lamp_rec::kColorOn, lamp_rec::kColorOff}, 2, 0, {}, 0};
constexpr ControlInfo kPipeInfo = {
    "PIP", pipe_rec::kSize, 0, 0, pipe_rec::kOperation, 0, C, kSelect,
    {pipe_rec::kColor, pipe_rec::kColorOff, pipe_rec::kColorOn1, pipe_rec::kColorOn2}, 4, 0, {}, 0};
constexpr ControlInfo kNumberLampInfo = {"NLA", number_lamp_rec::kSize, 0, 0, number_lamp_rec::kOperation, 0, B,
                                         kSelect, SixColors(number_lamp_rec::kColorOff), 6, 0, {}, 0};
constexpr ControlInfo kCharLampInfo = {"SLA", char_lamp_rec::kSize, 0, 0, char_lamp_rec::kOperation, 0, B, kSelect,
                                       SixColors(char_lamp_rec::kColorOff), 6, 0, {}, 0};
// The text's byte count stands for a count of one-byte entries.
constexpr ControlInfo kLargeCharLampInfo = {"SLB", large_lamp_rec::kSize, large_lamp_rec::kTextBytes, 1,
                                            large_lamp_rec::kOperation, 0, B, kSelect,
                                            SixColors(char_lamp_rec::kColorOff), 6, 0, {}, 0};
