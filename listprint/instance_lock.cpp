/*
 * Takes an exclusive flock, without waiting, on a per-user file and keeps its descriptor open
 * until destruction, since closing it drops the lock.
 */
#include "listprint/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumisto {

SingleInstance::SingleInstance(const std::string& lockPath) {
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another holder; other flock errors leave busy_ false. errno is read before
    // close can change it.
    busy_ = errno == EWOULDBLOCK;
    close(fd);
    return;
  }
  fd_ = fd;
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

std::string SingleInstance::DefaultLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/lumisto.lock";
  return "/tmp/lumisto-" + std::to_string(getuid()) + ".lock";
}

}  // namespace lumisto
