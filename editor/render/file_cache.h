#pragma once
// Library files (bitmaps, textures) read once and kept between paints. An entry is keyed by the
// file's path and holds the size, modification time and inode the file had when it was read; a
// file whose size or time changed since, or that was replaced, is read again, so an edited member shows on the next paint.
#include <cstdint>
#include <functional>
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

  explicit FileCache(size_t capacity) : capacity_(capacity) {}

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
        entries_.erase(it);
        break;
      }
    }
    // Loaded outside the lock; the stamp was taken before the read, so a file changed while it
    // is read is read again next time.
    Value v = std::make_shared<const std::optional<T>>(load(path));
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->path == path) {
        entries_.erase(it);
        break;
      }
    entries_.push_front(Entry{path, stamp, v});
    if (entries_.size() > capacity_) entries_.pop_back();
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
  size_t capacity_;
  std::mutex mu_;
  std::list<Entry> entries_;  // most recently used first
};
