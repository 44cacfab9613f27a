#pragma once
// The record codes of the first panel generation: the figures and controls of a .PAC
// (little-endian), which the .PO3 converter turns into the panel's lists (big-endian). The same
// records are the drawings and controls of the earlier generation's files that the restore
// reads. Each record is its code word and a body; the figure codes overlap the drawing types of
// drawing_types.h but mean other shapes.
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

enum PacControlCode : uint16_t {
  kPacSwitch = 0x400,
  kPacSelector = 0x401,
  kPacSpecialSwitch = 0x480,
  kPacNumber = 0x500,
  kPacCharacter = 0x501,
  kPacClock = 0x502,
  kPacFigure = 0x503,
  kPacPlot = 0x504,
  kPacBar = 0x505,
  kPacBreakLine = 0x506,
  kPacBand = 0x507,
  kPacCircle = 0x508,
  kPacFree = 0x509,
  kPacSlider = 0x50A,
  kPacMeter = 0x50B,
  kPacLamp = 0x50C,
  kPacPipe = 0x50D,
  kPacNumberLamp = 0x580,
  kPacCharLamp = 0x581,
  kPacShift = 0x600,  // the part's shift record, which no control of the editor makes
};

// Body bytes after the code word of a .PAC control record; 0 for another code.
constexpr size_t GetPacControlBodySize(uint16_t code) {
  switch (code) {
    case kPacSwitch: case kPacSelector: return 86;
    case kPacSpecialSwitch: return 58;
    case kPacShift: return 50;
    case kPacNumber: return 110;
    case kPacCharacter: return 154;
    case kPacClock: return 62;
    case kPacFigure: return 72;
    case kPacPlot: return 136;
    case kPacBar: return 370;
    case kPacBreakLine: return 366;
    case kPacBand: return 306;
    case kPacCircle: return 304;
    case kPacFree: return 96;
    case kPacSlider: return 102;
    case kPacMeter: return 98;
    case kPacLamp: return 62;
    case kPacPipe: return 84;
    case kPacNumberLamp: return 104;
    case kPacCharLamp: return 156;
    default: return 0;
  }
}
