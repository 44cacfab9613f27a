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

// Paths inside the programs are held in the code page, as the records hold names: a name from a
// record joins a folder from the system without any conversion. Folders and names that come from
// this system (the program folder, the command line, a folder picked or typed, a folder listing)
// are UTF-8 and enter through StoredPath or StoredName; files are opened through DiskPath, which
// turns each element back into the UTF-8 name the file system shows. No text's encoding is
// guessed from its bytes.
//
// An element that the code page cannot hold (or that would not come back as the same name) is
// kept escaped: kForeignNameMark, then the UTF-8 name with every byte from 0x80 up, "%" and "\"
// written as "%" and two upper-case hexadecimal digits. The mark byte is no character of the
// double-byte code pages and never opens one, so the byte routines pass over such an element.
inline constexpr char kForeignNameMark = '\xFF';

// A native path (forward slashes, elements in the code page) as this system names its files, in
// UTF-8: each element converted from the code page, an escaped element decoded.
std::string DiskPath(std::string_view nativePath);
// A file-system name (UTF-8) as the records keep it: in the code page when the page holds it and
// DiskPath turns it back into the same name, else escaped.
std::string StoredName(std::string_view diskName);
// A path of this system (UTF-8: typed, picked, listed or given on the command line) in the form
// the programs hold, element by element (StoredName); "/" and "\" stay separators.
std::string StoredPath(std::string_view path);

// The disk path of a name as the editor named its files before the code page was always
// converted: an element that was well-formed UTF-8 as the records held it was used as it stood.
// ResolvePath falls back to it to find files made under such names again.
std::string EarlierDiskPath(std::string_view nativePath);

// The disk path (DiskPath) with each existing element replaced by the entry of its folder that
// equals it without regard to case (the exact name when it exists); elements that do not exist
// stay as given. When that path does not exist but its earlier disk path (EarlierDiskPath) does,
// that one is given; so is the earlier path whose folder exists where the new one's does not
// (a file to be made in a folder named the earlier way).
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
