#include "buildlib/frame/build_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/base/path.h"

namespace kiltrum {

namespace {

constexpr int64_t kSecond = 1000000000;
// The step of file systems that keep times in whole seconds or less finely (FAT keeps two).
constexpr int64_t kCoarseStep = 2 * kSecond;

int64_t Nanos(const timespec& t) { return int64_t(t.tv_sec) * kSecond + t.tv_nsec; }

bool Racy(int64_t time, int64_t racyFrom) {
  const int64_t from = time % kSecond == 0 ? racyFrom - kCoarseStep : racyFrom;
  return time >= from;
}

// Digest of a whole file; false when it cannot be read.
bool DigestFile(const std::string& path, uint64_t& digest) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t buf[1 << 15];
  uint64_t d = Digest({});
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    d = Digest({buf, size_t(n)}, d);
  }
  ::close(fd);
  digest = d;
  return ok;
}

FileState StatusOf(const std::string& path) {
  FileState s;
  s.path = path;
  struct stat st;
  if (!StatFound(path, st, &s.resolved)) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = Nanos(st.st_mtim);
  s.changed = Nanos(st.st_ctim);
  s.mode = st.st_mode;
  return s;
}

}  // namespace

bool StatFound(const std::string& path, struct stat& st, std::string* reached) {
  std::string native = plat::NativePath(path);
  if (::stat(native.c_str(), &st) == 0) {
    if (reached) *reached = std::move(native);
    return true;
  }
  std::string resolved = plat::ResolvePath(native);
  const bool found = resolved != native && ::stat(resolved.c_str(), &st) == 0;
  if (reached) *reached = std::move(resolved);
  return found;
}

int64_t FileClockNow() {
  // File times come from the coarse clock; the fine clock may run ahead of it within a tick.
  timespec t;
  if (clock_gettime(CLOCK_REALTIME_COARSE, &t) != 0) clock_gettime(CLOCK_REALTIME, &t);
  return Nanos(t);
}

uint64_t Digest(std::span<const uint8_t> bytes, uint64_t seed) {
  uint64_t h = seed;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

FileState TakeFileState(const std::string& path, int64_t racyFrom) {
  FileState s = StatusOf(path);
  if (s.exists && S_ISREG(s.mode) && (Racy(s.modified, racyFrom) || Racy(s.changed, racyFrom))) {
    // A file that cannot be read now is not trusted later either: its digest stays unmatched.
    s.digested = true;
    if (!DigestFile(s.resolved, s.digest)) s.exists = false;
  }
  return s;
}

bool IsCurrent(const FileState& recorded) {
  const FileState now = StatusOf(recorded.path);
  if (!now.SameStatus(recorded)) return false;
  if (!recorded.digested) return true;
  uint64_t digest = 0;
  return DigestFile(now.resolved, digest) && digest == recorded.digest;
}

size_t InputRecorder::Note(const std::string& path) {
  auto [it, added] = index_.try_emplace(path, states_.size());
  if (added) {
    states_.push_back(TakeFileState(path, racyFrom_));
    written_.push_back(false);
  }
  return it->second;
}

void InputRecorder::Named(const std::string& path) { Note(path); }

void InputRecorder::Written(const std::string& path) { written_[Note(path)] = true; }

std::vector<FileState> InputRecorder::Finish() const {
  std::vector<FileState> out = states_;
  for (size_t i = 0; i < out.size(); ++i)
    if (written_[i]) out[i] = StatusOf(out[i].path);
  return out;
}

}  // namespace kiltrum
