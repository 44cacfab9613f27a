/*
 * Parses the cursor script once, on first use, and gives each resulting picture to the current
 * user-interface back end.
 */
#include "editor/res/cursors.h"

#include "platform/ui/backend.h"

namespace qxres {

extern const char kCursorScript[];

const plat::CursorSet& EditorCursors() {
  static const plat::CursorSet set = plat::ParseCursors(kCursorScript);
  return set;
}

void RegisterEditorCursors() {
  for (const plat::CursorImage& c : EditorCursors().cursors) plat::CurrentUi().RegisterCursor(c);
}

}  // namespace qxres
