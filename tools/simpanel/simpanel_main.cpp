// simpanel: a simulated operator panel on a pseudo-terminal for tests and demonstrations.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/base/command_line.h"
#include "platform/base/file.h"

#include "platform/serial/line_file.h"
#include "platform/serial/pty_master.h"
#include "tools/simpanel/options.h"
#include "tools/simpanel/usb_log.h"
#include "tools/simpanel/usb_server.h"
#include "qx_version.h"

namespace {

volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// The link to the pseudo-terminal and the line file are this run's own: each is made new (a path
// that is already there, whatever it is, is refused and left as it was) and removed at the end
// only while it is still the one made here.
class RunFiles {
 public:
  RunFiles() = default;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() {
    struct stat st;
    if (!link_.empty() && lstat(link_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::error_code ec;
      if (std::filesystem::read_symlink(link_, ec) == linkTarget_ && !ec) ::unlink(link_.c_str());
    }
    if (!lines_.empty() && lstat(lines_.c_str(), &st) == 0 && st.st_dev == linesId_.st_dev &&
        st.st_ino == linesId_.st_ino)
      ::unlink(lines_.c_str());
  }

  std::unique_ptr<plat::LineFile> MakeLines(const std::string& path) {
    auto lines = plat::LineFile::CreateNew(path);
    if (!lines) {
      Refuse("the line file", "--lines", path, errno);
      return nullptr;
    }
    if (lstat(path.c_str(), &linesId_) == 0) lines_ = path;
    return lines;
  }

  bool MakeLink(const std::string& target, const std::string& path) {
    // symlink() never replaces what is there.
    if (::symlink(target.c_str(), path.c_str()) != 0) {
      Refuse("the link", "--link", path, errno);
      return false;
    }
    link_ = path;
    linkTarget_ = target;
    return true;
  }

 private:
  static void Refuse(const char* what, const char* option, const std::string& path, int error) {
    if (error == EEXIST)
      std::fprintf(stderr,
                   "simpanel: %s already exists: %s (%s) must be a path that does not exist yet, which "
                   "simpanel makes and removes; remove it or name another path\n",
                   path.c_str(), what, option);
    else
      std::fprintf(stderr, "simpanel: cannot make %s %s: %s\n", what, path.c_str(), std::strerror(error));
  }

  std::string link_, linkTarget_, lines_;
  struct stat linesId_ {};
};

// Stores a completed download: the time the panel takes for it, then the file, then the line
// that says it arrived.
void StoreDownload(const simpanel::Options& o, const plat::Bytes& data) {
  if (o.storeMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.storeMs));
  if (!o.saveFile.empty()) {
    if (auto saved = plat::SaveFile(o.saveFile, data); !saved)
      std::fprintf(stderr, "simpanel: cannot write %s\n", saved.error().c_str());
  }
  std::printf("simpanel: download of %zu bytes received\n", data.size());
  std::fflush(stdout);
}

// The panel on a local socket for the stand-in USB library, until it is stopped.
int RunUsb(const simpanel::Options& o) {
  simpanel::UsbPanel panel;
  panel.receiveSize = panel.sendSize = o.packetSize;
  panel.capacity = o.panel.capacity;
  panel.storeMs = o.storeMs;
  panel.dataMs = o.dataMs;
  panel.faults = o.usbFaults;
  if (!o.storage.empty()) {
    auto taken = simpanel::AttachStorage(panel, o.storage);
    if (!taken) {
      std::fprintf(stderr, "simpanel: %s\n", taken.error().c_str());
      return 1;
    }
  }
  if (o.verbose) {
    panel.onPacket = [](const simpanel::UsbBytes& p) {
      const std::string line = simpanel::UsbPacketLogLine(p);
      if (line.empty()) return;
      std::printf("simpanel: %s\n", line.c_str());
      std::fflush(stdout);
    };
  }
  auto stored = panel.onStored;
  panel.onStored = [stored](const std::string& path, const simpanel::UsbBytes& data) {
    if (stored) stored(path, data);
    std::printf("simpanel: %s\n", simpanel::UsbStoredLogLine(path, data.size()).c_str());
    std::fflush(stdout);
  };
  auto server = simpanel::UsbServer::Listen(o.usbSocket, panel);
  if (!server) {
    std::fprintf(stderr, "simpanel: %s\n", server.error().c_str());
    return 1;
  }
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  std::printf("simpanel: USB panel on %s\n", o.usbSocket.c_str());
  std::fflush(stdout);
  while (!gStop) {
    if (!(*server)->Serve(50)) {
      std::fprintf(stderr, "simpanel: the socket failed\n");
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = simpanel::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    return plat::UsageError("simpanel", parsed.error());
  }
  simpanel::Options& o = *parsed;
  if (o.help) {
    std::fputs(simpanel::kUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::puts("simpanel " QX_VERSION);
    return 0;
  }
  if (!o.usbSocket.empty()) return RunUsb(o);
  if (!o.uploadFile.empty()) {
    auto data = plat::LoadFile(o.uploadFile);
    if (!data) {
      std::fprintf(stderr, "simpanel: cannot read %s\n", data.error().c_str());
      return 1;
    }
    o.panel.uploadData = std::move(*data);
  }

  std::string error;
  auto pty = plat::PtyMaster::Open(&error);
  if (!pty) {
    std::fprintf(stderr, "simpanel: %s\n", error.c_str());
    return 1;
  }
  // A stop from now on ends the loop below, so that the files made here are removed.
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  RunFiles files;
  auto lines = files.MakeLines(o.lines);
  if (!lines || !files.MakeLink(pty->SlavePath(), o.link)) return 1;
  lines->Set(plat::Line::Dsr, true);
  std::printf("simpanel: panel on %s (%s)\n", o.link.c_str(), pty->SlavePath().c_str());
  std::fflush(stdout);

  simpanel::Panel panel(o.panel);
  bool rts = false;
  bool cts = false;
  int saved = 0;
  size_t logged = 0;
  uint8_t buf[8192];
  bool lineFailed = false;
  while (!gStop) {
    bool nowRts = lines->Get(plat::Line::Rts);
    if (nowRts != rts) {
      rts = nowRts;
      panel.OnRts(rts);
    }
    plat::Bytes out;
    int n = pty->Read(buf, sizeof buf, 2);
    if (n < 0) {
      lineFailed = true;
      break;
    }
    if (n > 0) panel.Receive({buf, static_cast<size_t>(n)}, &out);
    if (o.verbose)
      for (; logged < panel.log().size(); ++logged) std::fprintf(stderr, "simpanel: %s\n", panel.log()[logged].c_str());
    // A panel that answers the end of a download holds what it received: the file is stored,
    // and said so, before the answer goes out.
    if (panel.downloadsCompleted() != saved) {
      saved = panel.downloadsCompleted();
      StoreDownload(o, panel.Downloaded());
    }
    // CTS changes before the answer goes out, as a panel's line would.
    if (panel.Cts() != cts) {
      cts = panel.Cts();
      lines->Set(plat::Line::Cts, cts);
    }
    if (!out.empty() && !pty->Write(out.data(), out.size())) {
      lineFailed = true;
      break;
    }
  }
  if (lineFailed) {
    std::fprintf(stderr, "simpanel: the pseudo-terminal failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
