#pragma once
// The screen editing view's attribute commands over elements already in the document: "Change
// attribute" walks the selection and opens the property dialog of each selected arrangement part,
// then each selected control, then each selected drawing (Cancel in any of them ends the walk);
// "Edit contents of parts" opens a selected part's contents editor; "Set the attribute" toggles
// the drawing attribute panel of the current drawing tool. The same part, control and drawing
// edits run for a double click or Enter on an element.
//
// The view (CQxView) implements AttributeCommandView and calls RegisterAttributeCommands once;
// its SelectOpen calls EditPartProperties (index, 1, 1), EditControlProperties or
// EditDrawingAttributes; the paste states call EditSelectedParts (view, false, false, false).
#include <cstdint>
#include <string>

#include "editor/app/drawing_defaults.h"
#include "editor/properties/ctrl_commands.h"
#include "platform/ui/window.h"

class AttributeCommandView : public ControlCommandView {
 public:
  // Draws the dotted diagonals of a part whose contents are being edited (CQxView::DrawPartCrossAt).
  virtual void DrawPartCross(int index) = 0;
  // Opens the contents editor of part index (the frame makes its window, then
  // CQxDoc::OpenPartEditor); false when it was refused.
  virtual bool OpenPartEditor(int index) = 0;
  // The modal attribute dialog of a drawing type (CDlgDrawLine ... CDlgDrawTexture) over the
  // block; true for OK.
  virtual bool RunDrawingAttributes(uint16_t type, const std::string& title, const ColorRef* palette, int colors,
                                    DrawingDefaults& block) = 0;
  // The drawing type of the current edit state (StateToDrawingType); 0 for none.
  virtual uint16_t CurrentDrawingType() const = 0;
  // The main frame's drawing attribute panel.
  virtual bool AttributePanelOpen() const = 0;
  virtual void ShowAttributePanel(uint16_t type, const ColorRef* palette, int colors) = 0;
  virtual void CloseAttributePanel() = 0;
  virtual void FocusView() = 0;
};

// 1 when the user confirmed the dialog and the part's record was replaced.
int EditPartProperties(AttributeCommandView& view, int index, bool recordUndo, bool showEditContents);
// 1 when the user confirmed the attribute dialog and the drawing's record was replaced.
int EditDrawingAttributes(AttributeCommandView& view, int index);
// The walkers: every selected slot by ascending index (parts open in an editor are passed over);
// with stopAtFailure the first edit that gives 0 ends the walk with 0.
int EditSelectedParts(AttributeCommandView& view, bool stopAtFailure, bool recordUndo, bool showEditContents);
int EditSelectedControls(AttributeCommandView& view, bool stopAtFailure);
int EditSelectedDrawings(AttributeCommandView& view, bool stopAtFailure);

void OnChangeAttribute(AttributeCommandView& view);
void OnEditPartContents(AttributeCommandView& view);
void OnSetAttribute(AttributeCommandView& view);
// The three commands and their update handlers on the view's command target.
void RegisterAttributeCommands(AttributeCommandView& view, plat::CommandTarget& target);
