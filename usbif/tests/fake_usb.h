#pragma once
// A scripted USB stack for the library's tests: panels by path, queued bulk IN packets, recorded
// bulk OUT packets and setup packets, and overlapped transfers that complete after a number of
// waits or only when cancelled.
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "usbif/transport.h"

namespace tornel::fake {

using Bytes = std::vector<uint8_t>;

struct BulkCall {
  Pipe pipe;
  unsigned timeoutMs;
};

// How the next overlapped transfer behaves.
struct AsyncPlan {
  int startError = 0;
  int waitsBeforeDone = 0;  // waits that return false first; -1: completes only when cancelled
  int error = 0;            // completion error
  Bytes data;               // IN: bytes delivered; OUT: ignored
  size_t outCount = 0;      // OUT: bytes reported moved
  // Called on each wait with its number (from 1); stands in for the caller's other thread.
  std::function<void(int)> onWait;
};

struct Panel {
  std::string path;
  int openError = 0;
  int opens = 0;
  bool isOpen = false;

  std::deque<std::pair<int, Bytes>> in;  // error, packet for each bulk IN call
  int outError = 0;
  std::vector<Bytes> out;
  std::vector<BulkCall> bulkCalls;

  std::vector<Setup> setups;
  std::vector<Bytes> setupData;  // OUT data stages
  Bytes controlReply;            // IN data stage; its length is the count reported
  int controlError = 0;
  int controlCountDelta = 0;     // added to the count of an OUT request

  std::vector<Pipe> halts;
  int resets = 0;

  AsyncPlan async;
  bool asyncCancelled = false;
  bool asyncCompleted = false;
};

struct State {
  std::vector<std::shared_ptr<Panel>> panels;
  std::vector<std::string> openCalls;

  std::shared_ptr<Panel> Add(const std::string& path) {
    panels.push_back(std::make_shared<Panel>());
    panels.back()->path = path;
    return panels.back();
  }
};

class Transfer final : public AsyncTransfer {
 public:
  Transfer(std::shared_ptr<Panel> p, Pipe pipe, uint8_t* data, size_t length)
      : p_(std::move(p)), pipe_(pipe), data_(data), length_(length) {}
  bool Wait(unsigned) override {
    if (done_) return true;
    ++waits_;
    if (p_->async.onWait) p_->async.onWait(waits_);
    if (p_->asyncCancelled) {
      Complete({ECANCELED, 0});
    } else if (p_->async.waitsBeforeDone >= 0 && waits_ > p_->async.waitsBeforeDone) {
      if (pipe_ == Pipe::In) {
        size_t n = std::min(length_, p_->async.data.size());
        if (n) std::memcpy(data_, p_->async.data.data(), n);
        Complete({p_->async.error, n});
      } else {
        Complete({p_->async.error, p_->async.outCount});
      }
    }
    return done_;
  }
  void Cancel() override { p_->asyncCancelled = true; }
  IoResult Result() const override { return result_; }

 private:
  void Complete(IoResult r) {
    result_ = r;
    done_ = true;
    p_->asyncCompleted = true;
  }
  std::shared_ptr<Panel> p_;
  Pipe pipe_;
  uint8_t* data_;
  size_t length_;
  int waits_ = 0;
  bool done_ = false;
  IoResult result_;
};

class Device final : public UsbDevice {
 public:
  explicit Device(std::shared_ptr<Panel> p) : p_(std::move(p)) { p_->isOpen = true; }
  ~Device() override { p_->isOpen = false; }

  IoResult Bulk(Pipe pipe, uint8_t* data, size_t length, unsigned timeoutMs) override {
    p_->bulkCalls.push_back({pipe, timeoutMs});
    if (pipe == Pipe::Out) {
      if (p_->outError) return {p_->outError, 0};
      p_->out.emplace_back(data, data + length);
      return {0, length};
    }
    if (p_->in.empty()) return {ETIMEDOUT, 0};
    auto [error, packet] = p_->in.front();
    p_->in.pop_front();
    if (packet.size() > length) return {EOVERFLOW, 0};
    if (!packet.empty()) std::memcpy(data, packet.data(), packet.size());
    return {error, packet.size()};
  }
  IoResult Control(const Setup& s, uint8_t* data, unsigned) override {
    p_->setups.push_back(s);
    if (p_->controlError) return {p_->controlError, 0};
    if (s.requestType & 0x80) {
      size_t n = std::min<size_t>(s.length, p_->controlReply.size());
      if (n) std::memcpy(data, p_->controlReply.data(), n);
      return {0, n};
    }
    p_->setupData.emplace_back(data, data + s.length);
    return {0, static_cast<size_t>(s.length + p_->controlCountDelta)};
  }
  int StartBulk(Pipe pipe, uint8_t* data, size_t length, unsigned,
                std::unique_ptr<AsyncTransfer>& out) override {
    if (p_->async.startError) return p_->async.startError;
    p_->asyncCancelled = false;
    p_->asyncCompleted = false;
    out = std::make_unique<Transfer>(p_, pipe, data, length);
    return 0;
  }
  int ClearHalt(Pipe pipe) override {
    p_->halts.push_back(pipe);
    return 0;
  }
  int Reset() override {
    ++p_->resets;
    return 0;
  }

 private:
  std::shared_ptr<Panel> p_;
};

class FakeTransport final : public Transport {
 public:
  explicit FakeTransport(std::shared_ptr<State> s) : s_(std::move(s)) {}
  std::vector<std::string> List() override {
    std::vector<std::string> paths;
    for (auto& p : s_->panels) paths.push_back(p->path);
    return paths;
  }
  int Open(const std::string& path, std::unique_ptr<UsbDevice>& out) override {
    s_->openCalls.push_back(path);
    for (auto& p : s_->panels) {
      if (p->path != path) continue;
      if (p->openError) return p->openError;
      ++p->opens;
      out = std::make_unique<Device>(p);
      return 0;
    }
    return ENOENT;
  }

 private:
  std::shared_ptr<State> s_;
};

}  // namespace tornel::fake
