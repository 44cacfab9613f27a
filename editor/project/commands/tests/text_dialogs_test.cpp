/*
 * Drives the open, save and edit dialogs for a project's texts as a user would, and checks both
 * the controls and the project data behind them. The texts and their registration numbers live in
 * app.proj, which the dialogs of one test share. Nested dialogs and message boxes are answered by
 * script: OnModal holds the handler for a dialog run with DoModal, and QueueAnswer holds answers
 * to questions in the order they will be asked. Both have to be set before the click that needs
 * them, because that click runs the whole exchange.
 */
#include "editor/project/commands/text_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "editor/project/tests/project_fixture.h"
#include "editor/res/control_ids.h"

namespace {

namespace sel = ctl::Text;

// Save Text and New Text both use 1017 for the name field and 1018 for the number field, so kName
// and kNumber serve either dialog.
constexpr plat::CtrlId kList = 1331, kName = 1017, kNumber = 1018, kEdit = 1014, kPosition = 1016;
constexpr plat::CtrlId kNew = 1005, kOpen = 1006, kSave = 1007, kDelete = 1008;
const char* const kE202 = "E202: Text cannot be saved. exceeds the max.";

class TextDialogs : public ProjectTest {
 protected:
  TextDialogs() { app.proj.name = "P"; }
  // Takes up all kSlots slots with names T00000, T00001 and so on. Put has to return 1 for each,
  // so a name that was refused stops the filling at once.
  void FillToTheLimit() {
    char name[16];
    for (int i = 0; i < TextList::kSlots; ++i) {
      std::snprintf(name, sizeof name, "T%05d", i);
      ASSERT_EQ(app.proj.texts.Put("x", name), 1);
    }
  }
  // Answers the next "Save Text" with a name and number.
  void AnswerSave(const std::string& name, const std::string& number) {
    // The strings are captured by value because the handler runs later, during the click on Save,
    // when the arguments of this call are gone.
    ui.OnModal(ctl::dlg::SaveText, [name, number](plat::Dialog& d) {
      d.UserSetText(kName, name);
      d.UserSetText(kNumber, number);
      d.UserClick(plat::kIdOk);
    });
  }
};

// LONG is registered under 7 and 3 and has 100 bytes, so its row must show the lower number, the
// full size and a text cut to 80.
TEST_F(TextDialogs, TheTextListShowsNameLowestNumberSizeAndTheTextCut) {
  std::string longText(100, 'a');
  app.proj.texts.Put(longText, "LONG");
  app.proj.texts.Put("hi", "alpha");
  app.proj.registrations.SetName("LONG", 7, kRegistrationText);
  app.proj.registrations.SetName("LONG", 3, kRegistrationText);
  CDlgSelectText dlg(app, 0);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.caption(), "Open Text");
  const plat::Control& list = dlg.Item(kList);
  ASSERT_EQ(list.rowCount(), 2);
  // "alpha" stands before "LONG", so the name order ignores case; compared by bytes, 'L' (76)
  // would come before 'a' (97).
  EXPECT_EQ(list.RowText(0, 0), "alpha");
  EXPECT_EQ(list.RowText(0, 1), "");
  EXPECT_EQ(list.RowText(0, 2), "2");
  EXPECT_EQ(list.RowText(1, 1), "3");
  EXPECT_EQ(list.RowText(1, 2), "100");
  EXPECT_EQ(list.RowText(1, 3), std::string(80, 'a'));
  EXPECT_EQ(dlg.Item(sel::StatusLine).text(), "Exist 2 Texts.");
  EXPECT_FALSE(dlg.Item(plat::kIdOk).enabled());
  dlg.UserColumnClick(kList, 0);  // the name's first click sorts descending
  EXPECT_EQ(list.RowText(0, 0), "LONG");
  dlg.UserColumnClick(kList, 2);  // the size's ascending
  EXPECT_EQ(list.RowText(0, 0), "alpha");
  dlg.UserColumnClick(kList, 2);
  EXPECT_EQ(list.RowText(0, 0), "LONG");
  dlg.UserSelect(kList, 0);
  EXPECT_TRUE(dlg.Item(plat::kIdOk).enabled());
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.chosenName, "LONG");
  // The size was clicked twice, first ascending and then descending, so the state kept on OK is
  // column 2 with order 0.
  EXPECT_EQ(app.states[150].column, 2);
  EXPECT_EQ(app.states[150].order, 0);
}

// A row is one line high: a text of several lines shows its first line and a mark that more follow.
TEST_F(TextDialogs, TheTextListShowsTheFirstLineOfALongerText) {
  app.proj.texts.Put("\x8c\x78\x95\xf1\r\nline 2\r\nline 3", "A");  // 警報 and two more lines
  app.proj.texts.Put("one line\r\n", "B");
  app.proj.texts.Put("\r\nsecond", "C");
  CDlgSelectText dlg(app, 0);
  plat::OpenDialog open(dlg);
  const plat::Control& list = dlg.Item(kList);
  ASSERT_EQ(list.rowCount(), 3);
  // The row text is UTF-8 although the project holds the code page: the two characters of the
  // first line, a blank and the ellipsis.
  EXPECT_EQ(list.RowText(0, 3), "\xe8\xad\xa6\xe5\xa0\xb1 \xe2\x80\xa6");
  // B ends with a line break but has nothing after it, so it gets no mark; C has an empty first
  // line and shows the mark alone.
  EXPECT_EQ(list.RowText(1, 3), "one line");
  EXPECT_EQ(list.RowText(2, 3), " \xe2\x80\xa6");
}

// HELD owns number 5 and MINE owns number 9, which gives the steps a number taken by another text
// and a text that already has another number.
TEST_F(TextDialogs, SaveTextChecksNameLimitAndNumbers) {
  app.textLimit = 1024;
  app.proj.texts.Put("t", "HELD");
  app.proj.registrations.SetName("HELD", 5, kRegistrationText);
  app.proj.texts.Put("t", "MINE");
  app.proj.registrations.SetName("MINE", 9, kRegistrationText);
  CDlgSaveText dlg(app, "MINE", 9);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kNumber).text(), "9");
  EXPECT_EQ(dlg.focus(), kName);
  // One dialog goes through all the steps and must stay open after each. A step names the last box
  // shown and the field that gets the focus back.
  struct Step {
    const char* name;
    const char* number;
    int answer;  // 0: no question expected
    const char* shown;
    plat::CtrlId focus;
  } steps[] = {
      {"A.B", "", 0, "E200: Invalid input value.\n\nName invalid.", kName},
      {"NEW", "1025", 0, "E200: Invalid input value.\n\nRegistration number is outside", kNumber},
      {"MINE", "", plat::kIdCancel, "Text with the specified name has already existed. overwrite ?", kName},
      {"NEW", "5", plat::kIdCancel, "The specified number has already been registered by another Text.replace ?", kNumber},
      {"MINE", "4", plat::kIdCancel, "The specified Text has already been registered by another number.reregister ?", kNumber},
  };
  for (const Step& s : steps) {
    dlg.UserSetText(kName, s.name);
    dlg.UserSetText(kNumber, s.number);
    if (s.answer) {
      // MINE with 4 meets two questions. The overwrite question comes first and needs OK, so that
      // the Cancel queued after it reaches the question about the other number. NEW with 5 has no
      // overwrite question, since that name is not in the list.
      if (std::string(s.name) == "MINE" && std::string(s.number) == "4") ui.boxes.QueueAnswer(plat::kIdOk);
      ui.boxes.QueueAnswer(s.answer);
    }
    dlg.UserClick(plat::kIdOk);
    EXPECT_TRUE(dlg.IsOpen()) << s.shown;
    EXPECT_EQ(ui.boxes.last().box.text, s.shown);
    EXPECT_EQ(dlg.focus(), s.focus) << s.shown;
  }
  dlg.UserSetText(kName, "NEW");
  // 1024 is the limit itself and is accepted, where 1025 was refused above. NEW is unused and 1024
  // has no holder, so no question comes up.
  dlg.UserSetText(kNumber, "1024");
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.chosenName, "NEW");
  EXPECT_EQ(dlg.chosenNumber, 1024u);
}

// Save Text refuses a new name when the slots are used up but still accepts an existing one, which
// needs no further slot. The editor's own check is stricter and stops before Save Text is opened.
TEST_F(TextDialogs, E202WhenTheListIsFull) {
  FillToTheLimit();
  {
    CDlgSaveText dlg(app, "", 0);
    plat::OpenDialog open(dlg);
    dlg.UserSetText(kName, "EXTRA");
    dlg.UserClick(plat::kIdOk);
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(ui.boxes.last().box.text, kE202);
    // An existing name may still be overwritten.
    dlg.UserSetText(kName, "T00001");
    ui.boxes.QueueAnswer(plat::kIdOk);
    dlg.UserClick(plat::kIdOk);
    EXPECT_EQ(dlg.result(), plat::kIdOk);
  }
  // "New Text" refuses to save at all, before asking for a name.
  CDlgNewText editor(app);
  plat::OpenDialog open(editor);
  editor.UserSetText(kEdit, "more");
  editor.UserClick(kSave);
  EXPECT_EQ(ui.boxes.last().box.text, kE202);
  // No modal run is recorded, so the refusal came before the editor ran its Save Text dialog.
  EXPECT_TRUE(ui.modalRuns().empty());
  EXPECT_EQ(app.proj.texts.GetCount(), TextList::kSlots);
}

// One editor goes through a whole session, and the steps build on each other: GREET is saved under
// 12, reopened from the list and then deleted by saving it empty.
TEST_F(TextDialogs, NewTextSavesOpensDeletesAndRefusesTheSeparator) {
  CDlgNewText editor(app);
  plat::OpenDialog open(editor);
  editor.UserSetText(kEdit, "line1\nline2");  // saved with the CR LF of the text file
  AnswerSave("GREET", "12");
  editor.UserClick(kSave);
  std::string text;
  ASSERT_EQ(app.proj.texts.GetText(text, "GREET"), 1);
  EXPECT_EQ(text, "line1\r\nline2");
  EXPECT_EQ(app.proj.registrations.Find("GREET", kRegistrationText), 12);
  EXPECT_EQ(editor.Item(kName).text(), "GREET");
  EXPECT_EQ(editor.Item(kNumber).text(), "12");
  EXPECT_FALSE(editor.Item(kEdit).modified());

  editor.UserSetText(kEdit, std::string("a\r\n") + kListSeparator + "\r\n");
  // No answer for Save Text is prepared here, because the separator is found before that dialog
  // would open.
  editor.UserClick(kSave);
  EXPECT_EQ(ui.boxes.last().box.text, std::string("E200: Invalid input value.\n\nContain invalid Text(") +
                                          kListSeparator + ") which cannot be used.");

  // NEW asks before the edited text is dropped.
  ui.boxes.QueueAnswer(plat::kIdOk);
  editor.UserClick(kNew);
  EXPECT_EQ(ui.boxes.last().box.text, "Text being edited will be destroyed, continue?");
  EXPECT_EQ(editor.Item(kEdit).text(), "");
  EXPECT_EQ(editor.Item(kName).text(), "");

  // GREET is the one text in the project at this point, so row 0 is GREET. NEW has left the editor
  // unmodified, so opening asks nothing.
  ui.OnModal(ctl::dlg::Text, [](plat::Dialog& d) {
    d.UserSelect(kList, 0);
    d.UserClick(plat::kIdOk);
  });
  editor.UserClick(kOpen);
  EXPECT_EQ(editor.Item(kEdit).text(), "line1\r\nline2");
  EXPECT_EQ(editor.Item(kNumber).text(), "12");

  // Saving an empty text deletes it and its registration.
  editor.UserSetText(kEdit, "");
  // Three replies are needed for one click: the name and number, then OK to overwrite because
  // GREET exists, then OK to delete because the text is empty.
  AnswerSave("GREET", "12");
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite
  ui.boxes.QueueAnswer(plat::kIdOk);  // delete
  editor.UserClick(kSave);
  EXPECT_EQ(ui.boxes.last().box.text, "Text will be deleted, continue ?");
  EXPECT_EQ(app.proj.texts.Find("GREET"), -1);
  EXPECT_EQ(app.proj.registrations.Find("GREET", kRegistrationText), 0);

  // DELETE removes the chosen text and every number it stood under, without a question.
  app.proj.texts.Put("x", "GONE");
  app.proj.registrations.SetName("GONE", 4, kRegistrationText);
  app.proj.registrations.SetName("GONE", 2, kRegistrationText);
  // GREET is gone by now, which makes GONE row 0. The caption tells this use of the list from the
  // one for opening.
  ui.OnModal(ctl::dlg::Text, [](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "Select Text");
    d.UserSelect(kList, 0);
    d.UserClick(plat::kIdOk);
  });
  // The count of boxes is taken before the click, so an added question or warning would show as a
  // difference.
  size_t boxes = ui.boxes.shown().size();
  editor.UserClick(kDelete);
  EXPECT_EQ(ui.boxes.shown().size(), boxes);
  EXPECT_EQ(app.proj.texts.Find("GONE"), -1);
  EXPECT_EQ(app.proj.registrations.Find("GONE", kRegistrationText), 0);
}

TEST_F(TextDialogs, SavingAnEmptyTextRemovesEveryNumberOfIt) {
  // Saved empty with the number field cleared, the text goes with the numbers that named it.
  app.proj.texts.Put("x", "GONE");
  app.proj.registrations.SetName("GONE", 4, kRegistrationText);
  app.proj.registrations.SetName("GONE", 2, kRegistrationText);
  CDlgNewText editor(app);
  plat::OpenDialog open(editor);
  editor.UserSetText(kEdit, "");
  // With the number left blank the dialog returns 0, so the removal has to find 2 and 4 by the
  // text's name and not by the number typed.
  AnswerSave("GONE", "");
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite
  ui.boxes.QueueAnswer(plat::kIdOk);  // delete
  editor.UserClick(kSave);
  EXPECT_EQ(ui.boxes.last().box.text, "Text will be deleted, continue ?");
  EXPECT_EQ(app.proj.texts.Find("GONE"), -1);
  EXPECT_EQ(app.proj.registrations.Find("GONE", kRegistrationText), 0);
}

TEST_F(TextDialogs, TabInsertsBlanksToTheNextMultipleOfFour) {
  CDlgNewText editor(app);
  plat::OpenDialog open(editor);
  // Blanks added are 4 minus the column modulo 4: at column 5 that is 3, and at column 4 it is a
  // full 4, never 0. In the cases with a line break the column restarts after it.
  struct Case {
    const char* text;
    int caret;
    const char* expected;
  } cases[] = {
      {"", 0, "    "},
      {"abcde", 5, "abcde   "},
      {"x\nabcd", 6, "x\nabcd    "},
      {"ab\nc", 4, "ab\nc   "},
      // A double-byte character takes two columns, as the text is stored.
      {"\xE3\x83\x9D", 3, "\xE3\x83\x9D  "},
  };
  for (const Case& c : cases) {
    plat::Control& edit = editor.Item(kEdit);
    // The caret is a byte offset into the UTF-8 text, so 3 stands behind the single three-byte
    // character of the last case.
    edit.SetText(c.text);
    edit.SetSel(c.caret, c.caret);
    editor.SetFocusTo(kEdit);
    EXPECT_TRUE(editor.UserKeyDown(9));
    EXPECT_EQ(edit.text(), c.expected) << c.text;
  }
}

TEST_F(TextDialogs, ThePositionShowsLineAndColumnOrOperating) {
  CDlgNewText editor(app);
  plat::OpenDialog open(editor);
  plat::Control& edit = editor.Item(kEdit);
  edit.SetText("ab\ncdef");
  edit.SetSel(6, 6);
  // Moving the caret changes no text, so the position is brought up to date by the editor's timer,
  // which needs 100 to pass.
  ui.Advance(100);
  // Offset 6 lies three letters into the second line, which starts at offset 3, and columns count
  // from 1, hence 4.
  EXPECT_EQ(editor.Item(kPosition).text(), "   2,   4");
  // A double-byte letter takes two columns, as the Tab key counts them: 竹竹 ends at column 5.
  edit.SetText("ab\n\xe7\xab\xb9\xe7\xab\xb9");
  edit.SetSel(9, 9);
  ui.Advance(100);
  EXPECT_EQ(editor.Item(kPosition).text(), "   2,   5");
  edit.SetSel(0, 2);
  ui.Advance(100);
  EXPECT_EQ(editor.Item(kPosition).text(), "Operating");
  // Closing with changes asks first; Cancel keeps the editor open.
  editor.UserSetText(kEdit, "changed");
  ui.boxes.QueueAnswer(plat::kIdCancel);
  editor.UserClick(plat::kIdOk);
  EXPECT_TRUE(editor.IsOpen());
}

// The settings' font shows the text; Japanese text is saved in the project's code page, and a
// character the code page lacks is refused.
TEST_F(TextDialogs, NewTextTakesTheSettingsFontAndTheCodePage) {
  app.settings().FontSysHeight = 18;
  app.settings().FontSysTypeFace = "Courier";
  app.proj.texts.Put("\x83\x5E\x83\x93\x83\x4E", "TANK");  // タンク
  CDlgNewText editor(app);
  plat::OpenDialog open(editor);
  // The position field shares the font of the text, so both are checked against the settings.
  for (plat::CtrlId id : {kEdit, kPosition}) {
    ASSERT_TRUE(editor.Item(id).font().has_value()) << id;
    EXPECT_EQ(editor.Item(id).font()->height, 18);
    EXPECT_EQ(editor.Item(id).font()->face, "Courier");
  }
  EXPECT_FALSE(editor.Item(kEdit).tabStops().empty());
  editor.UserSetText(kEdit, "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97\xF0\x9F\x98\x80");  // ポンプ and an emoji
  // The emoji has no place in the code page. No reply for Save Text is prepared, since the refusal
  // must come before it.
  editor.UserClick(kSave);
  EXPECT_NE(ui.boxes.last().box.text.find("cannot be stored"), std::string::npos);
  EXPECT_EQ(app.proj.texts.Find("PUMP"), -1);
  editor.UserSetText(kEdit, "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97");
  AnswerSave("PUMP", "");
  editor.UserClick(kSave);
  std::string text;
  ASSERT_EQ(app.proj.texts.GetText(text, "PUMP"), 1);
  // Stored, the three characters take two bytes each in the code page, where the edit held nine
  // bytes of UTF-8.
  EXPECT_EQ(text, "\x83\x7C\x83\x93\x83\x76");
  ui.OnModal(ctl::dlg::Text, [](plat::Dialog& d) {
    d.UserSelect(kList, 1);  // TANK, after PUMP
    d.UserClick(plat::kIdOk);
  });
  editor.UserClick(kOpen);
  EXPECT_EQ(editor.Item(kEdit).text(), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF");
}

}  // namespace
