// Filling a report list view that is on the screen (the toolkit's real window, under Xvfb in the
// test run) with 10,240 rows of three columns, and a click on row 9,000. The goal: a fill well
// under a second, and the clicked row in view afterwards.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/ui/window.h"
#include "platform/wx/wx_ui.h"

namespace {

using namespace plat;

const DialogTemplate& Template() {
  static const ResourceSet set = ParseResources(R"(
dialog 161 "Open project" size=300,200
  listview 1097 pos=7,7,286,160 report showselalways
  button 1 "OK" pos=243,176,50,14 default
end
)");
  return set.dialogs.at(161);
}

bool Started() {
  static bool started = [] {
    if (!std::getenv("DISPLAY")) return false;
    static int argc = 1;
    static char name[] = "list_view_bench";
    static char* argv[] = {name, nullptr};
    return StartWx(argc, argv);
  }();
  return started;
}

void BM_FillListOnScreen(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("no display");
    return;
  }
  const int rows = static_cast<int>(state.range(0));
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Template());
  d.Create();
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 120);
  list.InsertColumn(1, "Date", 120);
  list.InsertColumn(2, "Comment", 200);
  PumpWxEvents(3);
  bool inView = true;
  for (auto _ : state) {
    state.PauseTiming();
    list.DeleteAllRows();
    PumpWxEvents(1);
    state.ResumeTiming();
    for (int i = 0; i < rows; ++i) {
      int row = list.InsertRow(i, "PROJECT" + std::to_string(i));
      list.SetRowText(row, 1, "2026/12/14 12:00");
      list.SetRowText(row, 2, "Panel project number " + std::to_string(i));
    }
    PumpWxEvents(1);  // the list paints what it now holds
    state.PauseTiming();
    int target = rows * 9000 / 10240;
    d.UserSelect(1097, target);
    PumpWxEvents(2);
    inView = inView && list.topIndex() <= target && target < list.topIndex() + list.visibleRows();
    state.ResumeTiming();
  }
  d.DestroyWindow();
  PumpWxEvents(1);
  if (!inView) state.SkipWithError("the clicked row is not in view");
  state.counters["rows"] = rows;
}
BENCHMARK(BM_FillListOnScreen)->Arg(10240)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
