#pragma once
// The ten-key pad: a small calculator for entering a number with the mouse, in decimal or
// hexadecimal, with a sign key, the four operations and "=".
#include <string>

#include "platform/ui/window.h"

class CDlgTenKey : public plat::Dialog {
 public:
  CDlgTenKey(int x, int y, int alignment, double initialValue, bool confineCursor, plat::Window* parent = nullptr);
  // Results after OK.
  double value = 0;
  bool hexMode = false;

  // The display buffer: a sign character and 11 positions, digits right-aligned.
  const std::string& buffer() const { return buf_; }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnMove() override;
  void OnDestroy() override;
  // Digits typed on the keyboard (the main rows and the number pad), "A" to "F" and the number
  // pad's decimal point press the pad's key of the same label.
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

 private:
  enum class Op { None, Add, Subtract, Multiply, Divide };
  void ClearBuffer();
  void ShowValue(double v);
  double ReadValue();
  void Display();
  void DigitKey(char ch);
  void OperatorKey(Op op);
  void Equals();
  void ModeKey();

  int x_, y_, alignment_;
  double initial_;
  bool confine_;
  std::string buf_;
  bool hex_ = false;
  bool error_ = false;
  bool newEntry_ = false;
  double acc_ = 0;
  Op pending_ = Op::None;
};
