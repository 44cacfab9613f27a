// The sample values of control previews.
#include "editor/app/library_index.h"
#include "editor/doc/qx_doc.h"
#include "model/control_record.h"
#include "model/record_fields.h"
#include "platform/base/rand.h"

#include <algorithm>
#include <cstring>

namespace {

// The size of the text field of a character indicator's or lamp's sample.
constexpr size_t kSampleTextSize = 2402;

}  // namespace

// Builds the sample bytes for one control by appending fields to w in an order fixed by the
// control's type. Neither the type nor any element count is written, so whoever reads the bytes
// needs the same record to know where each field lies. The generator starts from seed 1 on every
// call, so an unchanged control gets the same sample each time.
std::optional<plat::Bytes> MakeSampleValues(const ElementSlot& control) {
  const RecordView r = control.record;
  // The runtime's generator gives 0..32767; the previews scale it to 0..1 (fault-free on every
  // C library, whose RAND_MAX may be far larger).
  plat::RandomSequence rnd(1);
  auto unit = [&] { return float(rnd.Next()) / float(plat::kRandMax); };
  // Keeps samples in the upper half, 0.5 to 1: a generator value of 0 gives 0.5, the largest gives
  // 1.
  auto halfToOne = [&] { return float(rnd.Next()) * 0.5f / float(plat::kRandMax) + 0.5f; };
  plat::ByteWriter w;
  auto f32 = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    w.u32(bits);
  };
  // A negative 16-bit count becomes 0, so the loops below write no values for it.
  auto count = [&](size_t off) { return std::max(0, int(RecI16(r, off))); };
  // The file of a texture member (its name in a 10-byte field), in a field of 260 bytes; empty when
  // the index lacks it.
  auto textureFile = [&](size_t nameOffset) {
    // Stays empty without a library too; the full-width field is still written, so the fields
    // after it keep their offsets.
    std::string file;
    const DocEnvironment& env = GetDocEnvironment();
    if (env.library)
      if (const LibraryMember* m = env.library->FindMember(RecText(r, nameOffset, kMemberNameSize), kLibraryTextures))
        file = env.library->MemberFileOf(*m);
    plat::Bytes field(260, 0);
    // At most 259 bytes are copied, which leaves a terminating zero even when the path is cut.
    std::copy_n(file.begin(), std::min<size_t>(file.size(), 259), field.begin());
    w.bytes(field);
  };
  auto text = [&](std::string t, size_t size) {
    plat::Bytes field(size, 0);
    // size must be at least 1, since size - 1 is unsigned and would wrap at 0.
    std::copy_n(t.begin(), std::min(t.size(), size - 1), field.begin());
    w.bytes(field);
  };
  switch (GetElementType(control)) {
    case kCtrlSwitch:
      w.u16(RecU16(r, switch_rec::kImage));
      w.u32(1);
      textureFile(switch_rec::kTextureOn);
      textureFile(switch_rec::kTextureOff);
      break;
    case kCtrlSelector:
      w.u16(RecU16(r, selector_rec::kImage));
      w.u32(1);
      textureFile(selector_rec::kTextureOn);
      textureFile(selector_rec::kTextureOff);
      break;
    case kCtrlNumber:
      w.u32(1);
      f32(RecF32(r, number_rec::kImage));
      break;
    case kCtrlCharacter:
      w.u32(0);
      text(RecText(r, character_rec::kImage, character_rec::kImageSize), kSampleTextSize);
      break;
    case kCtrlFigure:
      w.u32(1);
      textureFile(figure_rec::kImage);
      break;
    case kCtrlSlider:
      w.u32(1);
      f32(RecF32(r, slider_rec::kImage));
      w.u32(1);
      textureFile(slider_rec::kPointer);
      break;
    case kCtrlMeter:
      w.u32(1);
      f32(RecF32(r, meter_rec::kImage));
      break;
    case kCtrlLamp:
      // Any nonzero image value is reduced to 1.
      w.u32(RecU16(r, lamp_rec::kImage) != 0 ? 1 : 0);
      break;
    case kCtrlPipe:
      w.u16(RecU16(r, pipe_rec::kImage));
      break;
    case kCtrlNumberLamp:
      w.u32(RecU32(r, number_lamp_rec::kNumberImage));
      w.u32(RecU16(r, number_lamp_rec::kLampImage) != 0 ? 1 : 0);
      break;
    case kCtrlCharLamp:
    case kCtrlLargeCharLamp: {
      const bool large = GetElementType(control) == kCtrlLargeCharLamp;
      using namespace char_lamp_rec;
      // The large lamp's text length comes from its record and is capped at the field size; text()
      // then cuts one byte more for the zero, so 2402 bytes or more end as 2401.
      text(large ? RecText(r, large_lamp_rec::kText,
                           std::min<size_t>(RecU16(r, large_lamp_rec::kTextBytes), kSampleTextSize))
                 : RecText(r, kText, kTextSize),
           kSampleTextSize);
      w.u32(1);
      textureFile(kTextureOn);
      textureFile(kTextureOff);
      w.u32(RecU16(r, kFigureImage) != 0 ? 1 : 0);
      w.u32(RecU16(r, kLampImage) != 0 ? 1 : 0);
      break;
    }
    case kCtrlPlot: {
      w.u32(1);
      using namespace plot_rec;
      const float xf = RecF32(r, kXFrom), xt = RecF32(r, kXTo);
      const float yf = RecF32(r, kYFrom), yt = RecF32(r, kYTo);
      // Each plot is an x, y pair, with x taking the earlier random number; swapping the two lines
      // would change every sample.
      for (int i = 0; i < int(RecU16(r, kMaxPlots)); ++i) {
        // With a range of 10 to 30, a unit value of 0.5 gives 20; a reversed range works as well.
        f32(unit() * (xt - xf) + xf);
        f32(unit() * (yt - yf) + yf);
      }
      break;
    }
    case kCtrlBar: {
      w.u32(1);
      const float from = RecF32(r, bar_rec::kFrom), to = RecF32(r, bar_rec::kTo);
      // A range of 20 to 120 gives bars between 70 and 120, so none looks empty.
      for (int i = 0; i < count(bar_rec::kCount); ++i) f32(halfToOne() * (to - from) + from);
      break;
    }
    case kCtrlBreakLine: {
      w.u32(1);
      const float from = RecF32(r, break_line_rec::kFrom), to = RecF32(r, break_line_rec::kTo);
      // Values go out line by line, all plots of one line before the next; 2 lines of 5 plots give
      // 10 floats.
      for (int i = 0; i < count(break_line_rec::kCount); ++i)
        for (int k = 0; k < count(break_line_rec::kPlots); ++k) f32(unit() * (to - from) + from);
      break;
    }
    case kCtrlBand:
    case kCtrlCircle: {
      w.u32(1);
      const int zones = count(GetElementType(control) == kCtrlBand ? band_rec::kCount : circle_rec::kCount);
      // Zones stay as fractions from 0.5 to 1, not scaled to a range.
      for (int i = 0; i < zones; ++i) f32(halfToOne());
      break;
    }
    case kCtrlFree:
      w.u32(1);
      f32(RecF32(r, free_rec::kImage));
      break;
    default:
      // An unlisted type gives no value at all, which callers can tell apart from a sample.
      return std::nullopt;
  }
  return w.take();
}
