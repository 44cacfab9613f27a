/*
 * Edits, measures and hit-tests drawings that are kept as raw byte records, with the type field
 * deciding which points, boxes and colours a record has. The editing functions load the affected
 * fields, apply a geometry function and store the result in the same record, so the record is the
 * only state. Reading shifts a record by an origin and writing shifts a copy back. The box of a
 * text is computed from its anchor, size codes, direction and length, so its stored corner needs
 * UpdateTextBox after changes to these.
 */
#include "model/drawing_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/curve_geometry.h"
#include "model/color_index.h"
#include "model/hit_test.h"
#include "model/record_fields.h"
#include "model/stored_record.h"

namespace {

bool FillIsEmpty(RecordView rec) {
  return IsFillEmpty(RecU16(rec, kDrawTile), RecU16(rec, kDrawFillColor), RecU16(rec, kDrawBackColor)) != 0;
}

int PointCount(RecordView rec) { return RecU16(rec, kDrawCount); }

// Number of stored points of a point-list type, limited to what the record holds.
int StoredPoints(RecordView rec) {
  // The count field may claim more points than the bytes can hold. With a count of 5 and 10 bytes
  // after kDrawPoints, room is 2 and only two points are used.
  int n = PointCount(rec);
  int room = rec.size() > kDrawPoints ? int((rec.size() - kDrawPoints) / 4) : 0;
  return std::min(n, room);
}

void LoadPoints(RecordView rec, size_t off, Point16* pts, int n) {
  for (int i = 0; i < n; ++i) pts[i] = RecPt(rec, off + 4 * size_t(i));
}
void StorePoints(RecordSpan rec, size_t off, const Point16* pts, int n) {
  for (int i = 0; i < n; ++i) SetRecPt(rec, off + 4 * size_t(i), pts[i]);
}

// Applies fn to a run of n points of the record, in place.
template <typename Fn>
void WithPoints(RecordSpan rec, size_t off, int n, Fn fn) {
  Point16 pts[kMaxDrawingPoints + 8];
  // Limits n to the local buffer, and a negative n to zero. Points beyond the buffer keep their
  // old values in the record.
  n = std::clamp(n, 0, int(std::size(pts)));
  LoadPoints(rec, off, pts, n);
  fn(pts, n);
  StorePoints(rec, off, pts, n);
}

// Applies fn to the rectangle stored at off, in place.
template <typename Fn>
void WithRect(RecordSpan rec, size_t off, Fn fn) {
  Rect16 r = RecRect(rec, off);
  fn(r);
  SetRecRect(rec, off, r);
}

// Applies fn to an arc's box and end points (the four points stored from kDrawBox), in place.
template <typename Fn>
void WithArc(RecordSpan rec, Fn fn) {
  RingSector rs = RecRing(rec, kDrawBox);
  fn(rs);
  SetRecPt(rec, kDrawBox, rs.tl);
  SetRecPt(rec, kDrawBoxEnd, rs.br);
  SetRecPt(rec, kArcStart, rs.start);
  SetRecPt(rec, kArcEnd, rs.end);
}

// Applies fn to the top-left corner of a fixed-size box stored at off; the bottom-right follows.
template <typename Fn>
void MoveFixedBox(RecordSpan rec, size_t off, Fn fn) {
  Rect16 b = RecRect(rec, off);
  // The size is taken before fn changes the corner; afterwards the old extent could no longer be
  // recovered.
  Point16 size = SubtractPoint16(b.br, b.tl);
  fn(b.tl);
  b.br = AddPoint16(b.tl, size);
  SetRecRect(rec, off, b);
}

// The min keeps the unsigned subtraction from wrapping when the record ends before kTextChars; the
// length is then zero.
std::string TextOf(RecordView rec) { return RecText(rec, kTextChars, rec.size() - std::min(rec.size(), size_t(kTextChars))); }

// The components are treated as signed: ResizeText takes their absolute values and
// MirrorDrawingRecord handles values below 1 separately.
Point16 TextExtent(RecordView rec) {
  return GetTextExtent16(RecU16(rec, kTextXScale), RecU16(rec, kTextYScale),
                         RecU16(rec, kTextDirection), int(TextOf(rec).size()));
}

// Works from the anchor and the current size codes and does not read the stored kTextCorner. The
// computed corner may lie left of or above the anchor, hence the normalizing.
Rect16 TextBox(RecordView rec) {
  Point16 a = RecPt(rec, kTextAnchor);
  Rect16 box{a, CornerFromSize16(a, TextExtent(rec))};
  NormalizeRect16(box);
  return box;
}

// Extends rc by the arrow heads; position 0 means there are none. Each end comes with its
// neighbouring point, which gives the direction of the head, so a line passes its two ends once in
// each order.
void ArrowBounds(RecordView rec, Rect16& rc, Point16 first0, Point16 first1, Point16 last0,
                 Point16 last1) {
  int pos = RecU16(rec, kDrawArrowPos);
  if (pos == 0) return;
  ArrowLine line{first0, first1, last0, last1, uint16_t(pos), RecU16(rec, kDrawArrowAngle),
                 RecU16(rec, kDrawArrowLength)};
  ExtendRectByArrows(rc, line);
}

}  // namespace

int IsDrawingType(uint16_t type) {
  switch (type) {
    case kDrawLine:
    case kDrawPolyline:
    case kDrawArc:
    case kDrawSpline:
    case kDrawRect:
    case kDrawParallelogram:
    case kDrawEllipse:
    case kDrawFill:
    case kDrawText:
    case kDrawBitmap:
    case kDrawTexture:
      return 1;
    default:
      return 0;
  }
}

// Also serves as the size callback of ReadStoredRecord. Polylines and splines add 4 bytes for each
// counted point and texts add their byte count, so the count field must be valid before the call.
// An unknown type gives 0.
uint32_t GetDrawingRecordSize(RecordView rec) {
  switch (RecType(rec)) {
    case kDrawLine:
      return kDrawLineSize;
    case kDrawRect:
      return kDrawRectSize;
    case kDrawEllipse:
      return kDrawEllipseSize;
    case kDrawPolyline:
      return kDrawPolylineSize + 4u * RecU16(rec, kDrawCount);
    case kDrawSpline:
      return kDrawSplineSize + 4u * RecU16(rec, kDrawCount);
    case kDrawArc:
      return kDrawArcSize;
    case kDrawParallelogram:
      return kDrawParallelogramSize;
    case kDrawFill:
      return kDrawFillSize;
    case kDrawText:
      return kDrawTextSize + uint32_t(RecU16(rec, kTextByteCount));
    case kDrawBitmap:
      return kDrawBitmapSize;
    case kDrawTexture:
      return kDrawTextureSize;
    default:
      return 0;
  }
}

// The values are the bits that GetDrawingRecordHandles tests: 8 asks for marks on the vertices, 4
// for marks around the bounds.
uint16_t GetDrawingTypeSelectFlag(uint16_t type) {
  return (type == kDrawLine || type == kDrawFill) ? 8 : 4;
}

// These types get flag 4 from GetDrawingTypeSelectFlag, yet GetDrawingRecordHandles can also give
// them vertex marks under flag 8.
int CanEditDrawingCorners(uint16_t type) {
  return type == kDrawArc || type == kDrawPolyline || type == kDrawSpline ||
         type == kDrawParallelogram;
}

// An open path counts as an area once its ends are linked or it has a fill; the other types give 0
// even when filled.
int IsAreaDrawing(RecordView rec) {
  uint16_t t = RecType(rec);
  if (t != kDrawPolyline && t != kDrawArc && t != kDrawSpline) return 0;
  if (RecU16(rec, kDrawLinkEnds) != 0) return 1;
  return !FillIsEmpty(rec);
}

RecordBytes MakeDrawingRecord(uint16_t type, uint16_t count) {
  // Starts with a provisional buffer so that the type and count can be stored first;
  // GetDrawingRecordSize reads both to find the final size. A polyline with 3 points ends up with
  // kDrawPolylineSize + 12 bytes. An unknown type has size 0 and is given 8 bytes.
  RecordBytes rec(kDrawPoints + 16, 0);
  SetRecU16(rec, kRecordType, type);
  if (type == kDrawPolyline || type == kDrawSpline) SetRecU16(rec, kDrawCount, count);
  if (type == kDrawText) SetRecU16(rec, kTextByteCount, count);
  rec.resize(std::max<uint32_t>(GetDrawingRecordSize(rec), 8));
  SetRecU32(rec, kRecordLength, uint32_t(rec.size() - kRecordHeadSize));
  return rec;
}

// Gives the box of a single copy for a texture, and for an arc the stored box of its whole
// ellipse. The result is 0 for an unknown type, and out is then left unchanged.
int GetDrawingRecordBox(RecordView rec, Rect16& out) {
  switch (RecType(rec)) {
    case kDrawLine:
      out = BoundsOf2Points16(RecPt(rec, kLineStart), RecPt(rec, kLineEnd));
      ArrowBounds(rec, out, RecPt(rec, kLineStart), RecPt(rec, kLineEnd), RecPt(rec, kLineEnd), RecPt(rec, kLineStart));
      return 1;
    case kDrawPolyline:
    case kDrawSpline: {
      Point16 pts[kMaxDrawingPoints + 8];
      int n = std::min(StoredPoints(rec), int(std::size(pts)));
      LoadPoints(rec, kDrawPoints, pts, n);
      if (RecType(rec) == kDrawSpline)
        out = GetSplineBounds(pts, n, RecU16(rec, kDrawResolution));
      else
        out = GetPointsBounds16(pts, n);
      // The arrow directions need a neighbour at both ends, so a single point must not get here:
      // pts[n - 2] would lie before the array.
      if (n >= 2) ArrowBounds(rec, out, pts[0], pts[1], pts[n - 1], pts[n - 2]);
      return 1;
    }
    case kDrawArc:
    case kDrawRect:
      out = RecRect(rec, kDrawBox);
      return 1;
    case kDrawParallelogram:
      out = GetParallelogramBounds(RecPt(rec, kParallelogramP0), RecPt(rec, kParallelogramP1),
                                   RecPt(rec, kParallelogramP2));
      return 1;
    case kDrawEllipse:
      out = BoundsOf2Points16(RecPt(rec, kDrawBox), RecPt(rec, kDrawBoxEnd));
      return 1;
    case kDrawFill:
      out = Rect16{RecPt(rec, kFillSeed), RecPt(rec, kFillSeed)};
      return 1;
    case kDrawText:
      out = TextBox(rec);
      return 1;
    case kDrawBitmap:
      out = RecRect(rec, kBitmapBox);
      return 1;
    case kDrawTexture:
      out = RecRect(rec, kTextureBox);
      return 1;
    default:
      return 0;
  }
}

int GetDrawingRecordBounds(RecordView rec, Rect16& out) {
  if (!GetDrawingRecordBox(rec, out)) return 0;
  if (RecType(rec) == kDrawTexture) {
    Point16 size = GetSize16(out.tl, out.br);
    // The box of a texture is one tile, and the bounds cover all its repeats with their gaps.
    // Corners are inclusive, hence the - 1: a left edge at 10 and a row length of 50 put the right
    // edge at 59.
    out.br.x = int16_t(out.tl.x + CellRowLength(size.x, RecU16(rec, kTextureGapX), RecU16(rec, kTextureReamX)) - 1);
    out.br.y = int16_t(out.tl.y + CellRowLength(size.y, RecU16(rec, kTextureGapY), RecU16(rec, kTextureReamY)) - 1);
  }
  return 1;
}

// Copies at most n characteristic points to out and returns how many were copied; a negative n
// counts as zero.
int GetDrawingRecordPoints(RecordView rec, Point16* out, int n) {
  Point16 pts[kMaxDrawingPoints + 8];
  int k = 0;
  switch (RecType(rec)) {
    case kDrawLine:
      pts[k++] = RecPt(rec, kLineStart);
      pts[k++] = RecPt(rec, kLineEnd);
      break;
    case kDrawPolyline:
    case kDrawSpline:
      // A record whose count field exceeds the limit gives no points at all instead of a shortened
      // list.
      if (PointCount(rec) <= kMaxDrawingPoints) {
        k = StoredPoints(rec);
        LoadPoints(rec, kDrawPoints, pts, k);
      }
      break;
    case kDrawArc:
      pts[k++] = RecPt(rec, kArcStart);
      pts[k++] = RecPt(rec, kArcEnd);
      // With linked ends the arc is a pie, so the centre of its ellipse is a corner too.
      if (RecU16(rec, kDrawLinkEnds)) pts[k++] = MidPoint16(RecPt(rec, kDrawBox), RecPt(rec, kDrawBoxEnd));
      break;
    case kDrawRect:
      k = GetRectCorners(pts, RecRect(rec, kDrawBox), 4);
      break;
    case kDrawBitmap:
      k = GetRectCorners(pts, RecRect(rec, kBitmapBox), 4);
      break;
    case kDrawText:
      k = GetRectCorners(pts, TextBox(rec), 4);
      break;
    case kDrawTexture:
      k = GetRectCorners(pts, RecRect(rec, kTextureBox), 4);
      break;
    case kDrawParallelogram:
      k = GetParallelogramCorners(pts, RecPt(rec, kParallelogramP0), RecPt(rec, kParallelogramP1),
                                  RecPt(rec, kParallelogramP2), 4);
      break;
    case kDrawEllipse:
      k = GetEllipseExtremes(pts, RecRect(rec, kDrawBox), 4);
      break;
    case kDrawFill:
      pts[k++] = RecPt(rec, kFillSeed);
      break;
    default:
      break;
  }
  k = std::min(k, std::max(n, 0));
  std::copy(pts, pts + k, out);
  return k;
}

// Bit 0x0004 wins when both bits are set. The order of the vertex marks is the index that
// MoveDrawingRecordPoint expects, so the two functions must stay in step.
int GetDrawingRecordHandles(RecordView rec, uint16_t flags, HandleMark* out, int n) {
  HandleMark h[kMaxDrawingPoints];
  int k = 0;
  uint16_t t = RecType(rec);
  if (flags & 0x0004) {
    Rect16 b;
    if (!GetDrawingRecordBounds(rec, b)) return 0;
    k = t == kDrawBitmap ? GetRectHandles4(h, b) : GetRectHandles8(h, b);
  } else if ((flags & 0x0008) && t >= kDrawLine && t <= kDrawFill) {
    auto add = [&](Point16 p) { h[k++] = HandleMark{p, kHandleVertex}; };
    switch (t) {
      case kDrawLine:
        add(RecPt(rec, kLineStart));
        add(RecPt(rec, kLineEnd));
        break;
      case kDrawPolyline:
      case kDrawSpline:
        // The array h has exactly kMaxDrawingPoints entries, so this test also keeps add from
        // writing past its end.
        if (PointCount(rec) <= kMaxDrawingPoints)
          for (int i = 0; i < StoredPoints(rec); ++i) add(RecPt(rec, kDrawPoints + 4 * size_t(i)));
        break;
      case kDrawArc:
        add(RecPt(rec, kArcStart));
        add(RecPt(rec, kArcEnd));
        break;
      case kDrawParallelogram: {
        Point16 p0 = RecPt(rec, kParallelogramP0), p1 = RecPt(rec, kParallelogramP1), p2 = RecPt(rec, kParallelogramP2);
        Point16 p3 = ParallelogramFourth16(p0, p1, p2);
        // The four marks lie in the middle of the edges, not on the corners; the corners follow
        // one another in the order p0, p2, p1, p3.
        add(MidPoint16(p0, p2));
        add(MidPoint16(p2, p1));
        add(MidPoint16(p1, p3));
        add(MidPoint16(p3, p0));
        break;
      }
      case kDrawFill:
        add(RecPt(rec, kFillSeed));
        break;
      default:
        break;
    }
  }
  k = std::min(k, std::max(n, 0));
  std::copy(h, h + k, out);
  return k;
}

// A filled drawing is hit anywhere inside it, an unfilled one only along its outline. Texts,
// bitmaps and textures are hit anywhere in their bounds, which for a texture include all repeats.
int HitTestDrawingRecord(RecordView rec, const PickPoint& pick) {
  uint16_t t = RecType(rec);
  bool area = !FillIsEmpty(rec);
  bool closed = RecU16(rec, kDrawLinkEnds) != 0;
  switch (t) {
    case kDrawLine:
      return HitSegment(pick, RecPt(rec, kLineStart), RecPt(rec, kLineEnd));
    case kDrawPolyline:
    case kDrawSpline: {
      Point16 pts[kMaxDrawingPoints + 8];
      int n = std::min(StoredPoints(rec), int(std::size(pts)));
      // Without this exit an empty list would read pts[0] and pts[n - 1] below.
      if (n < 1) return 0;
      LoadPoints(rec, kDrawPoints, pts, n);
      int res = RecU16(rec, kDrawResolution);
      if (area)
        return t == kDrawSpline ? PtInSplineArea(pick, pts, n, res) : PtInPolygon16(pick, pts, n);
      int hit = t == kDrawSpline ? HitSplineOutline(pick, pts, n, res) : HitPolyline(pick, pts, n);
      // The stored list does not repeat its first point, so the closing edge is tested separately,
      // and only when the outline itself was missed.
      if (!hit && closed) hit = HitSegment(pick, pts[0], pts[n - 1]);
      return hit;
    }
    case kDrawArc: {
      RingSector rs = RecRing(rec, kDrawBox);
      if (area) return PtInPie16(pick, rs);
      return RecU16(rec, kDrawLinkEnds) ? HitPieOutline(pick, rs) : HitArc(pick, rs);
    }
    case kDrawRect:
      return area ? PtInRectArea(pick, RecRect(rec, kDrawBox)) : HitRectOutline(pick, RecRect(rec, kDrawBox));
    case kDrawParallelogram: {
      Point16 p0 = RecPt(rec, kParallelogramP0), p1 = RecPt(rec, kParallelogramP1), p2 = RecPt(rec, kParallelogramP2);
      return area ? PtInParallelogram(pick, p0, p1, p2) : HitParallelogramOutline(pick, p0, p1, p2);
    }
    case kDrawEllipse:
      return area ? PtInEllipse16(pick, RecRect(rec, kDrawBox)) : HitEllipseOutline(pick, RecRect(rec, kDrawBox));
    case kDrawFill:
      return PtInPickBox(pick, RecPt(rec, kFillSeed));
    case kDrawText:
    case kDrawBitmap:
    case kDrawTexture: {
      Rect16 b;
      GetDrawingRecordBounds(rec, b);
      return PtInRectArea(pick, b);
    }
    default:
      return 0;
  }
}

int IsDrawingRecordInsideRect(RecordView rec, const Rect16& rc) {
  Rect16 b;
  // The stored box of an arc belongs to the whole ellipse, so the box test would reject an arc
  // that fits although the rest of its ellipse sticks out.
  if (RecType(rec) == kDrawArc)
    b = GetArcBounds(RecRing(rec, kDrawBox));
  else if (!GetDrawingRecordBounds(rec, b))
    return 0;
  return RectInRect16(rc, b);
}

// Resizing, rotating and mirroring a text change the anchor, size codes or direction but not this
// corner. Only MoveDrawingRecord shifts both points together.
int UpdateTextBox(RecordSpan rec) {
  if (RecType(rec) != kDrawText) return 0;
  SetRecPt(rec, kTextCorner, CornerFromSize16(RecPt(rec, kTextAnchor), TextExtent(rec)));
  return 1;
}

// Shifts just the stored points: a box counts as two, an arc as its box plus two ends, and a
// parallelogram as three because its fourth corner is derived. An unknown type returns 0 and stays
// unchanged.
int MoveDrawingRecord(RecordSpan rec, Point16 off) {
  auto offset = [&](size_t at, int n) {
    WithPoints(rec, at, n, [&](Point16* p, int k) { OffsetPoints16(off, p, k); });
  };
  switch (RecType(rec)) {
    case kDrawLine:
    case kDrawRect:
    case kDrawEllipse:
      offset(32, 2);
      return 1;
    case kDrawPolyline:
    case kDrawSpline:
      offset(kDrawPoints, StoredPoints(rec));
      return 1;
    case kDrawArc:
      offset(32, 4);
      return 1;
    case kDrawParallelogram:
      offset(32, 3);
      return 1;
    case kDrawFill:
      offset(32, 1);
      return 1;
    case kDrawText:
      offset(kTextAnchor, 2);
      return 1;
    case kDrawBitmap:
      offset(kBitmapBox, 2);
      return 1;
    case kDrawTexture:
      offset(kTextureBox, 2);
      return 1;
    default:
      return 0;
  }
}

namespace {

// Puts the arc end point stored at off back onto the arc's ellipse.
void ProjectArcEnd(RecordSpan rec, size_t off) {
  // Reads the box from the record, so a changed box has to be stored before this call.
  Rect16 box = RecRect(rec, kDrawBox);
  Point16 p = RecPt(rec, off);
  ProjectOntoEllipse16(p, MidPoint16(box.tl, box.br), HalfSize16(box.tl, box.br));
  SetRecPt(rec, off, p);
}

void ProjectArcEnds(RecordSpan rec) {
  ProjectArcEnd(rec, kArcStart);
  ProjectArcEnd(rec, kArcEnd);
}

// Maps a text from the old box ob to the new box nb. With pin the corner that belongs to the
// handle is the reference point, otherwise the centre; this point is scaled and the text is placed
// around it again.
int ResizeText(RecordSpan rec, const Rect16& nb, const Rect16& ob, uint16_t handle, int pin) {
  Rect16 box = TextBox(rec);
  int dir = RecU16(rec, kTextDirection) & 3;
  Point16 fixed = pin ? GetFixedCorner(handle, box) : MidPoint16(box.tl, box.br);
  ScalePointToBox16(nb, ob, fixed);
  Point16 ns = GetSize16(nb.tl, nb.br), os = GetSize16(ob.tl, ob.br);
  // A text turned by a quarter or three quarters runs vertically, so its own width corresponds to
  // the height of the box. The swap lets the code below work along the axes of the text.
  if (dir == 1 || dir == 3) {
    std::swap(ns.x, ns.y);
    std::swap(os.x, os.y);
  }
  // Guards the divisions below. Nothing has been stored yet, so the record is unchanged when 0 is
  // returned.
  if (os.x == 0 || os.y == 0) return 0;
  // Multiplies before dividing to keep the fraction: a basis of 40 with a width going from 100 to
  // 150 becomes 40 * 150 / 100 = 60, while 150 / 100 alone would be cut to 1.
  SetRecI16(rec, kTextWidthBasis, int16_t(RecI16(rec, kTextWidthBasis) * ns.x / os.x));
  SetRecI16(rec, kTextHeightBasis, int16_t(RecI16(rec, kTextHeightBasis) * ns.y / os.y));
  int ys = StepYScale(ns.y, os.y, RecU16(rec, kTextYScale));
  // The Y code is determined first because a Y code of 5 forces the X code to 0.
  int xs = ys == 5 ? 0 : StepXScale(ns.x, os.x, RecU16(rec, kTextXScale));
  SetRecU16(rec, kTextYScale, uint16_t(ys));
  SetRecU16(rec, kTextXScale, uint16_t(xs));
  // Has to follow the two stores above, since TextExtent reads the size codes from the record. The
  // anchor is then chosen for the size the text really gets, which may differ from nb.
  Point16 e = TextExtent(rec);
  Point16 size = MakePoint16(std::abs(e.x), std::abs(e.y));
  Point16 anchor = pin ? AnchorFromFixedCorner(handle, fixed, size, dir)
                       : AnchorFromCentre(fixed, HalvePoint16(size), dir);
  SetRecPt(rec, kTextAnchor, anchor);
  return 1;
}

}  // namespace

// Maps the record from the old box ob to the new box nb. Only a text uses handle and pin, and only
// a text can return 0 for a known type, when its old box has no width or height.
int ResizeDrawingRecord(RecordSpan rec, const Rect16& nb, const Rect16& ob, uint16_t handle, int pin) {
  auto scaleRect = [&](size_t at) { WithRect(rec, at, [&](Rect16& r) { ScaleRectToBox16(nb, ob, r); }); };
  switch (RecType(rec)) {
    case kDrawLine:
    case kDrawRect:
      scaleRect(32);
      return 1;
    case kDrawPolyline:
    case kDrawSpline:
      WithPoints(rec, kDrawPoints, StoredPoints(rec),
                 [&](Point16* p, int n) { ScalePointsToBox16(nb, ob, p, n); });
      return 1;
    case kDrawParallelogram:
      WithPoints(rec, kParallelogramP0, 3, [&](Point16* p, int) { ScalePoints3ToBox16(nb, ob, p); });
      return 1;
    case kDrawEllipse:
      WithPoints(rec, kDrawBox, 2, [&](Point16* p, int) { ScaleEllipseToBox16(nb, ob, p); });
      return 1;
    case kDrawFill:
      WithPoints(rec, kFillSeed, 1, [&](Point16* p, int) { ScalePointToBox16(nb, ob, p[0]); });
      return 1;
    case kDrawTexture:
      scaleRect(kTextureBox);
      return 1;
    case kDrawArc:
      WithArc(rec, [&](RingSector& rs) { ScaleRingSectorToBox16(nb, ob, rs); });
      // Scaled coordinates are whole numbers and may miss the new ellipse, so both ends are put
      // back onto it once WithArc has stored the new box.
      ProjectArcEnds(rec);
      return 1;
    case kDrawBitmap:
      // A bitmap keeps its pixel size; only its position follows the scaling.
      MoveFixedBox(rec, kBitmapBox, [&](Point16& tl) { ScalePointToBox16(nb, ob, tl); });
      return 1;
    case kDrawText:
      return ResizeText(rec, nb, ob, handle, pin);
    default:
      return 0;
  }
}

// The index is the position of the mark in the vertex list of GetDrawingRecordHandles. An index
// outside the list returns 0 and changes nothing.
int MoveDrawingRecordPoint(RecordSpan rec, int index, Point16 off) {
  auto move = [&](size_t at) {
    Point16 p = RecPt(rec, at);
    OffsetPoint16(off, p);
    SetRecPt(rec, at, p);
  };
  switch (RecType(rec)) {
    case kDrawLine:
      if (index < 0 || index > 1) return 0;
      move(32 + 4 * size_t(index));
      return 1;
    case kDrawPolyline:
    case kDrawSpline:
      if (index < 0 || index >= StoredPoints(rec)) return 0;
      move(kDrawPoints + 4 * size_t(index));
      return 1;
    case kDrawFill:
      if (index != 0) return 0;
      move(32);
      return 1;
    case kDrawArc: {
      if (index < 0 || index > 1) return 0;
      size_t at = index == 0 ? 40 : 44;
      move(at);
      // The dragged end may leave the curve, so it is projected back; the ellipse itself does not
      // change.
      ProjectArcEnd(rec, at);
      return 1;
    }
    case kDrawParallelogram:
      // The handles sit on the edges p0-p2, p2-p1, p1-p3 and p3-p0; the fourth corner follows.
      switch (index) {
        // Offsets 32, 36 and 40 hold p0, p1 and p2. An edge between two stored corners moves both
        // of them. An edge that ends in p3 moves only its stored corner, because p3 follows by the
        // same amount: with p0 (0,0), p2 (10,0) and p1 (10,5), p3 is (0,5), and moving p1 down by
        // 3 takes p3 to (0,8).
        case 0:
          move(32);
          move(40);
          return 1;
        case 1:
          move(40);
          move(36);
          return 1;
        case 2:
          move(36);
          return 1;
        case 3:
          move(32);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// Turns the record about c by quarter turns. Texts and textures also keep their orientation in a
// field that counts modulo 4: direction 3 with 2 more turns becomes 5 % 4 = 1.
int RotateDrawingRecord(RecordSpan rec, Point16 c, int turns) {
  switch (RecType(rec)) {
    case kDrawLine:
      WithPoints(rec, kLineStart, 2, [&](Point16* p, int) { RotatePoints2(c, turns, p); });
      return 1;
    case kDrawPolyline:
    case kDrawSpline:
      WithPoints(rec, kDrawPoints, StoredPoints(rec), [&](Point16* p, int n) { RotatePoints16(c, turns, p, n); });
      return 1;
    case kDrawArc:
      WithArc(rec, [&](RingSector& rs) { RotateRingSector16(c, turns, rs); });
      return 1;
    case kDrawRect:
    case kDrawEllipse:
      WithRect(rec, kDrawBox, [&](Rect16& r) { RotateRect16(c, turns, r); });
      return 1;
    case kDrawParallelogram:
      WithPoints(rec, kParallelogramP0, 3, [&](Point16* p, int) { RotatePoints3(c, turns, p); });
      return 1;
    case kDrawFill:
      WithPoints(rec, kFillSeed, 1, [&](Point16* p, int) { RotatePoint16(c, turns, p[0]); });
      return 1;
    case kDrawText: {
      Point16 a = RecPt(rec, kTextAnchor);
      RotatePoint16(c, turns, a);
      SetRecPt(rec, kTextAnchor, a);
      SetRecU16(rec, kTextDirection, uint16_t((RecU16(rec, kTextDirection) + turns) % 4));
      return 1;
    }
    case kDrawBitmap:
      // Only the corner goes round the centre; the bitmap keeps its width and height and is not
      // turned itself.
      MoveFixedBox(rec, kBitmapBox, [&](Point16& tl) { RotatePoint16(c, turns, tl); });
      return 1;
    case kDrawTexture: {
      WithRect(rec, kTextureBox, [&](Rect16& r) { RotateRect16(c, turns, r); });
      SetRecU16(rec, kTextureRotation, uint16_t((RecU16(rec, kTextureRotation) + turns) % 4));
      return 1;
    }
    default:
      return 0;
  }
}

int MirrorDrawingRecord(RecordSpan rec, int16_t axisCoord, int axis) {
  auto mirrorRect = [&](size_t at) { WithRect(rec, at, [&](Rect16& r) { MirrorRect16(axisCoord, axis, r); }); };
  switch (RecType(rec)) {
    case kDrawLine:
      WithPoints(rec, kLineStart, 2, [&](Point16* p, int) { MirrorPoints2(axisCoord, axis, p); });
      return 1;
    case kDrawPolyline:
    case kDrawSpline:
      WithPoints(rec, kDrawPoints, StoredPoints(rec),
                 [&](Point16* p, int n) { MirrorPoints16(axisCoord, axis, p, n); });
      return 1;
    case kDrawArc:
      WithArc(rec, [&](RingSector& rs) { MirrorRingSector16(axisCoord, axis, rs); });
      return 1;
    case kDrawRect:
    case kDrawEllipse:
      mirrorRect(32);
      return 1;
    case kDrawParallelogram:
      WithPoints(rec, kParallelogramP0, 3, [&](Point16* p, int) { MirrorPoints3(axisCoord, axis, p); });
      return 1;
    case kDrawFill:
      WithPoints(rec, kFillSeed, 1, [&](Point16* p, int) { MirrorPoint16(axisCoord, axis, p[0]); });
      return 1;
    case kDrawBitmap:
      mirrorRect(kBitmapBox);
      return 1;
    case kDrawTexture:
      mirrorRect(kTextureBox);
      return 1;
    case kDrawText: {
      // The text itself is never drawn mirrored: its anchor moves so that the text covers the
      // mirrored place.
      Point16 a = RecPt(rec, kTextAnchor);
      MirrorPoint16(axisCoord, axis, a);
      Point16 e = TextExtent(rec);
      int16_t& v = axis == 0 ? a.y : a.x;
      int32_t ev = axis == 0 ? e.y : e.x;
      // After mirroring, the anchor is at the wrong end of the text and moves by the extent less
      // one cell. An anchor at 100 with extent 5 goes to 96 and covers 96 to 100; with extent -5
      // it goes to 104 and covers 104 down to 100.
      v = int16_t(ev < 1 ? v - (ev + 1) : v + 1 - ev);
      SetRecPt(rec, kTextAnchor, a);
      return 1;
    }
    default:
      return 0;
  }
}

// Replaces the colour indexes in the record, so a second call would convert values that are
// already converted. A line has only a pen colour, and a texture has nothing to convert here. The
// result is 1 for every type.
int ConvertDrawingRecordColors(RecordSpan rec, int depth) {
  auto conv = [&](size_t at) { SetRecU16(rec, at, uint16_t(ConvertColorIndex(depth, RecU16(rec, at)))); };
  uint16_t t = RecType(rec);
  if (t == kDrawLine) {
    conv(kDrawPenColor);
  } else if (t >= kDrawPolyline && t <= kDrawFill) {
    conv(kDrawPenColor);
    conv(kDrawFillColor);
    conv(kDrawBackColor);
  } else if (t == kDrawText) {
    conv(kTextColor);
    conv(kTextBackColor);
    conv(kTextShadowColor);
  } else if (t == kDrawBitmap) {
    // Zero is kept as it is; only another value is treated as a colour index.
    if (RecU16(rec, kBitmapColorMode) != 0) conv(kBitmapColorMode);
  }
  return 1;
}

void WriteDrawingRecord(plat::ByteWriter& w, RecordView rec, Point16 origin) {
  // The shift is made on a copy, so the record of the caller keeps its position. With origin
  // (100,50) a point at (130,60) is written as (30,10), and ReadDrawingRecord adds the origin
  // again.
  RecordBytes copy(rec.begin(), rec.end());
  MoveDrawingRecord(copy, NegatePoint16(origin));
  WriteStoredRecord(w, copy);
}

namespace {

// The texture dialog's repeat counts fit its three-digit fields.
constexpr int kMaxTextureReam = 999;

// The fields from which the box of a drawing is computed: a text's cells shift by its size codes
// and a texture's copies multiply by its repeat counts. Values that no editor stores would
// overflow those sums, so such a record is refused as damaged; the first field out of range, or
// null.
const char* FieldOutOfRange(RecordView rec) {
  auto above = [&](size_t offset, int most) { return RecU16(rec, offset) > most; };
  switch (RecType(rec)) {
    case kDrawText:
      if (above(kTextXScale, 5) || above(kTextYScale, 5)) return "size code";
      break;
    case kDrawTexture:
      if (above(kTextureReamX, kMaxTextureReam) || above(kTextureReamY, kMaxTextureReam)) return "repeat count";
      break;
    default: break;
  }
  return nullptr;
}

}  // namespace

plat::Result<RecordBytes> ReadDrawingRecord(plat::ByteReader& r, Point16 origin) {
  auto rec = ReadStoredRecord(r, IsDrawingType, GetDrawingRecordSize);
  if (!rec) return rec;
  if (const char* field = FieldOutOfRange(*rec)) {
    // The longest message, with "repeat count" and a four-digit type, has 57 characters and fits
    // with its terminator.
    char buf[64];
    std::snprintf(buf, sizeof buf, "drawing of type 0x%X with its %s out of range", RecType(*rec), field);
    return plat::Fail(buf);
  }
  // Runs only after the field check, so a refused record is never shifted or handed out.
  MoveDrawingRecord(*rec, origin);
  return rec;
}
