#include "editor/view/edit_states.h"

namespace {

// Rows by state; only the idle flag and the drawing type are set until the editing tools bring
// their handlers.
constexpr EditStateRow Idle(uint16_t type = 0) {
  EditStateRow s;
  s.drawingType = type;
  s.idle = true;
  return s;
}

constexpr std::array<EditStateRow, kEditStateCount + 1> MakeTable() {
  std::array<EditStateRow, kEditStateCount + 1> t{};
  t[1] = Idle();
  t[7] = Idle(0x100);
  t[9] = Idle(0x102);
  t[13] = Idle(0x101);
  t[16] = Idle(0x103);
  t[19] = Idle(0x110);
  t[21] = Idle(0x111);
  t[24] = Idle(0x112);
  t[26] = Idle(0x120);
  t[28] = Idle(0x130);
  t[30] = Idle(0x140);
  t[32] = Idle(0x150);
  t[36] = Idle(0x100);
  t[38] = Idle(0x100);
  t[43] = Idle(0x101);
  return t;
}

constexpr std::array<EditStateRow, kEditStateCount + 1> kEditStates = MakeTable();

}  // namespace

const EditStateRow& GetEditState(uint32_t state) {
  return state <= uint32_t(kEditStateCount) ? kEditStates[state] : kEditStates[0];
}

uint16_t StateToDrawingType(uint32_t state) { return GetEditState(state).drawingType; }

bool IsIdleState(uint32_t state) { return GetEditState(state).idle; }
