// The reference bar's information views and the reference window.
#include <gtest/gtest.h>

#include "editor/projectdata/memory_report.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/res/command_ids.h"
#include "platform/ui/view.h"
#include "model/drawing_record.h"
#include "platform/base/tests/working_folder.h"

namespace {

using Reference = FrameFixture;

// Returns one view's text. A refused view number fails the running test without stopping it, and
// whatever the frame left in the text is still returned.
std::string View(CMainFrame& f, int view) {
  std::string text;
  EXPECT_TRUE(f.FillReference(text, view));
  return text;
}

TEST_F(Reference, FileViewsShowTheirFixedTextsBeforeAnyBuild) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  EXPECT_EQ(View(f, kViewCompileErrors), "No error.");
  EXPECT_EQ(View(f, kViewMemory), "No information file.");
  EXPECT_EQ(View(f, kViewLibrary), "No information file.");
  EXPECT_EQ(View(f, kViewDevices), "No information file.");
  EXPECT_EQ(View(f, kViewDeviceErrors), "No information file.");
  EXPECT_EQ(View(f, kViewListBrowse), "No windows.");
  // The bar's view list has eight entries, numbered from 0, so 8 is the first number past the end.
  // The frame is called directly here because View() expects the call to succeed.
  std::string text;
  EXPECT_FALSE(f.FillReference(text, 8));
}

TEST_F(Reference, FileViewsShowTheBuildsFiles) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  // A file stream does not create folders: without this the writes below would fail silently and
  // the views would show their texts for missing files.
  std::filesystem::create_directories(app->project.objFolder);
  // Binary mode keeps each "\r\n" as written on every platform. The stream is a temporary, so the
  // file is closed and complete before a view reads it.
  auto put = [&](const std::string& name, const std::string& text) {
    std::ofstream(app->project.objFolder + name, std::ios::binary) << text;
  };
  // The two error files have fixed names; the others take the project's name, SAMPLE, with an
  // extension for each kind.
  put("COMPILE.ERR", "MAIN: on 3 line, error exists.\r\n");
  put("SAMPLE.USE", "LAMP01\r\n");
  put("SAMPLE.PLC", "D0100\r\n");
  put("DEVICE.ERR", "X9999\r\n");
  EXPECT_EQ(View(f, kViewCompileErrors), "MAIN: on 3 line, error exists.\r\n");
  EXPECT_EQ(View(f, kViewLibrary), "LAMP01\r\n");
  EXPECT_EQ(View(f, kViewDevices), "D0100\r\n");
  EXPECT_EQ(View(f, kViewDeviceErrors), "X9999\r\n");
  // Every figure is different, so a swapped column or a screen's size shown in the project's row
  // would fail the comparison.
  MemoryReport r;
  r.projectName = "SAMPLE";
  r.dataSize = "100";
  r.systemSize = "200";
  r.backupSize = "30";
  r.screenNames = {"MAIN"};
  r.screenDataSizes = {"40"};
  r.screenSystemSizes = {"50"};
  // The file is produced by the report's own writer and read back through the view, so this covers
  // both directions. The sizes travel as strings, and the project name does not appear in the
  // view.
  ASSERT_TRUE(r.Write(app->project.objFolder + "SAMPLE.MEM"));
  EXPECT_EQ(View(f, kViewMemory),
            "----- memory used by project ----\r\ndata\tsystem\tbackup\r\n100\t200\t30\r\n"
            "----- memory used by screen -----\r\nscreen        \tdata\tsystem\r\nMAIN        \t40\t50\r\n");
}

TEST_F(Reference, TextListCutsAndFlattensEachText) {
  // A project counts as open by its name: this one exists but is still unnamed, so the list
  // answers "No project."
  Project p;
  EXPECT_EQ(TextListText(&p), "No project.");
  p.name = "P";
  // The carriage return and the line feed each become a dot, hence two dots in the result. T1 goes
  // in first but is listed second, so the list does not follow insertion order.
  p.texts.Put("line one\r\nline two", "T1");
  // Of the 50 characters 40 remain. The name fills its column of eight exactly, leaving one space
  // before the text, while T1 is padded with seven.
  p.texts.Put(std::string(50, 'x'), "LONGTEXT");
  EXPECT_EQ(TextListText(&p), "LONGTEXT " + std::string(40, 'x') + "\r\nT1       line one..line two\r\n");
}

TEST_F(Reference, ListBrowseStopsAtTheLimit) {
  FakeEditor e(1, "MAIN");
  ScreenData& d = e.doc.content;
  // Fills the whole table with one kind of record to make the list as long as drawings can make
  // it. The count is set separately and has to agree with the slots filled.
  for (int i = 0; i < DrawingTable::kCapacity; ++i) d.drawings.slots[static_cast<size_t>(i)].record = MakeDrawingRecord(0x100);
  d.drawings.count = DrawingTable::kCapacity;
  std::string text = ListBrowseText(&e, true);
  const std::string tail = "Cannot display any more.";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // The limit applies to the listing without the closing notice, and it is not an exact cut: the
  // listing must reach it and may pass it by fewer than 64 characters.
  EXPECT_GE(text.size() - tail.size(), kReferenceLimit);
  EXPECT_LT(text.size() - tail.size(), kReferenceLimit + 64);
  // Without the drawings (controls and parts only) nothing is listed.
  EXPECT_EQ(ListBrowseText(&e, false), "");
}

TEST_F(Reference, ListBrowseOfOtherWindows) {
  // The first argument decides: an editor made with 4 is refused with a message, while one made
  // with 1 gets its drawings listed.
  FakeEditor program(4, "PROG");
  EXPECT_EQ(ListBrowseText(&program, true), "Cannot make list browse in focused windows.");
  FakeEditor screen(1, "MAIN");
  screen.doc.content.drawings.slots[0].record = MakeDrawingRecord(0x100);
  screen.doc.content.drawings.count = 1;
  std::string text = ListBrowseText(&screen, true);
  EXPECT_EQ(text.substr(0, 13), "Straight line");
  // A text shorter than two characters would make this subtraction wrap round and substr throw, so
  // an empty list ends the test with an exception.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// From its smallest laid-out width up, the bar's controls stay inside it, in order; a wide bar
// keeps the template widths of the view list and "Update".
TEST_F(Reference, BarControlsStayInsideTheBarFromItsSmallestWidth) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CReferenceBar& bar = Frame(*app).referenceBar();
  // Bars are resized in pixels but item positions are in dialog units, so this gives the pixels
  // that 400 units take. If that were 600, a bar of 320 pixels would be 320 * 400 / 600 = 213
  // units wide, rounded down.
  const plat::Size unit = plat::CurrentUi().DialogUnitsToPixels(plat::Size{400, 800});
  for (int pixels : {320, 400, 480, 1200}) {
    bar.UserResize(plat::Size{pixels, 48});
    const int width = pixels * 400 / unit.cx;  // the bar's width in dialog units
    namespace pane = ctl::ReferenceBarPane;
    const plat::Rect text = bar.Item(pane::Text).pos(), popup = bar.Item(pane::Popup).pos(),
                     views = bar.Item(pane::Views).pos(), update = bar.Item(pane::Update).pos();
    // Text, popup button and view list must leave a gap between neighbours. "Update" is held only
    // to the bar's right edge, not to a place after the list.
    EXPECT_LT(text.right, popup.left) << pixels;
    EXPECT_LT(popup.right, views.left) << pixels;
    EXPECT_LE(views.right, width) << pixels;
    EXPECT_LE(update.right, width) << pixels;
    EXPECT_GT(views.Width(), 0) << pixels;
    if (pixels == 1200) {
      EXPECT_EQ(views.Width(), 110);
      EXPECT_EQ(update.Width(), 50);
    }
  }
}

TEST_F(Reference, BarAndWindowShowTheChosenView) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  CReferenceBar& bar = f.referenceBar();
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Views).count(), 8);
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Views).curSel(), 0);
  // Choosing a view fills the bar at once, with no click on "Update"; the open window below
  // follows the choice in the same way.
  bar.UserSelect(ctl::ReferenceBarPane::Views, kViewListBrowse);
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Text).text(), "No windows.");
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  ASSERT_NE(f.referenceWindow(), nullptr);
  EXPECT_EQ(f.referenceWindow()->Item(ctl::ReferenceWindow::Text).text(), "No windows.");
  bar.UserSelect(ctl::ReferenceBarPane::Views, kViewCompileErrors);
  EXPECT_EQ(f.referenceWindow()->Item(ctl::ReferenceWindow::Text).text(), "No error.");
  // The build's files are in the code page: the views show them converted.
  std::filesystem::create_directories(app->project.objFolder);
  // Six bytes before the line end become nine in UTF-8, so text passed through unconverted could
  // not match.
  std::ofstream(app->project.objFolder + "COMPILE.ERR", std::ios::binary) << "\x83\x5E\x83\x93\x83\x4E\r\n";
  // The file was written after the view had been filled, so the bar has to read again to show it.
  bar.UserClick(ctl::ReferenceBarPane::Update);
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Text).text(), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF\r\n");
  EXPECT_EQ(f.referenceWindow()->Item(ctl::ReferenceWindow::Text).text(), "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF\r\n");
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  ASSERT_NE(f.referenceWindow(), nullptr);
  EXPECT_TRUE(f.referenceWindow()->hidden());
}

// The window is hidden and shown again, not made anew: the size the user gave it stays, and it
// shows without taking the keyboard from the window that has it. Escape hides it too.
TEST_F(Reference, TheWindowKeepsItsSizeFromShowToShow) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  CReferenceBar& bar = f.referenceBar();
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  CDlgReference* shown = f.referenceWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->hidden());
  plat::Rect r = shown->windowRect();
  // Moving only the left and top edges makes the window 120 wider and 60 higher, so a window
  // remade at its first size would fail the comparison below.
  r.left -= 120;
  r.top -= 60;
  shown->MoveWindow(r);  // the user drags its top-left corner
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  // Stops the test if the window was replaced, because the old pointer is used right after this.
  ASSERT_EQ(f.referenceWindow(), shown);
  EXPECT_TRUE(shown->created());
  EXPECT_TRUE(shown->hidden());
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  ASSERT_EQ(f.referenceWindow(), shown);
  EXPECT_FALSE(shown->hidden());
  EXPECT_EQ(shown->windowRect().Width(), r.Width());
  EXPECT_EQ(shown->windowRect().Height(), r.Height());
  shown->UserKeyDown(plat::vk::kEscape);
  EXPECT_EQ(f.referenceWindow(), shown);
  EXPECT_TRUE(shown->hidden());
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  EXPECT_FALSE(shown->hidden());
}

// The bar and the window show the open project's build files: once the project closes, its
// compile errors go with it, and the update button finds nothing to show.
TEST_F(Reference, ClosingTheProjectClearsTheView) {
  auto app = MakeApp();
  // Declared after the application it refers to, so it is destroyed first. It is installed before
  // start-up runs.
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  CReferenceBar& bar = f.referenceBar();
  std::filesystem::create_directories(app->project.objFolder);
  std::ofstream(app->project.objFolder + "COMPILE.ERR", std::ios::binary) << "Screen[MAIN].Parts[] Line[2] : X\r\n";
  bar.UserClick(ctl::ReferenceBarPane::Popup);
  // The list still stands on its first entry, the compile errors, so "Update" reads COMPILE.ERR.
  bar.UserClick(ctl::ReferenceBarPane::Update);
  ASSERT_EQ(bar.Item(ctl::ReferenceBarPane::Text).text(), "Screen[MAIN].Parts[] Line[2] : X\r\n");
  // Closing leaves both texts empty rather than at "No error."; that text returns only when the
  // view is filled again.
  ASSERT_TRUE(f.RunCommand(cmd::CloseProject));  // Project > Close
  ASSERT_FALSE(app->HasProject());
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Text).text(), "");
  ASSERT_NE(f.referenceWindow(), nullptr);
  EXPECT_EQ(f.referenceWindow()->Item(ctl::ReferenceWindow::Text).text(), "");
  // Update then shows the view's own text for no build files.
  bar.UserClick(ctl::ReferenceBarPane::Update);
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Text).text(), "No error.");
}

// Without a project the views still answer: the list views and the text list say what is
// missing, the file views give their texts for a missing file (none is looked for).
TEST_F(Reference, ViewsWithoutAProjectShowTheirTexts) {
  // With no settings file, start-up succeeds but opens no project.
  Remove("QX.INI");
  // A decoy: the test makes this folder the working folder, so a lookup by bare file name would
  // find this file and show its text instead of "No error."
  std::ofstream(dir + "COMPILE.ERR", std::ios::binary) << "not this project's\r\n";
  WorkingFolder cwd(dir);
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  ASSERT_FALSE(app->HasProject());
  CReferenceBar& bar = Frame(*app).referenceBar();
  const std::pair<int, const char*> cases[] = {{kViewListBrowse, "No windows."},
                                               {kViewControlsAndParts, "No windows."},
                                               {kViewTextList, "No project."},
                                               {kViewCompileErrors, "No error."},
                                               {kViewMemory, "No information file."},
                                               {kViewDeviceErrors, "No information file."}};
  for (const auto& [view, text] : cases) {
    // Goes through the bar's own selection rather than FillReference, so the path a user takes is
    // what gets checked.
    bar.UserSelect(ctl::ReferenceBarPane::Views, view);
    EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Text).text(), text) << view;
  }
}

TEST_F(Reference, NarrowBarKeepsItsLayout) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CReferenceBar& bar = Frame(*app).referenceBar();
  bar.UserResize(plat::Size{1000, 50});
  plat::Rect wide = bar.Item(ctl::ReferenceBarPane::Text).pos();
  // 300 pixels is below the smallest width the bar lays out, so the items keep the places they had
  // at 1000 instead of being squeezed together.
  bar.UserResize(plat::Size{300, 50});
  EXPECT_EQ(bar.Item(ctl::ReferenceBarPane::Text).pos(), wide);
  bar.UserResize(plat::Size{1200, 50});
  // Layout resumes once the bar is wide enough again: the text area takes up extra width and the
  // popup button stays to its right.
  EXPECT_GT(bar.Item(ctl::ReferenceBarPane::Text).pos().Width(), wide.Width());
  EXPECT_GT(bar.Item(ctl::ReferenceBarPane::Popup).pos().left, bar.Item(ctl::ReferenceBarPane::Text).pos().right);
}

}  // namespace
