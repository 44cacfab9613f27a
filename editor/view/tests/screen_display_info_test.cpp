/*
 * Checks how the display info of a view is derived from a document, the view environment and an
 * optional area and palette, and how scroll sizes follow from it. Each test builds a document with
 * only a header, runs the setup and reads the resulting fields. The scroll sizes are computed from
 * the filled info alone, so setup has to come first.
 */
#include "editor/view/screen_display_info.h"

#include <gtest/gtest.h>

#include <memory>

#include "editor/doc/qx_doc.h"

namespace {

struct SetUpInfo : ::testing::Test {
  SetUpInfo() {
    env.panel = ViewPanel{640, 480, 4, 20, "TFT"};
    // The high digits of each colour name its source and the low ones its index: 0x10 for the
    // panel here, 0x20 for the file and 0x30 for the argument below.
    for (size_t i = 0; i < 256; ++i) env.panelPalette[i] = 0x100000u + uint32_t(i);
  }
  std::unique_ptr<CQxDoc> Doc(uint32_t kind, int depth, const uint32_t* colours) {
    auto p = std::make_unique<CQxDoc>();
    CQxDoc& d = *p;
    d.kind = kind;
    const uint16_t file = kind == kDocScreen ? kFileScreen : kind == kDocLibraryPart ? kFilePart : kFileTexture;
    d.content.header.Create("", file, kDataFileFormat, 640, 480, 0, uint16_t(depth), 20, 0, colours);
    return p;
  }
  ViewEnvironment env;
};

TEST_F(SetUpInfo, MonochromeScreenRepeatsItsLastTwoStoredColours) {
  const uint32_t abc[3] = {0xA, 0xB, 0xC};
  auto d = Doc(kDocScreen, 1, abc);
  ScreenDisplayInfo info;
  SetupScreenDisplayInfo(info, *d, env);
  EXPECT_EQ(info.palette[0], 0xAu);
  EXPECT_EQ(info.palette[2], 0xCu);
  // After the three stored entries the first two alternate: odd indexes such as 3 and 255 give
  // 0xB, even ones such as 4 give 0xA.
  EXPECT_EQ(info.palette[3], 0xBu);
  EXPECT_EQ(info.palette[4], 0xAu);
  EXPECT_EQ(info.palette[255], 0xBu);
  EXPECT_EQ(info.valid, 1u);
  EXPECT_EQ(info.area, (Rect16{{0, 0}, {639, 479}}));
}

TEST_F(SetUpInfo, PaletteComesFromTheFileTheArgumentOrThePanelByKind) {
  uint32_t stored[256];
  for (uint32_t i = 0; i < 256; ++i) stored[i] = 0x200000u + i;
  ColorRef argument[256];
  for (uint32_t i = 0; i < 256; ++i) argument[i] = 0x300000u + i;
  ScreenDisplayInfo info;

  auto screen = Doc(kDocScreen, 4, stored);
  SetupScreenDisplayInfo(info, *screen, env);
  EXPECT_EQ(info.palette[5], 0x200005u);
  EXPECT_EQ(info.palette[21], 0x200005u);  // sixteen colours repeat

  auto part = Doc(kDocLibraryPart, 8, nullptr);
  SetupScreenDisplayInfo(info, *part, env);
  EXPECT_EQ(info.palette[200], 0x1000C8u);  // the panel's
  const Rect16 box{{100, 40}, {139, 79}};
  SetupScreenDisplayInfo(info, *part, env, &box, argument);
  EXPECT_EQ(info.palette[200], 0x3000C8u);
  EXPECT_EQ(info.area, box);
}

TEST_F(SetUpInfo, ScrollSizesFollowPitchAndZoom) {
  auto d = Doc(kDocScreen, 4, nullptr);
  ScreenDisplayInfo info;
  env.settings.zoom = 150;
  SetupScreenDisplayInfo(info, *d, env);
  const ScrollSizes s = ComputeScrollSizes(info);
  // A step is two cells, 2 * 20 * 1.5 = 60, and a page is four steps.
  EXPECT_EQ(s.line, (plat::Size{60, 60}));
  EXPECT_EQ(s.page, (plat::Size{240, 240}));
  EXPECT_EQ(s.total, (plat::Size{960, 720}));
  info.zoom = 75;
  EXPECT_EQ(ComputeScrollSizes(info).total, (plat::Size{480, 360}));
}

}  // namespace
