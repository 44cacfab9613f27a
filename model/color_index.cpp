#include "model/color_index.h"

int ConvertColorIndex(int depthCode, int index) {
  switch (depthCode) {
    case 1: return index == 0 ? 0 : (index & 1) ? 1 : 2;
    case 4: return index == 0 ? 0 : (index & 0xF) == 0 ? 2 : (index & 0xF);
    default: return index;
  }
}

int IsFillEmpty(int pattern, int fillColor, int backColor) {
  return ((fillColor == 0 && backColor == 0) || (pattern == 0 && backColor == 0) || (pattern == 1 && fillColor == 0))
             ? 1
             : 0;
}
