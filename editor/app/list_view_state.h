#pragma once
// How the user left a dialog's list view: the column it is sorted by, the order and the first row
// shown. The application keeps one per dialog for the session, so a list reopens as it was left.
#include <cstdint>

struct ListViewState {
  uint32_t dialogId = 0;
  int column = 0;
  int order = 0;  // 1 ascending, 0 descending
  int topIndex = 0;
};
