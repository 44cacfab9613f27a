#include "platform/base/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/path.h"

namespace plat {

namespace {

// The process that holds a flock on the file of this device and inode, from the kernel's table of
// locks; 0 when it is not listed (a process of another namespace is listed without its number).
long LockHolderPid(const struct stat& st) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, pid, id;
    in >> number >> kind;
    if (kind == "->") in >> kind;  // a waiter, listed below the holder
    in >> mode >> access >> pid >> id;
    if (kind != "FLOCK" || access != "WRITE") continue;
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    if (std::sscanf(id.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3) continue;
    if (maj == major(st.st_dev) && min == minor(st.st_dev) && ino == st.st_ino) {
      if (line.find("->") != std::string::npos) continue;
      return std::atol(pid.c_str());
    }
  }
  return 0;
}

std::string ProgramName(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Names the holder; empty when the holder has let the lock go or ended since the try.
std::string HolderText(const struct stat& st) {
  const long pid = LockHolderPid(st);
  if (pid <= 0) return {};
  const std::string name = ProgramName(pid);
  if (name.empty()) return {};
  return name + " (process " + std::to_string(pid) + ")";
}

int OpenFolder(const std::string& native) {
  return ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

Result<bool> FolderLock::tryLock(std::string_view folder) {
  release();
  std::string native = ResolvePath(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  const int fd = OpenFolder(native);
  if (fd < 0) return Fail(native + ": " + std::strerror(errno));
  // A holder that lets go between the try and the look-up of its name leaves the folder free:
  // try again, a few times, before naming nobody.
  std::string why;
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    const int e = errno;
    struct stat st;
    if (e != EWOULDBLOCK || fstat(fd, &st) != 0) {
      why = std::strerror(e);
      break;
    }
    why = HolderText(st);
    if (!why.empty()) break;
    if (attempt == 3) {
      why = "another program";
      break;
    }
  }
  ::close(fd);
  return Fail(why);
}

void FolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open folder lets the lock go
  fd_ = -1;
}

}  // namespace plat
