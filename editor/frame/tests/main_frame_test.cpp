// The main frame: its bars and panes, the clock, the saved bar layout, the shutdown order and the
// services over the editing windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/elements/gdi_toolkit.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/res_tables.h"
#include "platform/base/ini.h"
#include "platform/ui/view.h"

namespace {

using MainFrame = FrameFixture;

// Matches the bars by index, so the order of toolBars() is pinned along with each bar's id, title,
// side and visibility. The sizes are asserted before any indexing, because bars[3] and panes()[8]
// would otherwise read past the end.
TEST_F(MainFrame, FourToolBarsNinePanesAndTheReferenceBar) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  const auto& bars = f.toolBars();
  ASSERT_EQ(bars.size(), 4u);
  struct Want {
    plat::CtrlId id;
    const char* title;
    plat::DockSide side;
    bool visible;
  };
  const Want want[] = {{61218, "Standard", plat::DockSide::Top, true},
                       {61219, "Draw", plat::DockSide::Left, true},
                       {61224, "Parts", plat::DockSide::Right, true},
                       {61223, "Control", plat::DockSide::Right, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bars[i].barId, want[i].id);
    EXPECT_EQ(bars[i].title, want[i].title);
    EXPECT_EQ(bars[i].side, want[i].side);
    EXPECT_EQ(bars[i].visible, want[i].visible);
    EXPECT_GT(bars[i].images.width(), 0) << bars[i].title;
  }
  // The Control bar never offers the four newer controls, nor the separator before them.
  const plat::ToolBar& control = bars[3];
  // Hidden buttons stay in the list with a flag, so both sorts are counted: the four controls and
  // their separator make 5 hidden, which with 16 shown gives 21 entries.
  int shown = 0, hidden = 0;
  for (const auto& b : control.buttons) (b.hidden ? hidden : shown)++;
  EXPECT_EQ(hidden, 5);
  EXPECT_EQ(shown, 16);
  ASSERT_EQ(f.panes().size(), 9u);
  EXPECT_EQ(f.PaneText(0), "Ready");
  EXPECT_GT(f.panes()[6].width, 0);
  EXPECT_GT(f.panes()[8].width, f.panes()[6].width);
  EXPECT_TRUE(f.dialogBarVisible());
  EXPECT_EQ(f.dialogBarId(), 61221u);
}

// The keyboard-state panes "Kana", "CAP", "NUM" and "SCRL" show their text only while their lock
// key is on, and go blank again once it is off.
TEST_F(MainFrame, LockKeyPanesShowWhileTheirKeyIsOn) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  // Joins the texts of panes 1 to 4 in pane order, leaving out those with the disabled style. One
  // string therefore checks which panes are lit and in what order they stand.
  auto shown = [&] {
    std::string on;
    for (int pane = 1; pane <= 4; ++pane)
      if (!(f.panes()[static_cast<size_t>(pane)].style & plat::kPaneDisabled)) on += f.PaneText(pane) + ";";
    return on;
  };
  f.UpdateToolBars();
  EXPECT_EQ(shown(), "");
  ui.SetKeyToggled(plat::vk::kCapital, true);
  ui.SetKeyToggled(plat::vk::kScroll, true);
  f.UpdateToolBars();
  EXPECT_EQ(shown(), "CAP;SCRL;");
  // Scroll lock stays on from the step before, so SCRL must survive this update while CAP goes and
  // Kana and NUM come.
  ui.SetKeyToggled(plat::vk::kCapital, false);
  ui.SetKeyToggled(plat::vk::kNumLock, true);
  ui.SetKeyToggled(plat::vk::kKana, true);
  f.UpdateToolBars();
  EXPECT_EQ(shown(), "Kana;NUM;SCRL;");
}

TEST_F(MainFrame, ClockBlinksItsPointOnlyWhileInTheForeground) {
  // The pane shows local time. Fixing the zone to UTC, and having the C library reread it with
  // tzset, makes the wall time set below read as 09:05:59 on a machine in any zone.
  setenv("TZ", "UTC", 1);
  tzset();
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  bool foreground = true;
  // The hook reads the local variable by reference, so changing foreground later changes the
  // answer without setting the hook again.
  f.isForeground = [&] { return foreground; };
  f.clock = &ui.clock();
  ui.clock().SetWallTime(9 * 3600 + 5 * 60 + 59);  // 09:05:59, the next tick at an even second
  // The first tick lands on second 32760 of the day, which is even and shows the point; the next,
  // 32761, is odd and shows none.
  ui.Advance(1000);
  EXPECT_EQ(f.PaneText(CMainFrame::kClockPane), "09:06.");
  ui.Advance(1000);
  EXPECT_EQ(f.PaneText(CMainFrame::kClockPane), "09:06");
  foreground = false;
  // A minute later it is 09:07:01, yet 09:06 is still expected: in the background the pane is not
  // rewritten at all, so the time stands still as well as the point.
  ui.Advance(60000);
  EXPECT_EQ(f.PaneText(CMainFrame::kClockPane), "09:06");
}

TEST_F(MainFrame, PositionPane) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  // The first argument picks the format. 2 writes the pair in order, zero-filled to three digits
  // in brackets; 3 writes the second value first, each blank-filled to four places; 1 shows a word
  // in place of the numbers.
  f.SetPositionText(2, {5, 17});
  EXPECT_EQ(f.PaneText(8), "(005,017)");
  f.SetPositionText(3, {5, 17});
  EXPECT_EQ(f.PaneText(8), "  17,   5");
  f.SetPositionText(1, {0, 0});
  EXPECT_EQ(f.PaneText(8), "Operating");
  f.ClearPositionText();
  EXPECT_EQ(f.PaneText(8), "");
  f.ShowStatusMessage("Saving");
  EXPECT_EQ(f.PaneText(0), "Saving");
  // A null message brings back the idle text that the pane has after the start.
  f.ShowStatusMessage(nullptr);
  EXPECT_EQ(f.PaneText(0), "Ready");
}

TEST_F(MainFrame, BarLayoutIsSavedOnCloseAndRestored) {
  {
    // This application lives in its own block, so it is gone before the second one starts and the
    // layout has to reach that one through what was saved.
    auto app = MakeApp();
    ASSERT_EQ(Start(*app), 1);
    CMainFrame& f = Frame(*app);
    // Each of these four changes departs from the default layout, so a start that ignored the
    // saved layout would fail every check on the bars below.
    f.ShowControlBar(CMainFrame::kDrawBar, false);
    f.DockBar(CMainFrame::kPartsBar, plat::DockSide::Left);
    f.ShowControlBar(CMainFrame::kControlBar, true);
    f.ShowControlBar(CMainFrame::kDialogBar, false);
    f.UserClose();
  }
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  // A rejected layout would show E012 here, so the absence of boxes means the saved one was
  // accepted.
  EXPECT_TRUE(ui.boxes.shown().empty());
  CMainFrame& f = Frame(*app);
  EXPECT_FALSE(f.IsControlBarVisible(CMainFrame::kDrawBar));
  EXPECT_TRUE(f.IsControlBarVisible(CMainFrame::kControlBar));
  EXPECT_FALSE(f.IsControlBarVisible(CMainFrame::kDialogBar));
  EXPECT_EQ(f.FindBar(CMainFrame::kPartsBar)->side, plat::DockSide::Left);
  f.RestoreInitialLayout();
  EXPECT_TRUE(f.IsControlBarVisible(CMainFrame::kDrawBar));
  EXPECT_FALSE(f.IsControlBarVisible(CMainFrame::kControlBar));
  EXPECT_TRUE(f.IsControlBarVisible(CMainFrame::kDialogBar));
  EXPECT_EQ(f.FindBar(CMainFrame::kPartsBar)->side, plat::DockSide::Right);
}

TEST_F(MainFrame, InvalidSavedLayoutShowsE012AndTheDefaultLayout) {
  // Three ways to be invalid: 17 bars announced with no section for them, three announced where
  // the last has no BarID, and none at all. The second also hides bar 61219, the Draw bar, so
  // finding that bar visible afterwards shows that the readable part was not applied either.
  const char* layouts[] = {
      "[QxBars-Summary]\r\nBars=17\r\n",
      "[QxBars-Summary]\r\nBars=3\r\n[QxBars-Bar0]\r\nBarID=61219\r\nVisible=0\r\n"
      "[QxBars-Bar1]\r\nBarID=61218\r\n[QxBars-Bar2]\r\nVisible=1\r\n",
      "[QxBars-Summary]\r\nBars=0\r\n",
  };
  for (const char* layout : layouts) {
    Put("QX.INI", std::string("[QxApp]\r\nProject=SAMPLE\r\n") + layout);
    // Drops the box of the round before, so that exactly one headline can be expected in each
    // round.
    ui.boxes.Clear();
    auto app = MakeApp();
    ASSERT_EQ(Start(*app), 1);
    ASSERT_EQ(Headlines().size(), 1u) << layout;
    EXPECT_EQ(Headlines()[0], "E012: Layout of tool-bar unjust.");
    CMainFrame& f = Frame(*app);
    EXPECT_TRUE(f.IsControlBarVisible(CMainFrame::kDrawBar));
    EXPECT_EQ(f.FindBar(CMainFrame::kDrawBar)->side, plat::DockSide::Left);
    f.DestroyWindow();
  }
}

// Closing asks the editors first. A refusal must stop it before the settings are written or the
// loader is let go, since the frame goes on running with both.
TEST_F(MainFrame, EditorRefusingToCloseKeepsSettingsUnsavedAndTheLoaderRunning) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  FakeEditor& e = Open(f, 1, "MAIN");
  e.refuse = true;
  plat::ProcessId loader;
  // A real child process plays the loader. It sleeps long enough to be still running when
  // TryWaitProcess looks, so a false answer there means that nobody ended it.
  ASSERT_TRUE(plat::SpawnProcess("/bin/sleep", {"sleep", "30"}, &loader));
  app->SetLoaderProcess(loader);
  // The value serves as a marker: finding it in the file tells whether the settings were written.
  app->settings.Snap = 41;
  f.UserClose();
  EXPECT_TRUE(f.created());
  EXPECT_EQ(Get("QX.INI").find("Snap=41"), std::string::npos);
  EXPECT_TRUE(app->loaderHeld());
  int code = 0;
  EXPECT_FALSE(plat::TryWaitProcess(loader, &code));
  e.refuse = false;
  f.UserClose();
  EXPECT_FALSE(f.created());
  EXPECT_NE(Get("QX.INI").find("Snap=41"), std::string::npos);
  EXPECT_FALSE(app->loaderHeld());
  // One request for each UserClose: the accepted close does not ask the editor a second time.
  EXPECT_EQ(e.closeRequests, 2);
}

// The caption names the open project, then the active window after the frame's own title (a
// blank): " - MAIN", or " - [MAIN]" while the window fills the work space. The frame updates it
// in its idle pass.
TEST_F(MainFrame, CaptionNamesTheActiveWindowAfterTheProject) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  EXPECT_EQ(f.caption(), "SAMPLE ");
  FakeEditor& e = Open(f, 1, "MAIN");
  f.UpdateToolBars();
  // Two blanks stand before the dash: the first is the frame's own title, the second opens " - ".
  EXPECT_EQ(f.caption(), "SAMPLE  - MAIN");
  f.workSpace()->Maximize(e);
  f.UpdateToolBars();
  EXPECT_EQ(f.caption(), "SAMPLE  - [MAIN]");
  e.DestroyWindow();
  f.UpdateToolBars();
  EXPECT_EQ(f.caption(), "SAMPLE ");
}

// Shift+Win+K three times in a row shows the probe of the child windows; a command between the
// presses starts the count again.
TEST_F(MainFrame, DiagnosticKeyThreeTimesShowsTheProbe) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  FakeEditor& hidden = Open(f, 3, "TILE");
  // The hidden window gets no numbered line in the probe but still counts in its total, hence two
  // lines and "3 windows".
  f.workSpace()->Show(hidden, false);
  FakeEditor& screen = Open(f, 1, "MAIN");
  FakeEditor& part = Open(f, 2, "PUMP");
  // The owner is what the probe reports as "parentTrue".
  part.doc.owner = &screen.doc;
  auto press = [&] { return f.UserFrameKey('K', true, false, false); };
  EXPECT_FALSE(press()) << "K without the Windows key is an ordinary key";
  ui.SetKeyHeld(plat::vk::kLWin, true);
  EXPECT_TRUE(press());
  EXPECT_TRUE(press());
  // Two presses, a command, then two more: four presses without a box. If the command did not
  // reset the count, the first press after it would already show the probe.
  f.RunCommand(cmd::Refresh);
  EXPECT_TRUE(press());
  EXPECT_TRUE(press());
  EXPECT_TRUE(ui.boxes.shown().empty());
  EXPECT_TRUE(press());
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  std::vector<std::string> order;
  // The last window opened is on top, so the z-order is the reverse of the opening order, and the
  // probe numbers the windows from the top.
  for (plat::ChildFrame* c : f.workSpace()->zOrder()) order.push_back(c->caption());
  ASSERT_EQ(order, (std::vector<std::string>{"PUMP", "MAIN", "TILE"}));
  EXPECT_EQ(ui.boxes.shown()[0].box.text,
            "*Debug probe*\n"
            "WindowType 1PAD, 2APT, 3TEX, 4PROG\n"
            "No.0:type2, namePUMP, parentTrue\n"
            "No.1:type1, nameMAIN, parentFalse\n"
            "3 windows in client.\n");
  ui.SetKeyHeld(plat::vk::kLWin, false);
}

// The end of the desktop's session saves the settings and the project with its library at once,
// under an open dialog or before a changed editor is asked; the windows go once it has closed.
TEST_F(MainFrame, EndOfSessionSavesTheProjectWithItsLibrary) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  const std::string plb = app->project.LibraryFilePath();
  ASSERT_FALSE(plb.empty());
  ASSERT_TRUE(std::filesystem::exists(plb));
  // With the file removed and the library marked as changed, the file can exist again only if this
  // call wrote it.
  std::filesystem::remove(plb);
  app->project.library.SetChanged(true);
  app->settings.Snap = 41;
  // True stands for the open dialog: the call saves, answers false and leaves the frame in place.
  EXPECT_FALSE(f.EndSession(true));
  EXPECT_TRUE(f.created());
  EXPECT_TRUE(std::filesystem::exists(plb)) << "the library was saved under the dialog";
  EXPECT_NE(Get("QX.INI").find("Snap=41"), std::string::npos);
  // An editor holding changes may refuse: the editor stays, and its later close saves again.
  FakeEditor& e = Open(f, 1, "MAIN");
  e.modified = true;
  e.refuse = true;
  app->settings.Snap = 42;
  // The answer is true although the editor refused and the frame is still there, so it does not
  // tell whether the windows closed; created() does.
  EXPECT_TRUE(f.EndSession(false));
  EXPECT_TRUE(f.created());
  EXPECT_EQ(e.closeRequests, 1);
  // The desktop may end the editor while a changed editor's question waits: the project and its
  // library are saved before the question.
  std::filesystem::remove(plb);
  app->project.library.SetChanged(true);
  // A new value for each step keeps an earlier save from passing for this one.
  app->settings.Snap = 43;
  EXPECT_TRUE(f.EndSession(false));
  EXPECT_EQ(e.closeRequests, 2);
  EXPECT_TRUE(std::filesystem::exists(plb)) << "the library was saved before the editor was asked";
  EXPECT_NE(Get("QX.INI").find("Snap=43"), std::string::npos);
  e.refuse = false;
  app->settings.Snap = 44;
  EXPECT_TRUE(f.EndSession(false));
  EXPECT_FALSE(f.created());
  EXPECT_NE(Get("QX.INI").find("Snap=44"), std::string::npos);
}

TEST_F(MainFrame, EditingWindowServices) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  FakeEditor& main = Open(f, 1, "MAIN");
  FakeEditor& part = Open(f, 2, "LAMP");
  FakeEditor& fromScreen = Open(f, 2, "KEY");
  fromScreen.doc.owner = &main.doc;
  FakeEditor& program = Open(f, 4, "PROG");
  // The name matches without regard to case, but the kind must match too. Windows with an owner
  // and windows of kind 4 are not found.
  EXPECT_EQ(f.FindEditFrame("main", 1), &main);
  EXPECT_EQ(f.FindEditFrame("MAIN", 2), nullptr);
  EXPECT_EQ(f.FindEditFrame("LAMP", 2), &part);
  EXPECT_EQ(f.FindEditFrame("KEY", 2), nullptr);  // a part editor opened from a screen
  EXPECT_EQ(f.FindEditFrame("PROG", 4), nullptr);
  std::vector<IEditFrame*> all;
  f.CollectEditFrames(all);
  // MAIN and LAMP: the collection leaves out the same two windows as the search, though the active
  // frame below may be the program window.
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(f.GetActiveEditFrame(), &program);
  EXPECT_FALSE(f.IsAnyChildModified());
  part.modified = true;
  EXPECT_TRUE(f.IsAnyChildModified());
  // One window failing to save is enough to make the whole call answer false.
  main.saves = false;
  EXPECT_FALSE(f.SaveAllChildren());
  EXPECT_FALSE(f.IsFreeAreaCornerEmpty());
  // A window placed away from the corner stays where it is while another stands there.
  main.UserMoveTo(plat::Rect{40, 30, 340, 230});
  part.UserMoveTo(plat::Rect{40, 30, 340, 230});
  // A window at (10,10) still counts as standing in the corner, while those at (40,30) and (50,50)
  // do not. This one alone keeps program from being moved.
  fromScreen.UserMoveTo(plat::Rect{10, 10, 310, 210});
  program.UserMoveTo(plat::Rect{50, 50, 350, 250});
  f.PlaceChildWindow(program);
  EXPECT_EQ(program.restoreRect().left, 50);
  fromScreen.UserMoveTo(plat::Rect{40, 30, 340, 230});
  EXPECT_TRUE(f.IsFreeAreaCornerEmpty());
  f.PlaceChildWindow(program);
  // Placing moves the window to the origin and keeps its size: 350-50 by 250-50 is 300 by 200.
  EXPECT_EQ(program.restoreRect(), (plat::Rect{0, 0, 300, 200}));
  main.UserMaximize();
  f.StoreChildMaximized();
  EXPECT_EQ(app->settings.ChildWnd, 1);
}

TEST_F(MainFrame, EditingWindowsComeFromTheirFactory) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  // No factory is set yet, so the request yields no window and reports E001.
  EXPECT_EQ(app->OpenEditWindow("MAIN", 133, "MAIN", 1), nullptr);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E001: Exist abnormality of operation system(Windows)."});
  EditWindowRequest asked;
  f.openEditWindow = [&](CMainFrame& frame, const EditWindowRequest& r) -> plat::ChildFrame* {
    // Keeps a copy of the request, so that it can be checked after the call has returned.
    asked = r;
    return &Open(frame, r.documentKind, r.documentName);
  };
  plat::ChildFrame* w = app->OpenProgramWindow("Program", 0, "PROG");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(asked.documentKind, 4u);
  EXPECT_EQ(asked.documentName, "PROG");
  EXPECT_EQ(f.workSpace()->active(), w);
}

TEST_F(MainFrame, ScreenDisplayInfoFollowsTheProjectsPanel) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  ScreenDisplayInfo info;
  Frame(*app).GetScreenDisplayInfo(info, false);
  EXPECT_EQ(info.valid, 1u);
  EXPECT_EQ(info.screenWidth, 640);
  // The area's corner is inclusive: 640 pixels run from 0 to 639.
  EXPECT_EQ(info.area.br.x, 639);
  EXPECT_EQ(info.colorBits, 4);
  EXPECT_EQ(info.cellPitch, 20);
  // Four colour bits give 16 colours, and the entries beyond them repeat these: 16 falls on 0, and
  // 255 on 15.
  EXPECT_EQ(info.palette[16], info.palette[0]);
  EXPECT_EQ(info.palette[255], info.palette[15]);
}

TEST_F(MainFrame, ControlMenuLosesTheNewerControls) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  plat::MenuItem* control = f.Popup({1, 16});
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->text, "Control(&C)");
  // Adds the four commands, so that the trim has them to remove whatever the menu held before.
  for (plat::CtrlId id :
       {cmd::CreateSpecialSwitch, cmd::CreateNumberLamp, cmd::CreateCharLamp, cmd::CreateLargeCharLamp}) {
    plat::MenuItem item;
    item.id = id;
    item.text = "x";
    control->items.push_back(item);
  }
  plat::MenuItem separator;
  separator.separator = true;
  control->items.insert(control->items.begin() + 16, separator);
  f.TrimControlMenu();
  EXPECT_EQ(f.Popup({1, 16})->items.size(), 17u);
  // A second trim must find nothing more to take, so calling it again is harmless to the entries
  // that remain.
  f.TrimControlMenu();
  EXPECT_EQ(f.Popup({1, 16})->items.size(), 17u);
}

TEST_F(MainFrame, CommandsWithoutTheirPartsStayDisabled) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  plat::CmdUI project;
  project.id = cmd::NewProject;  // Project/New
  EXPECT_FALSE(f.QueryCommand(project));
  // The counterpart: a frame that turned down every command would pass the check above but fail
  // here.
  plat::CmdUI display;
  display.id = cmd::Display;
  EXPECT_TRUE(f.QueryCommand(display));
}

}  // namespace
