// The page input routines: what each passes to its input dialog, what the edit takes back, and
// the ending they share.
#include "editor/properties/page_input.h"

#include <gtest/gtest.h>

#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"

namespace {

// An edit and the button beside it, taken from a real page, so the routines run on controls of one
// dialog.
constexpr plat::CtrlId kEdit = ctl::SwitchOperationParameter::ValueOn,
                       kButton = ctl::SwitchOperationParameter::ValueOnTenKey;

// The button starts with the focus and the default style, as after a click, so a test can see the
// routine move the focus to the edit and take the style away.
class PageInput : public SheetTest {
 protected:
  PageInput() : page(qxres::Dialog(ctl::dlg::SwitchOperationParameter)), open(page) {
    page.Item(kButton).ModifyStyle(0, plat::style::kDefault);
    page.SetFocusTo(kButton);
  }
  plat::Control& Edit() { return page.Item(kEdit); }
  plat::Control& Button() { return page.Item(kButton); }
  // The edit's text after the ten-key pad ran with the keys (and OK).
  std::string TenKey(const std::string& start, std::vector<plat::CtrlId> keys) {
    // The dialog's script has to be queued before the routine runs, because EditNumberByTenKey
    // returns only when the modal pad has closed.
    Edit().SetText(start);
    ui.OnModal(ctl::dlg::TenKey, [keys](plat::Dialog& d) {
      for (plat::CtrlId k : keys) d.UserClick(k);
      d.UserClick(plat::kIdOk);
    });
    EditNumberByTenKey(Edit(), Button());
    return Edit().text();
  }

  plat::Dialog page;
  // Declared after page, so the page is still there when this is destroyed.
  plat::OpenDialog open;
};

TEST_F(PageInput, TenKeyStartsAtTheLeadingNumberAndTruncatesTowardZero) {
  // A text without a number starts the pad at 0; otherwise leading blanks are skipped and reading
  // stops at the first character that is no digit, so 12abc gives 12.
  EXPECT_EQ(TenKey("", {}), "0");
  EXPECT_EQ(TenKey("12abc", {}), "12");
  EXPECT_EQ(TenKey(" -40", {}), "-40");
  constexpr plat::CtrlId kClear = ctl::TenKey::ClearAll, k7 = ctl::TenKey::Digit7, k9 = ctl::TenKey::Digit9,
                         kPoint = ctl::TenKey::Point, kSign = ctl::TenKey::Sign;
  EXPECT_EQ(TenKey("5", {kClear, k7, kPoint, k9}), "7");
  // -7.9 becomes -7, where rounding down would give -8. The sign is pressed last and applies to
  // the whole number.
  EXPECT_EQ(TenKey("5", {kClear, k7, kPoint, k9, kSign}), "-7");
}

TEST_F(PageInput, CancelKeepsTheTextAndStillEndsAsOk) {
  Edit().SetText("31");
  ui.OnModal(ctl::dlg::TenKey, [](plat::Dialog& d) { d.UserClick(plat::kIdCancel); });
  EditNumberByTenKey(Edit(), Button());
  EXPECT_EQ(Edit().text(), "31");
  // Cancel only skips the writing back; the focus and the button's style end as they do after OK.
  EXPECT_EQ(page.focus(), kEdit);
  EXPECT_FALSE(Button().style() & plat::style::kDefault);
}

TEST_F(PageInput, KeyboardTakesAtMostFifteenCharacters) {
  Edit().SetText("D1");
  ui.OnModal(ctl::dlg::Keyboard, [](plat::Dialog& d) {
    auto& kb = static_cast<CDlgKeyboard&>(d);
    // Twenty keys go in behind D1, but only 13 fit before the limit of 15.
    for (int i = 0; i < 20; ++i) kb.InsertKeyText('X');
    d.UserClick(plat::kIdOk);
  });
  EditTextByKeyboard(Edit(), Button());
  EXPECT_EQ(Edit().text().size(), 15u);
  EXPECT_EQ(Edit().text().substr(0, 2), "D1");
  EXPECT_EQ(page.focus(), kEdit);
  EXPECT_FALSE(Button().style() & plat::style::kDefault);
}

TEST_F(PageInput, TextureBrowserGetsTheActiveDisplayAndFillsTheEdit) {
  int pitchSeen = 0;
  // These replace shared services; the SheetTest destructor resets them, so the lambdas holding
  // locals don't outlast the test.
  GetSheetServices().activeDisplay = [this] { return std::optional<ScreenDisplayInfo>(info); };
  GetSheetServices().selectTexture = [&](const ScreenDisplayInfo& d) {
    pitchSeen = d.cellPitch;
    return std::optional<std::string>("STEEL");
  };
  PickLibraryMember(Edit(), Button());
  EXPECT_EQ(Edit().text(), "STEEL");
  // 20 is the cell pitch of the fixture's info, which shows that the active display was passed on.
  EXPECT_EQ(pitchSeen, 20);
  EXPECT_EQ(page.focus(), kEdit);

  // An empty optional stands for a browser left without a choice, so the edit keeps STEEL.
  GetSheetServices().selectTexture = [](const ScreenDisplayInfo&) { return std::optional<std::string>(); };
  PickLibraryMember(Edit(), Button());
  EXPECT_EQ(Edit().text(), "STEEL");
  // A member's name comes in the code page and shows in UTF-8.
  GetSheetServices().selectTexture = [](const ScreenDisplayInfo&) {
    return std::optional<std::string>("\x92\x7C\x95\x5C");  // 竹表
  };
  PickLibraryMember(Edit(), Button());
  // Four bytes in the code page become two characters, which take six bytes in UTF-8.
  EXPECT_EQ(Edit().text(), "竹表");
}

}  // namespace
