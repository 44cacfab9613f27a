/*
 * Builds the byte blocks that control faces read by offset. MakeSampleValues finds the row for the
 * record's type and lets its routine append to a SampleWriter; the temporary-control builders fill
 * one directly. Nothing in a block names its fields, so the order and width of the writes are the
 * format, and a change here has to be matched by the face that reads it.
 */
#include "editor/render/sample_values.h"

#include <algorithm>

#include "editor/render/control_renderers.h"
#include "model/control_record.h"
#include "model/record_fields.h"
#include "platform/base/rand.h"

// A flag of 0 picks integers and any other value floats. With flagAt 0 and at 4, value 2 is read
// at offset 12. There is no range check here; Has(at + 4 * i, 4) tells whether the value is
// present.
double SampleValues::Value(size_t flagAt, size_t at, int i) const {
  const size_t off = at + 4 * size_t(i);
  if (U32(flagAt) != 0) return RecF32(bytes, off);
  return double(RecI32(bytes, off));
}

// Encodes through the record accessor because Value reads the number back with its counterpart,
// RecF32.
void SampleWriter::F32(float f) {
  uint8_t b[4];
  SetRecF32(std::span<uint8_t>(b, 4), 0, f);
  for (uint8_t x : b) w_.u8(x);
}

// Text longer than n is cut and then has no closing zero: "abc" with n = 5 gives two zeros, with n
// = 3 none. Callers that need exactly one zero pass size() + 1.
void SampleWriter::Text(std::string_view s, size_t n) {
  for (size_t i = 0; i < n; ++i) w_.u8(i < s.size() ? uint8_t(s[i]) : 0);
}

namespace {

// The 15-bit generator of the panel's runtime: rand() / 32767 and rand() * 0.5 / 32767 + 0.5.
struct Randoms {
  // Each routine makes its own Randoms, so a control's values do not depend on what was drawn
  // before it.
  plat::RandomSequence seq{1};
  double Unit() { return double(seq.Next()) / 32767.0; }
  double HalfToOne() { return double(seq.Next()) * 0.5 / 32767.0 + 0.5; }
};

// An empty path still becomes a full field of zeros in Text, so the fields after it keep their
// offsets.
std::string TexturePath(const LibraryMemberList* textures, RecordView rec, size_t at, size_t n) {
  return FindMemberPath(textures, RecText(rec, at, n));
}

// The band's and the circle's zones: one level each.
void WriteZones(SampleWriter& w, int zones) {
  // The levels stay fractions from 0.5 to 1 and are not scaled to a range of the record. A count
  // of zero or less leaves just the flag word.
  Randoms rnd;
  w.U32(1);
  for (int i = 0; i < zones; ++i) w.F32(float(rnd.HalfToOne()));
}

// The character lamps: the text, then the textures and the images of the fields both keep at the
// same offsets.
void WriteLamp(SampleWriter& w, RecordView rec, const LibraryMemberList* textures, const std::string& text) {
  using namespace char_lamp_rec;
  // The padded text fixes all later offsets: flag at 2402, paths at 2406 and 2666, figure image at
  // 2926, lamp image at 2930.
  w.Text(text, kSampleLampTextSize);
  w.U32(1);
  w.Text(TexturePath(textures, rec, kTextureOn, kTextureSize), kSamplePathSize);
  w.Text(TexturePath(textures, rec, kTextureOff, kTextureSize), kSamplePathSize);
  w.U32(RecU16(rec, kFigureImage) != 0 ? 1 : 0);
  w.U32(RecU16(rec, kLampImage) != 0 ? 1 : 0);
}

}  // namespace

// The cast keeps the bits, so -5 comes back as -5 when Value reads it as a signed integer.
SampleValues MakeIntegerSample(int32_t v) {
  SampleWriter w;
  w.U32(0);
  w.U32(uint32_t(v));
  return SampleValues{w.Take()};
}

// Same layout as WriteFigureSamples, but the path is taken as given, without a search in the
// library.
SampleValues MakeFigureSample(std::string_view path) {
  SampleWriter w;
  w.U32(1);
  w.Text(path, kSamplePathSize);
  return SampleValues{w.Take()};
}

SampleValues MakeTextSample(std::string_view text, uint32_t multiLine) {
  SampleWriter w;
  w.U32(multiLine);
  w.Text(text, text.size() + 1);
  return SampleValues{w.Take()};
}

// The caller owns the block. DrawControlSlot passes a null result on to the face as it is.
std::unique_ptr<SampleValues> MakeSampleValues(RecordView rec, const LibraryMemberList* textures) {
  const ControlFace* face = FindControlFace(RecType(rec));
  if (!face || !face->samples) return nullptr;
  SampleWriter w;
  face->samples(w, rec, textures);
  auto block = std::make_unique<SampleValues>();
  block->bytes = w.Take();
  return block;
}

// The 16-bit image comes first, so the flag sits at 2 and the paths at 6 and 266; the block has
// 526 bytes.
void WriteSwitchSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures) {
  w.U16(RecU16(rec, switch_rec::kImage));
  w.U32(1);
  w.Text(TexturePath(textures, rec, switch_rec::kTextureOn, switch_rec::kTextureSize), kSamplePathSize);
  w.Text(TexturePath(textures, rec, switch_rec::kTextureOff, switch_rec::kTextureSize), kSamplePathSize);
}

void WriteSelectorSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures) {
  w.U16(RecU16(rec, selector_rec::kImage));
  w.U32(1);
  w.Text(TexturePath(textures, rec, selector_rec::kTextureOn, selector_rec::kTextureSize), kSamplePathSize);
  w.Text(TexturePath(textures, rec, selector_rec::kTextureOff, selector_rec::kTextureSize), kSamplePathSize);
}

void WriteNumberSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  w.U32(1);
  w.F32(RecF32(rec, number_rec::kImage));
}

void WriteCharacterSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  w.U32(0);
  const std::string t = RecText(rec, character_rec::kImage, character_rec::kImageSize);
  w.Text(t, t.size() + 1);
}

void WriteFigureSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures) {
  w.U32(1);
  w.Text(TexturePath(textures, rec, figure_rec::kImage, figure_rec::kImageSize), kSamplePathSize);
}

// Points are x, y pairs: x of point i is value 2 * i and y the one after it. A range of 10 to 20
// with a random 0.25 gives 12.5.
void WritePlotSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  Randoms rnd;
  w.U32(1);
  using namespace plot_rec;
  const float x0 = RecF32(rec, kXFrom), x1 = RecF32(rec, kXTo), y0 = RecF32(rec, kYFrom), y1 = RecF32(rec, kYTo);
  const int n = RecU16(rec, kMaxPlots);
  for (int i = 0; i < n; ++i) {
    w.F32(float(rnd.Unit() * (x1 - x0) + x0));
    w.F32(float(rnd.Unit() * (y1 - y0) + y0));
  }
}

// HalfToOne keeps every bar in the upper half of its range: from 0 to 100 the bars lie between 50
// and 100.
void WriteBarSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  Randoms rnd;
  w.U32(1);
  const float a = RecF32(rec, bar_rec::kFrom), b = RecF32(rec, bar_rec::kTo);
  for (int i = 0, n = RecI16(rec, bar_rec::kCount); i < n; ++i) w.F32(float(rnd.HalfToOne() * (b - a) + a));
}

void WriteBreakLineSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  Randoms rnd;
  w.U32(1);
  using namespace break_line_rec;
  const float a = RecF32(rec, kFrom), b = RecF32(rec, kTo);
  const int lines = RecI16(rec, kCount), plots = RecI16(rec, kPlots);
  for (int k = 0; k < lines; ++k)
    for (int i = 0; i < plots; ++i) w.F32(float(rnd.Unit() * (b - a) + a));
}

void WriteBandSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  WriteZones(w, RecI16(rec, band_rec::kCount));
}

void WriteCircleSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  WriteZones(w, RecI16(rec, circle_rec::kCount));
}

void WriteFreeSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  w.U32(1);
  w.F32(RecF32(rec, free_rec::kImage));
}

void WriteMeterSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  w.U32(1);
  w.F32(RecF32(rec, meter_rec::kImage));
}

// Value and pointer each have a flag word of their own, which puts the path at offset 12.
void WriteSliderSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures) {
  w.U32(1);
  w.F32(RecF32(rec, slider_rec::kImage));
  w.U32(1);
  w.Text(TexturePath(textures, rec, slider_rec::kPointer, slider_rec::kPointerNameSize), kSamplePathSize);
}

void WriteLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  w.U32(RecU16(rec, lamp_rec::kImage) != 0 ? 1 : 0);
}

void WritePipeSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) { w.U16(RecU16(rec, pipe_rec::kImage)); }

// No flag word here: the number is copied as its raw 32 bits and the lamp state follows at offset
// 4.
void WriteNumberLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList*) {
  w.U32(RecU32(rec, number_lamp_rec::kNumberImage));
  w.U32(RecU16(rec, number_lamp_rec::kLampImage) != 0 ? 1 : 0);
}

void WriteCharacterLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures) {
  WriteLamp(w, rec, textures, RecText(rec, char_lamp_rec::kText, char_lamp_rec::kTextSize));
}

void WriteLargeCharacterLampSamples(SampleWriter& w, RecordView rec, const LibraryMemberList* textures) {
  using namespace large_lamp_rec;
  // The record gives its own text length. A negative one is raised to 0 first, since as size_t it
  // would become huge; WriteLamp then cuts the text to its fixed field.
  WriteLamp(w, rec, textures, RecText(rec, kText, size_t(std::max<int>(RecI16(rec, kTextBytes), 0))));
}
