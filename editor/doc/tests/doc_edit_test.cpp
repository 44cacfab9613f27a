// The editing operations: selection queries, rule checks, reordering, duplication, groups.
#include "editor/doc/tests/doc_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"

namespace {

// Runs the editing operations of CQxDoc directly on small documents built in memory, without a
// view or a file. Each test fills the slot tables, marks elements by writing the slot flags as a
// selection would, calls the operation, then checks the tables, the returned index lists and the
// recorded reports. Slot order matters throughout: a later slot lies in front of an earlier one,
// so indexes and hits depend on the order in which elements were appended. The fixture is rebuilt
// for each test, so reports start empty.
class Editing : public DocTest {};

TEST_F(Editing, FrontAndBackKeepFixedPartsBelowRemovable) {
  auto d = ScreenDoc();
  AddPart(*d, "F1", Rect16{{0, 0}, {9, 9}}, false);
  AddPart(*d, "F2", Rect16{{20, 0}, {29, 9}}, false);
  AddPart(*d, "R1", Rect16{{40, 0}, {49, 9}}, true);
  AddPart(*d, "R2", Rect16{{60, 0}, {69, 9}}, true);
  for (int i = 0; i < 4; ++i) AppendDrawing(d->content.drawings, fixtures::Line({int16_t(i), 0}, {int16_t(i), 5}, uint16_t(i + 1)));
  d->content.parts.slots[0].flags = kSlotSelectedBox;  // F1
  d->content.parts.slots[2].flags = kSlotSelectedBox;  // R1
  d->content.drawings.slots[1].flags = kSlotSelectedBox;
  // The checks below read pd as the order of the drawings and pp as that of the parts. Entry n
  // holds the index that the element now in slot n had before the call.
  std::vector<uint16_t> pd, pc, pp;
  ASSERT_TRUE(d->BringToFront(pd, pc, pp));
  // Fixed and removable parts are reordered separately: F1 moves in front of F2 but stays below
  // R2, although it was brought to the front.
  EXPECT_EQ(PartNames(*d), (std::vector<std::string>{"F2", "F1", "R2", "R1"}));
  EXPECT_EQ(pp, (std::vector<uint16_t>{1, 0, 3, 2}));
  EXPECT_EQ(pd, (std::vector<uint16_t>{0, 2, 3, 1}));
  ASSERT_TRUE(d->SendToBack(pd, pc, pp));
  EXPECT_EQ(PartNames(*d), (std::vector<std::string>{"F1", "F2", "R1", "R2"}));
  // Indexes refer to the order just before this call, not the first one. The selected drawing had
  // moved to slot 3, so sending it back gives 3, 0, 1, 2.
  EXPECT_EQ(pd, (std::vector<uint16_t>{3, 0, 1, 2}));
  // Nothing selected: every table keeps its order.
  SelectAll(*d, false);
  ASSERT_TRUE(d->SendToBack(pd, pc, pp));
  // With no move to make, the lists hold the identity order and are not left empty.
  EXPECT_EQ(pp, (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_EQ(pd, (std::vector<uint16_t>{0, 1, 2, 3}));
}

TEST_F(Editing, SortFixedFirstAndKeyChecks) {
  auto d = ScreenDoc();
  AddPart(*d, "R1", Rect16{{0, 0}, {9, 9}}, true);
  AddPart(*d, "F1", Rect16{{20, 0}, {29, 9}}, false);
  AddPart(*d, "R2", Rect16{{40, 0}, {49, 9}}, true);
  AddPart(*d, "F2", Rect16{{60, 0}, {69, 9}}, false);
  std::vector<uint16_t> perm;
  ASSERT_TRUE(d->SortPartsFixedFirst(perm));
  EXPECT_EQ(PartNames(*d), (std::vector<std::string>{"F1", "F2", "R1", "R2"}));
  // The sort is stable: F1 and F2 come from slots 1 and 3, R1 and R2 from 0 and 2, so each kind
  // keeps its own order.
  EXPECT_EQ(perm, (std::vector<uint16_t>{1, 3, 0, 2}));
  EXPECT_FALSE(d->SortParts(perm, {0, 1, 2}));  // one key short
}

TEST_F(Editing, OverlapAndGridChecks) {
  auto d = PartDoc();
  auto add = [&](const char* n, Rect16 r) { AppendControl(d->content.controls, fixtures::Switch(n, r)); };
  add("sw001", Rect16{{0, 0}, {19, 19}});
  add("sw002", Rect16{{20, 20}, {39, 39}});
  int i = 0, j = 0;
  // Rectangles include their last dot, so one ending at 19 and one starting at 20 are neighbours
  // and do not overlap.
  EXPECT_FALSE(d->FindOverlappingSwitches(i, j));
  struct Case {
    int pitch;
    bool onGrid;
  } cases[] = {{20, true}, {10, true}, {40, false}, {7, false}, {0, false}, {-5, false}};
  // At 40 the second switch, starting at 20, is off the grid. Zero and negative pitches answer
  // false as long as there is a switch, so they must never reach a division.
  for (const Case& c : cases) EXPECT_EQ(d->AreSwitchesOnGrid(c.pitch), c.onGrid) << c.pitch;
  add("sw003", Rect16{{-20, 0}, {-1, 19}});  // left of the area: the remainder of truncation
  // The left edge -20 leaves remainder 0, so it alone would pass. The right edge -1 leaves -1 in
  // C++, where 19 and 39 leave 19, and that makes the answer false.
  EXPECT_FALSE(d->AreSwitchesOnGrid(20));
  add("sw004", Rect16{{30, 30}, {49, 49}});
  ASSERT_TRUE(d->FindOverlappingSwitches(i, j));
  // The pair is given lower index first: sw004 starts at 30 and sw002 ends at 39, so slots 1 and 3
  // share dots.
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 3);
  // No switches: every grid holds, also none.
  auto empty = PartDoc();
  EXPECT_TRUE(empty->AreSwitchesOnGrid(0));
}

TEST_F(Editing, DuplicateRenamesAndRenumbersGroups) {
  auto d = ScreenDoc();
  AddPart(*d, "GR001", Rect16{{0, 0}, {99, 49}}, true, kPartGroupHead, 1);
  AddPart(*d, "B001", Rect16{{0, 0}, {39, 39}}, true, kPartGroupMember, 1);
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  d->content.parts.slots[0].flags = kSlotSelectedBox;  // the head without its member
  d->content.drawings.slots[0].flags = kSlotSelectedBox;
  // The argument is an offset added to each copy, not a target position.
  ASSERT_EQ(d->DuplicateSelected(Point16{0, 60}), 1);
  // Only the head is copied; its unselected member is not pulled in with it.
  ASSERT_EQ(d->content.parts.count, 3);
  EXPECT_EQ(GetPartGroupNumber(d->content.parts.slots[0]), 1);
  EXPECT_EQ(GetPartGroupNumber(d->content.parts.slots[1]), 1);
  // The copied head gets a group number not yet in use. Had it kept 1, it would share the number
  // of the original group.
  EXPECT_EQ(GetPartGroupNumber(d->content.parts.slots[2]), 2);
  EXPECT_EQ(d->content.parts.slots[2].flags, 0);
  EXPECT_NE(GetPartName(d->content.parts.slots[2]), "GR001");
  ASSERT_EQ(reports.infos.size(), 1u);
  // A result of 0 from rfind with position 0 means the text starts with this. The new name that
  // follows is left open.
  EXPECT_EQ(reports.infos[0].rfind("Because name was reused, rename GR001 to ", 0), 0u);
  ASSERT_EQ(d->content.drawings.count, 2);
  Rect16 r;
  GetDrawingBounds(d->content.drawings.slots[1], r);
  EXPECT_EQ(r.tl, (Point16{0, 60}));
}

TEST_F(Editing, DuplicateWithFullPartTableStillCopiesDrawings) {
  auto d = ScreenDoc();
  // The record is built once and copied for each slot, as only the name differs.
  const RecordBytes part = fixtures::Part("B000", Rect16{{0, 0}, {39, 39}}, SmallPart());
  for (int i = 0; i < PartTable::kCapacity; ++i) {
    RecordBytes r = part;
    SetPartRecordName(r, "B" + std::to_string(i));
    // Adding 1 makes index 0 count as success while -1 fails the check.
    ASSERT_GT(AppendPart(d->content.parts, r) + 1, 0);
  }
  // Pins the capacity itself, since the loop above would follow a changed constant unnoticed.
  ASSERT_EQ(d->content.parts.count, 1000);
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  d->content.drawings.slots[0].flags = kSlotSelectedBox;
  // The full part table gives a warning but does not end the operation: the result is still 1 and
  // the drawing is copied.
  ASSERT_EQ(d->DuplicateSelected(Point16{1, 1}), 1);
  EXPECT_EQ(reports.warnings, std::vector<uint32_t>{msg::E206});  // E206 once
  EXPECT_EQ(d->content.drawings.count, 2);
}

TEST_F(Editing, GroupsSelectionAndQueries) {
  auto d = ScreenDoc();
  AddPart(*d, "GR001", Rect16{{0, 0}, {99, 49}}, true, kPartGroupHead, 3);
  AddPart(*d, "B001", Rect16{{0, 0}, {39, 39}}, true, kPartGroupMember, 3);
  AddPart(*d, "B002", Rect16{{50, 0}, {89, 39}}, true, kPartGroupMember, 3);
  AddPart(*d, "B003", Rect16{{150, 0}, {189, 39}}, false);
  // The head is not counted as a member, and a number that no part carries gives -1 instead of 0.
  EXPECT_EQ(d->CountGroupMembers(3), 2);
  EXPECT_EQ(d->CountGroupMembers(9), -1);
  d->RecountGroups();
  // The recount stores the number of members in the head's record, again without the head itself.
  EXPECT_EQ(RecU16(d->content.parts.slots[0].record, kPartMemberCount), 2);
  EXPECT_TRUE(d->AreGroupsInsideHeads());
  d->content.parts.slots[0].flags = kSlotSelectedBox;
  // A head selected without its members is not a whole group, yet the query by group below adds
  // the members, giving 0, 1, 2 from one selected slot.
  EXPECT_FALSE(d->IsGroupSelectionWhole());
  std::vector<uint16_t> byGroup;
  d->GetSelectedPartIndexesByGroup(byGroup);
  EXPECT_EQ(byGroup, (std::vector<uint16_t>{0, 1, 2}));
  Rect16 box;
  ASSERT_TRUE(d->GetGroupBounds(box, 3));
  EXPECT_EQ(box, (Rect16{{0, 0}, {99, 49}}));
  d->UngroupParts(3);
  EXPECT_EQ(GetPartType(d->content.parts.slots[1]), kPartSingle);
  EXPECT_EQ(GetPartGroupNumber(d->content.parts.slots[1]), 0);
  d->content.parts.slots[3].flags = kSlotSelectedBox;
  d->GroupSelectedParts(4);
  EXPECT_EQ(GetPartType(d->content.parts.slots[3]), kPartGroupMember);
  // B003 was added as a fixed part; joining a group made it removable.
  EXPECT_EQ(IsPartRemovable(d->content.parts.slots[3]), 1);
}

TEST_F(Editing, SelectionQueriesLeaveOutEditedParts) {
  auto d = ScreenDoc();
  AddPart(*d, "B001", Rect16{{0, 0}, {39, 39}}, true);
  AddPart(*d, "B002", Rect16{{50, 0}, {89, 39}}, true);
  d->content.parts.slots[0].flags = kSlotSelectedBox | kSlotBeingEdited;
  // Selection by points counts as selection just as selection by box does, hence the 2 below.
  // Passing true leaves out the part being edited.
  d->content.parts.slots[1].flags = kSlotSelectedPoints;
  EXPECT_EQ(d->CountSelectedParts(), 2);
  EXPECT_EQ(d->CountSelectedParts(true), 1);
  EXPECT_TRUE(d->HasSelectedEditedPart());
  // A part being edited is neither resized nor removed.
  const RecordBytes edited = d->content.parts.slots[0].record;
  d->ResizeSelected(Rect16{{0, 0}, {89, 39}}, Rect16{{0, 0}, {179, 79}}, 8, 16);
  EXPECT_EQ(d->content.parts.slots[0].record, edited);
  d->RemoveSelected();
  // Only B002 goes. B001 is selected too, but stays because it is being edited, and the warning
  // tells the user so.
  EXPECT_EQ(PartNames(*d), std::vector<std::string>{"B001"});
  EXPECT_EQ(reports.warnings, std::vector<uint32_t>{msg::E229});  // E229
}

TEST_F(Editing, HandlesBodiesAndNearestPoints) {
  auto d = ScreenDoc();
  AppendDrawing(d->content.drawings, fixtures::Rectangle(Rect16{{10, 10}, {30, 30}}));
  AppendDrawing(d->content.drawings, fixtures::Rectangle(Rect16{{10, 10}, {50, 50}}));
  int index = -1, hit = 0, handle = -1;
  EXPECT_FALSE(d->FindDrawingHandleAt(index, hit, handle, Point16{11, 11}));  // nothing selected
  SelectAll(*d);
  ASSERT_TRUE(d->FindDrawingHandleAt(index, hit, handle, Point16{11, 12}));
  EXPECT_EQ(index, 1);  // the topmost
  // Values from 3 up stand for a handle. The next point, one dot above the lower edge and away
  // from the corners, gives 1 instead.
  EXPECT_GE(hit, 3);
  ASSERT_TRUE(d->FindDrawingHandleAt(index, hit, handle, Point16{20, 49}));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(hit, 1);
  EXPECT_FALSE(d->FindDrawingHandleAt(index, hit, handle, Point16{100, 100}));
  ASSERT_TRUE(d->FindDrawingAt(index, Point16{30, 20}));
  // The point lies inside the second rectangle, which is in front, but on the right edge of the
  // first. The inside of a frame is not a hit here.
  EXPECT_EQ(index, 0);

  Point16 near;
  // The result is the squared distance: from (28,33) to (30,30) is 2 across and 3 down. With no
  // point inside the limiting rectangle it is -1, as below.
  EXPECT_EQ(d->FindNearestPoint(near, Point16{28, 33}, Rect16{{0, 0}, {100, 100}}), 4 + 9);
  EXPECT_EQ(near, (Point16{30, 30}));
  EXPECT_EQ(d->FindNearestPoint(near, Point16{28, 33}, Rect16{{60, 60}, {100, 100}}), -1);
  // A corner both rectangles share: the later element's point wins.
  EXPECT_EQ(d->FindNearestPoint(near, Point16{9, 9}, Rect16{{0, 0}, {100, 100}}), 2);
  EXPECT_EQ(near, (Point16{10, 10}));
}

TEST_F(Editing, ControlNamesListed) {
  auto d = PartDoc();
  // Nine names are one more than fit on a line of eight, so the list must break once. The
  // separator follows every name, also the last.
  for (int i = 0; i < 9; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "lam%03d", i);
    AppendControl(d->content.controls, fixtures::Lamp(n, Rect16{{int16_t(20 * i), 0}, {int16_t(20 * i + 9), 9}}));
  }
  std::string text;
  EXPECT_FALSE(d->ListSelectedControlNames(text));
  SelectAll(*d);
  ASSERT_TRUE(d->ListSelectedControlNames(text));
  EXPECT_EQ(text,
            "lam000, lam001, lam002, lam003, lam004, lam005, lam006, lam007, \nlam008, ");
}

// Corner editing takes the figures whose points are their shape (polyline, arc, spline,
// parallelogram) and the meter and pipe controls; a kind counts only when selected.
TEST_F(Editing, PointEditableSelectionByKind) {
  // The control flag chooses the table the record goes into; editable is the answer expected once
  // it is selected.
  const struct {
    uint16_t type;
    bool control;
    bool editable;
  } cases[] = {
      {kDrawLine, false, false},     {kDrawPolyline, false, true},   {kDrawArc, false, true},
      {kDrawSpline, false, true},    {kDrawRect, false, false},      {kDrawParallelogram, false, true},
      {kDrawEllipse, false, false},  {kDrawFill, false, false},      {kDrawText, false, false},
      {kDrawBitmap, false, false},   {kDrawTexture, false, false},   {kCtrlMeter, true, true},
      {kCtrlPipe, true, true},       {kCtrlLamp, true, false},       {kCtrlSlider, true, false},
      {kCtrlSwitch, true, false},
  };
  for (const auto& c : cases) {
    auto d = ScreenDoc();
    if (c.control)
      AppendControl(d->content.controls, MakeControlRecord(c.type, 2));
    else
      AppendDrawing(d->content.drawings, MakeDrawingRecord(c.type, 3));
    EXPECT_FALSE(d->HasSelectedPointEditable()) << std::hex << c.type;
    SelectAll(*d);
    EXPECT_EQ(d->HasSelectedPointEditable(), c.editable) << std::hex << c.type;
    // The command must follow the same query, so that the menu does not offer corner editing where
    // it has nothing to work on.
    EXPECT_EQ(d->IsCommandEnabled(cmd::EditCorner), c.editable) << std::hex << c.type;
  }
}

}  // namespace
