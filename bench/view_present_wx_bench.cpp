// One mouse move of an XOR rubber band over a 1600 x 1200 screen, through the wx back end: the
// move reaches the view through the toolkit's event, the old band is erased and the new one drawn
// on the back buffer, and the changed edges are presented on the display. Needs a display (run
// under Xvfb with a screen of at least 1600 x 1200).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/ui/child_frame.h"
#include "platform/ui/tests/band_view.h"
#include "platform/ui/view.h"
#include "platform/wx/wx_ui.h"

namespace {

using namespace plat;

constexpr int kW = 1600, kH = 1200;

class BandView : public BandScrollView {
 public:
  void OnDraw(Dc& dc) override {
    dc.FillRect(Rect{0, 0, kW, kH}, Brush::MakeSolid(kWhite));
    Rect clip = dc.GetClipBox();
    for (int y = (clip.top / 20) * 20; y < clip.bottom; y += 20) {
      for (int x = (clip.left / 20) * 20; x < clip.right; x += 20) dc.SetPixel(x, y, Rgb(0, 0, 160));
    }
  }
  void OnLButtonDown(uint32_t, Point p) override {
    dragging = true;
    start = end = p;
    XorBand();
  }
};

void BM_BandMoveOnScreen(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "view_present_wx_bench";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("DISPLAY") || !StartWx(argc, argv)) {
    state.SkipWithError("no display");
    return;
  }
  {
    WxUi ui;
    ScopedUiBackend use(ui);
    FrameWindow frame;
    // Large enough that the maximised child's view shows the whole screen without scroll bars.
    frame.Create("bench", Rect{0, 0, kW + 40, kH + 80});
    PumpWxEvents(3);
    std::optional<MdiClient> mdi(std::in_place, frame);
    ChildFrame child;
    BandView view;
    child.Create(*mdi, "SCREEN", Rect{0, 0, 400, 300});
    child.UserMaximize();
    view.Create(child);
    view.SetScrollSizes(Size{kW, kH});
    view.Flush();
    PumpWxEvents(3);
    ui.SendMouse(view, MouseMsg::LButtonDown, {5, 5}, mk::kLButton);
    int i = 0;
    for (auto _ : state) {
      // The band's far corner sweeps the screen back and forth.
      int t = i++ % 200;
      int k = t < 100 ? t : 200 - t;
      ui.SendMouse(view, MouseMsg::Move, {10 + k * 15, 10 + k * 11}, mk::kLButton);
    }
    state.counters["client_w"] = view.clientSize().cx;
    state.counters["client_h"] = view.clientSize().cy;
    mdi.reset();
    frame.DestroyWindow();
    PumpWxEvents(2);
  }
}
BENCHMARK(BM_BandMoveOnScreen)->Unit(benchmark::kMillisecond);

}  // namespace
