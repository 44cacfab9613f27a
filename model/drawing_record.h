#pragma once
// Drawing records: the passive graphics of a screen, library part or texture. A record is kept in
// its stored byte layout (little-endian, no padding); the functions here read and change it by
// field offset and give its size, geometry and stored form.
#include <cstdint>

#include "model/drawing_types.h"
#include "model/geometry.h"
#include "model/record_access.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

// Field offsets shared by several drawing types.
enum : size_t {
  kDrawPenColor = 8,
  kDrawPenStyle = 10,
  kDrawPenWidth = 12,
  kDrawTile = 14,
  kDrawFillColor = 16,
  kDrawBackColor = 18,
  kDrawCount = 20,       // point count of the continuous line and the spline
  kDrawArrowPos = 22,
  kDrawArrowAngle = 24,
  kDrawArrowLength = 26,
  kDrawLinkEnds = 28,    // also the arc's fan flag
  kDrawResolution = 30,  // spline; the rectangle's corner radius
  kDrawPoints = 32,
  // text
  kTextXScale = 8,
  kTextYScale = 10,
  kTextWidthBasis = 12,
  kTextHeightBasis = 14,
  kTextDirection = 16,
  kTextColor = 18,
  kTextBackColor = 20,
  kTextByteCount = 22,
  kTextCalculate = 24,
  kTextShadowColor = 26,
  kTextAnchor = 28,
  kTextCorner = 32,
  kTextChars = 36,
  // bitmap
  kBitmapTransparent = 10,
  kBitmapColorMode = 12,
  kBitmapCalculate = 14,
  kBitmapBox = 16,
  kBitmapName = 24,
  // texture
  kTextureReamX = 8,
  kTextureReamY = 10,
  kTextureGapX = 12,
  kTextureGapY = 14,
  kTextureRotation = 16,
  kTextureTrace = 18,
  kTextureBox = 24,
  kTextureName = 32,
};

inline constexpr int kMaxDrawingPoints = 50;

int IsDrawingType(uint16_t type);
// Size in bytes by type (and the point count or text length in the record); 0 for another type.
uint32_t GetDrawingRecordSize(RecordView rec);
// 8 for the straight line and the fill, 4 for the other types.
uint16_t GetDrawingTypeSelectFlag(uint16_t type);
int CanEditDrawingCorners(uint16_t type);
int IsAreaDrawing(RecordView rec);

// A new zero-filled record of the type with its size rule satisfied (count or text length 0).
RecordBytes MakeDrawingRecord(uint16_t type, uint16_t count = 0);

int GetDrawingRecordBox(RecordView rec, Rect16& out);
int GetDrawingRecordBounds(RecordView rec, Rect16& out);
int GetDrawingRecordPoints(RecordView rec, Point16* out, int n);
// Handles by the slot's selection bits (0x0004 box handles, 0x0008 point handles); room for 50.
int GetDrawingRecordHandles(RecordView rec, uint16_t flags, HandleMark* out, int n);
int HitTestDrawingRecord(RecordView rec, const PickPoint& pick);
int IsDrawingRecordInsideRect(RecordView rec, const Rect16& rc);

int UpdateTextBox(RecordSpan rec);
int MoveDrawingRecord(RecordSpan rec, Point16 offset);
int ResizeDrawingRecord(RecordSpan rec, const Rect16& newBox, const Rect16& oldBox,
                        uint16_t handle, int pin);
int MoveDrawingRecordPoint(RecordSpan rec, int index, Point16 offset);
int RotateDrawingRecord(RecordSpan rec, Point16 centre, int turns);
int MirrorDrawingRecord(RecordSpan rec, int16_t axisCoord, int axis);
int ConvertDrawingRecordColors(RecordSpan rec, int depthCode);

// Stored form: the 8-byte head with the length recomputed, then the rest with every point made
// relative to the origin. The reader refuses a foreign type and a stored length that differs from
// what the type's size rule gives, and never reads past the buffer.
void WriteDrawingRecord(plat::ByteWriter& w, RecordView rec, Point16 origin);
plat::Result<RecordBytes> ReadDrawingRecord(plat::ByteReader& r, Point16 origin);
