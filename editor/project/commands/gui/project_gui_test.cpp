// The project dialogs in real windows on the bundled sample: each is shown, saved as a screenshot
// under the build folder (screenshots/project_*.png) and closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "editor/project/commands/proj_property.h"
#include "editor/project/commands/project_dialogs.h"
#include "editor/project/commands/text_dialogs.h"
#include "editor/project/gui/sample_windows.h"
#include "editor/res/control_ids.h"

// Stands at file scope and serves the whole test program: the screen dialogs' test file relies on
// this one use.
QX_GUI_LEAK_SUPPRESSIONS

namespace fs = std::filesystem;

namespace {

namespace cpy = ctl::CopyProjectDialog;
namespace dp = ctl::DeleteProject;
namespace txt = ctl::NewText;
namespace opn = ctl::OpenProject;
namespace pd = ctl::ProjectDefinition;

// Opens the dialogs on the sample folders that the base class prepares; app is the set of services
// the dialogs are built with.
class ProjectWindows : public SampleWindowsTest {
 protected:
  ProjectWindows() : SampleWindowsTest("program", "project") {}

  // The sheet of the sample project as the property command fills it.
  void FillFromSample(CProjProperty& sheet) {
    Project& p = app->proj;
    p.libraryFolder = app->libraryFolder();
    p.name = "SAMPLE";
    // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, so the
    // sheet is then not filled.
    ASSERT_EQ(p.Load(app->systemFolder() + "SAMPLE.PRO", false), 1);
    sheet.FillFrom(p, app->table);
  }
};

TEST_F(ProjectWindows, PropertySheetDefinitionPage) {
  CProjProperty sheet(*app, "Property of project");
  FillFromSample(sheet);
  Shoot(sheet, "property_definition");
}

// The comment field takes 40 characters from the keyboard; a longer comment from the project
// file is shown and kept whole, also after OK.
TEST_F(ProjectWindows, ALongCommentStaysWholeInTheSheet) {
  CProjProperty sheet(*app, "Property of project");
  FillFromSample(sheet);
  const std::string comment = "A comment from the project file, longer than the 40 characters of the field";
  sheet.def.comment = comment;
  Shoot(sheet, "property_long_comment", [&] {
    // Lets pending window events run first, so that the two checks below see the settled control.
    // One reads the dialog's own text, the other what the native field holds.
    plat::PumpWxEvents(5);
    EXPECT_EQ(sheet.def.Item(pd::Comment).text(), comment);
    EXPECT_EQ(static_cast<plat::WxUi&>(plat::CurrentUi()).NativeText(sheet.def, pd::Comment), comment);
  });
}

TEST_F(ProjectWindows, PropertySheetConnectionPage) {
  CProjProperty sheet(*app, "Property of project");
  FillFromSample(sheet);
  // Pages count from 0 in the order the sheet adds them, so 1 is the connection page.
  Shoot(sheet, "property_connection", [&] { EXPECT_TRUE(sheet.SetActivePage(1)); });
}

TEST_F(ProjectWindows, NewProjectSheet) {
  CProjProperty sheet(*app, "Create new property of project");
  // Without FillFromSample the page members are set by hand. Two options get their first choice;
  // the others keep the -1 of the constructor, which is no selection.
  sheet.def.halftone = 1;
  sheet.def.functionFile = "USER.FNC";
  sheet.def.direction = 0;
  for (int i = 0; i < 2; ++i) sheet.opt.options[i] = 0;
  Shoot(sheet, "property_new", [&] {
    // The typed name goes through the page's change handler, which derives the folder, PUMP.STR
    // and PUMP.REG from it. The panel chosen next brings the library proposal and the halftone
    // list.
    sheet.def.UserSetText(pd::ProjectName, "PUMP");
    sheet.def.UserSelect(pd::Panel, 2);
  });
}

TEST_F(ProjectWindows, OpenProjectOnTheSample) {
  CDlgOpenProject d(*app, 0);
  Shoot(d, "open", [&] { d.UserSelect(opn::ProjectList, 0); });
}

TEST_F(ProjectWindows, DeleteAndCopyProject) {
  CDlgDeleteProject del(*app);
  Shoot(del, "delete", [&] { del.UserSetText(dp::ProjectName, "SAMPLE3"); });
  CDlgCopyProject copy(*app);
  copy.sourceName = "SAMPLE";
  Shoot(copy, "copy", [&] { copy.UserSetText(cpy::NewName, "SAMPLE4"); });
}

TEST_F(ProjectWindows, TextDialogs) {
  Project& p = app->proj;
  p.libraryFolder = app->libraryFolder();
  p.name = "SAMPLE3";
  ASSERT_EQ(p.Load(app->systemFolder() + "SAMPLE3.PRO", false), 1);
  CDlgNewText editor(*app);
  // The text has two lines, parted by the carriage return and line feed pair.
  Shoot(editor, "new_text", [&] { editor.UserSetText(txt::Text, "Pump 1 running\r\nTank level high"); });
  CDlgSelectText select(*app, 0);
  Shoot(select, "select_text");
  CDlgSaveText save(*app, "PUMP", 3);
  Shoot(save, "save_text");
}

}  // namespace
