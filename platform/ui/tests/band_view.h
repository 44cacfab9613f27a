// A scroll view with the editor's XOR rubber band: the band between start and end is drawn by
// XOR on the back buffer (drawing it twice erases it), only its four edges are marked changed, and
// while dragging a mouse move redraws it. The press and the keys are each view's own.
#pragma once

#include <algorithm>

#include "platform/ui/view.h"

namespace plat {

class BandScrollView : public ScrollView {
 public:
  bool dragging = false;
  Point start, end;

  // While dragging, a move erases the old band and draws the new one.
  void OnMouseMove(uint32_t, Point p) override {
    if (!dragging) return;
    XorBand();
    end = p;
    XorBand();
  }

  void XorBand() {
    Rect r{std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x) + 1, std::max(start.y, end.y) + 1};
    Dc dc(&backBuffer());
    dc.SetRop2(Rop2::XorPen);
    dc.SelectPen(WhitePen());
    dc.SelectBrush(HollowBrush());
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    MarkChanged(Rect{r.left, r.top, r.right, r.top + 1});
    MarkChanged(Rect{r.left, r.bottom - 1, r.right, r.bottom});
    MarkChanged(Rect{r.left, r.top, r.left + 1, r.bottom});
    MarkChanged(Rect{r.right - 1, r.top, r.right, r.bottom});
  }
};

}  // namespace plat
