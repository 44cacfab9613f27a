/*
 * Drives the on-screen keyboard dialog through simulated clicks and checks the text in its edit
 * field, the key labels, the result of OK and the cursor clip. Most tests open the dialog with
 * OpenDialog and inspect it while it is open. The OK test runs it modally, with a scripted handler
 * that clicks the keys.
 */
#include "editor/common/dialogs/keyboard.h"

#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace key = ctl::Keyboard;

class Keyboard : public HeadlessTest {};

constexpr plat::CtrlId kEdit = 1163, kQ = 1292, kM = 1317, kX = 1312, kCaps = 1332, kMtbl = 1331;

TEST_F(Keyboard, KeysTypeAtTheCaretUpToTheLimit) {
  CDlgKeyboard kb(0, 0, 0, 4, "ABC", false);
  plat::OpenDialog open(kb);
  plat::Control& edit = kb.Item(kEdit);
  EXPECT_EQ(edit.text(), "ABC");
  EXPECT_EQ(edit.limit(), 4u);
  EXPECT_EQ(edit.selStart(), 3);  // the caret after the initial text
  kb.UserClick(kMtbl);  // only the M fits
  EXPECT_EQ(edit.text(), "ABCM");
  kb.UserClick(key::Clear);
  EXPECT_EQ(edit.text(), "");
  kb.UserClick(key::DoubleZero);   // "00"
  kb.UserClick(key::Exclamation);  // !
  EXPECT_EQ(edit.text(), "00!");
  kb.UserClick(key::Backspace);  // BS
  EXPECT_EQ(edit.text(), "00");
  kb.UserClick(key::Quote);
  EXPECT_EQ(edit.text(), "00\"");
  // Clicking keys leaves the focus in the edit field, so the caret stays there for the next key.
  EXPECT_EQ(kb.focus(), kEdit);
}

TEST_F(Keyboard, CharacterGoesBeforeTheSelectionWhichStays) {
  CDlgKeyboard kb(0, 0, 0, 8, "ABCD", false);
  plat::OpenDialog open(kb);
  // Selects "BC". The X goes in at position 1 without replacing it; a replacement would give
  // "AXD".
  kb.Item(kEdit).SetSel(1, 3);
  kb.UserClick(kX);
  EXPECT_EQ(kb.Item(kEdit).text(), "AXBCD");
}

TEST_F(Keyboard, CapsSwitchesLettersAndSymbols) {
  // Without an initial text the field starts empty. The limit of 40 leaves room for the longest
  // sequence below, which has 31 characters.
  CDlgKeyboard kb(0, 0, 0, 40, nullptr, false);
  plat::OpenDialog open(kb);
  EXPECT_TRUE(kb.caps());
  EXPECT_EQ(kb.Item(kQ).text(), "Q");
  EXPECT_EQ(kb.Item(key::Minus).text(), "-");
  kb.UserClick(kCaps);
  EXPECT_EQ(kb.Item(kQ).text(), "q");
  EXPECT_EQ(kb.Item(kM).text(), "m");
  EXPECT_EQ(kb.Item(key::Minus).text(), "=");
  EXPECT_EQ(kb.Item(kMtbl).text(), "mtbl(");
  struct Case {
    plat::CtrlId key;
    const char* off;
  } symbols[] = {{1343, "="}, {1344, "~"}, {1345, "|"}, {1346, "`"},  {1347, "{"}, {1348, "+"},
                 {1349, "*"}, {1350, "}"}, {1351, "<"}, {1352, ">"}, {1353, "?"}, {1354, "_"}};
  std::string typed;
  // The expected text is built along with the clicks, so one comparison at the end covers the
  // twelve symbols and their order.
  for (const auto& s : symbols) {
    kb.UserClick(s.key);
    typed += s.off;
  }
  kb.UserClick(kQ);
  kb.UserClick(kMtbl);
  EXPECT_EQ(kb.Item(kEdit).text(), typed + "qmtbl(");
  kb.UserClick(kCaps);
  // Clears the field and puts the caret at the start, so that the text typed with caps on can be
  // compared by itself.
  kb.Item(kEdit).SetText("");
  kb.Item(kEdit).SetSel(0, 0);
  for (plat::CtrlId k = 1343; k <= 1354; ++k) kb.UserClick(k);
  EXPECT_EQ(kb.Item(kEdit).text(), "-^\\@[;:],./\\");
  for (plat::CtrlId k = 1318; k <= 1327; ++k) kb.UserClick(k);
  for (plat::CtrlId k = 1334; k <= 1342; ++k) kb.UserClick(k);
  EXPECT_EQ(kb.Item(kEdit).text(), "-^\\@[;:],./\\7894561230!\"#$%&'()");
}

TEST_F(Keyboard, OkWithATooLongTextGivesAnEmptyText) {
  // The handler has to be registered before DoModal, which runs it while the dialog is open.
  ui.OnModal(ctl::dlg::Keyboard, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  // Ten characters exceed the limit of eight. OK still closes the dialog with kIdOk, but the text
  // comes back empty instead of cut.
  CDlgKeyboard kb(0, 0, 0, 8, "ABCDEFGHIJ", false);
  EXPECT_EQ(kb.DoModal(), plat::kIdOk);
  EXPECT_EQ(kb.text, "");
  ui.OnModal(ctl::dlg::Keyboard, [](plat::Dialog& d) {
    d.UserClick(key::W);
    d.UserClick(plat::kIdOk);
  });
  CDlgKeyboard ok(0, 0, 0, 8, "AB", false);
  EXPECT_EQ(ok.DoModal(), plat::kIdOk);
  EXPECT_EQ(ok.text, "ABW");
}

TEST_F(Keyboard, ConfinesTheCursorWhileOpen) {
  ui.SetScreenClientArea(plat::Size{1024, 740});
  {
    // Alignment 1 puts the left edge at x = 1000, which leaves only 24 pixels before the screen's
    // right edge, so the window is shifted left.
    CDlgKeyboard kb(1000, 10, 1, 8, nullptr, true);
    plat::OpenDialog open(kb);
    const plat::Rect r = kb.windowRect();
    EXPECT_EQ(r.right, 1024);  // moved back inside the screen
    ASSERT_TRUE(ui.cursorClip().has_value());
    EXPECT_EQ(*ui.cursorClip(), r);
    // A moved window has to take the clip with it.
    kb.MoveWindow(plat::Rect{0, 0, r.Width(), r.Height()});
    EXPECT_EQ(*ui.cursorClip(), kb.windowRect());
  }
  // The inner block has closed the dialog, which must have released the cursor.
  EXPECT_FALSE(ui.cursorClip().has_value());
  CDlgKeyboard free(0, 0, 0, 8, nullptr, false);
  plat::OpenDialog open(free);
  EXPECT_FALSE(ui.cursorClip().has_value());
}

}  // namespace
