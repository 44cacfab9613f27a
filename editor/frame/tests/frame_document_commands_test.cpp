// The screen window's document commands and the project menu's print and upload commands, run as
// the menu runs them (the command id through the main frame to the active window) on the sample.
#include "editor/frame/frame_document_commands.h"

#include <filesystem>
#include <fstream>

#include "editor/projectdata/library_index.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/qx_wnd.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/library/library_lists.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/attributes/attr_document_commands.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/oper_panes.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "model/part_record.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/path.h"
#include "platform/base/tests/working_folder.h"

namespace {

namespace fs = std::filesystem;

// The entry of a command in a pop-up and its sub-pop-ups; nullptr when it has none.
const plat::MenuItem* FindEntry(const std::vector<plat::MenuItem>& items, plat::CtrlId id) {
  // Depth-first in menu order. An entry with sub-entries is only searched and never returned
  // itself, so an id carried by a pop-up's own entry is not found. The result points into the
  // vector passed in and is valid only as long as that vector is.
  for (const plat::MenuItem& item : items) {
    if (!item.items.empty()) {
      // A sub-pop-up without the command does not end the search: the loop goes on with the entry
      // after it.
      if (const plat::MenuItem* found = FindEntry(item.items, id)) return found;
    } else if (item.id == id && !item.separator) {
      return &item;
    }
  }
  return nullptr;
}

// Each test opens the editor with OpenMain and then runs commands through Main(). Answers to
// dialogs and boxes are queued before the command that needs them, because RunCommand returns only
// after the dialog handler has run; the recorded boxes, dialog runs and files are checked
// afterwards.
class FrameCommands : public FrameFixture {
 protected:
  // The editor on the sample with MAIN open in its screen window.
  void OpenMain() {
    app = MakeApp();
    wiring = std::make_unique<AppWiring>(*app);
    // Replaced before Install and Start, so that printing never launches a program. The argument
    // list of each start is kept in `started`, and 1 is returned as the result of the start.
    wiring->startListPrinter = [this](const std::string&, const std::vector<std::string>& argv) {
      started.push_back(argv);
      return 1;
    };
    wiring->Install();
    ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
    ASSERT_NE(wiring->ActiveView(), nullptr);
    // The editor has to open without a message, so a box found later in a test comes from the
    // command under test.
    ASSERT_TRUE(ui.boxes.shown().empty());
  }
  void TearDown() override {
    // The wiring was built on the application, so it goes first, while the application still
    // exists.
    wiring.reset();
    app.reset();
  }
  CMainFrame& Main() { return Frame(*app); }
  // Needs an active window, as the pointer is dereferenced unchecked. It is looked up at each
  // call, so after another window is shown View() and Doc() mean that window and no longer MAIN.
  CQxView& View() { return *wiring->ActiveView(); }
  CQxDoc& Doc() { return *View().GetDocument(); }
  bool Enabled(plat::CtrlId id) { return CommandEnabled(Main(), id); }
  // Built anew at each call and returned as a copy, so a test sees the state of the moment. It is
  // empty when the menu lacks the command, hence the ASSERT_TRUE before a test first looks inside.
  std::optional<plat::MenuItem> MenuEntry(plat::CtrlId id) { return MenuEntryOf(Main(), id); }
  // Counts over the whole test, not since the last command: a second print is expected to give 2.
  // Each comparison adds 0 or 1.
  int Runs(uint32_t templateId) const {
    int n = 0;
    for (const auto& r : ui.modalRuns()) n += r.templateId == templateId;
    return n;
  }

  std::unique_ptr<CQxApp> app;
  std::unique_ptr<AppWiring> wiring;
  std::vector<std::vector<std::string>> started;
};

// With a screen active, the screen commands are enabled and their library counterparts are not.
// Running a disabled command by its id must return false and open no dialog, so the check does not
// rest on the menu's graying alone.
TEST_F(FrameCommands, ScreenCommandsFollowTheDocumentKind) {
  OpenMain();
  EXPECT_TRUE(Enabled(cmd::ScreenProperty));
  EXPECT_TRUE(Enabled(cmd::ScreenPrint));
  EXPECT_FALSE(Enabled(cmd::LibraryProperty));
  EXPECT_FALSE(Enabled(cmd::LibraryPrint));
  EXPECT_FALSE(Main().RunCommand(cmd::LibraryProperty));
  EXPECT_TRUE(ui.modalRuns().empty());
  EXPECT_FALSE(Enabled(cmd::ExpandPartBackground)) << "a screen has no part background";
  EXPECT_FALSE(Enabled(cmd::AddPartsToLibrary)) << "no part selected";
  EXPECT_TRUE(Enabled(cmd::EditOperationParams)) << "a screen has operation parameters";
  // The screen's save asks for a name in a dialog first.
  ASSERT_TRUE(MenuEntry(cmd::Save));
  EXPECT_EQ(MenuEntry(cmd::Save)->text, "Save(&S)...\tCtrl+S");
}

// The menu bar's Edit menu offers the arrangement commands of the view's context menu, each
// enabled by the view as its context menu entry is.
TEST_F(FrameCommands, EditMenuHoldsTheArrangementCommands) {
  OpenMain();
  const std::vector<plat::MenuItem>& bar = Main().menu();
  // Stays -1 when no entry of the bar has that text, and the assertion below then stops the test
  // before the value is used as an index.
  int edit = -1;
  for (int i = 0; i < int(bar.size()); ++i)
    if (bar[size_t(i)].text == "Edit(&E)") edit = i;
  ASSERT_GE(edit, 0);
  // Lists one level only: a sub-pop-up shows up as its own label, and its entries are compared
  // separately further down.
  auto labels = [](const plat::MenuItem& popup) {
    std::vector<std::string> out;
    for (const plat::MenuItem& item : popup.items) out.push_back(item.separator ? "-" : item.text);
    return out;
  };
  const plat::MenuItem shown = Main().OpenedPopup(edit);
  EXPECT_EQ(labels(shown), (std::vector<std::string>{
                               "Undo(&U)\tCtrl+Z", "Redo(&W)\tCtrl+Y", "-", "Cut(&T)\tCtrl+X", "Copy(&C)\tCtrl+C",
                               "Paste(&P)\tCtrl+V", "Delete(&D)\tDel", "Select all(&A)\tCtrl+A", "Refresh(&R)",
                               "Corner(&Z)", "-", "Change attribute or property(&E)...\tAlt+Enter",
                               "Edit contents of parts(&H)", "Change order(&O)", "Rotate or mirror(&M)",
                               "Group parts(&G)", "Texture expansion(&S)", "-", "Edit screen program(&B)",
                               "Edit Operation parameter(&V)..."}));
  // Checked before entries are picked by position. Positions count from 0 and include the
  // separators: the three separators are at 2, 10 and 17, which puts "Change order" at 13, "Rotate
  // or mirror" at 14 and "Group parts" at 15.
  ASSERT_EQ(shown.items.size(), 20u);
  EXPECT_EQ(labels(shown.items[13]), (std::vector<std::string>{"Move to front(&F)", "Move to back(&B)"}));
  EXPECT_EQ(labels(shown.items[14]),
            (std::vector<std::string>{"Rotate 90 deg(&A)", "Rotate 180 deg(&B)", "Rotate 270 deg(&C)", "-",
                                      "Horizontal mirror(&X)", "Vertical mirror(&Y)"}));
  EXPECT_EQ(labels(shown.items[15]), (std::vector<std::string>{"Group parts(&G)...", "Release parts group(&U)"}));
  const plat::CtrlId arranging[] = {cmd::MoveToFront, cmd::MoveToBack, cmd::Rotate90, cmd::Rotate180, cmd::Rotate270,
                                    cmd::MirrorHorizontal, cmd::MirrorVertical, cmd::EditCorner, cmd::GroupParts};
  // The graying checked next holds only with nothing selected, so marks left from opening are
  // removed first.
  View().ClearAllMarks();
  for (plat::CtrlId id : arranging) {
    ASSERT_TRUE(MenuEntry(id)) << id;
    EXPECT_TRUE(MenuEntry(id)->grayed) << id << " with nothing selected";
  }
  // Refresh works on the whole view, so it stays enabled without a selection.
  EXPECT_FALSE(MenuEntry(cmd::Refresh)->grayed);
  // A continuous line comes to the front, turns and takes point handles.
  DrawingTable& t = Doc().content.drawings;
  // The new drawing is the last one in the table, which is why it is addressed as `t.count - 1`
  // from here on.
  ASSERT_GE(AppendDrawing(t, fixtures::Polyline({{10, 10}, {60, 10}, {60, 40}})), 0);
  View().SelectDrawing(t.count - 1, kSlotSelectedBox);
  for (plat::CtrlId id : {cmd::MoveToFront, cmd::MoveToBack, cmd::Rotate90, cmd::MirrorVertical, cmd::EditCorner})
    EXPECT_FALSE(MenuEntry(id)->grayed) << id;
  // The line's points span 50 across and 30 down. After a quarter turn the width has to equal the
  // earlier height, 30 for these points. A square shape would pass this check without being turned
  // at all.
  Rect16 before{}, after{};
  GetDrawingBounds(t.slots[size_t(t.count - 1)], before);
  ASSERT_TRUE(Main().RunCommand(cmd::Rotate90));
  GetDrawingBounds(t.slots[size_t(t.count - 1)], after);
  EXPECT_EQ(after.br.x - after.tl.x, before.br.y - before.tl.y) << "turned a quarter";
  // The text after << is evaluated only when the check fails, that is when there is at least one
  // box, so front() is not called on an empty list here or in the same checks below.
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
}

// Changes one colour in the property dialog, follows it into the view and the saved file, then
// repeats the dialog with Cancel. Entry 4 is compared alongside the edited entry 3 to show that
// its neighbour is left alone.
TEST_F(FrameCommands, ScreenPropertyChangesTheViewsPaletteAndMarksTheScreen) {
  OpenMain();
  // Four bits per pixel give 2^4 = 16 colours, the count the dialog's palette list is checked for
  // below.
  ASSERT_EQ(View().displayInfo().colorBits, 4);
  const auto before = View().displayInfo().palette;
  ui.OnModal(ctl::dlg::PropertyScreen, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PropertyScreen::Palette).count(), 16) << "the screen's sixteen colours";
    // The colour is selected before the red value is moved, since the slider acts on the selected
    // entry; the checks below expect entry 3 to change and entry 4 to stay.
    d.UserSelect(ctl::PropertyScreen::Palette, 3);
    d.UserSetPosition(ctl::PropertyScreen::Red, 64);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::ScreenProperty));
  EXPECT_EQ(Runs(250), 1);
  EXPECT_NE(View().displayInfo().palette[3], before[3]);
  EXPECT_EQ(View().displayInfo().palette[4], before[4]);
  EXPECT_EQ(Doc().modified, 1u);
  // The screen's save keeps the edited colour.
  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  // Queued ahead of the save, which asks because MAIN.PAD is already there. The headline check
  // below confirms that this was the only question.
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  ASSERT_TRUE(Main().RunCommand(cmd::Save));
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"Screen with the specified name has already existed. overwrite ?"}));
  // Room for 256 entries although this screen has 16.
  uint32_t stored[256] = {};
  ASSERT_TRUE(ReadDataFilePalette(stored, dir + "SAMPLE/MAIN.PAD"));
  // Only the low 24 bits, the three colour bytes, are compared; the top byte may differ between
  // the file and the view.
  EXPECT_EQ(stored[3] & 0xFFFFFF, View().displayInfo().palette[3] & 0xFFFFFF);
  EXPECT_EQ(stored[4] & 0xFFFFFF, before[4]);
  // Cancel changes nothing.
  Doc().modified = 0;
  // Taken after the first edit, so the cancelled dialog is measured against the changed palette
  // and not the one MAIN was opened with.
  const auto after = View().displayInfo().palette;
  ui.OnModal(ctl::dlg::PropertyScreen, [](plat::Dialog& d) {
    d.UserSelect(ctl::PropertyScreen::Palette, 5);
    d.UserSetPosition(ctl::PropertyScreen::Red, 10);
    d.UserClick(plat::kIdCancel);
  });
  Main().RunCommand(cmd::ScreenProperty);
  EXPECT_EQ(View().displayInfo().palette, after);
  EXPECT_EQ(Doc().modified, 0u);
}

// The screen's comment is changed in memory only and then looked for in the bytes of the new file,
// which shows that the open document was written and not a copy of MAIN.PAD. MAIN2 does not exist
// yet, so no overwrite question is expected; afterwards the document is unchanged and its window
// carries the new name.
TEST_F(FrameCommands, SaveWritesTheScreenUnderTheNameChosen) {
  OpenMain();
  Doc().content.header.SetName("changed comment");
  Doc().modified = 1;
  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) {
    d.UserSetText(ctl::SaveScreen::Name, "MAIN2");
    d.UserSetText(ctl::SaveScreen::Number, "1000");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::Save));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_EQ(Doc().modified, 0u);
  EXPECT_NE(Get("SAMPLE/MAIN2.PAD").find("changed comment"), std::string::npos);
  EXPECT_EQ(CQxWnd::FrameOf(&Doc())->caption(), "Screen MAIN2");
}

// Follows a print through its three results: the picture and listing in the log folder, the list
// file naming both, and the start of the list printer with that list file as its argument.
TEST_F(FrameCommands, PrintScreenWritesAtFullSizeAndStartsTheListPrinter) {
  OpenMain();
  const std::string log = app->logFolder;
  // Removes the folder itself and not just its files, so the print has to create it before it can
  // write there.
  fs::remove_all(log);
  // A picture drawn at the view's zoom would be 320 by 240 instead of the 640 by 480 checked
  // below. The view's own value must still be 50 after the print.
  View().displayInfo().zoom = 50;
  ui.OnModal(ctl::dlg::PrintScreen, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PrintScreen::BitmapFile).text(), log + "MAIN.BMP");
    EXPECT_EQ(d.Item(ctl::PrintScreen::ListingFile).text(), log + "MAIN.TXT");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::ScreenPrint));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_EQ(View().displayInfo().zoom, 50u) << "the view keeps its zoom";
  std::ifstream bmp(log + "MAIN.BMP", std::ios::binary);
  // The first 26 bytes of a bitmap file reach to the end of the height field. Width starts at byte
  // 18 and height at byte 22, low byte first: 640 is 0x0280, stored as 80 02. The two low bytes of
  // each are enough for these sizes.
  std::string head(26, '\0');
  ASSERT_TRUE(bmp.read(head.data(), 26));
  EXPECT_EQ(uint8_t(head[18]) | uint8_t(head[19]) << 8, 640) << "drawn at 100 percent";
  EXPECT_EQ(uint8_t(head[22]) | uint8_t(head[23]) << 8, 480);
  EXPECT_TRUE(fs::exists(log + "MAIN.TXT"));
  // The list printer beside the program, on the list file naming the text and the picture.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{app->programFolder + "lumisto", log + "$PRN$LIS.TXT"}));
  // The order counts: the listing comes first, then the picture, each path on its own line ended
  // by CR LF.
  EXPECT_EQ(Get("LOG/$PRN$LIS.TXT"), log + "MAIN.TXT\r\n" + log + "MAIN.BMP\r\n");
  // The next print proposes the same paths again.
  ui.OnModal(ctl::dlg::PrintScreen,
             [&](plat::Dialog& d) { EXPECT_EQ(d.Item(ctl::PrintScreen::BitmapFile).text(), log + "MAIN.BMP"); });
  Main().RunCommand(cmd::ScreenPrint);
  // Both openings of the dialog are counted, the first print and the repeated one.
  EXPECT_EQ(Runs(261), 2);
}

// A screen named in Japanese (kept in the code page): the dialog proposes, and the list file
// names, the files as the file system shows them, and they are there.
TEST_F(FrameCommands, PrintScreenWithAJapaneseNameListsTheFileSystemsNames) {
  OpenMain();
  const std::string log = app->logFolder;
  fs::remove_all(log);
  // The document holds the name as four code-page bytes, while the proposed paths, the list file
  // and the files on disk are compared with the six UTF-8 bytes of the same two characters. Any
  // place that passed the stored bytes on unconverted would fail one of the checks.
  Doc().name = "\x89\x5e\x93\x5d";                 // 運転
  const std::string run = "\xe9\x81\x8b\xe8\xbb\xa2";  // 運転 in UTF-8
  ui.OnModal(ctl::dlg::PrintScreen, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PrintScreen::BitmapFile).text(), log + run + ".BMP");
    EXPECT_EQ(d.Item(ctl::PrintScreen::ListingFile).text(), log + run + ".TXT");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::ScreenPrint));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(Get("LOG/$PRN$LIS.TXT"), log + run + ".TXT\r\n" + log + run + ".BMP\r\n");
  EXPECT_TRUE(fs::is_regular_file(log + run + ".TXT"));
  EXPECT_TRUE(fs::is_regular_file(log + run + ".BMP"));
}

// The dialog opens three times: the first run prints under the proposed name, the second types
// another listing name, and the third must propose that typed name, which shows that the choice is
// remembered after OK.
TEST_F(FrameCommands, PrintProjectWritesTheListingAndHandsItToTheListPrinter) {
  OpenMain();
  const std::string log = app->logFolder;
  ui.OnModal(ctl::dlg::PrintProject, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PrintProject::ListingFile).text(), log + "SAMPLE.TXT");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::PrintProject));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  ASSERT_EQ(started.size(), 1u);
  const std::string list = Get("LOG/$PRN$LIS.TXT");
  // rfind with position 0 can match only at the start, so this asks that the listing is the first
  // line. The picture's place in the list is left open, its name being built from project and
  // screen: SAMPLE.MAIN.BMP.
  EXPECT_EQ(list.rfind(log + "SAMPLE.TXT\r\n", 0), 0u) << list;
  EXPECT_NE(list.find(log + "SAMPLE.MAIN.BMP\r\n"), std::string::npos) << list;
  EXPECT_TRUE(fs::exists(log + "SAMPLE.MAIN.BMP"));
  // The listing's name is proposed again.
  ui.OnModal(ctl::dlg::PrintProject, [&](plat::Dialog& d) {
    d.UserSetText(ctl::PrintProject::ListingFile, log + "OTHER.TXT");
    d.UserClick(plat::kIdOk);
  });
  Main().RunCommand(cmd::PrintProject);
  ui.OnModal(ctl::dlg::PrintProject,
             [&](plat::Dialog& d) { EXPECT_EQ(d.Item(ctl::PrintProject::ListingFile).text(), log + "OTHER.TXT"); });
  Main().RunCommand(cmd::PrintProject);
  EXPECT_EQ(Runs(265), 3);
}

// Puts a texture drawing at the end of the table, selects it and expands it from the context menu,
// then undoes the expansion. `t` refers to the document's own table, so `t.count` follows the
// commands while `count` keeps the number from before.
TEST_F(FrameCommands, SelectedTextureIsExpandedIntoDrawings) {
  WorkingFolder cwd(dir);
  OpenMain();
  EXPECT_FALSE(Enabled(cmd::ExpandSelectedTexture));
  DrawingTable& t = Doc().content.drawings;
  View().ClearAllMarks();
  ASSERT_GE(AppendDrawing(t, fixtures::TextureDrawing(Rect16{{100, 100}, {179, 139}}, "BRICK")), 0);
  // Includes the texture drawing, which therefore sits at index `count - 1`.
  const int count = t.count;
  View().SelectDrawing(count - 1, kSlotSelectedBox);
  ASSERT_TRUE(MenuEntry(cmd::ExpandSelectedTexture));
  EXPECT_FALSE(MenuEntry(cmd::ExpandSelectedTexture)->grayed) << "Edit/Texture expansion/Selected texture";
  // Chosen from the view's context menu, whose entries the menu bar's route enables.
  ui.QueuePopupAnswer(cmd::ExpandSelectedTexture);
  // The queued answer is taken while the menu is shown, so the expansion is already done when this
  // returns. The entries examined below are those recorded at the time the menu was shown.
  View().ShowDrawMenu();
  ASSERT_EQ(ui.popups().size(), 1u);
  const std::vector<plat::MenuItem>& shown = ui.popups()[0].popup.items;
  ASSERT_TRUE(FindEntry(shown, cmd::ExpandSelectedTexture));
  EXPECT_FALSE(FindEntry(shown, cmd::ExpandSelectedTexture)->grayed);
  ASSERT_TRUE(FindEntry(shown, cmd::ExpandPartBackground));
  EXPECT_TRUE(FindEntry(shown, cmd::ExpandPartBackground)->grayed) << "a screen has no part background";
  EXPECT_FALSE(FindEntry(shown, cmd::EditOperationParams)->grayed);
  EXPECT_FALSE(FindEntry(shown, cmd::Delete)->grayed) << "the selection can be deleted";
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  // The texture drawing gives way to at least one other. With 5 drawings before, the first 4 stay,
  // so the table must end with 5 or more.
  EXPECT_GT(t.count, count - 1);
  // From the texture's old index on, no drawing may still have type 0x150, the type the texture
  // drawing reports again after the undo below.
  for (int i = count - 1; i < t.count; ++i) EXPECT_NE(GetElementType(t.slots[size_t(i)]), 0x150) << i;
  EXPECT_EQ(Doc().modified, 1u);
  // Undo brings the texture drawing back.
  ASSERT_TRUE(Main().RunCommand(cmd::Undo));
  EXPECT_EQ(t.count, count);
  EXPECT_EQ(GetElementType(t.slots[size_t(count - 1)]), 0x150);
}

// Takes one library part through its commands in order: property dialog, save into the library,
// then expansion of its background. The save comes before the expansion, so the stored file is
// checked for the new area alone.
TEST_F(FrameCommands, LibraryPartGetsItsPropertyAndItsBackgroundExpanded) {
  WorkingFolder cwd(dir);
  OpenMain();
  // The window stays hidden while the header and background are filled in, and is shown only then,
  // so it comes up with the part's own size.
  CQxDoc* part = wiring->OpenHiddenWindow(2, "PUMP");
  ASSERT_NE(part, nullptr);
  part->content.header = fixtures::LibraryPart(120, 80, 4, 16, "pump")->header;
  part->backgroundTexture = "BRICK";
  wiring->ShowWindow(*part, false);
  ASSERT_EQ(View().GetDocument(), part);
  EXPECT_FALSE(Enabled(cmd::ScreenProperty));
  // The cast gives the three ids one common type, which a braced list in a range-based for needs.
  for (plat::CtrlId id : {cmd::LibraryProperty, cmd::LibraryPrint, plat::CtrlId(cmd::ExpandPartBackground)}) {
    ASSERT_TRUE(MenuEntry(id)) << id;
    EXPECT_FALSE(MenuEntry(id)->grayed) << id;
  }

  // The property dialog takes a new area back; the window is never made larger for it.
  const plat::Rect frameBefore = CQxWnd::FrameOf(part)->restoreRect();
  ui.OnModal(ctl::dlg::PropertyLibraryPart, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::PropertyLibraryPart::Texture).text(), "BRICK");
    // The right edge belongs to the area. Counted from 0, a right edge of 99 makes the part 100
    // wide, which is the width read back from the saved file below.
    d.UserSetText(ctl::PropertyLibraryPart::Right, "99");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::LibraryProperty));
  EXPECT_EQ(View().displayInfo().area.right(), 99);
  EXPECT_EQ(part->modified, 1u);
  const plat::Rect frameAfter = CQxWnd::FrameOf(part)->restoreRect();
  EXPECT_LE(frameAfter.Width(), frameBefore.Width());
  // It is saved with that area (into the parts folder, which the sample does not have yet).
  fs::create_directories(dir + "LIB/APT");
  constexpr uint32_t kSwitchClass = 10000000;
  ui.OnModal(ctl::dlg::LibraryRegister, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::LibraryRegister::AreaRight).text(), "99");
    // The tree item is looked up inside the handler, with the dialog open, and not when the
    // handler is queued.
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kSwitchClass).item);
    d.UserSetText(ctl::LibraryRegister::Name, "PUMP");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::Save));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_EQ(Runs(155), 1);
  EXPECT_EQ(part->modified, 0u);
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(ReadDataFileSize(width, height, dir + "LIB/APT/PUMP.APT"));
  EXPECT_EQ(width, 100u);

  // The background texture becomes drawings of the part.
  ASSERT_TRUE(Enabled(cmd::ExpandPartBackground));
  ASSERT_TRUE(Main().RunCommand(cmd::ExpandPartBackground));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_TRUE(part->backgroundTexture.empty());
  EXPECT_GT(part->content.drawings.count, 0);
  EXPECT_FALSE(Enabled(cmd::ExpandPartBackground));
  part->modified = 0;
}

// The command is grayed until a part of the screen is selected, and then registers that part as a
// member of its own. The file is looked up through the library, so both the member's entry and the
// file it names are checked.
TEST_F(FrameCommands, SelectedPartIsAddedToTheLibrary) {
  WorkingFolder cwd(dir);
  OpenMain();
  PartTable& parts = Doc().content.parts;
  const int pump = FindPartByName(parts, "PUMP1", true);
  ASSERT_GE(pump, 0);
  ASSERT_TRUE(MenuEntry(cmd::AddPartsToLibrary));
  EXPECT_TRUE(MenuEntry(cmd::AddPartsToLibrary)->grayed);
  View().SelectPart(pump);
  EXPECT_FALSE(MenuEntry(cmd::AddPartsToLibrary)->grayed) << "Library/Add parts through screen";
  constexpr uint32_t kSwitchClass = 10000000;
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kSwitchClass).item);
    d.UserSetText(ctl::LibraryRegister::Name, "PUMPX");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(Main().RunCommand(cmd::AddPartsToLibrary));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  const std::string file = app->project.library.GetMemberFile("PUMPX", kLibraryParts);
  EXPECT_TRUE(fs::exists(file)) << file;
}

// Names whose code-page form has a backslash as a second byte: 表示, 能力 and ソフト, as typed (UTF-8)
// and as the library keeps them (932).
struct JapaneseMember {
  // `typed` is what goes into the dialog and names the file on disk; `stored` is the member's key
  // in the library and the form its line in the library file must have.
  std::string typed, stored;
};
// In each stored name the second byte is 5C, the code of a backslash. Code that split a path byte
// by byte would cut the first name after 95 and take 8E A6 for the file.
const JapaneseMember kJapaneseMembers[] = {
    {"\xe8\xa1\xa8\xe7\xa4\xba", "\x95\x5c\x8e\xa6"},
    {"\xe8\x83\xbd\xe5\x8a\x9b", "\x94\x5c\x97\xcd"},
    {"\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88", "\x83\x5c\x83\x74\x83\x67"},
};

// A library part saved under a Japanese name and saved again keeps its file in the code page in
// the library file, the register dialog shows the file by its name each time, and so it does
// once the library file is read again.
TEST_F(FrameCommands, JapaneseMemberSavedAgainKeepsOneEncoding) {
  WorkingFolder cwd(dir);
  OpenMain();
  fs::create_directories(dir + "LIB/APT");
  constexpr uint32_t kSwitchClass = 10000000;
  const std::string plb = app->project.LibraryFilePath();
  for (const JapaneseMember& m : kJapaneseMembers) {
    SCOPED_TRACE(m.typed);
    CQxDoc* part = wiring->OpenHiddenWindow(2, "NEW");
    ASSERT_NE(part, nullptr);
    part->content.header = fixtures::LibraryPart(120, 80, 4, 16, "pump")->header;
    wiring->ShowWindow(*part, false);
    const std::string shownFile = dir + "LIB/APT/" + m.typed + ".APT";
    // Collects the dialog's file field, one entry for each save: the new part, the repeated save,
    // and the save after reloading. The count of 3 below shows that the dialog opened every time.
    std::vector<std::string> fields;
    // Only the first save chooses a class and types a name. The later ones accept what the dialog
    // proposes, so a name converted twice on the way would show up in the file field.
    auto save = [&](bool first) {
      ui.boxes.Clear();
      ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
        if (first) {
          d.UserSelectItem(ctl::LibraryRegister::ClassTree,
                           GetLibraryEnvironment().Memory(kLibraryParts, kSwitchClass).item);
          d.UserSetText(ctl::LibraryRegister::Name, m.typed);
        }
        // Read after the name has been set, so that on the first save it is the file derived from
        // the typed name.
        fields.push_back(d.Item(ctl::LibraryRegister::File).text());
        d.UserClick(plat::kIdOk);
      });
      if (!first) {
        ui.boxes.QueueAnswer(plat::kIdOk);  // the name is in use: overwrite
        ui.boxes.QueueAnswer(plat::kIdOk);  // the file exists: overwrite
      }
      ASSERT_TRUE(Main().RunCommand(cmd::Save));
      // Here a failure can also mean that no box was shown where two were expected, so the
      // headline is fetched only if there is one.
      EXPECT_EQ(ui.boxes.shown().size(), first ? 0u : 2u) << (Headlines().empty() ? "" : Headlines().front());
    };
    save(true);
    save(false);
    ASSERT_EQ(app->project.library.Save(plb), 1);
    // Read again, as the next start of the editor reads it.
    app->project.library.Clear();
    ASSERT_EQ(app->project.library.Load(plb), 1);
    save(false);
    ASSERT_EQ(fields.size(), 3u);
    for (const std::string& f : fields) EXPECT_EQ(plat::NativePath(f), shownFile);
    ASSERT_EQ(app->project.library.Save(plb), 1);

    // Opened in binary so that the CR LF line ends reach the comparison unchanged.
    std::ifstream in(plb, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The leading line break ties the match to the start of a line. The class number chosen in the
    // dialog comes first, then the file with the member's name in the same code-page bytes.
    EXPECT_NE(text.find("\n" + m.stored + "=10000000, LIB\\APT\\" + m.stored + ".APT\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find(m.typed), std::string::npos) << "UTF-8 in the library file";
    EXPECT_TRUE(fs::exists(shownFile));
    EXPECT_EQ(app->project.library.GetMemberFile(m.stored, kLibraryParts), plat::StoredPath(shownFile));
    part->modified = 0;
  }
}

// A library whose member lines hold a name in the code page and a file in UTF-8 (as an earlier
// save wrote them) opens with every member: the one whose file bytes the code page cannot read
// is named by its line, each finds its file, and a save stores the line in the code page.
TEST_F(FrameCommands, LibraryWithMixedLinesKeepsItsMembers) {
  WorkingFolder cwd(dir);
  OpenMain();
  fs::create_directories(dir + "LIB/APT");
  const std::string plb = app->project.LibraryFilePath();
  std::string text = Get(plb.substr(dir.size()));
  const size_t members = text.find("[APT-MEMBER]\r\n");
  ASSERT_NE(members, std::string::npos);
  for (const JapaneseMember& m : kJapaneseMembers) {
    // The temporary stream is closed at the end of this statement, so the copied part file is
    // complete before the library is loaded.
    std::ofstream(dir + "LIB/APT/" + m.typed + ".APT", std::ios::binary)
        << Get("LIB/APT/RSW1.APT");  // a part file of the sample under the name as typed
    // 14 is the length of the section line: 12 characters for the name in brackets and 2 for CR
    // LF. Each line goes in directly below it, so the members end up in reverse order.
    text.insert(members + 14, m.stored + "=10000000, LIB\\APT\\" + m.typed + ".APT\r\n");
  }
  Put(plb.substr(dir.size()), text);
  int firstLine = 1;
  for (size_t i = 0; i < members; ++i) firstLine += text[i] == '\n';
  firstLine += 1;  // the line below the section's name

  // A project separate from the editor's own, so the load starts from nothing and its messages and
  // undecoded lines belong to this reading alone.
  Project project;
  project.libraryFolder = dir + "LIB/";
  project.library.SetProgramFolder(app->programFolder);
  project.Clear(true);
  project.name = "SAMPLE";
  ui.boxes.Clear();
  ASSERT_EQ(project.Load(dir + "SYSTEM/SAMPLE.PRO", true), 1);
  // Lines are inserted in front of one another: 能力's line (the second) has bytes 932 lacks.
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.shown()[0].box.text.find("Line " + std::to_string(firstLine + 1) + ": "), std::string::npos)
      << ui.boxes.shown()[0].box.text;
  // Only one line is listed. The file names in the other two are UTF-8 as well, but their bytes
  // can be read in the code page, so they raise no message; the loop below checks that their files
  // are found all the same.
  EXPECT_EQ(project.library.undecodedLines(), std::vector<int>{firstLine + 1});
  for (const JapaneseMember& m : kJapaneseMembers) {
    SCOPED_TRACE(m.typed);
    ASSERT_TRUE(project.library.HasMember(m.stored, kLibraryParts));
    EXPECT_EQ(project.library.GetMemberFile(m.stored, kLibraryParts),
              plat::StoredPath(dir + "LIB/APT/" + m.typed + ".APT"));
  }

  // Saved again from its window, each line is stored in the code page.
  app->project.library.Clear();
  // The editor read its library before the file was rewritten above, so it has to load it again to
  // hold the mixed lines.
  ASSERT_EQ(app->project.library.Load(plb), 1);
  for (const JapaneseMember& m : kJapaneseMembers) {
    SCOPED_TRACE(m.typed);
    // Opened under the stored name, so the register dialog needs no typing and the handler only
    // reads the file field and accepts. The two answers queued below are for the name in use and
    // the existing file.
    CQxDoc* part = wiring->OpenHiddenWindow(2, m.stored);
    ASSERT_NE(part, nullptr);
    part->content.header = fixtures::LibraryPart(120, 80, 4, 16, "pump")->header;
    wiring->ShowWindow(*part, false);
    std::string field;
    ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
      field = d.Item(ctl::LibraryRegister::File).text();
      d.UserClick(plat::kIdOk);
    });
    ui.boxes.QueueAnswer(plat::kIdOk);
    ui.boxes.QueueAnswer(plat::kIdOk);
    ASSERT_TRUE(Main().RunCommand(cmd::Save));
    EXPECT_EQ(plat::NativePath(field), dir + "LIB/APT/" + m.typed + ".APT");
    part->modified = 0;
  }
  ASSERT_EQ(app->project.library.Save(plb), 1);
  const std::string saved = Get(plb.substr(dir.size()));
  for (const JapaneseMember& m : kJapaneseMembers) {
    EXPECT_NE(saved.find("\n" + m.stored + "=10000000, LIB\\APT\\" + m.stored + ".APT\r\n"), std::string::npos)
        << saved;
    // The mixed lines had the typed form in their file part. Its absence shows that the old lines
    // were replaced and not kept beside the new ones.
    EXPECT_EQ(saved.find(m.typed), std::string::npos) << "UTF-8 left in the library file";
  }
}

// Both commands use the same dialog template, 303, so the run count alone cannot tell them apart;
// the caption does. What decides whether the second one opens the dialog is a file in the upload
// folder.
TEST_F(FrameCommands, UploadCommandsOpenTheUploadDialogOrSayNothingWasUploaded) {
  OpenMain();
  EXPECT_TRUE(Enabled(cmd::Upload));
  EXPECT_TRUE(Enabled(cmd::DownloadUploaded));
  std::string caption;
  ui.OnModal(ctl::dlg::Upload, [&](plat::Dialog& d) { caption = d.caption(); });
  ASSERT_TRUE(Main().RunCommand(cmd::Upload));
  EXPECT_EQ(Runs(303), 1);
  // Kept aside because the next handler writes into the same `caption`.
  const std::string uploadCaption = caption;

  // Nothing uploaded yet: E249, no dialog.
  for (const auto& e : fs::directory_iterator(app->upxFolder)) fs::remove(e.path());
  ASSERT_TRUE(Main().RunCommand(cmd::DownloadUploaded));
  // Still 1 from the upload: the message takes the place of the dialog.
  EXPECT_EQ(Runs(303), 1);
  ASSERT_EQ(Headlines().size(), 1u);
  EXPECT_EQ(Headlines()[0], "E249: Uploaded project not exist.");

  // With an uploaded file the dialog sends it back.
  std::ofstream(app->upxFolder + "NONAME.YP5") << "x";
  ui.OnModal(ctl::dlg::Upload, [&](plat::Dialog& d) { caption = d.caption(); });
  ASSERT_TRUE(Main().RunCommand(cmd::DownloadUploaded));
  EXPECT_EQ(Runs(303), 2);
  EXPECT_NE(caption, uploadCaption);
}

// Checks the operation parameter dialog first, then the services that other editor code calls
// through GetOperServices, GetArrangeServices and GetControlCommandServices, to see that each is
// connected to the running editor.
TEST_F(FrameCommands, OperationParameterDialogAndItsServicesAreThere) {
  OpenMain();
  Doc().modified = 0;
  ui.OnModal(ctl::dlg::OperationParameterDialog, [](plat::Dialog& d) { d.UserClick(plat::kIdCancel); });
  ASSERT_TRUE(Main().RunCommand(cmd::EditOperationParams));
  EXPECT_EQ(Runs(242), 1);
  EXPECT_EQ(Doc().modified, 0u) << "cancelled";
  ui.OnModal(ctl::dlg::OperationParameterDialog, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  Main().RunCommand(cmd::EditOperationParams);
  // OK marks the screen as changed even though the handler edited nothing.
  EXPECT_EQ(Doc().modified, 1u);
  Doc().modified = 0;

  EXPECT_EQ(GetOperServices().textNumberLimit(), app->GetTextNumberLimit());
  ASSERT_TRUE(GetArrangeServices().editProgram);
  ui.OnModal(ctl::dlg::ProgramEditor, [](plat::Dialog& d) {
    EXPECT_EQ(d.Item(ctl::ProgramEditor::Text).text(), "A = 1");
    d.UserSetText(ctl::ProgramEditor::Text, "A = 2");
    d.UserClick(plat::kIdOk);
  });
  // An empty result, as opposed to a text, becomes "" and fails the comparison with both values
  // shown.
  EXPECT_EQ(GetArrangeServices().editProgram("A = 1").value_or(""), "A = 2");
  // A library part about to be placed is shown in arrange mode, without "Edit Contents".
  ASSERT_TRUE(GetControlCommandServices().arrangeProperty);
  // The part is 64 by 48, and its rectangle includes both edges, hence 0 to 63 and 0 to 47. The
  // part table passed along is empty: the part is being placed and is not yet in any table.
  auto part = fixtures::LibraryPart(64, 48, 4, 16, "pump");
  RecordBytes record = fixtures::Part("PUMPX", Rect16{{0, 0}, {63, 47}}, *part);
  PartTable parts;
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [](plat::Dialog& d) {
    // The same property dialog serves here with its OK button relabelled, which is how the test
    // recognises arrange mode.
    EXPECT_EQ(d.Item(plat::kIdOk).text(), "Arrangement");
    EXPECT_FALSE(d.Item(ctl::PropertyArrangementParts::EditContents).visible());
    d.UserClick(plat::kIdOk);
  });
  EXPECT_TRUE(GetControlCommandServices().arrangeProperty(parts, record, View().displayInfo()));
  EXPECT_EQ(Runs(176), 1);
}

}  // namespace
