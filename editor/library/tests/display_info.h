#pragma once
// The display description of a sixteen-colour 640 x 480 screen, for the preview tests. (Kept
// apart from the library fixture: the renderers' member list and the library index each have a
// record named LibraryMember.)
#include "editor/elements/gdi_toolkit.h"

ScreenDisplayInfo TestDisplayInfo();
