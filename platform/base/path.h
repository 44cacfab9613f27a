#pragma once
// Paths. The editor's paths may carry "\" or "/" as separators; on this system both become "/".
// An existing file or folder is found without regard to case, one path element at a time, so that
// names written in any case by the project files still reach their file; a name that does not
// exist yet keeps exactly the case it was given, so files are created with the intended name.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

bool IsSeparator(char c);

// The path with every "\" that is not the trail byte of a double-byte character turned into "/".
std::string NativePath(std::string_view path);

// A native path as this system names its files: the records keep names in the code page, the
// file system in UTF-8. Each element that is not UTF-8 is converted from the code page; an element
// that is UTF-8 already (a folder given by the system or the user, an ASCII name) stays.
std::string DiskPath(std::string_view nativePath);
// A file-system name as the records keep it: in the code page when the page can hold it (and
// DiskPath turns it back into the same name), else as it stands, which DiskPath keeps.
std::string StoredName(std::string_view diskName);

// A path typed or picked on this system (UTF-8) as the records keep it: each element in the code
// page (StoredName).
std::string StoredPath(std::string_view path);

// The disk path (DiskPath) with each existing element replaced by the entry of its folder that
// equals it without regard to case (the exact name when it exists); elements that do not exist
// stay as given.
std::string ResolvePath(std::string_view path);

// Folder listings kept for case-blind lookups over a run of work that owns its folders (a build):
// each folder is read once, and what this layer creates, renames or removes while the cache is
// in use is recorded in it, so a lookup neither reads a folder again nor stats each element.
// Lookups use the cache of the running thread's PathCacheScope; without one, they go to the file
// system as before.
class PathCache {
 public:
  // Starts a new use of the cache: each folder is checked again (one status call) the first
  // time the use needs it, and read again when it changed since it was read or last changed
  // through this layer, so that work done between two uses by someone else is seen.
  void Revalidate() { ++generation_; }
  void Clear() {
    folders_.clear();
    resolved_.clear();
  }
  // Number of folders read so far (for tests).
  size_t FoldersRead() const { return reads_; }

  // The native path resolved through the listings (as ResolvePath).
  std::string Resolve(std::string_view nativePath);
  // Records a name that now exists or no longer exists (native paths as resolved).
  void Added(const std::string& nativePath);
  void Removed(const std::string& nativePath);

 private:
  struct Stamp {
    bool exists = false;
    uint64_t dev = 0, ino = 0;
    int64_t mtime = 0, ctime = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Folder {
    Stamp stamp;
    uint64_t checked = 0;  // the use in which the stamp was last compared or taken
    // Upper-cased name -> the entries of that name in any case, in the order the folder listed them.
    std::unordered_map<std::string, std::vector<std::string>> names;
  };
  static Stamp StampOf(const std::string& folder);
  Folder& Listing(const std::string& folder);
  // The listing of a folder when it is cached and still current, else null (and forgotten).
  Folder* Current(const std::string& folder);
  Folder* ListingToUpdate(const std::string& nativePath, const std::string& folder);
  // The state of an element walk: the resolved path so far and whether an element was missing.
  struct Walk {
    std::string out;
    bool missing = false;
  };
  // Walks the elements of p from position i on (0 starts at the root or the working folder).
  void Continue(const std::string& p, size_t i, Walk& walk);
  std::unordered_map<std::string, Folder> folders_;
  // Folder parts (with their trailing separator) resolved in use resolvedGeneration_; dropped
  // whenever a listing is dropped or changed.
  std::unordered_map<std::string, Walk> resolved_;
  uint64_t resolvedGeneration_ = 0;
  uint64_t generation_ = 1;
  size_t reads_ = 0;
};

// Installs a cache for the running thread for the scope's life (the previous one comes back at
// its end).
class PathCacheScope {
 public:
  explicit PathCacheScope(PathCache& cache);
  ~PathCacheScope();
  PathCacheScope(const PathCacheScope&) = delete;
  PathCacheScope& operator=(const PathCacheScope&) = delete;

 private:
  PathCache* previous_;
};

// The cache of the running thread, or null.
PathCache* CurrentPathCache();

// The folder part of a native path (without the last element and its separator); "." when the path
// has no folder, "/" for an element directly below the root.
std::string FolderOf(std::string_view nativePath);
// The last element of a native path.
std::string LeafOf(std::string_view nativePath);

}  // namespace plat
