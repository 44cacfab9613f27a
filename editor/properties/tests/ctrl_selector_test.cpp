// The selector switch sheet: its record map, its image range, and where it differs from the
// switch.
#include <gtest/gtest.h>

#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace attr = ctl::SelectorSwitchAttribute;
namespace arr = ctl::SelectorSwitchArrangementColor;
namespace oper = ctl::SelectorSwitchOperationParameter;

// Fixture for the selector sheet. The constructor builds a complete record and copies it to
// buffer, Run opens the sheet on buffer alone, and the tests then compare buffer with record. A
// test queues its user actions with Script before it calls Run, because they are played while
// DoModal has the sheet open.
class SelectorSheet : public SheetTest {
 protected:
  SelectorSheet() {
    record = MakeControlRecord(kCtrlSelector);
    // Filler for two ranges that no page edits. It is non-zero so that bytes cleared by OK can be
    // told from bytes left alone.
    std::fill(record.begin() + 68, record.begin() + 72, 0xEE);
    std::fill(record.begin() + 74, record.begin() + 108, 0xEE);
    SetControlRecordName(record, "SEL001");
    SetRecRect(record, 18, Rect16{{0, 0}, {39, 19}});  // cells (0,0)-(1,0)
    SetRecI16(record, 26, 1);
    // Interval X is held in dots: 20 is one cell at the pitch of 20.
    SetRecI16(record, 28, 20);
    SetRecI16(record, 30, 1);
    SetRecText(record, 34, 10, "BRICK");
    SetRecText(record, 44, 10, "PLATE");
    SetRecI16(record, 54, 1);
    SetRecU16(record, 56, 0);
    SetRecU16(record, 58, 1);
    SetRecI16(record, 60, 1);
    SetRecU16(record, 62, 2);
    SetRecU16(record, 64, 5);
    SetRecI16(record, 66, 12);
    SetRecU16(record, 72, 1);
    SetRecText(record, 108, 4, "00");
    SetRecText(record, 112, 16, "D200");
    SetRecI16(record, 128, 1);
    SetRecU16(record, 130, 1);
    buffer = record;
  }
  int Run(uint32_t arrange = 0) {
    CCtrlSEL sheet(&table, &buffer, &info, "Selector switch", arrange, 0);
    return sheet.DoModal();
  }
  RecordBytes record, buffer;
};

TEST_F(SelectorSheet, OkWritesEveryEditedFieldAndZeroesTheRest) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::Name, "PICK");
    s.Page(0).UserClick(attr::BackgroundDraw);  // directness
    s.Page(0).UserClick(attr::ReverseWhenOn);   // reverse on
    Type(s, 1, arr::GridBottom, "2");
    s.Page(1).UserSetText(arr::Image, "999");  // stored as entered, beyond the spin's range
    s.Page(1).UserSelect(arr::ColorOff, 9);
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(oper::DeviceTypeWord);
    s.Page(2).UserClick(oper::Synchronize);     // synchronise off
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  // Starting from the loaded record makes the comparison cover the fields the script leaves alone
  // as well.
  RecordBytes expected = record;
  std::fill(expected.begin() + 68, expected.begin() + 72, 0);
  std::fill(expected.begin() + 74, expected.begin() + 108, 0);
  SetControlRecordName(expected, "PICK");
  SetRecI16(expected, 54, 0);
  SetRecU16(expected, 56, 1);
  // Rows 0 to 2 end on dot 3 * 20 - 1 = 59, while the columns keep dots 0 to 39.
  SetRecRect(expected, 18, Rect16{{0, 0}, {39, 59}});
  SetRecI16(expected, 66, 999);
  SetRecU16(expected, 64, 9);
  SetRecI16(expected, 128, 0);
  SetRecU16(expected, 130, 0);
  EXPECT_EQ(buffer, expected);
}

TEST_F(SelectorSheet, CancelLeavesTheRecordUntouched) {
  ScriptTypeThenCancel(1, arr::Image, "3");
  EXPECT_EQ(Run(), plat::kIdCancel);
  EXPECT_EQ(buffer, record);
}

// On a first generation display the switch sheet greys its ream and interval edits; the selector
// sheet must leave them enabled.
TEST_F(SelectorSheet, ImageRangeFollowsTheGridAndFirstGenerationKeepsTheReams) {
  GetSheetServices().firstGeneration = [] { return true; };
  Script([](CCtrlSheet& s) {
    EXPECT_TRUE(s.Page(0).Item(attr::ReamX).enabled());
    EXPECT_TRUE(s.Page(0).Item(attr::IntervalX).enabled());
    ASSERT_TRUE(s.SetActivePage(1));
    EXPECT_EQ(s.Page(1).Item(arr::ImageSpin).upper(), 713);  // 31 * 23
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(oper::Enable);
    for (plat::CtrlId id : {oper::StationDeviceLabel, oper::DeviceTypeGroup, oper::DeviceTypeWord, oper::DeviceTypeBit,
                            oper::Synchronize})
      EXPECT_FALSE(s.Page(2).Item(id).enabled()) << id;
  });
  Run();
}

TEST_F(SelectorSheet, OverlapIsTestedFromBothLinkedPagesOutsideArrangeMode) {
  RecordBytes other = MakeControlRecord(kCtrlSwitch);
  SetRecRect(other, 18, Rect16{{60, 0}, {79, 19}});  // cell (3,0)
  SetRecI16(other, 26, 1);
  SetRecI16(other, 30, 1);
  Add(other);
  std::vector<plat::CtrlId> focus;
  Script([&](CCtrlSheet& s) {
    // The area is two cells wide and the interval is one cell, so the second copy starts at column
    // 0 + 2 + 1 = 3, on the other switch.
    Type(s, 0, attr::ReamX, "2");  // copies at 0-1 and 3-4
    s.UserClick(plat::kIdOk);
    focus.push_back(s.Page(0).focus());
    // Ream X returns to 1 so that the second overlap can come only from the widened area, columns
    // 0 to 3.
    s.Page(0).UserSetText(attr::ReamX, "1");
    Type(s, 1, arr::GridRight, "3");
    s.UserClick(plat::kIdOk);
    focus.push_back(s.Page(1).focus());
  });
  EXPECT_EQ(Run(), plat::kIdCancel);
  ASSERT_EQ(ui.boxes.shown().size(), 2u);
  EXPECT_EQ(LastBox(), Invalid("Switch area overlap with the other switch."));
  // Page 1 reports an overlap on its left grid edit, even though the right one was typed.
  EXPECT_EQ(focus, (std::vector<plat::CtrlId>{attr::ReamX, arr::GridLeft}));

  // The cancelled run left buffer as loaded, so the same widening is tried again, this time with
  // arrange set to 1.
  Script([](CCtrlSheet& s) {
    Type(s, 1, arr::GridRight, "3");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(1), plat::kIdOk) << LastBox();
}

}  // namespace
