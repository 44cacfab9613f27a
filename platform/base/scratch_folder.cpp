#include "platform/base/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/path.h"

namespace plat {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string NotAFolder(mode_t mode) {
  if (S_ISFIFO(mode)) return "it is a named pipe, not a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a folder";
  if (S_ISSOCK(mode)) return "it is a socket, not a folder";
  return "it is a file, not a folder";
}

// Whether name is one that make gives for prefix: the prefix, a dot and six letters or digits.
bool MadeName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + 7 || name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '.')
    return false;
  for (char c : name.substr(prefix.size() + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Opens the folder at path (no link followed) and takes its lock without waiting; the descriptor,
// or -1 when the folder is gone, is no folder, or another holds the lock.
int LockFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat held, named;
  // The lock is the folder's own only while the name still holds the folder that was opened.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes the folder and what it holds; a process that keeps making files in it may outlast a
// few tries, and then the folder stays for a later job to remove.
void RemoveTree(const std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::error_code failed;
    // remove_all removes a symbolic link itself and never what it reaches.
    std::filesystem::remove_all(path, failed);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return;
  }
}

}  // namespace

void ScratchFolder::RemoveAbandoned(const std::string& parent, std::string_view prefix) {
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (MadeName(e->d_name, prefix)) names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = parent + "/" + name;
    struct stat st;
    // Only this user's folders are looked at; another user's are theirs to clear.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // A job holds its folder's lock from the folder's making to its removal: a folder whose lock
    // is free belongs to no job that is still running.
    const int fd = LockFolder(path);
    if (fd < 0) continue;
    RemoveTree(path);
    ::close(fd);
  }
}

Result<bool> ScratchFolder::make(std::string_view parent, std::string_view prefix) {
  remove();
  std::string folder = ResolvePath(parent);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    const int missing = errno;
    struct stat link;
    // A link that reaches nothing is named as one rather than made through.
    if (missing == ENOENT && ::lstat(folder.c_str(), &link) == 0)
      return Fail(folder + ": it is a symbolic link that reaches no folder");
    if (missing != ENOENT || ::mkdir(folder.c_str(), 0777) != 0) return Fail(folder + ": " + Reason(errno));
  } else if (!S_ISDIR(st.st_mode)) {
    return Fail(folder + ": " + NotAFolder(st.st_mode));
  }
  // What killed jobs left, or jobs whose folder another process kept filling, goes first.
  RemoveAbandoned(folder, prefix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string pattern = folder + "/" + std::string(prefix) + ".XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name no other process can foresee.
    if (!::mkdtemp(pattern.data())) return Fail(folder + ": " + Reason(errno));
    // The lock marks the folder as a running job's. Another job's clearing may have taken the new
    // folder for an abandoned one in the moment before the lock: then another is made.
    const int fd = LockFolder(pattern);
    if (fd < 0) {
      ::rmdir(pattern.c_str());  // when it is still there, it is still empty
      continue;
    }
    lock_ = fd;
    path_ = pattern + "/";
    return true;
  }
  return Fail(folder + ": no folder of this job's own could be made and held");
}

void ScratchFolder::remove() {
  if (!path_.empty()) RemoveTree(path_.substr(0, path_.size() - 1));
  path_.clear();
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

}  // namespace plat
