// The screen window's view: opening a file and drawing it the first time, and scrolling one step,
// which paints only the band the scroll uncovers. The screens are the full 1600 x 1200 panel of
// the renders benchmark: a library part of 1,023 controls of all types, and a screen of 1,000
// drawings with one arrangement part of 1,023 controls. Every opening reads a changed part so
// that no contents kept from an earlier paint serve it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "editor/doc/qx_doc.h"
#include "editor/render/control_renderers.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/view/screen_view.h"
#include "model/part_record.h"
#include "platform/base/file.h"
#include "platform/ui/headless.h"

namespace {

namespace fs = std::filesystem;

struct Environment {
  Environment() {
    const std::string lib = std::string(QX_SOURCE_DIR) + "/samples/LIB";
    bitmaps = render_fixtures::MembersInFolder(lib + "/BMP", ".BMP");
    textures = render_fixtures::MembersInFolder(lib + "/TEX", ".TEX");
    SetFaceClock(&clock);
    ViewEnvironment& env = GetViewEnvironment();
    env.panel = ViewPanel{1600, 1200, 4, 20, "TFT"};
    env.settings.controlView = 2;
    env.settings.partView = 2;
    env.settings.gridMode = 1;
    for (size_t i = 0; i < 256; ++i) env.panelPalette[i] = render_fixtures::kPanelColors16[i % 16];
    env.bitmapMembers = &bitmaps;
    env.textureMembers = &textures;
    dir = fs::temp_directory_path() / ("qx_screen_view_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The screen, and the part it holds as a library part file of its own.
    CQxDoc screen;
    screen.kind = kDocScreen;
    screen.content = std::move(*render_fixtures::LoadedScreen(1000, 1023));
    const Rect16 all{{0, 0}, {1599, 1199}};
    WriteDocumentFile(screen, (dir / "LOADED.PAD").string(), all, Point16{}, false);
    const RecordView image = GetPartRecordImage(screen.content.parts.slots[0].record);
    plat::SaveFile((dir / "LOADED.APT").string(), std::span<const uint8_t>(image.data(), image.size()));
  }
  ~Environment() {
    SetFaceClock(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  LibraryMemberList bitmaps, textures;
  plat::VirtualClock clock{0, 9 * 3600};
  fs::path dir;
};

Environment& Env() {
  static Environment env;
  return env;
}

// A byte of the comment of the part's embedded header, so the part is read afresh.
void ChangePart(CQxDoc& doc, uint32_t n) {
  RecordBytes& rec = doc.content.parts.slots[0].record;
  const RecordView image = GetPartRecordImage(rec);
  const size_t at = size_t(image.data() - rec.data()) + 8;
  std::memcpy(rec.data() + at, &n, sizeof n);
}

void BM_OpenAndDrawFirstTime(benchmark::State& state) {
  Environment& env = Env();
  const bool screen = state.range(0) == 1;
  const std::string path = (env.dir / (screen ? "LOADED.PAD" : "LOADED.APT")).string();
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  uint32_t n = 0;
  for (auto _ : state) {
    CQxDoc doc;
    doc.kind = screen ? kDocScreen : kDocLibraryPart;
    if (!doc.ReadDocumentFile(path)) state.SkipWithError("cannot read");
    if (screen) ChangePart(doc, ++n);
    CQxView view;
    view.Create(nullptr, plat::Size{1024, 768});
    view.SetupScreen(doc);
    view.Flush();
    benchmark::DoNotOptimize(ui.Shown(view));
  }
}
BENCHMARK(BM_OpenAndDrawFirstTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScrollOneStep(benchmark::State& state) {
  Environment& env = Env();
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.ReadDocumentFile((env.dir / "LOADED.PAD").string());
  CQxView view;
  view.Create(nullptr, plat::Size{1024, 768});
  view.SetupScreen(doc);
  view.ScrollToPosition(plat::Point{200, 200});
  view.Flush();
  bool down = true;
  for (auto _ : state) {
    view.UserScroll(/*vertical=*/true, down ? plat::ScrollCmd::LineDown : plat::ScrollCmd::LineUp);
    down = !down;
  }
}
BENCHMARK(BM_ScrollOneStep)->Unit(benchmark::kMillisecond);

}  // namespace
