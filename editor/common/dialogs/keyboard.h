#pragma once
// The on-screen keyboard: types a text with the mouse at the caret of its edit field, up to a
// maximum length, with a CAPS key that switches the letter and symbol keys between two sets.
#include <string>

#include "platform/ui/window.h"

class CDlgKeyboard : public plat::Dialog {
 public:
  CDlgKeyboard(int x, int y, int alignment, int maxLength, const char* initialText, bool confineCursor,
               plat::Window* parent = nullptr);
  std::string text;  // the result after OK
  bool caps() const { return caps_; }

  // Inserts one character at the start of the edit's selection when the text is shorter than
  // the maximum length.
  void InsertKeyText(char ch);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnMove() override;
  void OnDestroy() override;

 private:
  void Relabel();
  void Backspace();

  int x_, y_, alignment_, maxLength_;
  bool confine_;
  bool caps_ = true;
};

// The control's rectangle on the screen, in pixels: where the window system shows it, or, on a
// back end without windows, from its dialog's client origin (a page's on its sheet) and its layout
// in dialog units converted as the controls are laid out.
plat::Rect ControlScreenRect(const plat::Control& c);
// Where a keyboard or ten-key pad opens for the small "Set" button beside a field: the button's
// lower left corner on the screen. Opened centred there, the pad leaves the field in view.
plat::Point BelowControlOnScreen(const plat::Control& button);
