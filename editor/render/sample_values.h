#pragma once
// Sample values of a control's preview: the block a face reads in place of the PLC data. Numbers
// are little-endian; a flag word of 1 before values means single-precision floats, 0 means 32-bit
// integers. The random values come from the 15-bit sequence seeded with 1 at every call, so a
// control previews with the same values every time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/render/library_members.h"
#include "model/record_access.h"
#include "platform/base/bytes.h"

struct SampleValues {
  plat::Bytes bytes;

  uint16_t U16(size_t off) const { return RecU16(bytes, off); }
  uint32_t U32(size_t off) const { return RecU32(bytes, off); }
  // Value i of a block whose flag word is at `flagAt` and whose values start at `at`.
  double Value(size_t flagAt, size_t at, int i) const;
  bool Has(size_t off, size_t n) const { return off + n <= bytes.size(); }
  std::string Text(size_t off, size_t n) const { return RecText(bytes, off, n); }
};

// Offsets of the fixed blocks.
inline constexpr size_t kSamplePathSize = 260;
inline constexpr size_t kSampleLampTextSize = 2402;

// Writes a block, little-endian.
class SampleWriter {
 public:
  void U16(uint16_t v) { w_.u16(v); }
  void U32(uint32_t v) { w_.u32(v); }
  void F32(float f);
  // n bytes: the text, then zeros.
  void Text(std::string_view s, size_t n);
  plat::Bytes Take() { return w_.take(); }

 private:
  plat::ByteWriter w_{plat::Endian::Little};
};

// The block of the control for its preview, by the sample routine of its kind's row (ControlFace,
// control_renderers.h); null for the kinds that read none (special switch, clock indicator) and
// for another type.
std::unique_ptr<SampleValues> MakeSampleValues(RecordView rec, const LibraryMemberList* textures);

// Builders of blocks for temporary controls.
SampleValues MakeIntegerSample(int32_t v);
SampleValues MakeFigureSample(std::string_view path);
SampleValues MakeTextSample(std::string_view text, uint32_t multiLine);
