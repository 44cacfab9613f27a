#pragma once
// Input routines of the property pages: a small button beside an edit opens the on-screen
// keyboard, the texture library browser, the ten-key pad or the bit browser for that edit. The
// edit takes the result only when the input dialog ends with OK; afterwards (OK or not) the
// button loses its default-button look and the edit gets the focus.
#include "platform/ui/window.h"

// The keyboard, at most 15 characters (the device field's limit), opened at the button.
void EditTextByKeyboard(plat::Control& edit, plat::Control& button);
// The texture library in select mode, for the active editing view's display.
void PickLibraryMember(plat::Control& edit, plat::Control& button);
// The ten-key pad starting at the edit's leading whole number; the result truncated toward zero.
void EditNumberByTenKey(plat::Control& edit, plat::Control& button);
// The bit browser for an edit of sixteen '0'/'1' characters.
void EditBitsByBrowser(plat::Control& edit, plat::Control& button);

