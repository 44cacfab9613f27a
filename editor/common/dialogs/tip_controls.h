#pragma once
// Controls of the dialogs with behaviour of their own: buttons and combo boxes that show a tool
// tip, and the rich edit that pastes plain text only and has its own context menu. Each is
// attached to a control of an open window, as the dialog's set-up does for its items.
#include <cstdint>
#include <memory>

#include "platform/ui/window.h"

class CTipButton {
 public:
  virtual ~CTipButton() = default;
  // Attaches to the window's control with the id.
  void Attach(plat::Window& wnd, plat::CtrlId id) {
    wnd_ = &wnd;
    id_ = id;
  }
  // Adds the tool tip over the control's whole area and activates it; 0 without a window.
  int AddToolTipText(const char* text);
  int AddToolTip(uint32_t stringId);
  // Only for an active tool tip of a control with a window; 0 otherwise.
  int UpdateToolTipText(const char* text);
  int SetToolTipDelay(int ms);
  bool active() const { return active_ != 0; }

 protected:
  // The control, while its window exists.
  plat::Control* control() const;

 private:
  plat::Window* wnd_ = nullptr;
  plat::CtrlId id_ = 0;
  uint32_t active_ = 0;
};

// A tool-tip button with the four pictures of a bitmap button (up, down, focused, disabled).
class CTipBitmapButton : public CTipButton {
 public:
  void LoadBitmaps(std::shared_ptr<const plat::Surface> up, std::shared_ptr<const plat::Surface> down,
                   std::shared_ptr<const plat::Surface> focus, std::shared_ptr<const plat::Surface> disabled);

 private:
  std::shared_ptr<const plat::Surface> bitmaps_[4];
};

class CTipComboBox : public CTipButton {};

// A rich edit that pastes plain text only (Shift+Insert and the Paste command) and offers the
// context menu 166 with the standard edit commands.
class CPlainTextRichEdit {
 public:
  // Attaches to the window's rich edit and takes over its keys and right clicks.
  void Attach(plat::Window& wnd, plat::CtrlId id);
  // True when the key was handled here.
  bool OnKeyDown(int virtualKey, bool shift, bool ctrl);
  // True when the command is one of the standard edit commands.
  bool OnEditCommand(plat::CtrlId command);
  void ShowContextMenu(plat::Point screen);
  // Set while a context menu of any plain-text rich edit is tracked.
  static bool ContextMenuOpen();

 private:
  plat::Control* control() const;
  void PastePlainText();
  plat::Window* wnd_ = nullptr;
  plat::CtrlId id_ = 0;
};
