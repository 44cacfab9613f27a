/*
 * Checks the table-driven set-up helpers for dialogs against a small dialog built from resource
 * text, without a real screen. The fixture opens that dialog for each test; the tests pass tables
 * of control ids to a helper and then read the controls back or act as the user. Most helpers
 * return 1 for success and 0 for failure, and the tests pin down what has already been changed
 * when a table fails halfway. The timer tests use a plain window and the recorded message boxes
 * instead.
 */
#include "editor/common/dialogs/dialog_setup.h"

#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/res/message_ids.h"

namespace {

// The controls of the test's own dialog below.
constexpr uint32_t kFirstEdit = 1001;
constexpr uint32_t kSecondEdit = 1002;
constexpr uint32_t kSpin = 1003;
constexpr uint32_t kRadioA = 1010;
constexpr uint32_t kRadioB = 1011;
constexpr uint32_t kRadioC = 1012;
constexpr uint32_t kCombo = 1020;

// Parsed on first use and kept for later tests. The ids in the text have to match the constants
// above.
const plat::ResourceSet& Res() {
  static const plat::ResourceSet set = plat::ParseResources(R"RES(
dialog 1 "Set-up"
  edit 1001 pos=7,7,40,12
  edit 1002 pos=7,22,40,12
  spin 1003 pos=50,22,10,12 buddy=1002
  radio 1010 "A" pos=7,40,30,10 group
  radio 1011 "B" pos=40,40,30,10
  radio 1012 "C" pos=80,40,30,10
  combo 1020 pos=7,55,60,40 dropdownlist sort
  button 1 "OK"
end
)RES");
  return set;
}

class DialogSetup : public HeadlessTest {
 protected:
  // The members are built in the order of their declaration, so d exists before open opens it and
  // is destroyed after open.
  DialogSetup() : d(Res().dialogs.at(1)), open(d) {}
  plat::Dialog d;
  plat::OpenDialog open;
};

TEST_F(DialogSetup, EditLimitTableLimitsTypingToDigits) {
  const EditLimit table[] = {{kFirstEdit, 3, 0x2000}, {kSecondEdit, 8, 0}};
  EXPECT_EQ(LimitEditFields(d, table, 2), 1);
  // The x is refused without using up the limit of three; if it counted, the text would end as
  // "12". The second row has no digit restriction and cuts the letters at eight.
  d.UserSetText(kFirstEdit, "12x345");
  EXPECT_EQ(d.Item(kFirstEdit).text(), "123");
  d.UserSetText(kSecondEdit, "abcdefghij");
  EXPECT_EQ(d.Item(kSecondEdit).text(), "abcdefgh");
  // An empty table succeeds.
  EXPECT_EQ(LimitEditFields(d, table, 0), 1);
}

// Id 9999 is not in the dialog. Each helper returns 0 there; rows before it stay applied and rows
// after it are not reached, so the second edit keeps limit 0 and stays enabled.
TEST_F(DialogSetup, MissingControlStopsTheTableAndKeepsEarlierRows) {
  const EditLimit limits[] = {{kFirstEdit, 3, 0}, {9999, 5, 0}, {kSecondEdit, 4, 0}};
  EXPECT_EQ(LimitEditFields(d, limits, 3), 0);
  EXPECT_EQ(d.Item(kFirstEdit).limit(), 3u);
  EXPECT_EQ(d.Item(kSecondEdit).limit(), 0u);

  const SpinRange spins[] = {{kSpin, 1, 100}, {9999, 0, 1}};
  EXPECT_EQ(SetSpinRanges(d, spins, 2), 0);
  EXPECT_EQ(d.Item(kSpin).lower(), 1);
  EXPECT_EQ(d.Item(kSpin).upper(), 100);

  const uint32_t ids[] = {kFirstEdit, 9999, kSecondEdit};
  EXPECT_EQ(EnableDlgItems(d, ids, 3, 0), 0);
  EXPECT_FALSE(d.Item(kFirstEdit).enabled());
  EXPECT_TRUE(d.Item(kSecondEdit).enabled());
  // A count of 1 ends before the missing id, so this call succeeds with the same table.
  EXPECT_EQ(ShowDlgItems(d, ids, 1, plat::kSwHide), 1);
  EXPECT_FALSE(d.Item(kFirstEdit).visible());
  EXPECT_EQ(ShowDlgItems(d, ids, 1, plat::kSwShow), 1);
  EXPECT_TRUE(d.Item(kFirstEdit).visible());
}

TEST_F(DialogSetup, SpinRangesUseSixteenBits) {
  const SpinRange spins[] = {{kSpin, 0x10003, 0xFFFF}};
  // Only the low 16 bits count, read as signed: 0x10003 becomes 3 and 0xFFFF becomes -1.
  EXPECT_EQ(SetSpinRanges(d, spins, 1), 1);
  EXPECT_EQ(d.Item(kSpin).lower(), 3);
  EXPECT_EQ(d.Item(kSpin).upper(), -1);
}

TEST_F(DialogSetup, CheckedIndexOfARadioList) {
  const uint32_t radios[] = {kRadioA, kRadioB, kRadioC};
  // The result 0 stands for both "none checked" and "the first is checked", so a caller cannot
  // tell them apart by it.
  EXPECT_EQ(GetCheckedIndex(d, radios, 3), 0);  // none checked
  d.UserClick(kRadioC);
  EXPECT_EQ(GetCheckedIndex(d, radios, 3), 2);
  d.UserClick(kRadioA);
  EXPECT_EQ(GetCheckedIndex(d, radios, 3), 0);
  EXPECT_EQ(GetCheckedIndex(d, radios, 0), 0);
  const uint32_t withMissing[] = {9999, kRadioA};
  // A missing control is passed over but still counts as a position, so the checked radio A is
  // found at index 1.
  EXPECT_EQ(GetCheckedIndex(d, withMissing, 2), 1);
}

TEST_F(DialogSetup, ChoiceListsAddTheirItemsAtTheEnd) {
  struct Case {
    uint32_t kind;
    std::vector<std::string> items;
  } cases[] = {
      {0, {"Low", "Middle", "High"}},
      {1, {"PUT", "OR", "AND", "XOR"}},
      {2, {"PUT", "OR", "AND", "XOR", "PUT2"}},
      {3, {"None", "90deg", "180deg", "270deg"}},
      {4, {"x1", "x2", "x4", "x8", "x16"}},
      {5, {"x1", "x2", "x4", "x8", "x16", "Half"}},
      {6, {"x1", "x2"}},
      {7, {"x1", "x2", "Half"}},
  };
  plat::Control& combo = d.Item(kCombo);  // a sorted combo still keeps the list's order
  for (const auto& c : cases) {
    // The helper adds to what is there, so the list is emptied before each kind. Sorted insertion
    // would turn the first list into High, Low, Middle.
    combo.ResetContent();
    EXPECT_EQ(AddChoiceItems(c.kind, combo), 1);
    std::vector<std::string> got;
    for (const auto& item : combo.items()) got.push_back(item.text);
    EXPECT_EQ(got, c.items) << c.kind;
  }
  combo.ResetContent();
  // An unknown kind fails and leaves the list empty.
  EXPECT_EQ(AddChoiceItems(8, combo), 0);
  EXPECT_EQ(combo.count(), 0);
}

TEST_F(DialogSetup, FreeTimerTakesTheFirstFreeIdOrShowsE238) {
  plat::Window w;
  EXPECT_EQ(SetFreeTimer(w, 100), 1u);
  EXPECT_EQ(SetFreeTimer(w, 1000), 2u);
  // Id 1 is free again while 2 is in use, so the next timer gets 1 and not 3.
  w.KillTimer(1);
  EXPECT_EQ(SetFreeTimer(w, 200), 1u);
  EXPECT_TRUE(ui.boxes.shown().empty());
  // With room for three timers, id 3 still succeeds. The fourth request gets 0 and brings up the
  // single message box.
  ui.SetTimerCapacity(3);
  EXPECT_EQ(SetFreeTimer(w, 2000), 3u);
  EXPECT_EQ(SetFreeTimer(w, 2000), 0u);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.last().box.text,
            "E238: Timer cannot be used.\n\nExplanation: timer function being provided by operation system "
            "(windows) cannot be used. other application used out all of the time of computer possibly. close "
            "application and restart windows please.");
  EXPECT_EQ(ui.boxes.last().box.icon, plat::BoxIcon::Exclamation);
}

TEST_F(DialogSetup, AllTimerIdsInUseShowE238) {
  plat::Window w;
  // Takes the ids 1 to 255 directly, so the search finds none free and reports the same way as a
  // refused timer.
  for (uint32_t id = 1; id <= 255; ++id) ASSERT_TRUE(w.SetTimer(id, 100));
  EXPECT_EQ(SetFreeTimer(w, 100), 0u);
  EXPECT_EQ(ui.boxes.shown().size(), 1u);
}

TEST_F(DialogSetup, FailedCheckShowsTheE200Pair) {
  // The general E200 message comes first, then a blank line and the reason passed in.
  plat::ReportInvalidInput(msg::NameInvalid);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.last().box.text, "E200: Invalid input value.\n\nName invalid.");
}

}  // namespace
