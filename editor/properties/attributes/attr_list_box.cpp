/*
 * Paints a colour table as labelled swatches in a list box owned by a dialog. Attach comes first,
 * then SetColors fills the list and builds the palette that DrawItem needs. The table is
 * referenced, not copied, so its owner may change an entry in place and call CreatePalette to show
 * it.
 */
#include "editor/properties/attributes/attr_list_box.h"

#include <string>

#include "editor/elements/owner_draw_items.h"
#include "platform/ui/window.h"

void CAttrListBox::Attach(plat::Control& list) {
  list_ = &list;
  list.ModifyStyle(0, plat::style::kOwnerDraw);
  list.SetItemHeight(16);
  // The handler captures this object, which therefore has to live as long as the list can still
  // paint.
  list.SetDrawHandler([this](plat::DrawItem& di) {
    if (!di.surface) return;
    plat::Dc dc(di.surface);
    DrawItem(dc, di.item, di.action, di.state, di.surface->bounds());
  });
}

int CAttrListBox::SetColors(const ColorRef* table, int count) {
  if (!table || count > 256 || count < 0) return 0;
  table_ = table;
  count_ = count;
  if (list_) {
    for (int i = 0; i < count; ++i) list_->InsertString(list_->count(), std::to_string(i));
  }
  return CreatePalette();
}

int CAttrListBox::CreatePalette() {
  palette_ = CreateScreenPalette(table_, count_);
  if (list_) list_->owner().ControlChanged(*list_);  // shown again with the new colours
  return palette_ ? 1 : 0;
}

int CAttrListBox::SetItemHeight(int index, int height) {
  if (!list_) return -1;
  if (index >= 0 && index >= list_->count()) return -1;
  list_->SetItemHeight(height);
  return height;
}

int CAttrListBox::SetCurSel(int index) {
  if (!list_) return 0;
  if (index >= 0 && index < count_ && index < list_->count()) return list_->SetCurSel(index) ? 1 : 0;
  list_->SetCurSel(-1);
  return 1;
}

void CAttrListBox::DrawItem(plat::Dc& dc, int item, uint32_t action, uint32_t state, const plat::Rect& rect) const {
  if (!table_ || !palette_) return;
  if (item < -1 || item >= count_) return;
  // The mask drops the flag byte of a palette colour: 0x02FF0000 becomes the plain 0x00FF0000.
  const ColorRef swatch = item == -1 ? plat::kBlack : table_[item] & 0x00FFFFFFu;
  const ColorRef label = LabelColorOn(swatch);
  OwnerDrawRequest rq{item, action, state, rect};
  if (NeedsFullDraw(rq)) {
    plat::PalettePtr old = SelectScreenPalette(dc, table_, count_);
    dc.FillRect(rect, plat::Brush::MakeSolid(swatch));
    std::string text = item == -1 ? "???" : item == 0 ? "0 transparent" : std::to_string(item);
    DrawItemText(dc, rect.left + 4, rect.top + 2, text, label);
    if (old) dc.SelectPalette(old);
  }
  if (ShouldDrawSelection(rq)) FrameItem(dc, rq, label);
  else if (ShouldEraseSelection(rq)) FrameItem(dc, rq, swatch);
}
