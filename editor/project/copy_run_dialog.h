#pragma once
// What the backup and restore dialogs share: progress and outcome texts in the multi-line edit
// (ctl::Messages), the OK button, and a copy run driven by one-shot 100 ms ticks.
#include <cstdint>
#include <string_view>

#include "platform/ui/window.h"

// Appends a text to the messages edit: when the content would reach 32,768 characters it
// is replaced by the text. An outcome (select) is selected from its start, progress is not.
void AppendMessage(plat::Window& dlg, std::string_view text, bool select);
void AppendMessageId(plat::Window& dlg, uint32_t textId, bool select);
// Enables or disables the dialog's OK button.
void EnableOkButton(plat::Window& dlg, bool enable);

// A 100 ms window timer that fires once: every tick handler stops it first. Starting it again
// replaces a timer still pending.
class OneShotTimer {
 public:
  void Start(plat::Window& w);
  void Stop(plat::Window& w);
  uint32_t id() const { return id_; }

 private:
  uint32_t id_ = 0;
};

// A dialog whose copy run goes on from tick to tick.
class CopyRunDialog : public plat::Dialog {
 public:
  using plat::Dialog::Dialog;

  // 0 idle, 1 started (first tick pending), 2 waiting for the next medium.
  uint32_t state() const { return state_; }
  uint32_t timerId() const { return timer_.id(); }

 protected:
  uint32_t state_ = 0;
  OneShotTimer timer_;
};
