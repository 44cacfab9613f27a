/*
 * Lets the user add a part, texture or bitmap file to the library, either copied into the
 * library's folder or registered where it lies. AddLibraryMember runs the dialog, then copies the
 * file if asked and records the member in the index. The dialog itself changes neither: it derives
 * a name and target path from the source, checks the input, and leaves the accepted values in its
 * fields for the caller to read after OK. The class tree and member list show what the library
 * already holds.
 */
#include "editor/library/lib_add.h"

#include <cstdio>

#include "editor/app/app_settings.h"
#include "editor/projectdata/library_index.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "model/reports.h"
#include "platform/base/path.h"

namespace {

namespace add = ctl::AddLibrary;

constexpr size_t kCopyMessageSize = 1100;  // the message naming both paths

constexpr uint32_t kNameInvalid = msg::NameInvalid;
constexpr uint32_t kNameUsedOverwrite = msg::SpecifiedNameHasAlreadyUsed;
constexpr uint32_t kFileExistsOverwrite = msg::SpecifiedFileHasAlreadyExisted;
// This id and the group text, file error and filter ids below are bases: kind_ (0 to 2) is added
// to pick the text, so the three messages of each group must keep consecutive ids in kind order.
constexpr uint32_t kCaptions = msg::AddParts;
constexpr uint32_t kGroupTexts = msg::OriginalPartsFile;
constexpr uint32_t kNotKindFile = msg::NoFileOrNotPts;
constexpr uint32_t kFilters = msg::PartsFileAptAptAll;
constexpr uint32_t kCopyText = msg::CopyFile;    // "Copy file:%s\n to file:%s"

// The file dialog's flags: hide read-only, prompt before overwriting.
constexpr uint32_t kHideReadOnly = 0x0004, kOverwritePrompt = 0x0002;

// Indexed by kind_, so the order must match the kind numbers.
const char* const kExtensions[3] = {".APT", ".TEX", ".BMP"};

}  // namespace

// The kind is reduced modulo 3 because it indexes kExtensions and offsets the message ids: 4
// becomes 1, for instance. Null name and file pointers give empty fields.
CDlgAddLibrary::CDlgAddLibrary(uint32_t kind, uint32_t cls, const char* n, const char* f, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::AddLibrary), parent),
      classNumber(cls),
      kind_(kind % 3),
      initName_(n ? n : ""),
      initFile_(f ? f : "") {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    big_ = env.settings->LargeIcon != 0;
    simple_ = env.settings->BriefList != 0;
  }
  On(add::Source, plat::Notify::Changed, [this] { OnSourceChanged(); });
  OnClicked(add::CopyToFolder, [this] { OnCopyClicked(); });
  OnClicked(add::SelectSource, [this] { OnSelect(); });
  // The icon size applies to both views, so the column width, tree and list change together.
  OnClicked(add::BigIcons, [this] {
    big_ = Item(add::BigIcons).check() != 0;
    SetNameColumnWidth(Item(add::Members), baseWidth_, big_);
    SetTreeImages(Item(add::ClassTree), big_);
    SetListImages(Item(add::Members), big_);
  });
  OnClicked(add::SimpleDisplay, [this] {
    simple_ = Item(add::SimpleDisplay).check() != 0;
    ApplySimpleDisplay(Item(add::Members), simple_);
  });
  // The data attached to the old rows is freed before the list is refilled for the new class;
  // OnDestroy frees that of the last fill.
  On(add::ClassTree, plat::Notify::SelChange, [this] {
    FreeListItemData(Item(add::Members));
    FillMemberList(Item(add::Members), SelectedClass(Item(add::ClassTree)), kind_);
  });
  On(add::Members, plat::Notify::ColumnClick,
     [this] { SortMemberList(notifyInfo().column, Item(add::Members), sort_, kind_); });
}

bool CDlgAddLibrary::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetTreeImages(Item(add::ClassTree), big_);
  SetListImages(Item(add::Members), big_);
  SetCaption(qxres::LoadString(kCaptions + kind_));
  InsertMemberColumns(Item(add::Members), baseWidth_, big_, kind_);
  FillClassTree(Item(add::ClassTree), kind_, classNumber);
  Item(add::SourceGroup).SetText(qxres::LoadString(kGroupTexts + kind_));
  Item(add::Source).SetLimit(260);
  Item(add::Name).SetLimit(8);
  Item(add::File).SetLimit(260);
  Item(add::Name).SetText(initName_);
  Item(add::File).SetText(initFile_);
  Item(add::CopyToFolder).SetCheck(copy ? 1 : 0);
  Item(add::BigIcons).SetCheck(big_);
  Item(add::SimpleDisplay).SetCheck(simple_);
  SetFocusTo(add::Source);
  ApplySimpleDisplay(Item(add::Members), simple_);
  return false;
}

// Name and target follow the source: with copying on, a source titled LAMP1 of kind 0 gives the
// name LAMP1 and the kind's folder plus LAMP1.APT. The extension comes from the kind, not from the
// source.
void CDlgAddLibrary::OnSourceChanged() {
  // The fields show paths as the file system names them; the source is split in its stored form.
  PathParts parts;
  parts.Split(plat::StoredPath(Item(add::Source).text()));
  const std::string title = ShownFileName(parts.fname);
  if (copy)
    Item(add::File).SetText(ShownFileName(GetLibraryEnvironment().KindFolder(kind_)) + title + kExtensions[kind_]);
  else Item(add::File).SetText(Item(add::Source).text());
  Item(add::Name).SetText(title);
}

// The target path can be edited only while copying. Recomputing it through OnSourceChanged also
// sets the name back to the source's title.
void CDlgAddLibrary::OnCopyClicked() {
  copy = Item(add::CopyToFolder).check() != 0;
  Item(add::FileLabel).Enable(copy);
  Item(add::File).Enable(copy);
  if (!Item(add::File).text().empty()) OnSourceChanged();
}

void CDlgAddLibrary::OnSelect() {
  const std::string filter = qxres::LoadString(kFilters + kind_);
  CDlgSelectFile dlg(true, kExtensions[kind_], nullptr, kHideReadOnly | kOverwritePrompt,
                     filter.c_str(), nullptr, this);
  if (dlg.DoModal() == plat::kIdOk) {
    Item(add::Source).SetText(dlg.GetPathName());
    // Called directly so that name and target follow the picked path at once.
    OnSourceChanged();
  }
  SetFocusTo(add::Source);
}

// Checks run in order: class, name, source, then the two overwrite questions. A failed check or a
// declined question leaves the dialog open, and the result fields are assigned only after all have
// passed.
void CDlgAddLibrary::OnOK() {
  const uint32_t cls = SelectedClass(Item(add::ClassTree));
  if (cls == 0) {
    ShowWarningId(msg::W002);
    return;
  }
  // The name, the library's file and the source are kept in the code page.
  std::string n = StoredFileName(Item(add::Name).text()), f = plat::StoredPath(Item(add::File).text()),
              s = plat::StoredPath(Item(add::Source).text());
  if (!IsValidFileTitle(n)) return FailField(*this, kNameInvalid, add::Name);
  uint32_t w = 0, h = 0;
  bool readable = false;
  {
    // A source that is not of the kind is refused with the one E200 below: the readers' own
    // reports (an invalid header, a file that cannot be opened) are not shown as well.
    ReportCapture quiet;
    // Reading the size doubles as the test of the file's kind; zero means it could not be read as
    // one.
    readable = kind_ == kLibraryBitmaps ? ReadBitmapFileSize(w, h, s) != 0 : ReadDataFileSize(w, h, s) != 0;
  }
  if (!readable) {
    ShowWarningTexts(qxres::LoadString(msg::E200).c_str(), s.c_str(), qxres::LoadString(kNotKindFile + kind_).c_str());
    SetFocusTo(add::Source);
    return;
  }
  const LibraryIndex* index = GetLibraryEnvironment().library();
  // Without a loaded index there is nothing to compare with, so the question is skipped.
  if (index && index->HasMember(n, static_cast<int>(kind_)) && AskOkCancel(kNameUsedOverwrite) != plat::kIdOk) {
    SetFocusTo(add::Name);
    return;
  }
  // Asked only when copying; otherwise the file is the source itself, which is meant to exist.
  if (copy && FileExists(f) && AskOkCancel(kFileExistsOverwrite) != plat::kIdOk) {
    SetFocusTo(add::File);
    return;
  }
  classNumber = cls;
  name = n;
  // Without copying, the member points at the source and the text of the file field is ignored.
  file = copy ? f : s;
  source = s;
  EndDialog(plat::kIdOk);
}

void CDlgAddLibrary::OnDestroy() {
  SaveClassTreeState(Item(add::ClassTree), kind_);
  FreeListItemData(Item(add::Members));
  LibraryEnvironment& env = GetLibraryEnvironment();
  // Stores the view options that the constructor reads, so the next dialog starts with them.
  if (env.settings) {
    env.settings->LargeIcon = big_ ? 1 : 0;
    env.settings->BriefList = simple_ ? 1 : 0;
  }
}

// Returns 1 once the member is recorded, and 0 without a library, on cancel, or when copying or
// recording fails.
int AddLibraryMember(uint32_t kind, plat::Window* parent) {
  LibraryIndex* index = GetLibraryEnvironment().library();
  if (!index) return 0;
  CDlgAddLibrary dlg(kind, 0, nullptr, nullptr, parent);
  if (dlg.DoModal() != plat::kIdOk) return 0;
  // The copy comes before the index entry, so a failed copy leaves the index unchanged.
  if (dlg.copy && !CopyFileKeepTime(dlg.source, dlg.file)) {
    char text[kCopyMessageSize];
    // The loaded text is the format and must take exactly two strings, source first; a longer
    // result is cut to the buffer.
    std::snprintf(text, sizeof text, qxres::LoadString(kCopyText).c_str(), dlg.source.c_str(), dlg.file.c_str());
    ShowWarningIdsWithText(msg::E011, text, msg::WhyCopy);
    return 0;
  }
  // Same reduction as in the dialog's constructor, so both work on the same kind.
  if (!index->PutMemberFile(dlg.name, dlg.classNumber, dlg.file, static_cast<int>(kind % 3))) {
    ShowWarning(msg::E240, msg::WhySaving);
    return 0;
  }
  return 1;
}
