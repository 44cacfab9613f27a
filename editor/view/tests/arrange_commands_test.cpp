// The arrangement commands of the screen view on the headless back end: the drawing order, the
// turns and mirrors of every drawing type, the corner edit, the arrow-key moves, the library area
// fit, grouping and releasing, each with its undo and redo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/doc/doc_group.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"
#include "editor/view/arrange_commands.h"
#include "editor/view/screen_view.h"
#include "editor/view/tests/view_test_support.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"

namespace {

// Both corners belong to the box, so R(100, 100, 139, 139) is 40 dots wide and 40 high, not 39.
Rect16 R(int l, int t, int r, int b) { return Rect16{MakePoint16(l, t), MakePoint16(r, b)}; }

// A 640 x 480 screen document shown in a real view, with the environment's dialogs replaced by
// canned answers. The tests fill the document's tables directly, select through the view and run
// commands through it, then read the tables back. The constructor fills the document before the
// view is set up on it, and the commands must be registered before Enabled or Execute can reach
// them.
struct Arrange : view_test::ViewFixture {
  Arrange() {
    doc.kind = kDocScreen;
    doc.loaded = 1;
    // The last argument, 20, is the cell pitch, which is also the arrow-key step once a switch is
    // selected.
    doc.content = std::move(*fixtures::Screen(640, 480, 4, 20));
    EXPECT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    v.SetupScreen(doc);
    v.RegisterCommands();
    v.Flush();
  }
  // The arrange environment is shared between tests and may hold a dialog callback that captured
  // this fixture. The destructor body runs before the members are destroyed, so the callback is
  // gone before `presets` is.
  ~Arrange() override { GetArrangeEnvironment() = ArrangeEnvironment{}; }

  // The library part is made in the size of the box, so the part's image and its bounds agree.
  // Only the type is set here: a test that builds a group by hand must also give head and members
  // their common number with SetPartGroupNumber.
  int AddPart(const std::string& name, const Rect16& box, uint16_t type = kPartSingle) {
    const Point16 size = GetSize16(box.tl, box.br);
    auto part = fixtures::LibraryPart(size.x, size.y, 4, 20);
    return AppendPart(doc.content.parts, fixtures::Part(name, box, *part, type));
  }
  // Appends straight to the table, past the document, so no undo step is recorded and `modified`
  // stays 0. Tests that expect an empty history depend on this.
  int AddDrawing(const RecordBytes& rec) { return AppendDrawing(doc.content.drawings, rec); }
  // The flag comes from the slot itself, because the kind of handles a drawing gets depends on its
  // type; a polyline, for instance, starts with the box handles.
  void SelectDrawing(int i) { v.SelectDrawing(i, GetDrawingSelectFlag(doc.content.drawings.slots[size_t(i)])); }

  // Names in table order, which is the drawing order: the last name is the part in front.
  std::vector<std::string> PartNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < doc.content.parts.count; ++i) out.push_back(GetPartName(doc.content.parts.slots[size_t(i)]));
    return out;
  }
  uint16_t Type(int i) const { return GetPartType(doc.content.parts.slots[size_t(i)]); }
  uint16_t Group(int i) const { return GetPartGroupNumber(doc.content.parts.slots[size_t(i)]); }
  bool PartSelected(int i) const { return (doc.content.parts.slots[size_t(i)].flags & kSlotSelected) != 0; }
  Rect16 PartBox(int i) const {
    Rect16 r{};
    GetPartBounds(doc.content.parts.slots[size_t(i)], r);
    return r;
  }
  Rect16 DrawingBox(int i) const {
    Rect16 r{};
    GetDrawingBounds(doc.content.drawings.slots[size_t(i)], r);
    return r;
  }
  // Update must find a handler for the command, whatever the answer; a command that was not
  // registered fails here instead of passing as disabled.
  bool Enabled(uint32_t id) {
    plat::CmdUI ui;
    ui.id = id;
    EXPECT_TRUE(v.Update(ui));
    return ui.enabled;
  }
  // The "Group parts" dialog answers with a name (and what else the case sets).
  void AnswerGroupDialog(GroupPartsAnswer a) {
    // The answer is captured by value because the parameter is gone when the callback runs. Every
    // call also notes the preset name, so the size of `presets` tells how often the dialog was
    // opened.
    GetArrangeEnvironment().groupPartsDialog = [this, a](const PartTable&, const ScreenDisplayInfo&,
                                                         const std::string& preset) {
      presets.push_back(preset);
      return std::optional<GroupPartsAnswer>(a);
    };
  }
  const std::vector<plat::HeadlessMessageBoxes::Shown>& Boxes() { return ui.boxes.shown(); }

  // Declared before the view, and so destroyed after it: the view does not outlive the document it
  // shows.
  CQxDoc doc;
  CQxView v;
  std::vector<std::string> presets;
};

// ---- Front and back ----

TEST_F(Arrange, FrontWithOneMemberSelectedBringsTheWholeGroupAndUndoes) {
  AddPart("P1", R(10, 10, 49, 49));
  AddPart("GR001", R(100, 100, 199, 199), kPartGroupHead);
  AddPart("M1", R(100, 100, 139, 139), kPartGroupMember);
  AddPart("M2", R(150, 150, 189, 189), kPartGroupMember);
  AddPart("P2", R(300, 10, 339, 49));
  // The number is what ties the three parts together; the types alone would leave them with group
  // number 0.
  for (int i : {1, 2, 3}) SetPartGroupNumber(doc.content.parts.slots[size_t(i)], 1);
  // M1 alone is selected. The command widens the selection to the head and M2, so the three move
  // as a block and keep their order: P2 slips from index 4 to index 1.
  v.SelectPart(2);
  EXPECT_TRUE(Enabled(cmd::MoveToFront));
  EXPECT_TRUE(v.Execute(cmd::MoveToFront));
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"P1", "P2", "GR001", "M1", "M2"}));
  for (int i : {2, 3, 4}) EXPECT_TRUE(PartSelected(i)) << i;
  EXPECT_FALSE(PartSelected(0));
  EXPECT_EQ(doc.modified, 1u);
  EXPECT_EQ(doc.undo.Top().kind, uint32_t(kUndoReorder));

  v.OnUndo();
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"P1", "GR001", "M1", "M2", "P2"}));
  v.OnRedo();
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"P1", "P2", "GR001", "M1", "M2"}));

  // The redo can leave the whole group marked, so the marks are cleared to let M2 alone decide
  // what moves.
  v.ClearAllMarks();
  v.SelectPart(4);  // M2, now last: back takes its group to the beginning
  EXPECT_TRUE(v.Execute(cmd::MoveToBack));
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"GR001", "M1", "M2", "P1", "P2"}));
}

TEST_F(Arrange, FrontKeepsFixedPartsBelowRemovableOnesAndReordersDrawings) {
  AddPart("FIX", R(10, 10, 49, 49));
  AddPart("REM", R(60, 10, 99, 49));
  // FIX is at index 0 and REM at index 1. Moving FIX to the front would normally swap them; with
  // its removable field at 0 it may not pass REM.
  SetPartRemovable(doc.content.parts.slots[0], 0);
  // The two lines differ in y alone, so 200 or 210 tells which line sits in a slot after the move.
  AddDrawing(fixtures::Line(MakePoint16(0, 200), MakePoint16(50, 200)));
  AddDrawing(fixtures::Line(MakePoint16(0, 210), MakePoint16(50, 210)));
  v.SelectPart(0);
  SelectDrawing(0);
  v.Execute(cmd::MoveToFront);
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"FIX", "REM"}));  // a fixed part stays below
  // One command handles both tables independently: the refused part does not hold back the
  // drawing, whose slot 0 went to slot 1 with its selection flag.
  EXPECT_EQ(DrawingBox(1).tl.y, 200);
  EXPECT_TRUE(doc.content.drawings.slots[1].flags & kSlotSelected);
}

// ---- Rotate and mirror ----

RecordBytes WithType(RecordBytes rec, uint16_t type) {
  // The type is the first 16-bit word of the record. Overwriting it makes a spline out of a
  // polyline and an ellipse out of a rectangle, since the rest of the fixture record serves both.
  SetRecU16(rec, 0, type);
  return rec;
}
RecordBytes Parallelogram() {
  RecordBytes r = MakeDrawingRecord(kDrawParallelogram);
  SetRecPt(r, 32, MakePoint16(100, 100));
  SetRecPt(r, 36, MakePoint16(160, 100));
  SetRecPt(r, 40, MakePoint16(180, 140));
  return r;
}
// A fill is held as a single point, so a turn about its own centre should hand the same record
// back.
RecordBytes Fill() {
  RecordBytes r = MakeDrawingRecord(kDrawFill);
  SetRecPt(r, 32, MakePoint16(120, 110));
  return r;
}

// turnsBack: four quarter turns, and two mirrors, give the record back. Bounds of an even size move
// by a dot at every step (the centre's halves are truncated; texts are 8 dots a character), a
// bitmap keeps its size rather than turning, and a spline's bounds are those of its curve.
struct TypeCase {
  const char* name;
  RecordBytes rec;
  bool turnsBack;
  bool boundsTurn;  // the bounds after a quarter turn are the turned bounds
};

// Most shapes span 100 to 160 by 100 to 140, whose centre (130,120) is exact, so nothing is lost
// to truncation. The text covers 100 to 115 both ways: its centre 107.5 becomes 107, and the
// record drifts by a dot at each step.
std::vector<TypeCase> EveryDrawingType() {
  const std::vector<Point16> pts{MakePoint16(100, 100), MakePoint16(160, 110), MakePoint16(130, 140)};
  return {
      {"line", fixtures::Line(MakePoint16(100, 100), MakePoint16(160, 140)), true, true},
      {"polyline", fixtures::Polyline(pts), true, true},
      {"arc", fixtures::Arc(R(100, 100, 160, 140), MakePoint16(160, 120), MakePoint16(130, 100)), true, true},
      {"spline", WithType(fixtures::Polyline(pts), kDrawSpline), false, false},
      {"rectangle", fixtures::Rectangle(R(100, 100, 160, 140)), true, true},
      {"parallelogram", Parallelogram(), true, true},
      {"ellipse", WithType(fixtures::Rectangle(R(100, 100, 160, 140)), kDrawEllipse), true, true},
      {"fill", Fill(), true, false},
      {"text", fixtures::Text(MakePoint16(100, 100), "AB"), false, true},
      {"bitmap", fixtures::Bitmap(R(100, 100, 131, 115), "PIC"), false, false},
      {"texture", fixtures::TextureDrawing(R(100, 100, 160, 140), "TILE", 1, 1), true, true},
  };
}

TEST_F(Arrange, EveryDrawingTypeTurnsAndMirrors) {
  for (const TypeCase& c : EveryDrawingType()) {
    SCOPED_TRACE(c.name);
    // Every stage starts from the untouched record, since the commands before it have changed the
    // drawing. The drawing must land in slot 0, where `record` and DrawingBox(0) look for it.
    // ASSERT_EQ needs a function returning void and leaves this lambda alone, not the test.
    auto reset = [&] {
      ClearDrawingTable(doc.content.drawings);
      ASSERT_EQ(AddDrawing(c.rec), 0);
      SelectDrawing(0);
    };
    // Returns a copy, so a record taken before an undo stays as it was while the slot changes.
    auto record = [&] { return doc.content.drawings.slots[0].record; };
    // The history still holds steps of the previous type, whose drawing was thrown away without
    // undo. Clearing it keeps the undo and redo below on this type's own steps.
    doc.undo.Clear();
    doc.redo.Clear();
    reset();
    const RecordBytes original = c.rec;
    const Rect16 box = DrawingBox(0);
    const Point16 c0 = MidPoint16(box.tl, box.br);
    // A clockwise turn with y pointing down sends an offset (dx, dy) from the centre to (-dy, dx),
    // so the old bottom gives the new left. For the line, (100,100)-(160,140) about (130,120)
    // becomes (110,90)-(150,150). For the text, (100,100)-(115,115) about (107,107) becomes
    // (99,100)-(114,115).
    const Rect16 turnedBox = R(c0.x - (box.br.y - c0.y), c0.y + (box.tl.x - c0.x), c0.x - (box.tl.y - c0.y),
                               c0.y + (box.br.x - c0.x));

    // A quarter turn maps the bounds clockwise about their centre; undo and redo.
    v.Execute(cmd::Rotate90);
    if (c.boundsTurn) {
      EXPECT_EQ(DrawingBox(0), turnedBox);
    }
    const RecordBytes turned = record();
    v.OnUndo();
    EXPECT_EQ(record(), original);
    v.OnRedo();
    EXPECT_EQ(record(), turned);
    // The redo left the drawing a quarter turn on, so 180 and 90 degrees more complete the circle.
    // This also needs the drawing to be still selected after the undo and redo.
    for (uint32_t id : {cmd::Rotate180, cmd::Rotate90}) v.Execute(id);
    if (c.turnsBack) {
      EXPECT_EQ(record(), original) << "four quarter turns";
    }

    // Mirrors exchange left and right, or top and bottom, about the centre; twice is the same.
    reset();
    v.Execute(cmd::MirrorHorizontal);
    if (c.boundsTurn) {
      // With an exact centre the bounds come back unchanged and just the record differs. The text
      // shows the truncation: 100 to 115 about 107 becomes 99 to 114.
      EXPECT_EQ(DrawingBox(0), R(2 * c0.x - box.br.x, box.tl.y, 2 * c0.x - box.tl.x, box.br.y));
    }
    v.Execute(cmd::MirrorHorizontal);
    if (c.turnsBack) {
      EXPECT_EQ(record(), original);
    }
    reset();
    v.Execute(cmd::MirrorVertical);
    if (c.boundsTurn) {
      EXPECT_EQ(DrawingBox(0), R(box.tl.x, 2 * c0.y - box.br.y, box.br.x, 2 * c0.y - box.tl.y));
    }
    v.Execute(cmd::MirrorVertical);
    if (c.turnsBack) {
      EXPECT_EQ(record(), original);
    }
    EXPECT_EQ(doc.undo.Top().kind, uint32_t(kUndoRotateOrMirror));
  }
}

// First the text turns alone, which shows in its direction word. Then a fresh pair turns together
// about the centre of their common bounds, where a text and a bitmap behave differently: the text
// changes direction, the bitmap just moves.
TEST_F(Arrange, TextsAndBitmapsTurnAsTheirRecordsAllow) {
  AddDrawing(fixtures::Text(MakePoint16(100, 100), "AB"));  // 16 x 16 dots
  AddDrawing(fixtures::Bitmap(R(200, 100, 231, 115), "PIC"));
  SelectDrawing(0);
  v.Execute(cmd::Rotate90);
  EXPECT_EQ(RecU16(doc.content.drawings.slots[0].record, kTextDirection), 1);
  // Bounds (100,100)-(231,115), centre (165,107): the bitmap's top-left turns, its size stays.
  ClearDrawingTable(doc.content.drawings);
  AddDrawing(fixtures::Text(MakePoint16(100, 100), "AB"));
  AddDrawing(fixtures::Bitmap(R(200, 100, 231, 115), "PIC"));
  SelectDrawing(0);
  SelectDrawing(1);
  v.Execute(cmd::Rotate90);
  // The bitmap's top left (200,100) goes to x = 165 - (100 - 107) = 172 and y = 107 + (200 - 165)
  // = 142. Its 32 x 16 dots are then laid out from there unturned.
  EXPECT_EQ(DrawingBox(1), R(172, 142, 203, 157));
  // The anchor (100,100) goes to (172,42) and is now the top right corner of the text, so the 16
  // dots extend from x = 172 leftwards to 157.
  EXPECT_EQ(DrawingBox(0), R(157, 42, 172, 57));  // the anchor turns; the text runs downwards
}

// The part stays where it is but still counts for the centre, so selecting it changes where the
// line ends up. Alone, the line would turn about its own middle.
TEST_F(Arrange, OnlyDrawingsTurnAboutTheCentreOfEverythingSelected) {
  AddPart("P1", R(200, 100, 239, 139));
  AddDrawing(fixtures::Line(MakePoint16(100, 120), MakePoint16(140, 120)));
  v.SelectPart(0);
  SelectDrawing(0);
  EXPECT_TRUE(Enabled(cmd::Rotate90));
  // Bounds (100,100)-(239,139): centre (169,119).
  v.Execute(cmd::Rotate90);
  EXPECT_EQ(PartBox(0), R(200, 100, 239, 139));
  // The line's y of 120 gives x = 169 - (120 - 119) = 168, and its ends 100 and 140 give y = 119 -
  // 69 = 50 and 119 - 29 = 90.
  EXPECT_EQ(DrawingBox(0), R(168, 50, 168, 90));
  EXPECT_EQ(doc.modified, 1u);
  v.ClearAllMarks();
  v.SelectPart(0);
  EXPECT_FALSE(Enabled(cmd::Rotate90));  // a part alone does not turn
}

// ---- Corner edit ----

TEST_F(Arrange, CornerEditSwitchesHandleKindsWithoutUndo) {
  AddDrawing(fixtures::Polyline({MakePoint16(10, 10), MakePoint16(50, 20), MakePoint16(30, 60)}));
  AddDrawing(fixtures::Rectangle(R(100, 100, 150, 150)));
  SelectDrawing(1);
  // The rectangle is the sole selected drawing here, and it has no corner edit; adding the
  // polyline to the selection is what enables the command.
  EXPECT_FALSE(Enabled(cmd::EditCorner));
  SelectDrawing(0);
  EXPECT_TRUE(Enabled(cmd::EditCorner));
  ASSERT_EQ(doc.content.drawings.slots[0].flags & kSlotSelected, kSlotSelectedBox);
  v.Execute(cmd::EditCorner);
  EXPECT_EQ(doc.content.drawings.slots[0].flags & kSlotSelected, kSlotSelectedPoints);
  EXPECT_EQ(doc.content.drawings.slots[1].flags & kSlotSelected, kSlotSelectedBox);  // a rectangle keeps its box
  v.Execute(cmd::EditCorner);
  EXPECT_EQ(doc.content.drawings.slots[0].flags & kSlotSelected, kSlotSelectedBox);
  // The handle kind lives in the slot's flags and not in the drawing's record, so switching it
  // neither makes an undo step nor marks the document as changed.
  EXPECT_TRUE(doc.IsUndoEmpty());
  EXPECT_EQ(doc.modified, 0u);
}

// ---- Arrow keys ----

TEST_F(Arrange, ArrowKeysMoveByTheStepThatApplies) {
  // A reference to the shared settings, so setting the snap in the loop reaches the view at once.
  ViewSettings& s = GetViewEnvironment().settings;
  struct Case {
    const char* what;
    int snapOn;
    bool withSwitch;
    int key;
    Point16 moved;
  } cases[] = {
      {"snap off: one dot", 0, false, plat::vk::kRight, MakePoint16(1, 0)},
      {"snap on: the snap pitch", 1, false, plat::vk::kDown, MakePoint16(0, 8)},
      {"a switch: the cell pitch", 1, true, plat::vk::kLeft, MakePoint16(-20, 0)},
      {"a switch, snap off: the cell pitch", 0, true, plat::vk::kUp, MakePoint16(0, -20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.snapOn = c.snapOn;
    s.snap = 8;
    Arrange* self = this;
    // Both tables are emptied so that slot 0 is this round's object and a switch from an earlier
    // round cannot change the step of this one.
    ClearDrawingTable(self->doc.content.drawings);
    ClearControlTable(self->doc.content.controls);
    AddDrawing(fixtures::Rectangle(R(100, 100, 139, 139)));
    SelectDrawing(0);
    // One selected switch sets the step for the whole selection: the rectangle too moves by 20
    // dots, whether snapping is on or off.
    if (c.withSwitch) {
      AppendControl(doc.content.controls, fixtures::Switch("SW1", R(200, 200, 219, 219)));
      v.SelectControl(0, GetControlSelectFlag(doc.content.controls.slots[0]));
    }
    v.ChangeState(kEditSelect);
    // On Windows keyboards the extended flag marks the separate arrow keys, as opposed to those of
    // the number pad.
    v.UserKey(true, c.key, 1, plat::kf::kExtended);
    Rect16 want = R(100, 100, 139, 139);
    OffsetRect16(c.moved, want);
    EXPECT_EQ(DrawingBox(0), want);
    EXPECT_EQ(doc.undo.Top().kind, uint32_t(kUndoMove));
    v.OnUndo();
    EXPECT_EQ(DrawingBox(0), R(100, 100, 139, 139));
    v.OnRedo();
    EXPECT_EQ(DrawingBox(0), want);
    v.ClearAllMarks();
  }
}

// A step that would carry the selection over an edge is refused as a whole: it is not shortened to
// the room that is left, and it leaves no undo step and no change mark.
TEST_F(Arrange, ArrowKeysNeverLeaveTheScreen) {
  AddDrawing(fixtures::Rectangle(R(0, 100, 40, 140)));
  SelectDrawing(0);
  v.UserKey(true, plat::vk::kLeft, 1, plat::kf::kExtended);
  EXPECT_EQ(DrawingBox(0), R(0, 100, 40, 140));
  EXPECT_TRUE(doc.IsUndoEmpty());
  EXPECT_EQ(doc.modified, 0u);

  // One dot short of the right edge: a step of the cell pitch would pass it.
  ClearDrawingTable(doc.content.drawings);
  AddDrawing(fixtures::Rectangle(R(500, 100, 638, 140)));
  SelectDrawing(0);
  AppendControl(doc.content.controls, fixtures::Switch("SW1", R(500, 120, 519, 139)));
  v.SelectControl(0, GetControlSelectFlag(doc.content.controls.slots[0]));
  // The last column is 639. A step of 20 would put the right side at 658, so nothing moves,
  // although one dot was free.
  v.UserKey(true, plat::vk::kRight, 1, plat::kf::kExtended);
  EXPECT_EQ(DrawingBox(0), R(500, 100, 638, 140));
  // To the left there is room, and the same step takes 500 to 480 and 638 to 618.
  v.UserKey(true, plat::vk::kLeft, 1, plat::kf::kExtended);
  EXPECT_EQ(DrawingBox(0), R(480, 100, 618, 140));
}

// ---- Library area fit ----

TEST_F(Arrange, ShiftDFitsTheAreaOnlyToAnElementWithWidthAndHeight) {
  // The area keys are tried on a library part, so this test needs a document and a view of its own
  // beside the fixture's screen.
  CQxDoc lib;
  lib.kind = kDocLibraryPart;
  lib.loaded = 1;
  lib.content.header.Create("", kFilePart, kDataFileFormat, 640, 480, 0, 4, 20, 0, nullptr);
  CQxView lv;
  ASSERT_TRUE(lv.Create(nullptr, plat::Size{640, 480}));
  lv.SetupScreen(lib);
  const Rect16 whole = lv.displayInfo().area;
  // Added through the document and not the table, so that the history has something to lose when
  // the fit succeeds. The line covers x = 50 alone, one dot wide and 31 high.
  ASSERT_EQ(lib.AddDrawing(fixtures::Line(MakePoint16(50, 10), MakePoint16(50, 40))), 0);  // one step of history
  // Shift is not released in this test, so it holds for the corner keys further down as well.
  lv.UserKey(true, plat::vk::kShift, 1, 0);
  lv.UserKey(true, 'D', 1, 0);
  EXPECT_EQ(lv.displayInfo().area, whole);  // one dot wide: nothing
  EXPECT_FALSE(lib.IsUndoEmpty());

  // Clearing the table directly leaves the history alone; the step recorded above is still there
  // for the successful fit to empty.
  ClearDrawingTable(lib.content.drawings);
  AppendDrawing(lib.content.drawings, fixtures::Rectangle(R(50, 10, 59, 14)));
  // The flag says that the key was already down, as in an automatic repeat; the fit acts on such
  // key messages too.
  lv.UserKey(true, 'D', 1, plat::kf::kPrevious);
  EXPECT_EQ(lv.displayInfo().area, R(50, 10, 59, 14));
  EXPECT_EQ(lib.area, R(50, 10, 59, 14));
  EXPECT_TRUE(lib.IsUndoEmpty());
  EXPECT_TRUE(lib.IsRedoEmpty());
  EXPECT_EQ(lib.modified, 1u);
  EXPECT_TRUE(Boxes().empty());  // emptied without a message

  // Content beyond the area's bottom right: its top left would turn the area inside out, which is
  // refused with a beep; the bottom right corner follows the content.
  ClearDrawingTable(lib.content.drawings);
  AppendDrawing(lib.content.drawings, fixtures::Rectangle(R(100, 100, 139, 139)));
  // The area ends at (59,14) and the content starts at (100,100). A corner that brings the left
  // side to 100 passes the right side at 59, and one that brings the top to 100 passes the bottom
  // at 14.
  for (char corner : {'A', 'S', 'Z'}) {
    lv.UserKey(true, corner, 1, plat::kf::kPrevious);
    EXPECT_EQ(lv.displayInfo().area, R(50, 10, 59, 14)) << corner;
  }
  // One beep for each refused corner. The line that was too narrow at the start is part of the
  // same count, so it was ignored silently.
  EXPECT_EQ(ui.beeps(), 3);
  // The bottom right corner moves alone: the old top left (50,10) stays and (139,139) comes from
  // the content.
  lv.UserKey(true, 'X', 1, plat::kf::kPrevious);
  EXPECT_EQ(lv.displayInfo().area, R(50, 10, 139, 139));
  EXPECT_EQ(lib.area, R(50, 10, 139, 139));
}

// ---- Group and release ----

TEST_F(Arrange, GroupingPutsTheHeadAndMembersLastAndUndoRemovesIt) {
  AddPart("A", R(10, 10, 49, 49));
  AddPart("B", R(100, 10, 139, 49));
  AddPart("C", R(200, 100, 239, 139));
  AddPart("D", R(300, 10, 339, 49));
  v.SelectPart(0);
  v.SelectPart(2);
  EXPECT_TRUE(Enabled(cmd::GroupParts));
  EXPECT_FALSE(Enabled(cmd::ReleasePartsGroup));
  // With this setting the dialog opens with the preset GR000. The preset is a suggestion: the name
  // in the answer is the one the head gets.
  GetArrangeEnvironment().autoName = [] { return 1; };
  GroupPartsAnswer a;
  a.name = "GR001";
  a.comment = "two parts";
  a.state = 2;
  // The order is left, top, right, bottom. The selected parts span (10,10)-(239,139), which gives
  // 10 - 5 = 5, 10 - 6 = 4, 239 + 7 = 246 and 139 + 8 = 147.
  a.margins[0] = 5, a.margins[1] = 6, a.margins[2] = 7, a.margins[3] = 8;
  AnswerGroupDialog(a);
  v.Execute(cmd::GroupParts);
  EXPECT_EQ(presets, std::vector<std::string>{"GR000"});
  // B and D close up in their old order, then come the head and its members A and C, also in their
  // old order.
  ASSERT_EQ(PartNames(), (std::vector<std::string>{"B", "D", "GR001", "A", "C"}));
  EXPECT_EQ(Type(2), kPartGroupHead);
  EXPECT_EQ(Type(3), kPartGroupMember);
  EXPECT_EQ(Type(4), kPartGroupMember);
  EXPECT_EQ(Type(0), kPartSingle);
  // The group number and the state from the dialog go to the head and both members alike.
  for (int i : {2, 3, 4}) {
    EXPECT_EQ(Group(i), 1) << i;
    EXPECT_EQ(GetPartStatus(doc.content.parts.slots[size_t(i)]), 2) << i;
    EXPECT_TRUE(PartSelected(i)) << i;
  }
  EXPECT_FALSE(PartSelected(0));
  EXPECT_EQ(PartBox(2), R(5, 4, 246, 147));  // (10,10)-(239,139) grown by the margins
  EXPECT_TRUE(doc.AreGroupsInsideHeads());
  EXPECT_EQ(doc.modified, 1u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Enabled(cmd::ReleasePartsGroup));
  const auto grouped = PartNames();
  // A copy, because the undo takes the head out of its slot; the redo has to bring back the same
  // bytes, image included.
  const RecordBytes head = doc.content.parts.slots[2].record;

  // One undo takes back the whole command: the head goes, the members return to their places, and
  // their type, number and status are reset.
  v.OnUndo();
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Type(i), kPartSingle) << i;
    EXPECT_EQ(Group(i), 0) << i;
    EXPECT_EQ(GetPartStatus(doc.content.parts.slots[size_t(i)]), 0) << i;
  }
  v.OnRedo();
  EXPECT_EQ(PartNames(), grouped);
  EXPECT_EQ(doc.content.parts.slots[2].record, head);
  EXPECT_EQ(Type(3), kPartGroupMember);
}

// The head's record embeds a complete library part, so it is read back here with the library
// reader. The image is as large as the group box, and the selected drawing is copied into it as
// the head's background.
TEST_F(Arrange, TheHeadCarriesALibraryPartImageOfTheBox) {
  AddPart("A", R(100, 100, 139, 139));
  AddDrawing(fixtures::Rectangle(R(110, 120, 130, 130)));
  // Neither selected nor inside the box, so it must not turn up in the image.
  AddDrawing(fixtures::Rectangle(R(300, 300, 310, 310)));
  v.SelectPart(0);
  SelectDrawing(0);
  GroupPartsAnswer a;
  a.name = "GRP";
  a.comment = "background";
  a.texture = "TILE";
  a.backColor = 3;
  a.copyBackground = 1;
  a.removable = 0;
  AnswerGroupDialog(a);
  v.Execute(cmd::GroupParts);
  ASSERT_EQ(doc.content.parts.count, 2);
  // Refers into the slot itself, so the parts table must not change while `rec` is in use.
  const RecordBytes& rec = doc.content.parts.slots[0].record;
  EXPECT_EQ(GetPartType(doc.content.parts.slots[0]), kPartGroupHead);
  EXPECT_EQ(RecU16(rec, kPartRemovable), 0);
  const RecordView image = GetPartRecordImage(rec);
  EXPECT_EQ(RecU32(rec, kPartImageLength), image.size());
  // The record is the image plus 40 bytes of other fields.
  EXPECT_EQ(rec.size(), image.size() + 40);
  LibraryPartData data;
  plat::ByteReader r(image);
  ASSERT_NE(ReadLibraryPartDataFromMemory(data, r), 0u);
  EXPECT_EQ(data.header.Kind(), kFilePart);
  // The comment from the dialog becomes the name in the image's header.
  EXPECT_EQ(data.header.GetName(), "background");
  EXPECT_EQ(data.header.Width(), 40);
  EXPECT_EQ(data.header.Height(), 40);
  EXPECT_EQ(data.header.CellPitch(), 20);
  PartInfo info;
  ASSERT_TRUE(data.header.GetPartInfo(info));
  EXPECT_EQ(info.backTexture, "TILE");
  EXPECT_EQ(info.backColor, 3);
  ASSERT_EQ(data.drawings.count, 1);  // only the selected drawing, relative to the box
  Rect16 b{};
  GetDrawingBounds(data.drawings.slots[0], b);
  // Positions count from the box's corner (100,100): (110,120)-(130,130) becomes (10,20)-(30,30).
  EXPECT_EQ(b, R(10, 20, 30, 30));
  EXPECT_EQ(data.controls.count, 0);
}

// The table holds 1000 parts and a new group needs one free slot for its head. Both refusals come
// as a message box and leave the parts as they were.
TEST_F(Arrange, GroupingRefusesAFullTableAndGroupedParts) {
  // 999 parts: the head becomes the 1000th.
  auto part = fixtures::LibraryPart(10, 10, 4, 20);
  for (int i = 0; i < 999; ++i)
    AppendPart(doc.content.parts, fixtures::Part("P" + std::to_string(i), R(i % 60 * 10, i / 60 * 10, i % 60 * 10 + 9, i / 60 * 10 + 9), *part));
  // P5 moves to the end behind its new head, so the head is at 998 and the member at 999.
  v.SelectPart(5);
  GroupPartsAnswer a;
  a.name = "GR1";
  AnswerGroupDialog(a);
  v.Execute(cmd::GroupParts);
  ASSERT_EQ(doc.content.parts.count, 1000);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Type(998), kPartGroupHead);
  EXPECT_EQ(Type(999), kPartGroupMember);

  // 1000 parts: E218, nothing changed.
  v.ClearAllMarks();
  v.SelectPart(0);
  v.Execute(cmd::GroupParts);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].box.text.find("E218"), std::string::npos);
  EXPECT_EQ(Type(0), kPartSingle);
  // The count is still that of the first grouping: the full table is noticed before the dialog
  // opens.
  EXPECT_EQ(presets.size(), 1u);

  // A member among the selected parts: E220.
  ui.boxes.Clear();
  // Frees a slot, so that the refusal for a full table cannot hide the one meant here. The member
  // moves down from 999 to 998, which is the index selected below.
  RemovePart(doc.content.parts, 1);
  v.ClearAllMarks();
  v.SelectPart(0);
  v.SelectPart(998);
  v.Execute(cmd::GroupParts);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].box.text.find("E220"), std::string::npos);
  EXPECT_EQ(Type(0), kPartSingle);
}

// A head that cannot be appended leaves the parts as they were: no member points at a missing head.
TEST_F(Arrange, AHeadThatCannotBeAppendedChangesNothing) {
  AddPart("A", R(10, 10, 49, 49));
  AddPart("B", R(100, 10, 139, 49));
  v.SelectPart(0);
  v.SelectPart(1);
  const RecordBytes a = doc.content.parts.slots[0].record;
  const RecordBytes refused(12, 0);  // no part type: the table takes no such record
  // Called directly, since the command would refuse a full table before it got this far. The
  // append has to succeed before the selected parts become members; on failure -1 comes back and
  // they keep their type and number.
  EXPECT_EQ(AppendGroupHead(doc, refused, 1, 2), -1);
  EXPECT_EQ(doc.content.parts.count, 2);
  EXPECT_EQ(doc.content.parts.slots[0].record, a);
  EXPECT_EQ(Type(1), kPartSingle);
  EXPECT_EQ(Group(1), 0);

  // A full table takes no head either.
  auto part = fixtures::LibraryPart(10, 10, 4, 20);
  // The filler parts are not selected, so the group box still spans A and B alone.
  while (doc.content.parts.count < PartTable::kCapacity)
    AppendPart(doc.content.parts, fixtures::Part("X", R(400, 400, 409, 409), *part));
  Rect16 box = R(10, 10, 139, 49);
  const int margins[4] = {0, 0, 0, 0};
  ASSERT_TRUE(GetGroupBox(doc.content, margins, box));
  GroupHeadSpec spec;
  spec.name = "GR";
  // This head record is a proper one, which leaves the full table as the reason for the refusal.
  auto head = MakeGroupHeadRecord(doc.content, spec, box, 1);
  ASSERT_TRUE(head);
  EXPECT_EQ(AppendGroupHead(doc, *head, 1, 0), -1);
  EXPECT_EQ(Type(0), kPartSingle);
  EXPECT_EQ(doc.FindGroupPart(1), -1);
}

// Releasing a member affects that part alone: it becomes single with group number 0, while M2
// stays in the group. A single undo restores its place, type and number together.
TEST_F(Arrange, ReleasingAMemberAsksNothingAndMovesItLast) {
  AddPart("GR001", R(0, 0, 299, 99), kPartGroupHead);
  AddPart("M1", R(10, 10, 49, 49), kPartGroupMember);
  AddPart("M2", R(100, 10, 139, 49), kPartGroupMember);
  AddPart("P", R(400, 10, 439, 49));
  for (int i : {0, 1, 2}) SetPartGroupNumber(doc.content.parts.slots[size_t(i)], 1);
  v.SelectPart(1);
  v.Execute(cmd::ReleasePartsGroup);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"GR001", "M2", "P", "M1"}));
  EXPECT_EQ(Type(3), kPartSingle);
  EXPECT_EQ(Group(3), 0);
  EXPECT_TRUE(PartSelected(3));
  EXPECT_EQ(Type(1), kPartGroupMember);
  v.OnUndo();
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"GR001", "M1", "M2", "P"}));
  EXPECT_EQ(Type(1), kPartGroupMember);
  EXPECT_EQ(Group(1), 1);
  v.OnRedo();
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"GR001", "M2", "P", "M1"}));

  // Nothing grouped selected: E222.
  v.ClearAllMarks();
  // Index 2 is now P, because M1 went to the end.
  v.SelectPart(2);
  v.Execute(cmd::ReleasePartsGroup);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].box.text.find("E222"), std::string::npos);
}

TEST_F(Arrange, ReleasingAHeadAsksTwiceAndDeletesTheParent) {
  AddPart("P", R(400, 10, 439, 49));
  AddPart("GR001", R(0, 0, 299, 99), kPartGroupHead);
  AddPart("M1", R(10, 10, 49, 49), kPartGroupMember);
  AddPart("M2", R(100, 10, 139, 49), kPartGroupMember);
  for (int i : {1, 2, 3}) SetPartGroupNumber(doc.content.parts.slots[size_t(i)], 1);
  // The head and both members are selected, yet the questions are asked once for the group and not
  // once for each part.
  v.SelectPart(1);
  v.SelectPart(2);
  v.SelectPart(3);
  // The answers are queued beforehand and used in order, first for the release and then for
  // deleting the parent.
  ui.boxes.QueueAnswer(plat::kIdYes);
  ui.boxes.QueueAnswer(plat::kIdYes);
  v.Execute(cmd::ReleasePartsGroup);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].box.text, "Release group GR001 completely?");
  EXPECT_EQ(Boxes()[1].box.text, "Do you want to delete the parent parts ?");
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"P", "M1", "M2"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Type(i), kPartSingle) << i;
  EXPECT_EQ(doc.CountSelectedParts(), 0);
  // The command leaves two steps, the release and then the deletion on top of it. That is why the
  // first undo brings back the parent and a second one is needed for the group.
  EXPECT_EQ(doc.undo.Top().kind, uint32_t(kUndoDelete));

  v.OnUndo();  // the parent comes back
  EXPECT_EQ(PartNames(), (std::vector<std::string>{"P", "GR001", "M1", "M2"}));
  v.OnUndo();  // the group is whole again
  EXPECT_EQ(Type(1), kPartGroupHead);
  EXPECT_EQ(Type(2), kPartGroupMember);
  EXPECT_EQ(Group(3), 1);

  // No to the first question: the head stays a head and no second question follows.
  ui.boxes.Clear();
  v.ClearAllMarks();
  v.SelectPart(1);
  ui.boxes.QueueAnswer(plat::kIdNo);
  v.Execute(cmd::ReleasePartsGroup);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Type(1), kPartGroupHead);
}

// With nothing selected the commands are off. A single line enables ordering, turning and
// mirroring, but grouping needs a part, and a line has no corner edit.
TEST_F(Arrange, CommandsAreOfferedAsTheSelectionAllows) {
  EXPECT_FALSE(Enabled(cmd::MoveToFront));
  EXPECT_FALSE(Enabled(cmd::Rotate90));
  EXPECT_FALSE(Enabled(cmd::GroupParts));
  AddDrawing(fixtures::Line(MakePoint16(0, 200), MakePoint16(50, 200)));
  SelectDrawing(0);
  EXPECT_TRUE(Enabled(cmd::MoveToBack));
  for (uint32_t id : {cmd::Rotate90, cmd::Rotate180, cmd::Rotate270, cmd::MirrorHorizontal, cmd::MirrorVertical})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(cmd::GroupParts));
  EXPECT_FALSE(Enabled(cmd::EditCorner));
}

}  // namespace

namespace {

// A window narrower than the area but taller than it loses the height it does not need; a
// window big enough keeps its size.
TEST_F(Arrange, FitParentShrinksOnlyAWindowTooSmallForTheArea) {
  plat::FrameWindow main;
  main.Create("Qx", plat::Rect{0, 0, 1200, 900});
  plat::MdiClient mdi{main};
  mdi.SetArea(plat::Size{1100, 800}, plat::Point{10, 60});
  plat::ChildFrame child;
  ASSERT_TRUE(child.Create(mdi, "LIB", plat::Rect{0, 0, 300, 700}));
  CQxDoc lib;
  lib.kind = kDocLibraryPart;
  lib.content.header.Create("", kFilePart, kDataFileFormat, 640, 480, 0, 4, 20, 0, nullptr);
  CQxView lv;
  ASSERT_TRUE(lv.Create(child));
  lv.SetupScreen(lib);
  // At 100 % the area needs 640 x 480 pixels of client space.
  lv.displayInfo().zoom = 100;
  lv.FitParentToScreen();
  // The width of 300 is too small for 640 and is left alone; the height is cut until the client
  // area shows just the 480 rows.
  EXPECT_EQ(child.frameRect().Width(), 300);
  EXPECT_EQ(lv.clientSize().cy, 480);
  EXPECT_LT(child.frameRect().Height(), 700);

  mdi.Move(child, plat::Rect{0, 0, 800, 700});
  // 800 x 700 has room for the area both ways, so nothing is trimmed although there is space to
  // spare.
  lv.FitParentToScreen();
  EXPECT_EQ(child.frameRect().Width(), 800);
  EXPECT_EQ(child.frameRect().Height(), 700);
  // The view goes before the frame that contains it.
  lv.DestroyWindow();
  child.DestroyWindow();
}

}  // namespace

namespace {

// Searches depth first and returns a pointer into the given menu, or null if the command is not
// there. A popup entry is not taken even if its id matches, but its items are searched.
const plat::MenuItem* FindItem(const plat::MenuItem& m, plat::CtrlId id) {
  if (m.id == id && !m.IsPopup()) return &m;
  for (const plat::MenuItem& sub : m.items)
    if (const plat::MenuItem* found = FindItem(sub, id)) return found;
  return nullptr;
}

// The view's context menu offers the arrangement commands as the selection allows and runs them.
TEST_F(Arrange, TheContextMenuRunsArrangementCommands) {
  AddDrawing(fixtures::Line(MakePoint16(100, 120), MakePoint16(140, 120)));
  SelectDrawing(0);
  // The answer must be waiting before the click, because the menu is opened and answered while the
  // mouse messages are handled.
  ui.QueuePopupAnswer(cmd::Rotate90);
  v.UserMouse(plat::MouseMsg::RButtonDown, {130, 120}, plat::mk::kRButton);
  v.UserMouse(plat::MouseMsg::RButtonUp, {130, 120}, 0);
  ASSERT_EQ(ui.popups().size(), 1u);
  const plat::MenuItem& menu = ui.popups()[0].popup;
  ASSERT_TRUE(FindItem(menu, cmd::Rotate90));
  EXPECT_FALSE(FindItem(menu, cmd::Rotate90)->grayed);
  EXPECT_FALSE(FindItem(menu, cmd::MoveToFront)->grayed);
  EXPECT_TRUE(FindItem(menu, cmd::GroupParts)->grayed);
  EXPECT_TRUE(FindItem(menu, cmd::EditCorner)->grayed);
  // The line turns about its own centre (120,120): its ends at x = 100 and 140 become y = 100 and
  // 140.
  EXPECT_EQ(DrawingBox(0), R(120, 100, 120, 140));
  EXPECT_EQ(doc.undo.Top().kind, uint32_t(kUndoRotateOrMirror));
}

}  // namespace
