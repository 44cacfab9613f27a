// Renders the bundled sample's screens and a screen with every drawing and control type into PNG
// files under the build folder (render-gallery/) for a person to look at, and checks the
// whole-screen entry point on the way.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/render/control_renderers.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/render/screen_render.h"
#include "editor/render/tests/render_test_support.h"
#include "model/data_file.h"

namespace {

namespace fs = std::filesystem;

// Loads the sample bitmap and texture members and fixes the clock before each test. The options
// point at the fixture's own lists, so a copy of them is usable only while the fixture lives.
struct Gallery : ::testing::Test {
  void SetUp() override {
    dir = fs::path(QX_BINARY_DIR) / "render-gallery";
    fs::create_directories(dir);
    const fs::path lib = fs::path(QX_SOURCE_DIR) / "samples" / "LIB";
    bitmaps = render_fixtures::MembersInFolder((lib / "BMP").string(), ".BMP");
    textures = render_fixtures::MembersInFolder((lib / "TEX").string(), ".TEX");
    options.bitmapMembers = &bitmaps;
    options.textureMembers = &textures;
    // The time is held at 09:05:07, or 32707 seconds, so that faces showing the time do not change
    // from run to run.
    clock.SetWallTime(9 * 3600 + 5 * 60 + 7);
    SetFaceClock(&clock);
  }
  // The clock is a member of the fixture and is destroyed with it, so the pointer given out in
  // SetUp has to be cleared first.
  void TearDown() override { SetFaceClock(nullptr); }

  void Save(const plat::Surface& s, const std::string& name) {
    auto r = plat::SavePng(s, (dir / name).string());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(r) << r.error();
  }
  // Stops once 65 colours are found, which keeps the linear search short. The callers compare
  // against 8 and 3, so the cap does not affect them.
  static int DistinctColours(const plat::Surface& s) {
    std::vector<ColorRef> seen;
    for (ColorRef c : s.pixels())
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
        seen.push_back(c);
        if (seen.size() > 64) break;
      }
    return int(seen.size());
  }

  fs::path dir;
  LibraryMemberList bitmaps, textures;
  RenderOptions options;
  plat::VirtualClock clock;
};

TEST_F(Gallery, SampleScreens) {
  const fs::path sample = fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE";
  int screens = 0;
  for (const char* name : {"MAIN", "GLOBAL", "SETTING", "TREND"}) {
    plat::Surface s;
    std::string error;
    ASSERT_TRUE(RenderScreenFile((sample / (std::string(name) + ".PAD")).string(), 100, options, s, &error))
        << name << ": " << error;
    EXPECT_EQ(s.width(), 640);
    EXPECT_EQ(s.height(), 480);
    Save(s, std::string("sample-") + name + ".png");
    ++screens;
  }
  EXPECT_EQ(screens, 4);
}

TEST_F(Gallery, EveryTypeAtEveryZoom) {
  const auto screen = render_fixtures::EveryTypeScreen();
  const fs::path file = render_test::TempDir("gallery") / "EVERY.PAD";
  // Encoding and saving the screen first makes the zoom loop go through the same file reading as a
  // real screen.
  ASSERT_EQ(SaveDataFile(file.string(), EncodeScreenFile(*screen, Rect16{{0, 0}, {639, 479}}, {}), false), 1);
  for (uint32_t zoom : {50u, 75u, 100u, 150u, 200u}) {
    plat::Surface s;
    std::string error;
    ASSERT_TRUE(RenderScreenFile(file.string(), zoom, options, s, &error)) << zoom << ": " << error;
    // All the zooms used divide evenly: at 75 the picture is 480 by 360.
    EXPECT_EQ(s.width(), int(640 * zoom / 100));
    EXPECT_EQ(s.height(), int(480 * zoom / 100));
    EXPECT_GT(DistinctColours(s), 8) << zoom;
    Save(s, "every-type-" + std::to_string(zoom) + ".png");
  }
  // Frames over faces, and frames alone.
  for (uint16_t view : {uint16_t(1), uint16_t(3)}) {
    // Works on a copy, so the fixture's options keep their own view settings.
    RenderOptions o = options;
    o.controlView = view;
    o.partView = 3;
    plat::Surface s;
    ASSERT_TRUE(RenderScreenData(*screen, 100, o, s));
    Save(s, "every-type-frames-" + std::to_string(view) + ".png");
  }
}

TEST_F(Gallery, MonochromeAndSecondPhase) {
  // The same screen on a three-colour panel (black, white, grey), and painted on the second phase.
  auto screen = render_fixtures::EveryTypeScreen();
  const uint32_t mono[3] = {0x000000, 0xFFFFFF, 0x808080};
  // The depth word and the palette change together, since a palette of three colours goes with
  // depth 1.
  screen->header.SetWord(DataFileHeader::kDepth, 1);
  ASSERT_EQ(screen->header.SetPalette(mono, 1), 1);
  plat::Surface s;
  ASSERT_TRUE(RenderScreenData(*screen, 100, options, s));
  // A renderer that used a colour from outside the three-entry palette would raise this count.
  EXPECT_LE(DistinctColours(s), 3);
  Save(s, "every-type-mono.png");
  // Blinking controls change between two paints.
  plat::Surface first;
  ASSERT_TRUE(RenderScreenData(*render_fixtures::EveryTypeScreen(), 100, options, first));
  RenderOptions second = options;
  second.redrawPhase = 1;
  // The screen is built afresh with the same contents and only the redraw phase differs, so a
  // changed pixel comes from the phase.
  ASSERT_TRUE(RenderScreenData(*render_fixtures::EveryTypeScreen(), 100, second, s));
  EXPECT_FALSE(first == s);
  Save(s, "every-type-phase-2.png");
}

TEST_F(Gallery, EntryPointRefusesBadInput) {
  plat::Surface s;
  std::string error;
  const fs::path main = fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE" / "MAIN.PAD";
  // The file is a good one, so it is the zoom of 120 that gets refused, and the refusal must also
  // fill in the error text.
  EXPECT_FALSE(RenderScreenFile(main.string(), 120, options, s, &error));
  EXPECT_FALSE(error.empty());
  // TempDir creates the folder, so only the file itself is missing.
  EXPECT_FALSE(RenderScreenFile((render_test::TempDir("gallery") / "NONE.PAD").string(), 100, options, s, &error));
  const fs::path tex = fs::path(QX_SOURCE_DIR) / "samples" / "LIB" / "TEX" / "BRICK.TEX";
  EXPECT_FALSE(RenderScreenFile(tex.string(), 100, options, s, &error));  // not a screen
}

}  // namespace
