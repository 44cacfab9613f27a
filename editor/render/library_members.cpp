/*
 * Resolves library member names to file paths and assembles drawing records in memory from plain
 * arguments. A builder starts with MakeDrawingRecord for its type and then writes the values at
 * that type's field offsets. Line, polyline, rectangle, ellipse and arc share SetStyle for pen and
 * fill, while text, texture and bitmap records carry settings of their own. Records are returned
 * by value, so the caller owns the bytes and can still change fields afterwards.
 */
#include "editor/render/library_members.h"

#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

std::string FindMemberPath(const LibraryMemberList* list, std::string_view name) {
  if (!list || name.empty()) return {};
  // A lookup function replaces the member vector altogether: when it finds nothing, its empty
  // result is returned and members is not searched.
  if (list->lookup) return list->lookup(name);
  // A second byte that has the code of a letter is compared as it stands.
  for (const MemberFile& m : list->members)
    if (plat::EqualsNoCase(m.name, name)) return m.path;
  return {};
}

namespace {

void SetStyle(RecordBytes& rec, const ShapeStyle& s) {
  SetRecU16(rec, kDrawPenColor, s.penColor);
  SetRecU16(rec, kDrawPenStyle, s.penStyle);
  SetRecU16(rec, kDrawPenWidth, s.penWidth);
  SetRecU16(rec, kDrawTile, s.tile);
  SetRecU16(rec, kDrawFillColor, s.fore);
  SetRecU16(rec, kDrawBackColor, s.back);
}

}  // namespace

RecordBytes MakeLineDrawing(Point16 a, Point16 b, const ShapeStyle& s) {
  RecordBytes rec = MakeDrawingRecord(kDrawLine);
  SetStyle(rec, s);
  SetRecPt(rec, kLineStart, a);
  SetRecPt(rec, kLineEnd, b);
  return rec;
}

RecordBytes MakePolylineDrawing(const Point16* pts, int n, const ShapeStyle& s) {
  RecordBytes rec = MakeDrawingRecord(kDrawPolyline, uint16_t(n));
  SetStyle(rec, s);
  // n was given to MakeDrawingRecord as the point count, so pts must hold at least n points. Each
  // takes 4 bytes: point 2 lands 8 bytes after kDrawPoints.
  for (int i = 0; i < n; ++i) SetRecPt(rec, kDrawPoints + 4 * size_t(i), pts[i]);
  return rec;
}

RecordBytes MakeRectDrawing(const Rect16& box, const ShapeStyle& s) {
  RecordBytes rec = MakeDrawingRecord(kDrawRect);
  SetStyle(rec, s);
  SetRecRect(rec, kDrawBox, box);
  return rec;
}

RecordBytes MakeEllipseDrawing(const Rect16& box, const ShapeStyle& s) {
  RecordBytes rec = MakeDrawingRecord(kDrawEllipse);
  SetStyle(rec, s);
  SetRecRect(rec, kDrawBox, box);
  return rec;
}

RecordBytes MakeArcDrawing(const RingSector& rs, const ShapeStyle& s) {
  RecordBytes rec = MakeDrawingRecord(kDrawArc);
  SetStyle(rec, s);
  // The box goes in as two separate corner points, followed by the arc's two ends; the sector's
  // fifth member is not stored.
  SetRecPt(rec, kDrawBox, rs.tl);
  SetRecPt(rec, kDrawBoxEnd, rs.br);
  SetRecPt(rec, kArcStart, rs.start);
  SetRecPt(rec, kArcEnd, rs.end);
  return rec;
}

RecordBytes MakeTextDrawing(Point16 anchor, std::string_view text, int xScale, int yScale, int direction,
                            uint16_t color, uint16_t backColor, uint16_t shadowColor) {
  RecordBytes rec = MakeDrawingRecord(kDrawText);
  // The record grows by the text and one closing zero byte, so its length field has to be written
  // anew, without the head. For "Text" the byte count below is 5, not 4.
  rec.resize(kTextChars + text.size() + 1, 0);
  SetRecU32(rec, kRecordLength, uint32_t(rec.size() - kRecordHeadSize));
  SetRecU16(rec, kTextXScale, uint16_t(xScale));
  SetRecU16(rec, kTextYScale, uint16_t(yScale));
  SetRecU16(rec, kTextDirection, uint16_t(direction));
  SetRecU16(rec, kTextColor, color);
  SetRecU16(rec, kTextBackColor, backColor);
  SetRecU16(rec, kTextShadowColor, shadowColor);
  SetRecU16(rec, kTextByteCount, uint16_t(text.size() + 1));
  SetRecPt(rec, kTextAnchor, anchor);
  for (size_t i = 0; i < text.size(); ++i) rec[kTextChars + i] = uint8_t(text[i]);
  // Gets nothing but the record, so the scales, direction, anchor and characters must already be
  // in it.
  UpdateTextBox(rec);
  return rec;
}

RecordBytes MakeTextureDrawing(const Rect16& tile, std::string_view name, int reamX, int reamY, int gapX,
                               int gapY, int direction, int trace) {
  RecordBytes rec = MakeDrawingRecord(kDrawTexture);
  SetRecU16(rec, kTextureReamX, uint16_t(reamX));
  SetRecU16(rec, kTextureReamY, uint16_t(reamY));
  SetRecU16(rec, kTextureGapX, uint16_t(gapX));
  SetRecU16(rec, kTextureGapY, uint16_t(gapY));
  SetRecU16(rec, kTextureRotation, uint16_t(direction));
  SetRecU16(rec, kTextureTrace, uint16_t(trace));
  SetRecRect(rec, kTextureBox, tile);
  SetRecText(rec, kTextureName, kMemberNameSize, name);
  return rec;
}

RecordBytes MakeBitmapDrawing(const Rect16& box, std::string_view name, int transparent, int colorMode) {
  RecordBytes rec = MakeDrawingRecord(kDrawBitmap);
  SetRecU16(rec, kBitmapTransparent, uint16_t(transparent));
  SetRecU16(rec, kBitmapColorMode, uint16_t(colorMode));
  SetRecRect(rec, kBitmapBox, box);
  SetRecText(rec, kBitmapName, kMemberNameSize, name);
  return rec;
}
