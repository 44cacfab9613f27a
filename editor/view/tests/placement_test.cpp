// Placing prepared controls, parts and group files, the scale and polygon tools, and the paste,
// driven by scripted mouse input on the headless back end.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/doc/qx_doc.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "editor/view/tests/view_test_support.h"
#include "editor/view/view_command_adapter.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

// Members are destroyed in reverse order, so v goes before doc and the view never outlives the
// document it was set up with. Nothing is shown until a test calls Open; the mouse helpers below
// then feed the view directly, without any real pointer.
struct Placing : view_test::ViewFixture {
  explicit Placing(uint32_t kind = kDocScreen) {
    // At zoom 100 one window pixel is one document dot, so the coordinates given to Press and Move
    // can be compared directly with those stored in the records.
    GetViewEnvironment().settings.zoom = 100;
    GetDocEnvironment().clipboardFormat = RegisterClipboardFormat();
    fs::create_directories(QX_TEST_TMP);
  }
  // The document environment is global. Resetting it here keeps the clipboard format registered by
  // one test from reaching the next.
  ~Placing() override { GetDocEnvironment() = DocEnvironment{}; }

  // The order matters: the document gets its kind and header first, the window is created next,
  // and only then does SetupScreen tie the two together. The closing Flush paints once, so that
  // Shown has a picture to return. The header describes 640 by 480 dots with a grid pitch of 20,
  // and the window has the same size, so nothing is scrolled.
  void Open(uint32_t kind = kDocScreen) {
    doc.kind = kind;
    doc.loaded = 1;
    doc.content.header.Create("", kind == kDocScreen ? kFileScreen : kFilePart, kDataFileFormat, 640, 480, 0, 4, 20, 0,
                              nullptr);
    ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    v.SetupScreen(doc);
    v.RegisterCommands();
    v.Flush();
  }
  // Returns a copy, so a picture kept by a test stays as it was while the view goes on painting.
  plat::Surface Shown() { return *ui.Shown(v); }
  // Press and Move both report the left button as held, and Release reports no button. The clock
  // moves only when a test calls ui.Advance, so a Press and Release in a row count as a click even
  // if the pointer moved in between.
  void Press(int x, int y) { v.UserMouse(MouseMsg::LButtonDown, {x, y}, plat::mk::kLButton); }
  void Move(int x, int y) { v.UserMouse(MouseMsg::Move, {x, y}, plat::mk::kLButton); }
  void Release(int x, int y) { v.UserMouse(MouseMsg::LButtonUp, {x, y}, 0); }
  void Click(int x, int y) {
    Press(x, y);
    Release(x, y);
  }
  // The right button's release is what cancels; its position plays no part in these tests.
  void Cancel() { v.UserMouse(MouseMsg::RButtonUp, {0, 0}, 0); }
  // Gives an empty string when no box has been shown, so a comparison with an expected text fails
  // instead of reading past an empty list.
  std::string LastBox() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }

  // A line record ends with its two points of four bytes each: the start at byte 32 and the end at
  // 36, which makes the 40 bytes checked in the first test. The index must be that of a line in
  // use.
  Point16 Line(int i) const {
    const RecordBytes& r = doc.content.drawings.slots[size_t(i)].record;
    return RecPt(r, 32);
  }
  Point16 LineEnd(int i) const { return RecPt(doc.content.drawings.slots[size_t(i)].record, 36); }

  CQxDoc doc;
  CQxView v;
};

// ---- Scales and polygons ----

TEST_F(Placing, ALineScaleHasItsTicksAtTheIntegerDivisions) {
  Open();
  // Three divisions need four ticks. With direction 0 they are vertical lines spread over the
  // width: 30 dots / 3 gives x = 10, 20, 30 and 40, each running from y 20 to y 60.
  PlacementTool::CreateLineScale(v, MakePoint16(10, 20), MakePoint16(40, 60), 0, 3);
  ASSERT_EQ(doc.content.drawings.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Line(i), MakePoint16(10 + 10 * i, 20)) << i;
    EXPECT_EQ(LineEnd(i), MakePoint16(10 + 10 * i, 60)) << i;
    EXPECT_EQ(RecType(doc.content.drawings.slots[size_t(i)].record), kDrawLine);
    EXPECT_EQ(doc.content.drawings.slots[size_t(i)].record.size(), 40u);
  }
  PlacementTool::CreateLineScale(v, MakePoint16(10, 20), MakePoint16(40, 60), 1, 3);
  ASSERT_EQ(doc.content.drawings.count, 8);
  // The height of 40 does not divide by 3, so each tick is worked out from the start and
  // truncated: 20 + 40 * 1 / 3 = 33 and 20 + 40 * 2 / 3 = 46. Adding up a truncated step of 13
  // would put the last tick at 59 and miss the edge of the box at 60.
  const int ys[] = {20, 33, 46, 60};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Line(4 + i), MakePoint16(10, ys[i])) << i;
    EXPECT_EQ(LineEnd(4 + i), MakePoint16(40, ys[i])) << i;
  }
  EXPECT_EQ(doc.modified, 1u);
  // One undo step per scale.
  doc.Undo();
  EXPECT_EQ(doc.content.drawings.count, 4);
  doc.Undo();
  EXPECT_EQ(doc.content.drawings.count, 0);
}

TEST_F(Placing, AScaleThatWouldOverfillTheDrawingsIsRefusedWhole) {
  Open();
  // These lines go straight into the table and bypass the undo history, which is why the history
  // must still be empty after the refusal.
  for (int i = 0; i < 400; ++i) AppendDrawing(doc.content.drawings, fixtures::Line(MakePoint16(0, 0), MakePoint16(5, 5)));
  // 640 divisions ask for 641 lines, 1041 together with the 400 present. The count must stay at
  // exactly 400: a scale is never cut short to the lines that would still fit.
  PlacementTool::CreateLineScale(v, MakePoint16(10, 20), MakePoint16(40, 60), 0, 640);
  EXPECT_EQ(doc.content.drawings.count, 400);
  EXPECT_EQ(LastBox(), "E206: Cannot be created or saved. exceeds the max.");
  EXPECT_TRUE(doc.IsUndoEmpty());
}

TEST_F(Placing, ALineScaleIsDrawnWithTheMouseAndTheToolStays) {
  Open();
  // Direction and divisions belong to the tool and are set before its state is entered; the mouse
  // supplies only the box.
  v.tools().placement.SetScaleDirection(0);
  v.tools().placement.SetScaleDivisions(3);
  v.SetEditState(kEditLineScaleTool);
  Press(10, 20);
  Move(30, 40);
  EXPECT_EQ(v.editState(), kEditLineScaleBox);
  // A release at once is a click: the second corner comes with the next press.
  Release(30, 40);
  EXPECT_EQ(v.editState(), kEditLineScaleBox);
  Move(40, 60);
  Press(40, 60);
  // The second corner builds the scale and returns to the tool state, not to selection, so another
  // scale can be started at once.
  EXPECT_EQ(v.editState(), kEditLineScaleTool);
  ASSERT_EQ(doc.content.drawings.count, 4);
  EXPECT_EQ(Line(3), MakePoint16(40, 20));
  // A degenerate box is refused with a beep; a cancel takes the rubber band away.
  Press(100, 100);
  // Letting 150 ms pass turns the next release into the end of a drag, which offers the second
  // corner itself. The box from (100,100) to (100,140) has no width, so it is refused, and the
  // tool keeps waiting for a usable corner.
  ui.Advance(150);
  Move(100, 140);
  Release(100, 140);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(v.editState(), kEditLineScaleBox);
  // Cancelling works in two stages: the first drops the half-drawn box and stays in the tool, the
  // second leaves the tool for selection.
  Cancel();
  EXPECT_EQ(v.editState(), kEditLineScaleTool);
  EXPECT_EQ(doc.content.drawings.count, 4);
  Cancel();
  EXPECT_EQ(v.editState(), kEditSelect);
}

TEST_F(Placing, CircularScaleTicksRunClockwiseFromTheStartDirection) {
  Open();
  // Outer circle of radius 50 and inner of 25 around (50, 50), from the right to straight down.
  PlacementTool::CreateCircularScale(v, MakePoint16(0, 0), MakePoint16(100, 100), MakePoint16(100, 50),
                                     MakePoint16(50, 100), MakePoint16(25, 25), MakePoint16(75, 75),
                                     MakePoint16(75, 50), MakePoint16(50, 75), 2);
  // Two divisions split the quarter circle into steps of 45 degrees. The middle tick starts at 50
  // + 50 * 0.7071 = 85.36, stored as 85, and ends on the inner circle at 50 + 25 * 0.7071 = 67.68,
  // stored as 67: coordinates are truncated, not rounded.
  ASSERT_EQ(doc.content.drawings.count, 3);
  EXPECT_EQ(Line(0), MakePoint16(100, 50));
  EXPECT_EQ(LineEnd(0), MakePoint16(75, 50));
  EXPECT_EQ(Line(1), MakePoint16(85, 85));
  EXPECT_EQ(LineEnd(1), MakePoint16(67, 67));
  EXPECT_EQ(Line(2), MakePoint16(50, 100));
  EXPECT_EQ(LineEnd(2), MakePoint16(50, 75));
  // Equal start and end directions: every tick on the start direction.
  PlacementTool::CreateCircularScale(v, MakePoint16(0, 0), MakePoint16(100, 100), MakePoint16(100, 50),
                                     MakePoint16(100, 50), MakePoint16(25, 25), MakePoint16(75, 75),
                                     MakePoint16(75, 50), MakePoint16(75, 50), 4);
  // Four divisions add five ticks to the three already there. Equal directions mean a sweep of
  // zero, not a full turn, so the five lie on top of each other.
  ASSERT_EQ(doc.content.drawings.count, 8);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(Line(i), MakePoint16(100, 50)) << i;
  doc.Undo();
  EXPECT_EQ(doc.content.drawings.count, 3);
}

TEST_F(Placing, ACircularScaleIsBuiltInFiveClicksAndEveryCancelRestoresThePicture) {
  Open();
  v.tools().placement.SetScaleDivisions(4);
  v.SetEditState(kEditCircleScaleTool);
  const plat::Surface clean = Shown();
  // Cancels in each step leave the picture as it was.
  for (int steps = 1; steps <= 4; ++steps) {
    const int xs[] = {100, 200, 180, 250};
    const int ys[] = {100, 200, 180, 150};
    for (int k = 0; k < steps; ++k) {
      Move(xs[k], ys[k]);
      Press(xs[k], ys[k]);
      Release(xs[k], ys[k]);
    }
    EXPECT_EQ(v.editState(), kEditCircleScaleTool + uint32_t(steps)) << steps;
    Cancel();
    EXPECT_EQ(v.editState(), kEditCircleScaleTool);
    // Comparing with the picture taken before the first click shows that the rubber band of every
    // step has been removed.
    EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0) << steps;
  }
  // Outer box (100,100)-(200,200), inner corner (180,180), from the right round to the bottom.
  Move(100, 100), Click(100, 100);
  Move(200, 200), Click(200, 200);
  Move(180, 180), Click(180, 180);
  // The inner box is centred in the outer one, so one click fixes both of its corners. The other
  // is the mirror image through the centre (150,150): 100 + 200 - 180 = 120.
  EXPECT_EQ(v.tools().placement.innerFirst(), MakePoint16(120, 120));
  // The last two clicks lie outside the circle because only their direction from the centre
  // counts. (250,150) points right and gives (200,150) on the outer circle of radius 50 and
  // (180,150) on the inner one of radius 30.
  Move(250, 150), Click(250, 150);
  Move(150, 250), Click(150, 250);
  EXPECT_EQ(v.editState(), kEditCircleScaleTool);
  ASSERT_EQ(doc.content.drawings.count, 5);
  EXPECT_EQ(Line(0), MakePoint16(200, 150));
  EXPECT_EQ(LineEnd(0), MakePoint16(180, 150));
  EXPECT_EQ(Line(4), MakePoint16(150, 200));
  EXPECT_EQ(LineEnd(4), MakePoint16(150, 180));
}

TEST_F(Placing, APolygonOfThreeCornersPointsItsFirstCornerAtTheDirection) {
  Open();
  // The direction point (50,10) lies straight above the centre (50,50), but inside the circle.
  // Only its direction is used, so the first corner lands on the circle at (50,0).
  PlacementTool::CreateRegularPolygon(v, MakePoint16(0, 0), MakePoint16(100, 100), MakePoint16(50, 10), 3);
  ASSERT_EQ(doc.content.drawings.count, 1);
  const RecordBytes& r = doc.content.drawings.slots[0].record;
  EXPECT_EQ(RecType(r), kDrawPolyline);
  EXPECT_EQ(RecU16(r, kDrawCount), 3);
  // The polygon is stored as a polyline of three points with its ends linked; the first corner is
  // not repeated as a fourth point.
  EXPECT_EQ(RecU16(r, kDrawLinkEnds), 1);
  const Point16 a = RecPt(r, kDrawPoints), b = RecPt(r, kDrawPoints + 4), c = RecPt(r, kDrawPoints + 8);
  EXPECT_EQ(a, MakePoint16(50, 0));
  // The others 120 degrees apart, clockwise: lower right, then lower left.
  EXPECT_GT(b.x, 50);
  EXPECT_LT(c.x, 50);
  // Symmetric about the vertical through the centre, to a dot of truncation.
  EXPECT_NEAR(b.y, c.y, 1);
  EXPECT_NEAR(b.x - 50, 50 - c.x, 1);
  EXPECT_GT(b.y, 50);
  // Fewer than three corners make nothing.
  PlacementTool::CreateRegularPolygon(v, MakePoint16(0, 0), MakePoint16(100, 100), MakePoint16(50, 10), 2);
  EXPECT_EQ(doc.content.drawings.count, 1);
}

TEST_F(Placing, APolygonIsDrawnByBoxAndDirection) {
  Open();
  v.tools().placement.SetPolygonCorners(4);
  v.SetEditState(kEditPolygonTool);
  const plat::Surface clean = Shown();
  Move(100, 100), Click(100, 100);
  // The box is 100 wide and 60 high. Its second corner does not finish the polygon but leads to
  // the direction step.
  Move(200, 160), Click(200, 160);
  EXPECT_EQ(v.editState(), kEditPolygonCorner);
  // A cancel in the direction step discards the box too and goes back to the tool, so both corners
  // have to be clicked again below.
  Cancel();
  EXPECT_EQ(v.editState(), kEditPolygonTool);
  EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0);
  Move(100, 100), Click(100, 100);
  Move(200, 160), Click(200, 160);
  Move(150, 100), Click(150, 100);
  EXPECT_EQ(v.editState(), kEditPolygonTool);
  ASSERT_EQ(doc.content.drawings.count, 1);
  const RecordBytes& r = doc.content.drawings.slots[0].record;
  EXPECT_EQ(RecU16(r, kDrawCount), 4);
  // (150,100) is straight above the centre (150,130) and lies on the box's top edge, so the first
  // corner falls exactly on the click.
  EXPECT_EQ(RecPt(r, kDrawPoints), MakePoint16(150, 100));
}

// ---- Placing prepared controls and parts ----

TEST_F(Placing, ALampIsPlacedThroughItsCommandAtTheClickedPoint) {
  Open(kDocLibraryPart);
  // Controls are offered in a library part, library parts are not.
  plat::CmdUI lampItem, partItem;
  lampItem.id = cmd::CreateLamp;
  partItem.id = cmd::PartsNumeral;
  // Update returning true means that the command has a handler. Whether it can be used is told by
  // enabled, so both items are handled and only one is enabled.
  ASSERT_TRUE(v.Update(lampItem));
  ASSERT_TRUE(v.Update(partItem));
  EXPECT_TRUE(lampItem.enabled);
  EXPECT_FALSE(partItem.enabled);
  // The answer to the dialog has to be prepared before Execute, because the modal dialog runs
  // inside that call.
  ui.OnModal(0, [](plat::Dialog& sheet) { sheet.UserClick(plat::kIdOk); });
  ASSERT_TRUE(v.Execute(cmd::CreateLamp));  // "Create/Control/Lamp"
  ASSERT_EQ(v.editState(), kEditPlaceWaiting);
  EXPECT_EQ(v.tools().placement.kind(), 17u);
  Move(150, 80);
  EXPECT_EQ(v.cursorIndex(), 21);
  // Placing takes two presses. The first brings the prepared control into the picture and changes
  // waiting to positioning; the second puts it down where the pointer is then, here (230,120), and
  // not at the first point.
  Press(200, 100);
  EXPECT_EQ(v.editState(), kEditPlacePosition);
  Move(230, 120);
  Press(230, 120);
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(v.tools().placement.kind(), 0u);
  ASSERT_EQ(doc.content.controls.count, 1);
  const ElementSlot& lamp = doc.content.controls.slots[0];
  EXPECT_EQ(GetElementType(lamp), kCtrlLamp);
  Rect16 box{};
  GetControlSlotExtent(lamp, box);
  EXPECT_EQ(box.tl, MakePoint16(230, 120));
  EXPECT_NE(lamp.flags & kSlotSelected, 0);
  EXPECT_EQ(doc.modified, 1u);
  // A finished placement empties the prepared record and sets the kind back to 0, so nothing is
  // left over for the next one.
  EXPECT_TRUE(v.CommandAdapter().PreparedPlacement().control.empty());
  doc.Undo();
  EXPECT_EQ(doc.content.controls.count, 0);
}

// A number indicator goes by its position point, not by its box: turned by 180 degrees, its text
// runs up and to the left of that point.
TEST_F(Placing, AKindPlacedByItsPositionPutsThatPointAtTheClick) {
  Open(kDocLibraryPart);
  ui.OnModal(0, [](plat::Dialog& dialog) {
    auto& sheet = static_cast<CCtrlSheet&>(dialog);
    // The rotation is on the second page, index 1, so that page is made active before its list is
    // used.
    ASSERT_TRUE(sheet.SetActivePage(1));
    sheet.Page(1).UserSelect(ctl::NumberIndicatorArrangementColor::Rotation, 2);  // 180 degrees
    sheet.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(v.Execute(cmd::CreateNumber));
  ASSERT_EQ(v.editState(), kEditPlaceWaiting);
  Press(200, 100);
  Move(230, 120);
  Press(230, 120);
  ASSERT_EQ(doc.content.controls.count, 1);
  const RecordBytes& rec = doc.content.controls.slots[0].record;
  Rect16 box{};
  ASSERT_TRUE(GetControlExtent(rec, box));
  // The turned indicator's box corner must differ from its position point. If they were equal, the
  // next check would also pass for a control placed by its corner.
  EXPECT_NE(box.tl, RecPt(rec, kControlPosition));
  EXPECT_EQ(RecPt(rec, kControlPosition), MakePoint16(230, 120));
}

TEST_F(Placing, ASwitchOverAnotherSwitchIsRefusedAndACancelPlacesNothing) {
  Open(kDocLibraryPart);
  AppendControl(doc.content.controls, fixtures::Switch("SW000", Rect16{MakePoint16(100, 100), MakePoint16(139, 139)}));
  // The switch was appended behind the view's back, so it is painted now; otherwise the reference
  // picture would lack it and the last comparison would fail.
  v.Flush();
  const plat::Surface clean = Shown();
  ui.OnModal(0, [](plat::Dialog& sheet) { sheet.UserClick(plat::kIdOk); });
  ASSERT_TRUE(v.Execute(cmd::CreateSwitch));  // "Create/Control/Switch"
  ASSERT_EQ(v.editState(), kEditPlaceWaiting);
  Press(100, 100);
  // The first press only picks the position state. The second tries to put the new switch on top
  // of the existing one: it beeps, adds nothing and keeps the control in hand, so the user can
  // move on or cancel.
  Press(100, 100);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(v.editState(), kEditPlacePosition);
  EXPECT_EQ(doc.content.controls.count, 1);
  Cancel();
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(doc.content.controls.count, 1);
  EXPECT_TRUE(v.CommandAdapter().PreparedPlacement().control.empty());
  EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0);
}

TEST_F(Placing, APreparedPartIsPlacedAtItsTopLeftUnlessAFixedPartIsInTheWay) {
  Open();
  auto lib = fixtures::LibraryPart(40, 20);
  AppendPart(doc.content.parts, fixtures::Part("A1", Rect16{MakePoint16(100, 100), MakePoint16(139, 119)}, *lib));
  // A part whose removable value is 0 is a fixed one. Both parts here are fixed, the one in the
  // document and the one being placed.
  SetPartRemovable(doc.content.parts.slots[0], 0);
  v.Flush();
  // The placement is filled in by hand instead of through a dialog. Kind 1 takes its record from
  // part, and size must match the part's box: corners are inclusive, so 0 to 39 by 0 to 19 is 40
  // by 20.
  Placement& pl = v.CommandAdapter().PreparedPlacement();
  pl.kind = 1;
  pl.part = fixtures::Part("B1", Rect16{MakePoint16(0, 0), MakePoint16(39, 19)}, *lib);
  SetRecU16(pl.part, kPartRemovable, 0);
  pl.size = MakePoint16(40, 20);
  v.CommandAdapter().BeginPlacement();
  Press(120, 110);
  // The part would cover (120,110)-(159,129), which cuts into the fixed part at
  // (100,100)-(139,119). The refusal leaves it in hand, and the next press at a free place
  // succeeds.
  Press(120, 110);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(v.editState(), kEditPlacePosition);
  Move(300, 200);
  Press(300, 200);
  EXPECT_EQ(v.editState(), kEditSelect);
  ASSERT_EQ(doc.content.parts.count, 2);
  Rect16 b{};
  GetPartBounds(doc.content.parts.slots[1], b);
  // The click is the top left corner, and the opposite one follows from the inclusive size: 300 +
  // 39 = 339 and 200 + 19 = 219.
  EXPECT_EQ(b, (Rect16{MakePoint16(300, 200), MakePoint16(339, 219)}));
  EXPECT_EQ(doc.CountSelectedParts(), 1);
  EXPECT_EQ(doc.undo.At(0).kind, kUndoAddParts);
  EXPECT_TRUE(v.CommandAdapter().PreparedPlacement().part.empty());
  doc.Undo();
  EXPECT_EQ(doc.content.parts.count, 1);
}

struct GroupFile : Placing {
  // A group-of-parts file of two parts named A1 and B2 at (0,0) and (40,0).
  std::string Write() {
    auto part = fixtures::LibraryPart(40, 20);
    auto group = fixtures::Group(80, 20);
    AppendPart(group->parts, fixtures::Part("A1", Rect16{MakePoint16(0, 0), MakePoint16(39, 19)}, *part));
    AppendPart(group->parts, fixtures::Part("B2", Rect16{MakePoint16(40, 0), MakePoint16(79, 19)}, *part));
    const std::string path = std::string(QX_TEST_TMP) + "/GROUP.GPT";
    // EXPECT is used because Write returns a value, and an ASSERT can only stand in a function
    // returning void. The file is written anew by each test that needs it.
    EXPECT_EQ(SaveDataFile(path, EncodeGroupFile(*group, Point16{})), 1);
    return path;
  }
};

TEST_F(GroupFile, ItsPartsArePlacedAtTheOriginWithFreshNamesWhereTheyClash) {
  Open();
  auto part = fixtures::LibraryPart(40, 20);
  AppendPart(doc.content.parts, fixtures::Part("A1", Rect16{MakePoint16(300, 300), MakePoint16(339, 319)}, *part));
  const std::string path = Write();
  // This calls the final placing step directly, without mouse states. The parts keep their
  // distance within the group: the second starts 40 dots to the right of the first, hence x = 140.
  ASSERT_EQ(v.PlacePartGroupFile(MakePoint16(100, 60), path), 1);
  ASSERT_EQ(doc.content.parts.count, 3);
  Rect16 b1{}, b2{};
  GetPartBounds(doc.content.parts.slots[1], b1);
  GetPartBounds(doc.content.parts.slots[2], b2);
  EXPECT_EQ(b1.tl, MakePoint16(100, 60));
  EXPECT_EQ(b2.tl, MakePoint16(140, 60));
  // Only the name that clashes is replaced; B2 is free and stays. One box is shown for the one
  // rename, and it must quote the name actually stored in the slot.
  EXPECT_NE(GetPartName(doc.content.parts.slots[1]), "A1");
  EXPECT_EQ(GetPartName(doc.content.parts.slots[2]), "B2");
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(LastBox(), "Because name was reused, rename A1 to " + GetPartName(doc.content.parts.slots[1]));
  EXPECT_EQ(doc.CountSelectedParts(), 2);
  EXPECT_EQ(doc.modified, 1u);
  // The whole group is a single undo step, so one Undo takes out both parts and leaves the one
  // that was there before.
  doc.Undo();
  EXPECT_EQ(doc.content.parts.count, 1);
}

TEST_F(GroupFile, IsPlacedThroughThePlacementStates) {
  Open();
  const std::string path = Write();
  Placement& pl = v.CommandAdapter().PreparedPlacement();
  // Kind 2 takes the parts from the file at groupPath. The size is that of the whole group, two
  // parts of 40 side by side.
  pl.kind = 2;
  pl.groupPath = path;
  pl.size = MakePoint16(80, 20);
  v.CommandAdapter().BeginPlacement();
  Press(60, 40);
  Press(60, 40);
  EXPECT_EQ(v.editState(), kEditSelect);
  ASSERT_EQ(doc.content.parts.count, 2);
  Rect16 b{};
  GetPartBounds(doc.content.parts.slots[0], b);
  EXPECT_EQ(b.tl, MakePoint16(60, 40));
  EXPECT_TRUE(v.CommandAdapter().PreparedPlacement().groupPath.empty());
}

TEST_F(GroupFile, ADamagedFileIsReportedAndPlacesNothing) {
  Open();
  const std::string path = std::string(QX_TEST_TMP) + "/BAD.GPT";
  const uint8_t junk[] = {'Q', 'X', 1, 2, 3};
  ASSERT_EQ(SaveDataFile(path, junk), 1);
  EXPECT_EQ(v.PlacePartGroupFile(MakePoint16(0, 0), path), 0);
  EXPECT_EQ(doc.content.parts.count, 0);
  // A search backwards from position 0 can only match at the start, so a result of 0 means that
  // the text begins with this message. The path follows it somewhere in the rest.
  EXPECT_EQ(LastBox().rfind("E203: Data or file of the parts invalid.", 0), 0u) << LastBox();
  EXPECT_NE(LastBox().find(path), std::string::npos);
  // A missing file: the file layer's report, then the same.
  ui.boxes.Clear();
  // For a missing file two boxes appear in order, so LastBox sees only the second, the same one a
  // damaged file gives.
  EXPECT_EQ(v.PlacePartGroupFile(MakePoint16(0, 0), path + ".none"), 0);
  ASSERT_EQ(ui.boxes.shown().size(), 2u);
  EXPECT_EQ(LastBox().rfind("E203: Data or file of the parts invalid.", 0), 0u) << LastBox();
}

// ---- Paste ----

TEST_F(Placing, APasteIsPositionedOnTheSwitchGridAndFollowsTheMouse) {
  Open();
  AppendDrawing(doc.content.drawings, fixtures::Rectangle(Rect16{MakePoint16(40, 40), MakePoint16(60, 50)}));
  doc.content.drawings.slots[0].flags |= kSlotSelectedBox;
  // The copy takes what is marked, so the rectangle's flag is set first. The marks are cleared
  // afterwards so that they are not part of the reference picture.
  ASSERT_EQ(doc.CopyToClipboard(&v, 20), 1);
  v.ClearAllMarks();
  v.Flush();
  const plat::Surface clean = Shown();
  v.OnPaste();
  ASSERT_EQ(v.editState(), kEditPasteWaiting);
  Press(13, 27);
  ASSERT_EQ(v.editState(), kEditPastePosition);
  // The first press moves up to the next grid point, not to the nearest: with a pitch of 20, 13
  // becomes 20 and 27 becomes 40, although 20 is closer to 27.
  EXPECT_EQ(v.tools().placement.points()[0], MakePoint16(20, 40));
  ASSERT_TRUE(v.tools().placement.pastePreview());
  Rect16 r{};
  GetDrawingBounds(v.tools().placement.pastePreview()->content.drawings.slots[0], r);
  EXPECT_EQ(r.tl, MakePoint16(20, 40));
  // A cancel leaves nothing behind.
  Cancel();
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_FALSE(v.tools().placement.pastePreview());
  EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0);
  // Pasted where the mouse went.
  v.OnPaste();
  Press(13, 27);
  // From here on the grid no longer counts: the paste follows the pointer itself, so the rectangle
  // ends at (113,127) and not at a multiple of 20.
  Move(113, 127);
  Press(113, 127);
  EXPECT_EQ(v.editState(), kEditSelect);
  ASSERT_EQ(doc.content.drawings.count, 2);
  GetDrawingBounds(doc.content.drawings.slots[1], r);
  EXPECT_EQ(r.tl, MakePoint16(113, 127));
  // The selection passes to what was pasted; the rectangle it was copied from is left unselected.
  EXPECT_NE(doc.content.drawings.slots[1].flags & kSlotSelected, 0);
  EXPECT_EQ(doc.content.drawings.slots[0].flags & kSlotSelected, 0);
  EXPECT_EQ(doc.undo.At(0).kind, kUndoPaste);
  doc.Undo();
  EXPECT_EQ(doc.content.drawings.count, 1);
}

// Paste given while a rectangle is half drawn (the pointer is free between the clicks, so the
// Edit menu and the Paste button are in reach) abandons the rectangle first: its band goes and
// the paste is positioned alone.
TEST_F(Placing, APasteGivenWhileAFigureIsHalfDrawnAbandonsTheFigure) {
  Open();
  AppendDrawing(doc.content.drawings, fixtures::Rectangle(Rect16{MakePoint16(40, 40), MakePoint16(60, 50)}));
  doc.content.drawings.slots[0].flags |= kSlotSelectedBox;
  ASSERT_EQ(doc.CopyToClipboard(&v, 20), 1);
  v.ClearAllMarks();
  v.Flush();
  const plat::Surface clean = Shown();
  v.SetEditState(kEditRectTool);
  // One click sets the first corner only, and the move stretches the band to (300,260), so the
  // paste arrives with a rectangle pending.
  Click(200, 200);
  Move(300, 260);
  ASSERT_EQ(v.editState(), kEditRectCorner);
  v.OnPaste();
  v.Flush();
  EXPECT_EQ(v.editState(), kEditPasteWaiting);
  EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0) << "the rectangle's band stays";
  Cancel();
  EXPECT_EQ(v.editState(), kEditSelect);
  // The count stays at 1: neither the abandoned rectangle nor the cancelled paste has been added.
  EXPECT_EQ(doc.content.drawings.count, 1);
}

TEST_F(Placing, APasteWithoutASwitchGridWaitsForACancel) {
  Open();
  // With a pitch of 0 there is no grid point to start from, so a press is ignored: no preview is
  // made and the state stays at waiting. It is set after Open because SetupScreen fills in the
  // display info.
  v.displayInfo().cellPitch = 0;
  AppendDrawing(doc.content.drawings, fixtures::Rectangle(Rect16{MakePoint16(40, 40), MakePoint16(60, 50)}));
  doc.content.drawings.slots[0].flags |= kSlotSelectedBox;
  ASSERT_EQ(doc.CopyToClipboard(&v, 20), 1);
  v.OnPaste();
  Press(13, 27);
  EXPECT_EQ(v.editState(), kEditPasteWaiting);
  EXPECT_FALSE(v.tools().placement.pastePreview());
  Cancel();
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(doc.content.drawings.count, 1);
}

TEST_F(Placing, APasteOverAFixedPartIsTakenBackWithoutATrace) {
  Open();
  auto part = fixtures::LibraryPart(40, 20);
  AppendPart(doc.content.parts, fixtures::Part("A1", Rect16{MakePoint16(40, 40), MakePoint16(79, 59)}, *part));
  SetPartRemovable(doc.content.parts.slots[0], 0);
  // An earlier step in the history that the rejected paste must not disturb.
  ASSERT_EQ(doc.AddDrawing(fixtures::Line(MakePoint16(0, 0), MakePoint16(5, 5))), 0);
  doc.content.parts.slots[0].flags |= kSlotSelectedBox;
  ASSERT_EQ(doc.CopyToClipboard(&v, 20), 1);
  v.ClearAllMarks();
  // This is a copy of the record, so it can show later that the rejected paste did not change the
  // original part.
  const RecordBytes before = doc.content.parts.slots[0].record;
  // The property dialog of the pasted part is confirmed as it stands.
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  v.OnPaste();
  Press(40, 40);
  Press(40, 40);
  // Unlike a prepared part, which stays in hand after a refusal, a refused paste is over: the view
  // is back in selection.
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(LastBox().rfind("W011: Fixed parts not overlapped.", 0), 0u) << LastBox();
  ASSERT_EQ(doc.content.parts.count, 1);
  EXPECT_EQ(doc.content.parts.slots[0].record, before);
  EXPECT_EQ(doc.undo.At(0).kind, kUndoAddDrawing);
  // Taking the paste back with an ordinary undo would leave it in the redo list. An empty list,
  // with the added line still the latest undo step, shows that the rejected paste left nothing to
  // redo.
  EXPECT_TRUE(doc.IsRedoEmpty());
}

TEST_F(Placing, PastedControlsAreNamedInABoxAndASwitchOverASwitchIsTakenBack) {
  Open(kDocLibraryPart);
  AppendControl(doc.content.controls, fixtures::Switch("SW000", Rect16{MakePoint16(100, 100), MakePoint16(139, 139)}));
  doc.content.controls.slots[0].flags |= kSlotSelectedBox;
  ASSERT_EQ(doc.CopyToClipboard(&v, 20), 1);
  v.ClearAllMarks();
  v.OnPaste();
  // (200,200) is a grid point already, so the switch is placed well clear of the one at
  // (100,100)-(139,139).
  Press(200, 200);
  Press(200, 200);
  ASSERT_EQ(doc.content.controls.count, 2);
  EXPECT_EQ(LastBox().rfind("Name the pasted control with the following name\n\n", 0), 0u) << LastBox();
  EXPECT_NE(LastBox().find(GetControlName(doc.content.controls.slots[1])), std::string::npos);
  // Over the first switch: refused, and the document is as before.
  v.OnPaste();
  Press(100, 100);
  Press(100, 100);
  EXPECT_EQ(LastBox().rfind("W012: Switch control not overlapped.", 0), 0u) << LastBox();
  EXPECT_EQ(doc.content.controls.count, 2);
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_TRUE(doc.IsRedoEmpty());
}

// ---- Properties from a double click ----

TEST_F(Placing, ADoubleClickOnAPartOpensItsPropertyDialog) {
  Open();
  auto part = fixtures::LibraryPart(40, 20);
  AppendPart(doc.content.parts, fixtures::Part("A1", Rect16{MakePoint16(100, 100), MakePoint16(139, 119)}, *part));
  v.Flush();
  Click(120, 110);
  ASSERT_EQ(doc.CountSelectedParts(), 1);
  // The flag proves that the dialog really opened, since the scripted answer runs only if it does.
  bool ran = false;
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [&](plat::Dialog& d) {
    ran = true;
    d.UserClick(plat::kIdOk);
  });
  v.UserMouse(MouseMsg::LButtonDblClk, {120, 110}, plat::mk::kLButton);
  EXPECT_TRUE(ran);
  ASSERT_FALSE(ui.modalRuns().empty());
  EXPECT_EQ(ui.modalRuns().back().caption.rfind("Property of arrangement parts (100,100)-(139,119)", 0), 0u)
      << ui.modalRuns().back().caption;
  // Confirmed with undo recording: one step of the part's properties.
  EXPECT_EQ(doc.undo.At(0).kind, kUndoPartProperties);
  EXPECT_EQ(doc.modified, 1u);
  // A part whose contents are being edited brings its editor to the top instead.
  int editorWindow = 0;
  void* activated = nullptr;
  // The hook hands over the slot's editor pointer unchanged, so comparing addresses is enough to
  // tell that the right editor was activated.
  GetViewEnvironment().activatePartEditor = [&](void* e) { activated = e; };
  PartSlot& slot = doc.content.parts.slots[0];
  slot.flags |= kSlotBeingEdited;
  slot.editor = &editorWindow;
  // The number of dialogs run so far is kept, because the double click on a part being edited must
  // show its message without opening another one.
  const size_t runs = ui.modalRuns().size();
  v.UserMouse(MouseMsg::LButtonDblClk, {120, 110}, plat::mk::kLButton);
  EXPECT_EQ(ui.modalRuns().size(), runs);
  EXPECT_EQ(LastBox(), "W000: Editing already started.");
  EXPECT_EQ(activated, &editorWindow);
  // The document belongs to the fixture and outlives this function's locals, so the pointer to
  // editorWindow is cleared before it would dangle.
  slot.editor = nullptr;
  slot.flags &= uint16_t(~kSlotBeingEdited);
}

}  // namespace
