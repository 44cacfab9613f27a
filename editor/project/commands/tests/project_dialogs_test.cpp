/*
 * Opens the project dialogs (open, delete, copy) directly, without the commands that run them, and
 * checks their lists, refusals and results. Small project files in the system folder feed the
 * dialogs, the User calls act on the controls, and the outcome is read from the controls, the
 * boxes and members such as chosenName. The sort order and the view pass from one dialog to the
 * next through app.states and app.appSettings, so some tests open several dialogs in turn.
 */
#include "editor/project/commands/project_dialogs.h"

#include <gtest/gtest.h>

#include "editor/project/tests/project_fixture.h"
#include "editor/res/control_ids.h"

namespace {

// Written as plain numbers, so a change of an id in the resources shows up as a failure here.
// kName serves the delete dialog and, as the source name, the copy dialog.
constexpr plat::CtrlId kList = 1078, kStatus = 1038, kSimple = 1087, kName = 1045, kNewName = 1003,
                       kNewFolder = 1023, kSelect = 1457, kDeleteFolder = 1098;

class ProjectDialogs : public ProjectTest {
 protected:
  // A project file with a comment, written at the given time (seconds since 1970).
  void Project(const std::string& file, const std::string& comment, int64_t written = 1700000000) {
    std::string path = app.systemFolder() + file;
    WriteFile(path, "[Page 1]\nComment=" + comment + "\nDir=X\\\n");
    // A fixed time makes the sort by date independent of how fast the files are written. from_sys
    // is needed because the file clock may count from another epoch than the system clock.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(written))));
  }
  // Reads the first column from the top down, so the result shows the sort order as well as the
  // names.
  static std::vector<std::string> Names(const plat::Control& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.rowCount(); ++i) out.push_back(list.RowText(i, 0));
    return out;
  }
};

// Seven entries are in the folder and four are listed: the hidden file, the folder DIR.PRO and the
// text file are left out. A name ends at its first dot, so NAME.OLD.PRO shows as NAME, and the
// sort ignores case, which puts "a" before "B".
TEST_F(ProjectDialogs, OpenListsTheProjectFilesByNameWithDateAndComment) {
  Project("B.PRO", "bee", 1700000300);
  Project("a.PRO", "ay", 1700000100);
  Project("NAME.OLD.PRO", "old", 1700000200);
  Project("ABCDEFGHIJ.PRO", "\x83\x5E\x83\x93\x83\x4E");  // タンク in the code page
  WriteFile(app.systemFolder() + ".HIDDEN.PRO", "");
  std::filesystem::create_directories(app.systemFolder() + "DIR.PRO");
  WriteFile(app.systemFolder() + "NOTES.TXT", "");
  CDlgOpenProject dlg(app, 0);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.caption(), "Open project");
  const plat::Control& list = dlg.Item(kList);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "ABCDEFGHIJ", "B", "NAME"}));
  EXPECT_EQ(list.RowText(2, 2), "bee");
  EXPECT_EQ(list.RowText(1, 2), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF");
  // Eight characters for the date, one blank and eight for the time make 17.
  EXPECT_EQ(list.RowText(2, 1).size(), 17u);  // yy/mm/dd hh:mm:ss
  EXPECT_EQ(list.columns().size(), 3u);
  EXPECT_EQ(dlg.Item(kStatus).text(), "Exist 4 projects.");
  // The first row in view is chosen, with the keyboard's frame on it: the first arrow press
  // moves on from it.
  EXPECT_EQ(list.NextSelected(), 0);
  EXPECT_EQ(list.SelectedCount(), 1);
  EXPECT_TRUE(list.rows()[0].focused);
  dlg.UserSelect(kList, 3);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.chosenName, "NAME");
  EXPECT_EQ(dlg.chosenFile, app.systemFolder() + "NAME.PRO");
}

TEST_F(ProjectDialogs, HeadingClicksSortAndTheStateComesBackNextTime) {
  Project("B.PRO", "", 1700000300);
  Project("A.PRO", "", 1700000100);
  Project("C.PRO", "", 1700000200);
  {
    CDlgOpenProject dlg(app, 0);
    plat::OpenDialog open(dlg);
    // The first click on the date sorts ascending: A was written at 100, C at 200 and B at 300
    // past the same base. The second click turns this round.
    dlg.UserColumnClick(kList, 1);
    EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"A", "C", "B"}));
    dlg.UserColumnClick(kList, 1);
    EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"B", "C", "A"}));
    dlg.UserColumnClick(kList, 0);  // the name's first click sorts descending
    EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"C", "B", "A"}));
    dlg.UserSelect(kList, 0);
    dlg.UserClick(plat::kIdOk);
    // Asserted before the state is read, because operator[] on a map would add a missing entry and
    // hide the fault.
    ASSERT_EQ(app.states.count(161), 1u);
    EXPECT_EQ(app.states[161].column, 0);
    EXPECT_EQ(app.states[161].order, 0);
  }
  {
    CDlgOpenProject dlg(app, 0);
    plat::OpenDialog open(dlg);
    EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"C", "B", "A"}));
    dlg.UserColumnClick(kList, 0);  // the next order is the opposite of the stored one
    EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"A", "B", "C"}));
    dlg.UserColumnClick(kList, 2);  // the comment column does not sort
    EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"A", "B", "C"}));
    dlg.UserSelect(kList, 0);
    dlg.UserClick(plat::kIdOk);
    // The click on the comment column sorted nothing but is still stored as the last column.
    EXPECT_EQ(app.states[161].column, 2);
  }
  CDlgOpenProject dlg(app, 0);
  plat::OpenDialog open(dlg);
  // With the comment column stored, the next dialog shows the names in ascending order.
  EXPECT_EQ(Names(dlg.Item(kList)), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ProjectDialogs, SimpleDisplaySwitchesTheViewAndIsKeptInTheSettings) {
  Project("A.PRO", "");
  {
    CDlgOpenProject dlg(app, 0);
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.Item(kList).style() & plat::style::kListViewMask, plat::style::kReport);
    dlg.UserClick(kSimple);
    EXPECT_EQ(dlg.Item(kList).style() & plat::style::kListViewMask, plat::style::kSmallIcon);
  }
  EXPECT_EQ(app.appSettings.BriefList, 1);
  // Opened with 1 in place of 0, the dialog has the caption for selecting, but it takes up the
  // view the other one stored.
  CDlgOpenProject dlg(app, 1);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.caption(), "Select project");
  EXPECT_EQ(dlg.Item(kSimple).check(), 1);
  EXPECT_EQ(dlg.Item(kList).style() & plat::style::kListViewMask, plat::style::kSmallIcon);
}

TEST_F(ProjectDialogs, DeleteRefusesBadNamesTheOpenProjectAndMissingProjects) {
  Project("OTHER.PRO", "keep me");
  app.proj.name = "OPENED";
  Project("OPENED.PRO", "");
  // "opened" is refused although the project is called OPENED, so the names are compared without
  // regard to case. Each refusal keeps the dialog open with the focus on the name, which lets one
  // dialog serve all the cases.
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"", "Name invalid."},
      {"A.B", "Name invalid."},
      {"opened", "The opened project cannot be deleted."},
      {"NONE", "No project."},
  };
  CDlgDeleteProject dlg(app);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kDeleteFolder).check(), 1);
  for (const Case& c : cases) {
    dlg.UserSetText(kName, c.name);
    dlg.UserClick(plat::kIdOk);
    EXPECT_TRUE(dlg.IsOpen()) << c.name;
    EXPECT_EQ(ui.boxes.last().box.text, std::string("E200: Invalid input value.\n\n") + c.message) << c.name;
    EXPECT_EQ(dlg.focus(), kName);
  }
  dlg.UserSetText(kName, "OTHER");
  dlg.UserClick(kDeleteFolder);
  // Cancel at the question leads back to the open dialog with its entries kept, so the next OK can
  // go through unchanged.
  ui.boxes.QueueAnswer(plat::kIdCancel);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(ui.boxes.last().box.text, "Project : OTHER\nComment      : keep me\n\ndelete ?");
  EXPECT_TRUE(dlg.IsOpen());
  ui.boxes.QueueAnswer(plat::kIdOk);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.projectName, "OTHER");
  EXPECT_EQ(dlg.deleteFolder, 0);
}

TEST_F(ProjectDialogs, SelectFillsTheNameFromTheProjectList) {
  Project("PICKED.PRO", "");
  // The list opens as a second dialog inside the click on Select, so its script has to be in place
  // before that click.
  ui.OnModal(ctl::dlg::OpenProject, [](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "Select project");
    d.UserSelect(kList, 0);
    d.UserClick(plat::kIdOk);
  });
  CDlgDeleteProject dlg(app);
  plat::OpenDialog open(dlg);
  dlg.UserClick(kSelect);
  EXPECT_EQ(dlg.Item(kName).text(), "PICKED");
  EXPECT_EQ(dlg.focus(), kName);
}

TEST_F(ProjectDialogs, CopyProposesTheFolderAndRefusesMissingSourcesAndTakenNames) {
  Project("SRC.PRO", "");
  Project("TAKEN.PRO", "");
  CDlgCopyProject dlg(app);
  // Set before the dialog opens, because opening it fills the source field from this member. The
  // focus then starts on the new name, the field still to be filled in.
  dlg.sourceName = "SRC";
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kName).text(), "SRC");
  EXPECT_EQ(dlg.focus(), kNewName);
  dlg.UserSetText(kNewName, "DST");
  EXPECT_EQ(dlg.Item(kNewFolder).text(), app.prog + "DST/");
  // The expected focus shows which field is blamed, the source or the new name. "taken" meets
  // TAKEN.PRO, so a name that differs in case alone counts as taken too.
  struct Case {
    const char* source;
    const char* target;
    const char* message;
    plat::CtrlId focus;
  } cases[] = {
      {"", "DST", "The copied project name invalid.", kName},
      {"NONE", "DST", "No project.", kName},
      {"SRC", "A;B", "The copied to project name invalid.", kNewName},
      {"SRC", "taken", "Project has already existed.", kNewName},
  };
  for (const Case& c : cases) {
    dlg.Item(kName).SetText(c.source);
    dlg.Item(kNewName).SetText(c.target);
    dlg.UserClick(plat::kIdOk);
    EXPECT_TRUE(dlg.IsOpen()) << c.message;
    EXPECT_EQ(ui.boxes.last().box.text, std::string("E200: Invalid input value.\n\n") + c.message);
    EXPECT_EQ(dlg.focus(), c.focus) << c.message;
  }
  dlg.Item(kName).SetText("SRC");
  // The last case left "taken" in the field, so a valid name is typed again, and the folder
  // proposed for it becomes newFolder.
  dlg.UserSetText(kNewName, "DST");
  ui.boxes.QueueAnswer(plat::kIdOk);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(ui.boxes.last().box.text, "Copy project : SRC\n to project : DST\n\n copy?");
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.newFolder, app.prog + "DST/");
}

}  // namespace
