/*
 * Gives the editor its path-based operations on files, folders and programs, and turns the
 * platform layer's answers into plain 1/0, bool or -1 results. Binary reads go through CQxFile,
 * which shows its own errors, so these routines add a report only for what it does not cover:
 * memory, whole-file saves, new copies and project folders. Whole-file writes meet in SaveWhole,
 * and copies that create their destination meet in CopyIntoNewFile. No state is kept between
 * calls. The one order callers must respect is BackupBeforeWrite ahead of writing the new file,
 * since it moves the old one away.
 */
#include "editor/common/file_routines.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

#include "editor/common/file_classes.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/ini.h"
#include "platform/base/path.h"
#include "platform/base/replace_file.h"

namespace {

constexpr uint32_t kFolderLabel = msg::Folder;        // "Folder:"
constexpr uint32_t kOr = msg::Or;                 // "or"

// Counts the closing null as well, hence the 257 characters a caller can get.
constexpr size_t kIniValueBuffer = 258;
// Must stay even: FileChecksum16 sums each block on its own, and an odd block would split a word
// between two sums.
constexpr int64_t kCopyBlock = 65536;
// PATH_MAX includes the closing null, so Make accepts at most one byte less.
constexpr size_t kMaxPath = PATH_MAX;

// Positions of the separators of a path that are not trail bytes of double-byte characters.
std::vector<size_t> SeparatorPositions(std::string_view path) {
  std::vector<size_t> out;
  // Steps by whole characters because in code pages such as Shift-JIS the second byte of a
  // character can be 5C hex, the code of the backslash. A plain byte search would cut a name in
  // two there.
  for (size_t i = 0; i < path.size(); i += plat::CharLength(path, i))
    if (plat::IsSeparator(path[i]) && plat::CharLength(path, i) == 1) out.push_back(i);
  return out;
}

// Looks at the first two bytes only, so "C:", "C:\P" and "C:A.PRO" all count as having a drive.
bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string WithSeparator(std::string_view folder) {
  std::string f(folder);
  // An empty folder stays empty, so a name appended to it remains relative instead of moving to
  // the root.
  if (!f.empty() && !EndsWithBackslash(f)) f += '/';
  return f;
}

int SaveWhole(std::span<const uint8_t> data, std::string_view path,
              plat::Durability durability = plat::Durability::Synced) {
  if (!plat::SaveFile(path, data, durability)) {
    // A string_view need not end in a null, so the path is copied to get a C string for the
    // message.
    ShowFileError(msg::E004, std::string(path).c_str(), msg::WhyFile);
    return 0;
  }
  return 1;
}

// Two paths that name one file, by spelling or by the file they reach.
bool SameFile(std::string_view a, std::string_view b) {
  // Comparing the spelling first also settles paths that do not exist yet, where there is no file
  // to compare.
  return plat::EqualsNoCase(plat::NativePath(a), plat::NativePath(b)) || plat::SameFile(a, b);
}

}  // namespace

// Example: "C:\P\A.PRO" gives "C:", "\P\", "A" and ".PRO". The parts are cleared first, so one
// object can be split again.
int PathParts::Split(std::string_view path) {
  try {
    drive.clear();
    dir.clear();
    fname.clear();
    ext.clear();
    std::string_view rest = path;
    if (HasDrive(rest)) {
      drive = std::string(rest.substr(0, 2));
      rest.remove_prefix(2);
    }
    std::vector<size_t> seps = SeparatorPositions(rest);
    // Positions count from behind the drive. In "\P\A.PRO" the separators are at 0 and 2, so the
    // name starts at 3; without a separator the folder is empty and the name starts at 0.
    size_t nameStart = seps.empty() ? 0 : seps.back() + 1;
    dir = std::string(rest.substr(0, nameStart));
    std::string_view name = rest.substr(nameStart);
    // Only the name is searched, so a dot in a folder name is not mistaken for the start of an
    // extension. The last dot decides: "A.B.PRO" has the extension ".PRO".
    size_t dot = name.rfind('.');
    // Without a dot, npos as the length takes the whole name.
    fname = std::string(name.substr(0, dot));
    if (dot != std::string_view::npos) ext = std::string(name.substr(dot));
    valid = 1;
    return 1;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

int PathParts::Make(std::string& out) const {
  try {
    std::string p = drive + dir;
    // A bare drive gets no separator: "C:" with "A.PRO" must become "C:A.PRO", because "C:/A.PRO"
    // would name the root instead of the drive's current folder.
    if (!p.empty() && !EndsWithBackslash(p) && !(p.size() == 2 && HasDrive(p))) p += '/';
    p += fname;
    if (!ext.empty() && ext[0] != '.') p += '.';
    p += ext;
    // The output is assigned only after this test, so a path that is too long leaves it unchanged.
    if (p.size() >= kMaxPath) return 0;
    out = std::move(p);
    return 1;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

int MakeBackupName(std::string& out, std::string_view path) {
  PathParts parts;
  if (!parts.Split(path)) return 0;
  // The size includes the dot, so 2 means at least one character that can be replaced.
  if (parts.ext.size() < 2) return 0;
  parts.ext.back() = '_';
  return parts.Make(out);
}

bool BackupBeforeWrite(std::string_view path) {
  std::string backup;
  if (!MakeBackupName(backup, path)) return false;
  // The old backup goes first to free its name for the rename that follows.
  if (plat::PathExists(backup) && !plat::RemoveFile(backup)) return false;
  if (plat::PathExists(path) && !plat::RenameFile(path, backup)) return false;
  return true;
}

bool WriteIniString(const char* section, const char* key, const char* value, std::string_view iniFile) {
  // The system keeps no cached copy of the file here, so no flush comes first.
  return plat::WriteProfileString(iniFile, section, key, value);
}

int ReadIniString(const char* section, const char* key, std::string& value, std::string_view iniFile) {
  try {
    value = plat::GetProfileString(iniFile, section, key, "", kIniValueBuffer);
    return 1;
  } catch (const std::bad_alloc&) {
    value.clear();
    ShowOutOfMemory();
    return 0;
  }
}

int ReadFileBytes(std::vector<uint8_t>& out, std::string_view path, uint32_t n, int64_t limit) {
  // Tested before opening, because Open would show E002 for a missing file and this case has to
  // stay silent.
  if (!plat::IsFile(path)) return 0;
  CQxFile f;
  if (!f.OpenBounded(path, CQxFile::modeRead, limit)) return 0;
  int64_t len = n;
  if (n == 0) {
    len = f.GetLength();
    if (len < 0) {
      f.Abort();
      return 0;
    }
  }
  try {
    // Sized before reading, so after a failed read the vector still holds len bytes. Callers must
    // go by the result, not by the size.
    out.assign(static_cast<size_t>(len), 0);
  } catch (const std::bad_alloc&) {
    f.Abort();
    ShowOutOfMemory();
    return 0;
  }
  // An empty file succeeds with an empty vector and without a read call.
  int ok = len == 0 ? 1 : f.ReadBytes(out.data(), static_cast<uint32_t>(len));
  // Nothing was written, so the file is closed without a message that could follow the read's own.
  f.Abort();
  return ok;
}

int ReadFileBytes(std::span<uint8_t> buffer, std::string_view path, uint32_t n) {
  if (!plat::IsFile(path)) return 0;
  CQxFile f;
  if (!f.Open(path, CQxFile::modeRead)) return 0;
  int64_t len = n;
  if (n == 0) len = f.GetLength();
  int ok = 0;
  // Bytes that do not fit give 0 with nothing read and no message: a 300-byte file with n = 0 and
  // a 256-byte buffer is refused here. The sign is tested before the cast, so a failed GetLength
  // is caught as -1.
  if (len >= 0 && static_cast<uint64_t>(len) <= buffer.size())
    ok = len == 0 ? 1 : f.ReadBytes(buffer.data(), static_cast<uint32_t>(len));
  f.Abort();
  return ok;
}

int WriteFileBytes(std::span<const uint8_t> data, std::string_view path) { return SaveWhole(data, path); }

int WriteScratchFileBytes(std::span<const uint8_t> data, std::string_view path) {
  return SaveWhole(data, path, plat::Durability::Unsynced);
}

// The bytes are taken as they stand, with no conversion of line ends or code page. File and text
// are both in memory for a moment, so a large file needs twice its size.
int ReadTextFile(std::string& out, std::string_view path, int64_t limit) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(bytes, path, 0, limit)) return 0;
  try {
    out.assign(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
  return 1;
}

int WriteTextFile(std::string_view text, std::string_view path) {
  return SaveWhole(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), path);
}

bool FileExists(std::string_view path) { return plat::PathExists(path); }

int64_t GetFileSizeByName(std::string_view path) {
  auto s = plat::GetFileStatus(path);
  return s ? s->size : -1;
}

int CompareModifyTimes(std::string_view pathA, std::string_view pathB) {
  auto a = plat::GetFileStatus(pathA);
  auto b = plat::GetFileStatus(pathB);
  // These three tests settle the unreadable cases before either status is dereferenced. Two
  // unreadable files compare as equal.
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  if (a->modified < b->modified) return -1;
  return a->modified > b->modified ? 1 : 0;
}

int FileChecksum16(uint16_t& sum, std::string_view path, bool littleEndian) {
  uint32_t total = 0;
  CQxFile f;
  if (!f.Open(path, CQxFile::modeRead)) {
    sum = 0;
    return 0;
  }
  int64_t len = f.GetLength();
  int ok = len >= 0 ? 1 : 0;
  // An empty file skips the loop and gives the sum 0 with the result 1.
  if (len > 0) {
    std::vector<uint8_t> buf;
    try {
      buf.resize(static_cast<size_t>(kCopyBlock));
    } catch (const std::bad_alloc&) {
      f.Abort();
      ShowOutOfMemory();
      sum = 0;
      return 0;
    }
    // A file of 150,000 bytes is read as 65,536, 65,536 and 18,928 bytes.
    for (int64_t left = len; left > 0 && ok;) {
      uint32_t n = static_cast<uint32_t>(left < kCopyBlock ? left : kCopyBlock);
      if (!f.ReadBytes(buf.data(), n)) {
        ok = 0;
        break;
      }
      // Each block has an even length except the last, so the words line up across blocks.
      total += Checksum16(std::span<const uint8_t>(buf.data(), n), littleEndian);
      left -= n;
    }
  }
  f.Abort();
  // Only the low 16 bits count, so a total of 1FFFE hex gives FFFE, and a wrap of the 32-bit total
  // does not disturb them. After a failed read this is the sum of the blocks before it.
  sum = static_cast<uint16_t>(total);
  return ok;
}

// Works from the current positions and leaves both files open, so the caller seeks before and
// closes after. Zero bytes count as done. After a failure, the blocks already written stay in the
// destination.
int CopyFileData(CQxFile& source, CQxFile& destination, int64_t n) {
  if (n < 0) return 0;
  std::vector<uint8_t> buf;
  try {
    buf.resize(static_cast<size_t>(kCopyBlock) + 4);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
  for (int64_t left = n; left > 0;) {
    uint32_t part = static_cast<uint32_t>(left < kCopyBlock ? left : kCopyBlock);
    if (!source.ReadBytes(buf.data(), part) || !destination.WriteBytes(buf.data(), part)) return 0;
    left -= part;
  }
  return 1;
}

namespace {

// Copies the next n bytes of an open source into a new destination file: 1, or 0 when the
// destination cannot be made or a read or write fails. The bytes go to a file of its own beside
// the destination, created exclusively and renamed over it, as a whole-file save writes: a
// symbolic link planted at the destination's name is replaced, never followed, and a failed copy
// leaves the destination as it was.
int CopyIntoNewFile(CQxFile& source, int64_t n, std::string_view destination) {
  plat::PendingFile dst;
  if (!dst.begin(destination, plat::Durability::Unsynced)) {
    ShowFileError(msg::E002, std::string(destination).c_str(), msg::WhyFile);
    return 0;
  }
  std::vector<uint8_t> buf;
  try {
    // Never larger than the data. With n = 0 the loop does not run, and the commit makes an empty
    // file.
    buf.resize(static_cast<size_t>(n < kCopyBlock ? n : kCopyBlock));
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
  for (int64_t left = n; left > 0;) {
    uint32_t part = static_cast<uint32_t>(left < kCopyBlock ? left : kCopyBlock);
    // A failed read returns at once because CQxFile has already shown E003. A failed write leaves
    // the loop instead, so that E004 is shown in one place, after the commit.
    if (!source.ReadBytes(buf.data(), part)) return 0;
    if (!dst.write(buf.data(), part)) break;
    left -= part;
  }
  if (!dst.commit()) {
    ShowFileError(msg::E004, std::string(destination).c_str(), msg::WhyFile);
    return 0;
  }
  return 1;
}

}  // namespace

int CopyFileKeepTime(std::string_view source, std::string_view destination) {
  if (SameFile(source, destination)) return 1;
  if (!plat::IsFile(source)) return 0;
  CQxFile src;
  if (!src.Open(source, CQxFile::modeRead)) return 0;
  int64_t len = src.GetLength();
  int ok = len >= 0 ? CopyIntoNewFile(src, len, destination) : 0;
  src.Abort();
  if (!ok) return 0;
  CFileStatus ss, ds;
  // Runs after the copy is in place, since writing it would give it new times. Reading the copy's
  // status confirms that it can be reached; its fields are then all replaced by the source's.
  if (!CQxFile::GetStatus(source, ss) || !CQxFile::GetStatus(destination, ds)) return 0;
  ds.ctime = ss.ctime;
  ds.mtime = ss.mtime;
  ds.atime = ss.atime;
  ds.size = ss.size;
  ds.attribute = ss.attribute;
  return CQxFile::SetStatus(destination, ds);
}

int AppendFileTo(std::string_view destination, std::string_view source) {
  if (SameFile(source, destination)) return 0;  // would read what it writes, without end
  CQxFile dst, src;
  if (!dst.Open(destination, CQxFile::modeWrite)) return 0;
  int ok = src.Open(source, CQxFile::modeRead);
  if (ok) {
    int64_t len = src.GetLength();
    // An empty source counts as done without touching the destination. Otherwise the seek comes
    // first, so that the copy lands behind the existing bytes.
    if (len < 0) ok = 0;
    else if (len > 0) ok = dst.Seek(0, CQxFile::end) >= 0 && CopyFileData(src, dst, len);
  }
  src.Abort();
  dst.Abort();
  return ok;
}

int CopyFileTail(std::string_view source, int64_t offset, std::string_view destination) {
  if (SameFile(source, destination)) return 0;
  CQxFile src;
  if (!src.Open(source, CQxFile::modeRead)) return 0;
  int64_t len = src.GetLength();
  int ok = 0;
  // The unsigned comparison also refuses a negative offset, which turns into a huge number. An
  // offset equal to the length is refused too, so the tail has at least one byte: offset 100 in a
  // 300-byte file copies 200.
  if (len >= 0 && static_cast<uint64_t>(offset) < static_cast<uint64_t>(len) &&
      src.Seek(offset, CQxFile::begin) >= 0)
    ok = CopyIntoNewFile(src, len - offset, destination);
  src.Abort();
  return ok;
}

int CopyFileHead(std::string_view source, int64_t n, std::string_view destination) {
  if (SameFile(source, destination)) return 0;
  CQxFile src;
  if (!src.Open(source, CQxFile::modeRead)) return 0;
  int64_t len = src.GetLength();
  // Unlike the tail, the head may be empty or the whole file: both n = 0 and n = len are accepted.
  int ok = len >= 0 && n >= 0 && n <= len ? CopyIntoNewFile(src, n, destination) : 0;
  src.Abort();
  return ok;
}

bool DeleteFileIfExists(std::string_view path) {
  if (!plat::PathExists(path)) return true;
  plat::RemoveFile(path);
  // The result comes from looking again, not from the removal, so a file that something else
  // removed meanwhile also counts as deleted.
  return !plat::PathExists(path);
}

int DeleteFolderFiles(std::string_view folder) {
  std::vector<std::string> names;
  // The listing leaves out hidden files and names beginning with a dot, so those stay in the
  // folder. A file that cannot be removed does not stop the rest.
  ListFolderFiles(names, folder, ".*");
  std::string base = WithSeparator(folder);
  for (const std::string& n : names) plat::RemoveFile(base + n);
  return 1;
}

bool RenameFile(std::string_view oldPath, std::string_view newPath) {
  if (!plat::PathExists(oldPath)) return false;
  return plat::RenameFile(oldPath, newPath);
}

int RemoveTrailingBackslash(std::string& out, std::string_view path) {
  std::string p(path);
  // "C:\P\" becomes "C:\P", while "/" and "C:\" stay whole, because without the separator they
  // would no longer name a root.
  if (EndsWithBackslash(p) && p.size() > 1 && !(p.size() == 3 && HasDrive(p))) p.pop_back();
  // The result is built in its own string, so path may be a view into out.
  out = std::move(p);
  return 1;
}

bool FolderExists(std::string_view path) {
  std::string p;
  RemoveTrailingBackslash(p, path);
  return !p.empty() && plat::IsFolder(p);
}

bool CheckFolderExists(std::string_view path) { return FolderExists(path); }

bool MakeFolder(std::string_view path) {
  if (FolderExists(path)) return true;
  std::string p;
  RemoveTrailingBackslash(p, path);
  plat::MakeFolder(p);
  // Asking again gives the right answer even when another program created the folder between the
  // two checks.
  return FolderExists(p);
}

bool RemoveFolder(std::string_view path) {
  std::string p;
  RemoveTrailingBackslash(p, path);
  if (!plat::PathExists(p)) return true;
  plat::RemoveFolder(p);
  return !plat::PathExists(p);
}

int ListFolderFiles(std::vector<std::string>& names, std::string_view folder, const char* pattern) {
  names.clear();
  auto entries = plat::ListFolder(folder);
  if (entries) ListFolderFiles(names, *entries, pattern);
  return 1;
}

void ListFolderFiles(std::vector<std::string>& names, const std::vector<plat::FolderEntry>& entries,
                     const char* pattern) {
  names.clear();
  // The pattern is only the part after the star: ".PRO" searches for "*.PRO".
  std::string wildcard = pattern ? std::string("*") + pattern : std::string("*.*");
  for (const plat::FolderEntry& e : entries) {
    if (e.attributes & (plat::kAttrFolder | plat::kAttrHidden | plat::kAttrSystem)) continue;
    if (e.name.empty() || e.name[0] == '.') continue;
    // The names are taken as the records keep them, in the code page.
    if (plat::MatchWildcard(wildcard, e.name)) names.push_back(plat::StoredName(e.name));
  }
}

int GetObjFolderPaths(std::string& objFolder, std::string& obj3Folder, std::string_view projectFolder) {
  std::string base = WithSeparator(projectFolder);
  objFolder = base + "OBJ/";
  obj3Folder = base + "OBJ3/";
  return 1;
}

int CreateProjectFolders(std::string_view projectFolder) {
  std::string obj, obj3;
  GetObjFolderPaths(obj, obj3, projectFolder);
  // The order matters: MakeFolder creates a single level, so the project folder must exist before
  // OBJ and OBJ3 can be made in it.
  if (MakeFolder(projectFolder) && MakeFolder(obj) && MakeFolder(obj3)) return 1;
  std::string middle = qxres::LoadString(kFolderLabel) + std::string(projectFolder) + qxres::LoadString(kOr) +
                       obj + qxres::LoadString(kOr) + obj3;
  ShowWarningIdsWithText(msg::E007, middle.c_str(), msg::WhyFolder);
  return 0;
}

void GetPathRoot(std::string_view path, std::string& root) {
  std::vector<size_t> seps = SeparatorPositions(path);
  // Only a path that opens with two separators names a server; a doubled separator further in is
  // just an empty element of an ordinary path.
  if (seps.size() >= 2 && seps[0] == 0 && seps[1] == 1) {
    // \\server\share\ : the root ends after the separator behind the share name, or is the
    // whole path when no separator follows the server or the share.
    root = std::string(seps.size() < 4 ? path : path.substr(0, seps[3] + 1));
    return;
  }
  if (seps.empty()) {
    root = std::string(path);
    return;
  }
  // "C:\P\A.PRO" gives "C:\" and "/home/x" gives "/". A relative "P\A.PRO" gives its first folder,
  // "P\".
  root = std::string(path.substr(0, seps[0] + 1));
}

long GetDiskFreeBytes(std::string_view path) {
  // The file system of the path itself: below one root several file systems may be mounted.
  auto free = plat::FreeBytes(path);
  if (!free) return -1;
  // The cap keeps the value within a 32-bit long: 5 GB free is given as 2,147,483,647.
  return *free > 2147483647ull ? 2147483647L : static_cast<long>(*free);
}

int GetShortPath(std::string& out, std::string_view path) {
  if (!plat::PathExists(path)) return 0;
  out = plat::StoredPath(plat::ResolvePath(path));
  return 1;
}

int StartProcessArgs(const char* program, const std::vector<std::string>& argv, ProcessInformation* info) {
  if (!program) return 0;
  size_t total = 0;
  // Adds one for the blank before each argument once something has been counted: "prog" and "a"
  // make 4 + 1 + 1 = 6.
  for (const std::string& a : argv) total += a.size() + (total ? 1 : 0);
  if (total > kMaxCommandLine) return 0;
  try {
    // Cleared before the start, so that a failed start does not leave the data of an earlier
    // process.
    if (info) *info = ProcessInformation{};
    plat::ProcessId id;
    if (!plat::SpawnProcess(program, argv, &id)) return 0;
    // With info, the process is the caller's to wait for or detach; without it, nobody could, so
    // it is detached here.
    if (info) info->process = id;
    else plat::DetachProcess(id);
    return 1;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

DesktopOpen OpenWithDesktop(const char* opener, const std::string& path, uint32_t waitMs) {
  const std::string program = plat::FindProgram(opener);
  if (program.empty() || !plat::PathExists(program)) return DesktopOpen::kNoOpener;
  const char* name = std::strrchr(opener, '/');
  plat::ProcessId id;
  // The program's own name is passed without its folder: "/usr/bin/xdg-open" becomes "xdg-open".
  if (!plat::SpawnProcess(program, {name ? name + 1 : opener, path}, &id)) return DesktopOpen::kFailed;
  constexpr uint32_t kPollMs = 20;
  // Tests before it sleeps, so even a wait of 0 catches an opener that has already ended. With
  // waitMs = 40 it tests at 0, 20 and 40 ms.
  for (uint32_t waited = 0;; waited += kPollMs) {
    int code = 0;
    if (plat::TryWaitProcess(id, &code)) return code == 0 ? DesktopOpen::kShown : DesktopOpen::kFailed;
    if (waited >= waitMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  // Still running after the wait: it is let go, so that it can outlive this call.
  plat::DetachProcess(id);
  return DesktopOpen::kShown;
}

int StartProcess(const char* program, const char* commandLine, ProcessInformation* info) {
  if (commandLine && std::string_view(commandLine).size() > kMaxCommandLine) return 0;
  try {
    std::vector<std::string> argv;
    if (commandLine) argv = plat::SplitCommandLine(commandLine);
    // Without a command line, or with one that holds no arguments, the program's path stands in as
    // argv[0].
    if (argv.empty() && program) argv.push_back(program);
    return StartProcessArgs(program, argv, info);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
}

namespace {

// Each row: the folder name (also its first code), then its further codes.
const char* const kLinkLibraryRows[] = {
    "10 1A", "11", "13 14 15 16 17 18", "19 12", "1B", "1C 1D", "20", "21", "22", "23", "24", "30 31",
    "40 44", "41", "42", "43", "50", "51", "52", "60", "61", "62", "63", "70", "71", "80", "81", "82",
    "90 91 92 93", "94", "95 96 97 98", "99", "A0", "A1", "B0", "C0", "C1", "C3", "C2", "C4", "C5",
    "D0", "BE", "BF", "E0 E2 E4 EA EB C6 C8 CA CB F2", "E1 E3 E5 EC C7 C9 CC F3", "E6 E7 E8 E9", "FD",
    "FE", "FF"};
// Must not be below the longest row, the ten codes beginning with E0, or the resize would cut
// codes off.
constexpr size_t kCodeSlots = 10;

std::string PanelSystemFolder(std::string_view programFolder) {
  return WithSeparator(programFolder) + "system/yrace";
}

}  // namespace

std::string LinkLibraryFolder(std::string_view option00) {
  for (const char* row : kLinkLibraryRows) {
    std::vector<std::string> codes;
    std::string_view r = row;
    while (!r.empty()) {
      size_t sp = r.find(' ');
      codes.emplace_back(r.substr(0, sp));
      r = sp == std::string_view::npos ? std::string_view() : r.substr(sp + 1);
    }
    // Unused slots of a row hold empty codes, and they take part in the comparison.
    codes.resize(kCodeSlots);
    // The first matching row wins and its first code is the folder: "12" gives "19" and "e4" gives
    // "E0". An empty option matches the unused slots of the first row and gives "10".
    for (const std::string& c : codes)
      if (plat::EqualsNoCase(c, option00)) return codes.front();
  }
  return {};
}

void FindPanelRuntime(std::string& out, std::string_view programFolder) {
  std::string p = PanelSystemFolder(programFolder) + "/YraCE.exe";
  out = plat::IsFile(p) ? plat::StoredPath(plat::ResolvePath(p)) : std::string();
}

void FindPanelLinkLibrary(std::string& out, std::string_view programFolder, std::string_view option00) {
  std::string p = PanelSystemFolder(programFolder);
  std::string folder = LinkLibraryFolder(option00);
  // A code without a row adds no sub-folder, so the library is then looked for directly in the
  // panel system folder.
  if (!folder.empty()) p += "/" + folder;
  p += "/QUELVO.dll";
  out = plat::IsFile(p) ? plat::StoredPath(plat::ResolvePath(p)) : std::string();
}
