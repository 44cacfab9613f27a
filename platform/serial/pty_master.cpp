/*
 * Opens both ends of a pseudo-terminal, sets the slave raw and the master non-blocking, and then
 * moves bytes through the master. Read and Write wait in poll rather than in the transfer call
 * itself. The object owns both descriptors until its destructor closes them.
 */
#include "platform/serial/pty_master.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

std::unique_ptr<PtyMaster> PtyMaster::Open(std::string* error) {
  auto fail = [&](const char* what, int a, int b) -> std::unique_ptr<PtyMaster> {
    // The reason is taken before the closes below, which may change errno.
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
    return nullptr;
  };
  int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return fail("posix_openpt", -1, -1);
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0) return fail("unlockpt", m, -1);
  char name[256];
  if (::ptsname_r(m, name, sizeof name) != 0) return fail("ptsname", m, -1);
  int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) return fail("open slave", m, -1);
  termios t{};
  // Without raw mode the terminal layer would echo bytes and translate carriage returns,
  // corrupting binary traffic.
  if (::tcgetattr(s, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(s, TCSANOW, &t);
  }
  int flags = ::fcntl(m, F_GETFL);
  ::fcntl(m, F_SETFL, flags | O_NONBLOCK);
  return std::unique_ptr<PtyMaster>(new PtyMaster(m, s, name));
}

PtyMaster::~PtyMaster() {
  ::close(slave_);
  ::close(master_);
}

int PtyMaster::Read(uint8_t* buf, size_t n, uint32_t ms) {
  pollfd p{master_, POLLIN, 0};
  int r = ::poll(&p, 1, static_cast<int>(ms));
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  ssize_t got = ::read(master_, buf, n);
  // These errors count as nothing received, so the caller can simply call again.
  if (got < 0) return (errno == EAGAIN || errno == EINTR || errno == EIO) ? 0 : -1;
  return static_cast<int>(got);
}

bool PtyMaster::Write(const uint8_t* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(master_, buf + done, n - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    // The buffer is full until the other end reads. Waiting here avoids a busy loop, and the outer
    // loop then resumes at buf + done after a partial write.
    pollfd p{master_, POLLOUT, 0};
    ::poll(&p, 1, 100);
  }
  return true;
}

}  // namespace plat
