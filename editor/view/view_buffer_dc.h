#pragma once
// The view's back buffer prepared for drawing in dots: the view's mapping and the screen's origin
// on a saved device context state. Rubber bands and placement outlines are XOR-drawn through it.
#include "editor/view/screen_view.h"
#include "platform/gdi/dc.h"

// The pen of a rubber band's line style, as the view's XOR routines take it: 2 dotted, any other
// solid.
inline plat::PenStyle PenStyleOf(int style) { return style == 2 ? plat::PenStyle::Dot : plat::PenStyle::Solid; }

// The bounds with `by` more dots on every side.
inline Rect16 Widen(const Rect16& r, int by) {
  return Rect16{MakePoint16(r.tl.x - by, r.tl.y - by), MakePoint16(r.br.x + by, r.br.y + by)};
}

struct ViewBufferDc {
  explicit ViewBufferDc(CQxView& v) : view(v), dc(&v.backBuffer()) {
    v.OnPrepareDC(dc);
    dc.SaveDc();
    v.PrepareScreenDC(dc);
  }
  // Gives the saved state back and marks the client pixels of the bounds (one dot wider) to be
  // shown.
  void Done(const Rect16& bounds) {
    dc.RestoreDc(-1);
    view.MarkChanged(view.DotsToClient(Widen(bounds, 1)));
  }

  CQxView& view;
  plat::Dc dc;
};
