// The geometry of every dialog template: each control lies inside its dialog, and a control that
// starts inside a group box ends inside it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/res/res_tables.h"

namespace {

// The part of a control a user sees while the dialog shows: a combo box's template height
// includes its dropped list, of which only the field shows.
plat::Rect Shown(const plat::ControlTemplate& c) {
  plat::Rect r = c.pos;
  if (c.kind == plat::CtrlKind::ComboBox) r.bottom = std::min(r.bottom, r.top + 14);
  return r;
}

bool Inside(const plat::Rect& inner, const plat::Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Describe(const plat::DialogTemplate& d, const plat::ControlTemplate& c) {
  return "dialog " + std::to_string(d.id) + " \"" + d.caption + "\", control " + std::to_string(c.id) + " \"" +
         c.label + "\" at " + std::to_string(c.pos.left) + "," + std::to_string(c.pos.top) + " to " +
         std::to_string(c.pos.right) + "," + std::to_string(c.pos.bottom);
}

TEST(DialogTemplates, EveryControlLiesInsideItsDialogAndItsGroupFrame) {
  const auto& dialogs = qxres::EditorResources().dialogs;
  ASSERT_GT(dialogs.size(), 100u);
  for (const auto& [id, d] : dialogs) {
    const plat::Rect client{0, 0, d.size.cx, d.size.cy};
    for (const plat::ControlTemplate& c : d.controls) {
      if (c.hidden || c.pos.IsEmpty()) continue;
      const plat::Rect r = Shown(c);
      EXPECT_TRUE(Inside(r, client)) << Describe(d, c) << " leaves the dialog of " << d.size.cx << "x" << d.size.cy;
      for (const plat::ControlTemplate& g : d.controls) {
        if (&g == &c || g.kind != plat::CtrlKind::GroupBox || g.hidden) continue;
        const bool startsInside = r.left >= g.pos.left && r.left < g.pos.right && r.top >= g.pos.top &&
                                  r.top < g.pos.bottom;
        if (startsInside) {
          EXPECT_TRUE(Inside(r, g.pos)) << Describe(d, c) << " runs past the frame " << Describe(d, g);
        }
      }
    }
  }
}

}  // namespace
