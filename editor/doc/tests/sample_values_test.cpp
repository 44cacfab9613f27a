// Sample values of control previews.
#include "editor/doc/tests/doc_fixture.h"

namespace {

float F32At(const plat::Bytes& b, size_t off) { return RecF32(b, off); }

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
  auto b = MakeSampleValues(plot);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a, b);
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
  EXPECT_FLOAT_EQ(F32At(*v, 4), 100.f * (41.f * 0.5f / 32767.f + 0.5f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(F32At(*v, 4 + 4 * size_t(i)), 50.f);
    EXPECT_LE(F32At(*v, 4 + 4 * size_t(i)), 100.f);
  }
  ElementSlot lamp;
  lamp.record = fixtures::Lamp("lam001", Rect16{{0, 0}, {9, 9}});
  EXPECT_FALSE(MakeSampleValues(lamp).has_value());
}

}  // namespace
