#pragma once
// A screen document with every drawing and control type in a view of the headless back end, the
// environment of a 640 x 480 sixteen-colour panel, and the renderer's picture of the same screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "editor/doc/qx_doc.h"
#include "editor/render/control_renderers.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/render/screen_render.h"
#include "editor/view/screen_view.h"
#include "platform/base/clock.h"
#include "platform/ui/headless.h"

namespace view_test {

struct ViewFixture : ::testing::Test {
  ViewFixture() {
    const std::filesystem::path lib = std::filesystem::path(QX_SOURCE_DIR) / "samples" / "LIB";
    bitmaps = render_fixtures::MembersInFolder((lib / "BMP").string(), ".BMP");
    textures = render_fixtures::MembersInFolder((lib / "TEX").string(), ".TEX");
    clock.SetWallTime(9 * 3600 + 5 * 60 + 7);
    SetFaceClock(&clock);
    saved = GetViewEnvironment();
    ViewEnvironment& env = GetViewEnvironment();
    env = ViewEnvironment{};
    env.panel = ViewPanel{640, 480, 4, 20, "TFT"};
    env.settings.controlView = 2;
    env.settings.partView = 2;
    env.settings.gridMode = 1;
    for (size_t i = 0; i < 256; ++i) env.panelPalette[i] = render_fixtures::kPanelColors16[i % 16];
    env.bitmapMembers = &bitmaps;
    env.textureMembers = &textures;
    options.controlView = 2;
    options.partView = 2;
    options.gridMode = 1;
    options.bitmapMembers = &bitmaps;
    options.textureMembers = &textures;
  }
  ~ViewFixture() override {
    SetFaceClock(nullptr);
    GetViewEnvironment() = saved;
  }

  // A screen document holding the screen of every type.
  static std::unique_ptr<CQxDoc> EveryTypeDoc() {
    auto doc = std::make_unique<CQxDoc>();
    doc->kind = kDocScreen;
    doc->loaded = 1;
    doc->content = std::move(*render_fixtures::EveryTypeScreen());
    return doc;
  }
  // The renderer's picture of the same screen at a zoom, painted in a phase (blinking controls
  // alternate between paints; the first paint of a view is phase 1).
  plat::Surface Rendered(uint32_t zoom, uint32_t phase = 1) {
    plat::Surface out;
    RenderOptions o = options;
    o.redrawPhase = phase ? 0 : 1;  // the paint inverts it
    EXPECT_TRUE(RenderScreenData(*render_fixtures::EveryTypeScreen(), zoom, o, out));
    return out;
  }

  plat::HeadlessUi ui;
  plat::ScopedUiBackend use{ui};
  LibraryMemberList bitmaps, textures;
  plat::VirtualClock clock;
  RenderOptions options;
  ViewEnvironment saved;
};

// The pixels of a picture that differ from a region of another, from (x0, y0) of the second.
inline int Differences(const plat::Surface& shown, const plat::Surface& full, int x0, int y0) {
  int n = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) n += shown.Get(x, y) != full.Get(x0 + x, y0 + y);
  return n;
}

// A view that records the client rectangles it was asked to paint.
class LoggingView : public CQxView {
 public:
  void OnDraw(plat::Dc& dc) override {
    painted.push_back(dc.GetClipBox());
    CQxView::OnDraw(dc);
  }
  std::vector<plat::Rect> painted;
};

}  // namespace view_test
