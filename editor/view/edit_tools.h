#pragma once
// The state of each tool family of the screen editing view. The view owns one set; its table of
// edit states hands it to the state routines, and each family keeps what is in progress inside
// its own object.
#include "editor/view/drawing_tool.h"
#include "editor/view/placement_tool.h"
#include "editor/view/selection_tool.h"

struct EditTools {
  DrawingTool drawing;      // the figure being drawn (states 7 to 33)
  PlacementTool placement;  // what waits to be placed, the scales, the polygon, the paste
  SelectionTool selection;  // what a press hit, the drag, the resize, the selection filter
};
