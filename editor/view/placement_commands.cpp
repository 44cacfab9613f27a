// The control placement and attribute commands on the view's own command target, through the
// view's command adapter. The placement commands are offered as the document allows: controls
// in library parts, library parts and groups of parts in screens.
#include "editor/doc/qx_doc.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/oper_attribute_commands.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_adapter.h"
#include "editor/view/view_command_sets.h"

void RegisterPlacementCommands(CQxView& view) {
  ViewCommandAdapter& adapter = view.CommandAdapter();
  RegisterControlCommands(adapter, view);
  RegisterAttributeCommands(adapter, view);
  auto enableBy = [&view](CQxDoc::Command command) {
    return [&view, command](plat::CmdUI& ui) {
      ui.enabled = view.GetDocument() && view.GetDocument()->IsCommandEnabled(command);
    };
  };
  for (const ControlKindEntry& k : ControlKinds())
    view.OnUpdate(k.row->createCommand, enableBy(CQxDoc::kCmdPlaceControl));
  for (const PartCategoryCommand& c : kPartCategoryCommands) view.OnUpdate(c.command, enableBy(CQxDoc::kCmdPlacePart));
}
