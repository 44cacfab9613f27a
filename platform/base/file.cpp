#include "platform/base/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/codepage.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"
#include "platform/base/replace_file.h"
#include "platform/base/stale_temporaries.h"

namespace plat {
namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// The plain file of this one name and of this user, opened for appending: whatever else stands at
// the name is replaced by a new file. The descriptor, or -1 with errno set.
int OpenOwnForAppend(const std::string& native, bool* created);

timespec ToTimespec(FileTime t) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(t / 1000000000);
  ts.tv_nsec = static_cast<long>(t % 1000000000);
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000;
    ts.tv_sec -= 1;
  }
  return ts;
}

FileTime FromStatx(const statx_timestamp& t) {
  return static_cast<FileTime>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

File::~File() { abort(); }

bool File::fail() {
  error_ = ErrnoText(errno);
  return false;
}

bool File::open(std::string_view path, OpenMode mode, int64_t limit) {
  std::string native = ResolvePath(path);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Write: flags |= O_WRONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateReadWrite: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::WriteNoLink: flags |= O_WRONLY | O_NOFOLLOW | O_NONBLOCK; break;
    case OpenMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case OpenMode::AppendOwn: break;
  }
  // An existing file is opened without waiting at a pipe or a device, which are refused for what
  // they are: a build or a window must not hang on one, nor read one without end.
  const bool existing = mode == OpenMode::Read || mode == OpenMode::Write || mode == OpenMode::ReadWrite;
  std::string why;
  struct stat st;
  bool created = false;
  int fd = existing                        ? OpenPlainFile(native, flags, &why, limit, &st)
           : mode == OpenMode::AppendOwn ? OpenOwnForAppend(native, &created)
                                           : ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    if (!existing) return fail();
    error_ = why;
    return false;
  }
  // The modes that follow no link take plain files only (no device, pipe or folder). An existing
  // file's status came with its open.
  const bool plainOnly = mode == OpenMode::WriteNoLink || mode == OpenMode::CreateNew;
  const int e = !existing && fstat(fd, &st) != 0      ? errno
                : S_ISDIR(st.st_mode)                 ? EISDIR
                : plainOnly && !S_ISREG(st.st_mode)   ? EINVAL
                                                      : 0;
  if (e != 0) {
    ::close(fd);
    errno = e;
    return fail();
  }
  if (mode == OpenMode::WriteNoLink) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (mode == OpenMode::Create || mode == OpenMode::CreateReadWrite || mode == OpenMode::CreateNew || created)
    if (PathCache* cache = CurrentPathCache()) cache->Added(native);
  abort();
  fd_ = fd;
  lengthAtOpen_ = static_cast<int64_t>(st.st_size);
  path_ = native;
  error_.clear();
  return true;
}

bool File::read(void* buf, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) {
    errno = EBADF;
    return fail();
  }
  auto* p = static_cast<uint8_t*>(buf);
  while (*got < n) {
    ssize_t r = ::read(fd_, p + *got, n - *got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    if (r == 0) break;
    *got += static_cast<size_t>(r);
  }
  return true;
}

bool File::write(const void* buf, size_t n) {
  if (fd_ < 0) {
    errno = EBADF;
    return fail();
  }
  if (!WriteAll(fd_, static_cast<const uint8_t*>(buf), n)) return fail();
  return true;
}

int64_t File::seek(int64_t offset, SeekOrigin origin) {
  if (fd_ < 0) {
    errno = EBADF;
    fail();
    return -1;
  }
  int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (r < 0) {
    fail();
    return -1;
  }
  return static_cast<int64_t>(r);
}

int64_t File::length() {
  struct stat st;
  if (fd_ < 0) {
    errno = EBADF;
    fail();
    return -1;
  }
  if (fstat(fd_, &st) != 0) {
    fail();
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool File::isLinked() {
  struct stat st;
  return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_nlink > 0;
}

bool File::close() {
  if (fd_ < 0) {
    errno = EBADF;
    return fail();
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail();
  return true;
}

void File::abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::optional<FileStatus> GetFileStatus(std::string_view path) {
  std::string native = ResolvePath(path);
  struct statx sx;
  if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return std::nullopt;
  FileStatus s;
  s.size = static_cast<int64_t>(sx.stx_size);
  s.modified = FromStatx(sx.stx_mtime);
  s.accessed = FromStatx(sx.stx_atime);
  s.created = (sx.stx_mask & STATX_BTIME) ? FromStatx(sx.stx_btime) : FromStatx(sx.stx_ctime);
  if (S_ISDIR(sx.stx_mode)) s.attributes |= kAttrFolder;
  else s.attributes |= kAttrArchive;
  if (!(sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) s.attributes |= kAttrReadOnly;
  std::string leaf = LeafOf(native);
  if (!leaf.empty() && leaf[0] == '.' && leaf != "." && leaf != "..") s.attributes |= kAttrHidden;
  return s;
}

bool SetFileTimes(std::string_view path, FileTime accessed, FileTime modified) {
  std::string native = ResolvePath(path);
  timespec ts[2] = {ToTimespec(accessed), ToTimespec(modified)};
  return utimensat(AT_FDCWD, native.c_str(), ts, 0) == 0;
}

bool SetFileStatus(std::string_view path, const FileStatus& status) {
  std::string native = ResolvePath(path);
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return false;
  // Times first: a file made read-only can still take new times, but not the other way round
  // on every file system.
  if (!SetFileTimes(native, status.accessed, status.modified)) return false;
  mode_t mode = st.st_mode & 07777;
  mode_t want = mode;
  if (status.attributes & kAttrReadOnly) {
    want &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else if (!(mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
    want |= S_IWUSR;
  }
  if (want != mode && chmod(native.c_str(), want) != 0) return false;
  return true;
}

namespace {

// The status of the file a path reaches. A file of exactly the name given is the one the
// case-blind lookup would find: it is taken with one call, without the lookup's own.
bool StatReached(std::string_view path, struct stat& st) {
  if (stat(DiskPath(NativePath(path)).c_str(), &st) == 0) return true;
  return stat(ResolvePath(path).c_str(), &st) == 0;
}

}  // namespace

bool PathExists(std::string_view path) {
  struct stat st;
  return StatReached(path, st);
}

bool SameFile(std::string_view a, std::string_view b) {
  struct stat sa, sb;
  if (!StatReached(a, sa) || !StatReached(b, sb)) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFile(std::string_view path) {
  struct stat st;
  return StatReached(path, st) && S_ISREG(st.st_mode);
}

bool IsFolder(std::string_view path) {
  struct stat st;
  return StatReached(path, st) && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(std::string_view path) {
  struct stat st;
  return lstat(ResolvePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<uint64_t> FreeBytes(std::string_view path) {
  std::string p = ResolvePath(path);
  if (p.empty()) p.push_back('.');
  for (int guard = 0; guard < 4096; ++guard) {
    struct statvfs vs;
    if (statvfs(p.c_str(), &vs) == 0) return static_cast<uint64_t>(vs.f_bavail) * vs.f_frsize;
    if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
    if (p == "/" || p == ".") return std::nullopt;
    p = FolderOf(p);
  }
  return std::nullopt;
}

namespace {

// Temporary files of a save.
//
// A save writes ".LEAF.<pid>.<n>.tmp" beside LEAF (earlier versions added ".<8 hex digits>"
// before ".tmp") and renames it into place. Its writer holds an exclusive advisory lock (flock)
// on it from just after it is made until after the rename, and a temporary is stale exactly when
// nobody holds that lock: the lock belongs to the writer's open file, so it goes the moment the
// writer ends in any way (kill -9 included), and the process id in the name decides nothing. A
// process id that a later process took again can therefore neither make a killed save's file
// look live nor a running save's file look stale. The remover takes the lock itself before it
// removes a file, and removes it only while the name still leads to the file it locked; a writer
// that finds its new file removed in the moment before it took the lock starts again under a
// new name. The remover leaves the files named with its own process id alone: where the file
// system cannot lock across processes of one host (some network file systems emulate flock with
// process-wide locks), this process's own running saves would otherwise look unlocked to it.

bool IsDigits(std::string_view s, bool hex) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)))) return false;
  return true;
}

struct TemporaryName {
  std::string_view leaf;
  pid_t pid = 0;
};

// The leaf as a save's temporary name holds it: whole, or for a leaf too long to leave room for
// the dot and the longest suffix within a file name's 255 bytes, its first bytes (cut before a
// UTF-8 character, never inside one), so that the temporary lies in the same folder whatever the
// name's length.
std::string_view TemporaryLeaf(std::string_view leaf) {
  constexpr size_t kNameMax = 255;
  constexpr size_t kLongestSuffix = sizeof(".4294967295.4294967295.tmp") - 1;
  constexpr size_t kRoom = kNameMax - 1 - kLongestSuffix;
  if (leaf.size() <= kRoom) return leaf;
  size_t cut = kRoom;
  while (cut > 0 && (static_cast<unsigned char>(leaf[cut]) & 0xC0) == 0x80) --cut;
  return leaf.substr(0, cut);
}

// Reads name as a save's temporary file name of today's naming (".LEAF.<pid>.<n>.tmp") or of
// the earlier one (".LEAF.<pid>.<n>.<8 hex digits>.tmp"); false when it is not one.
bool ReadTemporaryName(std::string_view name, bool earlier, TemporaryName* out) {
  constexpr std::string_view kTail = ".tmp";
  if (name.size() <= 1 + kTail.size() || name[0] != '.' || !name.ends_with(kTail)) return false;
  std::string_view rest = name.substr(1, name.size() - 1 - kTail.size());
  auto last = [&rest]() {
    const size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) {
      rest = {};
      return std::string_view();
    }
    std::string_view field = rest.substr(dot + 1);
    rest = rest.substr(0, dot);
    return field;
  };
  if (earlier) {
    std::string_view hex = last();
    if (hex.size() != 8 || !IsDigits(hex, true)) return false;
  }
  std::string_view counter = last();
  std::string_view id = last();
  if (counter.size() > 10 || !IsDigits(counter, false) || id.size() > 10 || !IsDigits(id, false) || rest.empty())
    return false;
  const long long v = std::atoll(std::string(id).c_str());
  if (v <= 0 || v > 0x7FFFFFFF) return false;
  out->leaf = rest;
  out->pid = static_cast<pid_t>(v);
  return true;
}

// Removes one temporary when no save holds its lock (see above); true when it was removed.
bool RemoveIfUnlocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held, named;
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

// Removes the stale temporaries of saves in the folder: of the file leaf, or of every file when
// leaf is empty.
void RemoveLeftoverTemporaries(const std::string& folder, std::string_view leaf) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  std::vector<std::string> candidates;
  while (dirent* e = readdir(d)) {
    if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
    for (bool earlier : {false, true}) {
      TemporaryName t;
      if (!ReadTemporaryName(e->d_name, earlier, &t) || (!leaf.empty() && t.leaf != TemporaryLeaf(leaf))) continue;
      if (t.pid != getpid()) candidates.emplace_back(e->d_name);
      break;
    }
  }
  closedir(d);
  const std::string prefix = folder.empty() ? std::string() : folder == "/" ? "/" : folder + "/";
  for (const std::string& name : candidates) RemoveIfUnlocked(prefix + name);
}

}  // namespace

void RemoveStaleTemporaries(std::string_view folder) {
  RemoveLeftoverTemporaries(ResolvePath(folder), {});
}

namespace {

// The tests' hold on background syncs (HoldBackgroundSyncs); its mutex also guards the calling
// off of each sync.
struct SyncHold {
  std::mutex m;
  std::condition_variable cv;
  bool hold = false;
  bool fail = false;
  int waiting = 0;
};

SyncHold& TheSyncHold() {
  static SyncHold hold;
  return hold;
}

}  // namespace

void HoldBackgroundSyncs(bool hold, bool fail) {
  SyncHold& h = TheSyncHold();
  {
    std::lock_guard lock(h.m);
    h.hold = hold;
    h.fail = !hold && fail;
  }
  h.cv.notify_all();
}

int HeldBackgroundSyncs() {
  SyncHold& h = TheSyncHold();
  std::lock_guard lock(h.m);
  return h.waiting;
}

struct PendingFile::BackgroundSync {
  int fd = -1;
  bool calledOff = false;  // guarded by the hold's mutex
  int error = 0;           // read after the join
  pthread_t thread{};
  bool joined = false;

  static void* Run(void* self) {
    auto* sync = static_cast<BackgroundSync*>(self);
    int error = 0;
    bool run = true;
    {
      SyncHold& h = TheSyncHold();
      std::unique_lock lock(h.m);
      if (h.hold) {
        ++h.waiting;
        h.cv.wait(lock, [&] { return !h.hold || sync->calledOff; });
        --h.waiting;
        if (h.fail) error = EIO;
      }
      run = !sync->calledOff;
    }
    if (run && error == 0 && ::fsync(sync->fd) != 0) error = errno;
    sync->error = error;
    return nullptr;
  }
};

PendingFile::PendingFile() = default;

PendingFile::~PendingFile() { discard(); }

void PendingFile::startSync() {
  if (fd_ < 0 || sync_ || writeErrno_ != 0 || durability_ != Durability::Synced) return;
  sync_ = std::make_unique<BackgroundSync>();
  sync_->fd = fd_;
  // Without a thread to be had, commit syncs as it always did.
  if (pthread_create(&sync_->thread, nullptr, &BackgroundSync::Run, sync_.get()) != 0) sync_.reset();
}

bool PendingFile::syncDone() const {
  if (!sync_ || sync_->joined) return true;
  // Over only once the worker has ended, so that the commit that follows never waits for it (a
  // worker that has synced but not yet ended could be held up on a busy machine).
  if (pthread_tryjoin_np(sync_->thread, nullptr) == 0) sync_->joined = true;
  return sync_->joined;
}

int PendingFile::finishSync() {
  if (!sync_->joined) pthread_join(sync_->thread, nullptr);
  const int error = sync_->error;
  sync_.reset();
  return error;
}

Result<bool> PendingFile::begin(std::string_view target, Durability durability) {
  discard();
  std::string native = ResolvePath(target);
  std::string folder = FolderOf(native);
  std::string leaf = LeafOf(native);
  struct stat old;
  bool replacing = stat(native.c_str(), &old) == 0;
  // A read-only file stays as it is, as an open for writing would refuse it.
  if (replacing && (!(old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || access(native.c_str(), W_OK) != 0))
    return Fail(native + ": " + ErrnoText(EACCES));
  if (replacing && S_ISDIR(old.st_mode)) return Fail(native + ": " + ErrnoText(EISDIR));
  // A pipe, a terminal or another device at the name (or a link to one) is no file to replace:
  // renaming over it would take the system's node away from whoever reads it.
  if (replacing && !S_ISREG(old.st_mode)) return Fail(native + ": " + NotPlainFileText(old.st_mode));
  // Saves of the user's own files clear what killed saves of the same file left behind; the
  // build's outputs skip the folder scan, which would grow with every file of the output folder
  // (a build clears its output folders once, RemoveStaleTemporaries).
  if (durability == Durability::Synced) RemoveLeftoverTemporaries(folder, leaf);
  // The process id and a counter make the name unique among the saves of this host; a name left
  // behind by an earlier process of the same id, or planted there, is stepped over by the
  // exclusive create, which follows no link.
  static std::atomic<unsigned> counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(getpid()), counter.fetch_add(1));
    tmp = (folder == "/" ? std::string("/") : folder + "/") + "." + std::string(TemporaryLeaf(leaf)) + suffix;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return Fail(native + ": " + ErrnoText(errno));
      continue;
    }
    // The lock marks the file as a running save's. A remover may have taken the new file for a
    // leftover in the moment before the lock: then it is gone, and another name is tried.
    struct stat made, named;
    if (::flock(fd, LOCK_EX) != 0 || fstat(fd, &made) != 0 || lstat(tmp.c_str(), &named) != 0 ||
        made.st_dev != named.st_dev || made.st_ino != named.st_ino) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return Fail(native + ": no temporary name is free");
  if (replacing) fchmod(fd, old.st_mode & 07777);
  target_ = std::move(native);
  temp_ = std::move(tmp);
  fd_ = fd;
  writeErrno_ = 0;
  durability_ = durability;
  return true;
}

bool PendingFile::write(const void* buf, size_t n) {
  if (fd_ < 0 || writeErrno_ != 0) return false;
  if (WriteAll(fd_, static_cast<const uint8_t*>(buf), n)) return true;
  writeErrno_ = errno;
  return false;
}

Result<bool> PendingFile::commit() {
  if (fd_ < 0) return Fail(target_ + ": " + ErrnoText(EBADF));
  int e = writeErrno_;
  bool ok = e == 0;
  if (sync_) {
    const int synced = finishSync();
    if (ok && synced != 0) {
      ok = false;
      e = synced;
    }
  } else if (ok && durability_ == Durability::Synced && fsync(fd_) != 0) {
    ok = false;
    e = errno;
  }
  // The lock is held through the rename by a second descriptor of the same open file, so that
  // closing the first still reports a failure to write before the file is put in place.
  const int locked = ok ? ::dup(fd_) : -1;
  if (ok && locked < 0) {
    ok = false;
    e = errno;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  // What is renamed into place is the file written here. Another process may have put a link or a
  // file of its own at the temporary name meanwhile: that is not renamed, and one put there in the
  // moment between the look and the rename is taken away from the target's name again. Either way
  // the save fails, and nothing at either name is followed.
  struct stat mine;
  if (ok && fstat(locked, &mine) != 0) {
    ok = false;
    e = errno;
  }
  auto holdsMine = [&mine](const std::string& name) {
    struct stat named;
    return ::lstat(name.c_str(), &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
  };
  std::string why;
  if (ok && !holdsMine(temp_)) {
    ok = false;
    why = "its temporary file " + temp_ + " was replaced by another process before it was put in place";
  }
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (ok && !holdsMine(target_)) {
    ::unlink(target_.c_str());
    if (PathCache* cache = CurrentPathCache()) cache->Removed(target_);
    ok = false;
    why = "its temporary file " + temp_ + " was replaced by another process while it was put in place";
  }
  if (!ok) ::unlink(temp_.c_str());
  if (locked >= 0) ::close(locked);
  temp_.clear();
  if (!ok) return Fail(target_ + ": " + (why.empty() ? ErrnoText(e) : why));
  if (PathCache* cache = CurrentPathCache()) cache->Added(target_);
  return true;
}

void PendingFile::discard() {
  if (sync_) {
    SyncHold& h = TheSyncHold();
    {
      std::lock_guard lock(h.m);
      sync_->calledOff = true;
    }
    h.cv.notify_all();
    finishSync();
  }
  if (fd_ < 0) return;
  ::unlink(temp_.c_str());
  ::close(fd_);
  fd_ = -1;
  temp_.clear();
}

Result<bool> SaveFile(std::string_view path, std::span<const uint8_t> data, Durability durability) {
  PendingFile file;
  if (auto made = file.begin(path, durability); !made) return made;
  file.write(data.data(), data.size());
  return file.commit();
}

namespace {

int OpenOwnForAppend(const std::string& native, bool* created) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  PathCache* cache = CurrentPathCache();
  *created = false;
  // Only a plain file of this one name and of this user is appended to. A symbolic link, a second
  // name of another file, another user's file, a pipe or a device at the name is removed and a
  // file of its own made in its place, as an in-place write does; a name that keeps changing under
  // it fails. What is checked is the open file itself, so nothing put at the name after the check
  // is written to.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(native.c_str(), kFlags);
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid()) {
        fcntl(fd, F_SETFL, kFlags & ~(O_NONBLOCK | O_CLOEXEC));
        return fd;
      }
      ::close(fd);
    } else if (errno == ENOENT) {
      // An existing file leaves its folder as it was; only a file made here is news to the folder.
      fd = ::open(native.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) {
        *created = true;
        fcntl(fd, F_SETFL, kFlags & ~(O_NONBLOCK | O_CLOEXEC));
        return fd;
      }
      if (errno != EEXIST) return -1;
      continue;
    } else if (errno != ELOOP && errno != ENXIO && errno != ENODEV && errno != ETXTBSY) {
      return -1;  // a folder, a read-only file, a folder that cannot be written
    }
    if (::unlink(native.c_str()) != 0 && errno != ENOENT) return -1;
    if (cache) cache->Removed(native);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool AppendToFile(std::string_view path, std::span<const uint8_t> data) {
  std::string native = ResolvePath(path);
  bool created = false;
  const int fd = OpenOwnForAppend(native, &created);
  if (fd < 0) return false;
  PathCache* cache = CurrentPathCache();
  bool ok = WriteAll(fd, data.data(), data.size());
  if (::close(fd) != 0) ok = false;
  if (created && cache) cache->Added(native);
  return ok;
}

Result<bool> WriteInPlace(std::string_view path, std::span<const uint8_t> data, WrittenStatus* status) {
  const std::string native = ResolvePath(path);
  auto failed = [&native](int e) { return Fail(native + ": " + ErrnoText(e)); };
  bool created = false;
  int fd = -1;
  struct stat st;
  // A name removed or planted between two steps sends the loop round again; a name that keeps
  // changing under it fails.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = true;
      break;
    }
    if (errno != EEXIST) return failed(errno);
    // No reader is waited for at a pipe, and no terminal becomes the program's.
    fd = ::open(native.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      if (fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(e);
      }
      if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
        if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
          ::close(fd);
          return failed(EACCES);
        }
        break;
      }
      ::close(fd);
      fd = -1;
    } else if (errno == EISDIR || errno == EACCES || errno == EPERM || errno == EROFS) {
      return failed(errno);
    } else if (errno == ENOENT) {
      continue;
    }
    // A link, a pipe, a second name: the name goes, the file is made anew.
    if (::unlink(native.c_str()) != 0 && errno != ENOENT) return failed(errno);
    if (PathCache* cache = CurrentPathCache()) cache->Removed(native);
  }
  if (fd < 0) return failed(EEXIST);
  int e = 0;
  if (!WriteAll(fd, data.data(), data.size())) e = errno;
  if (e == 0 && !created && st.st_size > static_cast<off_t>(data.size()) &&
      ::ftruncate(fd, static_cast<off_t>(data.size())) != 0)
    e = errno;
  struct stat after;
  if (e == 0 && status && fstat(fd, &after) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  PathCache* cache = CurrentPathCache();
  if (e != 0) {
    ::unlink(native.c_str());
    if (cache) cache->Removed(native);
    return failed(e);
  }
  if (created && cache) cache->Added(native);
  if (status) {
    auto nanos = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    *status = WrittenStatus{.path = native,
                            .device = uint64_t(after.st_dev),
                            .inode = uint64_t(after.st_ino),
                            .size = int64_t(after.st_size),
                            .modified = nanos(after.st_mtim),
                            .changed = nanos(after.st_ctim),
                            .mode = uint32_t(after.st_mode)};
  }
  return true;
}

Result<std::vector<uint8_t>> LoadFile(std::string_view path, int64_t limit) {
  File f;
  if (!f.open(path, OpenMode::Read, limit)) return Fail(std::string(path) + ": " + f.error());
  const int64_t n = f.lengthAtOpen();
  std::vector<uint8_t> data(static_cast<size_t>(n));
  size_t got = 0;
  if (!f.read(data.data(), data.size(), &got)) return Fail(f.path() + ": " + f.error());
  data.resize(got);
  return data;
}

bool RemoveFile(std::string_view path) {
  std::string native = ResolvePath(path);
  if (::unlink(native.c_str()) != 0) return false;
  if (PathCache* cache = CurrentPathCache()) cache->Removed(native);
  return true;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string src = ResolvePath(from);
  std::string dst = ResolvePath(to);
  struct stat a, b;
  if (stat(src.c_str(), &a) != 0) return false;
  if (stat(dst.c_str(), &b) == 0) {
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
    // Only the case of the name changes: take the new name exactly as given.
    dst = FolderOf(dst) + "/" + LeafOf(NativePath(to));
  }
  if (std::rename(src.c_str(), dst.c_str()) != 0) return false;
  if (PathCache* cache = CurrentPathCache()) {
    cache->Removed(src);
    cache->Added(dst);
  }
  return true;
}

bool MakeFolder(std::string_view path) {
  std::string native = ResolvePath(path);
  if (::mkdir(native.c_str(), 0777) != 0) return false;
  if (PathCache* cache = CurrentPathCache()) cache->Added(native);
  return true;
}

bool RemoveFolder(std::string_view path) {
  std::string native = ResolvePath(path);
  if (::rmdir(native.c_str()) != 0) return false;
  if (PathCache* cache = CurrentPathCache()) cache->Removed(native);
  return true;
}

bool SyncFileSystemOf(std::string_view path) {
  std::string native = ResolvePath(path);
  int fd = ::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

std::optional<std::vector<FolderEntry>> ListFolder(std::string_view path) {
  std::string native = ResolvePath(path);
  if (native.empty()) native.push_back('.');
  DIR* d = opendir(native.c_str());
  if (!d) return std::nullopt;
  std::vector<FolderEntry> out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry fe;
    fe.name = name;
    // The listing's own type answers for plain files and folders; a link (to whatever it
    // reaches) and an entry of no type given are asked.
    if (e->d_type == DT_DIR) {
      fe.attributes |= kAttrFolder;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string full = (native.back() == '/' ? native : native + "/") + name;
      if (stat(full.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) fe.attributes |= kAttrFolder;
        else if (!S_ISREG(st.st_mode)) fe.attributes |= kAttrSystem;  // devices, sockets, pipes
      } else {
        fe.attributes |= kAttrSystem;  // a dangling link is no plain file
      }
    } else if (e->d_type != DT_REG) {
      fe.attributes |= kAttrSystem;  // devices, sockets, pipes
    }
    if (name[0] == '.') fe.attributes |= kAttrHidden;
    out.push_back(std::move(fe));
  }
  closedir(d);
  std::stable_sort(out.begin(), out.end(), [](const FolderEntry& x, const FolderEntry& y) {
    int c = CompareNoCase(x.name, y.name);
    return c != 0 ? c < 0 : x.name < y.name;
  });
  return out;
}

std::string NotPlainFileText(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return ErrnoText(EISDIR);
  if (S_ISFIFO(mode)) return "a pipe, not a plain file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a plain file";
  if (S_ISSOCK(mode)) return "a socket, not a plain file";
  return "not a plain file";
}

int OpenPlainFile(const std::string& native, int flags, std::string* why, int64_t limit, struct stat* status) {
  auto refuse = [why](int e, std::string text) {
    if (why) *why = std::move(text);
    errno = e;
    return -1;
  };
  const int fd = ::open(native.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) {
    const int e = errno;
    // A pipe without a reader refuses a writer that does not wait; say what it is.
    if (e == ENXIO && stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return refuse(EINVAL, NotPlainFileText(st.st_mode));
    return refuse(e, ErrnoText(e));
  }
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return refuse(e, ErrnoText(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, NotPlainFileText(st.st_mode));
  }
  if (limit >= 0 && st.st_size > limit) {
    ::close(fd);
    return refuse(EFBIG, TooLargeText(limit));
  }
  // The status flags are those of the open without O_NONBLOCK (F_SETFL takes only those flags
  // and leaves the access mode as it is), so they need not be asked for first. A caller that
  // asked for O_NONBLOCK itself keeps it.
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
  if (status) *status = st;
  return fd;
}

std::string ReadRefusal(std::string_view path, int64_t limit) {
  std::string native = ResolvePath(path);
  if (native.empty()) native.push_back('.');
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return errno == ENOENT ? std::string() : ErrnoText(errno);
  if (S_ISDIR(st.st_mode)) {
    DIR* d = opendir(native.c_str());
    if (!d) return ErrnoText(errno);
    errno = 0;
    while (readdir(d)) {
    }
    const int e = errno;
    closedir(d);
    return e != 0 ? ErrnoText(e) : std::string();
  }
  std::string why;
  const int fd = OpenPlainFile(native, O_RDONLY, &why, limit);
  if (fd < 0) return why;
  ::close(fd);
  return std::string();
}

namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Match(std::string_view p, std::string_view n) {
  // Iterative matcher with one back-tracking point per "*".
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // "name.*" also matches a name without any dot, as the system's search does.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      Match(pattern.substr(0, pattern.size() - 2), name))
    return true;
  return Match(pattern, name);
}

}  // namespace plat
