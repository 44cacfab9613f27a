/*
 * Small modal dialogs that collect or confirm one thing for library maintenance and leave the
 * library index unchanged. The caller passes starting values to the constructor, runs the dialog
 * and reads the public members only after OK. Each OnOK either keeps the dialog open with a
 * message or closes it with checked values. Names are converted to the stored code page form
 * before they are checked or returned, and back to display form when shown. The index is consulted
 * just to see whether a member name exists.
 */
#include "editor/library/lib_maintenance_dialogs.h"

#include "editor/app/app_settings.h"
#include "editor/projectdata/library_index.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/library/library_lists.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"

namespace {

constexpr uint32_t kNameInvalid = msg::NameInvalid;
constexpr uint32_t kNameUsed = msg::NameHasAlreadyUsed;
constexpr uint32_t kBadClassName = msg::AndAndCannotUsedAs;
constexpr uint32_t kDeleteAlso = msg::MemberDeletedAlsoDo;
constexpr uint32_t kNotFound = msg::InputtedMemberNameCannotFound;
constexpr uint32_t kHasMembers = msg::MemberSavedAsClass;
constexpr uint32_t kChangeCaption = msg::ChangeIconAndComment;
constexpr uint32_t kInputFromKeyboard = msg::InputFromKeyboard2;

// Without settings the small icons are used. The value is read once in a constructor, so the
// caller must store a changed choice before creating the dialog.
bool LargeIconSetting() {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  return env.settings && env.settings->LargeIcon != 0;
}

}  // namespace

// ---- New icon and comment ------------------------------------------------------------------

CDlgIconComment::CDlgIconComment(uint32_t mode, uint32_t icon, const char* text, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::IconComment), parent),
      comment(text ? text : ""),
      chosenIcon(icon),
      mode_(mode),
      initialIcon_(icon),
      big_(LargeIconSetting()) {
  OnClicked(ctl::IconComment::ChooseIcon, [this] {
    CDlgSelectIcon dlg(this);
    // A negative index means that no icon was picked, and the old one stays. The choice counts for
    // the caller only if this dialog is closed with OK as well.
    if (dlg.DoModal() == plat::kIdOk && dlg.iconIndex >= 0) {
      chosenIcon = static_cast<uint32_t>(dlg.iconIndex);
      SetIconItemImage(Item(ctl::IconComment::Icon), dlg.iconIndex);
    }
  });
}

bool CDlgIconComment::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // Mode 0 takes the caption at kChangeCaption, and any other mode takes the string right after
  // it.
  SetCaption(qxres::LoadString(kChangeCaption + (mode_ ? 1 : 0)));
  Item(ctl::IconComment::ClassName).SetLimit(64);
  Item(ctl::IconComment::ClassName).SetText(ShownText(comment));  // the class name is kept in the code page
  SetIconFieldImages(Item(ctl::IconComment::Icon), big_);
  InsertIconItem(Item(ctl::IconComment::Icon), static_cast<int>(initialIcon_));
  SetFocusTo(ctl::IconComment::ClassName);
  // False tells the dialog base that the focus has been set here and must not be moved to the
  // first control.
  return false;
}

void CDlgIconComment::OnOK() {
  std::string text = Item(ctl::IconComment::ClassName).text();
  // A blank, comma or equals sign anywhere in the name is refused, so "Big,Lamp" keeps the dialog
  // open with the focus back in the field.
  if (text.find_first_of(" ,=") != std::string::npos)
    return FailField(*this, kBadClassName, ctl::IconComment::ClassName);
  // The helper converts the text into the member and gives false when that fails; the dialog then
  // stays open.
  if (!StoreFieldText(*this, ctl::IconComment::ClassName, comment)) return;
  EndDialog(plat::kIdOk);
}

// ---- Delete class --------------------------------------------------------------------------

CDlgDeleteClass::CDlgDeleteClass(uint32_t icon, const char* name, bool hasMembers, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::DeleteClassDialog), parent),
      icon_(icon),
      name_(name ? name : ""),
      hasMembers_(hasMembers),
      big_(LargeIconSetting()) {}

bool CDlgDeleteClass::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // The note about members is filled in only when there are some; otherwise the control keeps its
  // text from the template.
  if (hasMembers_) Item(ctl::DeleteClassDialog::MembersNote).SetText(qxres::LoadString(kHasMembers));
  SetIconFieldImages(Item(ctl::DeleteClassDialog::Icon), big_);
  InsertIconItem(Item(ctl::DeleteClassDialog::Icon), static_cast<int>(icon_));
  Item(ctl::DeleteClassDialog::ClassName).SetText(ShownText(name_));
  return true;
}

void CDlgDeleteClass::OnOK() {
  // A class with members needs a second confirmation because its members go with it. Cancel there
  // returns to this dialog instead of closing it.
  if (hasMembers_ && AskOkCancel(kDeleteAlso) != plat::kIdOk) return;
  EndDialog(plat::kIdOk);
}

// ---- Rename --------------------------------------------------------------------------------

CDlgRename::CDlgRename(uint32_t kind, const char* name, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::RenameDialog), parent),
      newName(name ? name : ""),
      kind_(IndexKind(kind)),
      oldName_(newName) {}

bool CDlgRename::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(ctl::RenameDialog::OldName).SetText(ShownFileName(oldName_));
  Item(ctl::RenameDialog::NewName).SetLimit(8);
  Item(ctl::RenameDialog::NewName).SetText(ShownFileName(newName));
  SetFocusTo(ctl::RenameDialog::NewName);
  return false;
}

void CDlgRename::OnOK() {
  // The conversion comes first so that the validity check and the index lookup see the form in
  // which names are stored.
  std::string n = StoredFileName(Item(ctl::RenameDialog::NewName).text());
  if (!IsValidFileTitle(n)) return FailField(*this, kNameInvalid, ctl::RenameDialog::NewName);
  const LibraryIndex* index = GetLibraryEnvironment().library();
  // Names are unique within one kind only, so a texture may carry the name of a part. Without an
  // index the check is skipped.
  if (index && index->HasMember(n, static_cast<int>(kind_)))
    return FailField(*this, kNameUsed, ctl::RenameDialog::NewName);
  newName = n;
  EndDialog(plat::kIdOk);
}

// ---- Find member ---------------------------------------------------------------------------

CDlgFindMember::CDlgFindMember(uint32_t kind, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::FindMemberDialog), parent), kind_(IndexKind(kind)) {
  OnClicked(ctl::FindMemberDialog::Set, [this] { OnSet(); });
}

bool CDlgFindMember::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // The button is attached before its tip text is added, as the tip needs a control to belong to.
  set_.Attach(*this, ctl::FindMemberDialog::Set);
  set_.AddToolTipText(qxres::LoadString(kInputFromKeyboard).c_str());
  Item(ctl::FindMemberDialog::Set).SetBitmap(std::make_shared<const plat::Surface>(qxres::BitmapPicture(266)));
  Item(ctl::FindMemberDialog::FindName).SetLimit(8);
  SetFocusTo(ctl::FindMemberDialog::FindName);
  return false;
}

void CDlgFindMember::OnSet() {
  // The keyboard opens at the left and bottom edges of the button, below the name field.
  const plat::Point at = BelowControlOnScreen(Item(ctl::FindMemberDialog::Set));
  // The keyboard starts with what is already typed and is held to the same 8 characters as the
  // field. Its text replaces the field only on OK and is still checked in OnOK.
  CDlgKeyboard kb(at.x, at.y, 2, 8, Item(ctl::FindMemberDialog::FindName).text().c_str(), false, this);
  if (kb.DoModal() == plat::kIdOk) Item(ctl::FindMemberDialog::FindName).SetText(kb.text);
  SetFocusTo(ctl::FindMemberDialog::FindName);
}

void CDlgFindMember::OnOK() {
  std::string n = StoredFileName(Item(ctl::FindMemberDialog::FindName).text());
  if (!IsValidFileTitle(n)) return FailField(*this, kNameInvalid, ctl::FindMemberDialog::FindName);
  const LibraryIndex* index = GetLibraryEnvironment().library();
  // A missing index is reported like an unknown name. OK therefore means that the index exists and
  // holds the member, which the caller relies on when it uses the index right afterwards.
  if (!index || !index->HasMember(n, static_cast<int>(kind_))) {
    ShowInfo(kNotFound);
    SetFocusTo(ctl::FindMemberDialog::FindName);
    return;
  }
  name = n;
  EndDialog(plat::kIdOk);
}
