#include "editor/frame/gauge_bar.h"

#include "editor/view/screen_view.h"
#include "platform/gdi/dc.h"

namespace {

// A 2-pixel grey strip from x with a white line at x + 1.
void DrawRulerGroove(plat::Dc& dc, int x, int top, int bottom) {
  dc.FillRect(plat::Rect{x, top, x + 2, bottom}, plat::Brush::MakeSolid(plat::Rgb(0x80, 0x80, 0x80)));
  const plat::Pen old = dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, plat::kWhite});
  dc.MoveTo(x + 1, top);
  dc.LineTo(x + 1, bottom);
  dc.SelectPen(old);
}

void Line(plat::Dc& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace

void CGaugeBar::OnPaint(plat::Surface& bar, const CQxView* view, bool newLook) const {
  plat::Dc dc(&bar);
  const int w = bar.width(), h = bar.height();
  dc.FillRect(plat::Rect{0, 0, w, h}, plat::Brush::MakeSolid(kBarFaceColor));
  if (!view) return;
  const ScreenDisplayInfo& info = view->displayInfo();
  const int p = info.cellPitch;
  if (p <= 0) return;
  const int step = int(info.zoom) * p / 100;
  if (step <= 0) return;
  dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, plat::kBlack});
  if (orientation_ == kHorizontal) {
    const int centre = (info.area.br.x + 1) / p / 2;
    if (newLook) DrawRulerGroove(dc, 0, 1, 11);
    // One tick at the start of each cell of the screen, where the view shows that cell's first
    // column at the zoom: the ruler ends with the picture, whatever the zoom.
    const int cells = (info.area.br.x + 1) / p;
    for (int i = 0; i < cells; ++i) {
      const int x = 13 + i * p * int(info.zoom) / 100;
      if (x >= w - 2) break;
      if (p > 1) Line(dc, x, 6, x, 11);
      if (i == centre) {
        Line(dc, x - 1, 5, x - 1, 9);
        Line(dc, x + 1, 5, x + 1, 9);
      }
    }
  } else {
    const int centre = (info.area.br.y + 1) / p / 2;
    if (newLook) {
      dc.FrameRect(plat::Rect{0, 0, 12, 2}, plat::Brush::MakeSolid(kBarFaceColor));
      DrawRulerGroove(dc, 0, 0, h - 2);
    }
    const int cells = (info.area.br.y + 1) / p;
    for (int i = 0; i < cells; ++i) {
      const int y = 2 + i * p * int(info.zoom) / 100;
      if (y >= h - 2) break;
      if (p > 1) Line(dc, 6, y, 11, y);
      if (i == centre) {
        Line(dc, 5, y - 1, 9, y - 1);
        Line(dc, 5, y + 1, 9, y + 1);
      }
    }
  }
}
