#pragma once
// The frame representation of controls: a dotted outline of the bounds with the cell structure
// inside (character cells, ream cells), or the dotted outline of a control's shape. Controls
// bound to the PLC are framed in grey with red structure, others in yellow with green.
#include <string_view>

#include "editor/elements/gdi_toolkit.h"
#include "model/slot_table.h"

inline constexpr ColorRef kFrameEnabled = plat::Rgb(0x80, 0x80, 0x80);
inline constexpr ColorRef kStructureEnabled = plat::Rgb(0xFF, 0, 0);
inline constexpr ColorRef kFrameDisabled = plat::Rgb(0xFF, 0xFF, 0);
inline constexpr ColorRef kStructureDisabled = plat::Rgb(0, 0xFF, 0);

int DrawControlFrame(const ElementSlot& slot, plat::Dc& dc, const ScreenDisplayInfo& info);
// By the kind's row (ControlFace, control_renderers.h).
int DrawControlFrameRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
// Dotted separators between neighbouring cells: at the last dot of a cell and the first dot of
// the next, across the whole box.
void DrawCellGrid(plat::Dc& dc, ColorRef color, const Rect16& box, int countX, int countY, Point16 cellSize,
                  Point16 interval);
// The same between the character cells of a clock indicator's text.
void DrawClockCellSeparators(plat::Dc& dc, ColorRef color, Point16 base, std::string_view text, int xScale,
                             int yScale, int direction, int interval);
