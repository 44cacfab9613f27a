// The editing view while a selection is dragged: one mouse move erases the XOR outlines at the
// old place, draws them at the new one and shows what changed. The document is a library part of
// 100 controls of all types on a 1600 x 1200 panel, every one selected; the goal is under 2 ms a
// move.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/doc/qx_doc.h"
#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/view/screen_view.h"
#include "model/part_record.h"
#include "platform/ui/headless.h"

namespace {

void BM_DragSelectionMove(benchmark::State& state) {
  const int controls = int(state.range(0));
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  ViewEnvironment& env = GetViewEnvironment();
  env.panel = ViewPanel{1600, 1200, 4, 20, "TFT"};
  for (size_t i = 0; i < 256; ++i) env.panelPalette[i] = render_fixtures::kPanelColors16[i % 16];
  auto screen = render_fixtures::LoadedScreen(0, controls);
  const RecordView image = GetPartRecordImage(screen->parts.slots[0].record);
  CQxDoc doc;
  doc.kind = kDocLibraryPart;
  if (!doc.ReadFromMemory(std::span<const uint8_t>(image.data(), image.size()))) {
    state.SkipWithError("the part's image did not load");
    return;
  }
  CQxView v;
  v.Create(nullptr, plat::Size{1200, 900});
  v.SetupScreen(doc);
  v.Flush();
  v.OnSelectAll();
  v.Flush();
  // Press on a control's body, let the click timer pass, start the move.
  plat::Point press{-1, -1};
  for (int i = 0; i < doc.content.controls.count && press.x < 0; ++i) {
    Rect16 b{};
    GetControlBounds(doc.content.controls.slots[size_t(i)], b);
    const Point16 c = MidPoint16(b.tl, b.br);
    int index = 0, hit = 0, handle = 0;
    if (doc.FindControlHandleAt(index, hit, handle, c) && hit == 1) press = plat::Point{c.x, c.y};
  }
  v.UserMouse(plat::MouseMsg::LButtonDown, press, plat::mk::kLButton);
  ui.Advance(150);
  v.UserMouse(plat::MouseMsg::Move, {press.x + 5, press.y + 5}, plat::mk::kLButton);
  if (v.editState() != kEditMoving) {
    const SelectionTool::PressTarget& target = v.tools().selection.pressTarget();
    state.SkipWithError(("the drag did not start: state " + std::to_string(v.editState()) + " hit " +
                         std::to_string(target.hit) + " kind " + std::to_string(target.kind))
                            .c_str());
    return;
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    v.UserMouse(plat::MouseMsg::Move, {press.x + 5 + (step % 40), press.y + 5 + (step % 30)}, plat::mk::kLButton);
  }
  v.UserMouse(plat::MouseMsg::LButtonUp, {press.x, press.y}, 0);
  state.counters["controls"] = double(doc.content.controls.count);
  env = ViewEnvironment{};
}
BENCHMARK(BM_DragSelectionMove)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
