#pragma once
// The editor's own cursor pictures (the cross-hairs of the drawing tools, the move, part-name,
// bar, corner and placement cursors), compiled in from cursors.txt and kept by resource id.
#include "platform/ui/cursor.h"

namespace qxres {

const plat::CursorSet& EditorCursors();
// Gives every cursor picture to the current user-interface back end.
void RegisterEditorCursors();

}  // namespace qxres
