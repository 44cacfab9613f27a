#pragma once
// The editor's own cursor pictures (the cross-hairs of the drawing tools, the move, part-name,
// bar, corner and placement cursors), compiled in from cursors.txt and kept by resource id.
#include "platform/ui/cursor.h"

namespace qxres {

// The cursor pictures of cursors.txt whose resource ids have four digits, and 1154, the id next to
// them that has no picture.
inline constexpr int kMoveCursor = 1153;
inline constexpr int kCursorWithoutPicture = 1154;
inline constexpr int kNorthSouthBarCursor = 1157;
inline constexpr int kWestEastBarCursor = 1158;
inline constexpr int kTopLeftCornerCursor = 1159;

const plat::CursorSet& EditorCursors();
// Gives every cursor picture to the current user-interface back end.
void RegisterEditorCursors();

}  // namespace qxres
