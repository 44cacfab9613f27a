#pragma once
// Selecting, moving, duplicating, point editing and resizing with the mouse (edit states 1 to 6)
// and resizing the area of a library part or texture (state 46). The tool keeps what a press hit,
// the rubber-band points of the drag, the selection box being resized, and the selection filter
// of the "Drawing selection", "Control selection" and "Part selection" commands.
#include <array>
#include <cstdint>

#include "model/geometry.h"

class CQxView;

class SelectionTool {
 public:
  // What a press in state 1 hit: kind (0 none, 1 drawing, 2 control, 3 part), index, hit code,
  // point index, whether the selection moves on the switch grid.
  struct PressTarget {
    uint32_t kind = 0;
    int index = -1;
    int hit = 0;
    int point = 0;
    uint32_t switchGrid = 0;
  };
  const PressTarget& pressTarget() const { return pressTarget_; }
  // The rubber-band points: 0 the press point, 1 the current end.
  using Points = std::array<Point16, 2>;
  const Points& points() const { return points_; }

  // Whether drawings, controls and parts can be selected (each filter command turns one off
  // and on again).
  uint32_t drawingSelection() const { return drawingSelection_; }
  uint32_t controlSelection() const { return controlSelection_; }
  uint32_t partSelection() const { return partSelection_; }
  void ToggleDrawingSelection() { drawingSelection_ = drawingSelection_ ? 0 : 1; }
  void ToggleControlSelection() { controlSelection_ = controlSelection_ ? 0 : 1; }
  void TogglePartSelection() { partSelection_ = partSelection_ ? 0 : 1; }

  // The routines of states 1 to 6 and 46.
  void SelectPress(CQxView& v, Point16 p);
  void SelectOpen(CQxView& v, Point16 p);
  void BandTrack(CQxView& v, Point16 p);
  void BandRelease(CQxView& v, Point16 p);
  void PressTrack(CQxView& v, Point16 p);
  void PressRelease(CQxView& v, Point16 p);
  void MoveTrack(CQxView& v, Point16 p);
  void MoveRelease(CQxView& v, Point16 p);
  void PointTrack(CQxView& v, Point16 p);
  void PointRelease(CQxView& v, Point16 p);
  void ResizeTrack(CQxView& v, Point16 p);
  void ResizeRelease(CQxView& v, Point16 p);
  void AreaTrack(CQxView& v, Point16 p);
  void AreaRelease(CQxView& v, Point16 p);

 private:
  // A box with the edges of the pressed handle moved by an offset, kept on the screen.
  Rect16 Resized(const CQxView& v, const Rect16& box, Point16 offset) const;
  // The area handle of a library part or texture under a point (0 none).
  int HitAreaHandle(CQxView& v, Point16 p) const;
  // The rubber bands of a resize, of one point moved and of the library area, at an offset from
  // the press point; the status-bar texts of a resize and of the area.
  void XorResizeOutlines(CQxView& v, Point16 offset);
  void XorPointOutline(CQxView& v, Point16 offset);
  void XorAreaRect(CQxView& v, Point16 offset);
  void ShowResizeFactors(CQxView& v, Point16 offset, bool clear);
  void ShowAreaText(CQxView& v, Point16 offset, bool clear);
  // The repaint and the modified mark after a move or a duplicate.
  static void FinishChange(CQxView& v, const Rect16& before, bool undone);

  PressTarget pressTarget_;
  Points points_{};
  Rect16 selectionBox_{};
  uint32_t selectionFrameShown_ = 0;
  uint32_t drawingSelection_ = 1;
  uint32_t controlSelection_ = 1;
  uint32_t partSelection_ = 1;
};
