#pragma once
// What the function editor, the "Program" dialog and the program-text window share: the tool
// buttons with their pictures, the caret position display, the error pane with the compiler's
// log, and the Tab key that types a tab into the text.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/common/dialogs/tip_controls.h"
#include "platform/ui/window.h"

// Line and column of a caret position, both from 1.
std::pair<int, int> CaretLineColumn(const std::string& text, int position);

// The row of picture buttons along the top of an editor: each loads its pictures by its caption
// ("CUT" loads "CUTU", "CUTD", "CUTF", "CUTX"), shows its tool tip and sits the given number of
// pixels right of the one before; the first keeps its template place. Every button is 22 x 22.
struct ToolButtonSpec {
  plat::CtrlId id;
  int gapPixels;  // from the left edge of the button before; unused for the first
  uint32_t tipId;
};
class ToolButtonRow {
 public:
  void Create(plat::Window& wnd, const std::vector<ToolButtonSpec>& specs);
  // Enables or disables a button and shows the matching picture.
  void Enable(plat::CtrlId id, bool on);

 private:
  plat::Window* wnd_ = nullptr;
  std::vector<std::pair<plat::CtrlId, CTipBitmapButton>> buttons_;
  std::vector<std::pair<plat::CtrlId, std::string>> names_;
};

// Pixels to dialog units (rounded up), the inverse of the back end's conversion.
plat::Size PixelsToDialogUnits(plat::Size px);

// The position field of the function editor and the "Program" dialog: "%4d, %3d" with the
// caret's line and column, or "Operating" while text is selected; an unchanged position is not
// written again.
class PositionDisplay {
 public:
  void Update(const plat::Control& text, plat::Control& field);

 private:
  int line_ = -1;
  int column_ = -1;
  bool operating_ = false;
};

// The error pane below the text: ticked, the text ends 2 pixels above the pane, which shows the
// project's compile log ("No error." when it cannot be read); cleared, the pane goes and the text
// reaches down to the pane's bottom edge.
void ShowErrorPane(plat::Window& wnd, plat::CtrlId text, plat::CtrlId pane, bool show);

// The settings' editor font on a control, and the program editors' tab stops (32 at multiples
// of the settings' tab width); nothing without the application's settings.
void ApplyEditorFont(plat::Control& c);
void ApplyProgramTabStops(plat::Control& text);

// A tab typed into the text: a selection collapses to its start (the text stays, behind the tab)
// and one tab character goes in front of it.
void TypeTab(plat::Control& text, bool canUndo);

// The template references of a program text before it is saved: false after E205 with the
// reason ("on %d line, <...> error exists.") when one is not closed, too long, holds an
// apostrophe, or more than 64 names are used.
bool CheckProgramTemplates(const std::string& text);

// Pastes the clipboard's text at the selection, as plain text, cut to what the control's limit
// leaves room for.
void PastePlainTextLimited(plat::Control& text);

// "Function library" of the program editors: the function editor, shown modal. False when it
// could not open (out of memory; the message is shown).
bool RunFunctionLibrary();

// The ten-key pad centred on `around`, shown modal. False when it could not open (out of memory;
// the message is shown); otherwise `number` is the number typed, as a program text writes it, or
// empty when the pad was cancelled.
bool AskTenKeyNumber(const plat::Rect& around, std::string& number);

// Puts `s` at the caret of the text; a selection collapses to its start and stays behind it.
void InsertAtCaret(plat::Control& text, const std::string& s);
