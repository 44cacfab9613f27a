/*
 * Makes both ends of the local socket. ListenAt and ConnectTo share Address, and on failure close
 * their descriptor but keep the errno of the call that failed.
 */
#include "tools/simpanel/usb/sim_wire.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace simpanel::usb {

namespace {

bool Address(const std::string& path, sockaddr_un* a) {
  std::memset(a, 0, sizeof *a);
  a->sun_family = AF_UNIX;
  // The path needs a closing zero: with Linux's 108 bytes, 107 characters fit and 108 do not.
  if (path.empty() || path.size() >= sizeof a->sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(a->sun_path, path.data(), path.size());
  return true;
}

}  // namespace

int ListenAt(const std::string& path) {
  sockaddr_un a;
  if (!Address(path, &a)) return -1;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Only a socket is replaced; any other file at the path makes the bind fail.
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link is left alone even when it leads to a socket.
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
  // Only this user may connect.
  mode_t old = umask(0077);
  int rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // The mask belongs to the whole process, so it is put back before any return.
  umask(old);
  if (rc != 0 || listen(fd, 8) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

int ConnectTo(const std::string& path) {
  sockaddr_un a;
  if (!Address(path, &a)) return -1;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

bool SameUser(int fd) {
  ucred cred {};
  socklen_t n = sizeof cred;
  // The kernel supplies the peer's effective user, not the peer's messages.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) == 0 && cred.uid == geteuid();
}

}  // namespace simpanel::usb
