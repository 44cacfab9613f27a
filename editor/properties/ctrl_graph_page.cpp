// The page of the indicator and graph sheets: the common record map plus floats, choice, tile
// and line-style combos, dot rectangles and the per-entry table of the variable-length graphs.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/number_string.h"
#include "editor/properties/ctrl_graph_sheets.h"
#include "model/record_fields.h"

namespace {

// Number of tiles and line styles that the combos offer. Both also bound the stored indices: a
// tile of 16 or more, or a style of 4 or more, has no item and is shown as item 0.
constexpr int kTiles = 16;
constexpr int kStyles = 4;

std::string FloatText(float v) {
  // The longest text "%f" gives for a float has a sign, 39 digits, the point and 6 decimals, 47
  // characters, so 64 bytes hold it.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", double(v));
  return buf;
}

}  // namespace

// Returns a reference to the static function object, so assigning to the result installs the
// provider. Until then the default answers 0, and a call is valid at any time.
std::function<int()>& TextNumberLimit() {
  static std::function<int()> limit = [] { return 0; };
  return limit;
}

// The page keeps a reference to the definition, so `def` has to outlive it.
CGraphPage::CGraphPage(const GraphPageDef& def, CCtrlSheet& sheet) : CCtrlPage(def.page, sheet), gdef_(def) {
  styleTables_.styleCount = kStyles;
  if (const EntryList* e = gdef_.entries) {
    On(e->list, plat::Notify::SelChange, [this] { OnSelectEntry(); });
    // An id of 0 marks a word without a combo. k is captured by value so that each handler knows
    // its own word.
    for (int k = 0; k < 3; ++k)
      if (e->combos[k]) On(e->combos[k], plat::Notify::SelChange, [this, k] { OnEntryCombo(k); });
  }
}

// The cast to float makes the checks compare what the record will keep, not the typed digits.
float CGraphPage::FloatOf(plat::CtrlId id) const { return static_cast<float>(TextToDouble(Text(id))); }

// Fills the page's values from the record and touches no control; DoDataExchange moves the values
// to the controls later.
void CGraphPage::Load(RecordView rec) {
  CCtrlPage::Load(rec);
  for (const ExtraField& f : gdef_.extras) {
    switch (f.kind) {
      case Extra::Float: Text(f.ctrl) = FloatText(RecF32(rec, f.offset)); break;
      case Extra::Choice: Num(f.ctrl) = RecI16(rec, f.offset); break;
      case Extra::Tile:
      case Extra::Style:
      case Extra::Unsigned: Num(f.ctrl) = RecU16(rec, f.offset); break;
      case Extra::DotRect:
        // The four edits need consecutive ids: left, top, right and bottom are read from the words
        // at offset, +2, +4 and +6.
        for (int i = 0; i < 4; ++i) Num(f.ctrl + plat::CtrlId(i)) = RecI16(rec, f.offset + size_t(2 * i));
        break;
      case Extra::Count: Num(f.ctrl) = ClampedCount(rec, f.offset, kEntries); break;
      case Extra::Width1: break;
    }
  }
  if (const EntryList* e = gdef_.entries) {
    // A count from a file may exceed the table: only the entries it has room for are read.
    int n = ClampedCount(rec, e->countOffset, kEntries);
    // A record of 200 bytes with its entries at 180 has room for 20 / 6 = 3 entries. The inner min
    // gives 0 for a record shorter than the base, where the unsigned subtraction would wrap.
    n = std::min<int>(n, int((rec.size() - std::min<size_t>(rec.size(), e->base)) / ctrl_block::kColorEntrySize));
    // Entries past the count start as zeros, also when a later, larger count brings them into the
    // record.
    entries_.fill(0);
    for (int i = 0; i < n * 3; ++i) entries_[size_t(i)] = RecU16(rec, e->base + size_t(2 * i));
  }
}

void CGraphPage::Store(RecordSpan rec) const {
  CCtrlPage::Store(rec);
  for (const ExtraField& f : gdef_.extras) {
    int v = Num(f.ctrl);
    switch (f.kind) {
      case Extra::Float: SetRecF32(rec, f.offset, FloatOf(f.ctrl)); break;
      case Extra::Choice: SetRecI16(rec, f.offset, static_cast<int16_t>(v)); break;
      case Extra::Tile:
      case Extra::Style:
      case Extra::Unsigned: SetRecU16(rec, f.offset, static_cast<uint16_t>(v)); break;
      case Extra::DotRect: {
        Rect16 r{{int16_t(Num(f.ctrl)), int16_t(Num(f.ctrl + 1))}, {int16_t(Num(f.ctrl + 2)), int16_t(Num(f.ctrl + 3))}};
        // Corners typed in reverse are put in order first: left 300 and right 20 are stored as 20
        // and 300.
        NormalizeRect16(r);
        SetRecRect(rec, f.offset, r);
        break;
      }
      // Clamping keeps a large number from wrapping in 16 bits (70000 would become 4464). The
      // limit of 127 is enforced by the Checks of the Attribute pages.
      case Extra::Count: SetRecI16(rec, f.offset, static_cast<int16_t>(std::clamp(v, -32768, 32767))); break;
      case Extra::Width1: SetRecU16(rec, f.offset, 1); break;
    }
  }
  if (const EntryList* e = gdef_.entries) {
    // The count the Attribute page has just written; the block has room for the largest.
    int n = std::clamp<int>(RecI16(rec, e->countOffset), 0, kEntries);
    n = std::min<int>(n, int((rec.size() - std::min<size_t>(rec.size(), e->base)) / ctrl_block::kColorEntrySize));
    for (int i = 0; i < n; ++i) {
      for (int w = 0; w < 3; ++w) {
        uint16_t v = (w == 2 && e->widthOne) ? 1 : Entry(i, w);
        SetRecU16(rec, e->base + ctrl_block::kColorEntrySize * size_t(i) + size_t(2 * w), v);
      }
    }
  }
}

// The combos and the list get their items before the base page is initialized, because a selection
// can be set just on items that exist.
bool CGraphPage::OnInitDialog() {
  const SheetContext& c = context();
  auto fill = [&](plat::CtrlId id, OwnerDrawKind kind) {
    plat::Control& combo = Item(id);
    combo.ResetContent();
    int n = kind == OwnerDrawKind::Tile ? kTiles : kind == OwnerDrawKind::LineStyle ? kStyles : c.colors.colorCount;
    const OwnerDrawTables* tables = kind == OwnerDrawKind::LineStyle ? &styleTables_ : &c.colors;
    for (int i = 0; i < n; ++i) combo.AddString(OwnerDrawLabel(kind, *tables, i));
    combo.SetDrawHandler(MakeOwnerDrawHandler(kind, tables));
    combo.SetItemHeight(14);
  };
  for (const ExtraField& f : gdef_.extras) {
    switch (f.kind) {
      case Extra::Choice:
        Item(f.ctrl).ResetContent();
        AddChoiceItems(f.list, Item(f.ctrl));
        break;
      case Extra::Tile: fill(f.ctrl, OwnerDrawKind::Tile); break;
      case Extra::Style: fill(f.ctrl, OwnerDrawKind::LineStyle); break;
      default: break;
    }
  }
  if (const EntryList* e = gdef_.entries) {
    for (int k = 0; k < 3; ++k)
      if (e->combos[k]) fill(e->combos[k], e->comboKinds[k]);
    // The copy keeps the palette and points at entries_ itself, so the list paints the current
    // words. It has 127 rows whatever the count, which is edited on another page; Store writes the
    // first n.
    entryTables_ = c.colors;
    entryTables_.entries = entries_.data();
    entryTables_.entryCount = kEntries;
    entryTables_.styleCount = kStyles;
    plat::Control& list = Item(e->list);
    list.ResetContent();
    for (int i = 0; i < kEntries; ++i) list.AddString(OwnerDrawLabel(e->listKind, entryTables_, i));
    list.SetDrawHandler(MakeOwnerDrawHandler(e->listKind, &entryTables_));
  }
  bool ok = CCtrlPage::OnInitDialog();
  const int w = c.Width(), h = c.Height();
  std::vector<SpinRange> spins;
  for (const DotSpin& d : gdef_.dotSpins) {
    int v = 0;
    switch (d.span) {
      case Span::Fixed: break;
      case Span::W: v = w; break;
      case Span::H: v = h; break;
      case Span::W8: v = w / 8; break;
      case Span::H16: v = h / 16; break;
      case Span::MaxWH: v = std::max(w, h); break;
      case Span::MinWH: v = std::min(w, h); break;
    }
    // On a display 640 dots wide, span W with add -1 gives an upper bound of 639. The max keeps
    // the upper bound from falling below the lower one.
    spins.push_back(SpinRange{d.id, uint32_t(d.lower), uint32_t(std::max(d.lower, v + d.add))});
  }
  SetSpinRanges(*this, spins.data(), int(spins.size()));
  if (gdef_.entries && ok) {
    Item(gdef_.entries->list).SetCurSel(0);
    OnSelectEntry();
  }
  return ok;
}

bool CGraphPage::DoDataExchange(plat::Exchange& dx) {
  for (const ExtraField& f : gdef_.extras) {
    if (!dx.ok()) return false;
    switch (f.kind) {
      case Extra::Float: ExchangeFloatText(dx, f.ctrl); break;
      case Extra::Tile:
      case Extra::Style: {
        int limit = f.kind == Extra::Tile ? kTiles : kStyles;
        if (!dx.Saving()) {
          Item(f.ctrl).SetCurSel(Num(f.ctrl) >= 0 && Num(f.ctrl) < limit ? Num(f.ctrl) : 0);
        } else if (Item(f.ctrl).curSel() >= 0) {
          Num(f.ctrl) = Item(f.ctrl).curSel();
        }
        break;
      }
      case Extra::Choice: dx.ComboIndex(f.ctrl, Num(f.ctrl)); break;
      case Extra::DotRect:
        for (int i = 0; i < 4; ++i) dx.Int(f.ctrl + plat::CtrlId(i), Num(f.ctrl + plat::CtrlId(i)), sheet_text::kWholeNumber);
        break;
      case Extra::Count:
      case Extra::Unsigned: dx.Int(f.ctrl, Num(f.ctrl), sheet_text::kWholeNumber); break;
      case Extra::Width1: break;
    }
  }
  if (!dx.ok()) return false;
  return CCtrlPage::DoDataExchange(dx);
}

void CGraphPage::OnSelectEntry() {
  const EntryList* e = gdef_.entries;
  if (!e) return;
  int sel = Item(e->list).curSel();
  // Without a valid selection the previous entry stays selected.
  if (sel >= 0 && sel < kEntries) selected_ = sel;
  if (selected_ < 0) return;
  for (int k = 0; k < 3; ++k) {
    if (!e->combos[k]) continue;
    int v = Entry(selected_, k);
    // The adjusted index is for display: the entry's word keeps its value until the user picks an
    // item in the combo.
    if (e->comboKinds[k] == OwnerDrawKind::Color) v = FoldColorIndex(v, context().colors.colorCount);
    else if (v >= (e->comboKinds[k] == OwnerDrawKind::Tile ? kTiles : kStyles)) v = 0;
    Item(e->combos[k]).SetCurSel(v);
  }
}

void CGraphPage::OnEntryCombo(int k) {
  const EntryList* e = gdef_.entries;
  if (!e || selected_ < 0) return;
  int v = Item(e->combos[k]).curSel();
  if (v < 0) return;
  // Three words per entry: word 2 of entry 5 is at index 17.
  entries_[size_t(selected_ * 3 + k)] = static_cast<uint16_t>(v);
  // The list draws from the table: select the entry again so that it is painted anew.
  Item(e->list).SetCurSel(selected_);
}
