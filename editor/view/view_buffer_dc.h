#pragma once
// The view's back buffer prepared for drawing in dots: the view's mapping and the screen's origin
// on a saved device context state. Rubber bands and placement outlines are XOR-drawn through it.
#include "editor/view/screen_view.h"
#include "platform/gdi/dc.h"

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
    view.MarkChanged(view.DotsToClient(Rect16{MakePoint16(bounds.tl.x - 1, bounds.tl.y - 1),
                                              MakePoint16(bounds.br.x + 1, bounds.br.y + 1)}));
  }

  CQxView& view;
  plat::Dc dc;
};
