/*
 * Builds bitmap files in code with MakeBmp, writes them to a scratch folder and loads them back
 * with LoadPrintBitmap. One test checks the row order, colour order and grey levels of good files;
 * the other checks that spoiled headers, short rows, an oversized image, a folder and a missing
 * file give an empty result.
 */
#include "listprint/print_bitmap.h"

#include <gtest/gtest.h>

#include "listprint/tests/test_support.h"

using namespace lumisto;
using namespace lumisto::test;

namespace {
// 24 bits: red in the top row, blue below; 8 bits: grey level x * 10 + y.
uint32_t Rgb24(int x, int y) { return y == 0 ? 0xFF0000u : 0x0000FFu; }
uint32_t Grey8(int x, int y) { return static_cast<uint32_t>(x * 10 + y); }
}  // namespace

TEST(PrintBitmap, LoadsTopRowFirst) {
  const std::string dir = ScratchFolder("bitmap_ok");
  WriteBytes(dir + "/A.BMP", MakeBmp({}, Rgb24));
  auto s = LoadPrintBitmap(dir + "/A.BMP");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 4);
  EXPECT_EQ(s->height(), 2);
  EXPECT_EQ(s->Get(0, 0), 0x0000FFu);  // red as 0x00BBGGRR
  EXPECT_EQ(s->Get(3, 1), 0xFF0000u);  // blue

  BmpFields f;
  f.width = 3;
  f.height = 3;
  f.bitCount = 8;
  WriteBytes(dir + "/B.BMP", MakeBmp(f, Grey8));
  s = LoadPrintBitmap(dir + "/b.bmp");  // found without regard to case
  ASSERT_TRUE(s);
  // Grey8(2, 1) is 2 * 10 + 1 = 21 = 0x15, and colour table entry 21 is the grey (21, 21, 21).
  EXPECT_EQ(s->Get(2, 1), 0x151515u);
}

TEST(PrintBitmap, RefusesBadHeaders) {
  const std::string dir = ScratchFolder("bitmap_bad");
  // 78 bytes: 14 + 40 of headers and two rows of 12. The offset 60 below therefore leaves 18 of
  // the 24 pixel bytes.
  const int64_t real = static_cast<int64_t>(MakeBmp({}, Rgb24).size());
  struct Case {
    const char* what;
    BmpFields f;
  } cases[] = {
      {"not BM", {.magic = "MB"}},
      {"size field past the end", {.fileSize = real + 1}},
      {"size field smaller than the headers", {.fileSize = 20}},
      {"pixel offset inside the headers", {.bitsOffset = 30}},
      {"pixel offset at the end", {.bitsOffset = real}},
      {"pixel offset leaves rows short", {.bitsOffset = 60}},
      {"rows cut short", {.cutPixels = 5}},
      {"run-length compressed", {.compression = 1}},
      {"zero width", {.width = 0}},
  };
  for (const auto& c : cases) {
    const plat::Bytes b = MakeBmp(c.f, Rgb24);
    WriteBytes(dir + "/X.BMP", b);
    EXPECT_FALSE(LoadPrintBitmap(dir + "/X.BMP")) << c.what;
  }
  EXPECT_FALSE(LoadPrintBitmap(dir + "/MISSING.BMP"));

  // A whole, valid bitmap above the pixel limit: 8,200 x 8,200 at one bit per pixel is an 8 MB
  // file that would need 256 MB of pixels.
  plat::Bytes head = MakeBmp({.width = 1, .height = 1, .bitCount = 1}, [](int, int) { return 0u; });
  head.resize(14 + 40 + 8);
  // A row of 8200 bits is padded to a multiple of 4 bytes: 257 * 4 = 1028.
  const size_t rows = 1028u * 8200u;
  plat::ByteWriter w;
  w.i32(8200);
  w.i32(8200);
  std::copy(w.data().begin(), w.data().end(), head.begin() + 18);
  const uint32_t total = static_cast<uint32_t>(head.size() + rows);
  // The size field, low byte first at byte 2, follows the enlarged file, so that the pixel limit
  // is what gets tested.
  for (int i = 0; i < 4; ++i) head[2 + i] = static_cast<uint8_t>(total >> (8 * i));
  head.resize(total, 0);
  WriteBytes(dir + "/BIG.BMP", head);
  EXPECT_FALSE(LoadPrintBitmap(dir + "/BIG.BMP"));
  EXPECT_FALSE(LoadPrintBitmap(dir));  // a folder
  WriteText(dir + "/SHORT.BMP", "BM\x10");
  EXPECT_FALSE(LoadPrintBitmap(dir + "/SHORT.BMP"));
}
