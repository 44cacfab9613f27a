// The sample values of control previews.
#include "editor/doc/qx_doc.h"
#include "model/control_record.h"
#include "platform/base/rand.h"

#include <algorithm>
#include <cstring>

namespace {

// Field offsets of the records whose previews take values.
enum : size_t {
  kPlotMaxPlots = 34, kPlotXFrom = 36, kPlotXTo = 40, kPlotYFrom = 44, kPlotYTo = 48,
  kBarCount = 32, kBarFrom = 36, kBarTo = 40,
  kBreakLines = 32, kBreakPlots = 34, kBreakFrom = 36, kBreakTo = 40,
  kBandZones = 32, kCircleZones = 30,
  kFreeImage = 52,
};

}  // namespace

std::optional<plat::Bytes> MakeSampleValues(const ElementSlot& control) {
  const RecordView r = control.record;
  // The runtime's generator gives 0..32767; the previews scale it to 0..1 (fault-free on every
  // C library, whose RAND_MAX may be far larger).
  plat::RandomSequence rnd(1);
  auto unit = [&] { return float(rnd.Next()) / float(plat::kRandMax); };
  auto halfToOne = [&] { return float(rnd.Next()) * 0.5f / float(plat::kRandMax) + 0.5f; };
  plat::ByteWriter w;
  auto f32 = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    w.u32(bits);
  };
  auto count = [&](size_t off) { return std::max(0, int(RecI16(r, off))); };
  switch (GetElementType(control)) {
    case kCtrlPlot: {
      w.u32(1);
      const float xf = RecF32(r, kPlotXFrom), xt = RecF32(r, kPlotXTo);
      const float yf = RecF32(r, kPlotYFrom), yt = RecF32(r, kPlotYTo);
      for (int i = 0; i < int(RecU16(r, kPlotMaxPlots)); ++i) {
        f32(unit() * (xt - xf) + xf);
        f32(unit() * (yt - yf) + yf);
      }
      break;
    }
    case kCtrlBar: {
      w.u32(1);
      const float from = RecF32(r, kBarFrom), to = RecF32(r, kBarTo);
      for (int i = 0; i < count(kBarCount); ++i) f32(halfToOne() * (to - from) + from);
      break;
    }
    case kCtrlBreakLine: {
      w.u32(1);
      const float from = RecF32(r, kBreakFrom), to = RecF32(r, kBreakTo);
      for (int i = 0; i < count(kBreakLines); ++i)
        for (int k = 0; k < count(kBreakPlots); ++k) f32(unit() * (to - from) + from);
      break;
    }
    case kCtrlBand:
    case kCtrlCircle: {
      w.u32(1);
      const int zones = count(GetElementType(control) == kCtrlBand ? kBandZones : kCircleZones);
      for (int i = 0; i < zones; ++i) f32(halfToOne());
      break;
    }
    case kCtrlFree:
      w.u32(1);
      f32(RecF32(r, kFreeImage));
      break;
    default:
      return std::nullopt;
  }
  return w.take();
}
