#include "loader/sent_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/input_limits.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace ferrandy {

plat::Result<std::shared_ptr<const FileContent>> ReadFileToSend(const std::string& name, int64_t limit) {
  std::string why;
  struct stat st {};
  const int fd = plat::OpenPlainFile(plat::ResolvePath(plat::StoredPath(name)), O_RDONLY | O_CLOEXEC, &why, limit, &st);
  if (fd < 0) return plat::Fail(why.empty() ? std::strerror(errno) : why);
  auto content = std::make_shared<FileContent>();
  content->modified = st.st_mtime;
  content->bytes.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  for (;;) {
    // The buffer is full, and the file may have grown since its open: below the limit the buffer
    // grows; at the limit one byte more shows whether the file is larger than it may be.
    if (have == content->bytes.size()) {
      if (static_cast<int64_t>(have) >= limit) {
        uint8_t extra = 0;
        ssize_t n;
        while ((n = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {
        }
        if (n == 0) break;
        ::close(fd);
        return plat::Fail(n < 0 ? std::strerror(errno) : plat::TooLargeText(limit));
      }
      content->bytes.resize(static_cast<size_t>(std::min<int64_t>(limit, static_cast<int64_t>(have) + 65536)));
    }
    const ssize_t n = ::read(fd, content->bytes.data() + have, content->bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return plat::Fail(std::strerror(e));
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  content->bytes.resize(have);
  return std::shared_ptr<const FileContent>(std::move(content));
}

}  // namespace ferrandy
