#include "platform/gdi/dib.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

Surface Sample(const Palette& pal) {
  Surface s(11, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 11; ++x) s.Set(x, y, pal.entries[static_cast<size_t>(x * 3 + y) % pal.entries.size()]);
  return s;
}

TEST(Dib, RowSizeIsWholeWords) {
  EXPECT_EQ(DibRowSize(10, 8), 12u);
  EXPECT_EQ(DibRowSize(10, 1), 4u);
  EXPECT_EQ(DibRowSize(33, 1), 8u);
  EXPECT_EQ(DibRowSize(3, 24), 12u);
  EXPECT_EQ(DibRowSize(5, 4), 4u);
}

TEST(Dib, EveryDepthRoundTrips) {
  auto pal = std::make_shared<Palette>();
  for (int i = 0; i < 256; ++i) pal->entries.push_back(Rgb((i * 37) & 0xF8, (i * 91) & 0xF8, (i * 53) & 0xF8));
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    size_t n = bits <= 8 ? (size_t{1} << bits) : 256;
    Palette used{std::vector<ColorRef>(pal->entries.begin(), pal->entries.begin() + static_cast<long>(n))};
    Surface s = Sample(used);
    Dc dc(&s);
    dc.SelectPalette(pal);
    auto dib = GetDibits(dc, s, bits, DibColors::Rgb);
    ASSERT_TRUE(dib) << bits;
    EXPECT_EQ(dib->bits.size(), DibRowSize(11, bits) * 5);
    // Through the packed form, as a file carries it.
    ByteWriter w;
    EncodeDibHeader(w, dib->header);
    for (ColorRef c : dib->colors) {
      w.u8(static_cast<uint8_t>(BlueOf(c)));
      w.u8(static_cast<uint8_t>(GreenOf(c)));
      w.u8(static_cast<uint8_t>(RedOf(c)));
      w.u8(0);
    }
    w.bytes(dib->bits);
    auto back = DecodePackedDib(w.data());
    ASSERT_TRUE(back) << back.error();
    auto t = DibToSurface(*back);
    ASSERT_TRUE(t);
    if (bits == 16) {
      // Five bits per channel: the picture comes back rounded, and encodes to the same bits.
      Dc again(&*t);
      again.SelectPalette(pal);
      auto dib2 = GetDibits(again, *t, 16, DibColors::Rgb);
      ASSERT_TRUE(dib2);
      EXPECT_EQ(dib2->bits, dib->bits);
    } else {
      EXPECT_EQ(*t, s) << bits;
    }
  }
}

TEST(Dib, PaletteIndexTableAndNearestMatch) {
  auto pal = std::make_shared<Palette>(Palette{{kBlack, kWhite, Rgb(255, 0, 0), Rgb(0, 0, 255)}});
  Surface s(3, 1);
  s.Set(0, 0, Rgb(250, 10, 10));
  s.Set(1, 0, Rgb(10, 10, 10));
  s.Set(2, 0, Rgb(10, 10, 240));
  Dc dc(&s);
  dc.SelectPalette(pal);
  auto dib = GetDibits(dc, s, 4, DibColors::PaletteIndices);
  ASSERT_TRUE(dib);
  ASSERT_EQ(dib->colors.size(), 16u);
  EXPECT_EQ(dib->colors[3], 3u);
  EXPECT_EQ(dib->bits[0], 0x20);
  EXPECT_EQ(dib->bits[1], 0x30);
  auto mono = GetDibits(dc, s, 1, DibColors::Rgb);
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->bits[0], 0x00);  // red and blue are nearer black than white
}

TEST(Dib, DamagedInputIsRefused) {
  ByteWriter w;
  DibHeader h;
  h.width = 4;
  h.height = 4;
  h.bitCount = 8;
  EncodeDibHeader(w, h);
  w.zeros(1024 + 16);
  Bytes good = w.data();
  EXPECT_TRUE(DecodePackedDib(good));
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {{"compressed", 16, 1}, {"bits 2", 14, 2}, {"huge width", 4, 100000}, {"zero width", 4, 0}};
  for (const auto& c : cases) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[c.at + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
    if (c.at == 14) b[16] = 0, b[17] = 0;
    EXPECT_FALSE(DecodePackedDib(b)) << c.what;
  }
  Bytes shortRows(good.begin(), good.end() - 1);
  EXPECT_FALSE(DecodePackedDib(shortRows));
  Bytes shortTable(good.begin(), good.begin() + 100);
  EXPECT_FALSE(DecodePackedDib(shortTable));
  EXPECT_FALSE(DecodePackedDib(good, good.size()));
}

TEST(Dib, TopDownAndBitFields) {
  ByteWriter w;
  DibHeader h;
  h.width = 2;
  h.height = -2;  // top row first
  h.bitCount = 16;
  h.compression = kBiBitfields;
  EncodeDibHeader(w, h);
  w.u32(0xF800);
  w.u32(0x07E0);
  w.u32(0x001F);
  w.u16(0xF800); w.u16(0x001F);  // red, blue
  w.u16(0x07E0); w.u16(0xFFFF);  // green, white
  auto dib = DecodePackedDib(w.data());
  ASSERT_TRUE(dib) << dib.error();
  auto s = DibToSurface(*dib);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Get(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(s->Get(1, 0), Rgb(0, 0, 255));
  EXPECT_EQ(s->Get(0, 1), Rgb(0, 255, 0));
  EXPECT_EQ(s->Get(1, 1), kWhite);
}

}  // namespace
}  // namespace plat
