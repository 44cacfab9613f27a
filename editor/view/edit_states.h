#pragma once
// The screen editing view's table of edit states: one row per state (1 to 48) with the handlers
// of the messages the view dispatches (mouse, keys, timer) and the state's drawing type. A state
// without a handler for a message ignores it. The handlers of the editing tools fill the rows.
#include <array>
#include <cstdint>

#include "platform/gdi/gdi_types.h"

class CQxView;

struct EditStateRow {
  using OnMouse = void (*)(CQxView& view, uint32_t flags, plat::Point client);
  using OnKey = void (*)(CQxView& view, int virtualKey, int repeat, uint32_t keyFlags);
  using OnTimer = void (*)(CQxView& view, uint32_t id);
  OnMouse lbuttonDown = nullptr;
  OnMouse lbuttonUp = nullptr;
  OnMouse lbuttonDblClk = nullptr;
  OnMouse rbuttonDown = nullptr;
  OnMouse mouseMove = nullptr;
  OnKey keyDown = nullptr;
  OnKey keyUp = nullptr;
  OnTimer timer = nullptr;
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
