// The preview dialog's thumbnail list over 100 screens of 640 x 480, each with every drawing type
// and an arrangement part holding every control type: filling the list (every row read from disk
// and rendered into its 128 x 96 thumbnail, as when the list first shows them all) must take
// under 1 s; a repaint uses the thumbnails kept from the first paint.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/project/commands/screen_preview.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "platform/base/file.h"

namespace {

constexpr int kScreens = 100;

struct Rows {
  std::vector<std::string> names, paths;
  ScreenDisplayInfo info;
  uint32_t autoScale = 1;
  LibraryMemberList bitmaps, textures;

  Rows() {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/qx_thumbnail_bench/";
    std::filesystem::create_directories(dir);
    const auto screen = render_fixtures::EveryTypeScreen();
    const Rect16 all{{-32000, -32000}, {32000, 32000}};
    const plat::Bytes bytes = EncodeScreenFile(*screen, all, {});
    for (int i = 0; i < kScreens; ++i) {
      names.push_back("S" + std::to_string(i));
      paths.push_back(dir + names.back() + ".PAD");
      plat::SaveFile(paths.back(), bytes);
    }
    const std::string lib = std::string(QX_SOURCE_DIR) + "/samples/LIB";
    bitmaps = render_fixtures::MembersInFolder(lib + "/BMP", ".BMP");
    textures = render_fixtures::MembersInFolder(lib + "/TEX", ".TEX");
    info.colorBits = 4;
    info.screenWidth = 640;
    info.screenHeight = 480;
    info.cellPitch = 20;
    info.controlView = 2;
    info.partView = 2;
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = render_fixtures::kPanelColors16[i % 16];
    info.bitmapMembers = &bitmaps;
    info.textureMembers = &textures;
  }
};

void PaintAll(CPreviewListBox& list, plat::Surface& row) {
  for (int i = 0; i < list.count(); ++i) {
    plat::DrawItem di;
    di.item = i;
    di.surface = &row;
    list.DrawItem(di);
  }
}

void BM_FillThumbnailList(benchmark::State& state) {
  Rows rows;
  plat::Surface row(300, kPreviewRowHeight);
  for (auto _ : state) {
    CPreviewListBox list;
    list.SetItems(&rows.names, &rows.paths, &rows.autoScale, &rows.info);
    PaintAll(list, row);
    benchmark::DoNotOptimize(row.pixels().data());
  }
}
BENCHMARK(BM_FillThumbnailList)->Unit(benchmark::kMillisecond);

void BM_RepaintThumbnailList(benchmark::State& state) {
  Rows rows;
  plat::Surface row(300, kPreviewRowHeight);
  CPreviewListBox list;
  list.SetItems(&rows.names, &rows.paths, &rows.autoScale, &rows.info);
  PaintAll(list, row);
  for (auto _ : state) {
    PaintAll(list, row);
    benchmark::DoNotOptimize(row.pixels().data());
  }
}
BENCHMARK(BM_RepaintThumbnailList)->Unit(benchmark::kMillisecond);

}  // namespace
