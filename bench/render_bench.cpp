// Rendering a full 1600 x 1200 screen at zoom 100: 1,000 drawings of all types on the screen and
// one arrangement part holding 1,023 controls of all types, faces with their sample values.
// The renderers keep a part's contents and the library's bitmaps and textures between paints
// while they are unchanged, so the figure is that of a repaint, as the view makes them.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/render/control_renderers.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/render/screen_render.h"

namespace {

void BM_RenderLoadedScreen(benchmark::State& state) {
  const auto screen = render_fixtures::LoadedScreen(int(state.range(1)), int(state.range(2)));
  const std::string lib = std::string(QX_SOURCE_DIR) + "/samples/LIB";
  const LibraryMemberList bitmaps = render_fixtures::MembersInFolder(lib + "/BMP", ".BMP");
  const LibraryMemberList textures = render_fixtures::MembersInFolder(lib + "/TEX", ".TEX");
  plat::VirtualClock clock(0, 9 * 3600);
  SetFaceClock(&clock);
  RenderOptions options;
  options.controlView = uint16_t(state.range(0));
  options.bitmapMembers = &bitmaps;
  options.textureMembers = &textures;
  plat::Surface out;
  for (auto _ : state) {
    RenderScreenData(*screen, 100, options, out);
    benchmark::DoNotOptimize(out.pixels().data());
  }
  SetFaceClock(nullptr);
}
// Arguments: control view (2 faces, 3 faces and frames), drawings, controls. The first row is the
// full panel; the others split it into its drawings and its controls.
BENCHMARK(BM_RenderLoadedScreen)
    ->Args({2, 1000, 1023})
    ->Args({3, 1000, 1023})
    ->Args({2, 1000, 0})
    ->Args({2, 0, 1023})
    ->Unit(benchmark::kMillisecond);

}  // namespace
