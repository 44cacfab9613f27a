#pragma once
// Geometry in panel dots: the small value types in which every element of a screen is measured,
// and the pure functions over them. All arithmetic is integer unless noted; divisions truncate
// towards zero and every stored coordinate keeps only its low 16 bits (values wrap, never clamp).
#include <cstdint>
#include <span>

#include "platform/base/bytes.h"

// A point in panel dots (x right, y down). Also used as a size or an offset.
struct Point16 {
  int16_t x = 0;
  int16_t y = 0;

  // Packed into one word: x in the low half, y in the high half.
  uint32_t Packed() const { return uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16); }
  static Point16 FromPacked(uint32_t v) {
    return Point16{int16_t(uint16_t(v)), int16_t(uint16_t(v >> 16))};
  }
  friend bool operator==(const Point16&, const Point16&) = default;
};

// A point of two 32-bit coordinates, as the drawing calls take them.
struct Point32 {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point32&, const Point32&) = default;
};

// Two inclusive corners: top-left then bottom-right. A one-dot rectangle has equal corners.
struct Rect16 {
  Point16 tl;
  Point16 br;

  int16_t left() const { return tl.x; }
  int16_t top() const { return tl.y; }
  int16_t right() const { return br.x; }
  int16_t bottom() const { return br.y; }
  friend bool operator==(const Rect16&, const Rect16&) = default;
};

// A position and a tolerance; its pick box reaches tolerance dots to every side.
struct PickPoint {
  Point16 pos;
  uint16_t tolerance = 0;

  Rect16 PickBox() const;
};

// Arc-shaped elements: outer ellipse box, start and end directions (clockwise from start to end),
// inner ellipse size. Stored in records in this field order; a plain arc uses the first four.
struct RingSector {
  Point16 tl;
  Point16 br;
  Point16 start;
  Point16 end;
  Point16 inner;
  friend bool operator==(const RingSector&, const RingSector&) = default;
};

// Handle codes of a handle list.
enum HandleCode : uint16_t {
  kHandleVertex = 3,
  kHandleTopLeft = 4,
  kHandleTopRight = 5,
  kHandleBottomRight = 6,
  kHandleBottomLeft = 7,
  kHandleTopMiddle = 8,
  kHandleRightMiddle = 9,
  kHandleBottomMiddle = 10,
  kHandleLeftMiddle = 11,
};

struct HandleMark {
  Point16 pos;
  uint16_t code = 0;
  friend bool operator==(const HandleMark&, const HandleMark&) = default;
};

// Degree and radian factors shared by the arc and arrow constructions.
inline constexpr double kDegToRad = 0.017453292522222223;
inline constexpr double kRadToDeg = 57.29577950560105;
inline constexpr double kFullTurnRad = 6.283185308;
inline constexpr int kFullTurn1024 = 6433;

// ---- Stored forms (little-endian, field by field) ----
Point16 ReadPoint16(plat::ByteReader& r);
void WritePoint16(plat::ByteWriter& w, Point16 p);
Rect16 ReadRect16(plat::ByteReader& r);
void WriteRect16(plat::ByteWriter& w, const Rect16& rc);
RingSector ReadRingSector(plat::ByteReader& r);
void WriteRingSector(plat::ByteWriter& w, const RingSector& rs);

// ---- Construction, conversion and arithmetic ----
Point16 MakePoint16(Point32 p);
inline Point16 MakePoint16(int32_t x, int32_t y) { return MakePoint16(Point32{x, y}); }
Point32 Point16ToPoint(Point16 p);
void Points16ToPoints(Point32* dst, const Point16* src, int count);
Point16 AddPoint16(Point16 a, Point16 b);
Point16 SubtractPoint16(Point16 a, Point16 b);
Point16 NegatePoint16(Point16 a);
Point16 HalvePoint16(Point16 a);
Point16 MidPoint16(Point16 a, Point16 b);
Point16 ReflectPoint16(Point16 a, Point16 b);
Point16 ParallelogramFourth16(Point16 a, Point16 b, Point16 c);
Point16 GetSize16(Point16 a, Point16 b);
Point16 HalfSize16(Point16 a, Point16 b);
Point16 CornerFromSize16(Point16 corner, Point16 size);
Point16 MinPoint16(Point16 a, Point16 b);
Point16 MaxPoint16(Point16 a, Point16 b);
int32_t SquaredLength(int32_t x, int32_t y);
int32_t IntSqrt(int32_t v);
int32_t Angle1024(int32_t dx, int32_t dy);
int PointAngleDegrees(int32_t dy, int32_t dx);
Point16 PolarOffset16(int32_t r, int degrees);
float ClampFloat(float v, float a, float b);
int IsNearPoint16(Point16 a, Point16 b);

// ---- Rectangles, bounds and handles ----
void OrderCorners16(Point16& a, Point16& b);
void SortCorners16(Point16& outA, Point16& outB, Point16 a, Point16 b);
void NormalizeRect16(Rect16& rc);
// The exclusive rectangle of the drawing calls: ordered corners, right and bottom plus 1 (32-bit).
void MakeGdiRect16(Point32& outTl, Point32& outBr, Point16 a, Point16 b);
Rect16 BoundsOf2Points16(Point16 a, Point16 b);
Rect16 CopyRect16(const Rect16& rc);
Rect16 UnionRect16(const Rect16& a, const Rect16& b);
// The bounds of nothing yet: each corner beyond the far side, so that the first UnionRect16 or
// ExtendRect16 gives what it adds, and HasArea16 is false until something is added.
Rect16 EmptyBounds16();
// The corners are in order: the rectangle holds at least one dot.
bool HasArea16(const Rect16& rc);
Rect16 ExtendRect16(const Rect16& rc, Point16 p);
Rect16 GetPointsBounds16(const Point16* pts, int count);
Rect16 GetParallelogramBounds(Point16 a, Point16 b, Point16 c);
int PtInRect16(const Rect16& rc, Point16 p);
int RectInRect16(const Rect16& outer, const Rect16& inner);
int RectsOverlap16(const Rect16& a, const Rect16& b);
void ClampPoint16(Point16& p, Point16 a, Point16 b);
int GetRectHandles4(HandleMark* out, const Rect16& rc);
int GetRectHandles8(HandleMark* out, const Rect16& rc);
int GetFrameHandles(HandleMark* out, const Rect16& rc);
int GetRectCorners(Point16* out, const Rect16& rc, int n);
int GetParallelogramCorners(Point16* out, Point16 a, Point16 b, Point16 c, int n);
int GetEllipseExtremes(Point16* out, const Rect16& box, int n);
RingSector GetInnerArc(const RingSector& rs);
int GetRingSectorEnds(Point16* out, const RingSector& rs, int n);
Point16 GetFixedCorner(uint16_t handle, const Rect16& rc);

// ---- Transforms (in place) ----
void OffsetPoint16(Point16 off, Point16& p);
void OffsetPoints16(Point16 off, Point16* pts, int n);
inline void OffsetPoints3(Point16 off, Point16* pts) { OffsetPoints16(off, pts, 3); }
inline void OffsetPoints4(Point16 off, Point16* pts) { OffsetPoints16(off, pts, 4); }
void OffsetRect16(Point16 off, Rect16& rc);
void OffsetRingSector16(Point16 off, RingSector& rs);

// Quarter turns clockwise on the screen about centre; counts other than 1..3 leave the points.
void RotatePoint16(Point16 centre, int turns, Point16& p);
void RotatePoints16(Point16 centre, int turns, Point16* pts, int n);
inline void RotatePoints2(Point16 c, int t, Point16* pts) { RotatePoints16(c, t, pts, 2); }
inline void RotatePoints3(Point16 c, int t, Point16* pts) { RotatePoints16(c, t, pts, 3); }
void RotateRect16(Point16 centre, int turns, Rect16& rc);
void RotateRingSector16(Point16 centre, int turns, RingSector& rs);

// Axis flag 0 mirrors y about c (top and bottom exchange); non-zero mirrors x about c.
void MirrorPoint16(int16_t c, int axis, Point16& p);
void MirrorPoints16(int16_t c, int axis, Point16* pts, int n);
inline void MirrorPoints2(int16_t c, int axis, Point16* pts) { MirrorPoints16(c, axis, pts, 2); }
inline void MirrorPoints3(int16_t c, int axis, Point16* pts) { MirrorPoints16(c, axis, pts, 3); }
void MirrorRect16(int16_t c, int axis, Rect16& rc);
void MirrorRingSector16(int16_t c, int axis, RingSector& rs);

// Maps points from the old box to the new one, keeping the ratio to the nearer edge.
void ScalePointToBox16(const Rect16& newBox, const Rect16& oldBox, Point16& p);
void ScalePointsToBox16(const Rect16& newBox, const Rect16& oldBox, Point16* pts, int n);
inline void ScalePoints3ToBox16(const Rect16& nb, const Rect16& ob, Point16* pts) {
  ScalePointsToBox16(nb, ob, pts, 3);
}
void ScaleRectToBox16(const Rect16& newBox, const Rect16& oldBox, Rect16& rc);
// Two points (an ellipse box): scaled, then its span made even.
void ScaleEllipseToBox16(const Rect16& newBox, const Rect16& oldBox, Point16* pts);
void ScaleRingSectorToBox16(const Rect16& newBox, const Rect16& oldBox, RingSector& rs);
void MakeSpanEven16(Point16& first, Point16& second);

// ---- Text and element sizes ----
Point16 GetTextCellSize(int xScale, int yScale, int fullWidth);
Point16 GetTextAdvance16(int xScale, int yScale, int fullWidth, int direction);
Point16 GetTextExtent16(int xScale, int yScale, int direction, int count);
int ScaledCharWidth(int xScale);
int ScaledCharHeight(int yScale);
int CellRunLength(int unit, int count, int fullWidth, int xScale, int gap);
int CellRowLength(int size, int gap, int count);
int StepXScale(int newSize, int oldSize, int scale);
int StepYScale(int newSize, int oldSize, int scale);
void KeepAspectSize(int& outA, int& outB, int a, int b, int newB);
Point16 AnchorFromFixedCorner(uint16_t handle, Point16 corner, Point16 size, int direction);
Point16 AnchorFromCentre(Point16 p, Point16 half, int direction);
