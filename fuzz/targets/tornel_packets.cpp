// The USB interface library's own reading of what the panel sends: bulk packets and the data
// stages of control requests come from the fuzzer's script, through every call that reads them.
#include <cerrno>
#include <cstring>

#include "fuzz/common/byte_script.h"
#include "fuzz/common/fuzz_target.h"
#include "usbif/library.h"
#include "usbif/transport.h"

namespace {

using namespace tornel;

// Each inbound bulk read and each control request takes the next answer of one shared script.
// Answers are therefore matched to requests by call order alone, and an added request shifts all
// later ones. The script is held by reference and must outlive the device.
class ScriptDevice final : public UsbDevice {
 public:
  explicit ScriptDevice(qxfuzz::ByteScript& s) : s_(s) {}
  IoResult Bulk(Pipe pipe, uint8_t* data, size_t length, unsigned) override {
    // Writes succeed in full without taking an answer, so they never shift what the reads receive.
    if (pipe == Pipe::Out) return {0, length};
    auto a = s_.Next();
    if (!a.ok) return {ETIMEDOUT, 0};
    // An answer longer than the caller's buffer fails whole, with nothing copied; Control below
    // cuts it to the requested length instead.
    if (a.bytes.size() > length) return {EOVERFLOW, 0};
    if (!a.bytes.empty()) std::memcpy(data, a.bytes.data(), a.bytes.size());
    return {0, a.bytes.size()};
  }
  IoResult Control(const Setup& s, uint8_t* data, unsigned) override {
    auto a = s_.Next();
    if (!a.ok) return {EPIPE, 0};
    // Bit 7 clear means host to device: an answer is used up, but only its length counts and data
    // is not written.
    if (!(s.requestType & 0x80)) return {0, std::min<size_t>(s.length, a.bytes.size())};
    size_t n = std::min<size_t>(s.length, a.bytes.size());
    if (n) std::memcpy(data, a.bytes.data(), n);
    return {0, n};
  }
  // Asynchronous transfers are refused and the out pointer stays untouched, so bulk input comes
  // through Bulk alone.
  int StartBulk(Pipe, uint8_t*, size_t, unsigned, std::unique_ptr<AsyncTransfer>&) override { return EIO; }
  int ClearHalt(Pipe) override { return 0; }
  int Reset() override { return 0; }

 private:
  qxfuzz::ByteScript& s_;
};

class ScriptTransport final : public Transport {
 public:
  explicit ScriptTransport(qxfuzz::ByteScript& s) : s_(s) {}
  // Open accepts only this path, and Entry opens the same one.
  std::vector<std::string> List() override { return {"usb:1-1"}; }
  int Open(const std::string& path, std::unique_ptr<UsbDevice>& out) override {
    if (path != "usb:1-1") return ENOENT;
    out = std::make_unique<ScriptDevice>(s_);
    return 0;
  }

 private:
  qxfuzz::ByteScript& s_;
};

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::ByteScript script({data, size});
  // The id text of the environment, from the first answer.
  auto id = script.Next();
  ParseUsbId(std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size()));

  // The factory captures the script by reference, so every transport it makes draws on the same
  // answers. The script is declared before lib and so is destroyed after it.
  Library lib([&script] { return std::make_unique<ScriptTransport>(script); });
  char names[8][TORNEL_PATH_SIZE];
  int16_t count = 0;
  lib.GetDeviceNameList(names, &count, 8);
  QX_FUZZ_CHECK(count >= 0 && count <= 8, "more device names than room");
  int32_t device = lib.OpenDevice3("usb:1-1");
  int32_t in = lib.OpenReadPipe2("usb:1-1");
  int32_t out = lib.OpenWritePipe2("usb:1-1");
  uint8_t a = 0, b = 0, status = 0;
  uint16_t recSize = 0, sendSize = 0, enable = 0;
  lib.GetClientType(device, &a, &b);
  lib.GetClientBufSize(device, &recSize, &sendSize);
  lib.QueryRecEnable(device, 1, &a);
  lib.QuerySendEnable(device, &enable);
  lib.GetStatus(device, &status);
  std::vector<uint8_t> buffer(1024);
  while (!script.empty()) {
    // The script chooses the read size: byte 0 asks for 1, the seed's 16 for 65, and 255 for 1021,
    // which still fits the 1024-byte buffer. Raising the factor needs a larger buffer.
    uint32_t want = 1u + script.Byte() * 4u;
    uint32_t got = 0;
    lib.Read(in, buffer.data(), want, &got);
    QX_FUZZ_CHECK(got <= want, "a read reported more bytes than its buffer holds");
    if (got > 0) qxfuzz::Reached();
    lib.Write(out, buffer.data(), 4);
  }
  lib.Close(in);
  lib.Close(out);
  lib.Close(device);
  return 0;
}

// The order follows Entry: the id text, the answers to the control queries, then for each read a
// bare size byte followed by an answer.
std::vector<qxfuzz::Input> Seeds() {
  qxfuzz::Input s;
  auto add = [&s](std::initializer_list<uint8_t> b) { qxfuzz::ByteScript::Append(s, std::vector<uint8_t>(b)); };
  qxfuzz::ByteScript::Append(s, qxfuzz::Bytes("06D3:0F2A"));
  add({1, 2});           // client type
  add({0, 0x20, 0, 0x20}); // buffer sizes
  add({1});
  add({0, 1});
  add({0});
  s.push_back(16);
  add({2, 0, 1, 'A', 'B'});
  s.push_back(0);
  qxfuzz::ByteScript::Append(s, std::vector<uint8_t>(3), false);
  return {s};
}

}  // namespace

QX_FUZZ_TARGET(tornel_packets, Entry, Seeds)
