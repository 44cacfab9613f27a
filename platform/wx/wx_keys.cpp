// The keyboard: toolkit key codes and the virtual-key numbers of the programs.
#include <wx/defs.h>

#include "platform/ui/view.h"
#include "platform/wx/wx_internal.h"

namespace plat::wxi {

namespace {

// Translates key codes both ways between the toolkit and the programs, with one table behind both
// directions. Letters, digits, keypad digits and function keys are worked out by arithmetic on
// their ranges; other keys are searched for in the table from the top. Several rows share a
// virtual-key number, so moving a row can change what WxKeyOf answers.
struct Row {
  int wxKey;
  int virtualKey;
  // Tells twin keys apart: set for the separate arrows and clear for the keypad's, but for Enter
  // it is the keypad's key that has it set.
  bool extended;
};

// Keys that are not letters, digits or function keys. The navigation keys of the keypad (Num
// Lock off) give the same numbers as the separate ones, without the extended flag.
constexpr Row kKeys[] = {
    {WXK_BACK, vk::kBack, false},          {WXK_TAB, vk::kTab, false},
    {WXK_RETURN, vk::kReturn, false},      {WXK_NUMPAD_ENTER, vk::kReturn, true},
    {WXK_SHIFT, vk::kShift, false},        {WXK_CONTROL, vk::kControl, false},
    {WXK_RAW_CONTROL, vk::kControl, false}, {WXK_ALT, vk::kMenu, false},
    {WXK_PAUSE, vk::kPause, false},        {WXK_CAPITAL, vk::kCapital, false},
    {WXK_ESCAPE, vk::kEscape, false},      {WXK_SPACE, vk::kSpace, false},
    {WXK_PAGEUP, vk::kPrior, true},        {WXK_PAGEDOWN, vk::kNext, true},
    {WXK_END, vk::kEnd, true},             {WXK_HOME, vk::kHome, true},
    {WXK_LEFT, vk::kLeft, true},           {WXK_UP, vk::kUp, true},
    {WXK_RIGHT, vk::kRight, true},         {WXK_DOWN, vk::kDown, true},
    {WXK_PRINT, vk::kSnapshot, true},      {WXK_INSERT, vk::kInsert, true},
    {WXK_DELETE, vk::kDelete, true},       {WXK_NUMPAD_MULTIPLY, vk::kMultiply, false},
    {WXK_NUMPAD_ADD, vk::kAdd, false},     {WXK_NUMPAD_SEPARATOR, vk::kSeparator, false},
    {WXK_NUMPAD_SUBTRACT, vk::kSubtract, false}, {WXK_NUMPAD_DECIMAL, vk::kDecimal, false},
    {WXK_NUMPAD_DIVIDE, vk::kDivide, true}, {WXK_NUMLOCK, vk::kNumLock, true},
    {WXK_SCROLL, vk::kScroll, false},      {WXK_NUMPAD_PAGEUP, vk::kPrior, false},
    {WXK_NUMPAD_PAGEDOWN, vk::kNext, false}, {WXK_NUMPAD_END, vk::kEnd, false},
    {WXK_NUMPAD_HOME, vk::kHome, false},   {WXK_NUMPAD_LEFT, vk::kLeft, false},
    {WXK_NUMPAD_UP, vk::kUp, false},       {WXK_NUMPAD_RIGHT, vk::kRight, false},
    {WXK_NUMPAD_DOWN, vk::kDown, false},   {WXK_NUMPAD_INSERT, vk::kInsert, false},
    {WXK_NUMPAD_DELETE, vk::kDelete, false}, {WXK_NUMPAD_SPACE, vk::kSpace, false},
    {WXK_NUMPAD_TAB, vk::kTab, false},
    {WXK_WINDOWS_LEFT, vk::kLWin, true},   {WXK_WINDOWS_RIGHT, vk::kRWin, true},
};

}  // namespace

KeyInfo MapKey(int wxKey) {
  // Both cases of a letter give the capital's number: 'a' (97) becomes 97 - 97 + 65 = 65, so the
  // case is lost here.
  if (wxKey >= 'a' && wxKey <= 'z') return {wxKey - 'a' + 'A', false};
  if ((wxKey >= 'A' && wxKey <= 'Z') || (wxKey >= '0' && wxKey <= '9')) return {wxKey, false};
  if (wxKey >= WXK_NUMPAD0 && wxKey <= WXK_NUMPAD9) return {vk::kNumpad0 + (wxKey - WXK_NUMPAD0), false};
  // Counts on both sides numbering F1 to F24 without gaps: WXK_F1 + 4 gives vk::kF1 + 4, which is
  // F5.
  if (wxKey >= WXK_F1 && wxKey <= WXK_F24) return {vk::kF1 + (wxKey - WXK_F1), false};
  for (const Row& r : kKeys) {
    if (r.wxKey == wxKey) return {r.virtualKey, r.extended};
  }
  return {};
}

// Does not fully undo MapKey: without the extended flag, keypad Enter maps to vk::kReturn and
// comes back as WXK_RETURN.
int WxKeyOf(int virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) return virtualKey;
  if (virtualKey >= vk::kNumpad0 && virtualKey <= vk::kNumpad0 + 9) return WXK_NUMPAD0 + (virtualKey - vk::kNumpad0);
  // The upper bound is exclusive, so the last number taken is vk::kF1 + 23, for F24.
  if (virtualKey >= vk::kF1 && virtualKey < vk::kF1 + 24) return WXK_F1 + (virtualKey - vk::kF1);
  for (const Row& r : kKeys) {
    if (r.virtualKey == virtualKey) return r.wxKey;  // the first row: the key off the keypad
  }
  return WXK_NONE;
}

}  // namespace plat::wxi
