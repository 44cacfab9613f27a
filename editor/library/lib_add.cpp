#include "editor/library/lib_add.h"

#include <cstdio>

#include "editor/app/app_settings.h"
#include "editor/app/library_index.h"
#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/common/pickers.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "model/reports.h"
#include "platform/base/path.h"

namespace {

constexpr plat::CtrlId kTree = 1031, kList = 1097, kBig = 1085, kSimple = 1087, kName = 1028, kFile = 1029;
constexpr plat::CtrlId kCopy = 1470, kSource = 1468, kSelect = 1467, kGroup = 1466, kFileLabel = 1471;

constexpr uint32_t kSelectClass = 16707;  // W002
constexpr uint32_t kInvalidInput = 16512;  // E200
constexpr uint32_t kNameInvalid = 19980;
constexpr uint32_t kNameUsedOverwrite = 42010;
constexpr uint32_t kFileExistsOverwrite = 42011;
constexpr uint32_t kCaptions = 42039;
constexpr uint32_t kGroupTexts = 42045;
constexpr uint32_t kNotKindFile = 42048;
constexpr uint32_t kFilters = 42053;
constexpr uint32_t kCopyFailed = 16397;  // E011
constexpr uint32_t kCopyWhy = 16954;
constexpr uint32_t kCopyText = 17520;    // "Copy file:%s\n to file:%s"
constexpr uint32_t kSaveLibraryFailed = 16552;  // E240
constexpr uint32_t kSaveLibraryWhy = 16952;

// The file dialog's flags: hide read-only, prompt before overwriting.
constexpr uint32_t kHideReadOnly = 0x0004, kOverwritePrompt = 0x0002;

const char* const kExtensions[3] = {".APT", ".TEX", ".BMP"};

}  // namespace

CDlgAddLibrary::CDlgAddLibrary(uint32_t kind, uint32_t cls, const char* n, const char* f, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(285), parent),
      classNumber(cls),
      kind_(kind % 3),
      initName_(n ? n : ""),
      initFile_(f ? f : "") {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    big_ = env.settings->LargeIcon != 0;
    simple_ = env.settings->BriefList != 0;
  }
  On(kSource, plat::Notify::Changed, [this] { OnSourceChanged(); });
  OnClicked(kCopy, [this] { OnCopyClicked(); });
  OnClicked(kSelect, [this] { OnSelect(); });
  OnClicked(kBig, [this] {
    big_ = Item(kBig).check() != 0;
    SetNameColumnWidth(Item(kList), baseWidth_, big_);
    SetTreeImages(Item(kTree), big_);
    SetListImages(Item(kList), big_);
  });
  OnClicked(kSimple, [this] {
    simple_ = Item(kSimple).check() != 0;
    ApplySimpleDisplay(Item(kList), simple_);
  });
  On(kTree, plat::Notify::SelChange, [this] {
    FreeListItemData(Item(kList));
    FillMemberList(Item(kList), SelectedClass(Item(kTree)), kind_);
  });
  On(kList, plat::Notify::ColumnClick, [this] { SortMemberList(notifyInfo().column, Item(kList), sort_, kind_); });
}

bool CDlgAddLibrary::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetTreeImages(Item(kTree), big_);
  SetListImages(Item(kList), big_);
  SetCaption(qxres::LoadString(kCaptions + kind_));
  InsertMemberColumns(Item(kList), baseWidth_, big_, kind_);
  FillClassTree(Item(kTree), kind_, classNumber);
  Item(kGroup).SetText(qxres::LoadString(kGroupTexts + kind_));
  Item(kSource).SetLimit(260);
  Item(kName).SetLimit(8);
  Item(kFile).SetLimit(260);
  Item(kName).SetText(initName_);
  Item(kFile).SetText(initFile_);
  Item(kCopy).SetCheck(copy ? 1 : 0);
  Item(kBig).SetCheck(big_);
  Item(kSimple).SetCheck(simple_);
  SetFocusTo(kSource);
  ApplySimpleDisplay(Item(kList), simple_);
  return false;
}

void CDlgAddLibrary::OnSourceChanged() {
  // The fields show paths as the file system names them; the source is split in its stored form.
  PathParts parts;
  parts.Split(plat::StoredPath(Item(kSource).text()));
  const std::string title = ShownFileName(parts.fname);
  if (copy) Item(kFile).SetText(ShownFileName(GetLibraryEnvironment().KindFolder(kind_)) + title + kExtensions[kind_]);
  else Item(kFile).SetText(Item(kSource).text());
  Item(kName).SetText(title);
}

void CDlgAddLibrary::OnCopyClicked() {
  copy = Item(kCopy).check() != 0;
  Item(kFileLabel).Enable(copy);
  Item(kFile).Enable(copy);
  if (!Item(kFile).text().empty()) OnSourceChanged();
}

void CDlgAddLibrary::OnSelect() {
  const std::string filter = qxres::LoadString(kFilters + kind_);
  CDlgSelectFile dlg(true, kExtensions[kind_], nullptr, kHideReadOnly | kOverwritePrompt,
                     filter.c_str(), nullptr, this);
  if (dlg.DoModal() == plat::kIdOk) {
    Item(kSource).SetText(dlg.GetPathName());
    OnSourceChanged();
  }
  SetFocusTo(kSource);
}

void CDlgAddLibrary::OnOK() {
  const uint32_t cls = SelectedClass(Item(kTree));
  if (cls == 0) {
    ShowWarningId(kSelectClass);
    return;
  }
  // The name, the library's file and the source are kept in the code page.
  std::string n = StoredFileName(Item(kName).text()), f = plat::StoredPath(Item(kFile).text()),
              s = plat::StoredPath(Item(kSource).text());
  if (!IsValidFileTitle(n)) return FailField(*this, kNameInvalid, kName);
  uint32_t w = 0, h = 0;
  bool readable = false;
  {
    // A source that is not of the kind is refused with the one E200 below: the readers' own
    // reports (an invalid header, a file that cannot be opened) are not shown as well.
    ReportCapture quiet;
    readable = kind_ == kLibraryBitmaps ? ReadBitmapFileSize(w, h, s) != 0 : ReadDataFileSize(w, h, s) != 0;
  }
  if (!readable) {
    ShowWarningTexts(qxres::LoadString(kInvalidInput).c_str(), s.c_str(), qxres::LoadString(kNotKindFile + kind_).c_str());
    SetFocusTo(kSource);
    return;
  }
  const LibraryIndex* index = GetLibraryEnvironment().library();
  if (index && index->HasMember(n, static_cast<int>(kind_)) && AskOkCancel(kNameUsedOverwrite) != plat::kIdOk) {
    SetFocusTo(kName);
    return;
  }
  if (copy && FileExists(f) && AskOkCancel(kFileExistsOverwrite) != plat::kIdOk) {
    SetFocusTo(kFile);
    return;
  }
  classNumber = cls;
  name = n;
  file = copy ? f : s;
  source = s;
  EndDialog(plat::kIdOk);
}

void CDlgAddLibrary::OnDestroy() {
  SaveClassTreeState(Item(kTree), kind_);
  FreeListItemData(Item(kList));
  LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    env.settings->LargeIcon = big_ ? 1 : 0;
    env.settings->BriefList = simple_ ? 1 : 0;
  }
}

int AddLibraryMember(uint32_t kind, plat::Window* parent) {
  LibraryIndex* index = GetLibraryEnvironment().library();
  if (!index) return 0;
  CDlgAddLibrary dlg(kind, 0, nullptr, nullptr, parent);
  if (dlg.DoModal() != plat::kIdOk) return 0;
  if (dlg.copy && !CopyFileKeepTime(dlg.source, dlg.file)) {
    char text[1100];
    std::snprintf(text, sizeof text, qxres::LoadString(kCopyText).c_str(), dlg.source.c_str(), dlg.file.c_str());
    ShowWarningIdsWithText(kCopyFailed, text, kCopyWhy);
    return 0;
  }
  if (!index->PutMemberFile(dlg.name, dlg.classNumber, dlg.file, static_cast<int>(kind % 3))) {
    ShowWarning(kSaveLibraryFailed, kSaveLibraryWhy);
    return 0;
  }
  return 1;
}
