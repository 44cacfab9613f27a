#pragma once
// The figure records of the first panel generation: the drawing list of a .PAC (little-endian)
// and the panel's figure list of a .PO3 made from it (big-endian). The same records are the
// drawings of the earlier generation's files that the restore reads. Each record is its code
// word and a body; the codes overlap the drawing types of drawing_types.h but mean other shapes.
#include <cstddef>
#include <cstdint>

enum FigureCode : uint16_t {
  kFigDot = 0x100,
  kFigPaint = 0x101,
  kFigLine = 0x102,
  kFigRectangle = 0x103,
  kFigParallelogram = 0x104,
  kFigCircle = 0x105,
  kFigArc = 0x106,
  kFigEllipse = 0x107,
  kFigEllipticArc = 0x108,
  kFigPolyline = 0x109,
  kFigSpline = 0x10A,
  kFigText = 0x10B,
  kFigBitmap = 0x10C,
};

// Body bytes after the code word of a .PAC figure of fixed size (the shapes and the bitmap); 0 for
// the polyline, the spline and the text, whose count or length gives theirs, and another code.
// In the .PO3 a shape's body is this padded to an even length; the bitmap's is shorter there.
constexpr size_t GetFigureBodySize(uint16_t code) {
  switch (code) {
    case kFigDot: case kFigPaint: return 8;
    case kFigLine: case kFigRectangle: return 13;
    case kFigParallelogram: return 20;
    case kFigCircle: case kFigEllipse: return 12;
    case kFigArc: case kFigEllipticArc: return 21;
    case kFigBitmap: return 18;
    default: return 0;
  }
}
