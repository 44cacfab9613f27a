#pragma once
// A panel behind the USB interface library's entry points, in process: it keeps folders and
// files, answers PUT, GET, CWD and MKD with the packets of the file protocol, and records every
// packet the loader writes. Hooks let a test break a packet or act at a given moment. The entry
// points are plain functions over one current panel, as the loader binds them by address.
#include <atomic>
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
#include "platform/serial/clock.h"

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

struct FakePanel {
  // The device.
  std::vector<std::string> devices{"usb:1-1"};
  uint16_t receiveSize = 8192;  // packets the panel sends
  uint16_t sendSize = 8192;     // packets it takes
  std::atomic<int> calls{0};    // entry points called
  uint32_t recTimeout = 0;
  uint32_t sendTimeout = 0;
  int resets = 0;
  int failWrites = 0;  // the next writes that fail
  int failReads = 0;

  // The panel's storage.
  std::set<std::string> folders{"\\Storage Card"};
  std::map<std::string, Bytes> files;  // full path -> content
  std::string cwd = "\\Storage Card";
  std::string capacityText = "1048576\t262144\t";

  // What passed.
  std::vector<Bytes> fromPc;
  std::vector<std::string> commands;
  std::deque<Bytes> toPc;
  uint32_t endPacketTimeout = 0;  // receive time-out when the end of a sent file arrived

  // Hooks: a forced reply code and text for a command name; a change to the packets of a GET before they
  // are queued; an action on each packet from the PC (its index among the data packets, or -1).
  std::map<std::string, std::pair<int, std::string>> forcedReply;
  std::function<void(std::deque<Bytes>&)> mutateGet;
  std::function<void(const Bytes&)> onPacket;

  // PUT in progress.
  std::string putPath;
  Bytes putData;
  uint16_t putSequence = 0;

  std::string Resolve(const std::string& name) const {
    if (!name.empty() && name[0] == '\\') return name;
    return cwd + "\\" + name;
  }
  void Reply(uint8_t code, const std::string& text = {}) {
    toPc.push_back(Packet({20, code, 0}, text));
  }

  void FromPc(const Bytes& p) {
    fromPc.push_back(p);
    if (onPacket) onPacket(p);
    if (p.empty()) return;
    switch (p[0]) {
      case 1: Command(Text(p, 1)); break;
      case 2: {
        uint16_t seq = static_cast<uint16_t>(p[1] | (p[2] << 8));
        if (seq != putSequence) {
          Reply(21);
          break;
        }
        ++putSequence;
        putData.insert(putData.end(), p.begin() + 3, p.end());
        Reply(18);
        break;
      }
      case 3: {
        endPacketTimeout = recTimeout;
        if (p[1] != 1) {
          Reply(19);
          break;
        }
        uint8_t sum = 0;
        for (uint8_t b : putData) sum = static_cast<uint8_t>(sum + b);
        if (sum != p[2]) {
          Reply(22);
          break;
        }
        files[putPath] = putData;
        Reply(18);
        break;
      }
      default: break;  // status packets are only recorded
    }
  }

  void Command(const std::string& text) {
    std::vector<std::string> f;
    size_t i = 0;
    while (i < text.size()) {
      size_t tab = text.find('\t', i);
      if (tab == std::string::npos) tab = text.size();
      f.push_back(text.substr(i, tab - i));
      i = tab + 1;
    }
    commands.push_back(text);
    if (f.empty()) return;
    if (auto it = forcedReply.find(f[0]); it != forcedReply.end()) {
      Reply(static_cast<uint8_t>(it->second.first), it->second.second);
      return;
    }
    std::string arg = f.size() > 1 ? f[1] : "";
    if (f[0] == "CWD") {
      std::string path = Resolve(arg);
      if (!folders.count(path)) {
        Reply(50, "0\t0\t");
        return;
      }
      cwd = path;
      Reply(49, capacityText);
    } else if (f[0] == "MKD") {
      std::string path = Resolve(arg);
      if (folders.count(path)) {
        Reply(66);
        return;
      }
      folders.insert(path);
      Reply(65);
    } else if (f[0] == "PUT") {
      putPath = Resolve(arg);
      putData.clear();
      putSequence = 0;
      Reply(17);
    } else if (f[0] == "GET") {
      auto it = files.find(Resolve(arg));
      if (it == files.end()) {
        Reply(35);
        return;
      }
      const Bytes& data = it->second;
      std::deque<Bytes> out;
      out.push_back(Packet({20, 33, 0}, std::to_string(data.size())));
      size_t piece = receiveSize - 3u;
      uint8_t sum = 0;
      uint16_t seq = 0;
      for (size_t at = 0; at < data.size(); at += piece, ++seq) {
        size_t n = std::min(piece, data.size() - at);
        Bytes d = Packet({18, static_cast<uint8_t>(seq & 0xFF), static_cast<uint8_t>(seq >> 8)});
        d.insert(d.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        for (size_t k = 0; k < n; ++k) sum = static_cast<uint8_t>(sum + data[at + k]);
        out.push_back(d);
      }
      out.push_back(Packet({19, 1, sum}));
      if (mutateGet) mutateGet(out);
      toPc.insert(toPc.end(), out.begin(), out.end());
    }
  }

  // Packets of a kind the PC wrote.
  std::vector<Bytes> Written(uint8_t type) const {
    std::vector<Bytes> out;
    for (const auto& p : fromPc) {
      if (!p.empty() && p[0] == type) out.push_back(p);
    }
    return out;
  }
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
  ++g_panel->calls;
  *got = 0;
  if (h != kReadPipe) return 0;
  if (g_panel->failReads > 0) {
    --g_panel->failReads;
    return 0;
  }
  if (g_panel->toPc.empty()) return 0;  // nothing to send: the read times out
  Bytes p = g_panel->toPc.front();
  g_panel->toPc.pop_front();
  if (p.size() > length) return 0;
  std::memcpy(buffer, p.data(), p.size());
  *got = static_cast<uint32_t>(p.size());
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
  g_panel->FromPc(Bytes(b, b + length));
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
