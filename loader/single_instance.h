#pragma once
// One loader at a time: a lock file held for the life of the process. A second copy asks
// whether to close the first; on Yes it sends the first a close request and waits for it.
#include <functional>
#include <string>

namespace ferrandy {

class SingleInstance {
 public:
  explicit SingleInstance(std::string lockPath = DefaultLockPath());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock. While another copy holds it, askClose decides: false ends with false;
  // true sends that copy the close request (SIGTERM), waits up to waitMs for it to let go and
  // looks again.
  bool Acquire(const std::function<bool()>& askClose, int waitMs = 15000);

  // $XDG_RUNTIME_DIR/ferrandy.lock, or /tmp/ferrandy-<uid>.lock.
  static std::string DefaultLockPath();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace ferrandy
