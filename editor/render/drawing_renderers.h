#pragma once
// The renderers of the drawing types, one per type behind one dispatcher. They draw a drawing
// record in panel dots on a device context whose mapping gives the zoom; colours are indices into
// the display's palette. Each returns 1 when the record was of its type and drawn (also when
// there was nothing to draw), 0 for another type, a bad point count or a failure.
#include <cstdint>
#include <string_view>

#include "editor/elements/gdi_toolkit.h"
#include "editor/render/library_members.h"
#include "editor/res/message_ids.h"
#include "model/curve_geometry.h"
#include "model/slot_table.h"

// String ids of the notices written where a bitmap or texture cannot be drawn.
inline constexpr uint32_t kNoticeBitmapFile = msg::ErrFileBmp;   // "*err:File.BMP*"
inline constexpr uint32_t kNoticeTextureFile = msg::ErrFileTex;  // "*err:File.TEX*"
inline constexpr uint32_t kNoticeMemory = msg::ErrMemory;       // "*err:Memory*"

int DrawDrawing(const ElementSlot& slot, plat::Dc& dc, const ScreenDisplayInfo& info);
int DrawDrawingRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);

int DrawLineRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawPolylineRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawArcRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawSplineRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawRectRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawParallelogramRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawEllipseRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawFillRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawTextRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawBitmapRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);
int DrawTextureRecord(plat::Dc& dc, const ScreenDisplayInfo& info, RecordView rec);

// Two strokes from the tip to the barb points, with the selected pen.
void DrawArrowHead(plat::Dc& dc, Point16 tip, Point16 second, int angle, int length);
void DrawArrowHeads(plat::Dc& dc, const ArrowLine& line);
// Writes the text one character (one or two bytes) at a time, advancing by each character's cell.
void DrawTextCells(plat::Dc& dc, Point16 origin, int xScale, int yScale, int direction, std::string_view text);
