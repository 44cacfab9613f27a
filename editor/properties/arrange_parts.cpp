/*
 * Runs the property dialog of a placed library part on a private copy of its content. LoadRecord
 * unpacks the caller's record into content_ and the public members, the dialog and its nested
 * editors change only those, and StoreRecord packs them into a new record that replaces the
 * caller's. host_ owns the operation list and the parameter pane. Handlers that change what the
 * list is built from validate the pane, destroy it, make their change, rebuild the list and show a
 * pane again.
 */
#include "editor/properties/arrange_parts.h"

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/ctrl_sheet.h"
#include "editor/properties/oper_panes.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "model/part_record.h"

namespace {

constexpr uint32_t kChangeToRemovable = msg::ChangeRemovableWhenYouWant;
constexpr uint32_t kFirstShowTimer = 1;

namespace parts = ctl::PropertyArrangementParts;
constexpr uint32_t kStateRadios[] = {parts::StateNormal, parts::StateFrozen, parts::StateHalftone, parts::StateClose};
constexpr uint32_t kBackgroundItems[] = {parts::Texture, parts::TextureSelect, parts::Color};
// The part record's head: the library part data follow it.
constexpr size_t kHeadSize = kPartImage;

}  // namespace

ArrangeServices& GetArrangeServices() {
  static ArrangeServices services;
  return services;
}

Point16 AlignmentOffset(uint16_t pitch, uint16_t x, uint16_t y) {
  // The sum is done in int, so a coordinate beyond the pitch gives a negative result: pitch 16
  // with x 5 and y 20 yields 11 and -4. A coordinate of 0 gives 16 % 16, which is 0.
  int p = pitch;
  return Point16{int16_t((p - int(x)) % p), int16_t((p - int(y)) % p)};
}

CDlgArrangeProperty::CDlgArrangeProperty(uint32_t arrangeMode, uint32_t showEditContents, std::string title,
                                         PartTable* parts, RecordBytes* record, const ScreenDisplayInfo* display,
                                         plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::PropertyArrangementParts), parent),
      arrangeMode_(arrangeMode),
      showEditContents_(showEditContents),
      title_(std::move(title)),
      parts_(parts),
      record_(record),
      display_(display),
      colorCount_(display ? ColorCountOf(display->colorBits) : 0),
      host_(*this) {
  // Without a display there is no palette and the count is 0, which leaves the colour list empty.
  colors_ = OwnerDrawTables{display ? display->palette.data() : nullptr, colorCount_};
  On(ctl::OperationList, plat::Notify::SelChange, [this] { ShowPane(); });
  OnClicked(parts::TextureSelect, [this] { OnSelectTexture(); });
  OnClicked(parts::Program, [this] { OnProgram(); });
  OnClicked(parts::EditContents, [this] { OnEditContents(); });
  OnClicked(parts::DetailsEdit, [this] { OnDetailsEdit(); });
}

CDlgArrangeProperty::~CDlgArrangeProperty() {
  // The pane goes first, while the controls and drawings it was shown for still exist.
  host_.DestroyPane();
  ClearControlTable(content_.controls);
  ClearDrawingTable(content_.drawings);
}

int CDlgArrangeProperty::DoModal() {
  if (!record_ || record_->size() < kHeadSize) return plat::kIdCancel;
  if (!LoadRecord()) return plat::kIdCancel;
  int result = plat::Dialog::DoModal();
  if (result != plat::kIdOk) return result;
  // A part that cannot be written is reported as a cancel, since the caller's record has then not
  // been replaced.
  return StoreRecord() ? plat::kIdOk : plat::kIdCancel;
}

bool CDlgArrangeProperty::LoadRecord() {
  if (!record_ || record_->size() < kHeadSize) return false;
  const RecordBytes& rec = *record_;
  uint32_t length = RecU32(rec, kPartImageLength);
  // The span is cut to the bytes really present before the stored length is judged. With 100 bytes
  // after the head and a length of 200, it covers 100 and the next test refuses the record. The
  // subtraction cannot wrap, because the size was checked against the head above.
  plat::ByteReader r(std::span<const uint8_t>(rec.data() + kHeadSize, std::min<size_t>(length, rec.size() - kHeadSize)));
  if (length > rec.size() - kHeadSize || ReadLibraryPartDataFromMemory(content_, r) == 0) {
    ShowWarning(msg::E203, msg::WhyBadPart);
    return false;
  }
  content_.header.GetPartInfo(info_);
  texture = info_.backTexture;
  if (info_.aligned) {
    uint16_t pitch = content_.header.CellPitch();
    // A pitch of 0 would make AlignmentOffset divide by zero.
    if (pitch == 0) {
      ShowWarning(msg::E203, msg::WhyBadPart);
      return false;
    }
    // Kept in offset_ because StoreRecord hands the same value to the writer; for a part that is
    // not aligned it stays zero.
    offset_ = AlignmentOffset(pitch, info_.gridX, info_.gridY);
    MoveAllDrawings(content_.drawings, offset_);
    MoveAllControls(content_.controls, offset_);
  }
  name = RecText(rec, kPartName, kPartNameSize);
  // The comment lives in the part's own header, while name, state and movable come from the head
  // of the record.
  comment = content_.header.GetName();
  state = RecU16(rec, kPartStatus);
  movable = RecU16(rec, kPartRemovable) != 0 ? 1 : 0;
  colour = info_.backColor;
  return true;
}

bool CDlgArrangeProperty::StoreRecord() {
  const RecordBytes& rec = *record_;
  content_.header.SetName(comment);
  PartInfo out = info_;
  out.backTexture = texture;
  out.backColor = static_cast<uint16_t>(colour);
  content_.header.SetPartInfo(out);
  plat::ByteWriter w;
  uint32_t size = GetLibraryPartDataSize(content_);
  // The size is worked out beforehand and the write must produce exactly that many bytes, as the
  // new record is sized and its length field set from it.
  if (WriteLibraryPartDataToMemory(w, content_, offset_) != size) {
    ShowWarning(msg::E204, msg::WhyPartNotArranged);
    return false;
  }
  RecordBytes fresh(kHeadSize + size, 0);
  // The whole head is copied first, so fields this dialog does not edit survive; the edited ones
  // are then written over it. The caller's record is replaced only after all of this, so a failure
  // above leaves it intact.
  std::copy_n(rec.begin(), kHeadSize, fresh.begin());
  SetRecText(fresh, kPartName, kPartNameSize, name);
  SetRecU16(fresh, kPartStatus, static_cast<uint16_t>(state));
  SetRecU16(fresh, kPartRemovable, movable ? 1 : 0);
  SetRecU32(fresh, kPartImageLength, size);
  std::copy(w.data().begin(), w.data().end(), fresh.begin() + kHeadSize);
  *record_ = std::move(fresh);
  return true;
}

bool CDlgArrangeProperty::OnInitDialog() {
  if (!title_.empty()) SetCaption(title_);
  plat::Control& combo = Item(parts::Color);
  combo.ResetContent();
  // The colours are added before the base class initialises, so the list is complete when
  // DoDataExchange selects an entry by index.
  for (int i = 0; i < colors_.colorCount; ++i) combo.AddString(OwnerDrawLabel(OwnerDrawKind::Color, colors_, i));
  combo.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Color, &colors_));
  combo.SetItemHeight(14);
  const EditLimit limits[] = {{parts::Name, 8, 0}, {parts::Comment, 256, 0}, {parts::Texture, 8, 0}};
  LimitEditFields(*this, limits, 3);
  plat::Dialog::OnInitDialog();

  uint16_t type = RecType(*record_);
  // A group member can change neither state nor movable here; the group's head loses only movable.
  if (type == kPartGroupMember) EnableDlgItems(*this, kStateRadios, 4, 0);
  if (type == kPartGroupMember || type == kPartGroupHead) Item(parts::Movable).Enable(false);
  Item(parts::EditContents).Show(showEditContents_ != 0);
  if (arrangeMode_) Item(plat::kIdOk).SetText(EditorString(sheet_text::kArrangement));
  Item(parts::DetailsEdit).Enable(false);
  host_.BuildEntries(content_.controls, content_.templates);
  host_.FillList();
  if (GetSheetServices().firstGeneration && GetSheetServices().firstGeneration())
    EnableDlgItems(*this, kBackgroundItems, 3, 0);
  // The first pane normally waits for the timer; if none can be had, it is asked for directly.
  if (!SetTimer(kFirstShowTimer, 1)) ShowPane();
  return true;
}

void CDlgArrangeProperty::OnTimer(uint32_t id) {
  // One shot: the timer is stopped at its first tick. If a pane is already up by then, the
  // selection is left alone.
  if (id != kFirstShowTimer) return;
  KillTimer(kFirstShowTimer);
  if (host_.entries().empty() || host_.pane()) return;
  Item(ctl::OperationList).SetCurSel(0);
  ShowPane();
}

void CDlgArrangeProperty::OnDestroy() {
  KillTimer(kFirstShowTimer);
  host_.DestroyPane();
}

void CDlgArrangeProperty::ShowPane() {
  // When the host reports failure, the details button keeps its present state.
  if (!host_.ShowParamPane(colors_.colors, colorCount_)) return;
  Item(parts::DetailsEdit).Enable(host_.pane() && host_.paneType() != 0);
}

bool CDlgArrangeProperty::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(parts::Name, name, 8, sheet_text::kUnstorable);
  dx.CodePageText(parts::Comment, comment, 256, sheet_text::kUnstorable);
  dx.Radio(parts::StateNormal, state);
  dx.Check(parts::Movable, movable);
  dx.CodePageText(parts::Texture, texture, 8, sheet_text::kUnstorable);
  plat::Control& combo = Item(parts::Color);
  if (!dx.Saving()) combo.SetCurSel(FoldColorIndex(colour, colorCount_));
  else if (combo.curSel() >= 0) colour = combo.curSel();
  if (!dx.ok()) return false;
  // The checks across fields run only when saving, and only after each field has been read without
  // error.
  return !dx.Saving() || CheckProperties(dx);
}

bool CDlgArrangeProperty::CheckProperties(plat::Exchange& dx) {
  if (!IsValidBaseName(name)) return dx.Fail(sheet_text::kNameInvalid, parts::Name);
  // Without a part table the name is tested for its form alone.
  if (parts_ && FindPartByName(*parts_, name, false)) return dx.Fail(sheet_text::kNameUsed, parts::Name);
  // State 3 is accepted only together with movable; the message puts the user on the movable box.
  if (!movable && state == 3) return dx.Fail(kChangeToRemovable, parts::Movable);
  return true;
}

void CDlgArrangeProperty::OnOK() {
  // A value the pane refuses keeps the dialog open before any field is read.
  if (!host_.ValidatePane()) return;
  plat::Dialog::OnOK();
}

void CDlgArrangeProperty::OnSelectTexture() {
  auto& pick = GetSheetServices().selectTexture;
  if (pick && display_) {
    if (auto member = pick(*display_)) Item(parts::Texture).SetText(ShownText(*member));  // kept in the code page
  }
  // The focus goes to the texture field even when nothing was picked.
  SetFocusTo(parts::Texture);
}

void CDlgArrangeProperty::OnProgram() {
  // Values still in the pane are validated before the program editor opens, since the pane is
  // destroyed after an accepted edit.
  if (!host_.ValidatePane()) return;
  auto& edit = GetArrangeServices().editProgram;
  if (!edit) return;
  std::optional<std::string> text = edit(content_.program.Text());
  if (!text) return;
  content_.program.SetText(*text);
  host_.DestroyPane();
  // The templates follow the new program text, so the entries must be built after this step, not
  // before. All of it stays in content_, and cancelling the dialog drops it.
  SyncTemplateTable(content_.templates, content_.program);
  host_.BuildEntries(content_.controls, content_.templates);
  host_.FillList();
  if (!host_.entries().empty()) {
    Item(ctl::OperationList).SetCurSel(0);
    ShowPane();
  }
}

void CDlgArrangeProperty::OnEditContents() {
  if (arrangeMode_) return;
  editContentsRequest = 1;
  OnOK();
  // Still being open means that OK was refused, so the request is withdrawn; otherwise a later
  // plain OK would carry it to the caller.
  if (IsOpen()) editContentsRequest = 0;
}

void CDlgArrangeProperty::OnDetailsEdit() {
  if (!host_.ValidatePane()) return;
  int sel = Item(ctl::OperationList).curSel();
  if (sel < 0 || sel >= int(host_.entries().size())) return;
  // Taken by value, because BuildEntries below makes the host's entries anew.
  ParamEntry entry = host_.entries()[size_t(sel)];
  if (entry.kind != kEntryControl || !display_) return;
  host_.DestroyPane();
  ElementSlot& slot = *GetElementSlot(content_.controls, entry.index);
  // The sheet works on this buffer, and the control's slot receives it only after OK.
  RecordBytes buffer(kControlBufferSize, 0);
  CopyControlRecordOut(slot, buffer);
  std::string title;
  LoadControlTypeName(GetElementType(slot), title);
  auto sheet = MakeControlSheet(GetElementType(slot), &content_.controls, &buffer, display_, title, 0, 1);
  if (!sheet) {
    ShowOutOfMemory();
    return;
  }
  slot.flags |= kSlotBeingEdited;
  int result = sheet->DoModal();
  // Cleared whatever the sheet's result, so the mark lasts exactly as long as the sheet runs.
  slot.flags &= uint16_t(~kSlotBeingEdited);
  sheet.reset();
  if (result == plat::kIdOk) {
    ReplaceControlRecord(slot, buffer);
    host_.BuildEntries(content_.controls, content_.templates);
    host_.FillList();
  }
  // Also needed after a cancel, since the pane was destroyed before the sheet opened. The same row
  // is chosen again if the rebuilt list still reaches that far.
  if (sel < Item(ctl::OperationList).count()) {
    Item(ctl::OperationList).SetCurSel(sel);
    ShowPane();
  }
}
