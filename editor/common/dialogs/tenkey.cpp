/*
 * Implements a calculator pad whose state is a text buffer: one sign character followed by 11
 * right-aligned positions. Key handlers change the buffer, ReadValue turns it into a number,
 * ShowValue writes a number back, and Display copies it to the readout. An operator key parks the
 * number in acc_ and marks the next digit as the start of a new entry; Equals combines the two.
 * Keyboard input is turned into clicks, so it takes the same path as the mouse. OnInitDialog has
 * to fill the buffer before a handler runs, because the handlers index into it.
 */
#include "editor/common/dialogs/tenkey.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "platform/ui/backend.h"
#include "platform/ui/view.h"

namespace {

namespace key = ctl::TenKey;

struct DigitKey {
  plat::CtrlId id;
  char ch;
};
constexpr DigitKey kDigitKeys[] = {
    {key::Digit0, '0'}, {key::Digit1, '1'}, {key::Digit2, '2'}, {key::Digit3, '3'},
    {key::Digit4, '4'}, {key::Digit5, '5'}, {key::Digit6, '6'}, {key::Digit7, '7'},
    {key::Digit8, '8'}, {key::Digit9, '9'}, {key::HexA, 'A'},   {key::HexB, 'B'},
    {key::HexC, 'C'},   {key::HexD, 'D'},   {key::HexE, 'E'},   {key::HexF, 'F'},
};
constexpr uint32_t kHexKeys[] = {key::HexA, key::HexB, key::HexC, key::HexD, key::HexE, key::HexF};

// The limits are those of a signed 32-bit integer. DigitKey and Equals check against both.
constexpr double kMin = -2147483648.0;
constexpr double kMax = 2147483647.0;
constexpr int kPositions = 11;
// One less than kPositions, which leaves room for a decimal point beside ten digits.
constexpr int kMaxDigits = 10;

// Takes '0' to '9' and upper-case 'A' to 'F': 'C' gives 12. A point must not be passed in.
int DigitValue(char ch) { return ch <= '9' ? ch - '0' : ch - 'A' + 10; }

}  // namespace

CDlgTenKey::CDlgTenKey(int x, int y, int alignment, double initialValue, bool confineCursor, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::TenKey), parent),
      x_(x),
      y_(y),
      alignment_(alignment),
      initial_(initialValue),
      confine_(confineCursor) {
  // The table entry is copied into the handler, which runs long after this loop has ended.
  for (const auto& k : kDigitKeys) OnClicked(k.id, [this, k] { DigitKey(k.ch); });
  OnClicked(key::Point, [this] { DigitKey('.'); });
  OnClicked(key::Plus, [this] { OperatorKey(Op::Add); });
  OnClicked(key::Subtract, [this] { OperatorKey(Op::Subtract); });
  OnClicked(key::Multiply, [this] { OperatorKey(Op::Multiply); });
  OnClicked(key::Divide, [this] { OperatorKey(Op::Divide); });
  OnClicked(key::Equals, [this] { Equals(); });
  OnClicked(key::Sign, [this] {
    buf_[0] = buf_[0] == '-' ? ' ' : '-';
    Display();
  });
  OnClicked(key::ClearEntry, [this] {
    ClearBuffer();
    Display();
  });
  // acc_ needs no reset: it is read only while an operation is pending, and OperatorKey sets it
  // before that.
  OnClicked(key::ClearAll, [this] {
    ClearBuffer();
    pending_ = Op::None;
    Display();
  });
  OnClicked(key::Mode, [this] { ModeKey(); });
}

bool CDlgTenKey::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  PlaceAtPoint(*this, x_, y_, alignment_);
  // Clipping uses the window rectangle, so it has to follow PlaceAtPoint.
  if (confine_) plat::CurrentUi().ClipCursor(&windowRect());
  hex_ = false;
  Item(key::Mode).SetText("HEX");
  EnableDlgItems(*this, kHexKeys, 6, 0);
  ShowValue(initial_);
  Display();
  return true;
}

// The clip rectangle is fixed on the screen and does not follow the window, so it is set again
// after each move. Moves before the window exists are ignored.
void CDlgTenKey::OnMove() {
  if (confine_ && created()) plat::CurrentUi().ClipCursor(&windowRect());
}

bool CDlgTenKey::OnKeyDown(plat::CtrlId, int virtualKey, bool shift, bool ctrl) {
  // Ctrl combinations are left to others; otherwise Ctrl+C would type the hexadecimal digit C.
  if (ctrl) return false;
  char ch = 0;
  const int pad = virtualKey - plat::vk::kNumpad0;
  if (virtualKey >= '0' && virtualKey <= '9' && !shift) ch = static_cast<char>(virtualKey);  // Shift gives symbols
  else if (pad >= 0 && pad <= 9) ch = static_cast<char>('0' + pad);
  else if (virtualKey >= 'A' && virtualKey <= 'F') ch = static_cast<char>(virtualKey);
  else if (virtualKey == plat::vk::kDecimal) ch = '.';
  if (ch == 0) return false;
  plat::CtrlId id = key::Point;
  for (const auto& k : kDigitKeys) {
    if (k.ch == ch) id = k.id;
  }
  // The key acts as a click on it (a hexadecimal digit does nothing while its key is disabled),
  // but the keyboard stays where it is: Return after typed digits is still OK, not the last key.
  if (!Item(id).enabled()) return false;
  SendNotify(id, plat::Notify::Clicked);
  return true;
}

void CDlgTenKey::OnDestroy() {
  // The cursor clip belongs to the whole system and would outlast the dialog if it were not
  // released here.
  if (confine_) plat::CurrentUi().ClipCursor(nullptr);
}

void CDlgTenKey::ClearBuffer() { buf_ = std::string(kPositions, ' ') + "0"; }

void CDlgTenKey::ShowValue(double v) {
  char sign = v < 0 ? '-' : ' ';
  double m = std::fabs(v);
  char text[64];
  constexpr double kLargest = 1e15;  // beyond 11 positions anyway; keeps the casts defined
  if (hex_) {
    std::snprintf(text, sizeof text, "%*lX", kPositions, static_cast<unsigned long>(std::fmin(m, kLargest)));
  } else if (m == std::floor(m) && m < kLargest) {
    std::snprintf(text, sizeof text, "%*ld", kPositions, static_cast<long>(m));
  } else {
    std::snprintf(text, sizeof text, "%10.9lf", m);
  }
  std::string digits(text);
  digits.resize(kPositions, ' ');  // cut to 11 (the fixed forms never are shorter)
  buf_ = std::string(1, sign) + digits;
}

double CDlgTenKey::ReadValue() {
  double v = 0;
  if (hex_) {
    unsigned long long n = 0, scale = 1;
    // Reads from the right until the first blank: "1F" gives 15 * 1 + 1 * 16 = 31.
    for (int i = kPositions; i >= 1 && buf_[static_cast<size_t>(i)] != ' '; --i) {
      n += static_cast<unsigned long long>(DigitValue(buf_[static_cast<size_t>(i)])) * scale;
      scale *= 16;
    }
    v = static_cast<double>(n);
  } else {
    v = std::strtod(buf_.c_str() + 1, nullptr);
  }
  if (v > kMax) {
    // Too large a number reads as 0 and leaves error_ set, which the next Display shows as "E".
    error_ = true;
    return 0;
  }
  return buf_[0] == '-' ? -v : v;
}

void CDlgTenKey::Display() {
  char text[64];
  std::snprintf(text, sizeof text, "  %-12s  %s    ", error_ ? "E" : buf_.c_str(), hex_ ? "HEX" : "DEC");
  // The error is shown once. The buffer was not changed by it, so the next Display shows the
  // buffer again.
  error_ = false;
  Item(key::Readout).SetText(text);
}

void CDlgTenKey::DigitKey(char ch) {
  // This comes before the search for a point, so a point in the previous operand does not block
  // one in the new number.
  if (newEntry_) {
    ClearBuffer();
    newEntry_ = false;
  }
  bool hasPoint = buf_.find('.') != std::string::npos;
  if (ch == '.') {
    if (hex_ || hasPoint) {
      plat::MessageBeep();
      return;
    }
  } else {
    double base = hex_ ? 16 : 10;
    // ReadValue may set error_; this trial reading must not change what Display shows.
    bool wasError = error_;
    double current = std::fabs(ReadValue());
    error_ = wasError;
    double next = current * base + DigitValue(ch);
    if (buf_[0] == '-') next = -next;
    // The key is refused before the buffer changes. After 214748364, a 7 is accepted, but an 8
    // would make 2147483648 and only beeps.
    if (next < kMin || next > kMax) {
      plat::MessageBeep();
      return;
    }
  }
  int digits = 0;
  for (size_t i = 1; i < buf_.size(); ++i) {
    if (buf_[i] != ' ' && buf_[i] != '.') ++digits;
  }
  if (digits >= kMaxDigits) return;
  std::string positions = buf_.substr(1);
  if (ch != '.' && positions.find_first_not_of(' ') == positions.size() - 1 && positions.back() == '0') {
    positions.back() = ' ';  // a lone 0 is replaced
  }
  // Shifts the number left by one position. With fewer than ten digits and at most one point, the
  // character dropped on the left is always a blank. A point keeps a lone 0 in front of it, giving
  // "0.".
  positions = positions.substr(1) + ch;
  buf_ = buf_.substr(0, 1) + positions;
  Display();
}

void CDlgTenKey::OperatorKey(Op op) {
  // A pending operation is finished first, so chains run from left to right without precedence: 2
  // + 3 * 4 = gives 20.
  if (pending_ != Op::None) Equals();
  acc_ = ReadValue();
  newEntry_ = true;
  pending_ = op;
}

void CDlgTenKey::Equals() {
  if (pending_ == Op::None) {
    Display();
    return;
  }
  double current = ReadValue();
  double result = 0;
  bool valid = true;
  switch (pending_) {
    case Op::Add: result = acc_ + current; break;
    case Op::Subtract: result = acc_ - current; break;
    case Op::Multiply: result = acc_ * current; break;
    case Op::Divide:
      if (current == 0) valid = false;
      else result = acc_ / current;
      break;
    case Op::None: break;
  }
  pending_ = Op::None;
  // Division by zero and a result outside the limits end alike: the buffer goes back to 0 and the
  // readout shows "E".
  if (valid && result >= kMin && result <= kMax) {
    ShowValue(result);
  } else {
    ClearBuffer();
    error_ = true;
  }
  Display();
}

// The buffer has to be read before hex_ changes and written after it, as both steps depend on the
// mode. The fraction is dropped, so 10.7 becomes A and then 10 on the way back. ShowValue gets a
// magnitude and writes a blank sign, so the old sign is put back. The key's label names the mode
// it leads to.
void CDlgTenKey::ModeKey() {
  double v = ReadValue();
  char sign = buf_[0];
  hex_ = !hex_;
  ShowValue(std::trunc(std::fabs(v)));
  buf_[0] = sign;
  Item(key::Mode).SetText(hex_ ? "DEC" : "HEX");
  EnableDlgItems(*this, kHexKeys, 6, hex_ ? 1 : 0);
  Display();
}

void CDlgTenKey::OnOK() {
  // Takes the number in the buffer as it stands; 5 + 3 without "=" gives 3.
  value = ReadValue();
  hexMode = hex_;
  EndDialog(plat::kIdOk);
}
