#pragma once
// Pixels between the bottom of the "Preview Screen" dialog's check box and buttons and the
// dialog's bottom edge, at the display's own dialog units: a placed preview keeps them whatever
// a dialog unit measures.
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/window.h"

inline std::vector<int> PreviewBottomGaps(plat::Dialog& d) {
  std::vector<int> out;
  for (plat::CtrlId id : {plat::CtrlId(1157), plat::CtrlId(1), plat::CtrlId(2)}) {
    const int bottom = plat::CurrentUi().DialogUnitsToPixels(plat::Size{0, d.Item(id).pos().bottom}).cy;
    out.push_back(d.windowRect().bottom - d.windowRect().top - bottom);
  }
  return out;
}
