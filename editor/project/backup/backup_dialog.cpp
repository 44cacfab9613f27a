/*
 * Drives a project backup from the folder field to the last copied file. OK checks the input in
 * Start and arms a timer; Tick then writes the list files and copies through BackupFileSet until
 * it finishes, fails or runs out of space. The shared state_ decides what OK means: 0 is idle, 1
 * is a started run, and 2 is a run waiting for another medium, which OK resumes at the file that
 * did not fit. First-generation projects bypass the timer and the state, and are checked and
 * copied directly inside OnOK.
 */
#include "editor/project/backup/backup_dialog.h"

#include <algorithm>

#include "editor/projectdata/project.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

namespace {

namespace bk = ctl::MakeBackupProject;
constexpr uint32_t kPrompt = msg::InputFolderForExampleWhere, kNoFolderName = msg::FolderNameNotInputted, kNoFolder = msg::NoFolder, kMaking = msg::MakingBackupNow, kBackupFailed = msg::BackupFailed,
                   kFinished = msg::BackupHasNormallyFinished, kNoSpace = msg::EmptySpaceInsufficientExchangeMedium, kNotBuilt = msg::CannotDoBeforeBuildFinished, kChangeMedium = msg::ChangeFdAndPushOk2, kStopped = msg::Stopped2,
                   kStopQuestion = msg::DoYouWantStopBackup, kSelectTitle = msg::SelectFolder2, kExit = msg::Exit3;

// The extension is passed with its dot and compared without regard to case; a name shorter than
// the extension does not match.
bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() >= ext.size() && plat::EqualsNoCase(name.substr(name.size() - ext.size()), ext);
}

std::string TitleOf(const std::string& name) { return std::string(plat::WithoutExtension(name)); }

}  // namespace

CDlgBackupProject::CDlgBackupProject(ProjectServices& app, std::string folder, plat::Window* parent)
    : CopyRunDialog(qxres::Dialog(kTemplateId), parent),
      freeBytes(SystemFreeBytes()),
      targetFolder(std::move(folder)),
      app_(app),
      set_(app.project(), app.programFolder()),
      firstGeneration_(IsPanelModel200To399(app.project().panel)) {
  OnClicked(bk::Select, [this] { OnSelectFolder(); });
}

bool CDlgBackupProject::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(bk::Folder).SetLimit(260);
  SetFocusTo(bk::Folder);
  Item(bk::Messages).SetText("");
  AppendMessageId(*this, kPrompt, false);
  // The first-generation path does not look at the member choice, so the box is disabled for it.
  if (firstGeneration_) Item(bk::LibraryMembers).Enable(false);
  return false;
}

bool CDlgBackupProject::DoDataExchange(plat::Exchange& dx) {
  // The field shows the folder as the system names it; the dialog holds it in the code page.
  std::string shown = plat::DiskPath(targetFolder);
  dx.Text(bk::Folder, shown).Check(bk::LibraryMembers, withMembers);
  if (dx.Saving()) targetFolder = plat::StoredPath(shown);
  return dx.ok();
}

void CDlgBackupProject::OnSelectFolder() {
  plat::FolderDialogSpec spec{qxres::LoadString(kSelectTitle), Item(bk::Folder).text()};  // shown form
  if (plat::CurrentUi().RunFolderDialog(spec) == plat::kIdOk && !spec.folder.empty()) {
    std::string folder = spec.folder;
    // A cancelled or empty choice leaves the field untouched. The separator is added here so that
    // the field shows the folder in the form the paths are built from.
    if (!EndsWithBackslash(folder)) folder += '/';
    Item(bk::Folder).SetText(folder);
  }
  Item(bk::Select).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(bk::Folder);
}

// Reads the field directly, so a folder typed between two media is picked up. An empty field stays
// empty rather than becoming "/", which would name the root folder; "/mnt/a" becomes "/mnt/a/". On
// failure the focus returns to the field.
bool CDlgBackupProject::CheckFolder() {
  targetFolder = plat::StoredPath(Item(bk::Folder).text());
  // The folder is taken with or without its closing separator.
  if (!targetFolder.empty() && !EndsWithBackslash(targetFolder)) targetFolder += '/';
  uint32_t reason = 0;
  if (targetFolder.empty()) reason = kNoFolderName;
  else if (!FolderExists(targetFolder)) reason = kNoFolder;
  if (reason == 0) return true;
  plat::ReportInvalidInput(reason);
  SetFocusTo(bk::Folder);
  return false;
}

// In state 1 neither branch applies, so OK has no effect while a started run waits for its tick.
void CDlgBackupProject::OnOK() {
  if (firstGeneration_) {
    FirstGenerationBackup();
    return;
  }
  if (state_ == 0) {
    Start();
  } else if (state_ == 2) {
    // The next medium: the same folder with another medium in it, or the folder the user now names.
    if (!CheckFolder()) return;
    // Replaces the destination alone. SetFolders would also rewind the copy list and begin again
    // with the first file.
    set_.SetDestinationFolder(plat::NativePath(targetFolder));
    AppendMessageId(*this, kMaking, false);
    EnableOkButton(*this, false);
    timer_.Start(*this);
  }
}

// Makes its checks before anything is written and sets state_ to 1 last, so a refused start leaves
// the dialog idle and OK can be pressed again.
void CDlgBackupProject::Start() {
  plat::WaitCursor wait;
  if (!CheckFolder()) return;
  withMembers = Item(bk::LibraryMembers).check() == 1;
  const Project& project = app_.project();
  // Handed over at each start, so a query put in after construction reaches the file set too.
  set_.freeBytes = freeBytes;
  set_.SetFolders(plat::NativePath(targetFolder), project.dir, withMembers);
  if (withMembers) {
    // The .USE file names the library members to copy; without it a backup with members cannot
    // begin.
    const std::string use = project.objFolder + project.name + ".USE";
    if (!FileExists(use)) {
      ShowWarning(msg::W014, msg::WhyNoLibraryList);
      return;
    }
    if (!set_.ReadUseFile(use)) {
      ShowFileError(msg::E003, use.c_str(), msg::WhyFile);
      return;
    }
  }
  AppendMessageId(*this, kMaking, false);
  state_ = 1;
  EnableOkButton(*this, false);
  timer_.Start(*this);
}

// Going back to state 0 makes the next OK a new start from the first file, not a resumption.
void CDlgBackupProject::Failed() {
  AppendMessageId(*this, kBackupFailed, true);
  state_ = 0;
}

void CDlgBackupProject::OnTimer(uint32_t id) {
  if (id != timer_.id()) return;
  // Stopped before the work begins, so that a message box shown during the copy cannot let the
  // timer fire again.
  timer_.Stop(*this);
  Tick();
}

// Does the rest of the run in one call, not one file per tick. The loop leaves with state_ 0 when
// finished or failed, or 2 when the medium is full.
void CDlgBackupProject::Tick() {
  plat::WaitCursor wait;
  const Project& project = app_.project();
  const std::string target = set_.destinationFolder();
  if (state_ == 1) {
    // Done in state 1 only, so a resumed run does not write the definition, function and list
    // files again. The definition file is required; a function file that is unnamed or absent is
    // passed over.
    bool ok = CopyFileKeepTime(app_.systemFolder() + project.name + ".PRO", target + project.name + ".PRO") != 0;
    const std::string functions = app_.libraryFolder() + project.fileFnc;
    if (ok && !project.fileFnc.empty() && FileExists(functions))
      ok = CopyFileKeepTime(functions, target + project.fileFnc) != 0;
    if (!ok || !set_.WriteListFiles()) {
      Failed();
      EnableOkButton(*this, true);
      return;
    }
  }
  for (;;) {
    if (!set_.HasMore()) {
      AppendMessageId(*this, kFinished, true);
      Item(plat::kIdCancel).SetText(qxres::LoadString(kExit));
      state_ = 0;
      break;
    }
    const BackupFileSet::Fit fit = set_.CheckCurrent();
    if (fit == BackupFileSet::Fit::kNoSpace) {
      AppendMessageId(*this, kNoSpace, false);
      // The file set does not advance here, so the file that did not fit is still current when OK
      // resumes the run.
      state_ = 2;
      break;
    }
    // A member whose file has gone from the library cannot be copied from any medium: the backup
    // fails (the report named the file) instead of asking for another medium.
    if (fit == BackupFileSet::Fit::kMissing || !set_.CopyCurrent()) {
      Failed();
      break;
    }
  }
  EnableOkButton(*this, true);
}

// A copy that asks for the next medium while the file does not fit. False after a failed copy
// (reported) or a stop.
bool CDlgBackupProject::CopyWithMediumCheck(const std::string& source, const std::string& destination) {
  for (;;) {
    // Size and free space are measured again after each confirmed question, since the medium may
    // have changed. Without a query the free space counts as -1, which is below even an empty
    // file's size, so the question is asked.
    const int64_t size = GetFileSizeByName(source);
    if (size < 0) {
      Failed();
      return false;
    }
    const long free = freeBytes ? freeBytes(plat::FolderOf(plat::NativePath(destination)) + "/") : -1;
    if (free >= size) {
      if (CopyFileKeepTime(source, destination)) return true;
      Failed();
      return false;
    }
    if (AskOkCancel(kChangeMedium) != plat::kIdOk) {
      AppendMessageId(*this, kStopped, true);
      return false;
    }
  }
}

void CDlgBackupProject::FirstGenerationBackup() {
  plat::WaitCursor wait;
  if (!CheckFolder()) return;
  const std::string target = plat::NativePath(targetFolder);
  const Project& project = app_.project();
  const std::string work = project.obj3Folder;
  std::vector<std::string> files;
  ListFolderFiles(files, project.dir, nullptr);
  for (const std::string& f : files) {
    // Names the output that proves a source was built: for a registered PUMP.PAD it is PUMP.PAC.
    // Sources without such an output are skipped; one newer than its output stops the backup.
    std::string needed;
    if (HasExtension(f, ".REG")) needed = work + project.name + ".SRV";
    else if (HasExtension(f, ".STR")) needed = work + project.name + ".CHR";
    else if (HasExtension(f, ".PAD") && project.registrations.Find(TitleOf(f), 0) != 0)
      needed = work + TitleOf(f) + ".PAC";
    if (needed.empty()) continue;
    if (!FileExists(needed) || CompareModifyTimes(project.dir + f, needed) > 0) {
      AppendMessageId(*this, kNotBuilt, true);
      return;
    }
  }
  const std::string pad = project.name + ".BPL";
  if (FileExists(project.dir + pad) && !CopyWithMediumCheck(project.dir + pad, target + pad)) return;

  std::vector<std::string> outputs;
  ListFolderFiles(outputs, work, nullptr);
  auto front = outputs.begin();
  for (const std::string& first : {std::string("EDIR.TMP"), project.name + ".CFG", project.name + ".SRV",
                                   project.name + ".FSB"}) {
    auto it = std::find_if(front, outputs.end(), [&](const std::string& n) { return plat::EqualsNoCase(n, first); });
    if (it == outputs.end()) continue;
    // Moves the found name to the front and keeps the order of the rest. For project X, the list
    // A, X.SRV, EDIR.TMP becomes EDIR.TMP, X.SRV, A. Names that are absent take no place.
    std::rotate(front, it, it + 1);
    ++front;
  }
  bool screensCopied = false;
  for (const std::string& f : outputs) {
    if (!CopyWithMediumCheck(work + f, target + f)) return;
    // The screen files follow directly after the first output with .FSB in its path; the flag
    // prevents a second round.
    if (!screensCopied && (work + f).find(".FSB") != std::string::npos) {
      screensCopied = true;
      for (const char* pattern : {".SH?", ".S6?"}) {
        std::vector<std::string> screens;
        ListFolderFiles(screens, project.dir, pattern);
        for (const std::string& s : screens)
          if (!CopyWithMediumCheck(project.dir + s, target + s)) return;
      }
    }
  }
  Item(plat::kIdCancel).SetText(qxres::LoadString(kExit));
  AppendMessageId(*this, kFinished, true);
}

void CDlgBackupProject::OnCancel() {
  // An idle dialog closes without a question; a started or waiting run needs a Yes first.
  if (state_ != 0 && AskYesNo(kStopQuestion) != plat::kIdYes) return;
  state_ = 0;
  EndDialog(plat::kIdCancel);
}

void CDlgBackupProject::OnDestroy() { timer_.Stop(*this); }
