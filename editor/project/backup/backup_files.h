#pragma once

#include "editor/res/message_ids.h"
// Backups of a project: a plain folder (a medium) that holds copies of the project's files, of the
// library textures and bitmaps the project uses, and three list files that name what was copied:
//   "$LIS$PRO.TXT"  one project file name a line (CR LF), in copy order;
//   "$LIS$TEX.TXT"  "name, file" (CR LF) for each used texture, written only with members;
//   "$LIS$BMP.TXT"  the same for the bitmaps.
// BackupFileSet makes such a folder and RestoreFileSet copies it back, each with a cursor that
// copies one file per call so that the caller can stop between two files for a medium exchange.
// Every name read from a backup is a plain file name: the restore never writes outside the
// project folder and the library's member folders.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LibraryIndex;
class Project;

// The program's folders, each with its trailing "/".
struct ProgramFolders {
  std::string program;  // library member files are named relative to it ("LIB\TEX\BRICK.TEX")
  std::string system;   // project definition files
  std::string library;  // library index and user function files; "TEX/", "BMP/", "TEXM/", "BMPM/" below
};

inline constexpr const char* kProjectListFile = "$LIS$PRO.TXT";
inline constexpr const char* kTextureListFile = "$LIS$TEX.TXT";
inline constexpr const char* kBitmapListFile = "$LIS$BMP.TXT";

// A name that is one plain file of a folder: not empty, not "." or "..", no separator (the trail
// byte of a double-byte character is none) and no control character.
bool IsPlainFileName(std::string_view name);
// The file a library member's text names: an absolute path as it stands, a relative one below the
// program folder.
std::string MemberFilePath(std::string_view programFolder, std::string_view memberText);

// The textures and bitmaps a project uses, with the files they were backed up as and, after a
// restore, the paths they were restored to. Entries with the same index belong together.
class UsedMemberList {
 public:
  static constexpr int kTextures = 0;
  static constexpr int kBitmaps = 1;

  // Reads the build's used-member list (".USE"): the names of its "[TEX]" and "[BMP]" sections.
  // False without a message when the file does not exist; false after the report when it cannot
  // be read or a member line does not hold two fields.
  bool ReadUseFile(const std::string& path);
  // Reads "$LIS$TEX.TXT" (kind 0) or "$LIS$BMP.TXT" (kind 1) into the names and files of the kind.
  bool ReadListFile(const std::string& path, int kind);
  // Writes the names and files of the kind as a list file; false for another kind.
  bool WriteListFile(const std::string& path, int kind) const;
  // The text of that list file.
  std::string ListFileText(int kind) const;

  std::vector<std::string> textureNames, textureFiles, textureDestinations;
  std::vector<std::string> bitmapNames, bitmapFiles, bitmapDestinations;

 protected:
  std::vector<std::string>& Names(int kind) { return kind == kTextures ? textureNames : bitmapNames; }
  std::vector<std::string>& Files(int kind) { return kind == kTextures ? textureFiles : bitmapFiles; }
  std::vector<std::string>& Destinations(int kind) {
    return kind == kTextures ? textureDestinations : bitmapDestinations;
  }
};

// Free bytes on the file system of a folder (at most 2,147,483,647; -1 when unknown). The sets
// and dialogs ask through this so that a test can give each medium its own size.
using FreeBytesQuery = std::function<long(std::string_view folder)>;
FreeBytesQuery SystemFreeBytes();
// The size of a file that a set copies, as its space check takes it: nothing when there is no
// file (as FileExists judges), -1 when its size cannot be told. The sets ask through this so that
// a caller that has the status of each file at hand answers without asking again.
using SourceSizeQuery = std::function<std::optional<int64_t>(const std::string& path)>;
SourceSizeQuery SystemSourceSize();

// The copy cursor's phases.
enum class CopyPhase : uint32_t { kDone = 0, kProjectFiles = 1, kTextures = 2, kBitmaps = 3 };

// The project files and used members of one backup, with a cursor over them in copy order: the
// project files, then the textures (when there are any), then the bitmaps.
class CopyList : public UsedMemberList {
 public:
  bool HasMore() const;
  std::vector<std::string> projectFiles;
  CopyPhase phase() const { return phase_; }
  int index() const { return index_; }

 protected:
  // The cursor on the first project file.
  void Rewind() {
    phase_ = CopyPhase::kProjectFiles;
    index_ = 0;
  }
  size_t PhaseLength() const;
  void Advance();

  CopyPhase phase_ = CopyPhase::kDone;
  int index_ = 0;
};

// One backup run of the open project into a destination folder.
class BackupFileSet : public CopyList {
 public:
  BackupFileSet(const Project& project, std::string programFolder);

  // Stores the folders (each with its trailing separator) and puts the cursor on the first file.
  void SetFolders(const std::string& destinationFolder, const std::string& sourceFolder, bool withMembers);
  // The next medium: the remaining files go to another folder.
  void SetDestinationFolder(const std::string& folder) { destination_ = folder; }
  const std::string& destinationFolder() const { return destination_; }

  // The project's own files in copy order (only those that exist): text and registration files,
  // bitmap pad, external characters, global screen, registered screens 1-1023, "*.SH?", "*.S6?".
  // The project folder is read once for all of them.
  bool CollectProjectFiles();
  // Collects the project files and writes the list files into the destination folder; with
  // members also looks up each used member's file in the library index.
  bool WriteListFiles();
  // The list files WriteListFiles would write, each as its name and text, without writing them;
  // without `collect`, of the project files collected before (by PlanCopies).
  bool ListFileTexts(std::vector<std::pair<std::string, std::string>>& files, bool collect = true);
  // What a run would write and copy, without writing or copying anything: the texts of the list
  // files (joined) and every source with its destination, in copy order. False when the list
  // files could not be made or a member is not in the library index.
  bool PlanCopies(std::string& lists, std::vector<std::pair<std::string, std::string>>& copies);

  // The source and destination of the current entry; false past the list or for a member that
  // the library index does not hold. Phase 0 gives true and leaves the paths alone.
  bool GetCurrentPaths(std::string& source, std::string& destination) const;
  enum class Fit { kFits, kMissing, kNoSpace };
  // Whether the current file fits on the destination's medium; a missing source is reported
  // (E245) and answered kMissing.
  Fit CheckCurrent() const;
  bool CurrentFits() const { return CheckCurrent() == Fit::kFits; }
  // Copies the current entry with its time stamps and moves the cursor on; a failed copy leaves it.
  bool CopyCurrent();
  // Moves the cursor on without copying (the caller took the file itself).
  void Skip() {
    if (phase_ != CopyPhase::kDone) Advance();
  }

  FreeBytesQuery freeBytes;
  SourceSizeQuery sourceSize;

 private:
  std::string ProjectListText() const;
  // The file names of the used members of the kind, from the library index.
  bool FindMemberFiles(int kind);

  const Project& project_;
  std::string program_;
  std::string source_, destination_;
  bool withMembers_ = false;
};

// One restore of an own backup into a project folder and the library folders.
class RestoreFileSet : public CopyList {
 public:
  explicit RestoreFileSet(ProgramFolders folders);

  // Stores the folders (with trailing separators), the project's name, the library index the
  // members are registered in (not owned) and the colour bits of the backup's panel (1 selects the
  // monochrome member folders); the cursor goes to the first file.
  void SetFolders(const std::string& projectFolder, const std::string& backupFolder, const std::string& projectName,
                  LibraryIndex* libraryIndex, uint32_t colorBits);
  // The next medium: the remaining files come from another folder.
  void SetBackupFolder(const std::string& folder) { backup_ = folder; }
  const std::string& backupFolder() const { return backup_; }

  // Reads the backup's list files. False without a message when "$LIS$PRO.TXT" is missing; false
  // after the report when a list cannot be read, its names and files differ in number, or a name
  // is not a plain file name (a list that would write outside its folders).
  bool ReadListFiles();
  bool GetCurrentPaths(std::string& source, std::string& destination);
  // False when the current file is not in the backup folder: the next medium is needed.
  bool CurrentSourceExists();
  bool CopyCurrent();
  // The first project file with the extension ".F16" (without regard to case).
  bool FindExternalCharacterFile(std::string& name) const;
  // Points the restored project file at the project folder (and its external characters), registers
  // the restored members in the library index and empties the output folders. On failure the
  // message id names the reason (msg::ErrorProjectUpdatingFailed project, msg::ErrorLibraryUpdatingFailed library); 0 on success.
  bool UpdateRestoredProject(uint32_t& messageId);

 private:
  bool RegisterMembers(int kind, uint32_t preferredClass, bool& ok);

  ProgramFolders folders_;
  std::string project_, backup_, name_;
  LibraryIndex* library_ = nullptr;
  uint32_t colorBits_ = 0;
};
