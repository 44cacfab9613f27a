#pragma once
// A folder of one job's own for its scratch files, made fresh inside a shared folder (the program
// folder's temporary folder): its name cannot be guessed, only its owner may enter it (mode 0700),
// and it goes with everything in it when the job ends. Nothing that another process writes into the
// shared folder, before or during the job, is found in it. The job holds a lock on its folder for
// as long as the folder is its own, so that a later job tells the folder of a job that was killed
// (or could not remove it) from a running job's, and removes only the former.
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace plat {

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder() { remove(); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Makes the folder inside parent (made when missing) under the name prefix + ".XXXXXX", after
  // removing the folders of that form whose jobs have ended without removing them. Fails
  // with the parent's path and the system's reason: a parent that is no folder (a file, a pipe, a
  // link to neither) is named as such.
  Result<bool> make(std::string_view parent, std::string_view prefix);
  // The folder with its trailing "/", empty before make.
  const std::string& path() const { return path_; }
  // Removes the folder and what it holds (a link in it is removed, never followed) and lets its
  // lock go.
  void remove();

  // Removes this user's folders of parent named prefix + ".XXXXXX" whose lock no job holds.
  static void RemoveAbandoned(const std::string& parent, std::string_view prefix);

 private:
  std::string path_;
  int lock_ = -1;  // the folder opened, with its lock
};

}  // namespace plat
