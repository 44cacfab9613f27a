/*
 * Carries out the editor's project commands: creating, opening, closing, changing, copying and
 * deleting projects, and starting download, backup, restore, the bitmap pad and help. Register
 * ties command ids to handlers that reach the open project, the settings and the folders through
 * one shared services object. A command that replaces or changes the open project asks first and
 * acts after OK, so a cancelled dialog or a refused close leaves the project's data as it was.
 * Confirmed settings go from the sheet's members through TakeSheetValues into the Project and by
 * SaveProject into the project file. Deleting and copying work from a name instead and read that
 * file's "Page 1" keys directly.
 */
#include "editor/project/commands/project_commands.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "editor/app/app_settings.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/backup/restore_project.h"
#include "editor/project/commands/proj_property.h"
#include "editor/project/commands/project_dialogs.h"
#include "editor/project/commands/text_dialogs.h"
#include "editor/project/earlier/earlier_dialogs.h"
#include "editor/project/open_project.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/project/transfer/restore_uploaded.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"

namespace fs = std::filesystem;

namespace {

// How long the desktop's opener is waited for, in milliseconds.
constexpr int kDesktopOpenWaitMs = 3000;

constexpr uint32_t kConvertColor = msg::ConvertColor;
constexpr uint32_t kCopyFileFormat = msg::CopyFile;
constexpr uint32_t kSaveWindowsQuestion = msg::ThereWindowsWhichWereNot;
constexpr uint32_t kLibraryChange = msg::LibraryChangeFrom;
constexpr uint32_t kUserFunctionFile = msg::UserFnc;
constexpr uint32_t kGlobalColor = msg::GlblcPad;
constexpr uint32_t kGlobalMono = msg::GlblmPad;
constexpr uint32_t kGlobalColor3 = msg::Glblc3Pad;
constexpr uint32_t kGlobalMono3 = msg::Glblm3Pad;
constexpr uint32_t kNewPropertyCaption = msg::CreateNewPropertyProject;
constexpr uint32_t kPropertyCaption = msg::PropertyProject;
constexpr uint32_t kFolderRefused = msg::ProjectFolderNotDeletedNot;
constexpr uint32_t kNotDeleted = msg::TheseFilesOrFoldersCould;
constexpr uint32_t kNotDeletedWhy = msg::ExplanationProjectFileAndFiles;
constexpr uint32_t kScreenFileExists = msg::ScreenFileExistsAlready;  // "The screen file %s exists already. ..."
constexpr uint32_t kHelpNotShown = msg::HelpCannotShown;
constexpr uint32_t kHelpOpenerMissing = msg::ExplanationProgramXdgOpenWhich;
constexpr uint32_t kMessageCaption = msg::Message;    // "Message": the caption of the editor's boxes

// Upper bound for one colour conversion in OnProjectProperty. With 1030 screens in the folder the
// first 1023 of the listing get the new palette and 7 keep theirs.
constexpr int kMaxConvertedScreens = 1023;
// CheckOwnProjectFolder refuses a project folder that is one of these or lies below one. The names
// are appended straight to the program folder, which therefore has to end with a slash.
const char* const kProgramFolders[] = {"SYSTEM", "LIB", "LOG", "QX_TMP", "QX_UPX"};

// The result of the read is not passed on, so callers take an empty string to mean that there is
// no usable value and test for it before building a path.
std::string ReadKey(const std::string& file, const char* key) {
  std::string value;
  ReadIniString("Page 1", key, value, file);
  return value;
}

// The folder with symbolic links and "." resolved, as a comparable path without a closing "/".
std::string Canonical(std::string_view path) {
  // weakly_canonical accepts a path whose last parts do not exist yet, which a new project's
  // folder needs. On an error the text comes back unchanged, and comparisons then go by spelling
  // alone.
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(std::string(path)), ec);
  if (ec) return std::string(path);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  // With the closing slashes gone "/a/b/" and "/a/b" compare equal; the root stays "/" because the
  // loop stops at one character.
  return s;
}

// a is b or lies below it.
bool IsInside(const std::string& a, const std::string& b) {
  // Both paths must come from Canonical, as this is a plain text comparison.
  if (a == b) return true;
  // The added slash keeps neighbours apart: "/a/bc" begins with "/a/b" but not with "/a/b/". The
  // root already ends in a slash, and a second one would match nothing below it.
  std::string base = b == "/" ? b : b + "/";
  return a.compare(0, base.size(), base) == 0;
}

bool IsLink(const std::string& path) {
  // lstat follows a link when the path ends in a slash, so the slashes go first. A path that does
  // not exist counts as no link.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st {};
  return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Looks at whole path parts, split at either kind of slash: "a/../b" and "a\.." are found, "a..b"
// is not. It has to see the stored text, because a resolved path no longer shows its "..".
bool HasDotDot(std::string_view dir) {
  size_t start = 0;
  while (start <= dir.size()) {
    size_t end = plat::FindCharOf(dir, "/\\", start);
    if (end == std::string_view::npos) end = dir.size();
    if (dir.substr(start, end - start) == "..") return true;
    // For the last part end is the text's length, so start passes it and the loop ends; the "<="
    // above lets that last part still be checked.
    start = end + 1;
  }
  return false;
}

// Removes the plain files (and links, which point elsewhere and are removed as links) of the
// folder; what cannot be removed is added to the failures.
void DeleteFilesOf(const std::string& folder, std::vector<std::string>& failures) {
  std::error_code ec;
  // A folder that is not there is no failure. Callers test with IsLink beforehand, since a path
  // with a closing slash is looked up through the link and would pass here as a directory.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    failures.push_back(folder);
    return;
  }
  for (; it != end; it.increment(ec)) {
    // A code of its own for each entry keeps a failed removal from being mistaken for a failed
    // walk, which ec reports after the loop.
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    // Subfolders stay with all they hold; the walk does not descend.
    if (fs::is_directory(st)) continue;
    if (!fs::remove(it->path(), sec) || sec) failures.push_back(it->path().string());
  }
  // A failed increment turns the iterator into the end iterator, so the loop just stops. Only ec
  // tells that entries may have been missed.
  if (ec) failures.push_back(folder);
}

// fs::remove takes a directory only when it is empty. A folder that still holds a subfolder or a
// file stays and is added to the failures; one that is already gone is passed over.
void RemoveEmptyFolder(const std::string& folder, std::vector<std::string>& failures) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(folder, ec))) return;
  std::string p = folder;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (!fs::remove(p, ec) || ec) failures.push_back(folder);
}

// The user functions (flag 1) of the list removed; the standard functions stay.
void RemoveUserFunctions(FunctionList& list) {
  // Runs from the end because RemoveAt moves the later entries down; counting upwards would skip
  // the entry after each removed one.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetFlagAt(i) == 1) list.RemoveAt(i);
  }
}

// The sheet's values into the project: name, comment, panel, colours, folder, file names and the
// code of each chosen connection option.
void TakeSheetValues(Project& project, const CProjProperty& sheet, const PanelModel& model,
                     const PanelModelTable& table, std::string_view programFolder) {
  const CProjDef& d = sheet.def;
  project.name = d.name;
  project.comment = d.comment;
  project.panel = model.code;
  project.htColor = d.halftone;
  project.compress = d.compress ? 1 : 0;
  // A folder the sheet shows in full is kept relative to the program folder when it lies below
  // it; the form the project file holds stays while the folder is unchanged.
  project.SetFolder(StoredProjectFolder(programFolder, d.folder));
  // The screen is held as a bare title and ".PAD" is added where a path is built, while the
  // library, function, text and registration names carry their extension.
  project.filePad = d.globalScreen;
  project.filePlb = d.libraryFile;
  project.fileFnc = d.functionFile;
  project.fileStr = d.textFile;
  project.fileReg = d.registrationFile;
  for (int i = 0; i < Project::kOptions; ++i) {
    // The table may know fewer categories than the project has options. The index is tested before
    // GetChoice, so the surplus options get ".." like a category without a choice.
    const OptionChoice* c = i < table.GetCategoryCount() ? table.GetChoice(sheet.opt.options[i], i) : nullptr;
    // A port with nothing connected is "..", as every reader of the project file expects.
    project.options[i] = c ? c->code : std::string("..");
  }
  // The colour depth comes from the chosen model and not from the sheet, so it has to be set
  // together with the panel code.
  project.panelColorBits = model.colorBits;
}

// The bitmaps of the "[BMP]" block of a use file, in file order: false when it cannot be read.
bool ReadUsedBitmaps(const std::string& path, std::vector<std::string>& bitmaps) {
  std::string text;
  if (!ReadTextFile(text, path, plat::InputLimit(plat::InputKind::MemberList))) return false;
  bool inBlock = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // When the last line has no line break, end is the text's length and pos goes one past it,
    // which ends the loop.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      // An empty line closes the block as another header does, and entries count again only after
      // a further "[BMP]".
      inBlock = false;
    } else if (line[0] == '[') {
      inBlock = line == "[BMP]";
    } else if (inBlock) {
      size_t eq = line.find('=');
      // A line without "=" makes the whole read fail. Names found before it are still in the
      // vector, so a caller must not use the vector after false.
      if (eq == std::string::npos) return false;
      // Takes everything after the first "=": "1=LOGO.BMP" gives "LOGO.BMP", and a later "=" stays
      // part of the name.
      bitmaps.push_back(line.substr(eq + 1));
    }
  }
  return true;
}

// A question whose Yes loses something of the user's: No is the default button, so that Enter
// keeps it.
int AskKeepingNo(const std::string& text) {
  plat::MessageBoxSpec box;
  box.text = plat::ToUtf8(text);
  box.caption = qxres::LoadString(kMessageCaption);
  box.icon = plat::BoxIcon::Question;
  box.buttons = plat::BoxButtons::YesNo;
  // The buttons count from 0, so 1 is No in a Yes/No box.
  box.defaultButton = 1;
  return plat::ShowMessageBox(box);
}

}  // namespace

// ---- Project deletion ----------------------------------------------------------------------

std::string CheckOwnProjectFolder(std::string_view programFolder, std::string_view systemFolder, std::string_view name,
                                  std::string_view dirValue) {
  // An empty result means that the folder may be emptied; any other text is the reason for
  // refusing, which DeleteProject shows in brackets behind the folder. The tests on the stored
  // text come first, then those on the resolved path.
  if (dirValue.empty()) return "empty";
  if (HasDotDot(dirValue)) return "\"..\"";
  std::string folder = plat::ResolvePath(ResolveProjectFolder(programFolder, dirValue));
  if (folder.back() != '/') folder += '/';
  // Has to come before Canonical, which follows the link and returns its target as if it were an
  // ordinary folder.
  if (IsLink(folder)) return "link";
  std::string real = Canonical(folder);
  if (real == "/") return "root";
  std::string program = Canonical(programFolder);
  // Refuses a folder that is the program folder or contains it. With the program in "/opt/qx" the
  // folder "/opt" is refused, while "/opt/qx/P1" passes, because projects may lie below the
  // program folder.
  if (IsInside(program, real)) return "program folder";
  if (const char* home = std::getenv("HOME"); home && *home && IsInside(Canonical(home), real)) return "home folder";
  for (const char* reserved : kProgramFolders) {
    // Tested the other way round from the two checks above: here the project folder must not lie
    // inside the reserved one.
    if (IsInside(real, Canonical(std::string(programFolder) + reserved))) return reserved;
  }
  std::string projectFile = ProjectFilePath(systemFolder, name);
  std::vector<std::string> others;
  ListFolderFiles(others, systemFolder, ".PRO");
  for (const std::string& other : others) {
    std::string path = std::string(systemFolder) + other;
    // The project's own file is in the listing too and names the same folder; without this skip
    // every project would count as sharing with itself.
    if (plat::SameFile(path, projectFile)) continue;
    std::string otherDir = ReadKey(path, "Dir");
    // Compares resolved folders, so two project files that spell the same folder differently are
    // still seen as sharing it. Emptying it would take the other project's files.
    if (!otherDir.empty() && Canonical(ResolveProjectFolder(programFolder, otherDir)) == real) return "shared with " + other;
  }
  std::string obj, obj3;
  GetObjFolderPaths(obj, obj3, folder);
  // The last test asks for positive evidence: an output folder, or at least one existing file that
  // the project file names. A folder without any of these may be a mistyped path to something
  // unrelated.
  bool own = FolderExists(obj) || FolderExists(obj3);
  for (const char* key : {"FileSTR", "FileREG"}) {
    std::string file = ReadKey(projectFile, key);
    if (!own && !file.empty() && IsValidShortFileName(file)) own = FileExists(folder + file);
  }
  // Kept out of the loop because "FilePAD" holds a title without extension, which needs another
  // validity test and the added ".PAD".
  if (std::string pad = ReadKey(projectFile, "FilePAD"); !own && IsValidFileTitle(pad)) own = FileExists(folder + pad + ".PAD");
  return own ? std::string() : "none of the project's files";
}

// Empties the project's folders only when CheckOwnProjectFolder gives no reason against it, but
// tries to remove the project file in either case. Problems are collected in the result and not
// shown here, so one failure does not stop the rest.
ProjectDeletion DeleteProject(std::string_view programFolder, std::string_view systemFolder, std::string_view name,
                              bool removeFolders) {
  ProjectDeletion result;
  std::string projectFile = ProjectFilePath(systemFolder, name);
  // Read before anything is removed: the project file is the only place here that tells where the
  // folder is, and the check reads its other keys as well.
  std::string dirValue = ReadKey(projectFile, "Dir");
  std::string reason = CheckOwnProjectFolder(programFolder, systemFolder, name, dirValue);
  // The folders as the file system names them (the files below are removed through it).
  std::string held = ResolveProjectFolder(programFolder, dirValue);
  if (!held.empty() && held.back() != '/' && held.back() != '\\') held += '/';
  std::string obj, obj3;
  GetObjFolderPaths(obj, obj3, held);
  std::string folder = plat::ResolvePath(held);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  obj = plat::ResolvePath(obj);
  obj3 = plat::ResolvePath(obj3);
  // A folder that is not there (not even as a link) holds nothing to delete and nothing to guard:
  // the project file goes without a word about it.
  std::string bare = folder;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  std::error_code ec;
  // Tells a folder that no longer exists from one that was refused, so only the second is
  // reported. symlink_status makes a dangling link count as present.
  const bool gone = !dirValue.empty() && !HasDotDot(dirValue) && !bare.empty() &&
                    !fs::exists(fs::symlink_status(bare, ec));
  if (reason.empty()) {
    // A linked output folder leads elsewhere: it is left with its files.
    for (const std::string& sub : {obj3, obj}) {
      // The link is reported as not deleted, and the files it leads to stay untouched.
      if (IsLink(sub)) result.failures.push_back(sub);
      else DeleteFilesOf(sub, result.failures);
    }
    DeleteFilesOf(folder, result.failures);
  } else if (!gone) {
    result.refusedFolder = dirValue + " (" + reason + ")";
  }
  // Comes after the check and the emptying, since the check reads keys from this file.
  if (!plat::RemoveFile(projectFile)) result.failures.push_back(projectFile);
  if (removeFolders && reason.empty()) {
    // The output folders go before the project folder, which can be removed only once it is empty.
    // Links were already reported above and are skipped without a second entry.
    for (const std::string& f : {obj3, obj}) {
      if (!IsLink(f)) RemoveEmptyFolder(f, result.failures);
    }
    RemoveEmptyFolder(folder, result.failures);
  }
  return result;
}

// ---- Commands ------------------------------------------------------------------------------

CProjectCommands::CProjectCommands(ProjectServices& app) : app_(app) {
  // xdg-open, wherever PATH finds it, hands the page to the desktop's browser and ends; without a
  // browser it ends with a failure at once. Waited for a moment, so that the failure is shown in a
  // box.
  openDocument = [](const std::string& path) { return OpenWithDesktop("xdg-open", path, kDesktopOpenWaitMs); };
}

// The stored lambdas hold this object's address, so it must live as long as the target can call
// them.
void CProjectCommands::Register(plat::CommandTarget& target) {
  target.OnCommand(cmd::NewProject, [this] { OnNewProject(); });
  target.OnCommand(cmd::OpenProject, [this] { OnOpenProject(); });
  target.OnCommand(cmd::CloseProject, [this] { OnCloseProject(); });
  target.OnCommand(cmd::ProjectProperty, [this] { OnProjectProperty(); });
  target.OnCommand(cmd::DeleteProject, [this] { OnDeleteProject(); });
  target.OnCommand(cmd::CopyProject, [this] { OnCopyProject(); });
  target.OnCommand(cmd::Download, [this] { OnDownload(); });
  target.OnCommand(cmd::Backup, [this] { OnBackup(); });
  target.OnCommand(cmd::Restore, [this] { OnRestoreProject(); });
  target.OnCommand(cmd::RestoreUploaded, [this] { OnRestoreUploadedProject(); });
  target.OnCommand(cmd::EditDevice, [this] { OnEditDevice(); });
  target.OnCommand(cmd::BitmapPad, [this] { OnBitmapPad(); });
  target.OnCommand(cmd::NewText, [this] { OnNewText(); });
  target.OnCommand(cmd::Snapshot, [this] { OnSnapshot(); });
  target.OnCommand(cmd::Help, [this] { OnHelp(); });
  target.OnCommand(cmd::RestorePrevSystem, [this] { OnRestorePrevSystem(); });
  for (plat::CtrlId id : {cmd::CloseProject, cmd::ProjectProperty, cmd::Download, cmd::NewText, cmd::EditDevice,
                          cmd::BitmapPad, cmd::Backup}) {
    // Asked anew at each update, so these entries follow the opening and closing of a project.
    // Copy and delete are not in the list because their dialogs supply a project name and need no
    // open project.
    target.OnUpdate(id, [this](plat::CmdUI& ui) { ui.enabled = app_.project().IsOpen(); });
  }
  target.OnUpdate(cmd::Snapshot, [this](plat::CmdUI& ui) { ui.checked = app_.settings().SnapOn ? 1 : 0; });
  target.OnUpdate(cmd::Help, [this](plat::CmdUI& ui) { ui.enabled = FileExists(app_.helpFile()); });
}

std::string CProjectCommands::ProjectFile(std::string_view name) const {
  return ProjectFilePath(app_.systemFolder(), name);
}

// The file name comes from project.name, so the name must be set before the call. The warning is
// shown here; callers add no message of their own.
bool CProjectCommands::SaveProject() {
  Project& project = app_.project();
  if (project.Save(ProjectFile(project.name))) return true;
  ShowWarning(msg::E008, msg::WhyProjectSave);
  return false;
}

// False means that the project stays open, and the caller must return before it writes anything
// into the project.
bool CProjectCommands::GiveUpProject() { return CloseOpenProject(app_); }

void CProjectCommands::OnCloseProject() { GiveUpProject(); }

void CProjectCommands::OnOpenProject() {
  CDlgOpenProject dlg(app_, 0);
  if (dlg.DoModal() != plat::kIdOk) return;
  // Asked only after a project has been chosen, so that cancelling the dialog does not cost the
  // user the open one.
  if (!GiveUpProject()) return;
  Project& project = app_.project();
  project.name = dlg.chosenName;
  project.libraryFolder = app_.libraryFolder();
  if (!FileExists(dlg.chosenFile)) {
    // A listed name whose project file is not found by that name (a title with dots).
    project.Clear(true);
    ShowFileError(msg::E102, dlg.chosenFile.c_str(), msg::WhyProjectFile);
    app_.UpdateProjectInfo();
    return;
  }
  project.Load(dlg.chosenFile, true);
  // A panel that cannot be selected only brings a warning; the loaded project stays open.
  if (!app_.SelectPanelEntry()) ShowWarning(msg::E103, msg::WhyPanel);
  app_.UpdateProjectInfo();
  app_.ClearListViewStates();
}

void CProjectCommands::OnNewProject() {
  app_.CloseAttributePanel();
  const PanelModelTable& table = app_.panelTable();
  CProjProperty sheet(app_, qxres::LoadString(kNewPropertyCaption));
  sheet.def.newProject = 1;
  sheet.def.halftone = 1;
  sheet.def.functionFile = qxres::LoadString(kUserFunctionFile);
  sheet.def.direction = 0;
  // Preselects the first entry of each category. The smaller of the two counts bounds the loop, so
  // neither the table nor the sheet's array is overrun.
  for (int i = 0; i < std::min(table.GetCategoryCount(), CProjOpt::kCategories); ++i) sheet.opt.options[i] = 0;
  if (sheet.DoModal() != plat::kIdOk) return;
  if (!GiveUpProject()) return;
  const PanelModel* model = table.GetPairModel(sheet.def.panel, sheet.def.direction != 0 ? 1 : 0);
  if (!model) return;

  Project& project = app_.project();
  project.libraryFolder = app_.libraryFolder();
  TakeSheetValues(project, sheet, *model, table, app_.programFolder());
  SaveProject();
  // The new project is written, cleared and read back, so it goes through the same Load as an
  // opened one. Name and library folder are set again from the sheet and the services, because
  // Load must not depend on what Clear leaves behind.
  project.Clear(true);
  project.name = sheet.def.name;
  project.libraryFolder = app_.libraryFolder();
  project.Load(ProjectFile(project.name), true);
  app_.SelectPanelEntry();
  app_.UpdateProjectInfo();

  // The global screen from the system folder's template, sized and coloured for the panel.
  bool first = IsPanelModel200To399(model->code);
  // Colour depth and model range pick one of four templates: a 1-bit panel in the 200 to 399 range
  // takes kGlobalMono3, a 1-bit panel outside it kGlobalMono, and panels with more colours take
  // kGlobalColor3 or kGlobalColor in the same way.
  uint32_t templateId = model->colorBits == 1 ? (first ? kGlobalMono3 : kGlobalMono) : (first ? kGlobalColor3 : kGlobalColor);
  std::string source = app_.systemFolder() + qxres::LoadString(templateId);
  std::string destination = project.dir + project.filePad + ".PAD";
  std::array<plat::ColorRef, 256> palette{};
  bool havePalette = app_.GetDisplayPalette(model->colorBits, model->displayKind, palette);
  // A screen file of that name in the folder (a restored or copied project's) is the user's work:
  // it is replaced only when the user says so, and kept as it stands otherwise.
  bool keepScreen = false;
  if (FileExists(destination)) {
    const std::string question =
        FormatText(AppText(kScreenFileExists), (project.filePad + ".PAD").c_str());
    keepScreen = AskKeepingNo(question) != plat::kIdYes;
  }
  // The order matters: size and palette are written into the copied file, so the copy must exist
  // first. The chain stops at the first step that fails, and one warning stands for all of them.
  if (!keepScreen &&
      (!CopyFileKeepTime(source, destination) ||
       !WriteDataFileSize(static_cast<uint32_t>(model->width), static_cast<uint32_t>(model->height), destination) ||
       !havePalette || !WriteScreenPalette(palette.data(), 256, destination))) {
    std::string text = FormatText(AppText(kCopyFileFormat), source.c_str(), destination.c_str());
    ShowWarningIdsWithText(msg::E011, text.c_str(), msg::WhyCopy);
  }

  AppSettings& settings = app_.settings();
  settings.Flash = 0;
  settings.Usb = 0;
  project.bitmapPads.SetChanged(true);
  app_.OpenNewScreen();
  app_.ClearListViewStates();
}

void CProjectCommands::OnProjectProperty() {
  Project& project = app_.project();
  if (!project.IsOpen()) return;
  const PanelModelTable& table = app_.panelTable();
  // Taken before TakeSheetValues overwrites them; the comparisons further down decide from these
  // which lists must be loaded again.
  std::string oldLibrary = project.filePlb, oldFunctions = project.fileFnc, oldTexts = project.fileStr,
              oldRegistrations = project.fileReg, oldFolder = project.dir;
  app_.CloseAttributePanel();

  CProjProperty sheet(app_, qxres::LoadString(kPropertyCaption));
  sheet.FillFrom(project, table);
  const CProjDef& d = sheet.def;
  if (sheet.DoModal() != plat::kIdOk) return;
  const PanelModel* model = table.GetPairModel(d.panel, d.direction != 0 ? 1 : 0);
  if (!model) return;
  bool convert = false;
  if (IsPanelModel600To799(model->code) && model->colorBits == 1) {
    // Asked before anything is saved or taken over, so Cancel here leaves the project as it was
    // before the sheet.
    if (AskOkCancel(kConvertColor) != plat::kIdOk) return;
    convert = true;
  }
  // Has to precede the reloading below, which clears lists that may hold unsaved changes.
  SaveProject();
  TakeSheetValues(project, sheet, *model, table, app_.programFolder());
  app_.SelectPanelEntry();
  app_.UpdateProjectInfo();

  // Matters only for texts and registrations, which belong to the project's folder. Library and
  // functions are found in the common library folder, so a move leaves them alone.
  bool folderChanged = project.dir != oldFolder;
  if (project.filePlb != oldLibrary) {
    std::string path = app_.libraryFolder() + project.filePlb;
    if (!FileExists(path)) {
      // No file has the new name yet: the list in memory is kept and marked as changed, so that
      // the save at the end has it to write under that name. An existing file replaces the list
      // instead. The three blocks below follow the same rule.
      project.library.SetChanged(true);
    } else {
      ShowInfoText(FormatText(AppText(kLibraryChange), oldLibrary.c_str(), project.filePlb.c_str()).c_str());
      project.library.Clear();
      if (!project.library.Load(path)) {
        // Cleared again after a failed load, so that no partly read list is left to be saved over
        // the file.
        project.library.Clear();
        ShowFileError(msg::E108, path.c_str(), msg::WhyLibrary);
      }
    }
  }
  if (project.fileFnc != oldFunctions) {
    std::string path = app_.libraryFolder() + project.fileFnc;
    if (!FileExists(path)) {
      project.functions.SetChanged(true);
    } else {
      // Standard and user functions share one list, so it cannot simply be cleared; only entries
      // with flag 1 make way for the new file's, which are loaded with that same flag.
      RemoveUserFunctions(project.functions);
      if (!project.functions.Load(path, 1)) {
        RemoveUserFunctions(project.functions);
        ShowFileError(msg::E110, path.c_str(), msg::WhyUserFunction);
      }
    }
  }
  if (folderChanged || project.fileStr != oldTexts) {
    std::string path = project.TextFilePath();
    if (!FileExists(path)) {
      project.texts.SetChanged(true);
    } else {
      project.texts.Clear();
      if (!project.texts.Load(path)) {
        project.texts.Clear();
        ShowFileError(msg::E107, path.c_str(), msg::WhyText);
      }
    }
  }
  if (folderChanged || project.fileReg != oldRegistrations) {
    std::string path = project.RegistrationFilePath();
    if (!FileExists(path)) {
      project.registrations.SetChanged(true);
    } else {
      project.registrations.Clear();
      if (!project.registrations.Load(path)) {
        project.registrations.Clear();
        ShowFileError(msg::E106, path.c_str(), msg::WhyRegistration);
      }
    }
  }
  if (convert) {
    std::array<plat::ColorRef, 256> palette{};
    app_.GetDisplayPalette(model->colorBits, model->displayKind, palette);
    std::vector<std::string> screens;
    // Lists the folder after the sheet's values were taken, so after a change of folder the
    // screens of the new one are converted.
    ListFolderFiles(screens, project.dir, ".PAD");
    if (screens.size() > kMaxConvertedScreens) screens.resize(kMaxConvertedScreens);
    for (const std::string& s : screens) WriteScreenPalette(palette.data(), 256, project.dir + s);
  }
  // The save above kept the lists under their old names; the confirmed values are written now
  // too, so that the project file on disk agrees with the screens converted above and with what
  // the user sees, not only once the project closes.
  SaveProject();
}

void CProjectCommands::OnDeleteProject() {
  CDlgDeleteProject dlg(app_);
  if (dlg.DoModal() != plat::kIdOk) return;
  ProjectDeletion done;
  {
    // The block ends the wait cursor before the message boxes below appear.
    plat::WaitCursor wait;
    done = DeleteProject(app_.programFolder(), app_.systemFolder(), dlg.projectName, dlg.deleteFolder != 0);
  }
  // Both boxes can follow one deletion, for instance when the folder was refused and the project
  // file could not be removed either.
  if (!done.refusedFolder.empty()) {
    std::string text = FormatText(AppText(kFolderRefused), done.refusedFolder.c_str());
    ShowWarningIdsWithText(msg::E200, text.c_str(), 0);
  }
  if (!done.failures.empty()) {
    std::string list;
    for (const std::string& f : done.failures) list += f + "\n";
    std::string text = FormatText(AppText(kNotDeleted), list.c_str());
    ShowWarningIdsWithText(msg::E015, text.c_str(), kNotDeletedWhy);
  }
}

void CProjectCommands::OnCopyProject() {
  Project& project = app_.project();
  CDlgCopyProject dlg(app_);
  dlg.sourceName = project.name;
  if (dlg.DoModal() != plat::kIdOk) return;
  plat::WaitCursor wait;
  // The copy is made from the files on disk, so changes still in memory are written first when the
  // source is the open project.
  if (project.IsOpen() && dlg.sourceName == project.name) SaveProject();

  std::string sourceFile = ProjectFile(dlg.sourceName);
  std::string sourceDirValue = ReadKey(sourceFile, "Dir");
  std::string sourceDir = ResolveProjectFolder(app_.programFolder(), sourceDirValue);
  std::string newDir = ResolveProjectFolder(app_.programFolder(), dlg.newFolder);
  auto fail = [] { ShowWarning(msg::E242, msg::WhyProjectCopy); };
  // Copying into the source's own folder would rename the source's files below.
  if (sourceDir.empty() || newDir.empty() || Canonical(sourceDir) == Canonical(newDir)) return fail();
  // A source whose folder is gone has no files to copy: a copy would be a project file naming
  // files that are not there.
  if (!FolderExists(sourceDir)) return fail();
  if (!CreateProjectFolders(newDir)) return;

  std::vector<std::string> files;
  // A null extension lists files of every kind; the .PAD, .STR and .REG files needed below come
  // along this way.
  ListFolderFiles(files, sourceDir, nullptr);
  for (const std::string& f : files) {
    if (!CopyFileKeepTime(sourceDir + f, newDir + f)) return fail();
  }
  std::string newFile = ProjectFile(dlg.newName);
  // Copied after the folder's files, so a copy that breaks off among them leaves no project file
  // pointing to an incomplete folder.
  if (!CopyFileKeepTime(sourceFile, newFile)) return fail();
  // The copied project file still names the source's folder. Until "Dir" is changed, the copy
  // would work on the original's files.
  if (!WriteIniString("Page 1", "Dir", StoredProjectFolder(app_.programFolder(), dlg.newFolder).c_str(), newFile))
    fail();

  // The bitmap pad file carries the project's name.
  std::string oldPad = newDir + dlg.sourceName + AppText(app_text::kBitmapPadExtension);
  // A source without a bitmap pad file is no error; only a rename that fails is reported.
  if (FileExists(oldPad) && !RenameFile(oldPad, newDir + dlg.newName + AppText(app_text::kBitmapPadExtension))) fail();

  // For models in the 200 to 399 range the screen, text and registration files take the new
  // project's name; for other models they keep their names.
  if (IsPanelModel200To399(ReadKey(newFile, "Panel"))) {
    bool ok = true;
    struct Renamed {
      const char* key;
      std::string ext;
    } keys[] = {{"FilePAD", ".PAD"}, {"FileSTR", ".STR"}, {"FileREG", ".REG"}};
    for (const Renamed& k : keys) {
      std::string old = ReadKey(newFile, k.key);
      // "FilePAD" holds a title, the other two keys a full file name. Copying to P2 with
      // FilePAD=MAIN and FileSTR=MAIN.STR renames MAIN.PAD to P2.PAD and MAIN.STR to P2.STR, and
      // the keys become "P2" and "P2.STR".
      std::string from = newDir + old + (std::string_view(k.key) == "FilePAD" ? k.ext : "");
      std::string to = newDir + dlg.newName + k.ext;
      // A file that is not there cannot take the new name: the copy names a missing file.
      if (!FileExists(from) || (!plat::SameFile(from, to) && !RenameFile(from, to))) ok = false;
      std::string value = std::string_view(k.key) == "FilePAD" ? dlg.newName : dlg.newName + k.ext;
      if (!WriteIniString("Page 1", k.key, value.c_str(), newFile)) ok = false;
    }
    // Failures of the three files are gathered, so that one box appears instead of up to three.
    if (!ok) fail();
  }
}

// True means go on, not that everything was saved: No returns true as well and leaves the editors'
// changes unsaved. Cancel, or any other answer, stops the command.
bool CProjectCommands::AskSaveEditors() {
  if (!app_.AnyEditorModified()) return true;
  switch (AskYesNoCancel(kSaveWindowsQuestion)) {
    case plat::kIdYes:
      app_.SaveAllChildren();
      return true;
    case plat::kIdNo:
      return true;
    default:
      return false;
  }
}

void CProjectCommands::OnDownload() {
  Project& project = app_.project();
  std::string first;
  // The screen registered under number 1 is the one the panel starts with; without it the command
  // ends before anything is saved.
  project.registrations.GetName(first, 1, kRegistrationScreen);
  if (first.empty()) {
    ShowWarning(msg::E246, msg::WhyInitialScreen);
    return;
  }
  if (!SaveProject()) return;
  if (!AskSaveEditors()) return;
  // A second save, so that whatever saving the editors changed in the project is in the file
  // before the download starts.
  project.Save(ProjectFile(project.name));
  app_.RunDownload();
}

void CProjectCommands::OnBackup() {
  if (!SaveProject()) return;
  if (!AskSaveEditors()) return;
  app_.RunBackup();
}

void CProjectCommands::OnRestoreProject() {
  CDlgRestoreProject dlg(app_, std::string(), 1);
  dlg.DoModal();
}

void CProjectCommands::OnRestoreUploadedProject() { RestoreUploadedProject(app_); }

void CProjectCommands::OnRestorePrevSystem() {
  CDlgRestorePrevSystem dlg(app_);
  dlg.DoModal();
}

void CProjectCommands::OnEditDevice() {
  // Refused while an editor is active, before the device list is touched.
  if (app_.AnyEditorActive()) {
    ShowWarning(msg::W016, msg::WhyDeviceRenewed);
    return;
  }
  if (!app_.RunEditDevice()) ShowWarning(msg::E247, msg::WhyDeviceList);
}

void CProjectCommands::OnBitmapPad() {
  Project& project = app_.project();
  // The list of used bitmaps is looked up in the output folder under the project's name; as long
  // as it does not exist there is nothing to assign and the command ends with a warning.
  std::string useFile = project.objFolder + project.name + ".USE";
  if (!FileExists(useFile)) {
    ShowWarning(msg::W014, msg::WhyNoLibraryList);
    return;
  }
  std::vector<std::string> bitmaps;
  if (!ReadUsedBitmaps(useFile, bitmaps)) {
    ShowFileError(msg::E003, useFile.c_str(), msg::WhyFile);
    return;
  }
  std::vector<BitmapPadEntry> entries;
  for (const std::string& b : bitmaps) {
    BitmapPadEntry e{b, {}};
    for (int i = 0; i < project.bitmapPads.GetCount(); ++i) {
      // Carries over the screen already assigned to a bitmap, ignoring case; the first match wins.
      // A bitmap without one enters the dialog with an empty screen.
      if (plat::EqualsNoCase(b, project.bitmapPads.GetBitmapAt(i))) {
        e.screen = project.bitmapPads.GetScreenAt(i);
        break;
      }
    }
    entries.push_back(std::move(e));
  }
  if (!app_.RunBitmapPad(entries)) return;
  // Reached only after the dialog was confirmed. The list is rebuilt from the entries alone, so an
  // assignment for a bitmap that the use file no longer names disappears, as does one whose screen
  // was left empty.
  project.bitmapPads.Clear();
  for (const BitmapPadEntry& e : entries) {
    if (!e.screen.empty()) project.bitmapPads.Add(e.screen, e.bitmap);
  }
  project.bitmapPads.SetChanged(true);
}

void CProjectCommands::OnNewText() {
  if (!app_.project().IsOpen()) return;
  CDlgNewText dlg(app_);
  dlg.DoModal();
}

void CProjectCommands::OnSnapshot() {
  AppSettings& s = app_.settings();
  // Register's update handler reads the same setting for the check mark, so nothing else has to be
  // told.
  s.SnapOn = s.SnapOn ? 0 : 1;
}

void CProjectCommands::OnHelp() {
  std::string guide = app_.helpFile();
  // The menu entry is disabled without the guide, but the file can vanish between that update and
  // the click; the command then does nothing.
  if (!FileExists(guide)) return;
  // The viewer gets the guide's name as the file system shows it.
  const DesktopOpen result = openDocument(plat::ResolvePath(guide));
  // Any other result leads to a box naming the guide's path, so the user can still open it by
  // hand.
  if (result == DesktopOpen::kShown) return;
  std::string text = FormatText(AppText(kHelpNotShown), guide.c_str());
  // Without the opener the guide is there and nothing could open it: what is missing is named.
  if (result == DesktopOpen::kNoOpener)
    ShowWarningTexts(text.c_str(), nullptr, AppText(kHelpOpenerMissing));
  else
    ShowWarningIdsWithText(msg::E002, text.c_str(), 0);
}
