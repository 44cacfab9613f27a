#pragma once
// A lock that one process holds on a folder for as long as it works in it: a build holds its
// project's output folder, so that a second build of the same project, in this process or in
// another, does not write the same files at the same time. The lock is the kernel's flock on an
// open descriptor of the folder itself: no file is left behind, the folder's files may be removed
// while it is held, and a process that is killed lets it go with its descriptors.
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace plat {

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock without waiting. When another holder has it, the error names that holder as
  // "PROGRAM (process PID)" where the system tells them, else as "another program"; any other
  // failure (no such folder) is the system's reason.
  Result<bool> tryLock(std::string_view folder);
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};

}  // namespace plat
