#pragma once
// The control kinds as the editor knows them: one row per kind holds all that the property
// sheets, the operation panes, the Create > Control commands, the placement and the Control bar
// need of it, and every list or switch over the kinds in those reads the rows. The kind's
// letters, size and traits come from the model (model/control_record.h); the floors below keep
// a row of their own for each kind (docs/architecture.md): its listing (control_listing.cpp), its
// face, samples and frame (ControlFace, editor/render/control_renderers.h) and its new record
// (editor/doc/new_control.cpp).
//
// A kind's row names its own parts: its page templates (ctl::dlg), its sheet class and page
// tables (ctrl_<family>.cpp), its pane (a PaneDef of param_pane, oper_panes.cpp) and its
// command (cmd::, with its menu item and Control bar button in editor/res/dialogs.txt).
#include <cstdint>

#include "editor/properties/ctrl_sheet.h"
#include "editor/properties/oper_panes.h"
#include "model/control_record.h"
#include "platform/ui/window.h"

struct ControlKind {
  uint16_t type;                 // ControlType
  uint32_t pages[3];             // Attribute, Arrangement and color, Operation parameter (0: none)
  const PaneDef* pane;           // the operation pane; nullptr for none (clock indicator)
  plat::CtrlId createCommand;    // "Create/Control/..."
  int placementKind;             // Placement::kind of a prepared control of the kind
  bool newer;                    // a later kind the Control bar never offers
  SheetFactory makeSheet;
  const char* Letters() const;   // the model's three letters ("SWT" ...)
};
extern const ControlKind kControlKinds[kControlKindCount];

// The kind's row; nullptr for another code.
const ControlKind* FindControlKind(uint16_t type);
// The row of a placement kind (Placement::kind); nullptr for a part, a group of parts or another.
const ControlKind* FindControlKindOfPlacement(int placementKind);
