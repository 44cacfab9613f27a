#pragma once
// The control kinds as the editor knows them: one row object per kind, k<Name>Kind, holds all that
// the property sheets, the operation panes, the Create > Control commands, the placement and the
// Control bar need of it, and every list or switch over the kinds in those reads the rows. The
// kinds themselves, their names and type codes, are the list of model/control_kinds.h; the kind's
// letters, size and traits come from the model (model/control_record.h); the floors below keep a
// row object of their own for each kind (docs/architecture.md).
//
// A kind's row names its own parts: its page templates (ctl::dlg), its sheet class and page
// tables (ctrl_<family>.cpp), its pane (a PaneDef, oper_panes.h) and its command (cmd::, with its
// menu item and Control bar button in editor/res/dialogs.txt). The first kinds' rows are in
// control_kind_rows.cpp; a new kind defines its row object, with its sheet class, its pages and its
// pane, in a file of its own, where all of them can be file-local: nothing else names them.
#include <array>
#include <cstdint>

#include "editor/properties/ctrl_sheet.h"
#include "editor/properties/oper_panes.h"
#include "model/control_kinds.h"
#include "model/control_record.h"
#include "platform/ui/window.h"

struct ControlKind {
  uint32_t pages[3];             // Attribute, Arrangement and color, Operation parameter (0: none)
  const PaneDef* pane;           // the operation pane; nullptr for none (clock indicator)
  plat::CtrlId createCommand;    // "Create/Control/..."
  bool newer = false;             // a later kind the Control bar never offers
  bool placedByPosition = false;  // placed by its position point, not by its box's top-left
  bool notInParts = false;        // "Property of arrangement parts" does not open its sheet
  SheetFactory makeSheet = nullptr;  // MakeSheet<its sheet class>
};

#define QX_CONTROL_KIND_DECLARE(Name, code) extern const ControlKind k##Name##Kind;
QX_CONTROL_KINDS(QX_CONTROL_KIND_DECLARE)
#undef QX_CONTROL_KIND_DECLARE

// Placement::kind of a prepared control of the first kind in ControlKinds(); each kind after it
// has the next number (1 is a part, 2 a group of parts).
inline constexpr int kFirstControlPlacementKind = 3;

// A kind of the list: its type code and its row.
struct ControlKindEntry {
  uint16_t type;  // ControlType
  const ControlKind* row;
  int placementKind = 0;        // Placement::kind of a prepared control of the kind
  const char* Letters() const;  // the model's three letters ("SWT" ...)
};

// Every kind, in the order of the Create > Control menu and the Control bar: the kinds that are
// not newer in the order of the kinds' list, then the newer ones in that order. Their placement
// kinds follow that order from kFirstControlPlacementKind, so a new kind's number comes from its
// place in the list.
const std::array<ControlKindEntry, kControlKindCount>& ControlKinds();
// The kind's row; nullptr for another code.
const ControlKind* FindControlKind(uint16_t type);
// The kind of a placement kind (Placement::kind); nullptr for a part, a group of parts or another.
const ControlKindEntry* FindControlKindOfPlacement(int placementKind);
// The placement kind of a type code; 0 for a code of no kind.
int PlacementKindOf(uint16_t type);
