/*
 * Brings installed library update files into the existing libraries. ConstructLibraries walks the
 * file pairs and hands each one whose update file is present to MergeLibraryUpdate, which lets the
 * user discard the update, replace the library with it or merge the two. Replacing and merging
 * both point the member files at the program's own folder before anything is saved. The update
 * file is deleted only after a successful save or when the user keeps the existing library, so a
 * cancelled or failed run finds it again at the next start.
 */
#include "editor/app/library_update.h"

#include <memory>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/library_index.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "model/member_file.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/message_log.h"

namespace {

// The position of an entry in kPairs is the pair argument of MergeLibraryUpdate.
struct Pair {
  uint32_t update;
  uint32_t existing;
  uint32_t detection;
};
// Update file, existing library and detection text of the four pairs, by string id.
constexpr Pair kPairs[4] = {
    {msg::Bclib, msg::BclibPlb, msg::UpdatedColorLibraryDetected},
    {msg::Bmlib, msg::BmlibPlb, msg::UpdatedMonocromeLibraryDetected},
    {msg::Bc3lib, msg::Bc3libPlb, msg::UpdatedColorLibraryForPrevious},
    {msg::Bm3lib, msg::Bm3libPlb, msg::UpdatedMonocromeLibraryForPrevious},
};

// The copy supplies the closing zero that c_str promises and a string_view need not have.
void ReportInvalidLibrary(std::string_view path) {
  std::string p(path);
  ShowFileError(msg::E108, p.c_str(), msg::WhyLibrary);
}

// Where "LIB" followed by a separator first stands in a stored path; npos when nowhere.
size_t FindLibFolder(std::string_view path) {
  // Moves on by whole characters, so a match cannot begin inside a multi-byte one. The limit i + 4
  // leaves room for "LIB" and its separator.
  for (size_t i = 0; i + 4 <= path.size(); i += plat::CharLength(path, i)) {
    if (path.substr(i, 3) == "LIB" && (path[i + 3] == '\\' || path[i + 3] == '/')) return i;
  }
  return std::string_view::npos;
}

}  // namespace

CDlgConstructLib::CDlgConstructLib(std::string question, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(CDlgConstructLib::kTemplateId), parent), question_(std::move(question)) {
  OnClicked(kKeep, [this] { EndDialog(kKeep); });
  // Replacing gives up the existing library, so it needs a second yes; with another answer the
  // dialog stays open.
  OnClicked(kReplace, [this] {
    if (AskYesNoText(AppText(app_text::kReplaceLibraryQuestion)) == plat::kIdYes) EndDialog(kReplace);
  });
  OnClicked(kMerge, [this] { EndDialog(kMerge); });
}

bool CDlgConstructLib::OnInitDialog() {
  Item(ctl::ConstructLibrary::Text).SetText(question_);
  // A question with buttons of its own: it goes into the message log as a message box does.
  plat::LogMessageBox(plat::MessageBoxSpec{question_, tmpl().caption, plat::BoxIcon::Question});
  return plat::Dialog::OnInitDialog();
}

// Cuts each stored path at its first "LIB" folder and puts the rest below the program folder:
// "C:\OLD\LIB\A.BMP" keeps "LIB\A.BMP" and gets the program folder in front. A path without such a
// folder stays as it is. When 0 comes back, earlier members may already be changed in memory.
int RebaseMemberFiles(const LibraryFolders& folders, LibraryIndex& index, int kind) {
  for (int i = 0; i < index.GetMemberCount(kind); ++i) {
    const LibraryMember* m = index.GetMemberAt(i, kind);
    if (!m) return 0;
    std::string text = m->text;
    size_t at = FindLibFolder(text);
    std::string tail;
    if (at != std::string::npos) {
      tail = text.substr(at);
    } else {
      // The upper-case copy is searched only after the exact search failed, and the tail is then
      // cut from that copy: "c:\old\lib\a.bmp" gives "LIB\A.BMP".
      std::string upper = plat::UpperCase(text);
      at = FindLibFolder(upper);
      if (at == std::string::npos) continue;
      tail = upper.substr(at);
    }
    // Name and class are copied out because m points into the index that PutMember is about to
    // change.
    std::string name = m->name;
    uint32_t cls = m->classNumber;
    // Stored as the editor stores its own members: relative to the program folder.
    const std::string file = plat::NativePath(folders.programFolder + tail);
    if (!index.PutMember(name, cls, StoredMemberText(folders.programFolder, file), kind)) return 0;
  }
  return 1;
}

// Classes go in before members, so that a member finds its class in place. Where a class number or
// member name exists on both sides, the existing library's entry wins. The update index is changed
// too, since its paths are rebased before they are copied.
int MergeLibraryKind(const LibraryFolders& folders, LibraryIndex& existing, LibraryIndex& update, int kind) {
  if (!RebaseMemberFiles(folders, update, kind)) return 0;
  for (int i = 0; i < update.GetClassCount(kind); ++i) {
    const LibraryClass* c = update.GetClassAt(i, kind);
    if (existing.HasClass(c->number, kind)) continue;
    // A parent the existing library does not have yet becomes 0, which puts the class at the top
    // level. A parent listed ahead of its child has been added by then and is kept.
    uint32_t parent = existing.HasClass(c->parent, kind) ? c->parent : 0;
    existing.AddClass(c->number, parent, c->name, c->value, kind);
  }
  for (int i = 0; i < update.GetMemberCount(kind); ++i) {
    const LibraryMember* m = update.GetMemberAt(i, kind);
    if (existing.HasMember(m->name, kind)) continue;  // the existing library's member stays
    uint32_t cls = m->classNumber;
    // Reached when the first loop could not bring the member's class over. The class is added
    // under a new number, below its old parent if the existing library has that one, else at the
    // top, and the member moves to the new number. A class that the update lacks as well ends the
    // merge.
    if (!existing.HasClass(cls, kind)) {
      const LibraryClass* c = update.FindClass(cls, kind);
      if (!c) return 0;
      uint32_t number;
      uint32_t parent = 0;
      if (c->parent != 0 && existing.HasClass(c->parent, kind)) {
        parent = c->parent;
        number = existing.NextSubClassNumber(parent, kind);
      } else {
        number = existing.NextTopClassNumber(kind);
      }
      if (number == 0 || !existing.AddClass(number, parent, c->name, c->value, kind)) return 0;
      cls = number;
    }
    if (!existing.PutMember(m->name, cls, m->text, kind)) return 0;
  }
  return 1;
}

// Works on indexes in memory and writes to existingPath only after the last kind has succeeded, so
// a failure up to that point leaves both files as they were.
int MergeLibraryUpdate(const LibraryFolders& folders, std::string_view existingPath, std::string_view updatePath,
                       int pair) {
  int answer = CDlgConstructLib::kReplace;
  if (FileExists(existingPath)) {
    std::string e(existingPath), u(updatePath);
    std::string question = std::string(AppText(kPairs[pair].detection)) +
                           FormatText(AppText(app_text::kExistingAndInstalled), e.c_str(), u.c_str());
    CDlgConstructLib dlg(std::move(question));
    answer = dlg.DoModal();
  }
  switch (answer) {
    // Keeping the library discards the update file, so the question does not come back at the next
    // start.
    case CDlgConstructLib::kKeep:
      return DeleteFileIfExists(updatePath) ? 1 : 0;
    case CDlgConstructLib::kReplace: {
      auto index = std::make_unique<LibraryIndex>();
      // A successful Load is not enough: the index must also report itself loaded, or the file
      // counts as an invalid library.
      if (!index->Load(updatePath) || !index->IsLoaded()) {
        ReportInvalidLibrary(updatePath);
        return 0;
      }
      for (int kind = 0; kind < LibraryIndex::kKinds; ++kind)
        if (!RebaseMemberFiles(folders, *index, kind)) return 0;
      // The whole update becomes the library, changed or not; the update file goes only once it
      // is saved.
      index->SetChanged(true);
      if (!index->Save(existingPath)) return 0;
      return DeleteFileIfExists(updatePath) ? 1 : 0;
    }
    case CDlgConstructLib::kMerge: {
      auto existing = std::make_unique<LibraryIndex>();
      auto update = std::make_unique<LibraryIndex>();
      if (!existing->Load(existingPath) || !existing->IsLoaded()) {
        ReportInvalidLibrary(existingPath);
        return 0;
      }
      if (!update->Load(updatePath) || !update->IsLoaded()) {
        ReportInvalidLibrary(updatePath);
        return 0;
      }
      for (int kind = 0; kind < LibraryIndex::kKinds; ++kind)
        if (!MergeLibraryKind(folders, *existing, *update, kind)) return 0;
      // Only the existing index is saved; the update index, with its rebased paths, is dropped.
      if (!existing->Save(existingPath)) return 0;
      return DeleteFileIfExists(updatePath) ? 1 : 0;
    }
    // Cancel ends here with both files untouched, and the 0 stops ConstructLibraries.
    default:
      return 0;
  }
}

// Pairs finished before a failing one keep their result, and with their update files gone the next
// run passes over them.
int ConstructLibraries(const LibraryFolders& folders) {
  for (int pair = 0; pair < 4; ++pair) {
    std::string update = folders.libraryFolder + AppText(kPairs[pair].update);
    if (!FileExists(update)) continue;
    std::string existing = folders.libraryFolder + AppText(kPairs[pair].existing);
    if (!MergeLibraryUpdate(folders, existing, update, pair)) return 0;
  }
  return 1;
}
