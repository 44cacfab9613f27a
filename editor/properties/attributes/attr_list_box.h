#pragma once
// The palette list of "Property of screen": an owner-drawn list box that shows each colour of a
// colour table as a swatch labelled with its index.
#include "editor/elements/gdi_toolkit.h"
#include "platform/ui/control.h"

class CAttrListBox {
 public:
  CAttrListBox() = default;
  CAttrListBox(const CAttrListBox&) = delete;
  CAttrListBox& operator=(const CAttrListBox&) = delete;

  // Takes over the dialog's list box: it paints its items from now on.
  void Attach(plat::Control& list);
  plat::Control* control() const { return list_; }
  // Keeps the table (owned by the dialog) and the count, lists one item per colour ("%d") and
  // builds the palette; 0 for a count above 256 or without a table.
  int SetColors(const ColorRef* table, int count);
  // Builds the palette again from the table and paints the list again; 0 when none can be made.
  int CreatePalette();
  // A negative index sets every item's height (the height, or -1 when the list has none).
  int SetItemHeight(int index, int height);
  // An index of the list is selected (whether that worked); any other clears the selection, 1.
  int SetCurSel(int index);
  int GetCurSel() const { return list_ ? list_->curSel() : -1; }
  const plat::PalettePtr& palette() const { return palette_; }

  // Paints one item as the list does (for the draw handler and for tests).
  void DrawItem(plat::Dc& dc, int item, uint32_t action, uint32_t state, const plat::Rect& rect) const;

 private:
  const ColorRef* table_ = nullptr;
  int count_ = 0;
  plat::PalettePtr palette_;
  plat::Control* list_ = nullptr;
};
