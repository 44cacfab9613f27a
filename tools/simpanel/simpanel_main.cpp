// simpanel: a simulated operator panel on a pseudo-terminal for tests and demonstrations.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/serial/line_file.h"
#include "platform/serial/pty_master.h"
#include "tools/simpanel/options.h"
#include "tools/simpanel/usb_server.h"
#include "qx_version.h"

namespace {

volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool SaveFile(const std::string& path, const plat::Bytes& data) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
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
      if (p.empty()) return;
      switch (p[0]) {
        case 1: std::printf("simpanel: command %s\n", std::string(p.begin() + 1, p.end()).c_str()); break;
        case 2:
          if (p.size() >= 3) std::printf("simpanel: data packet %d of %zu bytes\n", p[1] | (p[2] << 8), p.size() - 3);
          break;
        case 3: std::printf("simpanel: end packet %d\n", p.size() > 1 ? p[1] : 0); break;
        case 4: std::printf("simpanel: status %d\n", p.size() > 1 ? p[1] : 0); break;
        default: std::printf("simpanel: packet of type %d\n", p[0]); break;
      }
      std::fflush(stdout);
    };
  }
  auto stored = panel.onStored;
  panel.onStored = [stored](const std::string& path, const simpanel::UsbBytes& data) {
    if (stored) stored(path, data);
    std::printf("simpanel: stored %s (%zu bytes)\n", path.c_str(), data.size());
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
    std::fprintf(stderr, "simpanel: %s\n%s", parsed.error().c_str(), simpanel::kUsage);
    return 2;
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
    std::ifstream in(o.uploadFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "simpanel: cannot read %s\n", o.uploadFile.c_str());
      return 1;
    }
    o.panel.uploadData.assign(std::istreambuf_iterator<char>(in), {});
  }

  std::string error;
  auto pty = plat::PtyMaster::Open(&error);
  if (!pty) {
    std::fprintf(stderr, "simpanel: %s\n", error.c_str());
    return 1;
  }
  auto lines = plat::LineFile::Open(o.lines, true);
  if (!lines) {
    std::fprintf(stderr, "simpanel: cannot create the line file %s\n", o.lines.c_str());
    return 1;
  }
  // The link and the line file are this run's: neither outlives it.
  struct RemoveOnExit {
    const simpanel::Options& o;
    ~RemoveOnExit() {
      std::error_code ec;
      std::filesystem::remove(o.link, ec);
      std::filesystem::remove(o.lines, ec);
    }
  } removeOnExit{o};
  lines->Set(plat::Line::Dsr, true);
  std::error_code ec;
  std::filesystem::remove(o.link, ec);
  std::filesystem::create_symlink(pty->SlavePath(), o.link, ec);
  if (ec) {
    std::fprintf(stderr, "simpanel: cannot link %s: %s\n", o.link.c_str(), ec.message().c_str());
    return 1;
  }
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  std::printf("simpanel: panel on %s (%s)\n", o.link.c_str(), pty->SlavePath().c_str());
  std::fflush(stdout);

  simpanel::Panel panel(o.panel);
  bool rts = false;
  bool cts = false;
  int saved = 0;
  size_t logged = 0;
  uint8_t buf[8192];
  while (!gStop) {
    bool nowRts = lines->Get(plat::Line::Rts);
    if (nowRts != rts) {
      rts = nowRts;
      panel.OnRts(rts);
    }
    plat::Bytes out;
    int n = pty->Read(buf, sizeof buf, 2);
    if (n < 0) break;
    if (n > 0) panel.Receive({buf, static_cast<size_t>(n)}, &out);
    // CTS changes before the answer goes out, as a panel's line would.
    if (panel.Cts() != cts) {
      cts = panel.Cts();
      lines->Set(plat::Line::Cts, cts);
    }
    if (!out.empty() && !pty->Write(out.data(), out.size())) break;
    if (o.verbose)
      for (; logged < panel.log().size(); ++logged) std::fprintf(stderr, "simpanel: %s\n", panel.log()[logged].c_str());
    if (panel.downloadsCompleted() != saved) {
      saved = panel.downloadsCompleted();
      if (!o.saveFile.empty() && !SaveFile(o.saveFile, panel.Downloaded()))
        std::fprintf(stderr, "simpanel: cannot write %s\n", o.saveFile.c_str());
      std::printf("simpanel: download of %zu bytes received\n", panel.Downloaded().size());
      std::fflush(stdout);
    }
  }
  return 0;
}
