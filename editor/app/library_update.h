#pragma once
// Merging installed library updates at start-up. An installation of newer libraries leaves an
// update file ("*.$$$") beside each library index of the "LIB" folder; the user merges it into
// the existing library, keeps the existing one or replaces it. Cancel ends the program.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/res/control_ids.h"
#include "platform/ui/window.h"

class LibraryIndex;

// The "Construct library" question: ends with one of the four results below.
class CDlgConstructLib : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = 302;
  static constexpr int kMerge = 1;
  static constexpr int kCancel = 2;
  static constexpr int kReplace = 3;
  static constexpr int kKeep = ctl::ConstructLibrary::DestroyInstalledLibraryExisting;

  CDlgConstructLib(std::string question, plat::Window* parent = nullptr);
  bool OnInitDialog() override;

 private:
  std::string question_;
};

// The folders the merge works in; both end with a separator.
struct LibraryFolders {
  std::string programFolder;  // the member files are pointed below it
  std::string libraryFolder;  // where the library pairs lie
};

// Handles the four library pairs in order: 1, or 0 at the first pair that fails (start-up then
// shows E014 and ends).
int ConstructLibraries(const LibraryFolders& folders);
// One pair: asks when the existing library exists, else replaces silently: 1 or 0.
int MergeLibraryUpdate(const LibraryFolders& folders, std::string_view existingPath, std::string_view updatePath,
                       int pair);
// Adds the update's classes and the members the existing index lacks, for one kind.
int MergeLibraryKind(const LibraryFolders& folders, LibraryIndex& existing, LibraryIndex& update, int kind);
// Points the member files of one kind that lie below some "LIB" folder at the program's own.
int RebaseMemberFiles(const LibraryFolders& folders, LibraryIndex& index, int kind);
