#include "editor/view/screen_view.h"
#include "editor/view/view_command_sets.h"

void RegisterArrangeCommands(CQxView&) {}
