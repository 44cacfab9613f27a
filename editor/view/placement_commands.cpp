// The control placement and attribute commands on the view's own command target, through the
// view's command adapter. The placement commands are offered as the document allows (their rows
// in editor/doc/command_rows.cpp): controls in library parts, library parts and groups of parts
// in screens.
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/oper_attribute_commands.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_adapter.h"
#include "editor/view/view_command_sets.h"

void RegisterPlacementCommands(CQxView& view) {
  ViewCommandAdapter& adapter = view.CommandAdapter();
  RegisterControlCommands(adapter, view);
  RegisterAttributeCommands(adapter, view);
}
