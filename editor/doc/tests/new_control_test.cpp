// The default content of new controls.
#include "editor/doc/new_control.h"

#include <gtest/gtest.h>

namespace {

// Asks InitNewControlRecord for default records and checks them for size, box, colour and text.
// The first test sweeps a range of type numbers, wider than the control types, and expects an
// empty record for each number that is not one. The second varies the area to see how the default
// box follows it.
TEST(NewControl, EveryTypeGetsARecordOfItsSize) {
  const NewControlArea area{320, 240, 4, 20};
  int kinds = 0;
  for (uint16_t t = 0x100; t <= 0x300; ++t) {
    RecordBytes r = InitNewControlRecord(t, area, 1);
    if (!IsControlType(t)) {
      EXPECT_TRUE(r.empty()) << std::hex << t;
      continue;
    }
    ASSERT_FALSE(r.empty()) << std::hex << t;
    ++kinds;
    EXPECT_EQ(RecU16(r, 0), t);
    EXPECT_EQ(r.size(), GetControlRecordSize(r)) << std::hex << t;
    EXPECT_EQ(RecU32(r, 4), r.size() - 8) << std::hex << t;
  }
  // A control type lying outside the swept range would leave this count short.
  EXPECT_EQ(kinds, int(kControlKindCount));
}

TEST(NewControl, BoxesFollowTheGridAndTheArea) {
  Rect16 box;
  RecordBytes sw = InitNewControlRecord(kCtrlSwitch, {640, 480, 4, 20}, 1);
  ASSERT_TRUE(GetControlRecordBounds(sw, box));
  // Corners are inclusive, so a 20-dot box runs from 0 to 19.
  EXPECT_EQ(box, (Rect16{{0, 0}, {19, 19}}));
  EXPECT_EQ(RecText(sw, 114, 4), "01");
  RecordBytes lamp = InitNewControlRecord(kCtrlLamp, {30, 30, 1, 20}, 2);
  ASSERT_TRUE(GetControlRecordBounds(lamp, box));
  // The lamp is 40 dots wide where there is room, as below, but a 30 by 30 area cuts it to 0 to
  // 29.
  EXPECT_EQ(box, (Rect16{{0, 0}, {29, 29}}));
  EXPECT_EQ(RecU16(lamp, 40), 1);  // colour when ON on a monochrome panel
  EXPECT_EQ(RecText(lamp, 86, 4), "00");
  RecordBytes big = InitNewControlRecord(kCtrlLamp, {640, 480, 4, 20}, 1);
  ASSERT_TRUE(GetControlRecordBounds(big, box));
  EXPECT_EQ(box, (Rect16{{0, 0}, {39, 39}}));
  EXPECT_EQ(RecU16(big, 40), 11);
  RecordBytes clock = InitNewControlRecord(kCtrlClock, {640, 480, 4, 20}, 1);
  EXPECT_EQ(RecText(clock, 34, 34), "%H:%m");
}

}  // namespace
