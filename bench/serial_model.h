#pragma once
// The serial block protocol on a virtual line: a minimal panel that answers at once, on a port
// whose virtual clock moves by the line time of every byte (10 bits a byte, 8N1). What a whole
// transfer costs on a line of a given rate when nothing but the line and the protocol's own
// waits take time: the model the paced-line benchmark measures the real loader against.
// The panel follows RTS with CTS at once, or after a reaction time: a panel that takes any time
// at all to answer RTS is not seen to by the loader's first look at CTS, so the loader waits its
// poll interval (100 ms at the start of a transfer) as it does on a real line.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "loader/block_protocol.h"
#include "loader/com_port.h"
#include "loader/serial_transfer.h"
#include "loader/tests/silent_view.h"
#include "platform/serial/tick_clock.h"
#include "platform/serial/serial_port.h"

namespace qx_bench {

using namespace ferrandy;

// A large panel that accepts everything, answering at once.
class QuietPanel {
 public:
  void Receive(std::span<const uint8_t> in, plat::Bytes* out) {
    buf_.insert(buf_.end(), in.begin(), in.end());
    for (;;) {
      if (buf_.empty()) return;
      const uint8_t c = buf_[0];
      size_t need = 2;
      plat::Bytes reply;
      if (c == kProbeUser) {
        need = 1;
        reply = {kProbeUser};
      } else if (c == kCodeRomVersion) {
        reply = DataFrame(kCodeRomVersion, EncodeRomReply({"QX-7300", 'X', 'A', 0}));
      } else if (c == kCodeStatus) {
        reply = DataFrame(kCodeStatus, EncodeStatusReply({0x0001, 0, 0, 4u << 20, 0}));
      } else if (c == kCodeDownload) {
        need = started_ ? 2 + kBlockFrameData + 2 : 2 + 6 + 2;
        started_ = true;
        reply = CommandFrame(kCodeAck);
      } else if (c == kCodeEnd) {
        started_ = false;
        reply = CommandFrame(kCodeEnd);
      }
      if (buf_.size() < need) return;
      buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(need));
      out->insert(out->end(), reply.begin(), reply.end());
    }
  }

 private:
  plat::Bytes buf_;
  bool started_ = false;
};

class TimedLine : public plat::SerialPort {
 public:
  // reactionMs: how long the panel takes to follow a change of RTS with CTS (0: at once).
  explicit TimedLine(plat::VirtualTickClock& clock, uint32_t reactionMs = 0)
      : clock_(clock), reactionMs_(reactionMs) {}
  bool SetBaudRate(int bps) override {
    if (!plat::IsKnownBaudRate(bps)) return false;
    rate_ = bps;
    return true;
  }
  bool SetRts(bool on) override {
    if (on != rts_) {
      ctsBefore_ = Cts();
      rtsAt_ = clock_.NowMs();
      rts_ = on;
    }
    return true;
  }
  bool SetDtr(bool) override { return true; }
  plat::ModemLines Lines() override { return {rts_, false, Cts(), true}; }
  int BytesInQueue() override { return static_cast<int>(rx_.size()); }
  void Purge() override { rx_.clear(); }
  int Read(uint8_t* b, size_t n) override {
    size_t k = std::min(n, rx_.size());
    std::copy_n(rx_.begin(), k, b);
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(k));
    return static_cast<int>(k);
  }
  int Write(const uint8_t* b, size_t n) override {
    const size_t before = rx_.size();
    panel_.Receive({b, n}, &rx_);
    const size_t moved = n + (rx_.size() - before);
    lineBytes += moved;
    // Line time of the request and its answer, in microseconds carried over between calls.
    micros_ += static_cast<uint64_t>(moved) * 10u * 1000000u / static_cast<uint64_t>(rate_);
    clock_.Advance(static_cast<uint32_t>(micros_ / 1000));
    lineMs += micros_ / 1000;
    micros_ %= 1000;
    return static_cast<int>(n);
  }
  void WaitInput(uint32_t ms) override { clock_.Advance(ms); }
  void Wake() override {}

  uint64_t lineBytes = 0;
  uint64_t lineMs = 0;

 private:
  bool Cts() { return clock_.NowMs() - rtsAt_ >= reactionMs_ ? rts_ : ctsBefore_; }

  plat::VirtualTickClock& clock_;
  uint32_t reactionMs_;
  uint32_t rtsAt_ = 0;
  bool ctsBefore_ = false;
  QuietPanel panel_;
  plat::Bytes rx_;
  int rate_ = 9600;
  bool rts_ = false;
  uint64_t micros_ = 0;
};

class NullView : public SilentView {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

struct ModelRun {
  bool ok = false;
  uint64_t totalMs = 0;   // the whole transfer on the virtual clock
  uint64_t lineMs = 0;    // of which the line was busy
  uint64_t lineBytes = 0;
};

// A download of the file at path at the given speed code on the virtual line, with a panel that
// follows RTS after reactionMs.
inline ModelRun ModelDownload(const std::string& path, int speedCode, uint32_t reactionMs = 0) {
  LoaderSettings settings;
  settings.fileList = path;
  settings.mode = kDownload;
  settings.speedCode = speedCode;
  NullView view;
  plat::VirtualTickClock clock(1);
  ComPort com(view, clock, settings);
  TimedLine* line = nullptr;
  com.OpenComPort([&](int, std::string*) {
    auto p = std::make_unique<TimedLine>(clock, reactionMs);
    line = p.get();
    return p;
  });
  ModelRun run;
  const uint32_t start = clock.NowMs();
  run.ok = SerialTransfer(com, settings).Run() == 0;
  run.totalMs = clock.NowMs() - start;
  run.lineMs = line->lineMs;
  run.lineBytes = line->lineBytes;
  return run;
}

// A file of size bytes for a download, in the temporary folder; its path.
inline std::string WriteDownloadFile(size_t size, const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream out(path, std::ios::binary);
  std::string data(size, '\x5A');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return path;
}

}  // namespace qx_bench
