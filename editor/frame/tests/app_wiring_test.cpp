// The program's wiring on the sample: the command line's screen request opens a screen window that
// the edit commands reach, the project services see and close it, and the areas' environments
// follow the opened project.
#include "editor/frame/app_wiring.h"

#include "editor/frame/qx_wnd.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/library/library_lists.h"
#include "editor/project/project_services.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/text/program_editor.h"
#include "editor/text/text_env.h"
#include "editor/view/view_environment.h"

namespace {

using AppWiringTest = FrameFixture;

bool Enabled(plat::CommandTarget& target, plat::CtrlId id) {
  plat::CmdUI ui;
  ui.id = id;
  target.Update(ui);
  return ui.enabled;
}

TEST_F(AppWiringTest, ScreenRequestOpensAWindowTheEditCommandsReach) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  EXPECT_TRUE(ui.boxes.shown().empty());
  ASSERT_EQ(wiring.openWindowCount(), 1u);
  CQxView* view = wiring.ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument()->name, "MAIN");
  // The view took the panel of the project.
  EXPECT_EQ(GetViewEnvironment().panel.width, 640);
  EXPECT_EQ(GetViewEnvironment().panel.colorBits, app->currentPanel.colorBits);
  EXPECT_NE(GetViewEnvironment().textureMembers, nullptr);

  // A drawing tool's attribute panel opens over the frame and closes again; one left open goes
  // with the program.
  ASSERT_TRUE(GetViewEnvironment().showDrawingAttributePanel);
  const size_t others = ui.modeless().size();
  GetViewEnvironment().showDrawingAttributePanel(0x100);
  EXPECT_EQ(ui.modeless().size(), others + 1);
  GetViewEnvironment().closeDrawingAttributePanel();
  EXPECT_EQ(ui.modeless().size(), others);
  // The main frame's closing order closes it too.
  GetViewEnvironment().showDrawingAttributePanel(0x100);
  ASSERT_EQ(ui.modeless().size(), others + 1);
  Frame(*app).CloseDrawingAttributePanel();
  EXPECT_EQ(ui.modeless().size(), others);
  GetViewEnvironment().showDrawingAttributePanel(0x100);
  EXPECT_TRUE(ui.boxes.shown().empty());

  // Select all (57642) is offered and runs; then delete (57632) is offered.
  EXPECT_TRUE(Enabled(*app, 57642));
  EXPECT_TRUE(app->Execute(57642));
  EXPECT_TRUE(Enabled(*app, 57632));

  // The main frame counts a changed screen as a changed editing window.
  EXPECT_FALSE(Frame(*app).IsAnyChildModified());
  view->GetDocument()->modified = true;
  EXPECT_TRUE(Frame(*app).IsAnyChildModified());
  EXPECT_TRUE(wiring.services().AnyEditorModified());
  view->GetDocument()->modified = false;

  // The screen's program editor closes with the screen.
  ASSERT_NE(OpenProgramWindow(*Frame(*app).workSpace(), *view->GetDocument(), plat::Rect{0, 0, 300, 200}), nullptr);
  EXPECT_EQ(OpenProgramWindows().size(), 1u);

  // The project services close the screen windows.
  EXPECT_TRUE(wiring.services().AnyEditorActive());
  EXPECT_TRUE(wiring.services().CloseAllEditors());
  EXPECT_TRUE(OpenProgramWindows().empty());
  ReleaseClosedProgramWindows();
  EXPECT_EQ(wiring.openWindowCount(), 0u);
  EXPECT_EQ(wiring.ActiveView(), nullptr);
  EXPECT_FALSE(Enabled(*app, 57642));
}

TEST_F(AppWiringTest, MissingScreenOpensNothingAndSaysSo) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "NOSUCH"}), 1);
  EXPECT_EQ(wiring.openWindowCount(), 0u);
  EXPECT_FALSE(ui.boxes.shown().empty());
}

TEST_F(AppWiringTest, EnvironmentsFollowTheOpenedProjectAndAreClearedAfter) {
  {
    auto app = MakeApp();
    AppWiring wiring(*app);
    wiring.Install();
    ASSERT_EQ(Start(*app), 1);
    wiring.RefreshEnvironments();
    EXPECT_EQ(GetTextEnvironment().project, &app->project);
    ASSERT_NE(GetTextEnvironment().build, nullptr);
    EXPECT_EQ(GetTextEnvironment().build->panelColorBits, app->currentPanel.colorBits);
    EXPECT_EQ(GetLibraryEnvironment().project, &app->project);
    EXPECT_EQ(GetDocEnvironment().library, &app->project.library);
    EXPECT_TRUE(GetDocEnvironment().saveScreenDialog);
    ASSERT_TRUE(AttrEnv().isPanelCode200to399);
    EXPECT_EQ(AttrEnv().isPanelCode200to399(), app->IsPanelCode200to399());
    EXPECT_EQ(GetControlCommandServices().editionNumber, app->editionNumber);
    EXPECT_TRUE(GetControlCommandServices().selectPart);
    // The library text of a member names its file below the program folder.
    ASSERT_TRUE(AttrEnv().memberText);
    EXPECT_EQ(AttrEnv().memberText("BRICK", 1).value_or(""), "LIB\\TEX\\BRICK.TEX");
    EXPECT_FALSE(AttrEnv().memberText("NOSUCH", 1));
  }
  EXPECT_EQ(GetTextEnvironment().project, nullptr);
  EXPECT_EQ(GetDocEnvironment().project, nullptr);
  EXPECT_FALSE(AttrEnv().isPanelCode200to399);
}

}  // namespace
