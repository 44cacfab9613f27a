#pragma once
// Curve constructions on panel dots: arc bounds, the projection onto an ellipse and its
// inscribed polygon, ring sectors in degrees, arrow heads, the row table of a filled ellipse and
// the natural cubic spline in fixed point.
#include <cstdint>
#include <vector>

#include "model/geometry.h"

// The arrow heads a line may carry: its first two points, its last point and the one before it,
// the arrow position (0 none, 1 at the start, 2 at the end, 3 both), head angle and length.
struct ArrowLine {
  Point16 first0;
  Point16 first1;
  Point16 last0;
  Point16 last1;
  uint16_t position = 0;
  uint16_t angle = 0;
  uint16_t length = 0;
};

// Moves p onto the ellipse of the centre and radii, along the ray from the centre.
void ProjectOntoEllipse16(Point16& p, Point16 centre, Point16 radii);
// n vertices of the polygon inscribed in the ellipse of the box a-b, the first towards dir.
void GetEllipsePolygon(Point16* out, Point16 a, Point16 b, Point16 dir, int n);

struct RingAngles {
  int16_t left = 0;
  int16_t top = 0;
  int diameter = 0;
  Point16 inner;
  int startDegrees = 0;
  int endDegrees = 0;
};
RingAngles RingSectorToAngles(const RingSector& rs);
RingSector RingSectorFromAngles(int left, int top, int diameter, int inner, int startDegrees, int endDegrees);

// The two barb points of an arrow head at tip whose line runs on to second.
void ArrowHeadPoints(Point16 out[2], Point16 tip, Point16 second, int angleDegrees, int length);
void ExtendRectByArrows(Rect16& rc, const ArrowLine& line);

// Half widths of the filled ellipse of radii a, b by vertical distance 0..b from the centre
// (b + 1 entries; b < 0 gives none).
std::vector<int> EllipseHalfWidths(int a, int b);

int SplineCurveCount(int resolution, int n);
// The count + 1 points of the spline curve (count = SplineCurveCount); 1 on success, 0 when the
// count is 0 or more than 52 control points are given. `out` must hold count + 1 points.
int SplinePoints(Point16* out, const Point16* pts, int n, int resolution);
// The same into a vector (empty on failure).
std::vector<Point16> SplineCurve(const Point16* pts, int n, int resolution);

Rect16 GetRingSectorBounds(const RingSector& rs);
Rect16 GetArcBounds(const RingSector& rs);
Rect16 GetSplineBounds(const Point16* pts, int n, int resolution);

// Fixed-point 16.16 helpers of the spline (exposed for tests).
int64_t FixMul(int64_t a, int64_t b);
int64_t FixDiv(int64_t a, int64_t b);
