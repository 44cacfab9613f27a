/*
 * Edits the library index straight from a dialog with a class tree and a member list, with no undo
 * step. The class selected in the tree decides which members the list shows, and the handlers read
 * the selection from these controls, change the index first and then bring the controls into line
 * with it. Rows own a heap record through their data value, so it is freed before a row goes.
 * Member files are deleted only after the other library lists of the folder have been searched. A
 * drag starts in the member list, is followed by the tree helper and ends in a move to the
 * highlighted class.
 */
#include "editor/library/lib_maintenance.h"

#include "editor/app/app_settings.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/library_index.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/library/lib_maintenance_dialogs.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/ui/backend.h"
#include "platform/ui/message_box.h"

namespace {

namespace lm = ctl::LibraryMaintenance;

constexpr uint32_t kDeleteQuestion = msg::DoYouWantDelete;
constexpr uint32_t kDeleteSharedQuestion = msg::DoYouWantDelete2;  // the file stays: another list names it
constexpr uint32_t kMoveQuestion = msg::SelectedMemberMovedOk;
constexpr uint32_t kCaptions = msg::MaintenanceParts;

// The member a row of the list names: the row shows the name, the index keeps it in the code page.
std::string MemberNameOfRow(const plat::Control& list, int row) { return StoredFileName(list.RowText(row, 0)); }

// Takes the reports of a reader without showing them: a list that cannot be read is noted.
class HeldBackBoxes : public plat::MessageBoxBackend {
 public:
  // The default answer lets the reader go on without waiting for the user. The flag stays set once
  // a box has been asked for, so a single report during loading is enough to distrust the list.
  int Show(const plat::MessageBoxSpec& box) override {
    shown = true;
    return plat::DefaultAnswer(box);
  }
  bool shown = false;
};

// The other library list of the library folder (a ".PLB" besides the project's own) that names
// the file too, empty when none does. A member's file is shared between lists when a program
// folder's projects use several lists; it is deleted only with the last member naming it. A list
// that cannot be read counts as naming it, so that nothing another project may need is lost.
std::string OtherListNamingFile(const LibraryEnvironment& env, const std::string& file) {
  // Without a file on disk there is nothing to lose, so the lists are not searched at all.
  if (file.empty() || !plat::IsFile(file)) return {};
  const LibraryIndex* own = env.library();
  std::vector<std::string> lists;
  ListFolderFiles(lists, env.libraryFolder, ".PLB");
  for (const std::string& name : lists) {
    // The project's own list is skipped because the member about to go is still in it and would
    // otherwise keep its own file alive. The names are compared without case.
    if (env.project && plat::EqualsNoCase(name, env.project->filePlb)) continue;
    LibraryIndex other;
    if (own) other.SetProgramFolder(own->programFolder());
    HeldBackBoxes boxes;
    bool loaded = false;
    {
      // The inner block limits the silence to the loading; boxes shown after it reach the user
      // again.
      plat::ScopedMessageBoxBackend quiet(boxes);
      loaded = other.Load(env.libraryFolder + name) != 0;
    }
    // A list that loads but reports something on the way is treated like one that fails: its name
    // is returned and the file stays.
    if (!loaded || boxes.shown) return name;
    // All kinds are searched, not just the kind being edited, because the question is whether the
    // file is named at all.
    for (int k = 0; k < LibraryIndex::kKinds; ++k)
      for (int i = 0; i < other.GetMemberCount(k); ++i)
        if (const LibraryMember* m = other.GetMemberAt(i, k); m && plat::SameFile(other.MemberFileOf(*m), file))
          return name;
  }
  return {};
}

// Deletes a member's file unless another list still names it.
void DeleteMemberFile(const LibraryEnvironment& env, const std::string& file) {
  // A shared file is kept silently here. The caller still removes the member from its own list.
  if (OtherListNamingFile(env, file).empty()) DeleteFileIfExists(file);
}

}  // namespace

// ---- The tree's dragging -------------------------------------------------------------------

bool CDragTreeCtrl::StartDrag() {
  // Attach must have run before, since the drag needs the window and the id of the tree.
  if (dragging_ || !wnd_) return false;
  dragging_ = 1;
  wnd_->SetFocusTo(id_);
  // The drag begins over the member list, so the tree must capture the mouse to receive the moves
  // and the release.
  wnd_->CaptureControl(id_);
  return true;
}

void CDragTreeCtrl::OnMouseMove(plat::Point p) {
  if (!dragging_) return;
  plat::CurrentUi().SetCursorShape(dropCursor);
  plat::Control& tree = wnd_->Item(id_);
  uint32_t where = 0;
  plat::TreeItem item = tree.HitTest(p, &where);
  // Only a hit on an icon or label moves the highlight. Over empty space the last class stays
  // highlighted, and OnDrop takes its target from that highlight.
  if (item != 0 && (where & (plat::kTreeOnIcon | plat::kTreeOnLabel))) tree.SelectDropTarget(item);
}

plat::TreeItem CDragTreeCtrl::OnLeftUp(plat::Point p) {
  if (!dragging_) return 0;
  dragging_ = 0;
  // Id 0 ends the capture begun in StartDrag; without this the tree would keep the mouse after the
  // drag.
  wnd_->CaptureControl(0);
  uint32_t where = 0;
  plat::TreeItem item = wnd_->Item(id_).HitTest(p, &where);
  // A release outside all items gives 0, which the dialog takes as a cancelled drag.
  if (where & plat::kTreeNowhere) item = 0;
  return item;
}

// ---- The dialog ----------------------------------------------------------------------------

CDlgLibMaintenance::CDlgLibMaintenance(uint32_t kind, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::LibraryMaintenance), parent), requestedKind_(kind), kind_(IndexKind(kind)) {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    big_ = env.settings->LargeIcon != 0;
    simple_ = env.settings->BriefList != 0;
  }
  On(lm::ClassTree, plat::Notify::SelChange, [this] {
    // The records behind the old rows are freed before the list is filled for the new class;
    // afterwards nothing would point to them any more.
    FreeListItemData(Item(lm::Members));
    FillMemberList(Item(lm::Members), SelectedClass(Item(lm::ClassTree)), kind_);
    UpdateButtons();
  });
  On(lm::Members, plat::Notify::SelChange, [this] { UpdateButtons(); });
  On(lm::Members, plat::Notify::ColumnClick,
     [this] { SortMemberList(notifyInfo().column, Item(lm::Members), sort_, kind_); });
  // Starting a drag goes through the same entry as the drop, with code 1 and no item.
  On(lm::Members, plat::Notify::BeginDrag, [this] { OnDragMessage(1, 0); });
  OnClicked(lm::BigIcons, [this] {
    big_ = Item(lm::BigIcons).check() != 0;
    SetNameColumnWidth(Item(lm::Members), baseWidth_, big_);
    SetTreeImages(Item(lm::ClassTree), big_);
    SetListImages(Item(lm::Members), big_);
  });
  OnClicked(lm::SimpleDisplay, [this] {
    simple_ = Item(lm::SimpleDisplay).check() != 0;
    ApplySimpleDisplay(Item(lm::Members), simple_);
  });
  OnClicked(lm::ChangeClass, [this] { OnChangeClass(); });
  OnClicked(lm::NewClass, [this] { OnNewSubClass(); });
  OnClicked(lm::DeleteClass, [this] { OnDeleteClass(); });
  OnClicked(lm::FindMember, [this] { OnFindMember(); });
  OnClicked(lm::Rename, [this] { OnRename(); });
  OnClicked(lm::DeleteMember, [this] { OnDeleteMembers(); });
  // Mouse input over the tree matters only while a drag runs; ordinary clicks leave here at once.
  OnControlMouse(lm::ClassTree, [this](plat::MouseAction action, plat::Point p) {
    if (!tree_.dragging()) return;
    if (action == plat::MouseAction::Move) {
      tree_.OnMouseMove(p);
    } else if (action == plat::MouseAction::LeftUp) {
      // OnLeftUp ends the drag before the drop is handled, so the question box in OnDrop does not
      // open with the mouse still captured.
      plat::TreeItem item = tree_.OnLeftUp(p);
      if (item != 0) OnDragMessage(2, item);
      // The highlight is cleared last because OnDrop reads it, and it is cleared for a cancelled
      // drag too.
      Item(lm::ClassTree).SelectDropTarget(0);
    }
  });
}

bool CDlgLibMaintenance::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  tree_.Attach(*this, lm::ClassTree);
  plat::Control& tree = Item(lm::ClassTree);
  plat::Control& list = Item(lm::Members);
  SetTreeImages(tree, big_);
  SetListImages(list, big_);
  tree.SetIndent(10);
  // The captions are consecutive strings in the order of the kinds, so kind 1 takes the string at
  // kCaptions + 1.
  SetCaption(qxres::LoadString(kCaptions + kind_ % 3));
  InsertMemberColumns(list, baseWidth_, big_, kind_);
  Item(lm::BigIcons).SetCheck(big_);
  Item(lm::SimpleDisplay).SetCheck(simple_);
  FillClassTree(tree, kind_, 0);
  ApplySimpleDisplay(list, simple_);
  UpdateButtons();
  return true;
}

// Class commands need a selected class and member commands at least one selected row. Handlers
// that delete or move rows call this at their end, since the selection has changed by then.
void CDlgLibMaintenance::UpdateButtons() {
  const bool cls = Item(lm::ClassTree).selectedItem() != 0;
  for (plat::CtrlId id : {lm::ChangeClass, lm::NewClass, lm::DeleteClass}) Item(id).Enable(cls);
  const bool rows = Item(lm::Members).SelectedCount() > 0;
  for (plat::CtrlId id : {lm::Rename, lm::DeleteMember}) Item(id).Enable(rows);
}

// A nonzero result guarantees that the index exists and holds the class in this kind. The class
// commands rely on that when they use the index and the class record without testing them again.
uint32_t CDlgLibMaintenance::CheckedSelectedClass() {
  const LibraryIndex* index = GetLibraryEnvironment().library();
  const uint32_t number = SelectedClass(Item(lm::ClassTree));
  if (!index || number == 0 || !index->FindClass(number, static_cast<int>(kind_))) {
    ShowWarning(msg::E013, msg::WhyWindowsControl);
    return 0;
  }
  return number;
}

// The class dialogs read the icon size from the settings when they are constructed, so the state
// of the check box must be stored before one of them is created.
void CDlgLibMaintenance::StoreBigIconSetting() {
  LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) env.settings->LargeIcon = Item(lm::BigIcons).check() ? 1 : 0;
}

void CDlgLibMaintenance::OnChangeClass() {
  const uint32_t number = CheckedSelectedClass();
  if (!number) return;
  LibraryIndex& index = *GetLibraryEnvironment().library();
  const int k = static_cast<int>(kind_);
  const LibraryClass* c = index.FindClass(number, k);
  StoreBigIconSetting();
  CDlgIconComment dlg(0, c->value, c->name.c_str(), this);
  if (dlg.DoModal() != plat::kIdOk) return;
  // The dialog works on copies, so the index changes only after OK. The tree node follows, and its
  // text is converted from the stored code page form for display.
  index.SetClass(number, dlg.comment, dlg.chosenIcon, k);
  plat::Control& tree = Item(lm::ClassTree);
  const plat::TreeItem item = tree.selectedItem();
  tree.SetNodeImage(item, static_cast<int>(dlg.chosenIcon), static_cast<int>(dlg.chosenIcon));
  tree.SetNodeText(item, ShownText(dlg.comment));
}

void CDlgLibMaintenance::OnNewSubClass() {
  const uint32_t parent = CheckedSelectedClass();
  if (!parent) return;
  LibraryEnvironment& env = GetLibraryEnvironment();
  LibraryIndex& index = *env.library();
  const int k = static_cast<int>(kind_);
  const LibraryClass* p = index.FindClass(parent, k);
  StoreBigIconSetting();
  CDlgIconComment dlg(1, p->value, p->name.c_str(), this);
  if (dlg.DoModal() != plat::kIdOk) return;
  // The number is drawn only after OK, so a cancelled dialog uses none up.
  const uint32_t number = index.NextSubClassNumber(parent, k);
  if (!index.AddClass(number, parent, dlg.comment, dlg.chosenIcon, k)) return;
  plat::Control& tree = Item(lm::ClassTree);
  const plat::TreeItem parentItem = tree.selectedItem();
  const int icon = static_cast<int>(dlg.chosenIcon);
  // The class number travels as the node's data; OnDrop reads it back from there to learn the
  // target class.
  const plat::TreeItem item = tree.InsertItem(parentItem, ShownText(dlg.comment), icon, icon, number);
  if (item == 0) {
    // Without a node the new class could not be reached in the dialog, so the index entry is taken
    // back and both sides agree again.
    index.RemoveClass(number, k);
    return;
  }
  // OnFindMember finds the node of a class through this memory, so a new class must be entered
  // here as well.
  env.Memory(kind_, number).item = item;
  tree.SelectItem(item);
  tree.EnsureVisibleItem(item);
}

void CDlgLibMaintenance::OnDeleteClass() {
  const uint32_t number = CheckedSelectedClass();
  if (!number) return;
  LibraryEnvironment& env = GetLibraryEnvironment();
  LibraryIndex& index = *env.library();
  const int k = static_cast<int>(kind_);
  // Only a class that is neither a top class nor a parent can go. Deleting a parent would leave
  // its sub classes without a place in the tree.
  if (index.IsTopClass(number, k)) {
    ShowWarning(msg::W013, msg::WhyHighestClass);
    return;
  }
  if (index.HasSubClasses(number, k)) {
    ShowWarning(msg::W013, msg::WhyClassHasSubclass);
    return;
  }
  const LibraryClass* c = index.FindClass(number, k);
  const bool members = index.ClassHasMembers(number, k);
  StoreBigIconSetting();
  CDlgDeleteClass dlg(c->value, c->name.c_str(), members, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  if (members) {
    // The position advances only when nothing was removed, because the next member moves into the
    // gap. If members 1 and 2 belong to the class, removing 1 brings the former 2 to position 1,
    // where the next pass finds it.
    for (int i = 0; i < index.GetMemberCount(k);) {
      const LibraryMember* m = index.GetMemberAt(i, k);
      if (m && m->classNumber == number) {
        // The file comes first: its path is worked out from the member record, which is gone after
        // the removal.
        DeleteMemberFile(env, index.MemberFileOf(*m));
        index.RemoveMemberAt(i, k);
      } else {
        ++i;
      }
    }
  }
  plat::Control& tree = Item(lm::ClassTree);
  const plat::TreeItem item = tree.selectedItem();
  FreeListItemData(Item(lm::Members));
  Item(lm::Members).DeleteAllRows();
  index.RemoveClass(number, k);
  // The remembered node is dropped with the class, so a later lookup cannot return an item that no
  // longer exists in the tree.
  env.tree.erase({kind_, number});
  tree.DeleteItem(item);
  UpdateButtons();
}

void CDlgLibMaintenance::OnFindMember() {
  CDlgFindMember dlg(kind_, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  LibraryEnvironment& env = GetLibraryEnvironment();
  const LibraryMember* m = env.library()->FindMember(dlg.name, static_cast<int>(kind_));
  if (!m) return;
  const ClassTreeMemory& mem = env.Memory(kind_, m->classNumber);
  // The search leads to the member's class and does not select its row. An item of 0 means that no
  // node is known for the class, and the selection stays.
  if (mem.item != 0) Item(lm::ClassTree).SelectItem(mem.item);
}

// Each selected row gets its own dialog. Cancelling one ends the run, while the renames confirmed
// before it stay in the index.
void CDlgLibMaintenance::OnRename() {
  plat::Control& list = Item(lm::Members);
  if (list.SelectedCount() == 0) return;
  LibraryIndex& index = *GetLibraryEnvironment().library();
  const int k = static_cast<int>(kind_);
  for (int row = 0; row < list.rowCount(); ++row) {
    if (!list.Row(row)->selected) continue;
    const std::string old = MemberNameOfRow(list, row);
    if (!index.FindMember(old, k)) return;
    CDlgRename dlg(kind_, old.c_str(), this);
    if (dlg.DoModal() != plat::kIdOk) return;
    index.RenameMember(old, dlg.newName, k);
    // The new name must reach the index, the visible cell and the record behind the row, because
    // the sort below compares the records and not the cells.
    list.SetRowText(row, 0, ShownFileName(dlg.newName));
    if (MemberRowRecord* rec = RowRecord(list.Row(row)->data)) rec->SetName(dlg.newName);
  }
  // The list is sorted by name again in the direction the name column's next click would use.
  const uint32_t flag = sort_.flags[0];
  // Sorting waits until the loop is over, since moving rows earlier would upset the row numbers it
  // counts through. The values compared are the row data, which point to the records.
  list.SortRows([flag](uintptr_t a, uintptr_t b) {
    return CompareTextItems(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), flag ? 1 : 0);
  });
}

void CDlgLibMaintenance::OnDeleteMembers() {
  plat::Control& list = Item(lm::Members);
  if (list.SelectedCount() == 0) return;
  const LibraryEnvironment& env = GetLibraryEnvironment();
  LibraryIndex& index = *env.library();
  const int k = static_cast<int>(kind_);
  // As in deleting a class, the row number stays after a deletion because the next row moves up
  // into it.
  for (int row = 0; row < list.rowCount();) {
    if (!list.Row(row)->selected) {
      ++row;
      continue;
    }
    const std::string name = MemberNameOfRow(list, row);
    const LibraryMember* m = index.FindMember(name, k);
    if (!m) break;
    // The question says when the file stays because another library list names it.
    const std::string file = index.MemberFileOf(*m);
    const std::string sharedWith = OtherListNamingFile(env, file);
    const std::string question =
        sharedWith.empty() ? FormatText(kDeleteQuestion, name)
                           : ::FormatText(qxres::LoadString(kDeleteSharedQuestion).c_str(), name.c_str(),
                                          sharedWith.c_str());
    // Each member is confirmed on its own. Cancel stops at this one; those already confirmed are
    // gone.
    if (AskOkCancelText(question.c_str()) != plat::kIdOk) break;
    // The result of the search made for the question is used again, so what happens to the file
    // matches what the user was told.
    if (sharedWith.empty()) DeleteFileIfExists(file);
    index.RemoveMember(name, k);
    delete RowRecord(list.Row(row)->data);
    // The data is cleared between freeing the record and deleting the row, so the row never holds
    // a pointer to freed memory.
    list.SetRowData(row, 0);
    list.DeleteRow(row);
  }
  UpdateButtons();
}

void CDlgLibMaintenance::OnDragMessage(uint32_t wParam, plat::TreeItem item) {
  if (wParam == 1) tree_.StartDrag();
  else if (wParam == 2) OnDrop(item);
}

void CDlgLibMaintenance::OnDrop(plat::TreeItem) {
  plat::Control& list = Item(lm::Members);
  plat::Control& tree = Item(lm::ClassTree);
  if (list.SelectedCount() == 0) return;
  if (AskOkCancel(kMoveQuestion) != plat::kIdOk) return;
  // The target is the highlighted class, not the item passed in. It can still be read after the
  // question because the mouse handler clears it only when this returns.
  const plat::TreeItem target = tree.dropHilight();
  if (target == 0) return;
  const uint32_t cls = static_cast<uint32_t>(tree.NodeData(target));
  if (cls == 0) return;
  LibraryIndex& index = *GetLibraryEnvironment().library();
  const int k = static_cast<int>(kind_);
  // Going from the bottom up keeps the numbers of the rows still to be visited. With rows 2 and 5
  // selected, removing 5 first leaves 2 where it was.
  for (int row = list.rowCount() - 1; row >= 0; --row) {
    if (!list.Row(row)->selected) continue;
    const std::string name = MemberNameOfRow(list, row);
    const LibraryMember* m = index.FindMember(name, k);
    if (!m) break;
    // A member dropped on its own class keeps its row, since the list still shows that class.
    if (m->classNumber == cls) continue;
    index.SetMemberClass(name, cls, k);
    delete RowRecord(list.Row(row)->data);
    list.SetRowData(row, 0);
    list.DeleteRow(row);
  }
  UpdateButtons();
}

// The tree state and the row records are dealt with while the controls still exist. The display
// choices are then kept in the settings, where the next library dialog picks them up.
void CDlgLibMaintenance::OnDestroy() {
  SaveClassTreeState(Item(lm::ClassTree), kind_);
  FreeListItemData(Item(lm::Members));
  LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    env.settings->LargeIcon = big_ ? 1 : 0;
    env.settings->BriefList = simple_ ? 1 : 0;
  }
}
