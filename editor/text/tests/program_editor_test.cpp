/*
 * Drives the program-text window and the modal program dialog without a real screen, then checks
 * what reaches the owning document, the frame and the message boxes. A window test links the
 * fixture's document to a window, edits through the text control, sends commands through the frame
 * and compares the document's stored program. A dialog test passes its text in and out through
 * programText. Answers to questions and handlers for modal dialogs have to be queued before the
 * action that needs them, because the dialog runs inside that call. Settings come from a shared
 * text environment, which a test changes before it opens the window or dialog.
 */
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/text/program_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/text/program_dialog.h"
#include "editor/text/tests/text_fixture.h"
#include "editor/res/res_tables.h"
#include "platform/ui/frame.h"
#include "platform/ui/view.h"

namespace {

constexpr plat::CtrlId kText = ctl::ProgramForm::Text;

class ProgramEditor : public TextTest {
 protected:
  // The hooks are put into env first and the whole of env is then copied into the shared
  // environment, so a hook added to env later has no effect until it is assigned again. Both hooks
  // capture this and write into pane.
  ProgramEditor() {
    frame.Create("Qx", plat::Rect{0, 0, 1000, 800});
    mdi.SetArea(plat::Size{900, 700}, plat::Point{10, 60});
    owner.kind = kDocScreen;
    owner.name = "MAIN";
    owner.content.program.SetText("CONF\r\nX% = 1\r\nEND CONF\r\n");
    env.setPositionText = [this](PositionFormat f, int line, int column) {
      // Operating carries no position, so line and column are dropped for that format.
      pane = f == PositionFormat::Operating ? "Operating" : std::to_string(line) + "," + std::to_string(column);
    };
    env.clearPositionText = [this] { pane = "(clear)"; };
    GetTextEnvironment() = env;
  }
  // Runs before the members are destroyed, so windows that a test left open go while mdi, frame
  // and owner still exist. DestroyWindow is used instead of CloseEditor, which could stop at the
  // save question.
  ~ProgramEditor() override {
    for (CEdWnd* w : OpenProgramWindows()) w->DestroyWindow();
    ReleaseClosedProgramWindows();
  }
  CEdWnd* Open() { return OpenProgramWindow(mdi, owner, plat::Rect{0, 0, 600, 400}); }
  plat::Control& Text(CEdWnd* w) { return w->view().Item(kText); }

  plat::FrameWindow frame;
  plat::MdiClient mdi{frame};
  CQxDoc owner;
  // Holds what the position hooks wrote last: "Operating", "line,column" or "(clear)".
  std::string pane;
};

TEST_F(ProgramEditor, OpensWithTheOwnersTextAndLinksIt) {
  CEdWnd* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w).text(), "CONF\r\nX% = 1\r\nEND CONF\r\n");
  EXPECT_FALSE(w->IsModified());
  // Bit 0 of flags and the editor pointer together form the link from the document to its window.
  // Closing has to undo both, which the close test checks.
  EXPECT_EQ(owner.content.program.flags & 1, 1);
  EXPECT_EQ(owner.content.program.editor, w);
  EXPECT_EQ(mdi.active(), w);
  EXPECT_EQ(w->view().document().kind, kDocProgram);
  // A second open shows W000 and activates the open one.
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(ui.boxes.last().box.text.substr(0, 5), "W000:");
  // The text fills the client area below the tool bar.
  EXPECT_GT(Text(w).pos().top, w->view().Item(CEdView::ToolButtonOf(cmd::Find)).pos().bottom);
  // With the tool bar gone the text control must move up to take its place, so its top becomes 0.
  w->ShowToolBar(false, false);
  EXPECT_EQ(Text(w).pos().top, 0);
}

// The frame shows the program menus while a program window is active and gets its own back
// when another child becomes active or the window closes.
TEST_F(ProgramEditor, TheActiveWindowBringsItsMenusAndKeys) {
  // Resource 128 supplies the frame's own menu and keys, while the program window brings the keys
  // of table 132. The frame's set has to be installed before the window opens, so that there is
  // something to give back.
  frame.SetMenu(qxres::Menu(128));
  frame.SetAccelerators(qxres::EditorResources().accelerators.at(128));
  const std::vector<plat::MenuItem> frameMenu = frame.menu();
  auto titles = [&] {
    std::vector<std::string> t;
    for (const plat::MenuItem& m : frame.menu()) t.push_back(m.text);
    return t;
  };
  CEdWnd* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Program(&B)", "Edit(&E)", "Project(&P)", "Tool(&T)", "Help(&H)"}));
  const std::vector<plat::MenuItem>& edit = frame.menu().at(1).items;
  EXPECT_TRUE(std::any_of(edit.begin(), edit.end(), [](const plat::MenuItem& m) { return m.id == cmd::FunctionLibrary; }));
  EXPECT_EQ(frame.accelerators().keys.size(), qxres::EditorResources().accelerators.at(132).keys.size());
  // Another child comes to the front: the frame's menus are back.
  plat::ChildFrame other;
  // A plain child without menus of its own is enough here: activating it must bring back what the
  // frame had before.
  ASSERT_TRUE(other.Create(mdi, "Screen", plat::Rect{0, 0, 300, 200}));
  ASSERT_TRUE(mdi.Activate(other));
  EXPECT_EQ(titles().front(), "Screen(&S)");
  EXPECT_EQ(frame.menu().size(), frameMenu.size());
  ASSERT_TRUE(mdi.Activate(*w));
  EXPECT_EQ(titles().front(), "Program(&B)");
  // The window is destroyed while it is the active one, so the menus have to come back on this
  // path as well, not just when the user switches to another child.
  w->DestroyWindow();
  ASSERT_TRUE(mdi.Activate(other));
  EXPECT_EQ(titles().front(), "Screen(&S)");
  EXPECT_EQ(frame.accelerators().keys.size(), qxres::EditorResources().accelerators.at(128).keys.size());
  other.DestroyWindow();
}

TEST_F(ProgramEditor, TheSettingChildEditHidesTheToolBar) {
  int childEdit = 0;
  // The environment holds a pointer to the setting, and it has to be in place before Open, because
  // the tool bar is already hidden when the window appears. The value 0 means hidden.
  GetTextEnvironment().childEdit = &childEdit;
  CEdWnd* w = Open();
  EXPECT_FALSE(w->view().toolBarVisible());
  EXPECT_FALSE(w->view().Item(CEdView::ToolButtonOf(cmd::Find)).visible());
  EXPECT_EQ(Text(w).pos().top, 0);
}

TEST_F(ProgramEditor, SaveWritesTheOwnersProgramAndKeepsTheSelection) {
  CEdWnd* w = Open();
  // "CONF" and its CR LF take offsets 0 to 5, so 6 to 8 is the "X%" of the second line.
  Text(w).SetSel(6, 8);
  Text(w).ReplaceSel("Y%");
  // Selects a range away from the edit, so a save that reset or moved the selection would show up
  // in the checks below.
  Text(w).SetSel(0, 4);
  EXPECT_TRUE(w->IsModified());
  // The command goes in at the frame, so this also covers its way down to the active program
  // window.
  EXPECT_TRUE(frame.RunCommand(cmd::Save));
  EXPECT_EQ(owner.content.program.Text(), "CONF\r\nY% = 1\r\nEND CONF\r\n");
  // Saving must mark the owning document as changed too; otherwise the new program would be in
  // memory with nothing to say that the document needs writing.
  EXPECT_EQ(owner.modified, 1u);
  EXPECT_FALSE(w->IsModified());
  EXPECT_EQ(Text(w).selStart(), 0);
  EXPECT_EQ(Text(w).selEnd(), 4);
}

TEST_F(ProgramEditor, BadTemplateReferencesShowE205WithTheirLine) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      // An unclosed reference is found at the end of the text: the line of its last character.
      {"CONF\r\nX% = [A\r\nEND CONF", "Reason:on 3 line, <Template is not closed.> error exists."},
      {"CONF\r\n\r\n\r\nX% = [A'B]\r\n", "Reason:on 4 line, <Comment existed in template.> error exists."},
      {"[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456]\r\n", "Reason:on 1 line, <characters of template exceeds maximum.> error exists."},
  };
  CEdWnd* w = Open();
  for (const auto& c : cases) {
    w->view().SetProgramText(c.text);
    Text(w).SetSel(0, 0);
    // The space is a real edit, so the window counts as modified. It adds no line break and
    // therefore leaves the expected line numbers as they are.
    Text(w).ReplaceSel(" ");
    EXPECT_FALSE(w->view().SaveProgramText());
    EXPECT_NE(ui.boxes.last().box.text.find("E205: Program cannot be saved"), std::string::npos);
    EXPECT_NE(ui.boxes.last().box.text.find(c.reason), std::string::npos) << ui.boxes.last().box.text << "|" << Text(w).text();
    // The check comes before the store: a refused save leaves the owner's last good program in
    // place and the window still modified.
    EXPECT_EQ(owner.content.program.Text(), "CONF\r\nX% = 1\r\nEND CONF\r\n");
    EXPECT_TRUE(w->IsModified());
  }
}

TEST_F(ProgramEditor, CloseAsksNamingTheOwnerAndUnlinks) {
  CQxDoc screen;
  screen.kind = kDocScreen;
  screen.name = "MAIN";
  owner.kind = kDocLibraryPart;
  owner.name = "LAMP";
  CEdWnd* w = Open();
  Text(w).ReplaceSel("'");
  // Cancel leaves the window open and linked, so the same window can be asked a second time below.
  ui.boxes.QueueAnswer(plat::kIdCancel);
  EXPECT_FALSE(w->CloseEditor());
  EXPECT_EQ(ui.boxes.last().box.text, "Program of Library parts LAMP has been changed, save it?");
  // The question is worded when it is asked: once the part has an owning screen, the text names
  // "screen MAIN.parts LAMP" instead of "Library parts LAMP".
  owner.owner = &screen;
  ui.boxes.QueueAnswer(plat::kIdNo);
  EXPECT_TRUE(w->CloseEditor());
  EXPECT_EQ(ui.boxes.last().box.text, "Program of screen MAIN.parts LAMP has been changed, save it?");
  EXPECT_EQ(owner.content.program.flags & 1, 0);
  EXPECT_EQ(owner.content.program.editor, nullptr);
  // No throws the typed apostrophe away, so the owner still has the text it was opened with.
  EXPECT_EQ(owner.content.program.Text(), "CONF\r\nX% = 1\r\nEND CONF\r\n");
  EXPECT_EQ(pane, "(clear)");
  EXPECT_TRUE(OpenProgramWindows().empty());
}

TEST_F(ProgramEditor, YesInTheCloseQuestionSavesAndAFailedSaveKeepsTheWindow) {
  CEdWnd* w = Open();
  Text(w).SetSel(0, -1);
  // The bracket is never closed, so the save that Yes starts is refused, and the close must stop
  // there or the user's text would be lost.
  Text(w).ReplaceSel("[OPEN\r\n");
  ui.boxes.QueueAnswer(plat::kIdYes);
  EXPECT_FALSE(w->CloseEditor());
  // A window that is still attached to its MDI client has not been destroyed.
  EXPECT_NE(w->mdi(), nullptr);
  Text(w).SetSel(0, -1);
  Text(w).ReplaceSel("[OK]\r\n");
  ui.boxes.QueueAnswer(plat::kIdYes);
  EXPECT_TRUE(w->CloseEditor());
  EXPECT_EQ(owner.content.program.Text(), "[OK]\r\n");
}

TEST_F(ProgramEditor, PositionPaneAndGoToCommands) {
  CEdWnd* w = Open();
  frame.RunCommand(cmd::GoToEnd);
  // The text has three lines, and the last one ends with CR LF, so its end is the first column of
  // an empty fourth line.
  EXPECT_EQ(pane, "4,1");
  frame.RunCommand(cmd::GoToTop);
  EXPECT_EQ(pane, "1,1");
  // A selected range has no single caret position, so the pane shows "Operating" in place of
  // numbers.
  Text(w).SetSel(0, 3);
  ui.Advance(200);  // the caret moved by the user shows at the next tick
  EXPECT_EQ(pane, "Operating");
  pane.clear();
  Text(w).SetSel(8, 8);
  ui.Advance(200);
  EXPECT_EQ(pane, "2,3");
  // Emptied by hand so that a repeated write of the same position could be told from no write at
  // all.
  pane.clear();
  ui.Advance(200);
  EXPECT_EQ(pane, "");  // unchanged: not written again
  // The column counts positions of the code page: 水位表示 takes eight, twelve bytes in UTF-8.
  Text(w).SetText("X\n\xe6\xb0\xb4\xe4\xbd\x8d\xe8\xa1\xa8\xe7\xa4\xba");
  // Offsets in the control count UTF-8 bytes: 2 for "X" and the line feed plus 12 for the four
  // characters make 14. The pane counts 8 code page positions for them, so the caret stands in
  // column 9.
  Text(w).SetSel(14, 14);
  ui.Advance(200);
  EXPECT_EQ(pane, "2,9");
}

TEST_F(ProgramEditor, FunctionLibraryOpensTheFunctionEditorFromTheWindowAndTheDialog) {
  Open();
  ui.OnModal(ctl::dlg::NewFunction, [](plat::Dialog& d) { d.UserClick(1); });
  EXPECT_TRUE(frame.RunCommand(cmd::FunctionLibrary));
  ui.OnModal(ctl::dlg::ProgramEditor, [](plat::Dialog& d) {
    d.UserClick(ctl::ProgramEditor::Functions);
    // Nothing was typed in the program dialog, so Cancel closes it without a question.
    d.UserClick(2);
  });
  CDlgProgram dlg;
  dlg.DoModal();
  // A run is recorded when its dialog ends. The function editor opened from inside the program
  // dialog therefore comes second, and the program dialog itself third.
  ASSERT_EQ(ui.modalRuns().size(), 3u);
  EXPECT_EQ(ui.modalRuns()[0].templateId, 245u);
  EXPECT_EQ(ui.modalRuns()[0].result, plat::kIdOk);
  EXPECT_EQ(ui.modalRuns()[1].templateId, 245u);
}

TEST_F(ProgramEditor, FunctionLibraryIsGreyedForTheFirstGeneration) {
  GetTextEnvironment().isPanelCode200to399 = [] { return true; };
  CEdWnd* w = Open();
  // This local ui hides the fixture's member of the same name for the rest of the test.
  plat::CmdUI ui;
  ui.id = cmd::FunctionLibrary;
  // A true result says that the command found its handler; whether it is greyed is told by
  // enabled.
  EXPECT_TRUE(frame.QueryCommand(ui));
  EXPECT_FALSE(ui.enabled);
  EXPECT_FALSE(w->view().Item(CEdView::ToolButtonOf(cmd::FunctionLibrary)).enabled());
}

TEST_F(ProgramEditor, EmbeddedNumberGoesInFrontOfTheSelection) {
  CEdWnd* w = Open();
  Text(w).SetSel(6, 8);  // "X%"
  ui.OnModal(ctl::dlg::TenKey, [](plat::Dialog& d) {
    d.UserClick(ctl::TenKey::Digit1);  // 1
    d.UserClick(ctl::TenKey::Digit2);  // 2
    d.UserClick(1);
  });
  frame.RunCommand(cmd::EmbedNumber);
  // The number goes in with a blank on both sides at offset 6, and the selected "X%" is kept, not
  // replaced. Afterwards the selection is empty and the insertion cannot be undone.
  EXPECT_EQ(Text(w).text(), "CONF\r\n 12 X% = 1\r\nEND CONF\r\n");
  EXPECT_EQ(Text(w).selStart(), Text(w).selEnd());
  EXPECT_FALSE(Text(w).CanUndo());
}

class ProgramDialog : public TextTest {};

TEST_F(ProgramDialog, SaveChecksTemplatesAndHandsTheTextBack) {
  ui.OnModal(ctl::dlg::ProgramEditor, [this](plat::Dialog& d) {
    plat::Control& t = d.Item(ctl::ProgramEditor::Text);
    EXPECT_EQ(t.text(), "CONF\r\nEND CONF\r\n");
    EXPECT_EQ(t.limit(), 1048576u);
    // Offset 6 is the start of "END CONF", so the typed line lands between the two existing ones.
    t.SetSel(6, 6);
    d.UserType(ctl::ProgramEditor::Text, "X% = [LEVEL\r\n");
    d.UserClick(1);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_NE(ui.boxes.last().box.text.find("on 4 line, <Template is not closed.>"), std::string::npos);
    // 6 characters of "CONF" with its line end plus 11 of "X% = [LEVEL" make 17, the place right
    // behind "LEVEL".
    t.SetSel(17, 17);
    d.UserType(ctl::ProgramEditor::Text, "]");
    d.UserClick(1);
  });
  CDlgProgram dlg;
  dlg.programText = "CONF\r\nEND CONF\r\n";
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.programText, "CONF\r\nX% = [LEVEL]\r\nEND CONF\r\n");
}

TEST_F(ProgramDialog, CancelAsksOnlyAfterAChange) {
  ui.OnModal(ctl::dlg::ProgramEditor, [](plat::Dialog& d) { d.UserClick(2); });
  CDlgProgram quiet;
  EXPECT_EQ(quiet.DoModal(), plat::kIdCancel);
  EXPECT_TRUE(ui.boxes.shown().empty());
  ui.OnModal(ctl::dlg::ProgramEditor, [](plat::Dialog& d) {
    d.UserType(ctl::ProgramEditor::Text, "A");
    d.UserClick(2);
    EXPECT_TRUE(d.IsOpen());  // No
    d.UserClick(2);
  });
  // The answers are used in order: No keeps the dialog open, and Yes to the second question lets
  // the cancel go through.
  ui.boxes.QueueAnswer(plat::kIdNo);
  ui.boxes.QueueAnswer(plat::kIdYes);
  CDlgProgram changed;
  changed.programText = "X";
  EXPECT_EQ(changed.DoModal(), plat::kIdCancel);
  // Cancel leaves programText as the caller set it, without the typed "A".
  EXPECT_EQ(changed.programText, "X");
  EXPECT_EQ(ui.boxes.last().box.text, "Program will be changed, continue cancellation ?");
}

TEST_F(ProgramDialog, FncIsDisabledForTheFirstGeneration) {
  GetTextEnvironment().isPanelCode200to399 = [] { return true; };
  CDlgProgram dlg;
  // Keeps the dialog open for this scope, so its controls can be read directly and no modal
  // handler is needed.
  plat::OpenDialog open(dlg);
  EXPECT_FALSE(dlg.Item(ctl::ProgramEditor::Functions).enabled());
  EXPECT_TRUE(dlg.Item(ctl::ProgramEditor::Find).enabled());
}

}  // namespace

namespace {

// Ctrl+S in the program window is its Save, as in the screen window.
TEST_F(ProgramEditor, CtrlSSavesTheProgram) {
  CEdWnd* w = Open();
  Text(w).SetSel(6, 8);
  Text(w).ReplaceSel("Y%");
  ASSERT_TRUE(w->IsModified());
  // The Ctrl flag is the second of the three here, but the first in the accelerator table's Find
  // below.
  EXPECT_TRUE(frame.UserFrameKey('S', false, true, false));
  EXPECT_FALSE(w->IsModified());
  EXPECT_EQ(owner.content.program.Text(), "CONF\r\nY% = 1\r\nEND CONF\r\n");
  EXPECT_EQ(qxres::EditorResources().accelerators.at(128).Find('S', true, false, false), cmd::Save);
}

TEST(ProgramResources, MenusKeysAndToolBarAgree) {
  const plat::ResourceSet& res = qxres::EditorResources();
  // The ids are checked first because the at() calls below need them to exist.
  ASSERT_TRUE(res.menus.count(132) && res.menus.count(164) && res.toolBars.count(166) && res.accelerators.count(132));
  EXPECT_EQ(res.accelerators.at(132).Find('F', true, false, false), cmd::Find);
  EXPECT_EQ(res.accelerators.at(132).Find('H', true, false, false), cmd::Replace);
  // Every tool-bar command has its button in the window.
  for (const auto& b : res.toolBars.at(166).buttons) {
    if (!b.separator()) {
      // ToolButtonOf gives 0 for a command that has no button. Separators are skipped since they
      // stand for no command.
      EXPECT_NE(CEdView::ToolButtonOf(b.command), 0u) << b.command;
    }
  }
  EXPECT_EQ(res.menus.at(164).items.at(0).text, "PROG");
}

}  // namespace

namespace {

class ProgramDialogLimit : public TextTest {};

TEST_F(ProgramDialogLimit, TheTextHoldsExactlyItsLimit) {
  CDlgProgram dlg;
  // Two places are left free, so a paste of three letters has to be cut, not refused as a whole.
  dlg.programText = std::string(CDlgProgram::kTextLimit - 2, 'A');
  plat::OpenDialog open(dlg);
  plat::Control& t = dlg.Item(ctl::ProgramEditor::Text);
  // With the caret at the front, the letters that were taken can be read from the start of the
  // text: "XY", then the old "A".
  t.SetSel(0, 0);
  ASSERT_TRUE(ui.clipboard().SetText("XYZ"));
  dlg.UserClick(ctl::ProgramEditor::Paste);  // paste: only two letters fit
  EXPECT_EQ(t.text().size(), CDlgProgram::kTextLimit);
  EXPECT_EQ(t.text().substr(0, 3), "XYA");
  dlg.UserType(ctl::ProgramEditor::Text, "Q");  // nothing more can be typed
  EXPECT_EQ(t.text().size(), CDlgProgram::kTextLimit);
}

}  // namespace

namespace {

const char kPumpUtf8[] = "\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97";  // ポンプ
// The same three characters in the code page, two bytes apiece against three in UTF-8.
const char kPumpSjis[] = "\x83\x7C\x83\x93\x83\x76";
const char kEmoji[] = "\xF0\x9F\x98\x80";

// The settings the application hands the editors: a font and a tab width of 300 twips.
plat::Font SettingsFont() {
  plat::Font f;
  f.height = 17;
  f.width = 8;
  f.face = "Terminal";
  return f;
}

std::vector<int> TabStopsOf(int twips) {
  std::vector<int> stops;
  // A pixel is 15 twips at 96 dpi. Multiplying before dividing keeps rounding errors from adding
  // up along the line. 300 twips give 0, 20, 40 and so on up to 620.
  for (int k = 0; k < 32; ++k) stops.push_back(k * twips / 15);
  return stops;
}

class ProgramEditorSettings : public ProgramEditor {
 protected:
  // The base constructor has already put the position hooks into env, so assigning env again adds
  // the settings and keeps those hooks.
  ProgramEditorSettings() {
    env.systemFont = SettingsFont;
    env.tabWidth = [] { return 300; };
    GetTextEnvironment() = env;
  }
};

TEST_F(ProgramEditorSettings, TheWindowTakesTheSettingsFontAndTabs) {
  CEdWnd* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Text(w).font().has_value());
  EXPECT_EQ(*Text(w).font(), SettingsFont());
  EXPECT_EQ(Text(w).tabStops(), TabStopsOf(300));
  // A Tab sets the stops again (from the settings as they are now) and types the tab.
  GetTextEnvironment().tabWidth = [] { return 480; };
  Text(w).SetSel(0, 0);
  EXPECT_TRUE(w->view().UserKeyDown(plat::vk::kTab));
  EXPECT_EQ(Text(w).text().substr(0, 5), "\tCONF");
  // 480 twips are 32 pixels a stop, against 20 when the window opened.
  EXPECT_EQ(Text(w).tabStops(), TabStopsOf(480));
}

TEST_F(ProgramEditorSettings, JapaneseTextIsShownAsUtf8AndSavedInTheCodePage) {
  // The document stores its program in the code page; the window converts it to UTF-8 on opening
  // and back on saving.
  owner.content.program.SetText(std::string("' ") + kPumpSjis + "\r\nCONF\r\nEND CONF\r\n");
  CEdWnd* w = Open();
  EXPECT_EQ(Text(w).text(), std::string("' ") + kPumpUtf8 + "\r\nCONF\r\nEND CONF\r\n");
  Text(w).SetSel(0, 0);
  w->view().UserType(kText, std::string("' ") + kPumpUtf8 + "\r\n");
  EXPECT_TRUE(frame.RunCommand(cmd::Save));
  EXPECT_EQ(owner.content.program.Text(),
            std::string("' ") + kPumpSjis + "\r\n' " + kPumpSjis + "\r\nCONF\r\nEND CONF\r\n");
  // A character the code page lacks keeps the program as it was saved last.
  const std::string before = owner.content.program.Text();
  // The caret is behind the line typed above, so the refused character stands in the middle of
  // text that could otherwise be stored.
  w->view().UserType(kText, kEmoji);
  EXPECT_FALSE(w->SaveIfModified());
  EXPECT_NE(ui.boxes.last().box.text.find(std::string("The character \"") + kEmoji), std::string::npos);
  EXPECT_EQ(owner.content.program.Text(), before);
  EXPECT_TRUE(w->IsModified());
}

class ProgramDialogSettings : public TextTest {
 protected:
  ProgramDialogSettings() {
    env.systemFont = SettingsFont;
    env.tabWidth = [] { return 300; };
    GetTextEnvironment() = env;
  }
};

TEST_F(ProgramDialogSettings, FontTabsAndCodePage) {
  ui.OnModal(ctl::dlg::ProgramEditor, [this](plat::Dialog& d) {
    plat::Control& t = d.Item(ctl::ProgramEditor::Text);
    // An ASSERT inside the handler leaves just the handler, not the test around it.
    ASSERT_TRUE(t.font().has_value());
    EXPECT_EQ(*t.font(), SettingsFont());
    plat::Control& position = d.Item(ctl::ProgramEditor::CaretPosition);
    ASSERT_TRUE(position.font().has_value()) << "the position field takes the field font";
    EXPECT_EQ(*position.font(), SettingsFont());
    EXPECT_EQ(t.tabStops(), TabStopsOf(300));
    EXPECT_EQ(t.text(), std::string("' ") + kPumpUtf8 + "\r\n");
    t.SetSel(0, 0);
    // The dialog takes the Tab key as text for the program instead of moving the focus to the next
    // control.
    EXPECT_TRUE(d.UserKeyDown(plat::vk::kTab));
    EXPECT_EQ(t.text().substr(0, 2), "\t'");
    d.UserType(ctl::ProgramEditor::Text, kEmoji);
    d.UserClick(1);
    EXPECT_TRUE(d.IsOpen()) << "a character the code page lacks is refused";
    EXPECT_NE(ui.boxes.last().box.text.find("cannot be stored"), std::string::npos);
    // Selecting everything removes both the tab and the refused character, so the dialog can close
    // and the result must equal the bytes it started with.
    t.SetSel(0, -1);
    d.UserType(ctl::ProgramEditor::Text, std::string("' ") + kPumpUtf8 + "\r\n");
    d.UserClick(1);
  });
  CDlgProgram dlg;
  dlg.programText = std::string("' ") + kPumpSjis + "\r\n";
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.programText, std::string("' ") + kPumpSjis + "\r\n");
}

}  // namespace
