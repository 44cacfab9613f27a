/*
 * Checks searching and replacing, from the bare range search up to the modal Find and Replace
 * dialogs, with a headless "Program" dialog as the edited window. FindInRange, FindNext and
 * ReplaceAll are called directly, while the dialog tests pass a FindHost to the Run functions.
 * Those calls block until the dialog ends, so the user's actions are queued beforehand with
 * ui.OnModal, and handlers for one template are used in the order queued. Results are read from
 * the edit control, dlg.findState() and the message boxes collected in ui.boxes.
 */
#include "editor/text/find_replace.h"

#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/res/control_ids.h"
#include "editor/text/program_dialog.h"

namespace {

namespace fd = ctl::Find;
namespace fg = ctl::Finding;
namespace rp = ctl::Replace;
namespace rg = ctl::Replacing;

class FindReplace : public HeadlessTest {
 protected:
  // A "Program" dialog holding the text, the caret at the position.
  void Open(const std::string& text, int caret) {
    // Set before the dialog opens, because opening is what brings the text into the control; the
    // caret can be placed only afterwards.
    dlg.programText = text;
    open = std::make_unique<plat::OpenDialog>(dlg);
    edit().SetSel(caret, caret);
  }
  plat::Control& edit() { return dlg.Item(ctl::ProgramEditor::Text); }
  FindHost Host() {
    // refreshPosition and focusEdit stay empty, so these tests also require the find code to cope
    // with a host that has no callbacks.
    FindHost h;
    h.window = &dlg;
    h.edit = ctl::ProgramEditor::Text;
    h.state = &dlg.findState();
    return h;
  }
  CDlgProgram dlg;
  // Declared after dlg so that it is destroyed first, while the dialog it refers to still exists.
  std::unique_ptr<plat::OpenDialog> open;
};

TEST(FindInRange, KnownAnswers) {
  // expected is the offset of the first match that lies wholly between from and to, or -1.
  // Starting at 1 in "abc ABC" passes over the match at 0 and gives 4. In "abc_1 abc" the
  // underscore continues the word, so the whole-word match is the one at 6.
  struct Case {
    const char* text;
    int from, to;
    const char* what;
    bool matchCase, wholeWord;
    int expected;
  } cases[] = {
      {"abc ABC", 0, 7, "ABC", false, false, 0},
      {"abc ABC", 0, 7, "ABC", true, false, 4},
      {"abc ABC", 1, 7, "abc", false, false, 4},
      {"abc ABC", 0, 6, "ABC", true, false, -1},  // the range ends inside the match
      {"xabc abc", 0, 8, "abc", false, true, 5},  // "xabc" is not the whole word
      {"abc_1 abc", 0, 9, "abc", false, true, 6},
      {"a%=abc%", 0, 7, "abc", false, true, 3},   // punctuation ends a word
      {"abc", 0, 3, "", false, false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindInRange(c.text, c.from, c.to, c.what, c.matchCase, c.wholeWord), c.expected) << c.text << "/" << c.what;
  }
}

TEST_F(FindReplace, ForwardSearchStartsAtTheSelectionEndAndNeverWraps) {
  Open("abc abc", 1);  // caret inside the first word
  // From the caret at 1 the next full match is at 4 and becomes the selection 4 to 7. The second
  // search starts at 7 and finds nothing. The backward one looks before 4 and finds the match at
  // 0.
  EXPECT_EQ(FindNext(edit(), "abc", true, false, false), 4);
  EXPECT_EQ(edit().selStart(), 4);
  EXPECT_EQ(edit().selEnd(), 7);
  EXPECT_EQ(FindNext(edit(), "abc", true, false, false), -1);
  EXPECT_EQ(edit().selStart(), 4);  // unchanged
  EXPECT_EQ(FindNext(edit(), "abc", false, false, false), 0);
}

TEST_F(FindReplace, BackwardSearchTakesTheLastMatchEndingBeforeTheSelection) {
  Open("aaaa", 4);
  // Matches are counted from the start of the text without overlap, which gives 0 and 2. After the
  // first hit the selection starts at 2, so the next search sees just the leading "aa"; after that
  // nothing is left in front.
  EXPECT_EQ(FindNext(edit(), "aa", false, false, false), 2);  // 0-2 then 2-4; 1-3 never
  EXPECT_EQ(FindNext(edit(), "aa", false, false, false), 0);
  EXPECT_EQ(FindNext(edit(), "aa", false, false, false), -1);
}

TEST_F(FindReplace, ReplaceAllDoesNotSearchTheReplacementAgainAndCannotBeUndone) {
  Open("aaa", 0);
  // Three matches become six letters. Had the inserted "aa" been searched again, the replacing
  // would never end.
  EXPECT_EQ(ReplaceAll(edit(), "a", "aa", false, false), 3);
  EXPECT_EQ(edit().text(), "aaaaaa");
  EXPECT_FALSE(edit().CanUndo());
  EXPECT_EQ(ReplaceAll(edit(), "b", "x", false, false), 0);
}

TEST_F(FindReplace, FindDialogKeepsHistoryAndOptions) {
  Open("Alpha beta alpha", 0);
  FindHost host = Host();
  ui.OnModal(ctl::dlg::Find, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(fd::FindText).text(), "");
    EXPECT_EQ(d.Item(fd::FindText).limit(), 32u);
    d.UserSetText(fd::FindText, "alpha");
    d.UserClick(fd::FindWord);
    d.UserClick(fd::FindOk);
  });
  EXPECT_EQ(RunFindDialog(host), fd::FindOk);
  ui.OnModal(ctl::dlg::Find, [](plat::Dialog& d) {
    // The field opens with the newest history entry, so the handler can confirm without typing.
    // That confirmation stores "alpha" a second time.
    EXPECT_EQ(d.Item(fd::FindText).text(), "alpha");  // history entry 0
    EXPECT_EQ(d.Item(fd::FindWord).check(), 1);
    d.UserClick(fd::FindOk);
  });
  EXPECT_EQ(RunFindDialog(host), fd::FindOk);
  // A reference into the dialog, so the later checks see the state as it is then.
  const FindReplaceState& st = dlg.findState();
  EXPECT_EQ(st.findHistory[0], "alpha");
  EXPECT_EQ(st.findHistory[1], "alpha");  // listed twice, never merged
  EXPECT_EQ(st.wholeWord, 1);
  // An empty text is a cancel: nothing changes.
  ui.OnModal(ctl::dlg::Find, [](plat::Dialog& d) {
    d.UserSetText(fd::FindText, "");
    d.UserClick(fd::FindOk);
  });
  EXPECT_EQ(RunFindDialog(host), 2);
  // Had the empty text been stored, the entries would have moved down and this one would hold
  // "alpha".
  EXPECT_EQ(st.findHistory[2], "");
}

TEST_F(FindReplace, ReplaceDialogClearsWholeWordForTheNextFind) {
  Open("abc", 0);
  FindHost host = Host();
  // The option is switched on beforehand; the Replace dialog hides its check box, yet ends with
  // the option at 0.
  dlg.findState().wholeWord = 1;
  ui.OnModal(ctl::dlg::Replace, [](plat::Dialog& d) {
    EXPECT_FALSE(d.Item(rp::FindWord).visible());
    d.UserSetText(rp::FindText, "a");
    d.UserClick(rp::Backward);
    d.UserClick(rp::FindOk);
  });
  EXPECT_EQ(RunReplaceDialog(host), rp::FindOk);
  EXPECT_EQ(dlg.findState().wholeWord, 0);
  EXPECT_EQ(dlg.findState().forward, 0);
  EXPECT_EQ(dlg.findState().replaceHistory[0], "");  // an empty replacement is stored too
}

TEST_F(FindReplace, FindCommandStopsAtTheEndWithoutWrapping) {
  // Position 5 is the end of the text, so a forward search has nothing left to look at.
  Open("x abc", 5);
  FindHost host = Host();
  ui.OnModal(ctl::dlg::Find, [](plat::Dialog& d) {
    d.UserSetText(fd::FindText, "abc");
    d.UserClick(fd::FindOk);
  });
  RunFindCommand(host);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.last().box.text, "Text did not be found.");
  // Backward finds it; "Finding" shows the text and is left at a new place.
  ui.OnModal(ctl::dlg::Find, [](plat::Dialog& d) {
    d.UserClick(fd::Backward);
    d.UserClick(fd::FindOk);
  });
  ui.OnModal(ctl::dlg::Finding, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(fg::Status).text(), "Finding 'abc'");
    d.MoveWindow(plat::Rect{10, 20, 300, 100});
    d.UserClick(2);
  });
  RunFindCommand(host);
  EXPECT_EQ(edit().selStart(), 2);
  // The place where the user left "Finding" is kept in the find state.
  EXPECT_EQ(dlg.findState().findingRect, (plat::Rect{10, 20, 300, 100}));
}

TEST_F(FindReplace, ReplaceCommandReplacesStepByStepAndAll) {
  Open("a b a b", 0);
  FindHost host = Host();
  ui.OnModal(ctl::dlg::Replace, [](plat::Dialog& d) {
    d.UserSetText(rp::FindText, "a");
    d.UserSetText(rp::ReplaceText, "xyz");
    d.UserClick(rp::FindOk);
  });
  // The first "a" at 0 becomes "xyz", which moves the next match from 4 to 6. Skipping that one
  // reaches the end of the text and brings up the message.
  ui.OnModal(ctl::dlg::Replacing,
             [](plat::Dialog& d) { d.UserClick(rg::ReplaceForwardAgain); });                    // replace and forward
  ui.OnModal(ctl::dlg::Replacing, [](plat::Dialog& d) { d.UserClick(rg::SkipForwardAgain); });  // skip and forward
  RunReplaceCommand(host);
  EXPECT_EQ(edit().text(), "xyz b a b");
  EXPECT_EQ(ui.boxes.last().box.text, "Text did not be found.");
  ui.OnModal(ctl::dlg::Replace, [](plat::Dialog& d) {
    d.UserSetText(rp::FindText, "b");
    d.UserSetText(rp::ReplaceText, "bb");
    d.UserClick(3);
  });
  // Replace all covers the whole text: the "b" at 4 lies before the last match shown at 6 and is
  // still replaced, which makes the count 2.
  RunReplaceCommand(host);
  EXPECT_EQ(edit().text(), "xyz bb a bb");
  EXPECT_EQ(ui.boxes.last().box.text, "2 have been replaced");
}

// Find, Tab, text, Replace all, as a user types it: Tab goes from the find field to the
// replacement field (not to the Set button or the drop-down arrow between them); a replacement
// left empty is asked about, and No leaves the text as it was with the dialog open.
TEST_F(FindReplace, ReplaceTabsFromFieldToFieldAndAsksBeforeReplacingWithNothing) {
  constexpr int kTab = 0x09;
  Open("a b a b", 0);
  FindHost host = Host();
  ui.OnModal(ctl::dlg::Replace, [this](plat::Dialog& d) {
    EXPECT_EQ(d.focus(), rp::FindText);
    d.UserSetText(rp::FindText, "a");
    EXPECT_TRUE(d.UserKeyDown(kTab));
    EXPECT_EQ(d.focus(), rp::ReplaceText);
    EXPECT_TRUE(d.UserKeyDown(kTab));
    EXPECT_EQ(d.focus(), rp::MatchCase);
    // Two steps back from the check box pass the replacement field and reach the find field, so
    // the order holds in both directions.
    EXPECT_TRUE(d.UserKeyDown(kTab, true));
    EXPECT_TRUE(d.UserKeyDown(kTab, true));
    EXPECT_EQ(d.focus(), rp::FindText);
    // The answer has to be queued before the click, since the box opens and closes within it.
    ui.boxes.QueueAnswer(plat::kIdNo);
    d.UserClick(rp::ReplaceAll);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.focus(), rp::ReplaceText);
    d.UserClick(plat::kIdCancel);
  });
  RunReplaceCommand(host);
  EXPECT_EQ(edit().text(), "a b a b");
  EXPECT_EQ(ui.boxes.last().box.text, "The replacement is empty: every match will be deleted. Replace all?");
  // The replacement is empty again, but this time the answer is Yes. Deleting "a " at 0 and at 4
  // turns "a b a b" into "b b".
  ui.OnModal(ctl::dlg::Replace, [this](plat::Dialog& d) {
    d.UserSetText(rp::FindText, "a ");
    ui.boxes.QueueAnswer(plat::kIdYes);
    d.UserClick(rp::ReplaceAll);
  });
  RunReplaceCommand(host);
  EXPECT_EQ(edit().text(), "b b");
}

TEST_F(FindReplace, SetButtonTypesTheTextWithTheOnScreenKeyboard) {
  Open("abc", 0);
  FindHost host = Host();
  ui.OnModal(ctl::dlg::Find, [this](plat::Dialog& d) {
    // Queued from inside the running Find dialog, because the keyboard opens on top of it while
    // the Set button's click is handled.
    ui.OnModal(ctl::dlg::Keyboard, [](plat::Dialog& k) {
      EXPECT_EQ(k.Item(ctl::Keyboard::Text).text(), "ab");  // the combo's text
      k.UserSetText(ctl::Keyboard::Text, "bc");
      k.UserClick(1);
    });
    d.UserSetText(fd::FindText, "ab");
    d.UserClick(fd::SetFind);
    // The keyboard's text replaces the field's "ab" and is not added to it; the focus then returns
    // to the field.
    EXPECT_EQ(d.Item(fd::FindText).text(), "bc");
    EXPECT_EQ(d.focus(), fd::FindText);
    d.UserClick(fd::FindOk);
  });
  EXPECT_EQ(RunFindDialog(host), fd::FindOk);
  EXPECT_EQ(dlg.findState().findHistory[0], "bc");
}

}  // namespace
