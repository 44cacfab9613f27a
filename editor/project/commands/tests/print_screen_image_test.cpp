// A printed screen's bitmap file: its colour table is the screen's own palette, and every dot is
// the index of its colour in that palette.
#include "editor/project/commands/print_screen_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/builders/element_builders.h"
#include "model/slot_table.h"

namespace {

// The panel's colour palette: the first sixteen colours as RRGGBB, stored 0x02BBGGRR.
uint32_t Stored(uint32_t rrggbb) {
  return 0x02000000u | ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}
constexpr uint32_t kColour16[16] = {0x000000, 0x00007F, 0x7F0000, 0xFF00FF, 0x007F00, 0x00FFFF, 0x7F7F00, 0x7F7F7F,
                                    0x000001, 0x5F608F, 0x9F9FCF, 0xFFFFFF, 0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00};
enum : uint16_t { kBlack = 0, kGreyBlue = 9, kWhite = 11, kRed = 13, kYellow = 15 };

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned U32(const std::string& b, size_t at) {
  return unsigned(uint8_t(b[at])) | unsigned(uint8_t(b[at + 1])) << 8 | unsigned(uint8_t(b[at + 2])) << 16 |
         unsigned(uint8_t(b[at + 3])) << 24;
}

// The colour-table index of dot (x, y) of a 4-bit bottom-up file of the given height.
unsigned Dot4(const std::string& bmp, int width, int height, int x, int y) {
  const size_t offBits = U32(bmp, 10);
  const size_t row = size_t((width * 4 + 31) / 32 * 4);
  const uint8_t byte = uint8_t(bmp[offBits + row * size_t(height - 1 - y) + size_t(x / 2)]);
  return x % 2 ? byte & 15u : byte >> 4;
}

// Colour-table entry k as RRGGBB (the file holds blue, green, red, 0).
uint32_t TableColour(const std::string& bmp, unsigned k) {
  const size_t at = 54 + 4 * size_t(k);
  EXPECT_EQ(bmp[at + 3], 0) << "reserved byte of entry " << k;
  return uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 1])) << 8 | uint8_t(bmp[at]);
}

TEST(PrintScreenImage, DotsAreIndexesOfTheScreensOwnPalette) {
  auto screen = builders::Screen(64, 48, 4, 16);
  uint32_t palette[256] = {};
  for (int i = 0; i < 16; ++i) palette[i] = Stored(kColour16[i]);
  screen->header.SetPalette(palette);
  auto box = [](int l, int t, int r, int b) { return Rect16{MakePoint16(l, t), MakePoint16(r, b)}; };
  AppendDrawing(screen->drawings, builders::Rectangle(box(0, 0, 15, 15), kWhite, 1, kWhite, kWhite));
  AppendDrawing(screen->drawings, builders::Rectangle(box(16, 0, 31, 15), kYellow, 1, kYellow, kYellow));
  AppendDrawing(screen->drawings, builders::Rectangle(box(32, 0, 47, 15), kRed, 1, kRed, kRed));
  AppendDrawing(screen->drawings, builders::Rectangle(box(48, 0, 63, 15), kGreyBlue, 1, kGreyBlue, kGreyBlue));

  const std::string dir = std::string(QX_TEST_TMP) + "/screen_image/";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WriteScreenImageFile(dir + "MAIN.BMP", *screen, ScreenImageSettings{}));
  const std::string bmp = Read(dir + "MAIN.BMP");
  ASSERT_EQ(bmp.size(), 14u + 40 + 64 + 48 * 32) << "4 bits: 16 table entries, rows of 32 bytes";
  EXPECT_EQ(uint8_t(bmp[28]), 4);

  for (unsigned k = 0; k < 16; ++k) EXPECT_EQ(TableColour(bmp, k), kColour16[k]) << "entry " << k;
  const struct {
    int x, y;
    unsigned index;
  } kDots[] = {{8, 8, kWhite}, {24, 8, kYellow}, {40, 8, kRed}, {56, 8, kGreyBlue}, {8, 40, kBlack}, {60, 47, kBlack}};
  for (const auto& d : kDots) EXPECT_EQ(Dot4(bmp, 64, 48, d.x, d.y), d.index) << "dot " << d.x << "," << d.y;
}

}  // namespace
