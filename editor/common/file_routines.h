#pragma once
// Routines through which the editor touches the file system and other programs: backup names and
// the rename-before-rewrite rule of the project's list files, INI values, whole-file reads and
// writes, copies, deletes and renames, folders, disk space, folder listings, a whole-file word sum,
// the start of a separate program and the panel-side files. Binary access goes through CQxFile,
// which reports its own open, read, write and close failures (E002-E005); these routines then just
// give 0. Paths take "\" or "/" as separators; the folders built here end with "/".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/process.h"

class CQxFile;
namespace plat {
struct FolderEntry;
}

// A path split into drive ("C:" or empty), folder (with its closing separator), file title and
// extension (with its dot).
struct PathParts {
  std::string drive;
  std::string dir;
  std::string fname;
  std::string ext;
  uint32_t valid = 0;  // 1 after a split

  int Split(std::string_view path);
  // The parts joined again: 1, or 0 when the path would be too long for the system.
  int Make(std::string& out) const;
};

// The path with the last character of its extension replaced by "_" (A.PRO -> A.PR_): 1; 0 when
// the extension is missing or only a dot.
int MakeBackupName(std::string& out, std::string_view path);
// Removes the old backup and moves the file to its backup name: true when the file may now be
// written anew (also when neither exists); false without a backup name or when a step fails.
bool BackupBeforeWrite(std::string_view path);

bool WriteIniString(const char* section, const char* key, const char* value, std::string_view iniFile);
// The value (at most 257 characters, empty when missing): 1; 0 with an empty value after the
// out-of-memory report.
int ReadIniString(const char* section, const char* key, std::string& value, std::string_view iniFile);

// The first n bytes of the file, or the whole file for n = 0: 1; 0 silently when the file does not
// exist, 0 after the file class's report otherwise. With a limit (not -1), a file of more bytes is
// refused by its size before anything is read (E002 with the path and the bound).
int ReadFileBytes(std::vector<uint8_t>& out, std::string_view path, uint32_t n = 0, int64_t limit = -1);
// The same into a buffer of the caller; the bytes to read must fit it.
int ReadFileBytes(std::span<uint8_t> buffer, std::string_view path, uint32_t n);
// Writes the bytes as the whole file (through a temporary file, so a failed write keeps the old
// one): 1, or 0 after E004.
int WriteFileBytes(std::span<const uint8_t> data, std::string_view path);
// The same for a scratch file that is read back at once and made again by the next run: it takes
// its name without waiting for the disk.
int WriteScratchFileBytes(std::span<const uint8_t> data, std::string_view path);
int ReadTextFile(std::string& out, std::string_view path, int64_t limit = -1);
int WriteTextFile(std::string_view text, std::string_view path);
bool FileExists(std::string_view path);
// Size in bytes, -1 when the file does not exist.
int64_t GetFileSizeByName(std::string_view path);
// -1 when a was modified before b, 0 at the same time, 1 later; a file whose status cannot be read
// counts as older than any other.
int CompareModifyTimes(std::string_view pathA, std::string_view pathB);
// The word sum of the whole file: 1, or 0; the sum is written in every case.
int FileChecksum16(uint16_t& sum, std::string_view path, bool littleEndian);

// Copies n bytes from the source's position to the destination's position in 64 KB blocks.
int CopyFileData(CQxFile& source, CQxFile& destination, int64_t n);
// Copies a file and gives the copy the source's times and attributes; equal paths count as done.
int CopyFileKeepTime(std::string_view source, std::string_view destination);
// Appends the whole source to the existing destination.
int AppendFileTo(std::string_view destination, std::string_view source);
// Creates the destination from what follows the offset in the source (offset below the length).
int CopyFileTail(std::string_view source, int64_t offset, std::string_view destination);
// Creates the destination from the first n bytes of the source (n not above the length).
int CopyFileHead(std::string_view source, int64_t n, std::string_view destination);
bool DeleteFileIfExists(std::string_view path);
// Removes every plain file of the folder: 1.
int DeleteFolderFiles(std::string_view folder);
// True when the old file existed and now has the new name (an existing new name is not replaced).
bool RenameFile(std::string_view oldPath, std::string_view newPath);

// The path without one trailing separator, unless it follows a drive colon or is the root: 1.
int RemoveTrailingBackslash(std::string& out, std::string_view path);
bool FolderExists(std::string_view path);
bool CheckFolderExists(std::string_view path);
// True when the folder exists afterwards (one level is created).
bool MakeFolder(std::string_view path);
// True when the folder is gone afterwards (it must be empty).
bool RemoveFolder(std::string_view path);
// Names of the plain files of the folder that match "*" + pattern ("*.*" without one); hidden
// files, folders and names beginning with "." are left out: 1 (an empty list for a missing folder).
int ListFolderFiles(std::vector<std::string>& names, std::string_view folder, const char* pattern);
// The same names from a listing of the folder already read (plat::ListFolder's entries).
void ListFolderFiles(std::vector<std::string>& names, const std::vector<plat::FolderEntry>& entries,
                     const char* pattern);
// The project folder plus "OBJ/" and plus "OBJ3/": 1.
int GetObjFolderPaths(std::string& objFolder, std::string& obj3Folder, std::string_view projectFolder);
// Creates the project folder and its OBJ and OBJ3 folders: 1, or 0 after E007.
int CreateProjectFolders(std::string_view projectFolder);
// The root of the path: "\\SRV\SHARE\" for a network path (a doubled separator at its start),
// otherwise everything up to and including the first separator, or the whole path without one.
void GetPathRoot(std::string_view path, std::string& root);
// Free bytes on the file system of the path, at most 2,147,483,647; -1 when the system cannot tell.
long GetDiskFreeBytes(std::string_view path);
// The path of an existing file or folder as the system spells it (names here have no separate
// short form), in the form the programs hold paths (code page): 1; 0 with the output unchanged
// when it does not exist.
int GetShortPath(std::string& out, std::string_view path);

// What StartProcess gives back of a started program.
struct ProcessInformation {
  plat::ProcessId process;
};

constexpr size_t kMaxCommandLine = 1025;

// Starts the program with the command line split into arguments (the first one is the program's
// own name; no shell is involved), in the caller's environment and working folder. Non-zero when
// started; 0 without trying for a command line over 1,025 characters. Without a place for the
// information the process runs on its own.
int StartProcess(const char* program, const char* commandLine, ProcessInformation* info);
// The same with the arguments given one by one (argv[0] included); the same length limit applies
// to their total with a blank between them. The program's path is held as the programs hold
// paths (plat::SpawnProcess resolves it); a path among the arguments is given as the file system
// names it (plat::ResolvePath), so that the program started finds its file.
int StartProcessArgs(const char* program, const std::vector<std::string>& argv, ProcessInformation* info);
// What became of a document handed to the desktop's opener.
enum class DesktopOpen {
  kShown,     // the opener succeeded, or still runs after the wait (it shows the document itself)
  kFailed,    // it ended with a failure within the wait, or could not be started
  kNoOpener,  // there is no such program
};
// Opens a document with the desktop's program for it: `opener` (normally "xdg-open", looked up on
// PATH when it names no folder) given the path, and waited for at most waitMs.
DesktopOpen OpenWithDesktop(const char* opener, const std::string& path, uint32_t waitMs);

// The panel runtime program below the program folder ("system/yrace/YraCE.exe") when it exists,
// else empty.
void FindPanelRuntime(std::string& out, std::string_view programFolder);
// The panel-side link library for the project's first connection option ("Option00") when it
// exists, else empty.
void FindPanelLinkLibrary(std::string& out, std::string_view programFolder, std::string_view option00);
// The sub-folder of the link library for a connection option, empty when no row has its code.
std::string LinkLibraryFolder(std::string_view option00);
