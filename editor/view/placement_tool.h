#pragma once
// Placing what a command has prepared (edit states 34 and 35), the line-shaped scale (36 and
// 37), the circular scale (38 to 42), the regular polygon (43 to 45) and the paste (47 and 48).
// The tool keeps what waits to be placed and the construction in progress: the rubber-band
// points, the scale and polygon values of their property dialogs, the centre, radii and arcs of
// a circular scale, and the preview of the clipboard being pasted.
#include <array>
#include <cstdint>
#include <memory>

#include "model/geometry.h"

class CQxDoc;
class CQxView;

class PlacementTool {
 public:
  PlacementTool();
  ~PlacementTool();

  // What the placement states place (0 nothing; the kinds of the control and part commands).
  uint32_t kind() const { return kind_; }
  void SetKind(uint32_t kind) { kind_ = kind; }
  // The values the "Property of scale" and "Property of polygon" dialogs set: direction (0 X
  // axis, 1 Y axis), division count (1 to 640) and corner count (3 to 48).
  uint32_t scaleDirection() const { return scaleDirection_; }
  uint32_t scaleDivisions() const { return scaleDivisions_; }
  uint32_t polygonCorners() const { return polygonCorners_; }
  void SetScaleDirection(uint32_t direction) { scaleDirection_ = direction; }
  void SetScaleDivisions(uint32_t divisions) { scaleDivisions_ = divisions; }
  void SetPolygonCorners(uint32_t corners) { polygonCorners_ = corners; }
  // The rubber-band points: 0 the press point (the placed element's position), 1 the current end,
  // then the inner ellipse and the directions of a circular scale or the polygon's first corner.
  using Points = std::array<Point16, 5>;
  const Points& points() const { return points_; }
  // The first corner of a circular scale's inner ellipse.
  Point16 innerFirst() const { return innerFirst_; }
  // The paste preview document (state 48 only), or nullptr.
  const CQxDoc* pastePreview() const { return pastePreview_.get(); }

  // States 34 and 35.
  void PlaceStart(CQxView& v, Point16 p);
  void PlaceAbort(CQxView& v, Point16 p);
  void PlaceFinish(CQxView& v, Point16 p);
  void PlaceTrack(CQxView& v, Point16 p);
  void PlaceCancel(CQxView& v, Point16 p);
  // States 36 and 37 (line-shaped scale).
  void LineScaleStart(CQxView& v, Point16 p);
  void LineScaleFinish(CQxView& v, Point16 p);
  void LineScaleRelease(CQxView& v, Point16 p);
  void LineScaleTrack(CQxView& v, Point16 p);
  void LineScaleCancel(CQxView& v, Point16 p);
  // States 38 to 42 (circular scale).
  void CircularScaleStart(CQxView& v, Point16 p);
  void CircularScaleOuter(CQxView& v, Point16 p);
  void CircularScaleRelease(CQxView& v, Point16 p);
  void CircularScaleTrack(CQxView& v, Point16 p);
  void CircularScaleInner(CQxView& v, Point16 p);
  void InnerEllipseTrack(CQxView& v, Point16 p);
  void CircularScaleStartDir(CQxView& v, Point16 p);
  void ScaleRadiusTrack(CQxView& v, Point16 p);
  void CircularScaleFinish(CQxView& v, Point16 p);
  void ScaleEndTrack(CQxView& v, Point16 p);
  void CircularScaleCancel(CQxView& v, Point16 p);
  // States 43 to 45 (regular polygon).
  void PolygonStart(CQxView& v, Point16 p);
  void PolygonBox(CQxView& v, Point16 p);
  void PolygonRelease(CQxView& v, Point16 p);
  void PolygonBoxTrack(CQxView& v, Point16 p);
  void PolygonFinish(CQxView& v, Point16 p);
  void PolygonDirTrack(CQxView& v, Point16 p);
  void PolygonCancel(CQxView& v, Point16 p);
  // States 47 and 48 (paste).
  void PasteStart(CQxView& v, Point16 p);
  void PasteAbort(CQxView& v, Point16 p);
  void PasteFinish(CQxView& v, Point16 p);
  void PasteTrack(CQxView& v, Point16 p);
  void PasteCancel(CQxView& v, Point16 p);

  // The elements the scale and polygon tools create in the view's document (one undo step each).
  static void CreateLineScale(CQxView& v, Point16 a, Point16 b, int direction, int n);
  static void CreateCircularScale(CQxView& v, Point16 outerA, Point16 outerB, Point16 outerStart, Point16 outerEnd,
                                  Point16 innerA, Point16 innerB, Point16 innerStart, Point16 innerEnd, int n);
  static void CreateRegularPolygon(CQxView& v, Point16 a, Point16 b, Point16 dir, int n);

 private:
  // The outline of the prepared element at point 0.
  void XorPlacementOutline(CQxView& v) const;
  // A release that acts as a second press: the click timer has run out and the point lies more
  // than 4 dots from the press point on one axis at least.
  bool IsValidRelease(const CQxView& v, Point16 p) const;
  // The rubber bands of a circular scale's arcs and of the polygon's box and turn.
  void XorScaleArcs(CQxView& v) const;
  void XorPolygonBand(CQxView& v) const;
  void XorPolygonTurn(CQxView& v) const;
  // The pasted elements' offset from the press point.
  Point16 PasteOffset() const;

  uint32_t kind_ = 0;
  uint32_t scaleDirection_ = 0;
  uint32_t scaleDivisions_ = 8;
  uint32_t polygonCorners_ = 3;
  Points points_{};
  // The circular scale's and the polygon's construction: centre, radii, outer arc start and end,
  // inner first corner, radii, start and end, and the Ctrl latch at the press.
  Point16 scaleCentre_{}, scaleRadii_{}, arcStart_{}, arcEnd_{};
  Point16 innerFirst_{}, innerRadii_{}, innerStart_{}, innerEnd_{};
  uint32_t centreMode_ = 0;
  std::unique_ptr<CQxDoc> pastePreview_;
};
