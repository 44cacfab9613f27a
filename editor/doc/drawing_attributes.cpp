/*
 * Copies drawing attributes between the current defaults and a drawing record, in both directions
 * and by the record's type. Storing goes through small helpers for pen, fill and arrows, and each
 * type takes the groups it has; loading mirrors this with lambdas over the same fields. Several
 * record fields serve different attributes depending on the type, so a change on one side must be
 * matched on the other. Types outside the switches leave the record, or the freshly reset
 * defaults, as they are.
 */
#include "editor/doc/drawing_attributes.h"

#include <cstring>

#include "editor/doc/qx_doc.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"

namespace {

// One line kind stands for both style and width: 0 to 3 are styles drawn 1 wide, while 4 and 5 use
// style 0 with width 3 and 5. Kind 2 thus gives style 2, width 1.
uint16_t PenStyle(uint16_t kind) { return kind <= 3 ? kind : 0; }
uint16_t PenWidth(uint16_t kind) { return kind == 4 ? 3 : kind == 5 ? 5 : 1; }
uint16_t ArrowDegrees(uint16_t code) { return code == 0 ? 30 : code == 1 ? 60 : 90; }

void StorePen(RecordBytes& r, const DrawingDefaults& d) {
  SetRecU16(r, kDrawPenColor, d.lineColor);
  SetRecU16(r, kDrawPenStyle, PenStyle(d.lineStyle));
  SetRecU16(r, kDrawPenWidth, PenWidth(d.lineStyle));
}
void StoreFill(RecordBytes& r, const DrawingDefaults& d) {
  SetRecU16(r, kDrawTile, d.fillPattern);
  SetRecU16(r, kDrawFillColor, d.fillColor);
  SetRecU16(r, kDrawBackColor, d.fillBackColor);
}
void StoreArrows(RecordBytes& r, const DrawingDefaults& d) {
  SetRecU16(r, kDrawArrowPos, d.arrowPosition);
  SetRecU16(r, kDrawArrowAngle, ArrowDegrees(d.arrowAngle));
  SetRecU16(r, kDrawArrowLength, d.arrowLength);
}

}  // namespace

void StoreDrawAttributes(RecordBytes& r, const DrawingDefaults& d) {
  switch (RecType(r)) {
    case kDrawLine:
      StorePen(r, d);
      StoreArrows(r, d);
      break;
    case kDrawPolyline:
      StorePen(r, d);
      StoreFill(r, d);
      StoreArrows(r, d);
      SetRecU16(r, kDrawLinkEnds, uint16_t(d.polylineLinkEnds));
      break;
    case kDrawArc:
      StorePen(r, d);
      StoreFill(r, d);
      SetRecU16(r, kDrawLinkEnds, uint16_t(d.arcFanLine));
      break;
    case kDrawSpline:
      StorePen(r, d);
      StoreFill(r, d);
      StoreArrows(r, d);
      SetRecU16(r, kDrawLinkEnds, uint16_t(d.splineLinkEnds));
      SetRecU16(r, kDrawResolution, d.splineResolution);
      break;
    case kDrawRect:
      StorePen(r, d);
      StoreFill(r, d);
      // On a rectangle this field holds the chamfer amount, and 0 means no chamfer; a spline keeps
      // its resolution there.
      SetRecU16(r, kDrawResolution, d.rectChamfer ? d.chamferAmount : 0);
      break;
    case kDrawParallelogram:
    case kDrawEllipse:
      StorePen(r, d);
      StoreFill(r, d);
      break;
    case kDrawFill:
      SetRecU16(r, kDrawPenColor, d.lineColor);
      StoreFill(r, d);
      break;
    case kDrawText: {
      // At most one character less than the buffer is taken, so the terminator counted below still
      // fits.
      const size_t len = strnlen(d.text, sizeof d.text - 1);
      // The record only grows here: for "Hello" len is 5 and it must reach kTextChars + 6 bytes.
      // The length field is then set again from the real size, without the record head.
      if (r.size() < kTextChars + len + 1) r.resize(kTextChars + len + 1, 0);
      SetRecU32(r, kRecordLength, uint32_t(r.size() - kRecordHeadSize));
      // With a Y scale of 5 the X scale is stored as 0, whatever the defaults say.
      SetRecU16(r, kTextXScale, d.textScaleY == 5 ? 0 : d.textScaleX);
      SetRecU16(r, kTextYScale, d.textScaleY);
      SetRecU16(r, kTextDirection, d.textDirection);
      SetRecU16(r, kTextColor, d.textColor);
      SetRecU16(r, kTextBackColor, d.textBackColor);
      SetRecU16(r, kTextCalculate, d.textCalculate);
      SetRecU16(r, kTextShadowColor, d.textShadowColor);
      SetRecU16(r, kTextByteCount, uint16_t(len + 1));
      SetRecText(r, kTextChars, len + 1, std::string_view(d.text, len));
      break;
    }
    case kDrawBitmap:
      SetRecU16(r, kBitmapTransparent, uint16_t(d.bitmapTransparent));
      SetRecU16(r, kBitmapColorMode, d.bitmapColorMode);
      SetRecU16(r, kBitmapCalculate, d.bitmapCalculate);
      SetRecText(r, kBitmapName, 9, std::string_view(d.bitmapName, strnlen(d.bitmapName, 8)));
      break;
    case kDrawTexture:
      SetRecU16(r, kTextureReamX, d.textureReamX);
      SetRecU16(r, kTextureReamY, d.textureReamY);
      SetRecU16(r, kTextureRotation, d.textureRotation);
      SetRecU16(r, kTextureTrace, d.textureTraceFrame);
      SetRecText(r, kTextureName, 10, std::string_view(d.textureName, strnlen(d.textureName, 8)));
      break;
    default:
      break;
  }
}

void LoadDrawAttributes(DrawingDefaults& d, RecordView r, int colorBits) {
  // Resetting first matters because a type loads only its own attributes; the others would
  // otherwise keep values from an earlier drawing.
  d.Reset(colorBits);
  auto pen = [&] {
    d.lineColor = RecU16(r, kDrawPenColor);
    const uint16_t width = RecU16(r, kDrawPenWidth);
    // Reverses PenStyle and PenWidth: width 3 becomes kind 4 and width 5 kind 5, while widths 0
    // and 1 leave the stored style as the kind. Widths that storing never writes are folded in, so
    // 2 gives 4 and 8 gives 5.
    d.lineStyle = (width == 2 || width == 3) ? 4 : width > 3 ? 5 : RecU16(r, kDrawPenStyle);
  };
  auto fill = [&] {
    d.fillPattern = RecU16(r, kDrawTile);
    d.fillColor = RecU16(r, kDrawFillColor);
    d.fillBackColor = RecU16(r, kDrawBackColor);
  };
  auto arrows = [&] {
    d.arrowPosition = RecU16(r, kDrawArrowPos);
    const uint16_t deg = RecU16(r, kDrawArrowAngle);
    // Angles between the stored 30, 60 and 90 round up to the next code: 45 gives 1 and 75 gives
    // 2.
    d.arrowAngle = deg <= 30 ? 0 : deg <= 60 ? 1 : 2;
    d.arrowLength = RecU16(r, kDrawArrowLength);
  };
  switch (RecType(r)) {
    case kDrawLine: pen(); arrows(); break;
    case kDrawPolyline: pen(); fill(); arrows(); d.polylineLinkEnds = RecU16(r, kDrawLinkEnds) != 0; break;
    case kDrawArc: pen(); fill(); d.arcFanLine = RecU16(r, kDrawLinkEnds) != 0; break;
    case kDrawSpline:
      pen(); fill(); arrows();
      d.splineLinkEnds = RecU16(r, kDrawLinkEnds) != 0;
      d.splineResolution = RecU16(r, kDrawResolution);
      break;
    case kDrawRect:
      pen(); fill();
      d.rectChamfer = RecU16(r, kDrawResolution) != 0;
      // Without a chamfer the amount keeps its reset value instead of becoming 0.
      if (d.rectChamfer) d.chamferAmount = RecU16(r, kDrawResolution);
      break;
    case kDrawParallelogram: case kDrawEllipse: pen(); fill(); break;
    case kDrawFill: d.lineColor = RecU16(r, kDrawPenColor); fill(); break;
    case kDrawText: {
      d.textScaleX = RecU16(r, kTextXScale);
      d.textScaleY = RecU16(r, kTextYScale);
      d.textDirection = RecU16(r, kTextDirection);
      d.textColor = RecU16(r, kTextColor);
      d.textBackColor = RecU16(r, kTextBackColor);
      d.textCalculate = RecU16(r, kTextCalculate);
      d.textShadowColor = RecU16(r, kTextShadowColor);
      // The count in the record is capped to leave the last byte of the buffer untouched, so the
      // end of a full-length text rests on what Reset put there.
      const std::string t = RecText(r, kTextChars, std::min<size_t>(RecU16(r, kTextByteCount), sizeof d.text - 1));
      std::memcpy(d.text, t.data(), t.size());
      break;
    }
    case kDrawBitmap: {
      d.bitmapTransparent = RecU16(r, kBitmapTransparent);
      d.bitmapColorMode = RecU16(r, kBitmapColorMode);
      d.bitmapCalculate = RecU16(r, kBitmapCalculate);
      const std::string n = RecText(r, kBitmapName, 8);
      std::memcpy(d.bitmapName, n.data(), n.size());
      break;
    }
    case kDrawTexture: {
      d.textureReamX = RecU16(r, kTextureReamX);
      d.textureReamY = RecU16(r, kTextureReamY);
      d.textureRotation = RecU16(r, kTextureRotation);
      d.textureTraceFrame = RecU16(r, kTextureTrace);
      const std::string n = RecText(r, kTextureName, 8);
      std::memcpy(d.textureName, n.data(), n.size());
      break;
    }
    default:
      break;
  }
}

void ApplyDrawingDefaults(RecordBytes& rec) {
  if (const DrawingDefaults* d = GetDocEnvironment().drawingDefaults) StoreDrawAttributes(rec, *d);
}
