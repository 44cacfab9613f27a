// The loader's serial transfer state machine against a panel that answers with the fuzzer's
// bytes: each write of the loader is answered by the next chunk of the input (a length byte and
// that many bytes). The transfer must end (the virtual clock runs the time-outs), and an upload
// writes only its own file in the scratch folder.
#include <filesystem>
#include <fstream>
#include <map>

#include "fuzz/common/fuzz_target.h"
#include "loader/block_protocol.h"
#include "loader/com_port.h"
#include "loader/serial_transfer.h"
#include "loader/tests/silent_view.h"
#include "platform/serial/tick_clock.h"
#include "platform/serial/serial_port.h"

namespace {

using namespace ferrandy;

// The panel's side: answers come from the script, one chunk per write.
class ScriptedPort : public plat::SerialPort {
 public:
  ScriptedPort(plat::VirtualTickClock& clock, std::span<const uint8_t> script) : clock_(clock), script_(script) {}
  bool SetBaudRate(int bps) override { return plat::IsKnownBaudRate(bps); }
  bool SetRts(bool) override { return true; }
  bool SetDtr(bool) override { return true; }
  plat::ModemLines Lines() override { return {true, true, cts_, true}; }
  int BytesInQueue() override { return static_cast<int>(rx_.size()); }
  void Purge() override { rx_.clear(); }
  int Read(uint8_t* buf, size_t n) override {
    size_t k = std::min(n, rx_.size());
    // The transfer reads the panel's replies.
    if (k > 0) qxfuzz::Reached();
    std::copy_n(rx_.begin(), k, buf);
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(k));
    return static_cast<int>(k);
  }
  int Write(const uint8_t*, size_t n) override {
    if (at_ < script_.size()) {
      uint8_t head = script_[at_++];
      // Bit 7 of the length byte drops CTS for this answer; the chunk may run up to a whole block.
      cts_ = (head & 0x80) == 0;
      size_t len = head & 0x7F;
      if (len == 0x7F) len = kBlockFrameData + 4;
      len = std::min(len, script_.size() - at_);
      rx_.insert(rx_.end(), script_.begin() + static_cast<std::ptrdiff_t>(at_),
                 script_.begin() + static_cast<std::ptrdiff_t>(at_ + len));
      at_ += len;
    }
    return static_cast<int>(n);
  }
  void WaitInput(uint32_t ms) override { clock_.Advance(ms ? ms : 1); }
  void Wake() override {}

 private:
  plat::VirtualTickClock& clock_;
  std::span<const uint8_t> script_;
  size_t at_ = 0;
  bool cts_ = true;
  plat::Bytes rx_;
};

class QuietView : public SilentView {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return (answers_++ & 1) == 0; }

 private:
  int answers_ = 0;
};

int Entry(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  namespace fs = std::filesystem;
  qxfuzz::ClearScratch();
  fs::path dir = fs::path(qxfuzz::ScratchDir()) / "transfer";
  fs::create_directories(dir);
  LoaderSettings settings;
  // First byte: the mode, the speed code and whether the panel is of the first generation.
  settings.mode = 1 + (data[0] & 3);
  settings.speedCode = (data[0] >> 2) & 7;
  settings.appconMode = (data[0] >> 5) & 1;
  settings.fileList = (dir / "PROJ.YP5").string();
  if (settings.mode != kUpload) {
    // A small file to download: its size from the second byte.
    std::ofstream f(settings.fileList, std::ios::binary);
    std::string bytes(size_t(data[1]) * 37 + 1, '\x5A');
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  plat::VirtualTickClock clock(100);
  QuietView view;
  ComPort com(view, clock, settings);
  std::span<const uint8_t> script(data + 2, size - 2);
  com.OpenComPort([&](int, std::string*) { return std::make_unique<ScriptedPort>(clock, script); });
  SerialTransfer transfer(com, settings);
  transfer.Run();
  com.CloseComPort();
  for (const auto& e : fs::directory_iterator(dir))
    QX_FUZZ_CHECK(e.path().filename() == "PROJ.YP5", "the transfer left " + e.path().filename().string());
  return 0;
}

// A script chunk: the length byte and the bytes.
void Chunk(qxfuzz::Input& s, const plat::Bytes& bytes) {
  s.push_back(static_cast<uint8_t>(bytes.size()));
  s.insert(s.end(), bytes.begin(), bytes.end());
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  const uint8_t ack = 0x06;
  for (uint8_t mode : {uint8_t(0x0D), uint8_t(0x0C)}) {  // download, then upload, both at speed code 3
    qxfuzz::Input s = {mode, 2};
    Chunk(s, {ack});                                            // probe
    Chunk(s, EncodeRomReply({"R450A01", 'X', 'X', 0}));          // ROM query
    Chunk(s, EncodeStatusReply({0x0304, 0x0001, 0, 1u << 20, 75}));
    Chunk(s, {ack});
    Chunk(s, {ack});
    Chunk(s, EncodeDownloadStart({1, 1, 75}));
    Chunk(s, {ack});
    Chunk(s, {ack});
    out.push_back(s);
  }
  return out;
}

}  // namespace

QX_FUZZ_TARGET(serial_transfer, Entry, Seeds)
