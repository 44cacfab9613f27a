#pragma once
// Hit tests of a picked point against element geometry. The outline tests use the pick box
// (position plus and minus the tolerance); the area tests use only the position. Results are
// 1 (hit) or 0.
#include "model/geometry.h"

Rect16 GetPickBox(const PickPoint& pick);
int PtInPickBox(const PickPoint& pick, Point16 p);
// True when the spans (a, b) and (c, d), each in any order, share a value.
int RangesOverlap16(int a, int b, int c, int d);

int HitSegment(const PickPoint& pick, Point16 a, Point16 b);
int HitPolyline(const PickPoint& pick, const Point16* pts, int n);
int HitSplineOutline(const PickPoint& pick, const Point16* pts, int n, int resolution);
int HitRectOutline(const PickPoint& pick, const Rect16& rc);
int HitParallelogramOutline(const PickPoint& pick, Point16 p0, Point16 p1, Point16 p2);
int HitEllipseOutline(const PickPoint& pick, const Rect16& box);
int HitArc(const PickPoint& pick, const RingSector& rs);
int HitPieOutline(const PickPoint& pick, const RingSector& rs);
int HitRingSectorOutline(const PickPoint& pick, const RingSector& rs);

int PtInRectArea(const PickPoint& pick, const Rect16& rc);
int PtInParallelogram(const PickPoint& pick, Point16 p0, Point16 p1, Point16 p2);
int PtInEllipse16(const PickPoint& pick, const Rect16& box);
int PtInPie16(const PickPoint& pick, const RingSector& rs);
// Inside the polygon of the points with the winding rule, on the pixel rule of a filled polygon:
// a point on a left or top edge is inside, on a right or bottom edge outside.
int PtInPolygon16(const PickPoint& pick, const Point16* pts, int n);
int PtInSplineArea(const PickPoint& pick, const Point16* pts, int n, int resolution);
