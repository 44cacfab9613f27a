#pragma once
// Set-up of dialog controls from small constant tables (text limits, spin ranges, id lists), the
// shared choice lists of combo boxes, and the one place where window timers are started.
#include <cstdint>

#include "platform/ui/window.h"

struct EditLimit {
  uint32_t controlId;
  uint32_t limit;      // characters the user may type
  uint32_t styleBits;  // style bits to add, 0 for none (0x2000: digits only)
};

struct SpinRange {
  uint32_t controlId;
  uint32_t lower;  // 16 bits used
  uint32_t upper;  // 16 bits used
};

// Each routine gives 1 when every row was applied, 0 at the first control the window lacks (the
// rows before it stay applied). A count below 1 applies nothing and gives 1.
int LimitEditFields(plat::Window& dlg, const EditLimit* table, int count);
int SetSpinRanges(plat::Window& dlg, const SpinRange* table, int count);
int EnableDlgItems(plat::Window& dlg, const uint32_t* ids, int count, int enable);
int ShowDlgItems(plat::Window& dlg, const uint32_t* ids, int count, int showCommand);
// The index of the first checked button of the list; 0 when none is (or the count is below 1).
// A button the window lacks counts as unchecked.
int GetCheckedIndex(plat::Window& dlg, const uint32_t* ids, int count);
// Adds the items of choice list kind 0-7 at the end of the combo box; 0 for another kind.
int AddChoiceItems(uint32_t kind, plat::Control& combo);
// Starts a window timer with the first free id from 1 to 255; when none is free, shows E238 and
// gives 0. The owner stops it with the returned id.
uint32_t SetFreeTimer(plat::Window& wnd, uint32_t intervalMs);

// Tab stops of a text editor: 32 stops at 0, w, 2w, ... 31w twips (the program editors), or a stop
// every `dialogUnits` horizontal dialog units (the function editor and "New Text").
void SetTabStopsTwips(plat::Control& text, int twips);
void SetTabStopsEvery(plat::Control& text, int dialogUnits);

// Tab and Shift+Tab along a dialog's fields in the order given, from one field to the next, so
// that the small buttons beside them (a "Set" button, a combo's drop-down arrow) are passed over;
// a radio group's first button stands for the group and Tab lands on its checked button. True
// when the key moved the focus (the focus was on one of the fields and the next one is enabled
// and shown); false leaves the key to the window.
bool TabAlongFields(plat::Window& dlg, plat::CtrlId focus, int virtualKey, bool shift, bool ctrl,
                    const plat::CtrlId* order, int count);

// Makes a failed dialog check show the pair "E200: Invalid input value." and the field's text.
void InstallDialogCheckMessages();
