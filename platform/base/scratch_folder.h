#pragma once
// A folder of one job's own for its scratch files, made fresh inside a shared folder (the program
// folder's temporary folder): its name cannot be guessed, only its owner may enter it (mode 0700),
// and it goes with everything in it when the job ends. Nothing that another process writes into the
// shared folder, before or during the job, is found in it.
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

  // Makes the folder inside parent (made when missing) under the name prefix + ".XXXXXX". Fails
  // with the parent's path and the system's reason: a parent that is no folder (a file, a pipe, a
  // link to neither) is named as such.
  Result<bool> make(std::string_view parent, std::string_view prefix);
  // The folder with its trailing "/", empty before make.
  const std::string& path() const { return path_; }
  // Removes the folder and what it holds (a link in it is removed, never followed).
  void remove();

 private:
  std::string path_;
};

}  // namespace plat
