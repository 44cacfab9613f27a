#pragma once
// Marks of selected elements (handle squares drawn with exclusive-or, so drawing them twice
// removes them) and the name label, frame, halftone and cross of arrangement parts.
#include "editor/elements/gdi_toolkit.h"
#include "model/slot_table.h"

inline constexpr ColorRef kDrawingMarkColor = plat::Rgb(0xFF, 0xFF, 0xFF);
inline constexpr ColorRef kControlMarkColor = plat::Rgb(0, 0xFF, 0xFF);
inline constexpr ColorRef kPartMarkColor = plat::Rgb(0, 0xFF, 0);

int DrawDrawingSlotMarks(const ElementSlot& slot, plat::Dc& dc);
void DrawDrawingMarks(const DrawingTable& table, plat::Dc& dc);
int DrawControlSlotMarks(const ElementSlot& slot, plat::Dc& dc);
void DrawControlMarks(const ControlTable& table, plat::Dc& dc);
int DrawPartSlotMarks(const PartSlot& slot, plat::Dc& dc);
void DrawPartMarks(const PartTable& table, plat::Dc& dc);

int DrawPartNameFrame(const PartSlot& slot, plat::Dc& dc, const ScreenDisplayInfo& info);
int DrawPartHalftone(const PartSlot& slot, plat::Dc& dc, ColorRef color);
int DrawPartCross(const PartSlot& slot, plat::Dc& dc);
