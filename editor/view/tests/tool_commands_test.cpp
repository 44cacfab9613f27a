// The view's tool, selection-filter, scale, list and display commands, run as the main frame runs
// them: through the frame's command route and the update handlers of its tool buttons.
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/tool_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/res/res_tables.h"
#include "editor/view/screen_view.h"
#include "editor/view/tests/view_test_support.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/ui/frame.h"

namespace {

// CheckedTools and Button find the bars again by these ids, so the values only have to match the
// ones the fixture passes to AddToolBar.
constexpr plat::CtrlId kStandardBar = 61218, kDrawBar = 61219, kPartsBar = 61224;
constexpr uint32_t kSelectAll = cmd::SelectAll;

// The tool commands and the states during which each shows checked.
struct CheckedRange {
  uint32_t id;
  // Both ends are inclusive: a tool shows pressed from its idle state to its last step.
  EditStateId first, last;
};
// SelectMode has no row here because its states are not one unbroken run; the range test spells
// them out itself.
constexpr CheckedRange kRanges[] = {
    {cmd::DrawLine, kEditLineTool, kEditLineEnd},
    {cmd::DrawArc, kEditArcTool, kEditArcEnd},
    {cmd::DrawPolyline, kEditPolylineTool, kEditPolylineMore},
    {cmd::DrawSpline, kEditSplineTool, kEditSplineMore},
    {cmd::DrawRectangle, kEditRectTool, kEditRectCorner},
    {cmd::DrawParallelogram, kEditParallelogramTool, kEditParallelogramCorner},
    {cmd::DrawEllipse, kEditEllipseTool, kEditEllipseBox},
    {cmd::DrawFill, kEditFillTool, kEditFillSeed},
    {cmd::DrawCharacter, kEditTextTool, kEditTextPosition},
    {cmd::DrawBitmap, kEditBitmapTool, kEditBitmapPosition},
    {cmd::DrawTexture, kEditTextureTool, kEditTexturePosition},
    {cmd::LineScale, kEditLineScaleTool, kEditLineScaleBox},
    {cmd::CircularScale, kEditCircleScaleTool, kEditCircleScaleEnd},
    {cmd::Polygon, kEditPolygonTool, kEditPolygonCorner},
};

// A frame with the three tool bars docked and the view as its active target, so that a command
// takes the same route as a click on a button. A test calls Open or OpenSampleMain first when it
// needs a document in the shared view.
struct ToolCommands : view_test::ViewFixture {
  ToolCommands() {
    InstallDialogCheckMessages();
    // The services are one global object. They are reset here and again in the destructor, so a
    // panel check or window rectangle set by one test cannot reach the next.
    GetToolCommandServices() = ToolCommandServices{};
    frame.AddToolBar(qxres::EditorResources().toolBars.at(133), kStandardBar, "Standard", plat::DockSide::Top);
    frame.AddToolBar(qxres::EditorResources().toolBars.at(135), kDrawBar, "Draw", plat::DockSide::Top);
    frame.AddToolBar(qxres::EditorResources().toolBars.at(192), kPartsBar, "Parts", plat::DockSide::Top);
    frame.SetActiveTarget(&v);
    // The two hooks stand in for the real attribute panel and record what the view asks for: the
    // type on show, 0 on close.
    GetViewEnvironment().showDrawingAttributePanel = [this](uint16_t type, const ColorRef*, int) { panelType = type; };
    GetViewEnvironment().closeDrawingAttributePanel = [this] { panelType = 0; };
  }
  ~ToolCommands() override { GetToolCommandServices() = ToolCommandServices{}; }

  // A document of a kind holding every drawing and control type, in a 640 x 480 view.
  void Open(uint32_t kind) {
    doc = EveryTypeDoc();
    // Set before SetupScreen and RegisterCommands; the tests vary the kind to see which commands
    // are allowed.
    doc->kind = kind;
    ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    v.SetupScreen(*doc);
    v.RegisterCommands();
    // Paints what the setup left pending, so that a later needsPaint tells only of the command
    // under test.
    v.Flush();
  }
  // The sample's MAIN screen: 6 drawings and 2 parts.
  void OpenSampleMain() {
    doc = std::make_unique<CQxDoc>();
    doc->kind = kDocScreen;
    doc->name = doc->memberName = "MAIN";
    // The ASSERT macros return from the function they stand in, which is why both open helpers
    // return void.
    ASSERT_EQ(doc->ReadDocumentFile(QX_SOURCE_DIR "/samples/SAMPLE/MAIN.PAD"), 1);
    ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    v.SetupScreen(*doc);
    v.RegisterCommands();
    v.Flush();
  }
  // The button's state is only as fresh as the last update, so every call first runs the update
  // handlers. The bars are searched in the order listed and the first match wins.
  const plat::ToolButton& Button(plat::CtrlId id) {
    frame.UpdateToolBars();
    for (plat::CtrlId bar : {kStandardBar, kDrawBar, kPartsBar})
      if (plat::ToolButton* b = frame.FindBar(bar)->Find(id)) return *b;
    // The function must return a reference, so a command that sits on none of the bars ends in an
    // exception and not in a null.
    throw std::logic_error("no button");
  }
  // Asks the command route directly, without needing a button. False means either that the query
  // was not answered or that the answer was "disabled".
  bool Enabled(plat::CtrlId id) {
    plat::CmdUI ui;
    ui.id = id;
    return frame.QueryCommand(ui) && ui.enabled;
  }
  // Returns the whole set of pressed buttons on the Draw bar, so a comparison also catches a
  // second button that wrongly stayed down.
  std::set<uint32_t> CheckedTools() {
    std::set<uint32_t> out;
    frame.UpdateToolBars();
    for (const plat::ToolButton& b : frame.FindBar(kDrawBar)->buttons)
      if (!b.separator() && b.checked) out.insert(b.command);
    return out;
  }
  // The flag is tested as a mask: a slot marked with kSlotSelectedBox counts as selected too. The
  // two counters below work the same way.
  int SelectedControls() const {
    int n = 0;
    for (int i = 0; i < doc->content.controls.count; ++i) n += (doc->content.controls.slots[size_t(i)].flags & kSlotSelected) != 0;
    return n;
  }
  int SelectedDrawings() const {
    int n = 0;
    for (int i = 0; i < doc->content.drawings.count; ++i) n += (doc->content.drawings.slots[size_t(i)].flags & kSlotSelected) != 0;
    return n;
  }
  int SelectedParts() const {
    int n = 0;
    for (int i = 0; i < doc->content.parts.count; ++i) n += (doc->content.parts.slots[size_t(i)].flags & kSlotSelected) != 0;
    return n;
  }

  plat::FrameWindow frame;
  // Declared before the view, so it is destroyed after the view that was set up on it.
  std::unique_ptr<CQxDoc> doc;
  CQxView v;
  // The type last handed to the show hook, or 0 once the panel was closed or if it never opened.
  uint16_t panelType = 0;
};

// The tools are started one after another without going back to the arrow, so each step also shows
// that a new tool replaces the one before it.
TEST_F(ToolCommands, EachToolButtonStartsItsToolAndShowsPressed) {
  Open(kDocScreen);
  EXPECT_EQ(CheckedTools(), (std::set<uint32_t>{cmd::SelectMode}));
  struct Case {
    uint32_t id;
    EditStateId state;
    // The attribute type the view must pass to the panel hook when the tool starts.
    uint16_t panel;
  } cases[] = {{cmd::DrawLine, kEditLineTool, 0x100},         {cmd::DrawArc, kEditArcTool, 0x102},
               {cmd::DrawPolyline, kEditPolylineTool, 0x101}, {cmd::DrawSpline, kEditSplineTool, 0x103},
               {cmd::DrawRectangle, kEditRectTool, 0x110},    {cmd::DrawParallelogram, kEditParallelogramTool, 0x111},
               {cmd::DrawEllipse, kEditEllipseTool, 0x112},   {cmd::DrawFill, kEditFillTool, 0x120},
               {cmd::DrawCharacter, kEditTextTool, 0x130},    {cmd::DrawBitmap, kEditBitmapTool, 0x140},
               {cmd::DrawTexture, kEditTextureTool, 0x150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(frame.RunCommand(c.id));
    EXPECT_EQ(v.editState(), c.state);
    EXPECT_EQ(panelType, c.panel);
    EXPECT_EQ(CheckedTools(), (std::set<uint32_t>{c.id}));
  }
  ASSERT_TRUE(frame.RunCommand(cmd::SelectMode));
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(panelType, 0);  // the attribute panel closes
  EXPECT_EQ(CheckedTools(), (std::set<uint32_t>{cmd::SelectMode}));
}

// The states are set directly and not through the commands, because the scale and polygon commands
// would open their dialogs and a command reaches only a tool's first state.
TEST_F(ToolCommands, ButtonsAreCheckedOverTheWholeRangeOfTheirTool) {
  Open(kDocScreen);
  for (uint32_t n = kEditSelect; n <= kEditPastePosition; ++n) {
    const auto state = EditStateId(n);
    SCOPED_TRACE(state);
    v.ChangeState(state);
    // Stays empty for a state that belongs to no tool, and then no button at all may be pressed.
    std::set<uint32_t> want;
    // The arrow covers the run from selecting to resizing and, apart from that run, the two states
    // of placing.
    if ((state >= kEditSelect && state <= kEditResizing) || state == kEditPlaceWaiting || state == kEditPlacePosition)
      want.insert(cmd::SelectMode);
    for (const CheckedRange& r : kRanges)
      if (state >= r.first && state <= r.last) want.insert(r.id);
    EXPECT_EQ(CheckedTools(), want);
  }
}

// The "Create" menu as it opens: the item of the tool at work checked, polygon grayed on a 200 to
// 399 panel.
TEST_F(ToolCommands, CreateMenuShowsTheToolAtWork) {
  Open(kDocScreen);
  frame.SetMenu(qxres::Menu(128));
  // Must be set before the menu opens, since the graying is worked out by the update handlers at
  // that moment.
  GetToolCommandServices().isPanelCode200to399 = [] { return true; };
  // A step in the middle of the circular scale, neither its first nor its last state, so the item
  // must follow the range and not just the tool's start.
  v.ChangeState(kEditCircleScaleInner);
  const plat::MenuItem create = frame.OpenedPopup(1);
  // Makes sure that index 1 really is the Create menu before its items are judged.
  ASSERT_EQ(create.text, "Create(&D)");
  // Points into the items of "create", which therefore has to stay alive and unchanged while the
  // map is used.
  std::map<plat::CtrlId, const plat::MenuItem*> items;
  // Walks the submenus as well. A lambda cannot name itself, so it is handed to itself as the
  // first argument.
  auto collect = [&](auto& self, const std::vector<plat::MenuItem>& list) -> void {
    for (const plat::MenuItem& i : list) {
      if (i.IsPopup()) self(self, i.items);
      else if (!i.separator) items[i.id] = &i;
    }
  };
  collect(collect, create.items);
  for (plat::CtrlId id :
       {cmd::SelectMode, cmd::DrawLine, cmd::DrawRectangle, cmd::DrawTexture, cmd::LineScale, cmd::Polygon}) {
    // Looking up a missing id with [] would insert a null pointer, and the next line would follow
    // it; the count stops the test first.
    ASSERT_TRUE(items.count(id)) << id;
    EXPECT_FALSE(items[id]->checked) << id;
  }
  EXPECT_TRUE(items[cmd::CircularScale]->checked);
  EXPECT_FALSE(items[cmd::CircularScale]->grayed);
  EXPECT_TRUE(items[cmd::Polygon]->grayed);
}

// A tool picked while a figure is half drawn abandons the figure and takes over; the arrow ends
// the tool.
TEST_F(ToolCommands, AToolChosenWhileAFigureIsHalfDrawnTakesOver) {
  Open(kDocScreen);
  // Taken before anything is half drawn. The same count at the end proves that neither abandoned
  // figure was added to the document.
  const int drawings = doc->content.drawings.count;
  v.ChangeState(kEditLineEnd);  // a straight line's first point is down
  frame.RunCommand(cmd::DrawRectangle);
  EXPECT_EQ(v.editState(), kEditRectTool);
  // The pressed button is the tool really at work.
  EXPECT_EQ(CheckedTools(), (std::set<uint32_t>{cmd::DrawRectangle}));
  // The second half drawn figure, this time left through the arrow and not through another tool.
  v.ChangeState(kEditRectCorner);
  frame.RunCommand(cmd::SelectMode);
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(doc->content.drawings.count, drawings);
}

TEST_F(ToolCommands, TextureToolOnlyInAScreenOrALibraryPart) {
  for (uint32_t kind : {kDocScreen, kDocLibraryPart, kDocLibraryTexture}) {
    SCOPED_TRACE(kind);
    // A fresh view for each kind, so no tool or filter carries over. It gets a document but no
    // window, which is enough for the command states.
    CQxView view;
    frame.SetActiveTarget(&view);
    auto d = EveryTypeDoc();
    d->kind = kind;
    view.SetDocument(d.get());
    view.RegisterCommands();
    // Of the three kinds, only the library texture refuses the tool.
    const bool allowed = kind != kDocLibraryTexture;
    EXPECT_EQ(Button(cmd::DrawTexture).enabled, allowed);
    EXPECT_EQ(frame.RunCommand(cmd::DrawTexture), allowed);
    // Even reached past the update handler, the command does nothing in a texture.
    view.Execute(cmd::DrawTexture);
    EXPECT_EQ(view.editState(), allowed ? kEditTextureTool : kEditSelect);
    // The view dies at the end of this pass, so the frame must let go of it first.
    frame.SetActiveTarget(nullptr);
  }
}

// A filter button is enabled only where the document kind can hold such elements: parts in a
// screen, controls in a library part, neither in a texture. Drawings can be filtered in all three.
TEST_F(ToolCommands, SelectionFilterButtonsFollowTheDocumentKind) {
  struct Case {
    uint32_t kind;
    bool control, part;
  } cases[] = {{kDocScreen, false, true}, {kDocLibraryPart, true, false}, {kDocLibraryTexture, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CQxView view;
    frame.SetActiveTarget(&view);
    auto d = EveryTypeDoc();
    d->kind = c.kind;
    view.SetDocument(d.get());
    view.RegisterCommands();
    // Both settings are on for every kind. The buttons below still show unchecked where the kind
    // rules them out: in a screen controlSelection() is 1, but its button reads 0.
    ASSERT_EQ(view.tools().selection.controlSelection(), 1u);
    ASSERT_EQ(view.tools().selection.partSelection(), 1u);
    EXPECT_TRUE(Button(cmd::DrawingSelection).enabled);
    EXPECT_EQ(Button(cmd::DrawingSelection).checked, 1);
    EXPECT_EQ(Button(cmd::ControlSelection).enabled, c.control);
    EXPECT_EQ(Button(cmd::ControlSelection).checked, c.control ? 1 : 0);
    EXPECT_EQ(Button(cmd::PartSelection).enabled, c.part);
    EXPECT_EQ(Button(cmd::PartSelection).checked, c.part ? 1 : 0);
    frame.RunCommand(cmd::DrawingSelection);
    EXPECT_EQ(view.tools().selection.drawingSelection(), 0u);
    EXPECT_EQ(Button(cmd::DrawingSelection).checked, 0);
    frame.SetActiveTarget(nullptr);
  }
}

TEST_F(ToolCommands, ControlFilterOffKeepsSelectAllFromControls) {
  // A library part, because the control filter is disabled in a screen and the command would be
  // refused.
  Open(kDocLibraryPart);
  // Two lamps make sure there are controls that a select all could wrongly mark.
  AppendControl(doc->content.controls, fixtures::Lamp("lam001", Rect16{{40, 40}, {59, 59}}));
  AppendControl(doc->content.controls, fixtures::Lamp("lam002", Rect16{{80, 40}, {99, 59}}));
  ASSERT_TRUE(frame.RunCommand(cmd::ControlSelection));
  EXPECT_EQ(v.tools().selection.controlSelection(), 0u);
  EXPECT_EQ(Button(cmd::ControlSelection).checked, 0);
  v.RunEditCommand(kSelectAll);
  EXPECT_EQ(SelectedControls(), 0);
  // The drawings are all marked, so the select all did run and only the controls were held back.
  EXPECT_EQ(SelectedDrawings(), doc->content.drawings.count);
  // The filter stays off until toggled again.
  v.ClearAllMarks();
  v.RunEditCommand(kSelectAll);
  EXPECT_EQ(SelectedControls(), 0);
  ASSERT_TRUE(frame.RunCommand(cmd::ControlSelection));
  EXPECT_EQ(Button(cmd::ControlSelection).checked, 1);
  v.RunEditCommand(kSelectAll);
  EXPECT_EQ(SelectedControls(), doc->content.controls.count);
}

// The filter governs what can be picked from then on; elements already marked stay marked.
TEST_F(ToolCommands, TogglingAFilterKeepsTheSelection) {
  Open(kDocScreen);
  v.RunEditCommand(kSelectAll);
  const int drawings = SelectedDrawings();
  // With nothing selected, the comparison at the end would hold whatever the toggle did.
  ASSERT_GT(drawings, 0);
  frame.RunCommand(cmd::DrawingSelection);
  EXPECT_EQ(SelectedDrawings(), drawings);
}

TEST_F(ToolCommands, LineScaleTakesDirectionAndDivisionsThenStartsItsTool) {
  Open(kDocScreen);
  // The command runs its dialog to the end before it returns, so the script that plays the user
  // has to be in place beforehand.
  ui.OnModal(ctl::dlg::PropertyScale, [](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "line scale");
    d.UserClick(ctl::PropertyScale::YAxis);
    d.UserSetText(ctl::PropertyScale::Divisions, "12");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(frame.RunCommand(cmd::LineScale));
  // The Y axis is stored as direction 1.
  EXPECT_EQ(v.tools().placement.scaleDirection(), 1u);
  EXPECT_EQ(v.tools().placement.scaleDivisions(), 12u);
  EXPECT_EQ(v.editState(), kEditLineScaleTool);
  EXPECT_EQ(CheckedTools(), (std::set<uint32_t>{cmd::LineScale}));
  // Cancel changes nothing.
  ui.OnModal(ctl::dlg::PropertyScale, [](plat::Dialog& d) {
    d.UserSetText(ctl::PropertyScale::Divisions, "30");
    d.UserClick(plat::kIdCancel);
  });
  frame.RunCommand(cmd::LineScale);
  // Still the 12 of the first run, not the 30 typed before Cancel; the tool started by that run
  // also stays at work.
  EXPECT_EQ(v.tools().placement.scaleDivisions(), 12u);
  EXPECT_EQ(v.editState(), kEditLineScaleTool);
}

TEST_F(ToolCommands, CircularScaleTakesOnlyTheDivisions) {
  Open(kDocScreen);
  // Set beforehand so the check below can tell that the circular scale leaves the direction of the
  // line scale alone.
  v.tools().placement.SetScaleDirection(1);
  ui.OnModal(ctl::dlg::PropertyScale, [](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "circle scale");
    d.UserSetText(ctl::PropertyScale::Divisions, "24");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(frame.RunCommand(cmd::CircularScale));
  EXPECT_EQ(v.tools().placement.scaleDivisions(), 24u);
  EXPECT_EQ(v.tools().placement.scaleDirection(), 1u);
  EXPECT_EQ(v.editState(), kEditCircleScaleTool);
  // The same panel type as the straight line tool.
  EXPECT_EQ(panelType, 0x100);
}

TEST_F(ToolCommands, PolygonTakesTheCornersAndIsRefusedOnA200To399Panel) {
  Open(kDocScreen);
  ui.OnModal(ctl::dlg::PropertyPolygon, [](plat::Dialog& d) {
    d.UserSetText(ctl::PropertyPolygon::Corners, "6");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(frame.RunCommand(cmd::Polygon));
  EXPECT_EQ(v.tools().placement.polygonCorners(), 6u);
  EXPECT_EQ(v.editState(), kEditPolygonTool);
  ui.OnModal(ctl::dlg::PropertyPolygon, [](plat::Dialog& d) {
    // A valid number of corners, so only the Cancel keeps it from replacing the 6.
    d.UserSetText(ctl::PropertyPolygon::Corners, "9");
    d.UserClick(plat::kIdCancel);
  });
  frame.RunCommand(cmd::Polygon);
  EXPECT_EQ(v.tools().placement.polygonCorners(), 6u);

  // No project: enabled; a 200 to 399 panel: disabled; any other: enabled.
  for (bool old : {true, false}) {
    // The service is asked anew at each update, so the button follows a change of panel without
    // any further call. The runs above had no service set, and there the command was allowed.
    GetToolCommandServices().isPanelCode200to399 = [old] { return old; };
    EXPECT_EQ(Button(cmd::Polygon).enabled, !old);
  }
  GetToolCommandServices().isPanelCode200to399 = [] { return true; };
  // Compared after the refused command to show that no dialog was opened at all.
  const size_t runs = ui.modalRuns().size();
  EXPECT_FALSE(frame.RunCommand(cmd::Polygon));
  EXPECT_EQ(ui.modalRuns().size(), runs);
}

TEST_F(ToolCommands, ScaleChosenWhileAFigureIsHalfDrawnTakesOver) {
  Open(kDocScreen);
  const int drawings = doc->content.drawings.count;
  v.ChangeState(kEditRectCorner);
  // OK without typing anything: the values the dialog opens with are accepted as they are.
  ui.OnModal(ctl::dlg::PropertyScale, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  frame.RunCommand(cmd::LineScale);
  EXPECT_EQ(v.editState(), kEditLineScaleTool);
  EXPECT_EQ(doc->content.drawings.count, drawings);
}

TEST_F(ToolCommands, ListBrowseSelectsThePickedRowsAndRunsTheAttributeCommand) {
  OpenSampleMain();
  ASSERT_EQ(doc->content.drawings.count, 6);
  ASSERT_EQ(doc->content.parts.count, 2);
  // Marks the fourth drawing behind the dialog's back, so its row opens selected and the toggle of
  // row 3 turns it off.
  doc->content.drawings.slots[3].flags |= kSlotSelectedBox;  // cleared by the browse
  int attributeRuns = 0, selectedThen = 0;
  // Replaces the real attribute command with a counter. It notes the selection at the moment it
  // runs, which shows that the picked rows were applied to the document before the command
  // started.
  v.OnCommand(cmd::ChangeAttribute, [&] {
    ++attributeRuns;
    selectedThen = SelectedDrawings() + SelectedParts();
  });
  // The rows list the drawings first and the parts after them: with 6 drawings, row 7 is part slot
  // 7 - 6 = 1.
  ui.OnModal(ctl::dlg::ListBrowse, [](plat::Dialog& d) {
    d.UserToggleSelect(ctl::ListBrowse::List, 0);  // the first drawing on
    d.UserToggleSelect(ctl::ListBrowse::List, 3);  // the fourth drawing off
    d.UserToggleSelect(ctl::ListBrowse::List, 7);  // the second part
    d.UserClick(ctl::ListBrowse::Attribute);       // "attribute or property"
  });
  ASSERT_TRUE(frame.RunCommand(cmd::ListBrowse));
  EXPECT_EQ(attributeRuns, 1);
  // Drawing 0 and part 1; drawing 3 is already off by then.
  EXPECT_EQ(selectedThen, 2);
  EXPECT_NE(doc->content.drawings.slots[0].flags & kSlotSelected, 0);
  EXPECT_EQ(doc->content.drawings.slots[3].flags & kSlotSelected, 0);
  EXPECT_NE(doc->content.parts.slots[1].flags & kSlotSelected, 0);
}

TEST_F(ToolCommands, ListBrowseRespectsTheFiltersAndRunsPartContents) {
  OpenSampleMain();
  frame.RunCommand(cmd::DrawingSelection);  // drawings may not be selected
  int contentsRuns = 0;
  v.OnCommand(cmd::EditPartContents, [&] { ++contentsRuns; });
  ui.OnModal(ctl::dlg::ListBrowse, [](plat::Dialog& d) {
    // Row 0 is a drawing, which the filter forbids, and row 6 the first part. Only the part may
    // come out selected.
    d.UserSelect(ctl::ListBrowse::List, 0);
    d.UserToggleSelect(ctl::ListBrowse::List, 6);
    d.UserClick(plat::kIdOk);  // "Select(&S)": the selection only
  });
  ASSERT_TRUE(frame.RunCommand(cmd::ListBrowse));
  EXPECT_EQ(SelectedDrawings(), 0);
  EXPECT_EQ(SelectedParts(), 1);
  EXPECT_EQ(contentsRuns, 0);
  ui.OnModal(ctl::dlg::ListBrowse, [](plat::Dialog& d) {
    // A plain select, not a toggle: it drops the first part left over from the run before, so
    // exactly one part is chosen for editing.
    d.UserSelect(ctl::ListBrowse::List, 7);
    d.UserClick(ctl::ListBrowse::EditContents);
  });
  frame.RunCommand(cmd::ListBrowse);
  EXPECT_EQ(contentsRuns, 1);
  EXPECT_NE(doc->content.parts.slots[1].flags & kSlotSelected, 0);
  EXPECT_EQ(doc->content.parts.slots[0].flags & kSlotSelected, 0);
}

TEST_F(ToolCommands, ListBrowseOnlyInSelectModeAndCancelKeepsTheSelection) {
  OpenSampleMain();
  // The mark that must survive, while the row picked in the cancelled dialog must not become one.
  doc->content.parts.slots[0].flags |= kSlotSelectedBox;
  ui.OnModal(ctl::dlg::ListBrowse, [](plat::Dialog& d) {
    d.UserSelect(ctl::ListBrowse::List, 0);
    d.UserClick(plat::kIdCancel);
  });
  frame.RunCommand(cmd::ListBrowse);
  EXPECT_EQ(SelectedDrawings(), 0);
  EXPECT_EQ(SelectedParts(), 1);
  v.ChangeState(kEditLineTool);
  EXPECT_FALSE(Button(cmd::ListBrowse).enabled);
  // No dialog script is needed here, as the command is refused before it opens anything.
  EXPECT_FALSE(frame.RunCommand(cmd::ListBrowse));
}

TEST_F(ToolCommands, RefreshRepaintsScreensAndLibraryMembersOnly) {
  Open(kDocScreen);
  EXPECT_TRUE(Button(cmd::DisplayConfirmation).enabled);
  EXPECT_TRUE(Enabled(cmd::Refresh));
  // A paint already pending would make the check after the command meaningless.
  ASSERT_FALSE(v.needsPaint());
  ASSERT_TRUE(frame.RunCommand(cmd::Refresh));
  EXPECT_TRUE(v.needsPaint());
  v.Flush();
  // Changes the kind under the open view: the command looks at the document each time it is asked,
  // not just when it was registered.
  doc->kind = kDocProgram;
  EXPECT_FALSE(Enabled(cmd::Refresh));
  EXPECT_FALSE(frame.RunCommand(cmd::Refresh));
  EXPECT_FALSE(v.needsPaint());
}

using view_test::LoggingView;

TEST_F(ToolCommands, RefreshOfTheContextMenuRepaintsTheWholeView) {
  // Declared before the view, so the document outlives it.
  auto d = EveryTypeDoc();
  LoggingView view;
  ASSERT_TRUE(view.Create(nullptr, plat::Size{640, 480}));
  view.SetupScreen(*d);
  view.RegisterCommands();
  view.Flush();
  // Drops the paints of the setup, leaving only what the menu command causes.
  view.painted.clear();
  // The answer is queued first because the popup opens and is answered while the button release is
  // being handled.
  ui.QueuePopupAnswer(cmd::Refresh);
  view.UserMouse(plat::MouseMsg::RButtonDown, {600, 400}, plat::mk::kRButton);
  view.UserMouse(plat::MouseMsg::RButtonUp, {600, 400}, 0);
  ASSERT_FALSE(ui.popups().empty());
  // Stays false if the item is missing as well as if it is grayed.
  bool offered = false;
  for (const plat::MenuItem& item : ui.popups().back().popup.items)
    if (item.id == cmd::Refresh) offered = !item.grayed;
  EXPECT_TRUE(offered);
  ASSERT_EQ(view.painted.size(), 1u);
  EXPECT_EQ(view.painted[0], (plat::Rect{0, 0, 640, 480}));
}

// The sizes hold before any document is attached and do not depend on the window, which is 300 x
// 200 here against a total of 640 x 480.
TEST_F(ToolCommands, ViewStartsWithTheDefaultScrollSizes) {
  CQxView view;
  ASSERT_TRUE(view.Create(nullptr, plat::Size{300, 200}));
  EXPECT_EQ(view.totalSize(), (plat::Size{640, 480}));
  EXPECT_EQ(view.pageSize(), (plat::Size{100, 100}));
  EXPECT_EQ(view.lineSize(), (plat::Size{20, 20}));
}

TEST_F(ToolCommands, DisplayConfirmationIsCentredOnTheMainWindowWithTheTitle) {
  Open(kDocScreen);
  doc->name = doc->memberName = "MAIN";
  // The centre of this rectangle is x = (101 + 900) / 2 = 500 and y = (51 + 650) / 2 = 350 in
  // whole numbers, the values checked at the end.
  GetToolCommandServices().mainWindowRect = [] { return std::optional<plat::Rect>(plat::Rect{101, 51, 900, 650}); };
  plat::Rect shown{};
  std::string caption;
  // The rectangle and caption are copied out while the dialog is open, since it is gone once the
  // command returns.
  ui.OnModal(ctl::dlg::DisplayConfirmation, [&](plat::Dialog& d) {
    shown = d.windowRect();
    caption = d.caption();
  });
  ASSERT_TRUE(frame.RunCommand(cmd::DisplayConfirmation));
  ASSERT_EQ(ui.modalRuns().size(), 1u);
  EXPECT_EQ(ui.modalRuns()[0].templateId, 258u);
  std::string title;
  doc->GetTitleText(title, true);
  // An empty title would match the end of any caption.
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(caption.substr(caption.size() - title.size()), title);
  // One dot of play for the rounding when a width or height does not halve evenly.
  EXPECT_LE(std::abs((shown.left + shown.right) / 2 - 500), 1);
  EXPECT_LE(std::abs((shown.top + shown.bottom) / 2 - 350), 1);
}

}  // namespace
