/*
 * Checks the editor's cursor set as data first, then its registration with a user interface back
 * end. The data tests pin the ids, sizes, hot spots and cross-hair dots; the last one puts a
 * headless back end in place and looks a cursor up there.
 */
#include "editor/res/cursors.h"

#include <gtest/gtest.h>

#include "platform/ui/headless.h"

namespace qxres {
namespace {

TEST(EditorCursors, EveryCursorOfTheEditStatesIsThereWithItsHotSpotOnThePicture) {
  const plat::CursorSet& set = EditorCursors();
  // The message is evaluated only on failure, so errors[0] is not touched when the list is empty.
  ASSERT_TRUE(set.errors.empty()) << set.errors[0];
  // Cross-hairs (plain and inverting), move, part name, bars, corners, placement.
  const int ids[] = {170, 171, 172, 173, 174, 175, 1153, 246, 1158, 1157, 304, 1159, 306, 305, 291};
  for (int id : ids) {
    const plat::CursorImage* c = set.Find(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->size, (plat::Size{32, 32})) << id;
    // A cross-hair's hot spot is its centre.
    if (id >= 170 && id <= 175) {
      EXPECT_EQ(c->hotSpot, (plat::Point{15, 15})) << id;
    }
  }
  // With every listed id found above, equal counts mean the set holds no cursor missing from this
  // list.
  EXPECT_EQ(set.cursors.size(), std::size(ids));
}

TEST(EditorCursors, CrossHairsLeaveTheirGapAndTheInvertingOnesOnlyInvert) {
  struct Case {
    int id;
    int gap;
    plat::CursorPixel line;
  };
  const Case cases[] = {{170, 1, plat::CursorPixel::Black}, {171, 3, plat::CursorPixel::Black},
                        {172, 5, plat::CursorPixel::Black}, {173, 1, plat::CursorPixel::Invert},
                        {174, 3, plat::CursorPixel::Invert}, {175, 5, plat::CursorPixel::Invert}};
  for (const Case& k : cases) {
    const plat::CursorImage& c = *EditorCursors().Find(k.id);
    // Gap 5 gives half 2: columns 13 to 17 are free of the line colour, and the line begins at
    // column 18 and, upwards, at row 12.
    int half = k.gap / 2;
    for (int d = -half; d <= half; ++d) {
      EXPECT_NE(c.At(15 + d, 15), k.line) << k.id;
      EXPECT_NE(c.At(15, 15 + d), k.line) << k.id;
    }
    EXPECT_EQ(c.At(15 + half + 1, 15), k.line) << k.id;
    EXPECT_EQ(c.At(15, 15 - half - 1), k.line) << k.id;
    if (k.line == plat::CursorPixel::Invert) {
      for (plat::CursorPixel p : c.pixels) EXPECT_TRUE(p == plat::CursorPixel::Invert || p == plat::CursorPixel::Clear);
    }
  }
}

TEST(EditorCursors, RegisteredWithTheBackEnd) {
  plat::HeadlessUi ui;
  // The back end has to be in place before the cursors are registered.
  plat::ScopedUiBackend use(ui);
  RegisterEditorCursors();
  EXPECT_NE(ui.FindCursor(291), nullptr);
  EXPECT_EQ(ui.FindCursor(291)->name, "placement");
}

}  // namespace
}  // namespace qxres
