/*
 * Runs the dialog that assigns screens, texts and textures to the numbered registrations of the
 * open project. An index k from 0 to 2 picks the list, its buttons, its counter and its
 * registration kind. OnInitDialog creates one row and one record for each number; typed and chosen
 * names then pass IsGlobal (screens) and CheckRegistration before SetRow writes them. SetRow
 * changes the project at once, so no later step confirms the edits. The rows point into records_,
 * which must stay unchanged in size while they exist.
 */
#include "editor/library/register_to_project.h"

#include <new>

#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/library/lib_select.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/ui/cursor.h"

namespace {

namespace rp = ctl::RegisterToProject;

// These tables are indexed by k, so their order must match kLists and the registration kinds.
constexpr plat::CtrlId kDeleteButtons[3] = {rp::DeleteScreen, rp::DeleteText, rp::DeleteTexture};
constexpr plat::CtrlId kReferenceButtons[3] = {rp::ReferScreen, rp::ReferText, rp::ReferTexture};
constexpr plat::CtrlId kCountFields[3] = {rp::ScreenCount, rp::TextCount, rp::TextureCount};
constexpr int kImages[3] = {3, 9, 5};
// The rows of the text list: fewer for the panels of codes 200 to 399.
constexpr int kTextRowsSmallPanel = 1024, kTextRows = 10240;

constexpr uint32_t kReregister = msg::SpecifiedNameHasAlreadyRegistered;
constexpr uint32_t kExistRegistrations = msg::ExistRegistrations;
constexpr uint32_t kHeadName = msg::Name, kHeadRegister = msg::Register;

}  // namespace

CDlgRegisterToProject::CDlgRegisterToProject(plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::RegisterToProject), parent) {
  for (int k = 0; k < 3; ++k) {
    // The flags which the first click on the name and number columns will use; OnColumn flips them
    // afterwards.
    order_[static_cast<size_t>(k)] = {1, 0};
    const plat::CtrlId list = kLists[k];
    On(list, plat::Notify::EndLabelEdit, [this, k] { OnEndEdit(k); });
    On(list, plat::Notify::SelChange, [this, k] { UpdateButtons(k); });
    On(list, plat::Notify::ColumnClick, [this, k] { OnColumn(k); });
    OnClicked(kDeleteButtons[k], [this, k] { OnDelete(k); });
    OnClicked(kReferenceButtons[k], [this, k] { OnReference(k); });
  }
}

int CDlgRegisterToProject::RowLimit(int k) const {
  if (k == kRegistrationText) {
    const Project* p = GetLibraryEnvironment().project;
    int panel = 0;
    if (p) {
      // std::stoi throws on text that does not start with a number or is out of range. Such a
      // panel counts as 0 and gets the long list, while "300" gives 1024 rows.
      try {
        panel = p->panel.empty() ? 0 : std::stoi(p->panel);
      } catch (...) {
        panel = 0;
      }
    }
    return panel >= 200 && panel <= 399 ? kTextRowsSmallPanel : kTextRows;
  }
  return RegistrationList::Capacity(k);
}

bool CDlgRegisterToProject::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::WaitCursor wait;
  const LibraryEnvironment& env = GetLibraryEnvironment();
  size_t total = 0;
  for (int k = 0; k < 3; ++k) total += static_cast<size_t>(RowLimit(k));
  try {
    // Allocates the records of the three lists in one go. Growing the vector later could move them
    // and leave the rows with dangling pointers.
    records_.assign(total, MemberRowRecord{});
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return true;
  }
  size_t next = 0;
  for (int k = 0; k < 3; ++k) {
    plat::Control& list = Item(kLists[k]);
    list.SetImageList(env.smallIcons, true);
    const std::string nameHead = qxres::LoadString(kHeadName), regHead = qxres::LoadString(kHeadRegister);
    list.InsertColumn(0, nameHead, std::max(HeadingWidth(nameHead), 90));
    list.InsertColumn(1, regHead, HeadingWidth(regHead));
    list.DeleteAllRows();
    int count = 0;
    // Registration numbers start at 1 and rows at 0, so number n is inserted at row n - 1. Unused
    // numbers get a row too, with an empty name.
    for (int n = 1; n <= RowLimit(k); ++n) {
      std::string name;
      if (env.project) env.project->registrations.GetName(name, n, k);
      if (!name.empty()) ++count;
      // next runs on across the three lists, so each list's records follow those of the list
      // before. The total above uses the same RowLimit values and therefore fits exactly.
      MemberRowRecord& rec = records_[next++];
      rec.SetName(name);
      rec.SetNumber(static_cast<uint32_t>(n));
      const int row = list.InsertRow(n - 1, ShownFileName(name), kImages[k]);
      list.SetRowData(row, reinterpret_cast<uintptr_t>(&rec));
      list.SetRowText(row, 1, std::to_string(n));
    }
    counts_[static_cast<size_t>(k)] = count;
    Item(kCountFields[k]).SetText(FormatText(kExistRegistrations, count));
  }
  return true;
}

// Shows the warning itself, so a caller just has to drop the name.
bool CDlgRegisterToProject::IsGlobal(const std::string& name) {
  const Project* p = GetLibraryEnvironment().project;
  if (p && p->IsGlobalScreen(name)) {
    ShowWarning(msg::W017, msg::WhyGlobalNotRegistered);
    return true;
  }
  return false;
}

// Tells whether the name may be used. Find returns 0 for an unregistered name; a screen registered
// already is refused, while for a text or texture the user decides. The row being edited is not
// exempt, so entering its own name again counts as registered.
bool CDlgRegisterToProject::CheckRegistration(const std::string& name, int k) {
  const Project* p = GetLibraryEnvironment().project;
  if (!p || p->registrations.Find(name, k) == 0) return true;
  if (k == kRegistrationScreen) {
    ShowWarning(msg::E241, msg::WhyRegisterAgain);
    return false;
  }
  return AskOkCancel(kReregister) == plat::kIdOk;
}

// Puts the name into the row (empty clears it): count, record and the registration itself.
void CDlgRegisterToProject::SetRow(int k, int row, const std::string& name) {
  plat::Control& list = Item(kLists[k]);
  MemberRowRecord* rec = RowRecord(list.Row(row)->data);
  // Read before the new text replaces it, because the count depends on both: filling an empty row
  // adds one, clearing a filled row takes one away, and replacing a name changes nothing.
  const std::string old = list.RowText(row, 0);
  list.SetRowText(row, 0, ShownFileName(name));
  int& count = counts_[static_cast<size_t>(k)];
  if (old.empty() && !name.empty()) ++count;
  else if (!old.empty() && name.empty()) --count;
  Item(kCountFields[k]).SetText(FormatText(kExistRegistrations, count));
  if (!rec) return;
  rec->SetName(name);
  // The number comes from the record and not from the row index, since sorting moves rows away
  // from their first positions.
  if (Project* p = GetLibraryEnvironment().project)
    p->registrations.SetName(name, static_cast<int>(rec->Number()), k);
}

void CDlgRegisterToProject::OnEndEdit(int k) {
  const plat::NotifyInfo& info = notifyInfo();
  if (!info.text) return;
  // The typed name (UTF-8) as the registrations keep it, in the code page.
  const std::string name = StoredFileName(*info.text);
  const int row = info.item;
  // If just one of the two is empty, the typed text was lost in the conversion to the code page,
  // and it is refused like an invalid name.
  if (name.empty() != info.text->empty() || !IsValidBaseName(name)) {
    ShowWarningId(msg::E200);
    return;
  }
  if (k == kRegistrationScreen && IsGlobal(name)) return;
  if (!CheckRegistration(name, k)) return;
  SetRow(k, row, name);
  // Reached only after the name has been stored; the returns above leave the result unset for a
  // refused name.
  SetNotifyResult(1);
}

void CDlgRegisterToProject::OnDelete(int k) {
  plat::Control& list = Item(kLists[k]);
  const int row = FindSelectedListItem(list);
  if (row < 0) return;
  // An empty row is skipped, as there is no registration to clear.
  if (!list.RowText(row, 0).empty()) SetRow(k, row, "");
  SetFocusTo(kLists[k]);
}

// Registers several names in a row: after each accepted name the next row is selected and the
// chooser opens again. A refused name brings the chooser back for the same row. Cancelling or
// filling the last row ends the loop.
void CDlgRegisterToProject::OnReference(int k) {
  plat::Control& list = Item(kLists[k]);
  int row = FindSelectedListItem(list);
  if (row < 0) return;
  const LibraryEnvironment& env = GetLibraryEnvironment();
  // The texture chooser gets the address of this local copy rather than the active screen's own
  // description. With no active screen it stays at its defaults.
  ScreenDisplayInfo display;
  if (k == kRegistrationTexture && env.activeDisplayInfo) {
    if (const ScreenDisplayInfo* active = env.activeDisplayInfo()) display = *active;
  }
  for (;;) {
    std::optional<std::string> chosen;
    if (k == kRegistrationScreen) {
      if (env.chooseScreen) chosen = env.chooseScreen(this);
    } else if (k == kRegistrationText) {
      if (env.chooseText) chosen = env.chooseText(this);
    } else {
      CDlgLibSelect dlg(kLibraryTextures, 1, &display, -1, nullptr, this);
      if (dlg.DoModal() == plat::kIdOk) chosen = dlg.chosenName;
    }
    if (!chosen) break;
    const bool global = k == kRegistrationScreen && IsGlobal(*chosen);
    if (!global && CheckRegistration(*chosen, k)) {
      SetRow(k, row, *chosen);
      // Leaves before the selection code below, which needs a row that exists.
      if (++row >= list.rowCount()) break;
    }
    // Other rows are deselected so that FindSelectedListItem, which returns the first selected
    // row, finds this one.
    for (int r = 0; r < list.rowCount(); ++r)
      if (list.Row(r)->selected && r != row) list.SetRowSelected(r, false);
    list.SetRowSelected(row, true);
    list.EnsureVisible(row);
  }
  SetFocusTo(kLists[k]);
}

// Sorting changes just the order shown. Each record travels with its row and keeps its number, so
// the registrations are not affected.
void CDlgRegisterToProject::OnColumn(int k) {
  const int column = notifyInfo().column;
  if (column < 0 || column > 1) return;
  uint32_t& order = order_[static_cast<size_t>(k)][static_cast<size_t>(column)];
  plat::Control& list = Item(kLists[k]);
  const uint32_t o = order;
  if (column == 0) {
    list.SortRows([o](uintptr_t a, uintptr_t b) {
      return CompareTextItems(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), o ? 1 : 0);
    });
  } else {
    const uint32_t param = (1u << 16) | o;
    list.SortRows([param](uintptr_t a, uintptr_t b) {
      return CompareItemNumbers(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), param);
    });
  }
  order = order ? 0 : 1;
}

// Deleting and choosing both work on a selected row, so their buttons follow the selection.
void CDlgRegisterToProject::UpdateButtons(int k) {
  const bool selected = FindSelectedListItem(Item(kLists[k])) >= 0;
  Item(kDeleteButtons[k]).Enable(selected);
  Item(kReferenceButtons[k]).Enable(selected);
}

void CDlgRegisterToProject::OnDestroy() {
  // The rows go first, because their data points into records_.
  for (plat::CtrlId id : kLists) Item(id).DeleteAllRows();
  records_.clear();
}
