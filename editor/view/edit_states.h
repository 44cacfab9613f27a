#pragma once
// The screen editing view's table of edit states: one row per state (1 to 48) with the routines
// the view runs for each mouse message (the point already converted to panel dots), the cancel
// routine of the right-button release (Esc runs it too in states 7 to 45), and the state's
// drawing type. A state without a routine for a message ignores it. The drawing tools, the
// placements and the paste fill their rows as they come.
#include <cstdint>

#include "model/geometry.h"

class CQxView;

struct EditStateRow {
  using OnMouse = void (*)(CQxView& view, Point16 p);
  OnMouse lbuttonDown = nullptr;
  OnMouse lbuttonUp = nullptr;
  OnMouse lbuttonDblClk = nullptr;
  OnMouse cancel = nullptr;
  OnMouse mouseMove = nullptr;
  uint16_t drawingType = 0;  // the drawing type of a tool state, 0 for none
  bool idle = false;         // select, or the first state of a tool
};

inline constexpr int kEditStateCount = 48;

// The row of a state; state 0 and states outside 1..48 give an empty row.
const EditStateRow& GetEditState(uint32_t state);
// The drawing type of a state (0 for none).
uint16_t StateToDrawingType(uint32_t state);
// Select or the first state of a tool.
bool IsIdleState(uint32_t state);
// Every state but select and the selection rectangle snaps its points.
inline bool IsSnapState(uint32_t state) { return state != 1 && state != 2; }
// Selecting, moving and resizing (the states in which undo and redo are offered).
inline bool IsSelectionState(uint32_t state) { return state >= 1 && state <= 6; }
