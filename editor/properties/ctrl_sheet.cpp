/*
 * Moves a control's settings between its binary record and the pages of a property sheet.
 * LoadRecord has each page read its mapped fields into values kept by control id, and the dialog
 * exchange then carries these between the page and its controls. When the sheet ends with OK,
 * StoreRecord zeroes the record's body and has the pages write their values back, so a page that
 * was not opened still writes what it loaded. The pages share the sheet's context, which supplies
 * the grid pitch, the screen size, the colours and the control table used by the checks.
 */
#include "editor/properties/ctrl_sheet.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/properties/page_input.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/record_fields.h"

namespace {

constexpr uint32_t kKeyboardBitmap = 266;
constexpr uint32_t kTenKeyBitmap = 267;

// A picture for a button, kept for the life of the program.
std::shared_ptr<const plat::Surface> ButtonBitmap(uint32_t id) {
  static std::map<uint32_t, std::shared_ptr<const plat::Surface>> cache;
  // The first request for an id inserts an empty pointer, which the next line fills; later buttons
  // share that one surface.
  auto& p = cache[id];
  if (!p) p = std::make_shared<const plat::Surface>(qxres::BitmapPicture(id));
  return p;
}

}  // namespace

// Only the two controls are handed on, so a changed text reaches the page's own values at the next
// saving exchange.
void RunButtonRule(plat::Dialog& dlg, const ButtonRule& b) {
  plat::Control& edit = dlg.Item(b.edit);
  plat::Control& button = dlg.Item(b.button);
  switch (b.action) {
    case ButtonAction::Keyboard: EditTextByKeyboard(edit, button); break;
    case ButtonAction::TenKey: EditNumberByTenKey(edit, button); break;
    case ButtonAction::Texture: PickLibraryMember(edit, button); break;
    case ButtonAction::BitBrowse: EditBitsByBrowser(edit, button); break;
  }
}

// The caller owns the returned tip and must keep it as long as the button is to show it; CCtrlPage
// holds its own in tips_.
std::unique_ptr<CTipButton> AttachInputButton(plat::Dialog& dlg, plat::CtrlId button, bool keyboard) {
  auto tip = std::make_unique<CTipButton>();
  tip->Attach(dlg, button);
  tip->AddToolTip(keyboard ? sheet_text::kTipKeyboard : sheet_text::kTipTenKey);
  dlg.Item(button).SetBitmap(ButtonBitmap(keyboard ? kKeyboardBitmap : kTenKeyBitmap));
  return tip;
}

SheetServices& GetSheetServices() {
  static SheetServices services;
  return services;
}

// The pitch is at least 1 even without screen information, because callers divide by it.
int SheetContext::Pitch() const { return info && info->cellPitch > 0 ? info->cellPitch : 1; }
// The area's bottom right corner is its last dot, so a corner x of 319 means a width of 320.
int SheetContext::Width() const { return info ? info->area.br.x + 1 : 0; }
int SheetContext::Height() const { return info ? info->area.br.y + 1 : 0; }

// Turns two corner cells, given in either order, into an inclusive rectangle in dots. With a pitch
// of 8, columns 5 and 3 are sorted to 3 and 5 and cover dots 24 to 47: the right edge is the last
// dot of its cell, not the first.
Rect16 GridToDots(const int grid[4], int u) {
  int x1 = std::min(grid[0], grid[2]), x2 = std::max(grid[0], grid[2]);
  int y1 = std::min(grid[1], grid[3]), y2 = std::max(grid[1], grid[3]);
  return Rect16{Point16{Low16(long(x1) * u), Low16(long(y1) * u)},
                Point16{Low16(long(x2 + 1) * u - 1), Low16(long(y2 + 1) * u - 1)}};
}

int ClampedCount(RecordView rec, size_t offset, int rows) {
  // A negative or oversized count in the record is brought into 0 to rows, so a loop over it stays
  // within the table. rows must not be negative, as clamp needs ordered bounds.
  return std::clamp<int>(RecI16(rec, offset), 0, rows);
}

// ---- Page ----------------------------------------------------------------------------------

CCtrlPage::CCtrlPage(const PageDef& def, CCtrlSheet& sheet)
    : plat::PropertyPage(qxres::Dialog(def.templateId)), def_(def), sheet_(sheet) {
  // The handler holds a reference to the rule's row, so the button table has to live as long as
  // the page.
  for (const ButtonRule& b : def_.buttons) OnClicked(b.button, [this, &b] { RunButtonRule(*this, b); });
  if (def_.enableBox) OnClicked(def_.enableBox, [this] { EnableOperation(); });
}

const SheetContext& CCtrlPage::context() const { return sheet_.context(); }

// An id that was neither loaded nor exchanged reads as 0 and is not added to the map, which lets
// the const Store use this lookup.
int CCtrlPage::Num(plat::CtrlId id) const {
  auto it = nums_.find(id);
  return it == nums_.end() ? 0 : it->second;
}

std::string CCtrlPage::Text(plat::CtrlId id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

// Fills the page's values without touching a control, so it can run before the page has a window.
// Sizes and positions in dots become grid cells here, and Store multiplies them back.
void CCtrlPage::Load(RecordView rec) {
  const int u = context().Pitch();
  for (const FieldMap& f : def_.fields) {
    switch (f.bind) {
      case Bind::Text: Text(f.ctrl) = RecText(rec, f.offset, f.size); break;
      case Bind::Int16:
      case Bind::Radio: Num(f.ctrl) = RecI16(rec, f.offset); break;
      case Bind::Int32: Num(f.ctrl) = RecI32(rec, f.offset); break;
      case Bind::Flag: Num(f.ctrl) = RecU16(rec, f.offset) != 0 ? 1 : 0; break;
      case Bind::Color:
      // Read unsigned, so a field with its top bit set stays positive: 0xFFFF gives 65535, not -1.
      case Bind::Bits: Num(f.ctrl) = RecU16(rec, f.offset); break;
      case Bind::Cells: Num(f.ctrl) = RecI16(rec, f.offset) / u; break;
      case Bind::GridRect:
        // The four edits must have consecutive ids in the order left, top, right, bottom, matching
        // the four 16-bit values in the record. With a pitch of 8, a right edge of 47 gives cell
        // 5, which GridToDots turns back into 47.
        for (int i = 0; i < 4; ++i) Num(f.ctrl + plat::CtrlId(i)) = RecI16(rec, f.offset + size_t(2 * i)) / u;
        break;
      case Bind::Fixed: break;
    }
  }
}

void CCtrlPage::Store(RecordSpan rec) const {
  const int u = context().Pitch();
  for (const FieldMap& f : def_.fields) {
    int v = Num(f.ctrl);
    switch (f.bind) {
      case Bind::Text: SetRecText(rec, f.offset, f.size, Text(f.ctrl)); break;
      case Bind::Int16:
      case Bind::Radio: SetRecI16(rec, f.offset, Low16(v)); break;
      case Bind::Int32: SetRecI32(rec, f.offset, v); break;
      case Bind::Flag: SetRecU16(rec, f.offset, v != 0 ? 1 : 0); break;
      case Bind::Color:
      case Bind::Bits: SetRecU16(rec, f.offset, static_cast<uint16_t>(v)); break;
      case Bind::Cells: SetRecI16(rec, f.offset, Low16(long(v) * u)); break;
      case Bind::GridRect: {
        int grid[4];
        for (int i = 0; i < 4; ++i) grid[i] = Num(f.ctrl + plat::CtrlId(i));
        // Going through GridToDots puts corners entered in reverse order the right way round in
        // the record.
        SetRecRect(rec, f.offset, GridToDots(grid, u));
        break;
      }
      // For a fixed field, size holds the value to write rather than a length. It is written on
      // every store because StoreRecord has zeroed the body before.
      case Bind::Fixed: SetRecU16(rec, f.offset, f.size); break;
    }
  }
}

bool CCtrlPage::OnInitDialog() {
  const SheetContext& c = context();
  // The colour lists are filled before UpdateData(false) below, which selects an entry in them.
  for (plat::CtrlId id : def_.colorCombos) {
    plat::Control& combo = Item(id);
    combo.ResetContent();
    for (int i = 0; i < c.colors.colorCount; ++i) combo.AddString(OwnerDrawLabel(OwnerDrawKind::Color, c.colors, i));
    combo.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Color, &c.colors));
    combo.SetItemHeight(14);
  }
  LimitEditFields(*this, def_.limits.rows, def_.limits.count);
  std::vector<SpinRange> spins;
  const int u = c.Pitch(), cellsX = c.Width() / u, cellsY = c.Height() / u;
  for (const SpinRule& s : def_.spins) {
    // For the cell bounds, the rule's upper is an amount added to the screen's cell count. A width
    // of 320 with a pitch of 8 has 40 columns, so an upper of -1 ends the spin at 39.
    int upper = s.upper;
    switch (s.upperKind) {
      case Bound::Fixed: break;
      case Bound::CellsX: upper += cellsX; break;
      case Bound::CellsY: upper += cellsY; break;
      case Bound::CellsArea: upper += (cellsX - 1) * (cellsY - 1); break;
    }
    spins.push_back(SpinRange{s.id, uint32_t(s.lower), uint32_t(upper)});
  }
  SetSpinRanges(*this, spins.data(), int(spins.size()));
  // Tips of an earlier initialisation are dropped before the buttons get new ones. Only keyboard
  // and ten-key buttons receive a tip and a picture.
  tips_.clear();
  for (const ButtonRule& b : def_.buttons) {
    if (b.action != ButtonAction::Keyboard && b.action != ButtonAction::TenKey) continue;
    tips_.push_back(AttachInputButton(*this, b.button, b.action == ButtonAction::Keyboard));
  }
  // Puts the loaded values into the controls. This has to precede EnableOperation, which reads the
  // enable box from the screen and not from Num.
  UpdateData(false);
  if (c.restricted) EnableDlgItems(*this, def_.restricted.rows, def_.restricted.count, 0);
  // The query is optional, so it is tested for being set before it is called.
  if (GetSheetServices().firstGeneration && GetSheetServices().firstGeneration())
    EnableDlgItems(*this, def_.firstGeneration.rows, def_.firstGeneration.count, 0);
  if (def_.enableBox) EnableOperation();
  // A page with colour fields and no colour table sets nothing else up.
  return def_.colorCombos.count == 0 || c.colors.colors != nullptr;
}

// Runs at initialisation and on each click of the enable box. Any check state other than 1
// disables the whole operation group.
void CCtrlPage::EnableOperation() {
  int on = Item(def_.enableBox).check() == 1 ? 1 : 0;
  EnableDlgItems(*this, def_.operation.rows, def_.operation.count, on);
}

void CCtrlPage::ExchangeField(plat::Exchange& dx, const FieldMap& f) {
  // After one field has failed, the remaining ones are skipped and keep their previous values.
  if (!dx.ok()) return;
  switch (f.bind) {
    case Bind::Text: dx.CodePageText(f.ctrl, Text(f.ctrl), f.limit, sheet_text::kUnstorable); break;
    case Bind::Int16:
    case Bind::Int32:
    case Bind::Cells: dx.Int(f.ctrl, Num(f.ctrl), sheet_text::kWholeNumber); break;
    case Bind::GridRect:
      for (int i = 0; i < 4; ++i) dx.Int(f.ctrl + plat::CtrlId(i), Num(f.ctrl + plat::CtrlId(i)), sheet_text::kWholeNumber);
      break;
    case Bind::Flag: dx.Check(f.ctrl, Num(f.ctrl)); break;
    case Bind::Radio: dx.Radio(f.ctrl, Num(f.ctrl)); break;
    case Bind::Color: {
      plat::Control& combo = Item(f.ctrl);
      // On saving, a combo with nothing selected leaves the loaded colour number unchanged.
      if (!dx.Saving()) combo.SetCurSel(FoldColorIndex(Num(f.ctrl), context().colors.colorCount));
      else if (combo.curSel() >= 0) Num(f.ctrl) = combo.curSel();
      break;
    }
    case Bind::Bits: {
      plat::Control& edit = Item(f.ctrl);
      if (dx.Saving()) {
        Num(f.ctrl) = ParseBitString(edit.text());
      } else {
        std::string bits;
        FormatBitString(bits, static_cast<uint16_t>(Num(f.ctrl)));
        edit.SetText(bits);
      }
      break;
    }
    case Bind::Fixed: break;
  }
}

bool CCtrlPage::DoDataExchange(plat::Exchange& dx) {
  for (const FieldMap& f : def_.fields) ExchangeField(dx, f);
  if (!dx.ok()) return false;
  // Checks run only on saving and only when all mapped fields were accepted, so they can rely on
  // Num and Text holding what the user entered.
  return !dx.Saving() || Checks(dx);
}

// The form of the name is tested before its uniqueness, and without a table the second test is
// skipped. Any control found under the name refuses it, so the table must not yield the edited
// control itself.
bool CCtrlPage::CheckName(plat::Exchange& dx, plat::CtrlId nameEdit) {
  const std::string& name = Text(nameEdit);
  if (!IsValidBaseName(name)) return dx.Fail(sheet_text::kNameInvalid, nameEdit);
  if (context().table && FindControlByName(*context().table, name)) return dx.Fail(sheet_text::kNameUsed, nameEdit);
  return true;
}

// Every Attribute page with reams gives their edits the ids of the switch's page.
bool CCtrlPage::CheckReams(plat::Exchange& dx) {
  namespace attr = ctl::SwitchAttribute;
  if (Num(attr::ReamX) < 1) return dx.Fail(sheet_text::kReamX, attr::ReamX);
  if (Num(attr::ReamY) < 1) return dx.Fail(sheet_text::kReamY, attr::ReamY);
  return true;
}

// Tests one value or the four of a rectangle, where even indexes are x and odd ones y. On screen,
// a 320-dot width with a pitch of 8 allows columns 0 to 39.
bool CCtrlPage::CheckCells(plat::Exchange& dx, plat::CtrlId id, bool rectangle, uint32_t textId) {
  const SheetContext& c = context();
  const long u = c.Pitch();
  // Positions the user can edit lie on the screen's grid; disabled ones only keep to 16 bits.
  const bool onScreen = rectangle && c.info && !c.restricted;
  for (int i = 0; i < (rectangle ? 4 : 1); ++i) {
    plat::CtrlId field = id + plat::CtrlId(i);
    long v = Num(field);
    if (onScreen) {
      long cells = (i % 2 == 0 ? c.Width() : c.Height()) / u;
      if (v < 0 || v >= cells) return dx.Fail(textId, field);
      continue;
    }
    // A rectangle's cell counts up to its last dot, a single value only to its product with the
    // pitch. With a pitch of 8, cell 4095 ends at dot 32767 and passes, while 4096 fails. This
    // keeps the products Store writes within 16 bits.
    long last = rectangle ? (v + 1) * u - 1 : v * u;
    if (v * u < -32768 || last > 32767) return dx.Fail(textId, field);
  }
  return true;
}

void CCtrlPage::ExchangeFloatText(plat::Exchange& dx, plat::CtrlId id) {
  dx.NumberText(id, Text(id), sheet_text::kDecimalNumber);
  if (!dx.Saving() || !dx.ok()) return;
  // A number can be valid as a double and still exceed an f32: a 1 followed by 39 zeros would
  // become infinity, so it is refused here.
  std::optional<double> v = plat::ReadDecimal(Text(id));
  if (!v || !std::isfinite(static_cast<float>(*v))) dx.Fail(sheet_text::kDecimalNumber, id, FieldLabel(id));
}

// ---- Sheet ---------------------------------------------------------------------------------

CCtrlSheet::CCtrlSheet(uint16_t type, ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info,
                       std::string title, uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent,
                       int firstPage)
    : plat::PropertySheet(std::move(title), parent, firstPage), type_(type), record_(record) {
  // The table, the screen information and the record are kept as pointers, and the palette is used
  // in place, so all of them must outlive the sheet.
  ctx_.table = table;
  ctx_.info = info;
  ctx_.arrangeMode = arrangeMode;
  ctx_.restricted = restrictedMode != 0;
  if (info) {
    ctx_.colors.colors = info->palette.data();
    ctx_.colors.colorCount = ColorCountOfDepth(info->colorBits);
  }
}

CCtrlSheet::~CCtrlSheet() {
  // Closing here takes the window down while the sheet and its pages still exist.
  if (created()) Close();
}

CCtrlPage* CCtrlSheet::PageOf(uint32_t templateId) const {
  for (const auto& p : pages_)
    if (p->templateId() == templateId) return p.get();
  return nullptr;
}

bool CCtrlSheet::LoadRecord() {
  // The length is tested before the type is read, and a record of another type is refused before
  // any page loads from it.
  if (!record_ || record_->size() < 8 || RecType(*record_) != type_) return false;
  for (auto& p : pages_) p->Load(*record_);
  if (ctx_.arrangeMode) SetOkText(qxres::LoadString(sheet_text::kArrangement));
  return true;
}

int CCtrlSheet::DoModal() {
  // A refused record returns 0 without showing the sheet. Any result other than OK leaves the
  // record as it was.
  if (!LoadRecord()) return 0;
  int result = plat::PropertySheet::DoModal();
  if (result == plat::kIdOk) {
    StoreRecord();
    // No memory for a fresh block: the caller is left without a record.
    if (record_->size() < 8) return plat::kIdCancel;
  }
  return result;
}

void CCtrlSheet::StoreRecord() {
  if (!record_) return;
  // A block size of 0 means the existing storage is reused. Otherwise only the head is carried
  // over into a zeroed block of that size, which must be large enough to hold it.
  if (size_t block = RecordBlockSize()) {
    RecordBytes fresh;
    try {
      fresh.assign(block, 0);
    } catch (const std::bad_alloc&) {
      ShowOutOfMemory();
      // The empty record is the sign by which DoModal recognises the failure and returns cancel.
      record_->clear();
      return;
    }
    std::copy_n(record_->begin(), std::min<size_t>(kRecordHeadSize, record_->size()), fresh.begin());
    record_->swap(fresh);
  }
  RecordBytes& rec = *record_;
  // A new record of this type sets the minimum length. A shorter record grows to it, and a longer
  // one keeps its length and the bytes beyond.
  size_t size = MakeControlRecord(type_).size();
  if (rec.size() < size) rec.resize(size);
  // Clearing the body loses none of the pages' values, since they were copied out by Load. A body
  // field that neither a page nor AfterStore writes ends up 0.
  std::fill(rec.begin() + kRecordHeadSize, rec.begin() + static_cast<std::ptrdiff_t>(size), uint8_t{0});
  for (auto& p : pages_) p->Store(rec);
  // Runs last, so it sees the values of all pages and can derive further fields from them.
  AfterStore(rec);
}

// Tests an area still being edited by building a temporary record from it, leaving the sheet's own
// record alone. Without a table there is nothing to compare with, and the answer is false.
bool CCtrlSheet::SwitchAreaOverlaps(const int grid[4], int reamX, int intervalX, int reamY, int intervalY) const {
  if (!ctx_.table) return false;
  // The special switch is tested as a plain switch of one area.
  uint16_t type = type_ == kCtrlSpecialSwitch ? uint16_t(kCtrlSwitch) : type_;
  RecordBytes temp = MakeControlRecord(type);
  const int u = ctx_.Pitch();
  SetRecRect(temp, kControlPosition, GridToDots(grid, u));
  // The offset is taken for the substituted type, because the temporary record has that type's
  // layout.
  size_t ream = GetControlReamOffset(type);
  SetRecI16(temp, ream + ctrl_block::kReamX, Low16(reamX));
  // Intervals arrive in cells and are stored in dots, whereas the ream counts are stored unscaled.
  SetRecI16(temp, ream + ctrl_block::kIntervalX, Low16(long(intervalX) * u));
  SetRecI16(temp, ream + ctrl_block::kReamY, Low16(reamY));
  SetRecI16(temp, ream + ctrl_block::kIntervalY, Low16(long(intervalY) * u));
  return SwitchOverlapsOthers(*ctx_.table, temp) != 0;
}
