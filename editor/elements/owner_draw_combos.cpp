/*
 * Drives combo boxes that draw their own items. Attach gives the draw handler the address of
 * tables_, which the colour and style setters change in place. Items are numbered from 0, so an
 * item's position is also its colour, tile or style index.
 */
#include "editor/elements/owner_draw_combos.h"

#include <string>

#include "platform/ui/window.h"


void COwnerDrawCombo::Attach(plat::Control& combo) {
  combo_ = &combo;
  combo.ModifyStyle(0, plat::style::kOwnerDraw);
  combo.SetItemHeight(itemHeight_);
  combo.SetDrawHandler(MakeOwnerDrawHandler(kind_, &tables_));
}

void COwnerDrawCombo::AddNumberedItems(int n) {
  if (!combo_) return;
  combo_->ResetContent();
  for (int i = 0; i < n; ++i) combo_->InsertString(i, std::to_string(i));
}

void COwnerDrawCombo::SetItemHeight(int index, int height) {
  // A negative index also stores the height for a later Attach; other indexes reach only the
  // control attached now.
  if (index < 0) itemHeight_ = height;
  if (combo_) combo_->SetItemHeight(height);
}

// Keeps the caller's pointer, not a copy, so the table must outlive its use here.
int CColorCombo::SetColors(const ColorRef* table, int count) {
  if (!table || count > 256 || count < 0) return 0;
  tables_.colors = table;
  tables_.colorCount = count;
  AddNumberedItems(count);
  return CreatePalette();
}

int CColorCombo::CreatePalette() {
  palette_ = CreateScreenPalette(tables_.colors, tables_.colorCount);
  if (combo_) combo_->owner().ControlChanged(*combo_);  // shown again with the new colours
  return palette_ ? 1 : 0;
}

int CColorCombo::SelectColor(int index) {
  if (index < 0) return 0;
  // A 256-colour list has no folding that brings a larger index into range: it selects nothing.
  int folded = FoldColorIndex(index, tables_.colorCount);
  if (folded < 0) return 0;
  return Select(folded) ? 1 : 0;
}

int CTileCombo::SelectTile(int index) {
  if (index < 0 || index > 15) index = 0;
  return Select(index) ? 1 : 0;
}

int CLineStyleCombo::AddStyles(int mode) {
  if (mode != 0 && mode != 1) return 0;
  tables_.styleCount = mode == 0 ? 6 : 4;
  AddNumberedItems(tables_.styleCount);
  return 1;
}

// An index out of range selects item 0: after AddStyles(1), index 4 does so.
int CLineStyleCombo::SelectStyle(int index) {
  if (index < 0 || index >= tables_.styleCount) index = 0;
  return Select(index) ? 1 : 0;
}
