// The program's wiring on the sample: the command line's screen request opens a screen window that
// the edit commands reach, the project services see and close it, and the areas' environments
// follow the opened project.
#include "editor/frame/app_wiring.h"

#include "editor/frame/qx_wnd.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/library/library_lists.h"
#include "editor/project/project_services.h"
#include "editor/properties/attributes/attr_dialog_base.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/text/program_editor.h"
#include "editor/text/text_env.h"
#include "editor/view/tool_commands.h"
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
  GetViewEnvironment().showDrawingAttributePanel(0x100, app->GetPanelPalette().data(), 16);
  EXPECT_EQ(ui.modeless().size(), others + 1);
  GetViewEnvironment().closeDrawingAttributePanel();
  EXPECT_EQ(ui.modeless().size(), others);
  // The main frame's closing order closes it too.
  GetViewEnvironment().showDrawingAttributePanel(0x100, app->GetPanelPalette().data(), 16);
  ASSERT_EQ(ui.modeless().size(), others + 1);
  Frame(*app).CloseDrawingAttributePanel();
  EXPECT_EQ(ui.modeless().size(), others);
  GetViewEnvironment().showDrawingAttributePanel(0x100, app->GetPanelPalette().data(), 16);
  EXPECT_TRUE(ui.boxes.shown().empty());
  GetViewEnvironment().closeDrawingAttributePanel();
  // A tool's panel offers the colours of the screen in the view: MAIN keeps its own palette, whose
  // colour 11 is cyan (the project's palette has white there), 16 of them; a monochrome screen
  // offers three.
  view->SetEditState(kEditRectTool);
  auto* attr = dynamic_cast<CDlgDrawAttr*>(ui.modeless().back());
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->colors()[11] & 0xFFFFFFu, plat::Rgb(0, 0xFF, 0xFF));
  EXPECT_EQ(attr->colorCount(), 16);
  view->SetEditState(kEditSelect);
  const int16_t bits = view->displayInfo().colorBits;
  view->displayInfo().colorBits = 1;
  view->SetEditState(kEditLineTool);
  attr = dynamic_cast<CDlgDrawAttr*>(ui.modeless().back());
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->colorCount(), 3);
  view->SetEditState(kEditSelect);
  view->displayInfo().colorBits = bits;

  // Select all (57642) is offered and runs; then delete (57632) is offered.
  EXPECT_TRUE(Enabled(*app, cmd::SelectAll));
  EXPECT_TRUE(app->Execute(cmd::SelectAll));
  EXPECT_TRUE(Enabled(*app, cmd::Delete));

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
  EXPECT_FALSE(Enabled(*app, cmd::SelectAll));
}

// The commands of an editing window are offered only while one is open: Screen > Save, Close and
// Print, and Library > Print library member are grayed in the menu bar without one, at start-up
// as after the last window closed.
TEST_F(AppWiringTest, WindowCommandsAreGrayedWithNoWindowOpen) {
  constexpr plat::CtrlId kSave = cmd::Save, kClose = cmd::CloseEditingWindow, kPrint = cmd::ScreenPrint,
                         kPrintMember = cmd::LibraryPrint;
  auto grayed = [](CMainFrame& f, plat::CtrlId id) {
    const std::optional<plat::MenuItem> item = MenuEntryOf(f, id);
    return item && item->grayed;
  };
  {
    auto app = MakeApp();
    AppWiring wiring(*app);
    wiring.Install();
    ASSERT_EQ(Start(*app), 1);
    ASSERT_TRUE(app->HasProject());
    for (plat::CtrlId id : {kSave, kClose, kPrint, kPrintMember}) EXPECT_TRUE(grayed(Frame(*app), id)) << id;
  }
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  for (plat::CtrlId id : {kSave, kClose, kPrint}) EXPECT_FALSE(grayed(Frame(*app), id)) << id;
  ASSERT_TRUE(wiring.services().CloseAllEditors());
  ASSERT_EQ(wiring.openWindowCount(), 0u);
  for (plat::CtrlId id : {kSave, kClose, kPrint, kPrintMember}) EXPECT_TRUE(grayed(Frame(*app), id)) << id;
}

// Tool > Option "Name automatically" is read when a part is placed: a change reaches the screen
// windows already open.
TEST_F(AppWiringTest, NamingOptionReachesTheWindowsAlreadyOpen) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  ASSERT_NE(wiring.ActiveView(), nullptr);
  constexpr uint32_t kRoundSwitches = 11000000;  // RSW1's class in the sample
  std::vector<std::string> names;
  // Each placement browses the library and shows the part's properties (a script for each run).
  for (int run = 0; run < 2; ++run) {
    ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
      d.UserSelectItem(ctl::LibrarySelect::ClassTree, GetLibraryEnvironment().Memory(0, kRoundSwitches).item);
      d.UserClick(ctl::LibrarySelect::Small1);
    });
    ui.OnModal(ctl::dlg::PropertyArrangementParts, [&](plat::Dialog& d) {
      names.push_back(d.Item(ctl::PropertyArrangementParts::Name).text());
      d.UserClick(plat::kIdCancel);
    });
  }
  ui.OnModal(ctl::dlg::Options, [&](plat::Dialog& d) {
    ASSERT_EQ(d.Item(ctl::Options::AutoName).check(), 1);
    d.UserClick(ctl::Options::AutoName);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Frame(*app).RunCommand(cmd::PartsSwitch));
  ASSERT_TRUE(Frame(*app).RunCommand(cmd::Option));
  ASSERT_EQ(app->settings.AutoName, 0);
  ASSERT_TRUE(Frame(*app).RunCommand(cmd::PartsSwitch));
  ASSERT_EQ(names.size(), 2u) << (Headlines().empty() ? "" : Headlines().back());
  EXPECT_EQ(names[0].substr(0, 1), "B");
  EXPECT_EQ(names[1], "");
}

// The system folder's icons reach the library dialogs: the class tree, the icon of a class and
// the icon picker in both sizes.
TEST_F(AppWiringTest, LibraryDialogsShowTheSystemFolderIcons) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app), 1);
  const size_t icons = app->smallIcons.images.size();
  ASSERT_GE(icons, 13u);  // the sample's: every number the library gives by itself (12, a group) and more
  ASSERT_EQ(app->bigIcons.images.size(), icons);
  const plat::ImageList *tree = nullptr, *field = nullptr, *pickerSmall = nullptr, *pickerBig = nullptr;
  int rows = -1, fieldImage = -1;
  ui.OnModal(ctl::dlg::LibraryMaintenance, [&](plat::Dialog& d) {
    tree = d.Item(ctl::LibraryMaintenance::ClassTree).imageList(false);
    d.UserSelectItem(ctl::LibraryMaintenance::ClassTree, GetLibraryEnvironment().Memory(0, 10000000).item);
    d.UserClick(ctl::LibraryMaintenance::ChangeClass);
    d.UserClick(plat::kIdOk);
  });
  ui.OnModal(ctl::dlg::IconComment, [&](plat::Dialog& d) {
    field = d.Item(ctl::IconComment::Icon).imageList(false);
    d.UserClick(ctl::IconComment::ChooseIcon);
    fieldImage = d.Item(ctl::IconComment::Icon).rows().at(0).image;
    d.UserClick(plat::kIdCancel);
  });
  ui.OnModal(ctl::dlg::SelectIcon, [&](plat::Dialog& d) {
    plat::Control& list = d.Item(ctl::SelectIcon::Icons);
    rows = list.rowCount();
    pickerSmall = list.imageList(false);
    d.UserClick(ctl::SelectIcon::BigIcons);
    pickerBig = list.imageList(false);
    d.UserSelect(ctl::SelectIcon::Icons, 9);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Frame(*app).RunCommand(cmd::PartMaintenance));
  EXPECT_EQ(tree, &app->smallIcons);
  EXPECT_EQ(field, &app->smallIcons);
  EXPECT_EQ(rows, int(icons));
  EXPECT_EQ(pickerSmall, &app->smallIcons);
  EXPECT_EQ(pickerBig, &app->bigIcons);
  EXPECT_EQ(fieldImage, 9);
}

// The screens a project registers, and those a bitmap is linked to, are the project's own: their
// chooser offers only its folder. Left free, a screen of another project's folder was registered
// under its name and the next build did not find it.
TEST_F(AppWiringTest, ScreenChoosersOfTheProjectKeepToItsFolder) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  namespace scr = ctl::Screen;
  namespace reg = ctl::RegisterToProject;
  struct Seen {
    int opened = 0;
    std::string folder;
    bool anyFolderItemEnabled = false;
  } seen;
  auto lookAtTheChooser = [&] {
    ui.OnModal(ctl::dlg::Screen, [&](plat::Dialog& d) {
      ++seen.opened;
      seen.folder = d.Item(scr::Folder).text();
      for (plat::CtrlId id : {scr::FolderLabel, scr::Folder, scr::Select})
        seen.anyFolderItemEnabled = seen.anyFolderItemEnabled || d.Item(id).enabled();
      d.UserClick(plat::kIdCancel);
    });
  };
  lookAtTheChooser();
  ui.OnModal(ctl::dlg::RegisterToProject, [&](plat::Dialog& d) {
    d.UserSelect(reg::ScreenList, 4);
    d.UserClick(reg::ReferScreen);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Frame(*app).RunCommand(cmd::RegisterToProject));
  EXPECT_EQ(seen.opened, 1);
  EXPECT_FALSE(seen.anyFolderItemEnabled);
  EXPECT_NE(seen.folder.find("SAMPLE"), std::string::npos) << seen.folder;

  seen = Seen{};
  lookAtTheChooser();
  ASSERT_TRUE(AttrEnv().selectScreen);
  EXPECT_FALSE(AttrEnv().selectScreen(app->project.dir));
  EXPECT_EQ(seen.opened, 1);
  EXPECT_FALSE(seen.anyFolderItemEnabled);
}

TEST_F(AppWiringTest, MissingScreenOpensNothingAndSaysSo) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "NOSUCH"}), 1);
  EXPECT_EQ(wiring.openWindowCount(), 0u);
  EXPECT_FALSE(ui.boxes.shown().empty());
}

// A damaged screen named on the command line is reported as Screen > Open reports it: E236 with
// the file's path, not the system's abnormality.
TEST_F(AppWiringTest, ADamagedScreenOnTheCommandLineIsNamedWithItsPath) {
  const std::string bytes = Get("SAMPLE/MAIN.PAD");
  Put("SAMPLE/MAIN.PAD", bytes.substr(0, bytes.size() / 2));
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  EXPECT_EQ(wiring.openWindowCount(), 0u);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  const std::string& text = ui.boxes.shown()[0].box.text;
  EXPECT_EQ(text.rfind("E236: Screen file invalid.", 0), 0u) << text;
  EXPECT_NE(text.find("MAIN.PAD"), std::string::npos) << text;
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
  // The views' tool commands ask nothing of the wiring that has gone.
  EXPECT_FALSE(GetToolCommandServices().isPanelCode200to399);
}

// The library commands of the menu bar: new and open part and texture.
constexpr plat::CtrlId kLibraryNewAndOpen[] = {cmd::NewPart, cmd::NewTexture, cmd::OpenPart, cmd::OpenTexture};

// Project > Open on the sample, through the "Open project" dialog.
void OpenSampleFromTheMenu(CQxApp& app, plat::HeadlessUi& ui) {
  ui.OnModal(ctl::dlg::OpenProject, [](plat::Dialog& d) {
    const plat::Control& list = d.Item(ctl::OpenProject::ProjectList);
    for (int row = 0; row < list.rowCount(); ++row)
      if (list.RowText(row, 0) == "SAMPLE") d.UserSelect(ctl::OpenProject::ProjectList, row);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(app.Execute(cmd::OpenProject));
  ASSERT_EQ(app.project.name, "SAMPLE");
}

// Started without a last project, or with one that cannot be read, the editor has no library;
// the project opened from the menu brings its library index, and the library commands follow it
// in the update handlers and in the menu bar as it opens.
TEST_F(AppWiringTest, LibraryCommandsFollowTheProjectOpenedFromTheMenu) {
  Put("SYSTEM/BROKEN.PRO", "[Page 1]\r\nComment=no panel\r\n");
  for (const char* last : {"", "BROKEN"}) {
    SCOPED_TRACE(std::string("last project: '") + last + "'");
    Put("QX.INI", std::string("[QxApp]\r\nProject=") + last + "\r\n");
    auto app = MakeApp();
    AppWiring wiring(*app);
    wiring.Install();
    ASSERT_EQ(Start(*app), 1);
    ASSERT_FALSE(app->HasProject());
    for (plat::CtrlId id : kLibraryNewAndOpen) EXPECT_FALSE(Enabled(*app, id)) << id;
    OpenSampleFromTheMenu(*app, ui);
    EXPECT_TRUE(app->HasLibrary());
    for (plat::CtrlId id : kLibraryNewAndOpen) {
      EXPECT_TRUE(Enabled(*app, id)) << id;
      const auto entry = MenuEntryOf(Frame(*app), id);
      ASSERT_TRUE(entry) << id;
      EXPECT_FALSE(entry->grayed) << id;
    }
    // Closed again, the project takes its library with it.
    ASSERT_TRUE(app->Execute(cmd::CloseProject));
    for (plat::CtrlId id : kLibraryNewAndOpen) EXPECT_FALSE(Enabled(*app, id)) << id;
  }
}

// Project > New ends in a new screen window of the new project's panel.
TEST_F(AppWiringTest, NewProjectOpensANewScreenWindow) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app), 1);
  ASSERT_EQ(wiring.openWindowCount(), 0u);
  const int pair = app->panels.FindPair("610");
  ASSERT_GE(pair, 0);
  ui.OnModal(0, [&, pair](plat::Dialog& d) {
    plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
    def.UserSetText(ctl::ProjectDefinition::ProjectName, "NEWP");
    def.UserSetText(ctl::ProjectDefinition::Comment, "made by the test");
    def.UserSelect(ctl::ProjectDefinition::Panel, pair);
    ui.boxes.QueueAnswer(plat::kIdYes);  // make the project's folder
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(app->Execute(cmd::NewProject));
  ASSERT_EQ(app->project.name, "NEWP");
  ASSERT_EQ(wiring.openWindowCount(), 1u);
  CQxView* view = wiring.ActiveView();
  ASSERT_NE(view, nullptr);
  const CQxDoc& doc = *view->GetDocument();
  EXPECT_EQ(doc.kind, uint32_t(kDocScreen));
  EXPECT_EQ(doc.name, "");
  EXPECT_EQ(doc.content.header.Width(), 800);
  EXPECT_EQ(doc.content.header.Height(), 600);
  EXPECT_FALSE(doc.modified);
}

}  // namespace

namespace {

// Screen > New opens each new screen in a window of its own place and title: cascaded down and
// right of the one before, titled "Screen" with a number that no other new screen of the run has
// had, until it is saved under a name.
TEST_F(AppWiringTest, NewScreensAreCascadedAndNumbered) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app), 1);
  ASSERT_TRUE(app->HasProject());
  std::vector<std::string> titles;
  std::vector<plat::Point> at;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(app->Execute(cmd::NewScreen));
    CQxView* view = wiring.ActiveView();
    ASSERT_NE(view, nullptr);
    const CQxWnd* frame = CQxWnd::FrameOf(view->GetDocument());
    ASSERT_NE(frame, nullptr);
    titles.push_back(frame->caption());
    at.push_back(plat::Point{frame->frameRect().left, frame->frameRect().top});
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Screen1", "Screen2", "Screen3"}));
  EXPECT_EQ(at, (std::vector<plat::Point>{{0, 0}, {24, 24}, {48, 48}}));
  // A number is not given again once its window has closed.
  ASSERT_TRUE(CQxWnd::FrameOf(wiring.ActiveView()->GetDocument())->CloseEditor());  // Screen3
  ASSERT_TRUE(app->Execute(cmd::NewScreen));
  EXPECT_EQ(CQxWnd::FrameOf(wiring.ActiveView()->GetDocument())->caption(), "Screen4");
}

}  // namespace
