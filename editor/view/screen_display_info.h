#pragma once
// The display record of a screen editing view: filling it from a document at set-up, and the
// scroll sizes that follow from its area, touch-cell pitch and zoom.
#include "editor/elements/gdi_toolkit.h"
#include "editor/view/view_environment.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/ui_types.h"

class CQxDoc;

// Fills the record as the view's set-up does: the area (the whole panel without one), the
// panel's size, the document's depth and pitch, the palette by document kind (a screen its
// stored one; a library part or texture the palette argument, else the panel's), repeated over
// the 256 entries for depths 1 and 4, and the display settings.
void SetupScreenDisplayInfo(ScreenDisplayInfo& info, const CQxDoc& doc, const ViewEnvironment& env,
                            const Rect16* area = nullptr, const ColorRef* palette = nullptr);

// Entries 3-255 of a monochrome palette repeat entries 0 and 1; 16-255 of a sixteen-colour
// palette repeat 0-15.
void RepeatPaletteEntries(ScreenDisplayInfo& info);
// The number of meaningful palette entries: 3 for depth 1, else 2 to the power of the depth.
int PaletteEntryCount(int colorBits);

struct ScrollSizes {
  plat::Size total;  // the area at the zoom, pixels
  plat::Size page;   // 8 steps of one touch cell at the zoom
  plat::Size line;   // 2 steps
};
ScrollSizes ComputeScrollSizes(const ScreenDisplayInfo& info);
