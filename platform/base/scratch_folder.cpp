#include "platform/base/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

}  // namespace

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
  std::string pattern = folder + "/" + std::string(prefix) + ".XXXXXX";
  // mkdtemp makes the folder with mode 0700 under a name no other process can foresee.
  if (!::mkdtemp(pattern.data())) return Fail(folder + ": " + Reason(errno));
  path_ = pattern + "/";
  return true;
}

void ScratchFolder::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  // remove_all removes a symbolic link itself and never what it reaches.
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace plat
