// The special switch sheet: its record map with the fixed ream words, its checks, the overlap test
// of its Arrangement page and the character-lamp picker.
#include <gtest/gtest.h>

#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace attr = ctl::SpecialSwitchAttribute;
namespace arr = ctl::SpecialSwitchArrangementColor;
namespace oper = ctl::SpecialSwitchOperationParameter;

// The type is a parameter, so the same helper makes plain, character and large character lamps.
// Bytes other than the name and the box at offset 18 stay as MakeControlRecord sets them.
RecordBytes Lamp(uint16_t type, const std::string& name, Rect16 box) {
  RecordBytes r = MakeControlRecord(type);
  SetControlRecordName(r, name);
  SetRecRect(r, 18, box);
  return r;
}

class SpecialSwitchSheet : public SheetTest {
 protected:
  SpecialSwitchSheet() {
    record = MakeControlRecord(kCtrlSpecialSwitch);
    SetControlRecordName(record, "TSW001");
    SetRecRect(record, 18, Rect16{{0, 0}, {19, 19}});
    // The values 7 and 9 can only disappear if OK writes these words itself: the first test
    // expects 1 at offset 26 and, at 28, whatever a fresh record holds.
    SetRecU16(record, 26, 7);  // odd ream words from a file
    SetRecU16(record, 28, 9);
    SetRecI16(record, 34, 1);
    SetRecI16(record, 36, 12);
    SetRecU16(record, 38, 1);
    // The 0xEE fill here and at 58 to 91 marks bytes that no field shows. The first test compares
    // with a record built without the fill, so marks that OK carried over would be reported as
    // differences.
    std::fill(record.begin() + 40, record.begin() + 42, 0xEE);
    SetRecText(record, 42, 14, "SLA001");
    std::fill(record.begin() + 58, record.begin() + 92, 0xEE);
    SetRecText(record, 92, 4, "01");
    SetRecText(record, 96, 16, "M100");
    // The sheet edits buffer while record keeps the starting bytes, so a test can compare the two
    // after Cancel or restore buffer between runs.
    buffer = record;
    // SLA001 is the lamp the record already names. The plain lamp LAM000 stands between the two
    // character lamps so that the picker test can show it being left out.
    Add(Lamp(kCtrlCharLamp, "SLA001", Rect16{{100, 100}, {199, 139}}));
    Add(Lamp(kCtrlLamp, "LAM000", Rect16{{0, 200}, {19, 219}}));
    Add(Lamp(kCtrlLargeCharLamp, "SLB007", Rect16{{300, 100}, {399, 139}}));
    // This neighbour is the obstacle for the overlap test. Cells are 20 dots wide with the far
    // edge included, so a special switch widened to column 2 covers x 0 to 2 * 20 + 19 = 59 and
    // runs into it.
    RecordBytes sw = MakeControlRecord(kCtrlSwitch);
    SetControlRecordName(sw, "SWT000");
    SetRecRect(sw, 18, Rect16{{40, 0}, {59, 19}});  // cell (2,0)
    SetRecI16(sw, 26, 1);
    SetRecI16(sw, 30, 1);
    Add(sw);
  }
  // DoModal plays the actions queued by Script, so a test has to queue them before calling this.
  // The return value is the id of the button that ended the sheet.
  int Run(uint32_t arrange = 0, int32_t restricted = 0) {
    CCtrlTSW sheet(&table, &buffer, &info, "Special switch", arrange, restricted);
    return sheet.DoModal();
  }
  RecordBytes record, buffer;
};

TEST_F(SpecialSwitchSheet, OkWritesTheFieldsAndTheFixedReamWords) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::ZoneNumber, "99");
    s.Page(0).UserClick(attr::TypeMomentary);
    // Rows 3 and 0 arrive in reversed order and must be sorted before they become dots: the box
    // runs from y 0 to 3 * 20 + 19 = 79, not from 60 to 19.
    Type(s, 1, arr::GridTop, "3");  // left-top Y below right-bottom Y
    ASSERT_TRUE(s.SetActivePage(2));
    s.Page(2).UserClick(oper::Enable);  // operation on: the device edit opens
    s.Page(2).UserSetText(oper::DeviceEdit, "M200");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  // The expected bytes start from a fresh record, not from the loaded one, so leftovers of the
  // loaded record count as errors.
  RecordBytes expected = MakeControlRecord(kCtrlSpecialSwitch);
  SetControlRecordName(expected, "TSW001");
  SetRecRect(expected, 18, Rect16{{0, 0}, {19, 79}});
  SetRecU16(expected, 26, 1);
  SetRecU16(expected, 30, 1);
  SetRecI16(expected, 36, 99);
  SetRecU16(expected, 38, 1);
  SetRecText(expected, 42, 14, "SLA001");
  // The loaded record has its operation off; this word becomes 1 through the click on Enable.
  SetRecU16(expected, 56, 1);
  SetRecText(expected, 92, 4, "01");
  SetRecText(expected, 96, 16, "M200");
  // Comparing a list of differences with an empty one makes a failure print the entries that
  // differ instead of two whole records.
  EXPECT_EQ(Differences(buffer, expected), std::vector<size_t>{});
}

// The odd ream words and the 0xEE bytes must survive as well, so Cancel may not tidy up the record
// on its way out.
TEST_F(SpecialSwitchSheet, CancelLeavesTheRecordUntouched) {
  ScriptTypeThenCancel(0, attr::CharacterLamp, "X");
  EXPECT_EQ(Run(), plat::kIdCancel);
  EXPECT_EQ(buffer, record);
}

TEST_F(SpecialSwitchSheet, FailedChecksShowTheirMessageAndFocusTheField) {
  struct Case {
    int page;
    plat::CtrlId field;
    const char* text;
    const char* message;
    // The field to be focused is kept apart from the one changed because they can differ: the
    // overlap case changes GridRight, but the focus goes to GridLeft.
    plat::CtrlId focus;
  } cases[] = {
      {0, attr::Name, "sla001", "Name has already been used.", attr::Name},
      {0, attr::ZoneNumber, "-1", "Zone number is outside.", attr::ZoneNumber},  // pasted past the digits-only edit
      {0, attr::ZoneNumber, "", "Enter a whole number in \"Zone Number\".", attr::ZoneNumber},
      {0, attr::CharacterLamp, "", "Character lamp invalid.", attr::CharacterLamp},
      {0, attr::CharacterLamp, "A[1]", "Character lamp invalid.", attr::CharacterLamp},
      {1, arr::GridRight, "2", "Switch area overlap with the other switch.", arr::GridLeft},
  };
  for (const Case& c : cases) {
    // Each case starts with no old message and with the original bytes, so one refused input can't
    // pass or fail because of the case before it.
    ui.boxes.Clear();
    plat::CtrlId focus = 0;
    buffer = record;
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(c.page));
      s.Page(c.page).Item(c.field).SetText(c.text);
      s.UserClick(plat::kIdOk);
      EXPECT_TRUE(s.IsOpen());
      // The focus is read while the sheet is still open. The refused OK doesn't close it, which is
      // why the run is expected to end as Cancel.
      focus = s.Page(c.page).focus();
    });
    EXPECT_EQ(Run(), plat::kIdCancel) << c.text;
    EXPECT_EQ(LastBox(), Invalid(c.message)) << c.text;
    EXPECT_EQ(focus, c.focus) << c.text;
    EXPECT_EQ(buffer, record);
  }
}

// The lamp's name is checked as text, not looked up in the table: an empty name or one with
// brackets is refused, an unknown one is stored as typed.
TEST_F(SpecialSwitchSheet, ALampNameNotOnTheScreenIsAccepted) {
  Script([](CCtrlSheet& s) {
    Type(s, 0, attr::CharacterLamp, "NOLAMP");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  EXPECT_EQ(RecText(buffer, 42, 14), "NOLAMP");
}

// A new special switch is placed by the mouse afterwards, so its default cell is not tested.
TEST_F(SpecialSwitchSheet, ArrangeModeSkipsTheOverlapTest) {
  // This is the same widening to column 2 that the overlap case refuses; here arrange is 1 and OK
  // goes through.
  Script([](CCtrlSheet& s) {
    Type(s, 1, arr::GridRight, "2");
    s.UserClick(plat::kIdOk);
  });
  EXPECT_EQ(Run(1), plat::kIdOk) << LastBox();
}

TEST_F(SpecialSwitchSheet, RestrictedModeGreysTheArrangementAndTheEnableBox) {
  Script([](CCtrlSheet& s) {
    EXPECT_TRUE(s.Page(0).Item(attr::ZoneNumber).enabled());
    ASSERT_TRUE(s.SetActivePage(1));
    for (plat::CtrlId id :
         {arr::ArrangementInformationGroup, arr::GridLeft, arr::GridLeftSpin, arr::GridBottom, arr::GridBottomSpin})
      EXPECT_FALSE(s.Page(1).Item(id).enabled()) << id;
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(oper::Enable).enabled());
    EXPECT_FALSE(s.Page(2).Item(oper::DeviceEdit).enabled());  // operation is off in the record
  });
  Run(0, 1);
}

TEST_F(SpecialSwitchSheet, SelectListsTheCharacterLampsOfTheTable) {
  std::vector<std::string> offered;
  // The picker opens from inside the sheet's own script, so its answer has to be queued before the
  // sheet runs.
  ui.OnModal(ctl::dlg::Browse, [&](plat::Dialog& d) {
    for (int i = 0; i < d.Item(ctl::Browse::List).count(); ++i)
      offered.push_back(d.Item(ctl::Browse::List).ItemText(i));
    d.UserSelect(ctl::Browse::List, 1);
    d.UserClick(plat::kIdOk);
  });
  std::string shown;
  plat::CtrlId focus = 0;
  Script([&](CCtrlSheet& s) {
    // The default style is put on the button by hand so that the check after the click proves it
    // was taken off again.
    s.Page(0).Item(attr::CharacterLampSelect).ModifyStyle(0, plat::style::kDefault);
    s.Page(0).UserClick(attr::CharacterLampSelect);
    shown = s.Page(0).Item(attr::CharacterLamp).text();
    focus = s.Page(0).focus();
    EXPECT_FALSE(s.Page(0).Item(attr::CharacterLampSelect).style() & plat::style::kDefault);
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(Run(), plat::kIdOk) << LastBox();
  // The count is asserted first because the next two lines index into the list.
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_NE(offered[0].find("SLA001"), std::string::npos);
  EXPECT_NE(offered[1].find("SLB007"), std::string::npos);
  EXPECT_EQ(shown, "SLB007");
  EXPECT_EQ(focus, attr::CharacterLamp);
  EXPECT_EQ(RecText(buffer, 42, 14), "SLB007");
}

}  // namespace
