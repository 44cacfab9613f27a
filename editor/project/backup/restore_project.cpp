#include "editor/project/backup/restore_project.h"

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/open_project.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/ui/cursor.h"

namespace {

namespace rs = ctl::RestoreProjectDialog;
constexpr uint32_t kHideReadOnly = 0x0004, kOverwritePrompt = 0x0002;
constexpr uint32_t kNoFolderName = msg::FolderNameNotInputted, kNoFolder = msg::NoFolder, kStopped = msg::Stopped2, kExit = msg::Exit3;
constexpr uint32_t kPressOk = msg::PressButtonOk, kPrompt = msg::InputProjectFileProBackup, kFilter = msg::ProjectProCfgProCfg, kNoFileName = msg::FileNameNotInputted, kNoFile = msg::NoFile,
                   kRestoring = msg::RestoringNow2, kNoPanel = msg::ErrorPanelSpecifiedByBackup, kNoLibrary = msg::ErrorLibraryFileNeededBy2, kRestoreFailed = msg::RestorationFailed,
                   kUserFunctionQuestion = msg::RestoreUserFunction, kNextMedium = msg::ExchangeNextMediumAndPress, kFinished = msg::RestorationNormallyFinished3, kStopQuestion = msg::DoYouWantStopRestoring2;
constexpr uint32_t kLibraryUpdatingFailed = msg::ErrorLibraryUpdatingFailed;
constexpr uint32_t kProjectExists = msg::ProjectAlreadyExistOverwrite;        // "Project %s already exist. overwrite ?"
constexpr uint32_t kOverwriteOpenProject = msg::OverwriteProject;  // "Overwrite project. ... reopen project after ..."

bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() >= ext.size() && plat::EqualsNoCase(name.substr(name.size() - ext.size()), ext);
}

std::string ReadKey(const std::string& file, const char* key, bool& ok) {
  std::string value;
  if (!ReadIniString("Page 1", key, value, file)) ok = false;
  return value;
}

// The file title of a path: its last element without the extension.
std::string TitleOf(const std::string& path) {
  std::string leaf = plat::LeafOf(plat::NativePath(path));
  const size_t dot = leaf.rfind('.');
  return dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot);
}

std::string FolderPartOf(const std::string& path) {
  std::string folder = plat::FolderOf(plat::NativePath(path));
  return folder == "/" ? folder : folder + "/";
}

}  // namespace

CDlgRestoreProject::CDlgRestoreProject(ProjectServices& app, std::string file, uint32_t mode, plat::Window* parent)
    : CopyRunDialog(qxres::Dialog(kTemplateId), parent),
      backupFile(std::move(file)),
      app_(app),
      mode_(mode),
      set_(ProgramFolders{app.programFolder(), app.systemFolder(), app.libraryFolder()}) {
  OnClicked(rs::Select, [this] { OnSelect(); });
  On(rs::BackupFile, plat::Notify::Changed, [this] { OnPathChanged(); });
  OnClicked(rs::BitmapPad, [this] { OnBitmapPad(); });
}

bool CDlgRestoreProject::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(rs::BackupFile).SetLimit(260);
  Item(rs::Messages).SetText("");
  if (mode_ == 0) {
    Item(rs::BackupFile).Enable(false);
    Item(rs::Select).Enable(false);
    AppendMessageId(*this, kPressOk, false);
    ProposeFolder();
    SetFocusTo(plat::kIdOk);
  } else {
    SetFocusTo(rs::BackupFile);
    AppendMessageId(*this, kPrompt, false);
  }
  return false;
}

// The fields show the paths as the file system names them; the dialog holds them stored.
bool CDlgRestoreProject::DoDataExchange(plat::Exchange& dx) {
  if (!dx.Saving()) {
    Item(rs::BackupFile).SetText(ShownFileName(backupFile));
    Item(rs::Folder).SetText(ShownFileName(projectFolder));
    return true;
  }
  backupFile = plat::StoredPath(Item(rs::BackupFile).text());
  projectFolder = plat::StoredPath(Item(rs::Folder).text());
  return dx.ok();
}

void CDlgRestoreProject::OnSelect() {
  const std::string filter = qxres::LoadString(kFilter);
  CDlgSelectFile dlg(true, ".PRO", nullptr, kHideReadOnly | kOverwritePrompt, filter.c_str(), nullptr, this);
  if (dlg.DoModal() == plat::kIdOk && !dlg.GetPathName().empty()) {
    backupFile = plat::StoredPath(dlg.GetPathName());
    Item(rs::BackupFile).SetText(dlg.GetPathName());
    ProposeFolder();
  }
  Item(rs::Select).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(rs::BackupFile);
}

void CDlgRestoreProject::OnPathChanged() {
  const std::string text = plat::StoredPath(Item(rs::BackupFile).text());
  if (!plat::IsFile(plat::ResolvePath(text))) return;
  backupFile = text;
  ProposeFolder();
}

void CDlgRestoreProject::ProposeFolder() {
  const std::string name = TitleOf(backupFile);
  const std::string fallback = app_.programFolder() + name + "/";
  std::string proposal;
  if (HasExtension(backupFile, ".CFG")) {
    const std::optional<std::string> folder = EarlierBackupFolder(backupFile);
    if (!folder) return;
    proposal = FolderExists(*folder) ? *folder : fallback;
  } else if (HasExtension(backupFile, ".PRO")) {
    std::string dir;
    const bool read = ReadIniString("Page 1", "Dir", dir, backupFile) != 0;
    const std::string resolved = ResolveProjectFolder(app_.programFolder(), dir);
    proposal = read && !dir.empty() && FolderExists(resolved) ? resolved : fallback;
  } else {
    return;
  }
  // A folder the user typed stays: only an empty field or the dialog's own earlier proposal is
  // replaced, so that choosing the backup never swaps the target for another project's folder.
  const std::string current = Item(rs::Folder).text();
  const std::string shown = ShownFileName(proposal);
  if (!current.empty() && current != proposedFolder_) return;
  proposedFolder_ = shown;
  Item(rs::Folder).SetText(shown);
}

void CDlgRestoreProject::OnOK() {
  const std::string folder = plat::StoredPath(Item(rs::Folder).text());
  if (folder.empty()) {
    plat::ReportInvalidInput(kNoFolderName);
    SetFocusTo(rs::Folder);
    return;
  }
  if (state_ == 2) {
    ContinueWithNextMedium();
    return;
  }
  backupFile = plat::StoredPath(Item(rs::BackupFile).text());
  projectFolder = folder;
  restored_ = false;
  Item(rs::BitmapPad).Show(false);
  if (HasExtension(backupFile, ".CFG")) {
    RestoreEarlier();
  } else if (HasExtension(backupFile, ".PRO")) {
    if (state_ == 0) StartOwnRestore();
  } else {
    ShowWarningId(msg::E200);
  }
}

// The next medium holds the rest of the backup: in the same folder (another medium inserted) or
// in the folder the path field now names (a folder, or any file in it).
void CDlgRestoreProject::ContinueWithNextMedium() {
  std::string text = plat::NativePath(plat::StoredPath(Item(rs::BackupFile).text()));
  std::string folder;
  if (EndsWithBackslash(text)) folder = text;
  else if (plat::IsFolder(plat::ResolvePath(text))) folder = text + "/";
  else folder = FolderPartOf(text);
  if (text.empty() || !FolderExists(folder)) {
    plat::ReportInvalidInput(kNoFolder);
    SetFocusTo(rs::BackupFile);
    return;
  }
  set_.SetBackupFolder(plat::StoredPath(plat::ResolvePath(folder.substr(0, folder.size() - 1))) + "/");
  AppendMessageId(*this, kRestoring, false);
  EnableOkButton(*this, false);
  timer_.Start(*this);
}

// The library index the members are registered in: the open project's when it uses the backup's
// library file, else the library file loaded on its own (saved at the end).
bool CDlgRestoreProject::ChooseIndex() {
  ReleaseOwnIndex();
  Project& project = app_.project();
  if (project.IsOpen() && plat::EqualsNoCase(project.filePlb, libraryFile_)) {
    index_ = &project.library;
    return true;
  }
  // The name comes from the backup: it must name a file of the library folder itself, since the
  // index is saved back under it.
  ownIndex_ = std::make_unique<LibraryIndex>();
  ownIndex_->SetProgramFolder(app_.programFolder());
  // A missing file would load as an empty index, which cannot take the members.
  const std::string path = app_.libraryFolder() + libraryFile_;
  if (!IsPlainFileName(libraryFile_) || !FileExists(path) || !ownIndex_->Load(path)) {
    ownIndex_.reset();
    index_ = nullptr;
    return false;
  }
  ownIndexInUse_ = true;
  index_ = ownIndex_.get();
  return true;
}

void CDlgRestoreProject::ReleaseOwnIndex() {
  ownIndex_.reset();
  ownIndexInUse_ = false;
  index_ = nullptr;
}

void CDlgRestoreProject::StartOwnRestore() {
  plat::WaitCursor wait;
  if (backupFile.empty() || !FileExists(backupFile)) {
    plat::ReportInvalidInput(backupFile.empty() ? kNoFileName : kNoFile);
    SetFocusTo(rs::BackupFile);
    return;
  }
  // The name as the folder has it (any case), in the stored form the restore works with.
  const std::string path = plat::StoredPath(plat::ResolvePath(backupFile));
  backupFolder_ = FolderPartOf(path);
  projectName_ = TitleOf(path);
  backupFile = path;
  const std::string folder = ResolveProjectFolder(app_.programFolder(), projectFolder);
  bool read = true;
  libraryFile_ = ReadKey(path, "FilePLB", read);
  const std::string panel = ReadKey(path, "Panel", read);
  const PanelModelTable& table = app_.panelTable();
  const PanelModel* model = table.GetModel(table.FindModel(panel));
  if (!model) {
    AppendMessageId(*this, kNoPanel, true);
    return;
  }
  if (!ChooseIndex()) {
    AppendMessageId(*this, kNoLibrary, true);
    return;
  }
  // The restore writes the project's definition file, which points the project at the restored
  // folder: a project of that name that exists already is replaced only when the user agrees.
  if (FileExists(app_.systemFolder() + projectName_ + ".PRO")) {
    const std::string question = FormatText(qxres::LoadString(kProjectExists).c_str(), projectName_.c_str());
    if (AskOkCancelText(question.c_str()) != plat::kIdOk) {
      ReleaseOwnIndex();
      AppendMessageId(*this, kStopped, true);
      return;
    }
    const Project& open = app_.project();
    if (open.IsOpen() && plat::EqualsNoCase(open.name, projectName_)) ShowInfo(kOverwriteOpenProject);
    // The restore rewrites the open project's definition, whichever folder it goes to: the data
    // in memory would be saved over it later (on closing, on exit, at the next download),
    // undoing the restore. It is saved as it stands now and closed; the user opens the restored
    // project.
    if (RestoreRewritesOpenProject(app_, projectName_)) {
      if (!CloseOpenProject(app_)) {
        ReleaseOwnIndex();
        AppendMessageId(*this, kStopped, true);
        return;
      }
      // The index chosen may have been the closed project's.
      if (!ChooseIndex()) {
        AppendMessageId(*this, kNoLibrary, true);
        return;
      }
    }
  }
  // The folders this restore makes, so that a restore stopped before any file arrived takes
  // them away again.
  std::string obj, obj3;
  GetObjFolderPaths(obj, obj3, folder);
  madeFolders_.clear();
  const std::string top = EndsWithBackslash(folder) ? folder : folder + "/";
  for (const std::string& f : {obj3, obj, top})
    if (!FolderExists(f)) madeFolders_.push_back(f);
  if (!CreateProjectFolders(folder)) {
    AppendMessageId(*this, kRestoreFailed, true);
    return;
  }
  set_.SetFolders(folder, backupFolder_, projectName_, index_, static_cast<uint32_t>(model->colorBits));
  if (read && set_.ReadListFiles()) {
    AppendMessageId(*this, kRestoring, false);
    state_ = 1;
    EnableOkButton(*this, false);
    timer_.Start(*this);
  } else {
    AppendMessageId(*this, kRestoreFailed, true);
  }
}

void CDlgRestoreProject::OnTimer(uint32_t id) {
  if (id != timer_.id()) return;
  timer_.Stop(*this);
  Tick();
}

void CDlgRestoreProject::Failed() { AppendMessageId(*this, kRestoreFailed, true); }

// The user function file and the project definition file, once per restore. False after the
// outcome was shown.
bool CDlgRestoreProject::FirstTick() {
  bool read = true;
  const std::string functions = ReadKey(backupFile, "FileFNC", read);
  if (!functions.empty()) {
    // The name comes from the backup and is written into the library folder.
    if (!IsPlainFileName(functions)) {
      Failed();
      return false;
    }
    if (FileExists(backupFolder_ + functions)) {
      const std::string target = app_.libraryFolder() + functions;
      bool copy = true;
      if (FileExists(target)) {
        const std::string question = FormatText(qxres::LoadString(kUserFunctionQuestion).c_str(), functions.c_str());
        const int answer = AskYesNoCancelText(question.c_str());
        if (answer == plat::kIdCancel) {
          RemoveMadeFolders();
          AppendMessageId(*this, kStopped, true);
          return false;
        }
        copy = answer == plat::kIdYes;
      }
      if (copy && !CopyFileKeepTime(backupFolder_ + functions, target)) {
        Failed();
        return false;
      }
    }
  }
  if (!CopyFileKeepTime(backupFile, app_.systemFolder() + projectName_ + ".PRO")) {
    Failed();
    return false;
  }
  return true;
}

// Removes the folders the started restore made, as long as nothing has been put into them.
void CDlgRestoreProject::RemoveMadeFolders() {
  for (const std::string& f : madeFolders_) plat::RemoveFolder(f.substr(0, f.size() - 1));
  madeFolders_.clear();
}

void CDlgRestoreProject::Tick() {
  plat::WaitCursor wait;
  if (state_ == 1 && !FirstTick()) {
    state_ = 0;
    EnableOkButton(*this, true);
    return;
  }
  bool failed = false;
  while (set_.HasMore()) {
    if (!set_.CurrentSourceExists()) {
      AppendMessageId(*this, kNextMedium, false);
      state_ = 2;
      EnableOkButton(*this, true);
      return;
    }
    if (!set_.CopyCurrent()) {
      failed = true;
      break;
    }
  }
  if (failed) Failed();
  else FinishOwnRestore();
  state_ = 0;
  EnableOkButton(*this, true);
}

void CDlgRestoreProject::FinishOwnRestore() {
  uint32_t message = 0;
  if (!set_.UpdateRestoredProject(message)) {
    AppendMessageId(*this, message, false);
    Failed();
    return;
  }
  if (ownIndexInUse_) {
    if (!ownIndex_->Save(app_.libraryFolder() + libraryFile_)) AppendMessageId(*this, kLibraryUpdatingFailed, false);
    ReleaseOwnIndex();
  }
  AppendMessageId(*this, kFinished, true);
  Item(plat::kIdCancel).SetText(qxres::LoadString(kExit));
}

void CDlgRestoreProject::RestoreEarlier() {
  // The restore writes the definition file of the project named after the system file: a project
  // of that name that exists already is replaced only when the user agrees.
  const std::string name = TitleOf(backupFile);
  if (EarlierBackupFolder(backupFile) && FileExists(app_.systemFolder() + name + ".PRO")) {
    const std::string question = FormatText(qxres::LoadString(kProjectExists).c_str(), name.c_str());
    if (AskOkCancelText(question.c_str()) != plat::kIdOk) {
      AppendMessageId(*this, kStopped, true);
      return;
    }
    const Project& open = app_.project();
    if (open.IsOpen() && plat::EqualsNoCase(open.name, name)) ShowInfo(kOverwriteOpenProject);
    if (RestoreRewritesOpenProject(app_, name) && !CloseOpenProject(app_)) {
      AppendMessageId(*this, kStopped, true);
      return;
    }
  }
  earlier_ = std::make_unique<EarlierRestoreContext>();
  earlier_->systemFile = plat::StoredPath(plat::ResolvePath(backupFile));
  earlier_->projectFolder = ResolveProjectFolder(app_.programFolder(), projectFolder);
  earlier_->parent = this;
  earlier_->services = &app_;
  earlier_->openProjectIndex = [this](const std::string& libraryFile) -> LibraryIndex* {
    Project& project = app_.project();
    return project.IsOpen() && plat::EqualsNoCase(project.filePlb, libraryFile) ? &project.library : nullptr;
  };
  earlier_->append = [this](const std::string& text, bool selected) { AppendMessage(*this, text, selected); };
  const EarlierRestoreOutcome outcome = RestoreEarlierBackup(*earlier_);
  restored_ = outcome.restored;
  if (outcome.finished) Item(plat::kIdCancel).SetText(qxres::LoadString(kExit));
  Item(rs::BitmapPad).Show(outcome.showBitmapPad);
}

void CDlgRestoreProject::OnBitmapPad() {
  if (restored_ && earlier_) RunRestoredBitmapPad(*earlier_);
}

void CDlgRestoreProject::OnCancel() {
  if (state_ != 0 && AskYesNo(kStopQuestion) != plat::kIdYes) return;
  state_ = 0;
  EndDialog(plat::kIdCancel);
}

void CDlgRestoreProject::OnDestroy() {
  timer_.Stop(*this);
  ReleaseOwnIndex();
}
