// Sample values of control previews.
#include "editor/doc/tests/doc_fixture.h"

namespace {

// Checks the made-up values that control previews show. MakeSampleValues takes a slot's record and
// returns a byte block laid out for its control type, or nothing for types without one. The tests
// build records with known ranges or counts, then read the block back at fixed offsets.
float F32At(const plat::Bytes& b, size_t off) { return RecF32(b, off); }

// Builds a 192-byte record of type 0x214 with the number of points at 34 and the x and y limits as
// floats from 36 on.
RecordBytes Plot(int16_t plots, float xf, float xt, float yf, float yt) {
  RecordBytes r(192, 0);
  SetRecU16(r, 0, 0x214);
  SetRecU32(r, 4, 192 - 8);
  SetRecU16(r, 34, uint16_t(plots));
  SetRecF32(r, 36, xf);
  SetRecF32(r, 40, xt);
  SetRecF32(r, 44, yf);
  SetRecF32(r, 48, yt);
  return r;
}

TEST(SampleValues, SameEveryCallAndInsideTheRanges) {
  ElementSlot plot;
  plot.record = Plot(50, -10.f, 10.f, 100.f, 200.f);
  auto a = MakeSampleValues(plot);
  // A second call on the same slot must start the number sequence afresh, or previews would change
  // from call to call.
  auto b = MakeSampleValues(plot);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a, b);
  // A 4-byte word comes first, then two 4-byte floats per point: 4 + 50 * 8 = 404 bytes.
  ASSERT_EQ(a->size(), 4u + 50 * 8);
  EXPECT_EQ(RecU32(*a, 0), 1u);
  for (int i = 0; i < 50; ++i) {
    const float x = F32At(*a, 4 + 8 * i), y = F32At(*a, 8 + 8 * i);
    EXPECT_GE(x, -10.f);
    EXPECT_LE(x, 10.f);
    EXPECT_GE(y, 100.f);
    EXPECT_LE(y, 200.f);
  }
  // The first value of the sequence is 41: -10 + 20 * 41 / 32767.
  EXPECT_FLOAT_EQ(F32At(*a, 4), -10.f + 20.f * 41.f / 32767.f);
}

TEST(SampleValues, BarsTakeTheUpperHalf) {
  ElementSlot bar;
  bar.record = fixtures::Bar("bar001", Rect16{{0, 0}, {39, 39}}, 3);
  SetRecF32(bar.record, 36, 0.f);
  SetRecF32(bar.record, 40, 100.f);
  auto v = MakeSampleValues(bar);
  ASSERT_TRUE(v.has_value());
  ASSERT_EQ(v->size(), 16u);
  // The random part is halved and raised by one half, so a bar never falls below the middle of its
  // range. With 41 first, the value is about 50.06 of 100.
  EXPECT_FLOAT_EQ(F32At(*v, 4), 100.f * (41.f * 0.5f / 32767.f + 0.5f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(F32At(*v, 4 + 4 * size_t(i)), 50.f);
    EXPECT_LE(F32At(*v, 4 + 4 * size_t(i)), 100.f);
  }
}

// The block of each type has its fixed size; the special switch and the clock have none.
TEST(SampleValues, BlockSizesByType) {
  struct Case {
    uint16_t type;
    int16_t count;
    size_t size;  // 0: no block
  } cases[] = {
      {0x200, 0, 2 + 4 + 520}, {0x201, 0, 2 + 4 + 520}, {0x202, 0, 0},  {0x210, 0, 8},
      {0x211, 0, 4 + 2402},    {0x212, 0, 0},           {0x213, 0, 264}, {0x219, 0, 8},
      {0x21A, 0, 4 + 4 + 4 + 260}, {0x21B, 0, 8},       {0x21C, 0, 4},   {0x21D, 0, 2},
      {0x21E, 0, 8},           {0x21F, 0, 2402 + 4 + 520 + 8}, {0x220, 1, 2402 + 4 + 520 + 8},
      {0x217, 4, 4 + 16},      {0x218, 2, 4 + 8},
  };
  for (const Case& c : cases) {
    ElementSlot slot;
    slot.record = MakeControlRecord(c.type, c.count);
    // These two types keep their number of values at different offsets, 32 and 30. Each value adds
    // 4 bytes after the first 4, giving 20 bytes for four and 12 for two.
    if (c.type == 0x217) SetRecU16(slot.record, 32, 4);
    if (c.type == 0x218) SetRecU16(slot.record, 30, 2);
    auto v = MakeSampleValues(slot);
    // A missing block is counted as size 0, which lets one table cover both outcomes.
    EXPECT_EQ(v ? v->size() : 0u, c.size) << std::hex << c.type;
  }
  // A lamp previews its image phase as on or off.
  ElementSlot lamp;
  lamp.record = fixtures::Lamp("lam001", Rect16{{0, 0}, {9, 9}});
  // Phase 2 is neither 0 nor 1, yet the block holds 1.
  SetRecU16(lamp.record, 44, 2);
  EXPECT_EQ(RecU32(*MakeSampleValues(lamp), 0), 1u);
}

}  // namespace
