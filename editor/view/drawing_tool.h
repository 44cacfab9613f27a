#pragma once
// The drawing tools of the screen editing view (edit states 7 to 33). The tool keeps the figure
// being drawn: its rubber-band points and the working values of the figure, from the first
// press until the record is added to the document. The view gives it the rubber bands, the
// capture, the click timer and the state changes.
#include <array>
#include <cstdint>
#include <string>

#include "model/geometry.h"

class CQxView;

class DrawingTool {
 public:
  // The points of the figure in progress: 0 the press point, 1 the current end, then the further
  // points of a continuous line or spline (up to 50 fixed points and the moving one).
  using Points = std::array<Point16, 52>;
  const Points& points() const { return points_; }

  // The routines of the tool states (all take the converted point in panel dots).
  void LineStart(CQxView& v, Point16 p);
  void LineFinish(CQxView& v, Point16 p);
  void LineRelease(CQxView& v, Point16 p);
  void LineCancel(CQxView& v, Point16 p);
  void LineTrack(CQxView& v, Point16 p);
  void ArcStart(CQxView& v, Point16 p);
  void ArcBox(CQxView& v, Point16 p);
  void ArcBoxRelease(CQxView& v, Point16 p);
  void ArcBoxCancel(CQxView& v, Point16 p);
  void EllipseTrack(CQxView& v, Point16 p);
  void ArcStartDir(CQxView& v, Point16 p);
  void ArcStartCancel(CQxView& v, Point16 p);
  void ArcRadiusTrack(CQxView& v, Point16 p);
  void ArcFinish(CQxView& v, Point16 p);
  void ArcEndCancel(CQxView& v, Point16 p);
  void ArcEndTrack(CQxView& v, Point16 p);
  void PolylineStart(CQxView& v, Point16 p);
  void PolylineSecond(CQxView& v, Point16 p);
  void PolylineRelease(CQxView& v, Point16 p);
  void PolylineAdd(CQxView& v, Point16 p);
  void PolylineFinish(CQxView& v, Point16 p);
  void PolylineCancel(CQxView& v, Point16 p);
  void PolylineTrack(CQxView& v, Point16 p);
  void SplineStart(CQxView& v, Point16 p);
  void SplineSecond(CQxView& v, Point16 p);
  void SplineRelease(CQxView& v, Point16 p);
  void SplineAdd(CQxView& v, Point16 p);
  void SplineFinish(CQxView& v, Point16 p);
  void SplineCancel(CQxView& v, Point16 p);
  void SplineTrack(CQxView& v, Point16 p);
  void RectStart(CQxView& v, Point16 p);
  void RectFinish(CQxView& v, Point16 p);
  void RectRelease(CQxView& v, Point16 p);
  void RectCancel(CQxView& v, Point16 p);
  void RectTrack(CQxView& v, Point16 p);
  void ParallelogramStart(CQxView& v, Point16 p);
  void ParallelogramSide(CQxView& v, Point16 p);
  void ParallelogramRelease(CQxView& v, Point16 p);
  void ParallelogramFinish(CQxView& v, Point16 p);
  void ParallelogramCancel(CQxView& v, Point16 p);
  void ParallelogramTrack(CQxView& v, Point16 p);
  void EllipseStart(CQxView& v, Point16 p);
  void EllipseFinish(CQxView& v, Point16 p);
  void EllipseRelease(CQxView& v, Point16 p);
  void EllipseCancel(CQxView& v, Point16 p);
  void FillStart(CQxView& v, Point16 p);
  void FillFinish(CQxView& v, Point16 p);
  void FillCancel(CQxView& v, Point16 p);
  void FillTrack(CQxView& v, Point16 p);
  void TextStart(CQxView& v, Point16 p);
  void TextFinish(CQxView& v, Point16 p);
  void TextCancel(CQxView& v, Point16 p);
  void TextTrack(CQxView& v, Point16 p);
  void BitmapStart(CQxView& v, Point16 p);
  void BitmapFinish(CQxView& v, Point16 p);
  void BitmapCancel(CQxView& v, Point16 p);
  void TextureStart(CQxView& v, Point16 p);
  void TextureFinish(CQxView& v, Point16 p);
  void TextureCancel(CQxView& v, Point16 p);
  void BoxTrack(CQxView& v, Point16 p);

 private:
  // A release in a second-point state acts as the next press only after the click timer and
  // away from the press point.
  bool IsDragRelease(const CQxView& v, Point16 p) const;
  // The first corner of the box rubber band: the press point, or its reflection in centre mode.
  Point16 FirstCorner() const;
  // The rubber segments 0 to n - 1 (segment i runs from point i to point i + 1).
  void XorSegments(CQxView& v, int n) const;

  Points points_{};
  int count_ = 0;            // fixed points of a continuous line or spline
  uint32_t centreMode_ = 0;  // the Ctrl latch at the press (the box is centred on point 0)
  Point16 centre_{};
  Point16 radii_{};
  Point16 arcStart_{};
  Point16 arcEnd_{};
  int divisions_ = 0;  // of the spline rubber band
  std::string text_;   // the text rubber band
  int xScale_ = 0;
  int yScale_ = 0;
  int direction_ = 0;
  Point16 boxSize_{};   // a bitmap, or the copies of a texture, being placed
  Point16 tileSize_{};  // one copy of the texture
};
