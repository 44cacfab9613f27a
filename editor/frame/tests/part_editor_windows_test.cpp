// A part's contents editor and a program editor opened from the sample's MAIN screen through the
// menu's command ids and the mouse, as a user opens, changes, saves and closes them.
#include "editor/frame/part_editor_windows.h"

#include <algorithm>

#include "editor/frame/app_wiring.h"
#include "editor/frame/qx_wnd.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/text/program_editor.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_environment.h"
#include "model/part_record.h"
#include "model/slot_table.h"

namespace {

constexpr plat::CtrlId kEditPartContents = cmd::EditPartContents, kRectangleTool = cmd::DrawRectangle,
                       kSave = cmd::Save, kClose = cmd::CloseEditingWindow, kUndo = cmd::Undo;

class PartEditorWindows : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    app = MakeApp();
    wiring = std::make_unique<AppWiring>(*app);
    wiring->Install();
    ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
    ASSERT_NE(wiring->ActiveView(), nullptr);
    screen = wiring->ActiveView()->GetDocument();
    screenView = wiring->ActiveView();
    const PartTable& parts = screen->content.parts;
    for (int i = 0; i < parts.count && pump < 0; ++i)
      if (GetPartName(parts.slots[size_t(i)]) == "PUMP1") pump = i;
    ASSERT_GE(pump, 0);
    ASSERT_TRUE(ui.boxes.shown().empty());
  }
  void TearDown() override {
    for (CEdWnd* w : OpenProgramWindows()) w->DestroyWindow();
    ReleaseClosedProgramWindows();
    wiring.reset();
    app.reset();
  }
  CMainFrame& Main() { return Frame(*app); }
  PartSlot& Pump() { return screen->content.parts.slots[size_t(pump)]; }
  bool Enabled(plat::CtrlId id) { return CommandEnabled(Main(), id); }
  std::optional<plat::MenuItem> MenuEntry(plat::CtrlId id) { return MenuEntryOf(Main(), id); }
  // "Edit contents of parts" on PUMP1: the editor's document.
  CQxDoc* OpenPump() {
    Activate(*screen);
    screenView->ClearAllMarks();
    screenView->SelectPart(pump);
    if (!Enabled(kEditPartContents) || !Main().RunCommand(kEditPartContents)) return nullptr;
    CQxView* v = wiring->ActiveView();
    return v && v != screenView ? v->GetDocument() : nullptr;
  }
  // A double click on PUMP1's name label in the screen's view.
  void DoubleClickNameLabel() {
    Rect16 box;
    GetPartBounds(Pump(), box);
    const plat::Point at = screenView->ViewPointToScreen(Point16{int16_t(box.tl.x + 12), int16_t(box.tl.y + 4)});
    const plat::Point origin = screenView->ClientToScreen(plat::Point{0, 0});
    const plat::Point label{at.x - origin.x, at.y - origin.y};
    screenView->UserMouse(plat::MouseMsg::LButtonDblClk, label, plat::mk::kLButton);
    screenView->UserMouse(plat::MouseMsg::LButtonUp, label, 0);
  }
  void Activate(CQxDoc& doc) { Main().workSpace()->Activate(*CQxWnd::FrameOf(&doc)); }
  // A rectangle drawn with the mouse in the active view, between two client points.
  void DrawRectangle(plat::Point from, plat::Point to) {
    ASSERT_TRUE(Main().RunCommand(kRectangleTool));
    CQxView& v = *wiring->ActiveView();
    for (plat::Point p : {from, to}) {
      v.UserMouse(plat::MouseMsg::Move, p, 0);
      v.UserMouse(plat::MouseMsg::LButtonDown, p, plat::mk::kLButton);
      v.UserMouse(plat::MouseMsg::LButtonUp, p, 0);
      ui.Advance(150);
    }
  }

  std::unique_ptr<CQxApp> app;
  std::unique_ptr<AppWiring> wiring;
  CQxDoc* screen = nullptr;
  CQxView* screenView = nullptr;
  int pump = -1;
};

TEST_F(PartEditorWindows, ContentsOpenOverThePartAndGoBackIntoTheScreen) {
  screenView->displayInfo().zoom = 150;
  screenView->displayInfo().gridMode = 2;
  EXPECT_FALSE(Enabled(kEditPartContents)) << "no part selected";
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_EQ(wiring->openWindowCount(), 2u);
  EXPECT_EQ(part->kind, uint32_t(kDocLibraryPart));
  EXPECT_EQ(part->owner, screen);
  EXPECT_EQ(part->partName, "PUMP1");
  EXPECT_TRUE(Pump().flags & kSlotBeingEdited);
  CQxWnd& frame = *CQxWnd::FrameOf(part);
  EXPECT_EQ(frame.caption(), "MAIN.PUMP1");
  EXPECT_TRUE(frame.visible());
  // The screen view's zoom and display options, the part's size as the editing area, and the
  // view placed so that the part shows where the screen shows it.
  CQxView& view = *frame.view();
  EXPECT_EQ(view.displayInfo().zoom, 150u);
  EXPECT_EQ(view.displayInfo().gridMode, 2);
  EXPECT_EQ(view.displayInfo().palette, screenView->displayInfo().palette);
  Rect16 box;
  GetPartBounds(Pump(), box);
  EXPECT_EQ(view.displayInfo().area.br.x - view.displayInfo().area.tl.x, box.br.x - box.tl.x);
  EXPECT_EQ(view.displayInfo().area.br.y - view.displayInfo().area.tl.y, box.br.y - box.tl.y);
  EXPECT_EQ(view.ViewPointToScreen(part->area.tl), screenView->ViewPointToScreen(box.tl));
  // A part being edited is left out of "Edit contents of parts" and its frame is crossed.
  EXPECT_FALSE(Enabled(kEditPartContents));
  EXPECT_FALSE(MenuEntry(cmd::SavePartEditing)->grayed);

  // A rectangle drawn in the contents goes into the screen's part with "Save arrangement parts".
  const int drawings = part->content.drawings.count;
  const RecordBytes before = Pump().record;
  DrawRectangle({view.displayInfo().area.tl.x * 3 / 2 + 6, view.displayInfo().area.tl.y * 3 / 2 + 6},
                {view.displayInfo().area.tl.x * 3 / 2 + 30, view.displayInfo().area.tl.y * 3 / 2 + 24});
  ASSERT_EQ(part->content.drawings.count, drawings + 1);
  EXPECT_EQ(part->modified, 1u);
  EXPECT_EQ(screen->modified, 0u);
  ASSERT_TRUE(Main().RunCommand(cmd::SavePartEditing));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_EQ(part->modified, 0u);
  EXPECT_EQ(screen->modified, 1u);
  EXPECT_NE(Pump().record, before);
  CQxDoc written;
  written.kind = kDocLibraryPart;
  ASSERT_TRUE(written.ReadFromMemory(GetPartRecordImage(Pump().record)));
  EXPECT_EQ(written.content.drawings.count, drawings + 1);
  EXPECT_TRUE(Pump().flags & kSlotBeingEdited) << "still open";
  EXPECT_EQ(frame.caption(), "MAIN.PUMP1");
  // The general save does the same.
  DrawRectangle({view.displayInfo().area.tl.x * 3 / 2 + 40, view.displayInfo().area.tl.y * 3 / 2 + 6},
                {view.displayInfo().area.tl.x * 3 / 2 + 60, view.displayInfo().area.tl.y * 3 / 2 + 24});
  ASSERT_TRUE(Main().RunCommand(kSave));
  ASSERT_TRUE(written.ReadFromMemory(GetPartRecordImage(Pump().record)));
  EXPECT_EQ(written.content.drawings.count, drawings + 2);
  // The screen's undo gives the old part back, once the part's contents are closed (W003 before).
  Activate(*screen);
  ASSERT_TRUE(Main().RunCommand(kUndo));
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"W003: Cannot undo."}));
  Activate(*part);
  ASSERT_TRUE(Main().RunCommand(cmd::ClosePartContents));
  ASSERT_EQ(wiring->ActiveView(), screenView);
  ASSERT_TRUE(Main().RunCommand(kUndo));
  EXPECT_EQ(Headlines().size(), 1u);
  ASSERT_TRUE(written.ReadFromMemory(GetPartRecordImage(Pump().record)));
  EXPECT_EQ(written.content.drawings.count, drawings + 1);
}

// Part names are kept in the code page: the editor's title shows them converted.
TEST_F(PartEditorWindows, TheTitleShowsAJapanesePartName) {
  const char pompu[] = "\x83\x7C\x83\x93\x83\x76";  // ポンプ
  std::copy(pompu, pompu + sizeof pompu, Pump().record.begin() + kPartName);
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->partName, pompu);
  EXPECT_EQ(CQxWnd::FrameOf(part)->caption(), "MAIN.\xE3\x83\x9D\xE3\x83\xB3\xE3\x83\x97");
}

TEST_F(PartEditorWindows, SecondOpenBringsTheOpenEditorForward) {
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  Activate(*screen);
  ASSERT_EQ(wiring->ActiveView(), screenView);
  // Asked again (as the property dialog's "Edit Contents" asks): E230 and the editor on top.
  EXPECT_FALSE(GetViewEnvironment().openPartEditor(*screenView, pump));
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"E230: Cannot be edited when being edited."}));
  EXPECT_EQ(wiring->ActiveView()->GetDocument(), part);
  EXPECT_EQ(wiring->openWindowCount(), 2u);
  EXPECT_FALSE(wiring->ActivateWindow("PUMP1", kDocLibraryPart)) << "no library part of that name is open";
  // A double click on the part's name label: W000 and the editor on top.
  Activate(*screen);
  Rect16 box;
  GetPartBounds(Pump(), box);
  screenView->SelectPart(pump);
  DoubleClickNameLabel();
  ASSERT_EQ(Headlines().size(), 2u);
  EXPECT_EQ(Headlines()[1], "W000: Editing already started.");
  EXPECT_EQ(wiring->ActiveView()->GetDocument(), part);
  EXPECT_EQ(wiring->openWindowCount(), 2u);
}

TEST_F(PartEditorWindows, DoubleClickOnTheNameLabelOpensTheContents) {
  Rect16 box;
  GetPartBounds(Pump(), box);
  screenView->SelectPart(pump);
  DoubleClickNameLabel();
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  ASSERT_EQ(wiring->openWindowCount(), 2u);
  EXPECT_EQ(wiring->ActiveView()->GetDocument()->partName, "PUMP1");
}

TEST_F(PartEditorWindows, ClosingTheScreenClosesItsPartEditorFirst) {
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  CQxView& view = *wiring->ActiveView();
  const Point16 tl = view.displayInfo().area.tl;
  DrawRectangle({tl.x + 6, tl.y + 6}, {tl.x + 30, tl.y + 24});
  ASSERT_EQ(part->modified, 1u);
  Activate(*screen);
  // Cancel keeps both windows open.
  ui.boxes.QueueAnswer(plat::kIdCancel);
  ASSERT_TRUE(Main().RunCommand(kClose));
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"screen MAIN.parts PUMP1 has been changed, save it?"}));
  EXPECT_EQ(wiring->openWindowCount(), 2u);
  EXPECT_TRUE(Pump().flags & kSlotBeingEdited);
  // Yes writes the contents back into the screen, which then asks for itself; No closes it.
  Activate(*screen);
  ui.boxes.QueueAnswer(plat::kIdYes);
  ui.boxes.QueueAnswer(plat::kIdNo);
  ASSERT_TRUE(Main().RunCommand(kClose));
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"screen MAIN.parts PUMP1 has been changed, save it?",
                                                   "screen MAIN.parts PUMP1 has been changed, save it?",
                                                   "Screen MAIN has been changed, save it?"}));
  EXPECT_EQ(wiring->openWindowCount(), 0u);
}

TEST_F(PartEditorWindows, ClosingTheEditorClearsTheMarkOnThePart) {
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(Main().RunCommand(cmd::ClosePartContents));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  EXPECT_FALSE(Pump().flags & kSlotBeingEdited);
  EXPECT_EQ(Pump().editor, nullptr);
  EXPECT_EQ(wiring->openWindowCount(), 1u);
  EXPECT_EQ(wiring->ActiveView(), screenView);
  EXPECT_TRUE(Enabled(kEditPartContents)) << "PUMP1 is still selected";
  // It opens again.
  ASSERT_NE(OpenPump(), nullptr);
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
}

TEST_F(PartEditorWindows, InvalidContentsOpenNothing) {
  RecordBytes& record = Pump().record;
  std::fill(record.begin() + 40, record.end(), uint8_t(0xFF));
  EXPECT_EQ(OpenPump(), nullptr);
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"E203: Data or file of the parts invalid."}));
  EXPECT_EQ(wiring->openWindowCount(), 1u);
  EXPECT_EQ(Main().workSpace()->zOrder().size(), 1u);
  EXPECT_FALSE(Pump().flags & kSlotBeingEdited);
  EXPECT_EQ(Pump().editor, nullptr);
}

TEST_F(PartEditorWindows, QuittingAsksOnceForEachChangedDocument) {
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  const Point16 tl = wiring->ActiveView()->displayInfo().area.tl;
  DrawRectangle({tl.x + 6, tl.y + 6}, {tl.x + 30, tl.y + 24});
  ASSERT_EQ(part->modified, 1u);
  EXPECT_TRUE(wiring->AnyScreenModified());
  // No to the part's contents leaves the screen unchanged: nothing more is asked.
  ui.boxes.QueueAnswer(plat::kIdNo);
  EXPECT_TRUE(wiring->CloseAllScreens());
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"screen MAIN.parts PUMP1 has been changed, save it?"}));
  EXPECT_EQ(wiring->openWindowCount(), 0u);
}

TEST_F(PartEditorWindows, ProgramEditorOpensOnceLinkedToItsDocument) {
  ASSERT_TRUE(MenuEntry(cmd::EditProgram));
  EXPECT_EQ(MenuEntry(cmd::EditProgram)->text, "Edit screen program(&B)");
  EXPECT_FALSE(MenuEntry(cmd::EditProgram)->grayed);
  ASSERT_TRUE(Main().RunCommand(cmd::EditProgram));
  EXPECT_TRUE(ui.boxes.shown().empty()) << Headlines().front();
  ASSERT_EQ(OpenProgramWindows().size(), 1u);
  CEdWnd* editor = OpenProgramWindows()[0];
  EXPECT_EQ(editor->caption(), "MAIN Program");
  EXPECT_EQ(editor->document().owner, screen);
  EXPECT_TRUE(screen->content.program.flags & 1);
  EXPECT_EQ(screen->content.program.editor, editor);
  EXPECT_EQ(Main().workSpace()->active(), editor);
  EXPECT_EQ(editor->view().Item(ctl::ProgramForm::Text).text(), screen->content.program.Text());
  // The second time, from the view's context menu: W000 and the open editor on top.
  Activate(*screen);
  ui.QueuePopupAnswer(cmd::EditProgram);
  screenView->ShowDrawMenu();
  ASSERT_EQ(ui.popups().size(), 1u);
  const plat::MenuItem* entry = nullptr;
  for (const plat::MenuItem& item : ui.popups()[0].popup.items)
    if (item.id == cmd::EditProgram && item.items.empty()) entry = &item;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text, "Edit screen program(&B)");
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"W000: Editing already started."}));
  EXPECT_EQ(OpenProgramWindows().size(), 1u);
  EXPECT_EQ(Main().workSpace()->active(), editor);

  // A part's contents have their own program, titled with the screen and the part.
  CQxDoc* part = OpenPump();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(MenuEntry(cmd::EditProgram)->text, "Edit parts program(&B)");
  ASSERT_TRUE(Main().RunCommand(cmd::EditProgram));
  ASSERT_EQ(OpenProgramWindows().size(), 2u);
  EXPECT_EQ(static_cast<CEdWnd*>(part->content.program.editor)->caption(), "MAIN.PUMP1 Program");
  // Closing the screen closes the part's program editor, the part editor, the screen's program
  // editor and the screen.
  Activate(*screen);
  ASSERT_TRUE(Main().RunCommand(kClose));
  EXPECT_TRUE(OpenProgramWindows().empty());
  EXPECT_EQ(wiring->openWindowCount(), 0u);
}

}  // namespace
