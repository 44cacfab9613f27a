// The palette a library bitmap is reduced to, read from the screen the bitmap pad names.
#include "buildlib/screens/pad_palette.h"

#include <gtest/gtest.h>

#include "buildlib/screens/tests/po3_test_support.h"

namespace {

using namespace screens_test;
using namespace gen1_test;
using kiltrum::PanelRgb;

// A screen file whose palette entry i is (i, 0x20 + i, 0x40 + i) in the screen's byte order:
// red, green, blue, then 0x02.
plat::Bytes Screen(size_t entries) {
  plat::Bytes f(288, 0);
  for (size_t i = 0; i < entries; ++i)
    for (uint8_t b : {uint8_t(i), uint8_t(0x20 + i), uint8_t(0x40 + i), uint8_t(0x02)}) f.push_back(b);
  return f;
}

TEST(PadPalette, ScreenOfTheBitmapPadThenGlobalScreenThenBuiltIn) {
  Project gen1("gen1", 300);
  WriteFile(gen1.PadPath("PAINT"), Screen(256));
  WriteFile(gen1.PadPath("GLOBAL"), Screen(16));
  WriteFile(gen1.PadPath("SHORT"), Screen(15));
  BitmapPads pads{{"LOGO", "PAINT"}, {"CUT", "SHORT"}};
  gen1.Bind();
  gen1.session.bitmapPad = pads.get();
  auto colours = kiltrum::ReadPadPalette(gen1.session, "logo", 256);
  ASSERT_EQ(colours.size(), 256u);
  EXPECT_EQ(colours[1], (PanelRgb{0x01, 0x21, 0x41}));
  EXPECT_EQ(colours[255], (PanelRgb{0xFF, 0x1F, 0x3F}));
  // A screen file too short for the entries asked, and a bitmap not in the pad: the global
  // screen's palette on first-generation panels.
  EXPECT_EQ(kiltrum::ReadPadPalette(gen1.session, "CUT", 16)[2], (PanelRgb{0x02, 0x22, 0x42}));
  EXPECT_EQ(kiltrum::ReadPadPalette(gen1.session, "OTHER", 16)[2], (PanelRgb{0x02, 0x22, 0x42}));
  // Other panels, and a global screen that cannot give the entries: the sixteen built-in colours.
  EXPECT_EQ(kiltrum::ReadPadPalette(gen1.session, "OTHER", 256).size(), 16u);
  Project later("later", 450);
  WriteFile(later.PadPath("GLOBAL"), Screen(16));
  later.Bind();
  auto builtIn = kiltrum::ReadPadPalette(later.session, "OTHER", 16);
  ASSERT_EQ(builtIn.size(), 16u);
  EXPECT_EQ(builtIn[1], (PanelRgb{0, 0, 0x7F}));
  EXPECT_EQ(builtIn[13], (PanelRgb{0xFF, 0, 0}));
}

}  // namespace
