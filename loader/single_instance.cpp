#include "loader/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace ferrandy {
namespace {

// The process id recorded in the lock file, only when that process is a loader of this user.
pid_t HolderOf(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  long pid = std::strtol(buf, nullptr, 10);
  if (pid <= 1 || pid == ::getpid()) return 0;
  const std::string proc = "/proc/" + std::to_string(pid);
  struct stat st{};
  if (::stat(proc.c_str(), &st) != 0 || st.st_uid != ::getuid()) return 0;
  std::string comm;
  std::getline(std::ifstream(proc + "/comm"), comm);
  return comm.rfind("ferrandy", 0) == 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

std::string SingleInstance::DefaultLockPath() {
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return std::string(r) + "/ferrandy.lock";
  return "/tmp/ferrandy-" + std::to_string(::getuid()) + ".lock";
}

SingleInstance::SingleInstance(std::string lockPath) : path_(std::move(lockPath)) {}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

bool SingleInstance::Acquire(const std::function<bool()>& askClose, int waitMs) {
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return true;  // no place for a lock: run without the check
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      const std::string pid = std::to_string(::getpid()) + "\n";
      if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
        // The lock is held all the same; only the close request of a later copy cannot reach us.
      }
      return true;
    }
    if (!askClose()) return false;
    if (pid_t holder = HolderOf(fd_)) ::kill(holder, SIGTERM);
    for (int waited = 0; waited < waitMs; waited += 100) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd_, LOCK_UN);
        break;
      }
      ::usleep(100 * 1000);
    }
  }
}

}  // namespace ferrandy
