#pragma once
// The owner-drawn combo boxes of the property dialogs: colours of a colour table, fill tiles,
// line styles and arrow heads. Each one is attached to a combo-box control of a dialog, lists
// numbered items and paints them with the item pictures of owner_draw_items.h; the selection
// calls bring a stored value into the range the list offers.
#include <cstdint>

#include "editor/elements/owner_draw_items.h"
#include "platform/gdi/dc.h"
#include "platform/ui/control.h"

class COwnerDrawCombo {
 public:
  explicit COwnerDrawCombo(OwnerDrawKind kind, int itemHeight) : kind_(kind), itemHeight_(itemHeight) {}
  virtual ~COwnerDrawCombo() = default;
  COwnerDrawCombo(const COwnerDrawCombo&) = delete;
  COwnerDrawCombo& operator=(const COwnerDrawCombo&) = delete;

  // Takes over the dialog's control: the combo paints its items from now on.
  void Attach(plat::Control& combo);
  plat::Control* control() const { return combo_; }
  // Empties the combo and adds n items "0", "1", ...
  void AddNumberedItems(int n);
  int GetCurSel() const { return combo_ ? combo_->curSel() : -1; }
  int GetCount() const { return combo_ ? combo_->count() : 0; }
  // The height of the selection field (index -1) or of every item.
  void SetItemHeight(int index, int height);
  int itemHeight() const { return itemHeight_; }
  const OwnerDrawTables& tables() const { return tables_; }

 protected:
  bool Select(int index) { return combo_ && combo_->SetCurSel(index); }
  OwnerDrawKind kind_;
  int itemHeight_;
  OwnerDrawTables tables_;
  plat::Control* combo_ = nullptr;
};

class CColorCombo : public COwnerDrawCombo {
 public:
  CColorCombo() : COwnerDrawCombo(OwnerDrawKind::Color, 12) {}
  // Keeps the table (owned by the dialog) and the count, lists one item per colour and builds
  // the palette; 0 for a count above 256 or without a table.
  int SetColors(const ColorRef* table, int count);
  // Builds the palette again from the table, whose colours may have changed; 0 when none can be
  // made. The list is painted again.
  int CreatePalette();
  // Selects a colour; an index at or above the count is folded as a screen of that many colours
  // shows it. 0 for a negative index or when the selection fails.
  int SelectColor(int index);
  const plat::PalettePtr& palette() const { return palette_; }

 private:
  plat::PalettePtr palette_;
};

class CTileCombo : public COwnerDrawCombo {
 public:
  CTileCombo() : COwnerDrawCombo(OwnerDrawKind::Tile, 12) {}
  void AddTiles() { AddNumberedItems(16); }
  // 0-15 is selected; any other index selects 0 and gives 1.
  int SelectTile(int index);
};

class CLineStyleCombo : public COwnerDrawCombo {
 public:
  CLineStyleCombo() : COwnerDrawCombo(OwnerDrawKind::LineStyle, 12) {}
  // Mode 0: six styles (the four one-dot styles, then solid three and five dots wide); mode 1:
  // the four one-dot styles. 0 for another mode.
  int AddStyles(int mode);
  int SelectStyle(int index);
};

class CArrowPosCombo : public COwnerDrawCombo {
 public:
  CArrowPosCombo() : COwnerDrawCombo(OwnerDrawKind::ArrowPos, 14) {}
  void AddPositions() { AddNumberedItems(4); }
  int SelectPosition(int index) { return Select(index >= 0 && index < 4 ? index : 0) ? 1 : 0; }
};

class CArrowAngleCombo : public COwnerDrawCombo {
 public:
  CArrowAngleCombo() : COwnerDrawCombo(OwnerDrawKind::ArrowAngle, 14) {}
  void AddAngles() { AddNumberedItems(3); }
  int SelectAngle(int index) { return Select(index >= 0 && index < 3 ? index : 0) ? 1 : 0; }
};
