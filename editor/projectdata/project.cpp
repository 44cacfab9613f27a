/*
 * Loads, checks, saves and lists a project. Load takes the settings from the project file,
 * resolves the folder and then reads the list files, whose paths are put together from dir,
 * libraryFolder and the file names just read. Save writes the settings and then the lists to the
 * same paths. The caller must set libraryFolder and name before Load, since the project file
 * supplies neither and the library, function and bitmap pad paths need them. FormatPropertyList
 * turns the settings into text with the help of the panel table.
 */
#include "editor/projectdata/project.h"

#include <cstdio>
#include <utility>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/list_file.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/common/file_messages.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/message_ids.h"
#include "platform/base/codepage.h"
#include "platform/base/ini.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace {

const char* const kPage1 = "Page 1";
const char* const kPage2 = "Page 2";

std::string OptionKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "Option%02d", i);
  return key;
}

std::string ReadString(const char* key, std::string_view file) {
  std::string value;
  ReadIniString(kPage1, key, value, file);
  return value;
}

}  // namespace

bool Project::IsGlobalScreen(std::string_view screen) const { return plat::EqualsNoCase(screen, filePad); }

namespace {
// An empty path does not count as relative, so an unset folder stays empty instead of becoming the
// program folder.
bool IsRelative(std::string_view path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  return !(path.size() >= 2 && path[1] == ':');  // a drive letter
}
}  // namespace

std::string Project::ResolveFolder(std::string_view folder) const {
  std::string out(folder);
  if (IsRelative(out) && !libraryFolder.empty()) {
    std::string lib;
    // The trailing separator has to go first, so that the folder part is the parent and not the
    // library folder itself. With a library folder "C:\PROG\LIB\", the folder "DATA\" thus lies in
    // "C:\PROG\".
    RemoveTrailingBackslash(lib, libraryFolder);
    out = std::string(plat::FolderPartOf(lib)) + out;
  }
  return plat::NativePath(out);
}

void Project::SetFolder(std::string_view folder) {
  std::string resolved = ResolveFolder(folder);
  // The same folder given in another form (the property sheet shows it in full) keeps the form
  // the project file holds, so that a project stored relative to the program folder stays so.
  if (dirStored_.empty() || resolved != dir) dirStored_ = std::string(folder);
  // Assigned after the comparison above, which needs the old dir. The OBJ folders are derived from
  // dir, so a change made without SetFolder would leave them pointing at the former project
  // folder.
  dir = std::move(resolved);
  GetObjFolderPaths(objFolder, obj3Folder, dir);
}

std::string Project::StandardFunctionFilePath() const {
  return libraryFolder + AppText(app_text::kStandardFunctionFile);
}

// Named after the project and not by a key of the project file, so the path is right only once
// name is set.
std::string Project::BitmapPadFilePath() const { return dir + name + AppText(app_text::kBitmapPadExtension); }

void Project::Clear(bool withLibrary) {
  name.clear();
  comment.clear();
  panel.clear();
  htColor = 0;
  compress = 0;
  // A cleared project has this on, whereas Load takes a project file without the key as 0.
  addProj = 1;
  dir.clear();
  dirStored_.clear();
  filePad.clear();
  filePlb.clear();
  fileFnc.clear();
  fileStr.clear();
  fileReg.clear();
  gFont.clear();
  for (auto& o : options) o.clear();
  panelColorBits = 0;
  registrations.Clear();
  texts.Clear();
  functions.Clear();
  bitmapPads.Clear();
  listingPath.clear();
  if (withLibrary) library.Clear();
}

// The function file may be empty and its name is not checked here; neither is the project's own
// name.
bool Project::IsValid() const {
  return !panel.empty() && IsValidShortFileName(filePlb) && IsValidShortFileName(fileStr) &&
         IsValidShortFileName(fileReg);
}

// LoadErrorDetail is shared by the list readers, so this must run before another load overwrites
// the failed reader's text.
void Project::ReportListFailure(uint32_t headline, const std::string& path, uint32_t explanation) {
  std::string middle = path + "\n" + LoadErrorDetail;
  ShowFileError(headline, middle.c_str(), explanation);
}

void Project::ReportUndecodedLibraryLines(const std::string& path) const {
  const std::vector<int>& lines = library.undecodedLines();
  if (lines.empty()) return;
  std::string middle = path + "\n";
  for (size_t i = 0; i < lines.size(); ++i) middle += (i ? ", line " : "Line ") + std::to_string(lines[i]);
  middle += ": a member's name or file is not in the code page. The member is kept as its bytes stand.";
  ShowWarningTexts("Library (*.PLB) file has lines that cannot be read.", middle.c_str(),
                   "Explanation: the line was written in another encoding. Save the member again, or correct "
                   "the line.");
}

// A missing project file returns 0 without a message. The first list that fails is emptied and
// reported and ends the load, while the settings and the lists read before it stay, so a caller
// that gets 0 may hold a partly filled project.
int Project::Load(std::string_view projectFilePath, bool withLibrary) {
  if (!FileExists(projectFilePath)) return 0;
  // The project file (and every other settings file the lists name) is read once; each key below
  // is taken from what was read.
  plat::IniReadScope once;
  std::string file(projectFilePath);
  comment = ReadString("Comment", file);
  panel = ReadString("Panel", file);
  htColor = plat::GetProfileInt(file, kPage1, "HtColor", 0);
  compress = plat::GetProfileInt(file, kPage1, "Compress", 0);
  addProj = plat::GetProfileInt(file, kPage1, "AddProj", 0);
  SetFolder(ReadString("Dir", file));
  filePad = ReadString("FilePAD", file);
  filePlb = ReadString("FilePLB", file);
  fileFnc = ReadString("FileFNC", file);
  fileStr = ReadString("FileSTR", file);
  fileReg = ReadString("FileREG", file);
  gFont = ReadString("GFont", file);
  for (int i = 0; i < kOptions; ++i) ReadIniString(kPage2, OptionKey(i).c_str(), options[i], file);

  // Checked before a list file is touched, because the paths are built from these names. Clear
  // also empties name, so the project no longer counts as open.
  if (!IsValid()) {
    Clear(true);
    ShowFileError(msg::E105, file.c_str(), msg::WhyProjectFile);
    return 0;
  }
  // A project folder that cannot be read would show as a project without screens or lists: it is
  // named with the system's reason, and the project opens as its file describes it.
  if (const std::string refusal = plat::ReadRefusal(dir); !refusal.empty())
    ShowFolderError(msg::E003, dir.c_str(), refusal, msg::WhyFile);
  std::string path = RegistrationFilePath();
  if (!registrations.Load(path)) {
    registrations.Clear();
    ReportListFailure(msg::E106, path, msg::WhyRegistration);
    return 0;
  }
  path = TextFilePath();
  if (!texts.Load(path)) {
    texts.Clear();
    ReportListFailure(msg::E107, path, msg::WhyText);
    return 0;
  }
  // Without the flag the library index keeps what it held before the call.
  if (withLibrary && !filePlb.empty()) {
    path = LibraryFilePath();
    if (!library.Load(path)) {
      library.Clear();
      ReportListFailure(msg::E108, path, msg::WhyLibrary);
      return 0;
    }
    ReportUndecodedLibraryLines(path);
  }
  // Standard functions (0) and the user's (1) go into the same list, so a failure in the user's
  // file empties both.
  path = StandardFunctionFilePath();
  if (!functions.Load(path, 0)) {
    functions.Clear();
    ReportListFailure(msg::E109, path, msg::WhyStandardFunction);
    return 0;
  }
  if (!fileFnc.empty()) {
    path = UserFunctionFilePath();
    if (!functions.Load(path, 1)) {
      functions.Clear();
      ReportListFailure(msg::E110, path, msg::WhyUserFunction);
      return 0;
    }
  }
  path = BitmapPadFilePath();
  if (!bitmapPads.Load(path)) {
    bitmapPads.Clear();
    ReportListFailure(msg::E111, path, msg::WhyBitmapPad);
    return 0;
  }
  listingPath.clear();
  return 1;
}

// A failed write of the settings does not stop the lists from being saved, but makes the result 0.
// A failed list returns at once and leaves the lists after it unwritten.
int Project::Save(std::string_view projectFilePath) {
  std::string file(projectFilePath);
  // The project file's keys in one rewrite of the file.
  std::vector<plat::ProfileEntry> entries;
  auto put = [&](const char* section, const char* key, const std::string& value) {
    entries.push_back({section, key, OneLineValue(value)});
  };
  put(kPage1, "Comment", comment);
  put(kPage1, "Panel", panel);
  put(kPage1, "HtColor", std::to_string(htColor));
  put(kPage1, "Compress", compress ? "1" : "0");
  put(kPage1, "AddProj", addProj ? "1" : "0");
  // A folder that was given relative to the program folder stays so while it is unchanged.
  std::string stored = dir;
  // Resolved again because dir and libraryFolder are public and may have changed since SetFolder;
  // if the result differs from dir, the full folder is written.
  if (!dirStored_.empty() && ResolveFolder(dirStored_) == dir) stored = dirStored_;
  put(kPage1, "Dir", stored);
  put(kPage1, "FilePAD", filePad);
  put(kPage1, "FilePLB", filePlb);
  put(kPage1, "FileFNC", fileFnc);
  put(kPage1, "FileSTR", fileStr);
  put(kPage1, "FileREG", fileReg);
  put(kPage1, "GFont", gFont);
  for (int i = 0; i < kOptions; ++i) put(kPage2, OptionKey(i).c_str(), options[i]);
  const bool keys = plat::WriteProfileStrings(file, entries);

  if (!registrations.Save(RegistrationFilePath())) return 0;
  if (!texts.Save(TextFilePath())) return 0;
  if (!filePlb.empty() && !library.Save(LibraryFilePath())) return 0;
  // Only the user's functions are written; the standard function file is just read.
  if (!fileFnc.empty() && !functions.Save(UserFunctionFilePath(), 1)) return 0;
  if (!bitmapPads.Save(BitmapPadFilePath())) return 0;
  return keys ? 1 : 0;
}

namespace {
// A listing line: the text with its CR LF (added when the table's text lacks it).
std::string Line(std::string text) {
  // The length is tested first, since size() - 2 would wrap round for a text shorter than two
  // characters.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text;
}
}  // namespace

// Appends to out without emptying it.
int Project::FormatPropertyList(std::string& out, const PanelModelTable& table) const {
  out += Line(AppText(app_text::kPropertyTitle));
  std::string firstLine;
  CutAtCarriageReturn(firstLine, comment);
  std::string panelText;
  // For an unknown panel code FindModel gives -1, FormatModel then leaves panelText empty, and the
  // listing continues with an empty panel.
  table.FormatModel(panelText, table.FindModel(panel));
  out += Line(FormatText(AppText(msg::ProjectName), name.c_str()));
  out += Line(FormatText(AppText(msg::Comment3), firstLine.c_str()));
  out += Line(FormatText(AppText(msg::Panel), panelText.c_str()));
  out += Line(FormatText(AppText(msg::HalftoneColor), htColor));
  out += Line(FormatText(AppText(msg::CompressBitmap), AppText(compress ? app_text::kYes : app_text::kNo)));
  out += Line(FormatText(AppText(msg::ProjectFolder), dir.c_str()));
  out += Line(FormatText(AppText(msg::GlobalScreenPad), filePad.c_str()));
  out += Line(FormatText(AppText(msg::LibraryFile), filePlb.c_str()));
  out += Line(FormatText(AppText(msg::FunctionFile), fileFnc.c_str()));
  out += Line(FormatText(AppText(msg::TextFile), fileStr.c_str()));
  out += Line(FormatText(AppText(msg::RegistrationFile), fileReg.c_str()));
  for (int i = 0; i < table.GetCategoryCount(); ++i) {
    std::string label;
    table.GetCategoryLabel(label, i);
    // The table has at most nine categories, one fewer than kMaxSummary, so the bound on options
    // matters only if one of the two limits changes.
    int j = table.FindChoice(i < kOptions ? options[i] : std::string(), i);
    if (j < 0) return 0;
    out += Line(FormatText(AppText(app_text::kPropertyOption), label.c_str(), table.GetChoice(j, i)->text.c_str()));
  }
  return 1;
}
