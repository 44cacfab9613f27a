// The loader's USB file client over a stand-in for the interface library whose reads answer with
// the fuzzer's script: connect, fetch a file, send one, change and make folders. A failed fetch
// leaves the local file as it was, and no temporary file stays behind.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/common/byte_script.h"
#include "fuzz/common/fuzz_target.h"
#include "loader/usb_client.h"
#include "loader/usb_library.h"
#include "platform/base/bytes.h"
#include "platform/serial/tick_clock.h"

namespace {

namespace fs = std::filesystem;
using namespace ferrandy;

// The table's functions have no context argument, so they find the script here. Entry sets it
// before the client exists and clears it once the client is gone.
qxfuzz::ByteScript* g_script = nullptr;
constexpr int32_t kDevice = 11, kReadPipe = 12, kWritePipe = 13;

int32_t DeviceNames(char names[][TORNEL_PATH_SIZE], int16_t* count, int16_t capacity) {
  *count = 0;
  // With no room nothing is written to names, and the call still returns 1 with a count of 0.
  if (capacity > 0) {
    std::snprintf(names[0], TORNEL_PATH_SIZE, "usb:1-1");
    *count = 1;
  }
  return 1;
}
int32_t OpenDevice(const char*) { return kDevice; }
int32_t OpenRead(const char*) { return kReadPipe; }
int32_t OpenWrite(const char*) { return kWritePipe; }
int32_t Close(int32_t) { return 1; }
// Both sizes come from one byte: 0 gives 16, 0x20 gives 16 + 32 * 32 = 1040, and 255 gives 8176,
// which fits uint16_t.
int32_t BufSize(int32_t, uint16_t* a, uint16_t* b) {
  // Packet sizes from the script's first byte: small ones reach the size checks.
  uint8_t v = g_script->Byte(0x20);
  *a = static_cast<uint16_t>(16 + v * 32);
  *b = static_cast<uint16_t>(16 + v * 32);
  return 1;
}
// Both queries return 0 and leave their out parameters unwritten.
int32_t QueryRec(int32_t, uint16_t, uint8_t*) { return 0; }
int32_t QuerySend(int32_t, uint16_t*) { return 0; }
int32_t Read(int32_t, void* buffer, uint32_t length, uint32_t* got) {
  *got = 0;
  auto a = g_script->Next();
  // The answer is already used up here, so an oversized one is dropped rather than kept for the
  // next read; got stays 0.
  if (!a.ok || a.bytes.size() > length) return 0;
  if (!a.bytes.empty()) std::memcpy(buffer, a.bytes.data(), a.bytes.size());
  *got = static_cast<uint32_t>(a.bytes.size());
  return 1;
}
// Writes take nothing from the script, so the replies stay in step with the reads however much is
// sent.
int32_t Write(int32_t, const void*, uint32_t) { return 1; }
int32_t Reset(int32_t) { return 1; }
int32_t Timeout(int32_t, uint32_t) { return 1; }

TornelApi ScriptApi() {
  TornelApi a;
  a.GetDeviceNameList = DeviceNames;
  a.OpenDevice3 = OpenDevice;
  a.CloseDevice = Close;
  a.GetClientBufSize = BufSize;
  a.QueryRecEnable = QueryRec;
  a.QuerySendEnable = QuerySend;
  a.OpenReadPipe2 = OpenRead;
  a.CloseReadPipe = Close;
  a.OpenWritePipe2 = OpenWrite;
  a.CloseWritePipe = Close;
  a.Read = Read;
  a.Write = Write;
  a.ResetPipe = Reset;
  a.SetRecTimeout = Timeout;
  a.SetSendTimeout = Timeout;
  return a;
}

// A file that cannot be opened reads as empty, which differs from "OLD", so a deleted file also
// fails the comparison in Entry.
plat::Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return plat::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::ByteScript script({data, size});
  g_script = &script;
  qxfuzz::ClearScratch();
  fs::path dir = fs::path(qxfuzz::ScratchDir()) / "usb";
  fs::create_directories(dir);
  const plat::Bytes old = {'O', 'L', 'D'};
  // These streams are temporaries that close at the end of their statements, so both files are
  // complete before the client opens them.
  std::ofstream(dir / "got.bin", std::ios::binary).write("OLD", 3);
  std::ofstream(dir / "put.bin", std::ios::binary).write("0123456789ABCDEF", 16);

  plat::VirtualTickClock clock(0);
  {
    // The inner block ends the client's life before g_script is cleared and the folder is listed.
    UsbFileClient client(TornelFromTable(ScriptApi()), clock);
    // Connect gives 1 once the panel is connected.
    if (client.Connect() == 1) {
      qxfuzz::Reached();
      int got = client.GetFile((dir / "got.bin").string(), "remote.bin");
      int32_t error = 0;
      client.GetState(nullptr, nullptr, &error);
      if (got != 1 || error != 0) {
        // The client reports success by a zero error; anything else must leave the old file.
        plat::Bytes now = ReadAll(dir / "got.bin");
        // The old bytes are demanded only for a non-zero error, even if GetFile returned 1.
        QX_FUZZ_CHECK(error == 0 || now == old, "a failed fetch changed the local file");
      }
      client.ResetState();
      // The later commands draw on what the fetch left of the script, so their order must match
      // the replies in Seeds.
      client.PutFile((dir / "put.bin").string(), "put.bin");
      client.ResetState();
      client.ChangeDir("\\DATA\\");
      client.ResetState();
      client.MakeDir("NEW");
      client.Disconnect();
    }
  }
  g_script = nullptr;
  // This runs whether or not the client connected.
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    QX_FUZZ_CHECK(name == "got.bin" || name == "put.bin", "the client left " + name);
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  // BufSize takes this byte, giving packets of 1040 bytes.
  qxfuzz::Input s = {0x20};
  auto add = [&s](std::vector<uint8_t> b) { qxfuzz::ByteScript::Append(s, b); };
  auto text = [](uint8_t type, uint8_t code, const std::string& t) {
    std::vector<uint8_t> b = {type, code};
    b.insert(b.end(), t.begin(), t.end());
    return b;
  };
  // The 5 equals the number of bytes in HELLO.
  add(text(kPacketReply, kUsbGetAccepted, "5\t"));
  add({kPacketPanelData, 0, 0, 'H', 'E', 'L', 'L', 'O'});
  // The sum is 72 + 69 + 76 + 76 + 79 = 372, and the cast keeps its low byte, 116. Changing the
  // data means changing this too.
  add({kPacketPanelEnd, 0, uint8_t('H' + 'E' + 'L' + 'L' + 'O')});
  add(text(kPacketReply, kUsbAccepted, ""));
  add(text(kPacketReply, kUsbPutAccepted, ""));
  add(text(kPacketReply, kUsbAccepted, ""));
  add(text(kPacketReply, kUsbAccepted, ""));
  add(text(kPacketReply, kUsbCwdDone, "1000\t200\t"));
  add(text(kPacketReply, kUsbMkdDone, ""));
  return {s};
}

}  // namespace

QX_FUZZ_TARGET(usb_client, Entry, Seeds)
