// The sample values of control previews.
#include "editor/app/library_index.h"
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
  // The file of a texture member, in a field of 260 bytes; empty when the index lacks it.
  auto textureFile = [&](size_t nameOffset) {
    std::string file;
    const DocEnvironment& env = GetDocEnvironment();
    if (env.library)
      if (const LibraryMember* m = env.library->FindMember(RecText(r, nameOffset, 10), kLibraryTextures))
        file = env.libraryFolder + m->text;
    plat::Bytes field(260, 0);
    std::copy_n(file.begin(), std::min<size_t>(file.size(), 259), field.begin());
    w.bytes(field);
  };
  auto text = [&](std::string t, size_t size) {
    plat::Bytes field(size, 0);
    std::copy_n(t.begin(), std::min(t.size(), size - 1), field.begin());
    w.bytes(field);
  };
  switch (GetElementType(control)) {
    case kCtrlSwitch:
      w.u16(RecU16(r, 72));
      w.u32(1);
      textureFile(36);
      textureFile(46);
      break;
    case kCtrlSelector:
      w.u16(RecU16(r, 66));
      w.u32(1);
      textureFile(34);
      textureFile(44);
      break;
    case kCtrlNumber:
      w.u32(1);
      f32(RecF32(r, 60));
      break;
    case kCtrlCharacter:
      w.u32(0);
      text(RecText(r, 58, 88), 2402);
      break;
    case kCtrlFigure:
      w.u32(1);
      textureFile(46);
      break;
    case kCtrlSlider:
      w.u32(1);
      f32(RecF32(r, 54));
      w.u32(1);
      textureFile(32);
      break;
    case kCtrlMeter:
      w.u32(1);
      f32(RecF32(r, 54));
      break;
    case kCtrlLamp:
      w.u32(RecU16(r, 44) != 0 ? 1 : 0);
      break;
    case kCtrlPipe:
      w.u16(RecU16(r, 66));
      break;
    case kCtrlNumberLamp:
      w.u32(RecU32(r, 72));
      w.u32(RecU16(r, 76) != 0 ? 1 : 0);
      break;
    case kCtrlCharLamp:
    case kCtrlLargeCharLamp: {
      const bool large = GetElementType(control) == kCtrlLargeCharLamp;
      text(large ? RecText(r, 176, std::min<size_t>(RecU16(r, 174), 2402)) : RecText(r, 94, 38), 2402);
      w.u32(1);
      textureFile(36);
      textureFile(46);
      w.u32(RecU16(r, 90) != 0 ? 1 : 0);
      w.u32(RecU16(r, 92) != 0 ? 1 : 0);
      break;
    }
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
