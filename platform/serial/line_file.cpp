/*
 * Holds one open descriptor and maps each line to the single byte at its enum value's offset.
 * Reads and writes go straight to the file with explicit offsets, so two processes that open the
 * same path see each other's changes without sharing a file position.
 */
#include "platform/serial/line_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

std::unique_ptr<LineFile> LineFile::Open(const std::string& path, bool create) {
  int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  if (create) {
    const unsigned char zeros[4] = {0, 0, 0, 0};
    // The zeros also give the file its full length, so Get finds a byte for every line.
    if (::pwrite(fd, zeros, sizeof zeros, 0) != 4) {
      ::close(fd);
      return nullptr;
    }
  }
  return std::unique_ptr<LineFile>(new LineFile(fd));
}

std::unique_ptr<LineFile> LineFile::CreateNew(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return nullptr;
  const unsigned char zeros[4] = {0, 0, 0, 0};
  if (::pwrite(fd, zeros, sizeof zeros, 0) != 4) {
    // close and unlink may overwrite errno, which the caller needs to learn why creation failed.
    const int e = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = e;
    return nullptr;
  }
  return std::unique_ptr<LineFile>(new LineFile(fd));
}

LineFile::~LineFile() { ::close(fd_); }

bool LineFile::Get(Line line) const {
  unsigned char b = 0;
  // A failed read, or one past the file's end, counts as the line being off.
  if (::pread(fd_, &b, 1, static_cast<off_t>(line)) != 1) return false;
  return b != 0;
}

bool LineFile::Set(Line line, bool on) {
  unsigned char b = on ? 1 : 0;
  return ::pwrite(fd_, &b, 1, static_cast<off_t>(line)) == 1;
}

}  // namespace plat
