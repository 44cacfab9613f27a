// The serial block protocol's cost at 115,200 bit/s: a whole download runs against a minimal
// panel on a port whose virtual clock moves by the line time of every byte (10 bits a byte,
// 8N1), so the figures show the bytes on the line and the time per block against the line's own
// limit of 11,520 bytes a second, without waiting for it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "loader/block_protocol.h"
#include "loader/com_port.h"
#include "loader/serial_transfer.h"
#include "loader/tests/silent_view.h"
#include "platform/serial/clock.h"
#include "platform/serial/serial_port.h"

namespace {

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
  explicit TimedLine(plat::VirtualTickClock& clock) : clock_(clock) {}
  bool SetBaudRate(int bps) override {
    if (!plat::IsKnownBaudRate(bps)) return false;
    rate_ = bps;
    return true;
  }
  bool SetRts(bool on) override { return rts_ = on, true; }
  bool SetDtr(bool) override { return true; }
  plat::ModemLines Lines() override { return {rts_, false, rts_, true}; }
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
  plat::VirtualTickClock& clock_;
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

// A download of range(0) KB at speed code 5 (115,200 bit/s).
void BM_Download115200(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) * 1024;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("serial_protocol_bench_" + std::to_string(size))).string();
  {
    std::ofstream out(path, std::ios::binary);
    std::string data(size, '\x5A');
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  LoaderSettings settings;
  settings.fileList = path;
  settings.mode = kDownload;
  settings.speedCode = 5;
  NullView view;
  uint64_t lineBytes = 0, lineMs = 0, totalMs = 0;
  for (auto _ : state) {
    plat::VirtualTickClock clock(1);
    ComPort com(view, clock, settings);
    TimedLine* line = nullptr;
    com.OpenComPort([&](int, std::string*) {
      auto p = std::make_unique<TimedLine>(clock);
      line = p.get();
      return p;
    });
    const uint32_t start = clock.NowMs();
    if (SerialTransfer(com, settings).Run() != 0) state.SkipWithError("transfer failed");
    totalMs = clock.NowMs() - start;
    lineBytes = line->lineBytes;
    lineMs = line->lineMs;
  }
  std::remove(path.c_str());
  const double blocks = static_cast<double>((size + 4095) / 4096);
  const double limitMs = static_cast<double>(size) / 11520.0 * 1000.0;
  state.counters["blocks"] = blocks;
  state.counters["line_bytes_per_block"] = static_cast<double>(lineBytes) / blocks;
  state.counters["frame_overhead_%"] = (static_cast<double>(lineBytes) / static_cast<double>(size) - 1.0) * 100.0;
  state.counters["line_ms_per_block"] = static_cast<double>(lineMs) / blocks;
  state.counters["fixed_wait_ms"] = static_cast<double>(totalMs - lineMs);
  state.counters["transfer_s"] = static_cast<double>(totalMs) / 1000.0;
  state.counters["limit_s"] = limitMs / 1000.0;
  state.counters["of_line_limit_%"] = limitMs / static_cast<double>(totalMs) * 100.0;
}
BENCHMARK(BM_Download115200)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// The check over one block, the only per-byte work of the protocol besides copying.
void BM_BlockCheck(benchmark::State& state) {
  plat::Bytes block(kBlockFrameData, 0xA5);
  for (auto _ : state) benchmark::DoNotOptimize(BlockCheck(block));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlockFrameData);
}
BENCHMARK(BM_BlockCheck);

}  // namespace
