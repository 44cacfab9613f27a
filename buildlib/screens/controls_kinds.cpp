// The .POB rows of the first control kinds (KindConverter, pob_converter.h): each kind's converter
// on the panels of each byte order. These kinds' converters are members of PobConverter; a new
// kind's converter is a routine of its own file with ControlConverter's form.
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

namespace {

// A member converter in the rows' form.
template <int16_t (PobConverter::*Convert)(const ControlInput& c)>
int16_t Member(PobConverter& cv, const ControlInput& c) {
  return (cv.*Convert)(c);
}

using P = PobConverter;

}  // namespace

constexpr KindConverter kSwitchPob = {Member<&P::ConvertSwitch>, Member<&P::ConvertSwitch>};
constexpr KindConverter kSelectorPob = {Member<&P::ConvertSelectorSwitch>,
                                        Member<&P::ConvertSelectorSwitch>};
constexpr KindConverter kSpecialSwitchPob = {Member<&P::ConvertSpecialSwitch>,
                                             Member<&P::ConvertSpecialSwitch>};
constexpr KindConverter kNumberPob = {Member<&P::ConvertNumberIndicator>,
                                      Member<&P::ConvertNumberIndicator>};
constexpr KindConverter kCharacterPob = {Member<&P::ConvertCharacterIndicator>,
                                         Member<&P::ConvertCharacterIndicator>};
constexpr KindConverter kClockPob = {Member<&P::ConvertClockIndicator>,
                                     Member<&P::ConvertClockIndicator>};
constexpr KindConverter kFigurePob = {Member<&P::ConvertFigureIndicator>,
                                      Member<&P::ConvertFigureIndicator>};
constexpr KindConverter kPlotPob = {Member<&P::ConvertPlot>, Member<&P::ConvertPlot>};
constexpr KindConverter kBarPob = {Member<&P::ConvertBar>, Member<&P::ConvertBar>};
constexpr KindConverter kBreakLinePob = {Member<&P::ConvertBreakLine>, Member<&P::ConvertBreakLine>};
constexpr KindConverter kBandPob = {Member<&P::ConvertBand>, Member<&P::ConvertBand>};
constexpr KindConverter kCirclePob = {Member<&P::ConvertCircle>, Member<&P::ConvertCircle>};
constexpr KindConverter kFreePob = {Member<&P::ConvertFree>, Member<&P::ConvertFree>};
constexpr KindConverter kSliderPob = {Member<&P::ConvertSlider>, Member<&P::ConvertSlider>};
constexpr KindConverter kMeterPob = {Member<&P::ConvertMeter>, Member<&P::ConvertMeter>};
constexpr KindConverter kLampPob = {Member<&P::ConvertLamp>, Member<&P::ConvertLamp>};
constexpr KindConverter kPipePob = {Member<&P::ConvertPipe>, Member<&P::ConvertPipe>};
constexpr KindConverter kNumberLampPob = {Member<&P::ConvertNumberLamp>,
                                          Member<&P::ConvertNumberLamp>};
// On the little-endian panels the character lamp's text follows its record, as the large
// character lamp's does.
constexpr KindConverter kCharLampPob = {Member<&P::ConvertCharacterLamp>,
                                        Member<&P::ConvertCharacterLampLe>};
// Only the little-endian panels know the large character lamp; on a big-endian one its control is
// abnormal.
constexpr KindConverter kLargeCharLampPob = {nullptr, Member<&P::ConvertLargeCharacterLamp>};

}  // namespace kiltrum::screens
