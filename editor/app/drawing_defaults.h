#pragma once
// The current attributes that a new drawing receives: pen, arrow, fill, text, bitmap and texture
// settings. The application holds one set, reset whenever it selects the project's panel; the
// screen view and document make temporary ones.
#include <cstdint>

struct DrawingDefaults {
  uint16_t lineColor;
  uint16_t lineStyle;          // 0-3 one-dot line of that pen style, 4 three-dot, 5 five-dot
  uint16_t arrowPosition;
  uint16_t arrowAngle;         // 0 30 degrees, 1 60, 2 90
  uint16_t arrowLength;
  uint16_t fillColor;
  uint16_t fillBackColor;
  uint16_t fillPattern;
  uint32_t arcFanLine;
  uint32_t polylineLinkEnds;
  uint32_t splineLinkEnds;
  uint16_t splineResolution;
  uint16_t rectChamfer;
  uint16_t reserved1;
  uint16_t chamferAmount;
  char text[82];               // zero-terminated
  uint16_t textScaleX;
  uint16_t textScaleY;
  uint16_t textDirection;
  uint16_t textColor;
  uint16_t textBackColor;
  uint16_t textCalculate;
  uint16_t textShadowColor;    // 0 = no shadow
  char bitmapName[10];
  uint16_t bitmapColorMode;
  uint32_t bitmapTransparent;
  uint16_t bitmapCalculate;
  char textureName[10];
  uint16_t textureReamX;
  uint16_t textureReamY;
  uint16_t textureRotation;
  uint16_t textureTraceFrame;
  uint16_t reserved2;
  // Where the last modeless attribute dialog stood (left equal to right: none remembered).
  int32_t windowLeft;
  int32_t windowTop;
  int32_t windowRight;
  int32_t windowBottom;

  explicit DrawingDefaults(int colorBits);
  // Every attribute back to its default for the colour bits; the window rectangle stays.
  void Reset(int colorBits);
  // Palette index 1 on a monochrome panel, 11 otherwise.
  static uint16_t BaseColor(int colorBits) { return colorBits == 1 ? 1 : 11; }
};
