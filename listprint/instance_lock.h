#pragma once
// One list printer at a time per user: a lock on a file in the user's runtime folder, held for the
// life of the process and released by the system when it ends, however it ends.
#include <string>

namespace lumisto {

class SingleInstance {
 public:
  // Takes the lock. When the lock file cannot be made at all the program runs unguarded rather
  // than not at all.
  explicit SingleInstance(const std::string& lockPath = DefaultLockPath());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  bool anotherRunning() const { return busy_; }

  // "$XDG_RUNTIME_DIR/lumisto.lock", or "/tmp/lumisto-<uid>.lock" without a runtime folder.
  static std::string DefaultLockPath();

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace lumisto
