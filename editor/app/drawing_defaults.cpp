/*
 * Fills a set of drawing attributes with its start values, where the line, fill and text colours
 * share one base colour chosen by the colour bits.
 */
#include "editor/app/drawing_defaults.h"

#include <cstring>

// Only the rectangle is set here, because Reset leaves it alone; zeros make left equal to right,
// so no position counts as remembered.
DrawingDefaults::DrawingDefaults(int colorBits) : windowLeft(0), windowTop(0), windowRight(0), windowBottom(0) {
  Reset(colorBits);
}

void DrawingDefaults::Reset(int colorBits) {
  const uint16_t base = BaseColor(colorBits);
  lineColor = base;
  lineStyle = 0;
  arrowPosition = 0;
  arrowAngle = 0;
  arrowLength = 8;
  fillColor = base;
  fillBackColor = 0;
  fillPattern = 0;
  arcFanLine = 0;
  polylineLinkEnds = 0;
  splineLinkEnds = 0;
  splineResolution = 2;
  rectChamfer = 0;
  reserved1 = 0;
  chamferAmount = 10;
  // Clears the whole array, so nothing of an earlier text stays behind the terminator.
  std::memset(text, 0, sizeof text);
  textScaleX = 0;
  textScaleY = 0;
  textDirection = 0;
  textColor = base;
  textBackColor = 0;
  textCalculate = 0;
  textShadowColor = 0;
  std::memset(bitmapName, 0, sizeof bitmapName);
  bitmapColorMode = 0;
  bitmapTransparent = 0;
  bitmapCalculate = 0;
  std::memset(textureName, 0, sizeof textureName);
  textureReamX = 1;
  textureReamY = 1;
  textureRotation = 0;
  textureTraceFrame = 1;
  reserved2 = 0;
}
