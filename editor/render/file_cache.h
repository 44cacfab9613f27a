#pragma once
// Library files (bitmaps, textures) read once and kept between paints. An entry is keyed by the
// file's path and holds the size, modification time and inode the file had when it was read; a
// file whose size or time changed since, or that was replaced, is read again, so an edited member shows on the next paint.
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>

template <typename T>
class FileCache {
 public:
  using Value = std::shared_ptr<const std::optional<T>>;
  using Loader = std::function<std::optional<T>(const std::string&)>;

  // Keeps at most maxEntries files of at most maxBytes together (the newest file is kept
  // whatever its size), dropping the least recently used first.
  FileCache(size_t maxEntries, int64_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  // What load gives for the file, from the cache while the file is unchanged. A file that cannot
  // be looked at is loaded every time (the loader reports the failure) and not kept.
  Value Get(const std::string& path, const Loader& load) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::make_shared<const std::optional<T>>(load(path));
    const Stamp stamp{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec), uint64_t(st.st_ino)};
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path) continue;
        if (it->stamp == stamp) {
          entries_.splice(entries_.begin(), entries_, it);
          return entries_.front().value;
        }
        Drop(it);
        break;
      }
    }
    // Loaded outside the lock; the stamp was taken before the read, so a file changed while it
    // is read is read again next time.
    Value v = std::make_shared<const std::optional<T>>(load(path));
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->path == path) {
        Drop(it);
        break;
      }
    entries_.push_front(Entry{path, stamp, v});
    bytes_ += stamp.size;
    while (entries_.size() > 1 && (entries_.size() > maxEntries_ || bytes_ > maxBytes_)) Drop(std::prev(entries_.end()));
    return v;
  }

 private:
  struct Stamp {
    int64_t size, sec, nsec;
    uint64_t inode;  // a file replaced by another of the same size and time
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  struct Entry {
    std::string path;
    Stamp stamp;
    Value value;
  };
  void Drop(typename std::list<Entry>::iterator it) {
    bytes_ -= it->stamp.size;
    entries_.erase(it);
  }

  size_t maxEntries_;
  int64_t maxBytes_;
  int64_t bytes_ = 0;
  std::mutex mu_;
  std::list<Entry> entries_;  // most recently used first
};
