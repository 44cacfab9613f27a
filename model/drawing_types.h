#pragma once
// The type codes of the drawing records and their stored sizes: the one definition that the
// editor, the build library and the restore library use. The records' fields and functions are in
// drawing_record.h.
#include <cstdint>

enum DrawingType : uint16_t {
  kDrawLine = 0x100,
  kDrawPolyline = 0x101,
  kDrawArc = 0x102,
  kDrawSpline = 0x103,
  kDrawRect = 0x110,
  kDrawParallelogram = 0x111,
  kDrawEllipse = 0x112,
  kDrawFill = 0x120,
  kDrawText = 0x130,
  kDrawBitmap = 0x140,
  kDrawTexture = 0x150,
};

// Stored sizes of the drawing records, the 8-byte head included. The continuous line and the
// spline add 4 bytes per point (kDrawCount) and the text one byte per character (kTextByteCount)
// to the size given here.
enum : uint32_t {
  kDrawLineSize = 40,
  kDrawPolylineSize = 32,
  kDrawArcSize = 48,
  kDrawSplineSize = 32,
  kDrawRectSize = 40,
  kDrawParallelogramSize = 44,
  kDrawEllipseSize = 40,
  kDrawFillSize = 36,
  kDrawTextSize = 36,
  kDrawBitmapSize = 34,
  kDrawTextureSize = 42,
};
