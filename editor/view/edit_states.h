#pragma once
// The screen editing view's table of edit states: one row per state (1 to 48) with the routines
// the view runs for each mouse message (the point already converted to panel dots), the cancel
// routine of the right-button release (Esc runs it too in states 7 to 45), and the state's
// drawing type. A state without a routine for a message ignores it. The drawing tools, the
// placements and the paste fill their rows as they come.
#include <cstdint>

#include "model/geometry.h"

class CQxView;
struct EditTools;

struct EditStateRow {
  // A routine gets the view, the view's tool state (the family of the state keeps what is in
  // progress there) and the point.
  using OnMouse = void (*)(CQxView& view, EditTools& tools, Point16 p);
  OnMouse lbuttonDown = nullptr;
  OnMouse lbuttonUp = nullptr;
  OnMouse lbuttonDblClk = nullptr;
  OnMouse cancel = nullptr;
  OnMouse mouseMove = nullptr;
  uint16_t drawingType = 0;  // the drawing type of a tool state, 0 for none
  bool idle = false;         // select, or the first state of a tool
};

// The view's edit states. The numbers are the states' own: the probe reports them and the
// table below is indexed by them.
enum EditStateId : uint32_t {
  kEditNone = 0,                  // no state: an empty row
  kEditSelect = 1,                // select: nothing in progress
  kEditSelectBox = 2,             // dragging a selection rectangle
  kEditPressed = 3,               // pressed on an element: click or drag not yet decided
  kEditMoving = 4,                // moving (or, with Ctrl, duplicating) the selection
  kEditPointMove = 5,             // moving one point of an element (corner edit)
  kEditResizing = 6,              // resizing the selection by a box handle
  kEditLineTool = 7,              // straight line tool
  kEditLineEnd = 8,               // straight line: second end
  kEditArcTool = 9,               // arc tool
  kEditArcBox = 10,               // arc: box of the ellipse
  kEditArcStart = 11,             // arc: start direction
  kEditArcEnd = 12,               // arc: end direction
  kEditPolylineTool = 13,         // continuous straight line tool
  kEditPolylineSecond = 14,       // continuous straight line: second point
  kEditPolylineMore = 15,         // continuous straight line: further points
  kEditSplineTool = 16,           // spline tool
  kEditSplineSecond = 17,         // spline: second point
  kEditSplineMore = 18,           // spline: further points
  kEditRectTool = 19,             // rectangle tool
  kEditRectCorner = 20,           // rectangle: second corner
  kEditParallelogramTool = 21,    // parallelogram tool
  kEditParallelogramSide = 22,    // parallelogram: end of the first side
  kEditParallelogramCorner = 23,  // parallelogram: third corner
  kEditEllipseTool = 24,          // circle or ellipse tool
  kEditEllipseBox = 25,           // circle or ellipse: box
  kEditFillTool = 26,             // fill tool
  kEditFillSeed = 27,             // fill: seed point
  kEditTextTool = 28,             // text tool
  kEditTextPosition = 29,         // text: position
  kEditBitmapTool = 30,           // bitmap tool
  kEditBitmapPosition = 31,       // bitmap: position
  kEditTextureTool = 32,          // texture tool
  kEditTexturePosition = 33,      // texture: position
  kEditPlaceWaiting = 34,         // placement prepared, waiting for the first click
  kEditPlacePosition = 35,        // placement: position
  kEditLineScaleTool = 36,        // line-shaped scale tool
  kEditLineScaleBox = 37,         // line-shaped scale: box
  kEditCircleScaleTool = 38,      // circular scale tool
  kEditCircleScaleOuter = 39,     // circular scale: outer ellipse
  kEditCircleScaleInner = 40,     // circular scale: inner ellipse
  kEditCircleScaleStart = 41,     // circular scale: start direction
  kEditCircleScaleEnd = 42,       // circular scale: end direction
  kEditPolygonTool = 43,          // regular polygon tool
  kEditPolygonBox = 44,           // regular polygon: box
  kEditPolygonCorner = 45,        // regular polygon: direction of the first corner
  kEditAreaResize = 46,           // resizing the area of a library part or texture
  kEditPasteWaiting = 47,         // paste prepared, waiting for the first click
  kEditPastePosition = 48,        // paste: position
};

inline constexpr int kEditStateCount = kEditPastePosition;
// The state after a tool's first state: its second step.
inline constexpr EditStateId NextEditState(EditStateId state) { return EditStateId(uint32_t(state) + 1); }

// The row of a state; kEditNone and numbers past the last state give an empty row.
const EditStateRow& GetEditState(uint32_t state);
// The drawing type of a state (0 for none).
uint16_t StateToDrawingType(uint32_t state);
// Select or the first state of a tool.
bool IsIdleState(uint32_t state);
// Every state but select and the selection rectangle snaps its points.
inline bool IsSnapState(uint32_t state) { return state != kEditSelect && state != kEditSelectBox; }
// Selecting, moving and resizing (the states in which undo and redo are offered).
inline bool IsSelectionState(uint32_t state) { return state >= kEditSelect && state <= kEditResizing; }
