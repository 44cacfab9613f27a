#pragma once
// The program icon of the editor, the loader and the list printer, at every size it was drawn
// in (make_icon draws it when the programs are built).
#include "platform/ui/backend.h"

namespace qxres {

plat::IconBundle ProgramIcon();

}  // namespace qxres
