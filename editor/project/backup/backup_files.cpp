/*
 * Works out which files a project backup or restore must copy, keeps the list files that travel
 * with them, and copies one file per call. BackupFileSet gathers project files from the source
 * folder and finds member files through the library index; RestoreFileSet reads the lists back
 * from the backup and checks their names. Both walk the CopyList order of project files, textures,
 * then bitmaps, and CopyCurrent advances only after success, so a failed file stays current.
 * SetFolders comes first, then the lists, then the copying. After a restore, UpdateRestoredProject
 * registers members at the destinations recorded while copying.
 */
#include "editor/project/backup/backup_files.h"

#include <unistd.h>

#include <unordered_map>

#include "editor/projectdata/library_index.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/project_names.h"
#include "editor/res/message_ids.h"
#include "model/member_file.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/ui/cursor.h"

namespace {

constexpr uint32_t kLibraryUpdatingFailed = msg::ErrorLibraryUpdatingFailed;
constexpr uint32_t kProjectUpdatingFailed = msg::ErrorProjectUpdatingFailed;
constexpr size_t kMaxLine = 2047;
constexpr int kMaxFields = 32;
constexpr uint32_t kDefaultTextureClass = 10000000;
constexpr uint32_t kDefaultBitmapClass = 100000;

// The lines of a text file without their line ends. False after the file class's report, or for a
// line longer than a reader takes.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (!ReadTextFile(text, path, plat::InputLimit(plat::InputKind::MemberList))) return false;
  size_t pos = 0;
  // A last line without a line end still counts, and a closing line end adds no empty line:
  // "a\r\nb" and "a\r\nb\r\n" both give a and b. Lines are appended, so callers pass an empty
  // vector.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Measured after the carriage return is removed, so 2047 bytes plus the line end are accepted
    // and 2048 are not. One long line fails the whole file.
    if (line.size() > kMaxLine) return false;
    lines.push_back(std::move(line));
  }
  return true;
}

bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() >= ext.size() && plat::EqualsNoCase(name.substr(name.size() - ext.size()), ext);
}

// Compares the beginning of the line alone, so a section heading is recognised even with more text
// behind it.
bool StartsNoCase(std::string_view line, std::string_view head) {
  return line.size() >= head.size() && plat::EqualsNoCase(line.substr(0, head.size()), head);
}

std::string FileNameOf(std::string_view path) { return plat::LeafOf(plat::NativePath(path)); }

// Translates the list kind into the library's own kind. Whatever is not kTextures becomes bitmaps,
// so callers must pass one of the two.
int LibraryKindOf(int listKind) { return listKind == UsedMemberList::kTextures ? kLibraryTextures : kLibraryBitmaps; }

// A folder's entries, read once, for finding many of its files: a name is judged as FileExists
// judges it (the entry of exactly that name, else the one entry that equals it without regard to
// case). What the listing cannot tell is asked of the file system as before: a link that reaches
// no file or an entry that is no file or folder, a name that several entries equal without regard
// to case, a name that is no plain element of the folder, a name the earlier disk form of a path
// may reach, and every name of a folder that is not there under exactly its given name or whose
// entries cannot be reached.
class FolderNames {
 public:
  // When the folder cannot be listed, plain_ stays false and Exists asks the file system for each
  // name.
  explicit FolderNames(const std::string& folder) : folder_(folder) {
    entries_ = plat::ListFolder(folder);
    if (!entries_) return;
    // One upper-case key can hold several entries, because a case-sensitive folder may contain
    // both a.pad and A.PAD.
    for (size_t i = 0; i < entries_->size(); ++i) index_[plat::UpperCase((*entries_)[i].name)].push_back(i);
    // The listing is trusted only if the folder resolves to exactly the path given and can be
    // searched. Listing needs read permission, but reaching an entry needs execute permission,
    // hence the access test.
    const std::string given = WithoutEndSeparator(plat::DiskPath(plat::NativePath(folder)));
    plain_ = !given.empty() && given == WithoutEndSeparator(plat::ResolvePath(folder)) &&
             ::access(given.c_str(), X_OK) == 0;
    given_ = given;
  }
  // The entries as plat::ListFolder gives them, or null when the folder cannot be read.
  const std::vector<plat::FolderEntry>* entries() const { return entries_ ? &*entries_ : nullptr; }

  // Answers from the listing where that is certain and otherwise falls back to FileExists, so the
  // result matches a direct query while most lookups avoid one.
  bool Exists(const std::string& name) const {
    const std::string path = folder_ + name;
    if (!plain_) return FileExists(path);
    const std::string native = plat::NativePath(path);
    const std::string disk = plat::DiskPath(native);
    const std::string leaf = plat::LeafOf(disk);
    // Catches names that lead elsewhere: with folder "/p/" and name "SUB/A.PAD" the parent is
    // "/p/SUB", which differs from given_, so the listing of "/p" says nothing about it.
    if (plat::EarlierDiskPath(native) != disk || plat::FolderOf(disk) != given_ || leaf.empty() || leaf == "." ||
        leaf == "..")
      return FileExists(path);
    auto named = index_.find(plat::UpperCase(leaf));
    if (named == index_.end()) return false;
    const plat::FolderEntry* entry = nullptr;
    for (size_t i : named->second)
      if ((*entries_)[i].name == leaf) entry = &(*entries_)[i];
    // An exact match wins. Without one, a single entry differing in case is accepted; with two or
    // more, entry stays null and the file system decides.
    if (!entry && named->second.size() == 1) entry = &(*entries_)[named->second.front()];
    return entry && !(entry->attributes & plat::kAttrSystem) ? true : FileExists(path);
  }

 private:
  // Stops at one character, so the root folder "/" is not reduced to an empty path.
  static std::string WithoutEndSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }
  std::string folder_, given_;
  std::optional<std::vector<plat::FolderEntry>> entries_;
  std::unordered_map<std::string, std::vector<size_t>> index_;
  bool plain_ = false;
};

}  // namespace

// Accepts names of 1 to 255 bytes that are a single path element. It steps by letters, not bytes:
// in the pair 0x95 0x5C the second byte belongs to a letter and passes, while a 0x5C standing
// alone is a backslash and is refused.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (size_t i = 0; i < name.size(); i += plat::CharLength(name, i)) {
    const auto c = static_cast<uint8_t>(name[i]);
    if (plat::CharLength(name, i) == 2) continue;  // a double-byte letter, whatever its second byte
    // A lead byte without a second byte that can follow it ("/", ":", a control byte, the end)
    // is no letter: the file system would get a replacement character in its place.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || plat::IsLeadByte(c)) return false;
  }
  return true;
}

std::string MemberFilePath(std::string_view programFolder, std::string_view memberText) {
  return ResolveMemberFile(programFolder, memberText);
}

FreeBytesQuery SystemFreeBytes() {
  return [](std::string_view folder) { return GetDiskFreeBytes(folder); };
}

// An empty result means the file is not there, which CheckCurrent reports as missing. A negative
// size from a failed measurement is a different case and does not count as missing.
SourceSizeQuery SystemSourceSize() {
  return [](const std::string& path) -> std::optional<int64_t> {
    if (!FileExists(path)) return std::nullopt;
    return GetFileSizeByName(path);
  };
}

// ---- UsedMemberList -------------------------------------------------------------------------

bool UsedMemberList::ReadUseFile(const std::string& path) {
  if (!FileExists(path)) return false;
  std::vector<std::string> lines;
  // Cleared after the existence test, so a file that is not there leaves the earlier names in
  // place, while one that cannot be read leaves both lists empty.
  textureNames.clear();
  bitmapNames.clear();
  if (!ReadLines(path, lines)) return false;
  // Lines before the first heading are ignored. [STR] is recognised so that its lines end the
  // previous section and are skipped instead of being taken as members.
  enum { kNone, kTex, kStr, kBmp } section = kNone;
  std::vector<std::string> fields;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (StartsNoCase(line, "[TEX]")) section = kTex;
    else if (StartsNoCase(line, "[STR]")) section = kStr;
    else if (StartsNoCase(line, "[BMP]")) section = kBmp;
    else if (section == kTex || section == kBmp) {
      // A member line must have exactly two fields, of which the second is the name. One malformed
      // line fails the call, though names read before it remain in the lists.
      if (SplitFields(fields, line, kMaxFields) != 2) return false;
      (section == kTex ? textureNames : bitmapNames).push_back(fields[1]);
    }
  }
  return true;
}

// Reads what ListFileText writes: a line such as "BRICK, BRICK.TEX" gives the name and the file,
// stored at the same position in two parallel lists. After a false result the lists may hold the
// lines before the bad one.
bool UsedMemberList::ReadListFile(const std::string& path, int kind) {
  if (kind != kTextures && kind != kBitmaps) return false;
  std::vector<std::string>& names = Names(kind);
  std::vector<std::string>& files = Files(kind);
  names.clear();
  files.clear();
  if (!FileExists(path)) return false;
  std::vector<std::string> lines;
  bool ok = ReadLines(path, lines);
  std::vector<std::string> fields;
  for (size_t i = 0; ok && i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (SplitFields(fields, lines[i], kMaxFields) != 2) {
      ok = false;
      break;
    }
    names.push_back(fields[0]);
    files.push_back(fields[1]);
  }
  // Done after a failure too, so the destinations stay as long as the names.
  Destinations(kind).resize(names.size());
  return ok;
}

std::string UsedMemberList::ListFileText(int kind) const {
  const auto& names = kind == kTextures ? textureNames : bitmapNames;
  const auto& files = kind == kTextures ? textureFiles : bitmapFiles;
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += names[i];
    text += ", ";
    // A name whose file has not been found keeps its line with an empty second field, so the
    // positions still agree.
    text += i < files.size() ? files[i] : std::string();
    text += "\r\n";
  }
  return text;
}

bool UsedMemberList::WriteListFile(const std::string& path, int kind) const {
  if (kind != kTextures && kind != kBitmaps) return false;
  return WriteTextFile(ListFileText(kind), path) != 0;
}

// ---- CopyList -------------------------------------------------------------------------------

size_t CopyList::PhaseLength() const {
  // The finished phase has length 0, which is also what makes GetCurrentPaths and HasMore reject
  // an index beyond the end.
  switch (phase_) {
    case CopyPhase::kProjectFiles: return projectFiles.size();
    case CopyPhase::kTextures: return textureNames.size();
    case CopyPhase::kBitmaps: return bitmapNames.size();
    default: return 0;
  }
}

bool CopyList::HasMore() const {
  return phase_ != CopyPhase::kDone && static_cast<size_t>(index_) < PhaseLength();
}

// Steps to the next file and changes phase at the end of a list. With two project files, no
// textures and one bitmap, the position goes from project file 0 to 1, then to bitmap 0, then to
// done. An empty bitmap list needs no special case: its length of 0 makes HasMore false.
void CopyList::Advance() {
  ++index_;
  if (static_cast<size_t>(index_) < PhaseLength()) return;
  switch (phase_) {
    case CopyPhase::kProjectFiles:
      phase_ = textureNames.empty() ? CopyPhase::kBitmaps : CopyPhase::kTextures;
      break;
    case CopyPhase::kTextures: phase_ = CopyPhase::kBitmaps; break;
    default: phase_ = CopyPhase::kDone; break;
  }
  index_ = 0;
}

// ---- BackupFileSet --------------------------------------------------------------------------

BackupFileSet::BackupFileSet(const Project& project, std::string programFolder)
    : freeBytes(SystemFreeBytes()),
      sourceSize(SystemSourceSize()),
      project_(project),
      program_(std::move(programFolder)) {}

// Both folders must end with a separator, because file names are appended to them directly. The
// call also rewinds, so it begins a new run.
void BackupFileSet::SetFolders(const std::string& destinationFolder, const std::string& sourceFolder,
                               bool withMembers) {
  destination_ = destinationFolder;
  source_ = sourceFolder;
  withMembers_ = withMembers;
  // A set used again for a backup without members must not copy the members of an earlier run.
  if (!withMembers) {
    for (int kind : {kTextures, kBitmaps}) {
      Names(kind).clear();
      Files(kind).clear();
    }
  }
  Rewind();
}

// Lists the project's files in copy order and quietly leaves out those that do not exist. The
// folder is read once up front because the loop over screen numbers may look up many names.
bool BackupFileSet::CollectProjectFiles() {
  projectFiles.clear();
  const FolderNames folder(source_);
  auto add = [this, &folder](const std::string& name) {
    if (!name.empty() && folder.Exists(name)) projectFiles.push_back(name);
  };
  add(project_.fileStr);
  add(project_.fileReg);
  add(project_.name + ".BPL");
  // The font may lie outside the source folder, so it is tested at its own path and only its file
  // name enters the list. GetCurrentPaths finds the way back to it by the .F16 extension.
  if (!project_.gFont.empty() && FileExists(MemberFilePath(program_, project_.gFont)))
    projectFiles.push_back(FileNameOf(project_.gFont));
  if (!project_.filePad.empty()) add(project_.filePad + ".PAD");
  for (int n = 1; n <= kMaxScreenNumber; ++n) {
    std::string screen;
    if (project_.registrations.GetName(screen, n, 0) && !screen.empty()) add(screen + ".PAD");
  }
  for (const char* pattern : {".SH?", ".S6?"}) {
    std::vector<std::string> found;
    if (folder.entries()) ListFolderFiles(found, *folder.entries(), pattern);
    projectFiles.insert(projectFiles.end(), found.begin(), found.end());
  }
  return true;
}

std::string BackupFileSet::ProjectListText() const {
  std::string list;
  for (const std::string& f : projectFiles) list += f + "\r\n";
  return list;
}

// Fills the files in parallel with the names. One name unknown to the library index fails the
// whole kind, and the entries after it stay empty.
bool BackupFileSet::FindMemberFiles(int kind) {
  const std::vector<std::string>& names = Names(kind);
  std::vector<std::string>& files = Files(kind);
  files.assign(names.size(), std::string());
  for (size_t i = 0; i < names.size(); ++i) {
    std::string text;
    if (!project_.library.GetMemberText(text, names[i], LibraryKindOf(kind))) return false;
    files[i] = FileNameOf(text);
  }
  return true;
}

// Collects before writing, so the project list names the same files that the copy loop then walks
// through. Without members the texture and bitmap lists are not written.
bool BackupFileSet::WriteListFiles() {
  plat::WaitCursor wait;
  if (!CollectProjectFiles()) return false;
  bool ok = WriteTextFile(ProjectListText(), destination_ + kProjectListFile) != 0;
  if (!ok || !withMembers_) return ok;
  for (int kind : {kTextures, kBitmaps}) {
    ok = FindMemberFiles(kind) &&
         WriteListFile(destination_ + (kind == kTextures ? kTextureListFile : kBitmapListFile), kind);
    if (!ok) break;
  }
  return ok;
}

// Gives the contents of the list files in memory instead of writing them. With collect false it
// uses the project files of an earlier collection. After a false result, files may already hold
// some of the texts.
bool BackupFileSet::ListFileTexts(std::vector<std::pair<std::string, std::string>>& files, bool collect) {
  plat::WaitCursor wait;
  files.clear();
  if (collect && !CollectProjectFiles()) return false;
  files.emplace_back(kProjectListFile, ProjectListText());
  if (!withMembers_) return true;
  for (int kind : {kTextures, kBitmaps}) {
    if (!FindMemberFiles(kind)) return false;
    files.emplace_back(kind == kTextures ? kTextureListFile : kBitmapListFile, ListFileText(kind));
  }
  return true;
}

// Plans a backup without copying: it collects the lists, then walks the positions to record the
// path pairs. It rewinds before and after, so calling it during a copy would lose the current
// position.
bool BackupFileSet::PlanCopies(std::string& lists, std::vector<std::pair<std::string, std::string>>& copies) {
  if (!CollectProjectFiles()) return false;
  lists = ProjectListText();
  if (withMembers_) {
    for (int kind : {kTextures, kBitmaps}) {
      if (!FindMemberFiles(kind)) return false;
      // A zero byte separates the lists, giving project list, zero, textures, zero, bitmaps. The
      // string must therefore be handled with its length, not as a C string.
      lists += '\0' + ListFileText(kind);
    }
  }
  copies.clear();
  Rewind();
  bool ok = true;
  while (ok && HasMore()) {
    std::string source, destination;
    ok = GetCurrentPaths(source, destination);
    // The pair is stored even when its paths could not be found, so after a false result the last
    // entry is not usable.
    copies.emplace_back(std::move(source), std::move(destination));
    Advance();
  }
  Rewind();
  return ok;
}

bool BackupFileSet::GetCurrentPaths(std::string& source, std::string& destination) const {
  // True with both paths untouched: the end of the run is no error. CopyCurrent tests for this
  // phase itself before it uses the paths.
  if (phase_ == CopyPhase::kDone) return true;
  if (index_ < 0 || static_cast<size_t>(index_) >= PhaseLength()) return false;
  const auto i = static_cast<size_t>(index_);
  if (phase_ == CopyPhase::kProjectFiles) {
    const std::string& file = projectFiles[i];
    // An .F16 file is copied from the project's font path when one is set, not from the source
    // folder. Its destination is built like that of other project files.
    source = HasExtension(file, ".F16") && !project_.gFont.empty() ? MemberFilePath(program_, project_.gFont)
                                                                     : source_ + file;
    destination = destination_ + file;
    return true;
  }
  const int kind = phase_ == CopyPhase::kTextures ? kTextures : kBitmaps;
  const auto& names = kind == kTextures ? textureNames : bitmapNames;
  const auto& files = kind == kTextures ? textureFiles : bitmapFiles;
  std::string text;
  if (!project_.library.GetMemberText(text, names[i], LibraryKindOf(kind))) return false;
  source = MemberFilePath(program_, text);
  // Uses the name from the list file where there is one, so that a restore finds the file on the
  // medium under the name it reads.
  destination = destination_ + (i < files.size() ? files[i] : FileNameOf(text));
  return true;
}

// Compares the current file with the free space and changes nothing. A file of 1000 bytes fits
// into exactly 1000 free bytes but not into 999. Free space that cannot be determined counts as
// too little, so the user is asked for a medium instead of risking a partial copy.
BackupFileSet::Fit BackupFileSet::CheckCurrent() const {
  std::string source, destination;
  const bool known = GetCurrentPaths(source, destination);
  std::optional<int64_t> size;
  // The size stays empty when no path was found, so a member unknown to the index is reported as
  // missing just like an absent file.
  if (known) size = (sourceSize ? sourceSize : SystemSourceSize())(source);
  if (!size) {
    ShowWarningIdsWithText(msg::E245, source.c_str(), msg::WhyLibraryFileMissing);
    return Fit::kMissing;
  }
  const long free = freeBytes ? freeBytes(destination_) : -1;
  return *size >= 0 && free >= 0 && *size <= free ? Fit::kFits : Fit::kNoSpace;
}

bool BackupFileSet::CopyCurrent() {
  std::string source, destination;
  if (phase_ == CopyPhase::kDone || !GetCurrentPaths(source, destination)) return false;
  if (!CopyFileKeepTime(source, destination)) return false;
  // Reached after a successful copy only, so the same file can be tried again after a failure.
  Advance();
  return true;
}

// ---- RestoreFileSet -------------------------------------------------------------------------

RestoreFileSet::RestoreFileSet(ProgramFolders folders) : folders_(std::move(folders)) {}

// The index pointer is kept, not owned, and may be null: members then go to the default folders,
// and registering them fails.
void RestoreFileSet::SetFolders(const std::string& projectFolder, const std::string& backupFolder,
                                const std::string& projectName, LibraryIndex* libraryIndex, uint32_t colorBits) {
  project_ = projectFolder;
  backup_ = backupFolder;
  name_ = projectName;
  library_ = libraryIndex;
  colorBits_ = colorBits;
  Rewind();
}

// The project list is required, while a missing texture or bitmap list means that the backup has
// no members of that kind. After a false result the lists may still be filled, so the caller must
// not start copying from them.
bool RestoreFileSet::ReadListFiles() {
  plat::WaitCursor wait;
  const std::string list = backup_ + kProjectListFile;
  if (!FileExists(list)) return false;
  projectFiles.clear();
  std::vector<std::string> lines;
  if (!ReadLines(list, lines)) return false;
  for (std::string& line : lines)
    if (!line.empty()) projectFiles.push_back(std::move(line));
  bool ok = true;
  for (int kind : {kTextures, kBitmaps}) {
    // Cleared even when an earlier kind has failed, so entries from a backup read before do not
    // survive.
    Names(kind).clear();
    Files(kind).clear();
    Destinations(kind).clear();
    const std::string path = backup_ + (kind == kTextures ? kTextureListFile : kBitmapListFile);
    if (ok && FileExists(path)) ok = ReadListFile(path, kind) && Names(kind).size() == Files(kind).size();
  }
  // Names come from the medium: each must stay inside the folder it is copied into, and a member
  // name must be one the library index can hold.
  for (const std::string& f : projectFiles) ok = ok && IsPlainFileName(f);
  for (int kind : {kTextures, kBitmaps}) {
    for (const std::string& f : Files(kind)) ok = ok && IsPlainFileName(f);
    for (const std::string& n : Names(kind)) ok = ok && IsValidBaseName(n);
  }
  return ok;
}

// Unlike the backup version this one is not const: it records the destination of each member,
// which RegisterMembers later enters in the index.
bool RestoreFileSet::GetCurrentPaths(std::string& source, std::string& destination) {
  if (phase_ == CopyPhase::kDone) return true;
  if (index_ < 0 || static_cast<size_t>(index_) >= PhaseLength()) return false;
  const auto i = static_cast<size_t>(index_);
  if (phase_ == CopyPhase::kProjectFiles) {
    source = backup_ + projectFiles[i];
    destination = project_ + projectFiles[i];
    return true;
  }
  const int kind = phase_ == CopyPhase::kTextures ? kTextures : kBitmaps;
  const std::string& file = Files(kind)[i];
  source = backup_ + file;
  std::string text;
  // A member the library already knows is restored over its present file, wherever that lies. A
  // new one goes to the folder for its kind and colour depth: BRICK.TEX with 8 colour bits goes to
  // TEX/, with 1 bit to TEXM/.
  if (library_ && library_->GetMemberText(text, Names(kind)[i], LibraryKindOf(kind)) && !text.empty()) {
    // The member's file as the file system names it, held in the code page like every other
    // path here: the index stores it again from this form.
    destination = plat::StoredPath(MemberFilePath(folders_.program, text));
  } else {
    const char* sub = kind == kTextures ? (colorBits_ == 1 ? "TEXM/" : "TEX/") : (colorBits_ == 1 ? "BMPM/" : "BMP/");
    destination = folders_.library + sub + file;
  }
  std::vector<std::string>& destinations = Destinations(kind);
  // The record may be shorter than the name list, so it is extended before the entry is written.
  if (destinations.size() <= i) destinations.resize(Names(kind).size());
  destinations[i] = destination;
  return true;
}

// Lets a caller test whether the current file is on the medium before copying. It goes through
// GetCurrentPaths, so for a member it also records the destination.
bool RestoreFileSet::CurrentSourceExists() {
  std::string source, destination;
  return GetCurrentPaths(source, destination) && FileExists(source);
}

bool RestoreFileSet::CopyCurrent() {
  std::string source, destination;
  if (phase_ == CopyPhase::kDone || !GetCurrentPaths(source, destination)) return false;
  // A fresh program folder may not have its member folders yet.
  if (phase_ != CopyPhase::kProjectFiles) {
    const std::string folder = plat::FolderOf(destination);
    // Applies to members alone; the project folder must already exist when the project files are
    // copied.
    if (!FolderExists(folder) && !MakeFolder(folder)) return false;
  }
  if (!CopyFileKeepTime(source, destination)) return false;
  Advance();
  return true;
}

// Looks for the .F16 entry that the backup added for the project's font. The first match is taken,
// and name is left alone when there is none.
bool RestoreFileSet::FindExternalCharacterFile(std::string& name) const {
  for (const std::string& f : projectFiles) {
    if (HasExtension(f, ".F16")) {
      name = f;
      return true;
    }
  }
  return false;
}

// Registers the restored members of one kind; false when the update must stop at once (the index
// has no class of the kind, or a member it reports cannot be fetched). A failed store clears ok.
bool RestoreFileSet::RegisterMembers(int kind, uint32_t preferredClass, bool& ok) {
  const int libKind = LibraryKindOf(kind);
  // Tested before the names are looked at, so a library without a class of this kind stops the
  // update even if there is nothing to register.
  if (!library_ || library_->GetClassCount(libKind) < 1) return false;
  uint32_t defaultClass = preferredClass;
  // The preferred class is used if the library has it, otherwise the first class of the kind.
  if (!library_->HasClass(preferredClass, libKind)) {
    const LibraryClass* first = library_->GetClassAt(0, libKind);
    if (!first) return false;
    defaultClass = first->number;
  }
  const std::vector<std::string>& names = Names(kind);
  const std::vector<std::string>& destinations = Destinations(kind);
  for (size_t i = 0; i < names.size(); ++i) {
    uint32_t cls = defaultClass;
    if (library_->HasMember(names[i], libKind)) {
      const LibraryMember* m = library_->FindMember(names[i], libKind);
      if (!m) return false;
      // A member already in the library keeps its class; the default applies to new members.
      cls = m->classNumber;
    }
    const std::string file = i < destinations.size() ? destinations[i] : std::string();
    // A failed store is noted in ok and the loop goes on, so the remaining members are still
    // registered.
    if (!library_->PutMember(names[i], cls, StoredMemberText(folders_.program, file), libKind)) ok = false;
  }
  return true;
}

// Runs after the copying, in a fixed order: the project's own settings first, then the library,
// then the build folders. An early failure returns before the later steps and leaves the earlier
// ones in effect.
bool RestoreFileSet::UpdateRestoredProject(uint32_t& messageId) {
  const std::string projectFile = folders_.system + name_ + ".PRO";
  if (!WriteIniString("Page 1", "Dir", StoredProjectFolder(folders_.program, project_).c_str(), projectFile)) {
    messageId = kProjectUpdatingFailed;
    return false;
  }
  std::string font;
  // The font was copied into the project folder, so its entry must point there and no longer at
  // the path it had when the backup was made.
  if (FindExternalCharacterFile(font) && !WriteIniString("Page 1", "GFont", (project_ + font).c_str(), projectFile)) {
    messageId = kProjectUpdatingFailed;
    return false;
  }
  bool ok = true;
  // Bitmaps are not registered once the textures have stopped the update.
  if (!RegisterMembers(kTextures, kDefaultTextureClass, ok) || !RegisterMembers(kBitmaps, kDefaultBitmapClass, ok)) {
    messageId = kLibraryUpdatingFailed;
    return false;
  }
  std::string obj, obj3;
  GetObjFolderPaths(obj, obj3, project_);
  // Build outputs lying in these folders do not come from the restored files, so they are deleted.
  // This also happens when a single member could not be stored; that failure is reported
  // afterwards.
  DeleteFolderFiles(obj);
  DeleteFolderFiles(obj3);
  messageId = ok ? 0 : kLibraryUpdatingFailed;
  return ok;
}
