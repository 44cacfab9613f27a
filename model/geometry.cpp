/*
 * Does the integer geometry behind the screen elements: point arithmetic, inclusive boxes, handle
 * lists, moves, quarter turns, mirroring, scaling between boxes, and text cell sizes. The
 * functions keep no state between calls; results come back by value or through the caller's
 * references and arrays, which must have room for what is written. Sums are formed in 32 bits and
 * cut to 16 by P. The point functions are the base, and the box and ring sector versions apply
 * them corner by corner, then restore what the step can upset: corner order, an even span, or the
 * clockwise start and end. Box tests rely on that corner order.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Goes through uint16_t so that the low 16 bits are kept: 32768 becomes -32768.
int16_t W16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
Point16 P(int32_t x, int32_t y) { return Point16{W16(x), W16(y)}; }

}  // namespace

// Position 10 with tolerance 3 gives 7 to 13, both included, so the box is 2 * tolerance + 1 dots
// wide.
Rect16 PickPoint::PickBox() const {
  return Rect16{P(pos.x - tolerance, pos.y - tolerance), P(pos.x + tolerance, pos.y + tolerance)};
}

Point16 ReadPoint16(plat::ByteReader& r) {
  Point16 p;
  p.x = r.i16();
  p.y = r.i16();
  return p;
}

void WritePoint16(plat::ByteWriter& w, Point16 p) {
  w.i16(p.x);
  w.i16(p.y);
}

Rect16 ReadRect16(plat::ByteReader& r) {
  Rect16 rc;
  rc.tl = ReadPoint16(r);
  rc.br = ReadPoint16(r);
  return rc;
}

void WriteRect16(plat::ByteWriter& w, const Rect16& rc) {
  WritePoint16(w, rc.tl);
  WritePoint16(w, rc.br);
}

// The sequence of reads is the stored layout and must stay the same as in WriteRingSector; all
// five are plain points, so an exchange would go unnoticed by the compiler.
RingSector ReadRingSector(plat::ByteReader& r) {
  RingSector rs;
  rs.tl = ReadPoint16(r);
  rs.br = ReadPoint16(r);
  rs.start = ReadPoint16(r);
  rs.end = ReadPoint16(r);
  rs.inner = ReadPoint16(r);
  return rs;
}

void WriteRingSector(plat::ByteWriter& w, const RingSector& rs) {
  WritePoint16(w, rs.tl);
  WritePoint16(w, rs.br);
  WritePoint16(w, rs.start);
  WritePoint16(w, rs.end);
  WritePoint16(w, rs.inner);
}

// ---- Construction, conversion and arithmetic ----

Point16 MakePoint16(Point32 p) { return P(p.x, p.y); }
Point32 Point16ToPoint(Point16 p) { return Point32{p.x, p.y}; }

void Points16ToPoints(Point32* dst, const Point16* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = Point16ToPoint(src[i]);
}

Point16 AddPoint16(Point16 a, Point16 b) { return P(a.x + b.x, a.y + b.y); }
Point16 SubtractPoint16(Point16 a, Point16 b) { return P(a.x - b.x, a.y - b.y); }
// -32768 has no 16-bit opposite and wraps back to itself.
Point16 NegatePoint16(Point16 a) { return P(-a.x, -a.y); }
Point16 HalvePoint16(Point16 a) { return P(a.x / 2, a.y / 2); }
// The sum is formed as int, so two large coordinates do not wrap before the division.
Point16 MidPoint16(Point16 a, Point16 b) { return P((a.x + b.x) / 2, (a.y + b.y) / 2); }
// Reflects b through a, so a is the midpoint of b and the result: a = 10, b = 7 gives 13.
Point16 ReflectPoint16(Point16 a, Point16 b) { return P(2 * a.x - b.x, 2 * a.y - b.y); }
// Gives the corner opposite c, with a and b as the ends of the other diagonal: (0,0), (10,5) and c
// = (10,0) give (0,5).
Point16 ParallelogramFourth16(Point16 a, Point16 b, Point16 c) {
  return P(a.x + b.x - c.x, a.y + b.y - c.y);
}
// Counts dots with both corners included, so equal corners give a size of 1, not 0.
Point16 GetSize16(Point16 a, Point16 b) {
  return P(std::abs(b.x - a.x) + 1, std::abs(b.y - a.y) + 1);
}
// Takes no absolute value, unlike GetSize16, so a must be the top-left and b the bottom-right
// corner.
Point16 HalfSize16(Point16 a, Point16 b) { return P((b.x - a.x + 1) / 2, (b.y - a.y + 1) / 2); }

Point16 CornerFromSize16(Point16 corner, Point16 size) {
  // Undoes the inclusive count in the direction of the sign: from corner 10, size 5 ends at 14 and
  // size -5 ends at 6. Negative sizes arise for turned text.
  auto axis = [](int32_t c, int32_t s) { return s >= 0 ? c + s - 1 : c + s + 1; };
  return P(axis(corner.x, size.x), axis(corner.y, size.y));
}

Point16 MinPoint16(Point16 a, Point16 b) {
  return Point16{std::min(a.x, b.x), std::min(a.y, b.y)};
}
Point16 MaxPoint16(Point16 a, Point16 b) {
  return Point16{std::max(a.x, b.x), std::max(a.y, b.y)};
}

int32_t SquaredLength(int32_t x, int32_t y) {
  // Formed unsigned so that large distances wrap instead of overflowing.
  return static_cast<int32_t>(uint32_t(x) * uint32_t(x) + uint32_t(y) * uint32_t(y));
}

// Newton's method from above, giving the root rounded down. For 10, x goes 10, 5, 3 and the next
// estimate is 3 again, which ends the loop. A negative value, such as a wrapped SquaredLength,
// gives 0.
int32_t IntSqrt(int32_t v) {
  if (v <= 0) return 0;
  // 64 bits, because x + 1 would overflow for the largest int32_t.
  int64_t x = v;
  int64_t y = (x + 1) / 2;
  while (y < x) {
    x = y;
    y = (x + v / x) / 2;
  }
  return static_cast<int32_t>(x);
}

// The angle is in 1/1024 radian, counter-clockwise from the right; dy is negated because y grows
// downwards. Exactly left gives -3216 rather than 3216, because negating a zero dy yields -0.0.
int32_t Angle1024(int32_t dx, int32_t dy) {
  return static_cast<int32_t>(std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 1024);
}

// Degrees clockwise from straight up, with dy as the first argument. The 90 moves the zero from
// right to up and the 0.5 is for rounding: straight up is -90 + 90.5, cut to 0, and right gives
// 90.
int PointAngleDegrees(int32_t dy, int32_t dx) {
  int d = static_cast<int>(
      std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kRadToDeg + 90.5);
  if (d >= 360) d -= 360;
  // Directions between left and up come out negative before this step.
  if (d < 0) d += 360;
  return d;
}

// Uses the same angles as PointAngleDegrees, 0 up and clockwise: r = 100 at 0 degrees gives
// (0,-100).
Point16 PolarOffset16(int32_t r, int degrees) {
  double a = degrees * kDegToRad;
  return P(static_cast<int32_t>(std::sin(a) * r), static_cast<int32_t>(std::cos(a) * -r));
}

// The limits may come in either order. A NaN fails both comparisons and is returned as it is.
float ClampFloat(float v, float a, float b) {
  float lo = std::min(a, b), hi = std::max(a, b);
  return v < lo ? lo : (v > hi ? hi : v);
}

int IsNearPoint16(Point16 a, Point16 b) {
  return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

// ---- Rectangles, bounds and handles ----

void OrderCorners16(Point16& a, Point16& b) {
  // Both results are formed before either reference is written; writing a first would spoil the
  // input for hi.
  Point16 lo = MinPoint16(a, b), hi = MaxPoint16(a, b);
  a = lo;
  b = hi;
}

// The inputs are copies, so outA and outB may be the same variables that were passed as a and b.
void SortCorners16(Point16& outA, Point16& outB, Point16 a, Point16 b) {
  outA = MinPoint16(a, b);
  outB = MaxPoint16(a, b);
}

void NormalizeRect16(Rect16& rc) { OrderCorners16(rc.tl, rc.br); }

// The added 1 turns inclusive corners into exclusive ones, and in 32 bits a right edge of 32767
// becomes 32768 instead of wrapping.
void MakeGdiRect16(Point32& outTl, Point32& outBr, Point16 a, Point16 b) {
  Point16 lo = MinPoint16(a, b), hi = MaxPoint16(a, b);
  outTl = Point32{lo.x, lo.y};
  outBr = Point32{hi.x + 1, hi.y + 1};
}

Rect16 BoundsOf2Points16(Point16 a, Point16 b) { return Rect16{MinPoint16(a, b), MaxPoint16(a, b)}; }
Rect16 CopyRect16(const Rect16& rc) { return rc; }
Rect16 UnionRect16(const Rect16& a, const Rect16& b) {
  return Rect16{MinPoint16(a.tl, b.tl), MaxPoint16(a.br, b.br)};
}
Rect16 EmptyBounds16() { return Rect16{Point16{32767, 32767}, Point16{-32768, -32768}}; }
bool HasArea16(const Rect16& rc) { return rc.tl.x <= rc.br.x && rc.tl.y <= rc.br.y; }
Rect16 ExtendRect16(const Rect16& rc, Point16 p) {
  return Rect16{MinPoint16(rc.tl, p), MaxPoint16(rc.br, p)};
}

// With a count of 0 the result is still EmptyBounds16, so test it with HasArea16 before using it
// as a box.
Rect16 GetPointsBounds16(const Point16* pts, int count) {
  Rect16 rc = EmptyBounds16();
  for (int i = 0; i < count; ++i) rc = ExtendRect16(rc, pts[i]);
  return rc;
}

Rect16 GetParallelogramBounds(Point16 a, Point16 b, Point16 c) {
  Point16 pts[4] = {a, b, c, ParallelogramFourth16(a, b, c)};
  return GetPointsBounds16(pts, 4);
}

// Edges count as inside. The corners must be in order, otherwise no point can pass.
int PtInRect16(const Rect16& rc, Point16 p) {
  return rc.tl.x <= p.x && p.x <= rc.br.x && rc.tl.y <= p.y && p.y <= rc.br.y;
}

// Two opposite corners are enough, because both rectangles are parallel to the axes.
int RectInRect16(const Rect16& outer, const Rect16& inner) {
  return PtInRect16(outer, inner.tl) && PtInRect16(outer, inner.br);
}

// Rejects only when one box lies wholly beyond a side of the other; since corners are inclusive,
// boxes sharing a single edge dot do overlap.
int RectsOverlap16(const Rect16& a, const Rect16& b) {
  return !(b.tl.x > a.br.x || b.br.x < a.tl.x || b.tl.y > a.br.y || b.br.y < a.tl.y);
}

// Sorting the limits first is required: std::clamp has undefined behaviour when the lower limit
// exceeds the upper.
void ClampPoint16(Point16& p, Point16 a, Point16 b) {
  p.x = std::clamp(p.x, std::min(a.x, b.x), std::max(a.x, b.x));
  p.y = std::clamp(p.y, std::min(a.y, b.y), std::max(a.y, b.y));
}

int GetRectHandles4(HandleMark* out, const Rect16& rc) {
  out[0] = {rc.tl, kHandleTopLeft};
  out[1] = {Point16{rc.br.x, rc.tl.y}, kHandleTopRight};
  out[2] = {rc.br, kHandleBottomRight};
  out[3] = {Point16{rc.tl.x, rc.br.y}, kHandleBottomLeft};
  return 4;
}

// out needs room for 8; the corners fill 0 to 3 and the side middles follow.
int GetRectHandles8(HandleMark* out, const Rect16& rc) {
  GetRectHandles4(out, rc);
  Point16 mid = MidPoint16(rc.tl, rc.br);
  out[4] = {Point16{mid.x, rc.tl.y}, kHandleTopMiddle};
  out[5] = {Point16{mid.x, rc.br.y}, kHandleBottomMiddle};
  out[6] = {Point16{rc.tl.x, mid.y}, kHandleLeftMiddle};
  out[7] = {Point16{rc.br.x, mid.y}, kHandleRightMiddle};
  return 8;
}

// The side handles sit at a quarter of each side rather than its middle, and opposite sides use
// opposite ends: for x from 0 to 100 the top one is at 25 and the bottom one at 75.
int GetFrameHandles(HandleMark* out, const Rect16& rc) {
  GetRectHandles4(out, rc);
  int32_t l = rc.tl.x, t = rc.tl.y, r = rc.br.x, b = rc.br.y;
  out[4] = {P((3 * l + r) / 4, t), kHandleTopMiddle};
  out[5] = {P((3 * r + l) / 4, b), kHandleBottomMiddle};
  out[6] = {P(l, (3 * t + b) / 4), kHandleLeftMiddle};
  out[7] = {P(r, (3 * b + t) / 4), kHandleRightMiddle};
  return 8;
}

int GetRectCorners(Point16* out, const Rect16& rc, int n) {
  const Point16 c[4] = {rc.tl, Point16{rc.br.x, rc.tl.y}, rc.br, Point16{rc.tl.x, rc.br.y}};
  // n is the room in out; limiting it to 0..4 keeps the copy inside both arrays, and the return
  // value tells how many were written.
  int k = std::clamp(n, 0, 4);
  for (int i = 0; i < k; ++i) out[i] = c[i];
  return k;
}

int GetParallelogramCorners(Point16* out, Point16 a, Point16 b, Point16 c, int n) {
  const Point16 pts[4] = {a, b, c, ParallelogramFourth16(a, b, c)};
  int k = std::clamp(n, 0, 4);
  for (int i = 0; i < k; ++i) out[i] = pts[i];
  return k;
}

// The order is top, right, bottom, left, clockwise like the corners of GetRectCorners.
int GetEllipseExtremes(Point16* out, const Rect16& box, int n) {
  Point16 mid = MidPoint16(box.tl, box.br);
  const Point16 pts[4] = {Point16{mid.x, box.tl.y}, Point16{box.br.x, mid.y},
                          Point16{mid.x, box.br.y}, Point16{box.tl.x, mid.y}};
  int k = std::clamp(n, 0, 4);
  for (int i = 0; i < k; ++i) out[i] = pts[i];
  return k;
}

// Centres the inner size in the outer box and pulls start and end towards the centre in the same
// ratio. s is the sum of the corners, twice the centre, so halving is left to the last step.
RingSector GetInnerArc(const RingSector& rs) {
  Point16 s = AddPoint16(rs.tl, rs.br);
  int32_t w = rs.inner.x, h = rs.inner.y;
  RingSector out = rs;
  out.tl = P((s.x - w) / 2, (s.y - h) / 2);
  out.br = P((s.x + w) / 2, (s.y + h) / 2);
  auto scale = [](int32_t v, int32_t inner, int32_t span, int32_t sum) -> int32_t {
    // A box without extent on this axis has no ratio to apply, so the centre is used and the
    // division by zero avoided.
    if (span == 0) return sum / 2;
    // This is centre + (v - centre) * inner / span in one fraction, so it truncates once. With
    // span 100, inner 40, sum 100 and v = 100: (6000 + 8000) / 200 = 70.
    return ((span - inner) * sum + 2 * inner * v) / (2 * span);
  };
  int32_t dx = rs.br.x - rs.tl.x, dy = rs.br.y - rs.tl.y;
  out.start = P(scale(rs.start.x, w, dx, s.x), scale(rs.start.y, h, dy, s.y));
  out.end = P(scale(rs.end.x, w, dx, s.x), scale(rs.end.y, h, dy, s.y));
  return out;
}

int GetRingSectorEnds(Point16* out, const RingSector& rs, int n) {
  RingSector in = GetInnerArc(rs);
  const Point16 pts[4] = {rs.start, rs.end, in.start, in.end};
  int k = std::clamp(n, 0, 4);
  for (int i = 0; i < k; ++i) out[i] = pts[i];
  return k;
}

// Gives the corner that stays put while the handle is dragged. A side handle gets one end of the
// opposite side. AnchorFromFixedCorner groups the handles the same way, so change both together.
Point16 GetFixedCorner(uint16_t handle, const Rect16& rc) {
  switch (handle) {
    case kHandleTopLeft:
    case kHandleLeftMiddle:
      return rc.br;
    case kHandleTopRight:
    case kHandleTopMiddle:
      return Point16{rc.tl.x, rc.br.y};
    case kHandleBottomRight:
    case kHandleRightMiddle:
      return rc.tl;
    default:  // bottom-left and bottom middle
      return Point16{rc.br.x, rc.tl.y};
  }
}

// ---- Transforms ----

void OffsetPoint16(Point16 off, Point16& p) { p = AddPoint16(p, off); }
void OffsetPoints16(Point16 off, Point16* pts, int n) {
  for (int i = 0; i < n; ++i) OffsetPoint16(off, pts[i]);
}
void OffsetRect16(Point16 off, Rect16& rc) {
  OffsetPoint16(off, rc.tl);
  OffsetPoint16(off, rc.br);
}
// inner is left alone because it is a size, not a position.
void OffsetRingSector16(Point16 off, RingSector& rs) {
  OffsetPoint16(off, rs.tl);
  OffsetPoint16(off, rs.br);
  OffsetPoint16(off, rs.start);
  OffsetPoint16(off, rs.end);
}

void RotatePoint16(Point16 c, int turns, Point16& p) {
  // The differences are taken before p is overwritten. With y downwards, (dx,dy) to (-dy,dx) is
  // clockwise: a point 10 to the right of the centre lands 10 below it.
  int32_t dx = p.x - c.x, dy = p.y - c.y;
  switch (turns) {
    case 1:
      p = P(c.x - dy, c.y + dx);
      break;
    case 2:
      p = P(c.x - dx, c.y - dy);
      break;
    case 3:
      p = P(c.x + dy, c.y - dx);
      break;
    default:
      break;
  }
}

void RotatePoints16(Point16 c, int turns, Point16* pts, int n) {
  for (int i = 0; i < n; ++i) RotatePoint16(c, turns, pts[i]);
}

void RotateRect16(Point16 c, int turns, Rect16& rc) {
  RotatePoint16(c, turns, rc.tl);
  RotatePoint16(c, turns, rc.br);
  // After a turn the two corners are still opposite but no longer top-left and bottom-right, which
  // the box tests need.
  NormalizeRect16(rc);
}

// Start and end keep their roles, since a turn does not change the clockwise sense; only the box
// corners need reordering.
void RotateRingSector16(Point16 c, int turns, RingSector& rs) {
  RotatePoint16(c, turns, rs.tl);
  RotatePoint16(c, turns, rs.br);
  OrderCorners16(rs.tl, rs.br);
  RotatePoint16(c, turns, rs.start);
  RotatePoint16(c, turns, rs.end);
}

void MirrorPoint16(int16_t c, int axis, Point16& p) {
  // The axis line keeps its place: with c = 50, a coordinate of 30 goes to 70.
  if (axis == 0)
    p.y = W16(2 * c - p.y);
  else
    p.x = W16(2 * c - p.x);
}

void MirrorPoints16(int16_t c, int axis, Point16* pts, int n) {
  for (int i = 0; i < n; ++i) MirrorPoint16(c, axis, pts[i]);
}

void MirrorRect16(int16_t c, int axis, Rect16& rc) {
  MirrorPoint16(c, axis, rc.tl);
  MirrorPoint16(c, axis, rc.br);
  NormalizeRect16(rc);
}

void MirrorRingSector16(int16_t c, int axis, RingSector& rs) {
  MirrorPoint16(c, axis, rs.tl);
  MirrorPoint16(c, axis, rs.br);
  OrderCorners16(rs.tl, rs.br);
  MirrorPoint16(c, axis, rs.start);
  MirrorPoint16(c, axis, rs.end);
  // A mirror reverses the sense of rotation, so the ends are exchanged to keep the sector running
  // clockwise from start to end.
  std::swap(rs.start, rs.end);
}

// Measures from the nearer edge so that both edges map exactly. From 0..9 to 0..19, 2 goes to 4
// and 9 goes to 19; measured from the left, 9 would give only 18. The old box needs ordered
// corners.
void ScalePointToBox16(const Rect16& nb, const Rect16& ob, Point16& p) {
  auto axis = [](int32_t v, int32_t l, int32_t r, int32_t nl, int32_t nr) -> int32_t {
    // The inclusive size is at least 1, so the divisions below cannot meet a zero.
    int32_t size = std::abs(r - l) + 1;
    int32_t nsize = std::abs(nr - nl) + 1;
    if (v - l < size / 2) return nl + nsize * (v - l) / size;
    return nr - (r - v) * nsize / size;
  };
  p = P(axis(p.x, ob.tl.x, ob.br.x, nb.tl.x, nb.br.x), axis(p.y, ob.tl.y, ob.br.y, nb.tl.y, nb.br.y));
}

void ScalePointsToBox16(const Rect16& nb, const Rect16& ob, Point16* pts, int n) {
  for (int i = 0; i < n; ++i) ScalePointToBox16(nb, ob, pts[i]);
}

void ScaleRectToBox16(const Rect16& nb, const Rect16& ob, Rect16& rc) {
  ScalePointToBox16(nb, ob, rc.tl);
  ScalePointToBox16(nb, ob, rc.br);
}

void ScaleEllipseToBox16(const Rect16& nb, const Rect16& ob, Point16* pts) {
  ScalePointsToBox16(nb, ob, pts, 2);
  // An even span puts the centre of the ellipse on a whole dot, so MidPoint16 has nothing to
  // truncate.
  MakeSpanEven16(pts[0], pts[1]);
}

void ScaleRingSectorToBox16(const Rect16& nb, const Rect16& ob, RingSector& rs) {
  ScalePointToBox16(nb, ob, rs.tl);
  ScalePointToBox16(nb, ob, rs.br);
  MakeSpanEven16(rs.tl, rs.br);
  ScalePointToBox16(nb, ob, rs.start);
  ScalePointToBox16(nb, ob, rs.end);
}

// The first point stays and the second moves: 10 and 15 become 10 and 14, 10 and 5 become 10 and
// 6, and equal coordinates are opened to a span of 2.
void MakeSpanEven16(Point16& first, Point16& second) {
  auto axis = [](int16_t f, int16_t& s) {
    int32_t d = s - f;
    if (d == 0)
      s = W16(f + 2);
    else if (d % 2 != 0)
      s = W16(d > 0 ? s - 1 : s + 1);
  };
  axis(first.x, second.x);
  axis(first.y, second.y);
}

// ---- Text and element sizes ----

namespace {
// The scales go from 0 to 4 (x1 to x16); a record from a damaged file may hold any word, which
// is taken as the nearest scale, so no size is shifted past what the panel shows.
int ScaleShift(int scale) { return std::clamp(scale, 0, 4); }
}  // namespace

Point16 GetTextCellSize(int xScale, int yScale, int fullWidth) {
  int base = fullWidth ? 16 : 8;
  // Vertical scale 5 is the half-height cell; it ignores xScale. Otherwise each scale step
  // doubles: xScale 1 and yScale 2 give 16 by 64 for a half-width character.
  if (yScale == 5) return P(base, 8);
  return P(base << ScaleShift(xScale), 16 << ScaleShift(yScale));
}

namespace {
// The same quarter turns as RotatePoint16, about the origin. The signs are kept: (8,16) in
// direction 1 becomes (-16,8), so the text runs down and its height reaches left.
Point16 Turn(Point16 s, int direction) {
  switch (direction) {
    case 1:
      return P(-s.y, s.x);
    case 2:
      return P(-s.x, -s.y);
    case 3:
      return P(s.y, -s.x);
    default:
      return s;
  }
}
}  // namespace

Point16 GetTextAdvance16(int xScale, int yScale, int fullWidth, int direction) {
  return Turn(GetTextCellSize(xScale, yScale, fullWidth), direction);
}

// count is in half-width cells, so a full-width character takes two. The result is signed, as
// CornerFromSize16 accepts it.
Point16 GetTextExtent16(int xScale, int yScale, int direction, int count) {
  Point16 cell = GetTextCellSize(xScale, yScale, 0);
  return Turn(P(cell.x * count, cell.y), direction);
}

int ScaledCharWidth(int xScale) { return 8 << ScaleShift(xScale); }
int ScaledCharHeight(int yScale) { return yScale == 5 ? 8 : 16 << ScaleShift(yScale); }

// Gaps lie only between cells, so count should be at least 1. With unit 8, count 3, half width,
// xScale 1 and gap 2: 2 * 8 * 3 + 2 * 2 = 52.
int CellRunLength(int unit, int count, int fullWidth, int xScale, int gap) {
  return ((fullWidth ? 2 : 1) << ScaleShift(xScale)) * unit * count + (count - 1) * gap;
}

int CellRowLength(int size, int gap, int count) { return count * size + (count - 1) * gap; }

namespace {
// The number of whole doublings between the sizes, at most 4, negative when shrinking: 8 to 40 has
// ratio 5 and gives 2, 40 to 8 gives -2. Neither size may be 0; the callers return earlier for
// that.
int ScaleStep(int newSize, int oldSize) {
  int hi = std::max(newSize, oldSize), lo = std::min(newSize, oldSize);
  int q = hi / lo;
  int step = q < 2 ? 0 : q < 4 ? 1 : q < 8 ? 2 : q < 16 ? 3 : 4;
  return newSize > oldSize ? step : -step;
}
}  // namespace

int StepXScale(int newSize, int oldSize, int scale) {
  if (newSize == 0 || oldSize == 0) return scale;
  return std::clamp(scale + ScaleStep(newSize, oldSize), 0, 4);
}

int StepYScale(int newSize, int oldSize, int scale) {
  if (newSize == 0 || oldSize == 0) return scale;
  // Scale 5 is the smallest height, one step below 0, so it counts as -1 here and is turned back
  // below: doubling 5 gives 0, and halving 0 gives 5.
  int s = (scale == 5 ? -1 : scale) + ScaleStep(newSize, oldSize);
  if (s < 0) return 5;
  return std::min(s, 4);
}

// Finds the a that goes with newB at the old ratio; a zero b or newB leaves the old pair.
void KeepAspectSize(int& outA, int& outB, int a, int b, int newB) {
  if (newB == 0 || b == 0) {
    outA = a;
    outB = b;
    return;
  }
  outB = newB;
  if (a == b) {
    outA = newB;
  } else if (a > b) {
    outA = a * newB / b;
  } else {
    // Rounds up so that the smaller side does not vanish: a = 1, b = 3, newB = 2 gives 1 instead
    // of 0.
    outA = a * newB / b + ((a * newB) % b != 0 ? 1 : 0);
  }
}

// Places text so that the fixed corner of its box stays put. The anchor is the box's top-left,
// top-right, bottom-right or bottom-left corner for directions 0 to 3; w and h are the box as it
// lies on the screen. An unknown handle returns the corner unchanged.
Point16 AnchorFromFixedCorner(uint16_t handle, Point16 corner, Point16 size, int direction) {
  int32_t w = size.x, h = size.y;
  int row;
  switch (handle) {
    case kHandleTopLeft:
    case kHandleLeftMiddle:
      row = 0;
      break;
    case kHandleTopRight:
    case kHandleTopMiddle:
      row = 1;
      break;
    case kHandleBottomRight:
    case kHandleRightMiddle:
      row = 2;
      break;
    case kHandleBottomLeft:
    case kHandleBottomMiddle:
      row = 3;
      break;
    default:
      return corner;
  }
  // Rows are the fixed corner and columns the direction; the 1 comes from inclusive corners.
  // Dragging top-left with the fixed corner at (100,50), size 24 by 16 and direction 0 gives
  // (77,35).
  const int32_t table[4][4][2] = {
      {{1 - w, 1 - h}, {0, 1 - h}, {0, 0}, {1 - w, 0}},
      {{0, 1 - h}, {w - 1, 1 - h}, {w - 1, 0}, {0, 0}},
      {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}},
      {{1 - w, 0}, {0, 0}, {0, h - 1}, {1 - w, h - 1}},
  };
  // The mask keeps the column index within the table for any direction word.
  int d = direction & 3;
  return P(corner.x + table[row][d][0], corner.y + table[row][d][1]);
}

// Picks the same anchor corner per direction as AnchorFromFixedCorner, but other direction values
// count as 0 instead of being masked. half is measured along the screen axes.
Point16 AnchorFromCentre(Point16 p, Point16 half, int direction) {
  switch (direction) {
    case 1:
      return P(p.x + half.x, p.y - half.y);
    case 2:
      return P(p.x + half.x, p.y + half.y);
    case 3:
      return P(p.x - half.x, p.y + half.y);
    default:
      return P(p.x - half.x, p.y - half.y);
  }
}
