#include "platform/base/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/base/codepage.h"

namespace plat {
namespace {

bool EntryExists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The entry of the folder whose name equals name without regard to case, or empty.
std::string FindNoCase(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualsNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string NativePath(std::string_view path) {
  std::string out(path);
  if (path.find('\\') == std::string_view::npos) return out;  // nothing to turn round
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLength(out, i);
    if (n == 1 && out[i] == '\\') out[i] = '/';
    i += n;
  }
  return out;
}

namespace {

// The element walk of ResolvePath without a cache: each element that does not exist as given is
// looked up in its folder without regard to case.
std::string ResolveUncached(const std::string& p) {
  std::string out;
  size_t i = 0;
  if (p[0] == '/') {
    out = "/";
    while (i < p.size() && p[i] == '/') ++i;
  }
  bool missing = false;
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string elem = p.substr(i, j - i);
    std::string candidate = out + elem;
    if (!missing && elem != "." && elem != ".." && !EntryExists(candidate)) {
      std::string other = FindNoCase(out.empty() ? std::string(".") : out, elem);
      if (!other.empty()) candidate = out + other;
      else missing = true;  // nothing below a missing element can exist
    }
    out = candidate;
    if (j < p.size()) out += '/';
    i = j;
    while (i < p.size() && p[i] == '/') ++i;
  }
  return out;
}

// The key of a folder in the cache: "." for the working folder, no trailing separator.
std::string FolderKey(const std::string& prefix) {
  if (prefix.empty()) return ".";
  if (prefix.size() > 1 && prefix.back() == '/') return prefix.substr(0, prefix.size() - 1);
  return prefix;
}

thread_local PathCache* currentCache = nullptr;

}  // namespace

namespace {

// Calls each(element, separator) for every element of a path split at the given separators; the
// separator is 0 after the last element.
template <typename Each>
void ForEachElement(std::string_view path, std::string_view separators, Each each) {
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find_first_of(separators, i);
    if (j == std::string_view::npos) j = path.size();
    each(path.substr(i, j - i), j < path.size() ? path[j] : '\0');
    i = j + 1;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string EscapedName(std::string_view diskName) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out(1, kForeignNameMark);
  for (char c : diskName) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x80 || c == '%' || c == '\\') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// The UTF-8 name of an escaped element (without its mark); a "%" without two digits stays as
// it is.
std::string UnescapedName(std::string_view escaped) {
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%' && i + 2 < escaped.size() && HexValue(escaped[i + 1]) >= 0 &&
        HexValue(escaped[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(escaped[i + 1]) * 16 + HexValue(escaped[i + 2]));
      i += 2;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

std::string DiskName(std::string_view element) {
  if (!element.empty() && element[0] == kForeignNameMark) return UnescapedName(element.substr(1));
  return ToUtf8(element);
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// The path with each element mapped by name(element) and its separators kept; an ASCII path is
// the same in every form.
template <typename Name>
std::string MapElements(std::string_view path, std::string_view separators, Name name) {
  if (IsAscii(path)) return std::string(path);
  std::string out;
  out.reserve(path.size() * 3 / 2);
  ForEachElement(path, separators, [&out, &name](std::string_view element, char separator) {
    out += name(element);
    if (separator) out += separator;
  });
  return out;
}

}  // namespace

std::string DiskPath(std::string_view nativePath) { return MapElements(nativePath, "/", DiskName); }

std::string StoredName(std::string_view diskName) {
  if (IsAscii(diskName)) return std::string(diskName);
  std::optional<std::string> stored = FromUtf8(diskName);
  // Only a form that finds its way back to the same name; the mark opens no stored name.
  if (!stored || stored->empty() || (*stored)[0] == kForeignNameMark || ToUtf8(*stored) != diskName)
    return EscapedName(diskName);
  return std::move(*stored);
}

std::string StoredPath(std::string_view path) { return MapElements(path, "/\\", StoredName); }

std::string EarlierDiskPath(std::string_view nativePath) {
  return MapElements(nativePath, "/", [](std::string_view element) {
    return IsUtf8(element) ? std::string(element) : DiskName(element);
  });
}

namespace {

std::string ResolveDiskPath(const std::string& p) {
  if (p.empty()) return p;
  if (PathCache* cache = currentCache) return cache->Resolve(p);
  // A path that exists as given (and has no doubled separator to fold) needs no element walk.
  if (p.find("//") == std::string::npos && EntryExists(p)) return p;
  return ResolveUncached(p);
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  const std::string native = NativePath(path);
  const std::string disk = DiskPath(native);
  std::string resolved = ResolveDiskPath(disk);
  // A name that the editor once stored on disk under its bytes as they stood (when they also
  // read as UTF-8) is found again under that name: the file itself, or else its folder for a
  // file to be made in it.
  const std::string earlier = EarlierDiskPath(native);
  if (earlier == disk || EntryExists(resolved)) return resolved;
  std::string found = ResolveDiskPath(earlier);
  if (EntryExists(found)) return found;
  if (!EntryExists(FolderOf(resolved)) && EntryExists(FolderOf(found))) return found;
  return resolved;
}

PathCache* CurrentPathCache() { return currentCache; }

PathCacheScope::PathCacheScope(PathCache& cache) : previous_(currentCache) { currentCache = &cache; }
PathCacheScope::~PathCacheScope() { currentCache = previous_; }

PathCache::Stamp PathCache::StampOf(const std::string& folder) {
  struct stat st;
  Stamp s;
  if (stat(folder.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctime = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

PathCache::Folder* PathCache::Current(const std::string& folder) {
  auto it = folders_.find(folder);
  if (it == folders_.end()) return nullptr;
  if (it->second.checked != generation_) {
    if (StampOf(folder) != it->second.stamp) {
      folders_.erase(it);
      resolved_.clear();
      return nullptr;
    }
    it->second.checked = generation_;
  }
  return &it->second;
}

PathCache::Folder& PathCache::Listing(const std::string& folder) {
  if (Folder* f = Current(folder)) return *f;
  Folder f;
  f.checked = generation_;
  // The stamp is taken before the listing, so a change made while it is read shows up as a
  // changed stamp later.
  f.stamp = StampOf(folder);
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      f.names[UpperCase(name)].push_back(std::move(name));
    }
    closedir(d);
  }
  ++reads_;
  return folders_.emplace(folder, std::move(f)).first->second;
}

std::string PathCache::Resolve(std::string_view nativePath) {
  std::string p(nativePath);
  if (p.empty()) return p;
  // "." and ".." would give one folder several keys: such paths take the uncached walk.
  for (size_t i = 0; i < p.size();) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string_view elem(p.data() + i, j - i);
    if (elem == "." || elem == "..") return ResolveUncached(p);
    i = j + 1;
  }
  // The folder part of the path is resolved once per use and kept while no listing changes; the
  // last element is looked up on every call.
  const size_t k = p.rfind('/');
  if (k == std::string::npos || k == 0 || k + 1 == p.size()) {
    Walk walk;
    Continue(p, 0, walk);
    return std::move(walk.out);
  }
  if (resolvedGeneration_ != generation_) {
    resolved_.clear();
    resolvedGeneration_ = generation_;
  }
  std::string folderPart = p.substr(0, k + 1);
  auto it = resolved_.find(folderPart);
  if (it == resolved_.end()) {
    Walk walk;
    // A folder that exists as given is its own resolution (each element is the exact entry the
    // walk keeps): the status call of its listing tells (or one call before its first read), and
    // the folders above it are neither asked nor read.
    const std::string key = FolderKey(folderPart);
    const bool plain = folderPart.find("//") == std::string::npos;
    const Folder* known = plain ? Current(key) : nullptr;
    struct stat st;
    if (!known && plain && stat(key.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) known = &Listing(key);
    if (known && known->stamp.exists)
      walk.out = folderPart;
    else
      Continue(folderPart, 0, walk);
    // The walk may have dropped listings (and so the memo) on its way: it is stored afterwards.
    it = resolved_.emplace(std::move(folderPart), std::move(walk)).first;
  }
  Walk walk = it->second;
  Continue(p, k + 1, walk);
  return std::move(walk.out);
}

void PathCache::Continue(const std::string& p, size_t i, Walk& walk) {
  std::string& out = walk.out;
  bool& missing = walk.missing;
  if (i == 0 && p[0] == '/') {
    out = "/";
    while (i < p.size() && p[i] == '/') ++i;
  }
  while (i < p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string elem = p.substr(i, j - i);
    if (!missing) {
      const Folder& f = Listing(FolderKey(out));
      auto named = f.names.find(UpperCase(elem));
      if (named == f.names.end()) {
        missing = true;  // nothing below a missing element can exist
      } else {
        const std::vector<std::string>& v = named->second;
        bool exact = false;
        for (const std::string& n : v) exact = exact || n == elem;
        if (!exact) elem = v.front();
      }
    }
    out += elem;
    if (j < p.size()) out += '/';
    i = j;
    while (i < p.size() && p[i] == '/') ++i;
  }
}

// Forgets what a name added or removed at the path makes stale: the resolved parts and the listing
// of the path itself (a folder made anew is read when it is first used). Returns the listing of its
// folder to update, or null when that folder is not cached. A change of a folder that was not yet
// checked in this use may follow one by someone else, which the new stamp would hide: such a
// listing is dropped (null too) and read again when next needed.
PathCache::Folder* PathCache::ListingToUpdate(const std::string& nativePath, const std::string& folder) {
  resolved_.clear();
  folders_.erase(FolderKey(nativePath));
  auto it = folders_.find(folder);
  if (it == folders_.end()) return nullptr;
  if (it->second.checked != generation_) {
    folders_.erase(it);
    return nullptr;
  }
  return &it->second;
}

void PathCache::Added(const std::string& nativePath) {
  const std::string folder = FolderOf(nativePath);
  Folder* listing = ListingToUpdate(nativePath, folder);
  if (!listing) return;
  std::string leaf = LeafOf(nativePath);
  std::vector<std::string>& v = listing->names[UpperCase(leaf)];
  bool known = false;
  for (const std::string& n : v) known = known || n == leaf;
  if (!known) v.push_back(leaf);
  listing->stamp = StampOf(folder);
}

void PathCache::Removed(const std::string& nativePath) {
  const std::string folder = FolderOf(nativePath);
  Folder* listing = ListingToUpdate(nativePath, folder);
  if (!listing) return;
  std::string leaf = LeafOf(nativePath);
  auto named = listing->names.find(UpperCase(leaf));
  if (named != listing->names.end()) {
    std::erase(named->second, leaf);
    if (named->second.empty()) listing->names.erase(named);
  }
  listing->stamp = StampOf(folder);
}

std::string FolderOf(std::string_view nativePath) {
  std::string_view p = nativePath;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  size_t k = p.rfind('/');
  if (k == std::string_view::npos) return ".";
  if (k == 0) return "/";
  return std::string(p.substr(0, k));
}

std::string LeafOf(std::string_view nativePath) {
  std::string_view p = nativePath;
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  size_t k = p.rfind('/');
  return std::string(k == std::string_view::npos ? p : p.substr(k + 1));
}

}  // namespace plat
