#pragma once
// A panel behind the USB interface library's entry points, in process: the simulated panel's
// protocol side (folders and files, the replies to PUT, GET, CWD and MKD, every packet the loader
// writes recorded, hooks to break a packet or act at a given moment) behind plain functions over
// one current panel, as the loader binds them by address.
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "loader/usb_library.h"
#include "platform/serial/tick_clock.h"
#include "tools/simpanel/usb_panel.h"

namespace ferrandy::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Packet(std::initializer_list<uint8_t> head, const std::string& text = {}) {
  Bytes b(head);
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

inline std::string Text(const Bytes& b, size_t from = 0) {
  return from < b.size() ? std::string(b.begin() + from, b.end()) : std::string();
}

// A millisecond clock that moves only by sleeps, safe to share between threads.
class TestClock : public plat::TickClock {
 public:
  uint32_t NowMs() override { return now_.load(); }
  void SleepMs(uint32_t ms) override {
    now_ += ms;
    std::this_thread::yield();
  }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  std::atomic<uint32_t> now_{0};
};

// The panel's protocol side is the simulated panel's; this adds the device as the library shows
// it: its path, the calls made, the time-outs, and failing reads and writes. With a clock, a read
// waits for a reply the panel is still working on as long as the receive time-out allows, and
// moves the clock by the time it waited.
struct FakePanel : simpanel::UsbPanel {
  std::vector<std::string> devices{"usb:1-1"};
  std::atomic<int> calls{0};  // entry points called
  uint32_t recTimeout = 0;
  uint32_t sendTimeout = 0;
  int resets = 0;
  int failWrites = 0;  // the next writes that fail
  int failReads = 0;
  int openError = 0;  // the open of the device fails with this errno
  uint32_t endPacketTimeout = 0;  // receive time-out when the end of a sent file arrived
  TestClock* clock = nullptr;
};

inline FakePanel* g_panel = nullptr;
inline std::mutex g_panelMutex;  // the worker thread and the test thread both reach the panel

namespace entry {
constexpr int32_t kDevice = 11, kReadPipe = 12, kWritePipe = 13;

inline int32_t GetDeviceNameList(char names[][TORNEL_PATH_SIZE], int16_t* count, int16_t capacity) {
  std::lock_guard lock(g_panelMutex);
  ++g_panel->calls;
  *count = 0;
  for (const auto& d : g_panel->devices) {
    if (*count >= capacity) break;
    std::snprintf(names[*count], TORNEL_PATH_SIZE, "%s", d.c_str());
    ++*count;
  }
  return 1;
}
inline int32_t OpenDevice3(const char* path) {
  std::lock_guard lock(g_panelMutex);
  ++g_panel->calls;
  if (g_panel->openError != 0) {
    errno = g_panel->openError;
    return -1;
  }
  return !g_panel->devices.empty() && g_panel->devices[0] == path ? kDevice : -1;
}
inline int32_t Close(int32_t) {
  ++g_panel->calls;
  return 1;
}
inline int32_t GetClientBufSize(int32_t, uint16_t* a, uint16_t* b) {
  ++g_panel->calls;
  *a = g_panel->receiveSize;
  *b = g_panel->sendSize;
  return 1;
}
inline int32_t QueryRecEnable(int32_t, uint16_t, uint8_t*) {
  ++g_panel->calls;
  return 0;
}
inline int32_t QuerySendEnable(int32_t, uint16_t*) {
  ++g_panel->calls;
  return 0;
}
inline int32_t OpenReadPipe2(const char*) {
  ++g_panel->calls;
  return kReadPipe;
}
inline int32_t OpenWritePipe2(const char*) {
  ++g_panel->calls;
  return kWritePipe;
}
inline int32_t Read(int32_t h, void* buffer, uint32_t length, uint32_t* got) {
  std::lock_guard lock(g_panelMutex);
  FakePanel& p = *g_panel;
  ++p.calls;
  *got = 0;
  if (h != kReadPipe) return 0;
  if (p.failReads > 0) {
    --p.failReads;
    return 0;
  }
  Bytes packet;
  uint32_t readyAt = 0;
  bool pending = p.ReplyPending(&readyAt);
  if (!p.clock) {
    // Without a clock the panel answers at once, and nothing to send times out at once.
    if (!pending || !p.TakeReply(readyAt, &packet)) return 0;
  } else {
    uint32_t now = p.clock->NowMs();
    int32_t wait = pending ? static_cast<int32_t>(readyAt - now) : INT32_MAX;
    if (wait > 0 && static_cast<uint32_t>(wait) > p.recTimeout) {
      p.clock->Advance(p.recTimeout);
      return 0;
    }
    if (wait > 0) p.clock->Advance(static_cast<uint32_t>(wait));
    if (!p.TakeReply(p.clock->NowMs(), &packet)) return 0;
  }
  if (packet.size() > length) return 0;
  std::memcpy(buffer, packet.data(), packet.size());
  *got = static_cast<uint32_t>(packet.size());
  return 1;
}
inline int32_t Write(int32_t h, const void* buffer, uint32_t length) {
  std::unique_lock lock(g_panelMutex);
  ++g_panel->calls;
  if (h != kWritePipe) return 0;
  if (g_panel->failWrites > 0) {
    --g_panel->failWrites;
    return 0;
  }
  if (length > g_panel->sendSize) return 0;
  const auto* b = static_cast<const uint8_t*>(buffer);
  if (length > 0 && b[0] == 3) g_panel->endPacketTimeout = g_panel->recTimeout;
  g_panel->FromPc(Bytes(b, b + length), g_panel->clock ? g_panel->clock->NowMs() : 0);
  return 1;
}
inline int32_t ResetPipe(int32_t) {
  ++g_panel->calls;
  ++g_panel->resets;
  return 1;
}
// Time-outs are the device's, whichever pipe sets them.
inline int32_t SetRecTimeout(int32_t, uint32_t ms) {
  ++g_panel->calls;
  g_panel->recTimeout = ms;
  return 1;
}
inline int32_t SetSendTimeout(int32_t, uint32_t ms) {
  ++g_panel->calls;
  g_panel->sendTimeout = ms;
  return 1;
}
}  // namespace entry

inline TornelApi FakeApi() {
  TornelApi a;
  a.GetDeviceNameList = entry::GetDeviceNameList;
  a.OpenDevice3 = entry::OpenDevice3;
  a.CloseDevice = entry::Close;
  a.GetClientBufSize = entry::GetClientBufSize;
  a.QueryRecEnable = entry::QueryRecEnable;
  a.QuerySendEnable = entry::QuerySendEnable;
  a.OpenReadPipe2 = entry::OpenReadPipe2;
  a.CloseReadPipe = entry::Close;
  a.OpenWritePipe2 = entry::OpenWritePipe2;
  a.CloseWritePipe = entry::Close;
  a.Read = entry::Read;
  a.Write = entry::Write;
  a.ResetPipe = entry::ResetPipe;
  a.SetRecTimeout = entry::SetRecTimeout;
  a.SetSendTimeout = entry::SetSendTimeout;
  return a;
}

}  // namespace ferrandy::testing
