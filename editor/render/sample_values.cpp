#include "editor/render/sample_values.h"

#include "model/control_record.h"
#include "platform/base/rand.h"

double SampleValues::Value(size_t flagAt, size_t at, int i) const {
  const size_t off = at + 4 * size_t(i);
  if (U32(flagAt) != 0) return RecF32(bytes, off);
  return double(RecI32(bytes, off));
}

namespace {

class BlockWriter {
 public:
  void U16(uint16_t v) { w_.u16(v); }
  void U32(uint32_t v) { w_.u32(v); }
  void F32(float f) {
    uint8_t b[4];
    SetRecF32(std::span<uint8_t>(b, 4), 0, f);
    for (uint8_t x : b) w_.u8(x);
  }
  void Text(std::string_view s, size_t n) {
    for (size_t i = 0; i < n; ++i) w_.u8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  plat::Bytes Take() { return w_.take(); }

 private:
  plat::ByteWriter w_{plat::Endian::Little};
};

// The 15-bit generator of the panel's runtime: rand() / 32767 and rand() * 0.5 / 32767 + 0.5.
struct Randoms {
  plat::RandomSequence seq{1};
  double Unit() { return double(seq.Next()) / 32767.0; }
  double HalfToOne() { return double(seq.Next()) * 0.5 / 32767.0 + 0.5; }
};

std::string TexturePath(const LibraryMemberList* textures, RecordView rec, size_t at, size_t n) {
  return FindMemberPath(textures, RecText(rec, at, n));
}

}  // namespace

SampleValues MakeIntegerSample(int32_t v) {
  BlockWriter w;
  w.U32(0);
  w.U32(uint32_t(v));
  return SampleValues{w.Take()};
}

SampleValues MakeFigureSample(std::string_view path) {
  BlockWriter w;
  w.U32(1);
  w.Text(path, kSamplePathSize);
  return SampleValues{w.Take()};
}

SampleValues MakeTextSample(std::string_view text, uint32_t multiLine) {
  BlockWriter w;
  w.U32(multiLine);
  w.Text(text, text.size() + 1);
  return SampleValues{w.Take()};
}

std::unique_ptr<SampleValues> MakeSampleValues(RecordView rec, const LibraryMemberList* textures) {
  BlockWriter w;
  Randoms rnd;
  switch (RecType(rec)) {
    case kCtrlSwitch:
      w.U16(RecU16(rec, 72));
      w.U32(1);
      w.Text(TexturePath(textures, rec, 36, 10), kSamplePathSize);
      w.Text(TexturePath(textures, rec, 46, 10), kSamplePathSize);
      break;
    case kCtrlSelector:
      w.U16(RecU16(rec, 66));
      w.U32(1);
      w.Text(TexturePath(textures, rec, 34, 10), kSamplePathSize);
      w.Text(TexturePath(textures, rec, 44, 10), kSamplePathSize);
      break;
    case kCtrlNumber:
      w.U32(1);
      w.F32(RecF32(rec, 60));
      break;
    case kCtrlCharacter: {
      w.U32(0);
      const std::string t = RecText(rec, 58, 88);
      w.Text(t, t.size() + 1);
      break;
    }
    case kCtrlFigure:
      w.U32(1);
      w.Text(TexturePath(textures, rec, 46, 16), kSamplePathSize);
      break;
    case kCtrlPlot: {
      w.U32(1);
      const float x0 = RecF32(rec, 36), x1 = RecF32(rec, 40), y0 = RecF32(rec, 44), y1 = RecF32(rec, 48);
      const int n = RecU16(rec, 34);
      for (int i = 0; i < n; ++i) {
        w.F32(float(rnd.Unit() * (x1 - x0) + x0));
        w.F32(float(rnd.Unit() * (y1 - y0) + y0));
      }
      break;
    }
    case kCtrlBar: {
      w.U32(1);
      const float a = RecF32(rec, 36), b = RecF32(rec, 40);
      for (int i = 0, n = RecI16(rec, 32); i < n; ++i) w.F32(float(rnd.HalfToOne() * (b - a) + a));
      break;
    }
    case kCtrlBreakLine: {
      w.U32(1);
      const float a = RecF32(rec, 36), b = RecF32(rec, 40);
      const int lines = RecI16(rec, 32), plots = RecI16(rec, 34);
      for (int k = 0; k < lines; ++k)
        for (int i = 0; i < plots; ++i) w.F32(float(rnd.Unit() * (b - a) + a));
      break;
    }
    case kCtrlBand:
    case kCtrlCircle: {
      w.U32(1);
      const int n = RecI16(rec, RecType(rec) == kCtrlBand ? 32 : 30);
      for (int i = 0; i < n; ++i) w.F32(float(rnd.HalfToOne()));
      break;
    }
    case kCtrlFree:
      w.U32(1);
      w.F32(RecF32(rec, 52));
      break;
    case kCtrlMeter:
      w.U32(1);
      w.F32(RecF32(rec, 54));
      break;
    case kCtrlSlider:
      w.U32(1);
      w.F32(RecF32(rec, 54));
      w.U32(1);
      w.Text(TexturePath(textures, rec, 32, 10), kSamplePathSize);
      break;
    case kCtrlLamp:
      w.U32(RecU16(rec, 44) != 0 ? 1 : 0);
      break;
    case kCtrlPipe:
      w.U16(RecU16(rec, 66));
      break;
    case kCtrlNumberLamp:
      w.U32(RecU32(rec, 72));
      w.U32(RecU16(rec, 76) != 0 ? 1 : 0);
      break;
    case kCtrlCharLamp:
    case kCtrlLargeCharLamp: {
      const bool large = RecType(rec) == kCtrlLargeCharLamp;
      const std::string text = large ? RecText(rec, 176, size_t(std::max<int>(RecI16(rec, 174), 0)))
                                     : RecText(rec, 94, 38);
      w.Text(text, kSampleLampTextSize);
      w.U32(1);
      w.Text(TexturePath(textures, rec, 36, 10), kSamplePathSize);
      w.Text(TexturePath(textures, rec, 46, 10), kSamplePathSize);
      w.U32(RecU16(rec, 90) != 0 ? 1 : 0);
      w.U32(RecU16(rec, 92) != 0 ? 1 : 0);
      break;
    }
    default:
      return nullptr;
  }
  auto block = std::make_unique<SampleValues>();
  block->bytes = w.Take();
  return block;
}
