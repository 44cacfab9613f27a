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

}  // namespace

int main(int argc, char** argv) {
  auto parsed = simpanel::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::fprintf(stderr, "simpanel: %s\n%s", parsed.error().c_str(), simpanel::kUsage);
    return 2;
  }
  simpanel::Options& o = *parsed;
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
  std::filesystem::remove(o.link, ec);
  return 0;
}
