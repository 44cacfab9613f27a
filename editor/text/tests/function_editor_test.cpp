/*
 * Checks the function editor dialog together with its Open and Save list dialogs. The fixture
 * supplies the project's functions, two at the start, the stored list states and a fake grammar
 * check whose result each test presets. A typical test types into the body, queues what the user
 * does in the modal list, clicks a button of dlg, and then looks at what reached the fake, what
 * project.functions holds and which message boxes appeared. The modal handlers and box answers
 * must be queued before the click that opens them.
 */
#include "editor/text/function_editor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editor/res/control_ids.h"
#include "editor/text/function_dialogs.h"
#include "platform/ui/backend.h"
#include "platform/ui/view.h"
#include "editor/text/tests/text_fixture.h"

namespace {

namespace nf = ctl::NewFunction;
namespace fl = ctl::OpenFunction;

constexpr plat::CtrlId kBody = nf::Body;
constexpr plat::CtrlId kComment = nf::Comment;
constexpr plat::CtrlId kPosition = nf::CaretPosition;

class FunctionEditor : public TextTest {
 protected:
  // Types as a user would: the text goes in at the caret and replaces a selection.
  void Type(const std::string& text) { dlg.UserType(kBody, text); }
  CDlgNewFunction dlg;
};

TEST_F(FunctionEditor, OpenListsFunctionsSortedAndGivesTheChosenIndex) {
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    plat::Control& list = d.Item(fl::Functions);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.RowText(0, 0), "FUNCTION ABS%(A%)");
    EXPECT_EQ(list.RowText(0, 1), "Standard");
    EXPECT_EQ(list.RowText(1, 1), "User");
    EXPECT_EQ(d.Item(fl::StatusLine).text(), "Exist 2 functions.");
    // OK stays disabled until a row is selected.
    EXPECT_FALSE(d.Item(1).enabled());
    d.UserColumnClick(fl::Functions, 0);  // the first click sorts descending
    EXPECT_EQ(list.RowText(0, 0), "FUNCTION TWICE%(A%)");
    d.UserSelect(fl::Functions, 0);
    EXPECT_TRUE(d.Item(1).enabled());
    d.UserClick(1);
  });
  CDlgOpenFunction open;
  EXPECT_EQ(open.DoModal(), plat::kIdOk);
  // The index is the function's place in the project, not its row: after the descending sort
  // TWICE% is in row 0 but has index 1.
  EXPECT_EQ(open.chosenIndex, 1);
  ASSERT_EQ(states.count(248), 1u);
  EXPECT_EQ(states[248].column, 0);
  EXPECT_EQ(states[248].order, 0);  // descending, as shown
}

// A function's text and declaration are kept in the code page: the list's rows and the opened
// function's comment field show them in UTF-8.
TEST_F(FunctionEditor, JapaneseFunctionTextsShowInUtf8) {
  // FUNCTION 表示%(A%)
  const std::string name = "\x95\x5C\x8E\xA6%";
  // Stored as code page bytes. The second byte of the first character is 0x5C, the same value as
  // an ASCII backslash, so handling the text byte by byte before converting it could damage the
  // name.
  project.functions.Append("FUNCTION " + name + "(A%)\r\nEND FUNCTION\r\n", 1, name + ", 1, 0, 1, 0");
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    plat::Control& list = d.Item(fl::Functions);
    ASSERT_EQ(list.rowCount(), 3);
    // The new function is the third one and sorts last, so it is found in row 2.
    EXPECT_EQ(list.RowText(2, 0), "FUNCTION 表示%(A%)");
    EXPECT_EQ(list.RowText(2, 2).rfind("表示%", 0), 0u) << list.RowText(2, 2);
    d.UserSelect(fl::Functions, 2);
    d.UserClick(1);
  });
  plat::OpenDialog open(dlg);
  dlg.UserClick(nf::Open);
  EXPECT_EQ(dlg.Item(kBody).text().rfind("FUNCTION 表示%(A%)", 0), 0u);
  EXPECT_EQ(dlg.Item(kComment).text().rfind("表示%", 0), 0u) << dlg.Item(kComment).text();
}

TEST_F(FunctionEditor, OpenRestoresTheStoredSortAndSaveWritesNone) {
  // The stored state names column 1 with order 0, which puts "User" above "Standard". Clicking the
  // same column then reverses the order.
  states[248] = ListViewState{248, 1, 0, 0};  // by type, descending: the user functions first
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(fl::Functions).RowText(0, 1), "User");
    d.UserColumnClick(fl::Functions, 1);  // the flag was set to the inverse: ascending now
    EXPECT_EQ(d.Item(fl::Functions).RowText(0, 1), "Standard");
  });
  CDlgOpenFunction open;
  EXPECT_EQ(open.DoModal(), plat::kIdCancel);
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::SaveFunction::Functions).RowText(0, 1), "Standard");  // no stored state: by function
    d.UserClick(2);
  });
  CDlgSaveFunction save("", "");
  EXPECT_EQ(save.DoModal(), plat::kIdCancel);
  // The Save list neither reads the state of the Open list nor adds one of its own.
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(FunctionEditor, SimpleDisplayFollowsTheSettingAndIsWrittenBack) {
  brief = 1;
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(fl::Functions).style() & plat::style::kListViewMask, plat::style::kSmallIcon);
    d.UserClick(fl::SimpleDisplay);
    EXPECT_EQ(d.Item(fl::Functions).style() & plat::style::kListViewMask, plat::style::kReport);
  });
  CDlgOpenFunction open;
  open.DoModal();
  // The setting is written back when the dialog ends: it opened with small icons for 1, and the
  // click on the check box switched it to 0.
  EXPECT_EQ(brief, 0);
}

TEST_F(FunctionEditor, SavingANewFunctionChecksTheGrammarAndAppends) {
  plat::OpenDialog open(dlg);
  // The name and argument count are what the fake reports for the text; they are not parsed from
  // what is typed below.
  fake().name = "HALF%";
  fake().argumentCount = 1;
  Type("FUNCTION HALF%(A%)");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  dlg.UserClick(nf::Save);
  EXPECT_EQ(fake().calls, 1);
  EXPECT_EQ(fake().body, "FUNCTION HALF%(A%)\r\n");  // the line end is appended
  EXPECT_EQ(fake().log, folder + "OBJ/COMPILE.ERR");
  ASSERT_EQ(project.functions.GetCount(), 3);
  EXPECT_STREQ(project.functions.GetHeaderAt(2), "HALF%, 1, 0, 1, 0");
  // The project had two functions, so the appended one gets index 2, and the editor now refers to
  // it.
  EXPECT_EQ(dlg.functionIndex(), 2);
  EXPECT_FALSE(dlg.Item(kBody).modified());
  EXPECT_EQ(dlg.Item(kComment).text(), "");  // a save never changes the comment
  EXPECT_TRUE(ui.boxes.shown().empty());
  // Saving it again asks before overwriting it.
  Type(" ");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  ui.boxes.QueueAnswer(plat::kIdOk);
  dlg.UserClick(nf::Save);
  EXPECT_EQ(ui.boxes.last().box.text, "The specified function has already existed.overwrite ?");
  EXPECT_EQ(project.functions.GetCount(), 3);
}

TEST_F(FunctionEditor, AGrammarErrorShowsE234AndStoresTheFunctionWithoutDeclaration) {
  plat::OpenDialog open(dlg);
  // Result 0 stands for a failed grammar check. The function is kept all the same, with an empty
  // declaration, so that the user's text is not lost.
  fake().result = 0;
  fake().name = "BAD%";
  Type("FUNCTION BAD%(\r\nEND FUNCTION\r\n");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  dlg.UserClick(nf::Save);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);  // no overwrite question: an empty declaration matches nothing
  EXPECT_NE(ui.boxes.last().box.text.find("E234: Grammar of function error."), std::string::npos);
  ASSERT_EQ(project.functions.GetCount(), 3);
  EXPECT_STREQ(project.functions.GetHeaderAt(2), "");
}

TEST_F(FunctionEditor, AStandardFunctionsNameShowsE233AndStoresNothing) {
  plat::OpenDialog open(dlg);
  // ABS% is one of the project's standard functions, so the name clashes. The text stays in the
  // editor and still counts as modified.
  fake().name = "ABS%";
  Type("FUNCTION ABS%(A%)\r\nEND FUNCTION\r\n");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  dlg.UserClick(nf::Save);
  EXPECT_NE(ui.boxes.last().box.text.find("E233: Exist standard function with the same name already."),
            std::string::npos);
  EXPECT_EQ(project.functions.GetCount(), 2);
  EXPECT_TRUE(dlg.Item(kBody).modified());
}

TEST_F(FunctionEditor, AnInvalidDeclarationRefusesTheSaveWithE234) {
  plat::OpenDialog open(dlg);
  // Here the check itself does not fail, but 21 arguments make the declaration invalid. Unlike a
  // grammar error this stores nothing: the count stays at 2.
  fake().argumentCount = 21;
  fake().name = "MANY";
  Type("FUNCTION MANY()\r\n");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  dlg.UserClick(nf::Save);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.last().box.text.find("E234: Grammar of function error."), std::string::npos);
  EXPECT_EQ(project.functions.GetCount(), 2);
  EXPECT_TRUE(dlg.Item(kBody).modified());
}

TEST_F(FunctionEditor, BodyLineEndRules) {
  struct Case {
    const char* typed;
    // A text of one character is passed on unchanged, a longer one gets a line end unless it has
    // one, and a line end alone counts as an empty body.
    const char* stored;
  } cases[] = {{"X", "X"}, {"XY", "XY\r\n"}, {"XY\r\n", "XY\r\n"}, {"\r\n", ""}};
  for (const auto& c : cases) {
    // A new editor for each case, so that no opened function or modified flag carries over from
    // the one before.
    CDlgNewFunction editor;
    plat::OpenDialog open(editor);
    editor.UserType(kBody, c.typed);
    ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
    editor.UserClick(nf::Save);
    EXPECT_EQ(fake().body.empty() && fake().calls == 0 ? "" : fake().body, std::string(c.stored)) << c.typed;
    // The fake and the function list are emptied as well; otherwise a function stored by one case
    // could bring up the overwrite question in the next.
    fake() = {};
    project.functions.Clear();
  }
}

TEST_F(FunctionEditor, OpenedStandardFunctionCannotBeSavedAndSeparatorIsRefused) {
  plat::OpenDialog open(dlg);
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    d.UserSelect(fl::Functions, 0);  // ABS%, standard
    d.UserClick(1);
  });
  dlg.UserClick(nf::Open);
  // Flag 0 marks a standard function, which the editor shows but refuses to save with E201.
  EXPECT_EQ(dlg.functionFlag(), 0);
  EXPECT_EQ(dlg.Item(kComment).text().substr(0, 4), "ABS%");
  dlg.UserClick(nf::Save);
  EXPECT_EQ(ui.boxes.last().box.text.substr(0, 5), "E201:");
  dlg.UserClick(nf::New);
  // The second line is a separator that a function's text may not contain. The save is refused
  // before the grammar check, so the fake counts no call.
  Type("A\r\n<******>------------------------\r\n");
  dlg.UserClick(nf::Save);
  EXPECT_NE(ui.boxes.last().box.text.find("Contain invalid Text(<******>------------------------)"),
            std::string::npos);
  EXPECT_EQ(fake().calls, 0);
}

TEST_F(FunctionEditor, OpeningOverChangesAsksAfterTheChoice) {
  plat::OpenDialog open(dlg);
  Type("changed");
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    d.UserSelect(fl::Functions, 1);
    d.UserClick(1);
  });
  // The question comes after a function was chosen. Cancel drops the choice and leaves the typed
  // text in place.
  ui.boxes.QueueAnswer(plat::kIdCancel);
  dlg.UserClick(nf::Open);
  EXPECT_EQ(ui.boxes.last().box.text, "Function being edited will be destroyed, continue ?");
  EXPECT_EQ(dlg.Item(kBody).text(), "changed");
}

TEST_F(FunctionEditor, SavingAnEmptyBodyDeletesTheOpenedFunction) {
  plat::OpenDialog open(dlg);
  ui.OnModal(ctl::dlg::OpenFunction, [](plat::Dialog& d) {
    d.UserSelect(fl::Functions, 1);  // TWICE%
    d.UserClick(1);
  });
  dlg.UserClick(nf::Open);
  // An emptied body with a function open means deletion. After the confirmation one of the two
  // functions is left, and index -1 says that none is open.
  dlg.UserSetText(kBody, "");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  ui.boxes.QueueAnswer(plat::kIdOk);
  dlg.UserClick(nf::Save);
  EXPECT_EQ(ui.boxes.last().box.text, "Function will be deleted, continue ?");
  EXPECT_EQ(project.functions.GetCount(), 1);
  EXPECT_EQ(dlg.functionIndex(), -1);
  EXPECT_EQ(dlg.Item(kComment).text(), "This function cannot be used.");
}

TEST_F(FunctionEditor, PositionAndErrorPane) {
  plat::OpenDialog open(dlg);
  Type("AB\r\nCDE");
  // The position is refreshed by a timer, so the clock has to be moved on before the pane is read.
  ui.Advance(200);
  // Lines and columns count from 1: three characters stand before the caret on the second line,
  // which gives column 4.
  EXPECT_EQ(dlg.Item(kPosition).text(), "   2,   4");
  // The column counts the code page's positions: 能力表示 ソフト is 15 of them, 22 bytes in UTF-8.
  Type("\r\n\xe8\x83\xbd\xe5\x8a\x9b\xe8\xa1\xa8\xe7\xa4\xba \xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88");
  ui.Advance(200);
  // Four characters of two positions, a space and three more characters of two positions make 8 +
  // 1 + 6 = 15, so the caret is in column 16.
  EXPECT_EQ(dlg.Item(kPosition).text(), "   3,  16");
  // With a selection there is no single caret position to show.
  dlg.Item(kBody).SetSel(0, 2);
  ui.Advance(200);
  EXPECT_EQ(dlg.Item(kPosition).text(), "Operating");
  // The pane shows the log of the last check, or "No error." without one.
  dlg.UserClick(nf::ErrorPane);
  EXPECT_TRUE(dlg.Item(nf::Errors).visible());
  EXPECT_EQ(dlg.Item(nf::Errors).text(), "No error.");
  // The pane takes its room from the body, which has to end above it.
  EXPECT_LT(dlg.Item(kBody).pos().bottom, dlg.Item(nf::Errors).pos().top);
  dlg.UserClick(nf::ErrorPane);
  std::ofstream(folder + "OBJ/COMPILE.ERR") << "Screen[FUNCTION].Parts[] Line[2] : Z-BASIC description error(EC006)\n";
  // The log is read when the pane is shown, so it was closed before the file was written and is
  // opened again here.
  dlg.UserClick(nf::ErrorPane);
  EXPECT_EQ(dlg.Item(nf::Errors).text(), "Screen[FUNCTION].Parts[] Line[2] : Z-BASIC description error(EC006)\n");
  dlg.UserClick(nf::ErrorPane);
  EXPECT_FALSE(dlg.Item(nf::Errors).visible());
  // Hiding the pane gives its room back to the body.
  EXPECT_EQ(dlg.Item(kBody).pos().bottom, dlg.Item(nf::Errors).pos().bottom);
}

TEST_F(FunctionEditor, TabTypesATabInFrontOfTheSelection) {
  plat::OpenDialog open(dlg);
  Type("AB");
  // "B" is selected. The tab goes in at 1 and "B" is kept, where typing a character would have
  // replaced it; the caret ends behind the tab, at 2.
  dlg.Item(kBody).SetSel(1, 2);
  EXPECT_TRUE(dlg.UserKeyDown(plat::vk::kTab));
  EXPECT_EQ(dlg.Item(kBody).text(), "A\tB");
  EXPECT_EQ(dlg.Item(kBody).selStart(), 2);
}

}  // namespace

namespace {

TEST_F(FunctionEditor, TheSettingsFontTabsAndTheCodePage) {
  plat::Font font;
  font.height = 15;
  font.face = "Courier";
  // The lambda captures the font by value, so it does not depend on the local variable.
  GetTextEnvironment().systemFont = [font] { return font; };
  plat::OpenDialog open(dlg);
  for (plat::CtrlId id : {kBody, kPosition}) {
    ASSERT_TRUE(dlg.Item(id).font().has_value()) << id;
    EXPECT_EQ(*dlg.Item(id).font(), font) << id;
  }
  // One stop every 16 dialog units.
  const int step = plat::CurrentUi().DialogUnitsToPixels(plat::Size{16, 0}).cx;
  ASSERT_FALSE(dlg.Item(kBody).tabStops().empty());
  // The stops are distances from the left edge and not from one another, so the second is twice
  // the first.
  EXPECT_EQ(dlg.Item(kBody).tabStops()[0], step);
  EXPECT_EQ(dlg.Item(kBody).tabStops()[1], 2 * step);
  // Japanese comments are saved in the code page; a character it lacks is refused.
  fake().name = "HALF%";
  // The four bytes at the end are an emoji, which the Japanese code page does not have. The save
  // is refused before the grammar check, and the Save dialog is not needed.
  Type("FUNCTION HALF%(A%) ' \xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97\r\nEND FUNCTION\r\n\xF0\x9F\x98\x80");
  dlg.UserClick(nf::Save);
  EXPECT_EQ(fake().calls, 0);
  EXPECT_NE(ui.boxes.last().box.text.find("cannot be stored"), std::string::npos);
  // Selects the whole text, so that the typing below replaces it, emoji included.
  dlg.Item(kBody).SetSel(0, -1);
  Type("FUNCTION HALF%(A%) ' \xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97\r\nEND FUNCTION\r\n");
  ui.OnModal(ctl::dlg::SaveFunction, [](plat::Dialog& d) { d.UserClick(1); });
  dlg.UserClick(nf::Save);
  // The three katakana reach the check as two bytes each, 6 in place of the 9 they take in UTF-8;
  // the ASCII around them is unchanged.
  EXPECT_EQ(fake().body, "FUNCTION HALF%(A%) ' \x83\x7C\x83\x93\x83\x76\r\nEND FUNCTION\r\n");
  ASSERT_EQ(project.functions.GetCount(), 3);
}

}  // namespace
