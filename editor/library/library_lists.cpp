/*
 * Fills, sorts and releases the class tree and member list of the library dialogs, working on one
 * shared LibraryEnvironment that holds the open project and the remembered tree states.
 * FillClassTree builds the tree from those states and notes the item handles; SaveClassTreeState
 * reads the handles back while the tree still exists. FillMemberList gives its rows heap records,
 * which the sorts compare and which FreeListItemData has to release before the rows are removed or
 * filled again. Without an open project there is no index, and the fill and save functions return
 * early.
 */
#include "editor/library/library_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "model/reports.h"
#include "platform/base/bytes.h"
#include "platform/ui/cursor.h"

namespace {

constexpr uint32_t kHeadName = msg::Name;      // "Name"
constexpr uint32_t kHeadRegister = msg::Register;  // "Register"
constexpr uint32_t kHeadComment = msg::Comment;   // "Comment"
constexpr uint32_t kFileDestroyed = msg::FileDestroyed;
constexpr uint32_t kBitmapComment = msg::WindowsBitmapFileBmp;

}  // namespace

LibraryIndex* LibraryEnvironment::library() const { return project ? &project->library : nullptr; }

std::string LibraryEnvironment::KindFolder(uint32_t kind) const {
  static const char* const kFolders[3] = {"APT", "TEX", "BMP"};
  // A group (3) becomes 0 and shares "APT" with the parts. The modulo keeps other numbers inside
  // the three-entry table.
  std::string f = libraryFolder + kFolders[IndexKind(kind) % 3];
  if (project && project->panelColorBits == 1) f += "M";
  return f + "/";
}

LibraryEnvironment& GetLibraryEnvironment() {
  static LibraryEnvironment env;
  return env;
}

std::string MemberRowRecord::Name() const {
  const char* s = reinterpret_cast<const char*>(bytes);
  // The limit of 10 stops the search at the end of the name field, before the numbers that follow
  // it.
  return std::string(s, strnlen(s, 10));
}

void MemberRowRecord::SetName(std::string_view name, size_t maxLength) {
  // Clearing first removes the tail of a longer old name. At most 9 bytes are then copied, so byte
  // 9 stays zero and ends the name.
  std::memset(bytes, 0, 10);
  std::memcpy(bytes, name.data(), std::min({name.size(), maxLength, size_t{9}}));
}

// Value i lies at offset 10 + 4 * i: 10, 14 and 18, the last one ending at byte 22, the record's
// size. The index is not checked and must be 0 to 2.
uint32_t MemberRowRecord::Number(int i) const { return plat::LoadU32(bytes + 10 + 4 * i, plat::Endian::Little); }
void MemberRowRecord::SetNumber(uint32_t n, int i) { plat::StoreU32(bytes + 10 + 4 * i, n, plat::Endian::Little); }

// Allows 7 pixels a byte plus 12 for the margin: "Name" gives 4 * 7 + 12 = 40. It counts bytes,
// not characters.
int HeadingWidth(const std::string& text) { return static_cast<int>(text.size()) * 7 + 12; }

void SetTreeImages(plat::Control& tree, bool big) {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  tree.SetImageList(big ? env.bigIcons : env.smallIcons, false);
  if (!big) tree.SetIndent(10);
}

void SetListImages(plat::Control& list, bool big) {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  list.SetImageList(big ? env.bigIcons : env.smallIcons, true);
}

void SetIconFieldImages(plat::Control& list, bool big) {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  const plat::ImageList* images = big ? env.bigIcons : env.smallIcons;
  list.SetImageList(images, false);
  list.SetImageList(images, true);
}

void SetNameColumnWidth(plat::Control& list, int baseWidth, bool big) {
  list.SetColumnWidth(0, baseWidth + (big ? 32 : 16));
}

void ApplySimpleDisplay(plat::Control& list, bool simple) {
  uint32_t want = simple ? plat::style::kSmallIcon : plat::style::kReport;
  // The mask clears the old view bits before the new ones are set; a list already in the wanted
  // view is left alone.
  if ((list.style() & plat::style::kListViewMask) != want) list.ModifyStyle(plat::style::kListViewMask, want);
}

// Makes two columns, or three for textures, in the order in which FillMemberList writes its texts.
// The name column's width without the icon goes back in baseWidth, for SetNameColumnWidth to use
// when the icon size changes.
void InsertMemberColumns(plat::Control& list, int& baseWidth, bool big, uint32_t kind) {
  std::vector<std::string> heads = {qxres::LoadString(kHeadName)};
  if (IndexKind(kind) == kLibraryTextures) heads.push_back(qxres::LoadString(kHeadRegister));
  heads.push_back(qxres::LoadString(kHeadComment));
  for (size_t i = 0; i < heads.size(); ++i) {
    int w = HeadingWidth(heads[i]);
    if (i == 0) {
      // The name column holds eight characters beside the row's icon.
      baseWidth = std::max(w - 16, 72);
      w = baseWidth + (big ? 32 : 16);
    } else if (i + 1 == heads.size()) {
      w = std::max(w, 260);
    }
    list.InsertColumn(static_cast<int>(i), heads[i], w);
  }
}

void FillClassTree(plat::Control& tree, uint32_t kind, uint32_t classToSelect) {
  LibraryEnvironment& env = GetLibraryEnvironment();
  const LibraryIndex* index = env.library();
  if (!index) return;
  kind = IndexKind(kind);
  plat::TreeItem remembered = 0;
  for (int i = 0;; ++i) {
    const LibraryClass* c = index->GetClassAt(i, static_cast<int>(kind));
    if (!c) break;
    // Memory creates an empty entry for a class not seen before. Entries of a std::map stay in
    // place when others are added, so this reference survives the lookups of the parent below.
    ClassTreeMemory& mem = env.Memory(kind, c->number);
    uint32_t state = mem.state & (plat::kTreeSelected | plat::kTreeExpanded);
    // A class to select overrides the remembered selection, but other classes keep their expanded
    // state. With 0 the tree comes back as it was saved.
    if (classToSelect != 0) {
      if (c->number == classToSelect) state |= plat::kTreeSelected | plat::kTreeExpanded;
      else state &= ~plat::kTreeSelected;
    }
    // The parent is the nearest earlier class with the parent's number; a parent that comes
    // later in the index is not found, and the class shows at the root.
    plat::TreeItem parentItem = 0;
    bool parentSelected = false;
    if (c->parent != 0) {
      for (int j = i - 1; j >= 0; --j) {
        const LibraryClass* p = index->GetClassAt(j, static_cast<int>(kind));
        if (p->number == c->parent) {
          // Class j was inserted earlier in this pass, so its handle belongs to this tree and not
          // to one shown before.
          parentItem = env.Memory(kind, p->number).item;
          parentSelected = parentItem != 0 && tree.NodeState(parentItem, plat::kTreeSelected) != 0;
          break;
        }
      }
    }
    int icon = static_cast<int>(c->value);
    // The class number becomes the item's data, from which SelectedClass and SaveClassTreeState
    // read it.
    plat::TreeItem item = tree.InsertItem(parentItem, ShownText(c->name), icon, icon, c->number);
    tree.SetNodeState(item, state & plat::kTreeExpanded, plat::kTreeExpanded);
    mem.item = item;
    if (state & plat::kTreeSelected) {
      tree.SelectItem(item);
      remembered = item;
    }
    if (parentSelected) tree.EnsureVisibleItem(item);
  }
  // Comes after the loop, because showing the children of the selected class may have scrolled the
  // class itself out of view.
  if (remembered != 0) tree.EnsureVisibleItem(remembered);
}

std::string MemberComment(const std::string& file, uint32_t kind) {
  // Bitmaps share one fixed text, and their file is not read.
  if (IndexKind(kind) == kLibraryBitmaps) return qxres::LoadString(kBitmapComment);
  std::string comment;
  // A damaged file says so in its comment; a message for it would come at every fill of a list.
  ReportCapture quiet;
  if (!ReadDataFileName(comment, file)) return qxres::LoadString(kFileDestroyed);
  return ShownText(comment);  // the member keeps it in the code page
}

void FillMemberList(plat::Control& list, uint32_t classNumber, uint32_t kind) {
  plat::WaitCursor wait;
  LibraryEnvironment& env = GetLibraryEnvironment();
  // Removes the rows but does not delete their records, so FreeListItemData must have run before.
  // As this precedes the index check, the list ends up empty when no project is open.
  list.DeleteAllRows();
  const LibraryIndex* index = env.library();
  if (!index) return;
  kind = IndexKind(kind);
  int k = static_cast<int>(kind);
  for (int i = 0; i < index->GetMemberCount(k); ++i) {
    const LibraryMember* m = index->GetMemberAt(i, k);
    if (!m || m->classNumber != classNumber) continue;
    int image = 0;
    uint32_t number = 0;
    const std::string file = index->MemberFileOf(*m);
    std::string comment = MemberComment(file, kind);
    if (kind == kLibraryParts) {
      uint32_t icon = 0;
      ReportCapture quiet;  // the comment says "File destroyed..." for a damaged file
      // When the icon cannot be read, the row keeps image 0.
      if (ReadDataFileIcon(icon, file)) image = static_cast<int>(icon);
    } else if (kind == kLibraryTextures) {
      image = 5;
      // The project is not null here, since library() returned an index. A result of 0 means not
      // registered and shows as an empty cell below.
      number = static_cast<uint32_t>(env.project->registrations.Find(m->name, kRegistrationTexture));
    } else {
      image = 6;
    }
    auto* rec = new (std::nothrow) MemberRowRecord;
    if (rec) {
      rec->SetName(m->name);
      rec->SetNumber(number);
    } else {
      ShowOutOfMemory();
    }
    // The row shows the name converted; the member keeps it in the code page.
    int row = list.InsertRow(list.rowCount(), ShownFileName(m->name), image);
    list.SetRowData(row, reinterpret_cast<uintptr_t>(rec));
    int col = 1;
    // For textures col moves on to 2, so the comment lands in the third column; for other kinds it
    // stays in column 1.
    if (kind == kLibraryTextures) list.SetRowText(row, col++, number ? std::to_string(number) : "");
    list.SetRowText(row, col, comment);
  }
  // The row data can be read as plain bytes because the byte array is the record's first member.
  // The fill sorts with 1 while column 0's flag starts at 0, so the first click on that heading
  // passes the other value.
  list.SortRows([](uintptr_t a, uintptr_t b) {
    return CompareTextItems(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), 1);
  });
}

// Meant for rows whose records came from new, not for those of the registration dialog, which
// point into a vector. Setting the data to 0 makes a second call harmless, as deleting null does
// nothing.
void FreeListItemData(plat::Control& list) {
  for (int r = 0; r < list.rowCount(); ++r) {
    delete RowRecord(list.Row(r)->data);
    list.SetRowData(r, 0);
  }
}

void SortMemberList(int column, plat::Control& list, MemberSortFlags& sort, uint32_t kind) {
  if (column < 0 || column > 2) return;
  uint32_t flag = sort.flags[column] & 0xFFFF;
  if (column == 0) {
    list.SortRows([flag](uintptr_t a, uintptr_t b) {
      return CompareTextItems(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b),
                              flag ? 1 : 0);
    });
  } else if (column == 1 && IndexKind(kind) == kLibraryTextures) {
    // The sort flag goes into the low word beside a 1 in the high word: flag 1 gives 0x10001, flag
    // 0 gives 0x10000.
    uint32_t param = (1u << 16) | flag;
    list.SortRows([param](uintptr_t a, uintptr_t b) {
      return CompareItemNumbers(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), param);
    });
  }
  // Flipped after the sort, so that the next click on the same column passes the opposite flag.
  sort.flags[column] = sort.flags[column] ? 0 : 1;
}

// Must run before the tree's items are destroyed, because both the states and the selected class
// are read from them.
void SaveClassTreeState(plat::Control& tree, uint32_t kind) {
  LibraryEnvironment& env = GetLibraryEnvironment();
  LibraryIndex* index = env.library();
  if (!index) return;
  kind = IndexKind(kind);
  if (kind == kLibraryParts && tree.selectedItem() != 0) {
    index->SetCategorySlot(static_cast<uint32_t>(tree.NodeData(tree.selectedItem())), kLibraryParts);
  }
  for (int i = 0;; ++i) {
    const LibraryClass* c = index->GetClassAt(i, static_cast<int>(kind));
    if (!c) break;
    ClassTreeMemory& mem = env.Memory(kind, c->number);
    // A class without a live item in this tree keeps the state saved earlier.
    if (mem.item != 0 && tree.Node(mem.item)) {
      mem.state = tree.NodeState(mem.item, plat::kTreeSelected | plat::kTreeExpanded);
      // The tree's own selection decides over the node's bit, so at most one class is remembered
      // as selected.
      if (tree.selectedItem() == mem.item) mem.state |= plat::kTreeSelected;
      else mem.state &= ~plat::kTreeSelected;
    }
    // Handles mean nothing once the tree is gone; the state stays for the next FillClassTree.
    mem.item = 0;
  }
}

uint32_t SelectedClass(const plat::Control& tree) {
  plat::TreeItem item = tree.selectedItem();
  return item ? static_cast<uint32_t>(tree.NodeData(item)) : 0;
}

int FindSelectedListItem(const plat::Control& list) { return list.NextSelected(-1); }

// The table text is the format itself, so it must hold one placeholder for an int. snprintf cuts
// longer results to 511 bytes and still ends them with a zero.
std::string FormatText(uint32_t id, int value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, qxres::LoadString(id).c_str(), value);
  return buf;
}

// Here the placeholder in the table text must be one for a C string.
std::string FormatText(uint32_t id, const std::string& value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, qxres::LoadString(id).c_str(), value.c_str());
  return buf;
}

void FailField(plat::Window& dlg, uint32_t textId, plat::CtrlId field) {
  ShowWarningIds(msg::E200, textId, 0);
  dlg.SetFocusTo(field);
}
