#pragma once
// Files and folders: an unbuffered binary file, file status with times and attributes, free space,
// folder listing and whole-file save through a temporary file and rename. Every path goes through
// ResolvePath, so existing names are found without regard to case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace plat {

enum class OpenMode {
  Read,       // an existing file, reading
  Write,      // an existing file, writing
  ReadWrite,  // an existing file, both
  Create,     // created or truncated, writing
  CreateReadWrite,  // created or truncated, both
  WriteNoLink,      // an existing plain file, writing; a symbolic link at the name is refused
  CreateNew,        // a new plain file, writing; refused when any file or link holds the name
  AppendOwn,        // the plain file of this one name and of this user, appending; made when
                    // missing, and made anew in place of anything else at the name (a symbolic
                    // link, a second name of another file, another user's file, a pipe)
};

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // With a limit (not -1), an existing file of more bytes is refused by its size before anything
  // is read (error(): TooLargeText).
  bool open(std::string_view path, OpenMode mode, int64_t limit = -1);
  bool isOpen() const { return fd_ >= 0; }
  // The native path of the open file (after case resolution).
  const std::string& path() const { return path_; }

  // Reads up to n bytes; got receives the count read (less than n only at the end of the file).
  bool read(void* buf, size_t n, size_t* got);
  bool write(const void* buf, size_t n);
  // The new position, or -1.
  int64_t seek(int64_t offset, SeekOrigin origin);
  int64_t length();
  // The length the file had when it was opened (no further status call).
  int64_t lengthAtOpen() const { return lengthAtOpen_; }
  // False once the open file has been removed from its folder (or on a failure).
  bool isLinked();
  // Closes and reports a failure of the close itself.
  bool close();
  // Closes and ignores every failure.
  void abort();

  // The text of the last failure.
  const std::string& error() const { return error_; }

 private:
  bool fail();
  int fd_ = -1;
  int64_t lengthAtOpen_ = -1;
  std::string path_;
  std::string error_;
};

// File attributes, with the bit values the editor's status records use.
enum : uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrFolder = 0x10,
  kAttrArchive = 0x20,
};

// Nanoseconds since 1970-01-01 UTC.
using FileTime = int64_t;

struct FileStatus {
  int64_t size = 0;
  FileTime created = 0;  // birth time where the file system keeps one, else the change time
  FileTime modified = 0;
  FileTime accessed = 0;
  uint32_t attributes = 0;
};

std::optional<FileStatus> GetFileStatus(std::string_view path);
// Sets the access and modification times and the read-only attribute (a creation time cannot be
// set here and is ignored).
bool SetFileStatus(std::string_view path, const FileStatus& status);
bool SetFileTimes(std::string_view path, FileTime accessed, FileTime modified);

bool PathExists(std::string_view path);
// True when both paths reach one existing file.
bool SameFile(std::string_view a, std::string_view b);
bool IsFile(std::string_view path);
bool IsFolder(std::string_view path);
// True when the name itself is a symbolic link (whether or not its target exists).
bool IsSymbolicLink(std::string_view path);

// Free bytes for an unprivileged user on the file system that holds the path (the nearest
// existing folder above it when it does not exist).
std::optional<uint64_t> FreeBytes(std::string_view path);

// Synced: the data reaches the disk before the rename (the user's own files). Unsynced: for files
// a program can make again from its inputs and whose records tell a file that a crash of the
// system left short or old (a build's intermediate outputs); the rename is as atomic, only the
// wait for the disk is left out.
enum class Durability { Synced, Unsynced };
// Writes the whole file through a temporary file in the same folder and a rename, so a failure
// leaves the old file as it was. Keeps the permissions of a file it replaces. The temporary file is
// locked until the rename; temporaries of earlier saves of the same file that no save holds (a save
// killed part-way) are removed.
Result<bool> SaveFile(std::string_view path, std::span<const uint8_t> data,
                      Durability durability = Durability::Synced);
// Writes every change of the file system that holds the path to the disk.
bool SyncFileSystemOf(std::string_view path);
// The whole file; with a limit (not -1), a file of more bytes is refused before it is read.
Result<std::vector<uint8_t>> LoadFile(std::string_view path, int64_t limit = -1);

bool RemoveFile(std::string_view path);
// Fails when the target exists (unless it is the source under another case).
bool RenameFile(std::string_view from, std::string_view to);
bool MakeFolder(std::string_view path);
bool RemoveFolder(std::string_view path);

struct FolderEntry {
  std::string name;
  uint32_t attributes = 0;  // kAttrFolder, kAttrHidden for names beginning with "."
};
// The entries of a folder without "." and "..", sorted without regard to case; nothing when the
// folder cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(std::string_view path);

// Wildcard match as the system's file search does it: "*" any run, "?" one character, letters
// without regard to case; "*.*" matches every name.
bool MatchWildcard(std::string_view pattern, std::string_view name);

}  // namespace plat
