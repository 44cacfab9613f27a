#pragma once
// An in-memory serial port for the loader's tests: what the loader writes goes to a peer (the
// panel model or a scripted answer), the peer's answers wait in the receive queue, and every
// wait advances a virtual clock, so time-outs take no real time.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "loader/loader_view.h"
#include "platform/base/bytes.h"
#include "platform/serial/tick_clock.h"
#include "platform/serial/serial_port.h"
#include "tools/simpanel/panel_model.h"

namespace ferrandy::testing {

class FakePort : public plat::SerialPort {
 public:
  using Peer = std::function<void(std::span<const uint8_t> in, plat::Bytes* out)>;
  FakePort(plat::VirtualTickClock& clock, Peer peer) : clock_(clock), peer_(std::move(peer)) {}
  // A port with the panel model at its other end; CTS follows the panel.
  FakePort(plat::VirtualTickClock& clock, simpanel::Panel& panel)
      : clock_(clock),
        peer_([&panel](std::span<const uint8_t> in, plat::Bytes* out) { panel.Receive(in, out); }),
        panel_(&panel) {}

  bool SetBaudRate(int bps) override {
    if (!plat::IsKnownBaudRate(bps)) return false;
    rate = bps;
    rates.push_back(bps);
    return true;
  }
  bool SetRts(bool on) override {
    rts = on;
    if (panel_) panel_->OnRts(on);
    return true;
  }
  bool SetDtr(bool on) override {
    dtr = on;
    return true;
  }
  plat::ModemLines Lines() override {
    return {rts, dtr, panel_ ? panel_->Cts() : cts, true};
  }
  int BytesInQueue() override { return static_cast<int>(rx.size()); }
  void Purge() override { rx.clear(); }
  int Read(uint8_t* buf, size_t n) override {
    size_t k = std::min(n, rx.size());
    std::copy_n(rx.begin(), k, buf);
    rx.erase(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(k));
    return static_cast<int>(k);
  }
  int Write(const uint8_t* buf, size_t n) override {
    if (gone) return -1;
    if (hangUpOnNextWrite) {  // the other side goes away with this write unanswered
      gone = true;
      writes.emplace_back(buf, buf + n);
      return static_cast<int>(n);
    }
    sent.insert(sent.end(), buf, buf + n);
    writes.emplace_back(buf, buf + n);
    if (peer_) peer_({buf, n}, &rx);
    return static_cast<int>(n);
  }
  void WaitInput(uint32_t ms) override { clock_.Advance(ms); }
  void Wake() override {}
  bool Gone() override { return gone; }

  int rate = 9600;
  std::vector<int> rates;
  bool rts = false, dtr = false, cts = true;
  bool gone = false, hangUpOnNextWrite = false;
  plat::Bytes rx;
  plat::Bytes sent;
  std::vector<plat::Bytes> writes;

 private:
  plat::VirtualTickClock& clock_;
  Peer peer_;
  simpanel::Panel* panel_ = nullptr;
};

// A view that keeps what was shown and answers questions from a list (Yes when it runs out).
class RecordingView : public LoaderView {
 public:
  void SetItemText(int id, const std::string& text) override {
    items[id] = text;
    if (id == kStatusLine) statuses.push_back(text);
  }
  void SetCheck(int id, bool on) override { checks[id] = on; }
  void EnableItem(int id, bool on) override { enabled[id] = on; }
  void SetFocus(int id) override { focus = id; }
  void LogLine(const std::string& text) override { log.push_back(text); }
  void SetProgressRange(int n) override { progressRange = n; }
  void SetProgressPos(int pos) override { progress = pos; }
  void StepProgress() override {
    ++progress;
    if (onStep) onStep(progress);
  }
  void Beep() override { ++beeps; }
  void MessageBox(const std::string& text, const std::string& caption, bool) override {
    boxes.push_back(caption + ": " + text);
  }
  bool AskYesNo(const std::string& text, const std::string&) override {
    questions.push_back(text);
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::string status() const { return statuses.empty() ? "" : statuses.back(); }

  std::map<int, std::string> items;
  std::map<int, bool> checks, enabled;
  int focus = 0;
  std::vector<std::string> statuses, log, boxes, questions;
  std::vector<bool> answers;
  int progressRange = 0, progress = 0, beeps = 0;
  std::function<void(int)> onStep;
};

}  // namespace ferrandy::testing
