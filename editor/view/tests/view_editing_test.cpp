// The editing view driven as a user drives it: scripted mouse and keys on the headless back end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/doc/qx_doc.h"
#include "editor/render/library_members.h"
#include "editor/res/command_ids.h"
#include "editor/view/screen_view.h"
#include "editor/view/tests/view_test_support.h"
#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Editing : view_test::ViewFixture {
  Editing() {
    GetDocEnvironment().compile = false;
    GetDocEnvironment().saveScreenDialog = [this](const ScreenSaveRequest& req) {
      return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{savePath, "MAIN", req.comment, 0});
    };
    fs::create_directories(QX_TEST_TMP);
  }
  ~Editing() override { GetDocEnvironment() = DocEnvironment{}; }

  // The sample's MAIN screen in a 640 x 480 view.
  void OpenMain() {
    doc.kind = kDocScreen;
    doc.name = doc.memberName = "MAIN";
    ASSERT_EQ(doc.ReadDocumentFile(mainPath), 1);
    ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    v.SetupScreen(doc);
    v.Flush();
  }
  std::string Save(const std::string& name) {
    savePath = std::string(QX_TEST_TMP) + "/" + name;
    EXPECT_EQ(doc.SaveScreen(), 1);
    return ReadAll(savePath);
  }
  plat::Surface Shown() { return *ui.Shown(v); }

  void Press(int x, int y, uint32_t flags = 0) { v.UserMouse(MouseMsg::LButtonDown, {x, y}, flags | plat::mk::kLButton); }
  void Move(int x, int y, uint32_t flags = plat::mk::kLButton) { v.UserMouse(MouseMsg::Move, {x, y}, flags); }
  void Release(int x, int y, uint32_t flags = 0) { v.UserMouse(MouseMsg::LButtonUp, {x, y}, flags); }
  void Drag(plat::Point from, plat::Point to) {
    Press(from.x, from.y);
    ui.Advance(150);  // past the click timer
    Move((from.x + to.x) / 2, (from.y + to.y) / 2);
    Move(to.x, to.y);
    Release(to.x, to.y);
  }
  void Key(int vk, bool down, uint32_t flags = 0) { v.UserKey(down, vk, 1, flags | (down ? 0 : plat::kf::kPrevious | plat::kf::kUp)); }

  const std::string mainPath = (fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE" / "MAIN.PAD").string();
  std::string savePath;
  CQxDoc doc;
  CQxView v;
};

Rect16 DrawingBounds(const CQxDoc& d, int i) {
  Rect16 r{};
  GetDrawingBounds(d.content.drawings.slots[size_t(i)], r);
  return r;
}

TEST_F(Editing, SelectMoveDuplicateDeleteAndThreeUndosSaveTheOriginalBytes) {
  OpenMain();
  const std::string original = Save("original.PAD");
  ASSERT_FALSE(original.empty());
  const int drawings = doc.content.drawings.count;
  const Rect16 text0 = DrawingBounds(doc, 4), line0 = DrawingBounds(doc, 5);

  // A band around the title text and the line under it selects just those two. Every place of
  // the screen lies on a drawing: Shift and Ctrl together start a band anyway.
  const plat::Surface before = Shown();
  Key(plat::vk::kShift, true);
  Key(plat::vk::kControl, true);
  Press(30, 70);
  Move(200, 90);
  Move(610, 105);
  EXPECT_EQ(v.editState(), kEditSelectBox);
  EXPECT_EQ(ui.capture(), &v);
  Release(610, 105);
  Key(plat::vk::kControl, false);
  Key(plat::vk::kShift, false);
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(ui.capture(), nullptr);
  EXPECT_EQ(doc.CountSelected(), 2);
  EXPECT_TRUE(doc.content.drawings.slots[4].flags & kSlotSelected);
  EXPECT_TRUE(doc.content.drawings.slots[5].flags & kSlotSelected);
  EXPECT_NE(view_test::Differences(Shown(), before, 0, 0), 0);  // the marks show

  // A drag that comes back to where it started draws its outlines and leaves the picture.
  const plat::Surface selected = Shown();
  Press(60, 88);
  EXPECT_EQ(v.editState(), kEditPressed);
  Move(64, 90);  // within the click timer: nothing starts
  EXPECT_EQ(v.editState(), kEditPressed);
  ui.Advance(150);
  Move(90, 120);
  EXPECT_EQ(v.editState(), kEditMoving);
  EXPECT_NE(view_test::Differences(Shown(), selected, 0, 0), 0);  // the outlines show
  Move(60, 88);
  Release(60, 88);
  EXPECT_EQ(view_test::Differences(Shown(), selected, 0, 0), 0);
  EXPECT_EQ(DrawingBounds(doc, 4), text0);
  EXPECT_EQ(doc.CountSelected(), 2);

  // Drag by (+20, +10).
  Drag({60, 88}, {80, 98});
  EXPECT_EQ(v.editState(), kEditSelect);
  Rect16 moved = text0;
  OffsetRect16(MakePoint16(20, 10), moved);
  EXPECT_EQ(DrawingBounds(doc, 4), moved);
  Rect16 movedLine = line0;
  OffsetRect16(MakePoint16(20, 10), movedLine);
  EXPECT_EQ(DrawingBounds(doc, 5), movedLine);
  EXPECT_EQ(doc.modified, 1u);

  // Ctrl-drag a copy: the copies are the new selection.
  Key(plat::vk::kControl, true);
  Drag({80, 98}, {80, 158});
  Key(plat::vk::kControl, false);
  ASSERT_EQ(doc.content.drawings.count, drawings + 2);
  EXPECT_EQ(doc.CountSelected(), 2);
  EXPECT_TRUE(doc.content.drawings.slots[size_t(drawings)].flags & kSlotSelected);
  EXPECT_FALSE(doc.content.drawings.slots[4].flags & kSlotSelected);

  // The Delete key removes the copies.
  Key(plat::vk::kDelete, true);
  Key(plat::vk::kDelete, false);
  EXPECT_EQ(doc.content.drawings.count, drawings);

  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(v.CanUndo());
    v.OnUndo();
  }
  EXPECT_EQ(doc.content.drawings.count, drawings);
  EXPECT_EQ(DrawingBounds(doc, 4), text0);
  EXPECT_EQ(Save("after.PAD"), original);
}

TEST_F(Editing, AMoveOntoAnotherFixedPartIsTakenBackWithAWarning) {
  OpenMain();
  // Both parts of the screen fixed.
  SetPartRemovable(doc.content.parts.slots[0], 0);
  SetPartRemovable(doc.content.parts.slots[1], 0);
  const std::string original = Save("original.PAD");
  Rect16 p0{}, p1{};
  GetPartBounds(doc.content.parts.slots[0], p0);
  GetPartBounds(doc.content.parts.slots[1], p1);
  Press(100, 170);
  Release(100, 170);
  ASSERT_EQ(doc.CountSelectedParts(), 1);
  const plat::Surface selected = Shown();
  Drag({100, 170}, {100 + p1.tl.x - p0.tl.x, 170});
  ASSERT_FALSE(ui.boxes.shown().empty());
  EXPECT_EQ(ui.boxes.last().box.text.rfind("W011: Fixed parts not overlapped.", 0), 0u) << ui.boxes.last().box.text;
  EXPECT_EQ(ui.beeps(), 1);
  Rect16 now{};
  GetPartBounds(doc.content.parts.slots[0], now);
  EXPECT_EQ(now, p0);
  EXPECT_EQ(view_test::Differences(Shown(), selected, 0, 0), 0);
  EXPECT_EQ(Save("after.PAD"), original);
  EXPECT_TRUE(doc.IsRedoEmpty()) << "a redo would bring the refused move back";
}

TEST_F(Editing, TheContextMenuOffersTheEditCommandsThatApply) {
  OpenMain();
  ui.QueuePopupAnswer(cmd::SelectAll);  // "Select all(&A)"
  v.UserMouse(MouseMsg::RButtonDown, {300, 300}, plat::mk::kRButton);
  v.UserMouse(MouseMsg::RButtonUp, {300, 300}, 0);
  ASSERT_EQ(ui.popups().size(), 1u);
  const plat::MenuItem& menu = ui.popups()[0].popup;
  EXPECT_EQ(ui.popups()[0].at, v.ClientToScreen({300, 300}));
  auto item = [&](plat::CtrlId id) -> const plat::MenuItem& {
    for (const plat::MenuItem& i : menu.items)
      if (i.id == id) return i;
    static const plat::MenuItem none;
    return none;
  };
  EXPECT_EQ(menu.items[0].text, "Undo(&U)");
  EXPECT_TRUE(item(cmd::Undo).grayed);    // nothing to undo
  EXPECT_TRUE(item(cmd::Delete).grayed);    // nothing selected to delete
  EXPECT_FALSE(item(cmd::SelectAll).grayed);
  EXPECT_EQ(doc.CountSelected(), doc.content.drawings.count + doc.content.parts.count);
  // Drawing selection off: select all leaves the drawings.
  v.ClearAllMarks();
  v.tools().selection.ToggleDrawingSelection();
  v.OnSelectAll();
  EXPECT_EQ(doc.CountSelected(), doc.content.parts.count);
}

TEST_F(Editing, QJumpsToTheNearestScreenCornerOrElementPoint) {
  OpenMain();
  v.UserMouse(MouseMsg::Move, {635, 476}, 0);
  Key('Q', true);
  EXPECT_EQ(v.lastMousePoint(), (plat::Point{639, 479}));
  EXPECT_EQ(ui.cursorPos(), v.ClientToScreen({639, 479}));
}

TEST_F(Editing, AHandleResizesAndAPointHandleMovesOnePoint) {
  OpenMain();
  const std::string original = Save("original.PAD");
  const plat::Surface clean = Shown();
  // The title bar's rectangle by its right-middle handle, 100 dots to the left.
  Press(400, 35);
  Release(400, 35);
  ASSERT_EQ(doc.CountSelected(), 1);
  ASSERT_TRUE(doc.content.drawings.slots[0].flags & kSlotSelected);
  std::string status;
  GetViewEnvironment().showStatusMessage = [&](const std::string& t) { status = t; };
  Press(639, 19);
  EXPECT_EQ(v.tools().selection.pressTarget().hit, kHandleRightMiddle);
  ui.Advance(150);
  Move(589, 19);
  EXPECT_EQ(v.editState(), kEditResizing);
  EXPECT_EQ(status, "Size X=0.92times, Y=1.00times");
  Move(539, 19);
  Release(539, 19);
  EXPECT_EQ(status, "");
  EXPECT_EQ(v.editState(), kEditSelect);
  EXPECT_EQ(DrawingBounds(doc, 0).br.x, 539);

  // The line's right end, by its point handle.
  Press(300, 100);
  Release(300, 100);
  ASSERT_TRUE(doc.content.drawings.slots[5].flags & kSlotSelectedPoints);
  Press(600, 100);
  EXPECT_EQ(v.tools().selection.pressTarget().hit, 3);
  ui.Advance(150);  // the click timer of the click before
  Move(610, 110);
  EXPECT_EQ(v.editState(), kEditPointMove);
  Move(620, 120);
  Release(620, 120);
  EXPECT_EQ(DrawingBounds(doc, 5), (Rect16{MakePoint16(40, 100), MakePoint16(620, 120)}));

  v.OnUndo();
  v.OnUndo();
  EXPECT_EQ(DrawingBounds(doc, 5), (Rect16{MakePoint16(40, 100), MakePoint16(600, 100)}));
  EXPECT_EQ(DrawingBounds(doc, 0).br.x, 639);
  v.ClearAllMarks();
  v.Flush();
  EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0);
  EXPECT_EQ(Save("after.PAD"), original);
}

TEST_F(Editing, ClickOnEmptySpaceClearsAndShiftClickTogglesTheSelection) {
  OpenMain();
  const plat::Surface clean = Shown();
  Press(60, 88);
  Release(60, 88);
  EXPECT_EQ(doc.CountSelected(), 1);
  Key(plat::vk::kShift, true);
  Press(300, 100);  // the line
  Release(300, 100);
  EXPECT_EQ(doc.CountSelected(), 2);
  Press(300, 100);
  Release(300, 100);
  EXPECT_EQ(doc.CountSelected(), 1);
  // Shift and Ctrl together start a band even on an element; released at once it selects nothing.
  Key(plat::vk::kControl, true);
  Press(620, 110);
  Release(620, 110);
  Key(plat::vk::kControl, false);
  Key(plat::vk::kShift, false);
  EXPECT_EQ(doc.CountSelected(), 0);
  EXPECT_EQ(view_test::Differences(Shown(), clean, 0, 0), 0);
}

}  // namespace

namespace {

using Coordinates = view_test::ViewFixture;

// A view over an empty 320 x 240 or 640 x 480 screen at a zoom.
struct Blank {
  explicit Blank(int zoom, int width = 640, int height = 480, uint32_t kind = kDocScreen) {
    GetViewEnvironment().settings.zoom = zoom;
    GetViewEnvironment().panel.width = width;
    GetViewEnvironment().panel.height = height;
    doc.kind = kind;
    doc.loaded = 1;
    doc.content.header.Create("", kind == kDocScreen ? kFileScreen : kFilePart, kDataFileFormat, uint16_t(width), uint16_t(height), 0, 4, 20, 0, nullptr);
    v.Create(nullptr, plat::Size{width * zoom / 100, height * zoom / 100});
    v.SetupScreen(doc);
  }
  Point16 At(plat::Point p, bool noSnap = false) {
    Point16 out{};
    EXPECT_TRUE(v.ToScreenPoint(p, out, noSnap));
    return out;
  }
  CQxDoc doc;
  CQxView v;
};

TEST_F(Coordinates, ClientPointsBecomeSnappedDots) {
  ViewSettings& s = GetViewEnvironment().settings;
  s.snapOn = 1;
  s.snap = 20;
  {
    Blank b(150);
    b.v.ChangeState(kEditRectTool);  // a tool: points snap
    EXPECT_EQ(b.At({31, 31}), MakePoint16(20, 20));
    EXPECT_EQ(b.At({46, 46}), MakePoint16(40, 40));
    EXPECT_EQ(b.At({46, 46}, true), MakePoint16(30, 30));
    b.v.ChangeState(kEditSelect);  // selecting: never snapped
    EXPECT_EQ(b.At({46, 46}), MakePoint16(30, 30));
  }
  {
    Blank b(50);
    b.v.ChangeState(kEditSelect);
    EXPECT_EQ(b.At({100, 100}), MakePoint16(200, 200));
    // Clamped to the client area's last pixel, which covers the last two dots.
    EXPECT_EQ(b.At({5000, 5000}), MakePoint16(638, 478));
  }
  {
    // An offset past the last dot steps back by the pitch.
    s.snapX = 5;
    Blank b(100, 320, 240);
    b.v.ChangeState(kEditRectTool);
    EXPECT_EQ(b.At({318, 0}).x, 305);
    // An offset larger than the pitch keeps the point on the screen.
    s.snap = 4;
    s.snapX = 19;
    s.snapY = 19;
    const Point16 p = b.At({318, 238});
    EXPECT_LE(p.x, 319);
    EXPECT_LE(p.y, 239);
  }
  CQxView unset;
  Point16 out{};
  EXPECT_FALSE(unset.ToScreenPoint({10, 10}, out));
}

// With the snap on, a selection dragged from a press point follows the pointer on the grid of that
// point's phase: it moves by whole pitches, never further than the pointer went (rounded to the
// nearest step), and not at all when the pointer comes back to within half a pitch of the press.
TEST_F(Coordinates, ASnappedDragFollowsThePointerOnThePressPointsGrid) {
  ViewSettings& s = GetViewEnvironment().settings;
  s.snapOn = 1;
  s.snap = 40;
  s.snapX = s.snapY = 0;
  struct Case {
    plat::Point press, release;
    Point16 moved;
  } const cases[] = {
      {{220, 140}, {260, 140}, MakePoint16(40, 0)},   // phase (20, 20): half the pitch
      {{220, 140}, {260, 180}, MakePoint16(40, 40)},
      {{220, 140}, {262, 158}, MakePoint16(40, 0)},
      {{220, 140}, {220, 140}, MakePoint16(0, 0)},    // pressed, held past the click time, released
      {{220, 140}, {239, 121}, MakePoint16(0, 0)},
      {{235, 140}, {253, 140}, MakePoint16(0, 0)},    // phase 35: more than half
      {{235, 140}, {256, 140}, MakePoint16(40, 0)},
      {{235, 140}, {195, 140}, MakePoint16(-40, 0)},
      {{200, 140}, {219, 140}, MakePoint16(0, 0)},    // phase 0 in x: the plain rounding
      {{200, 140}, {221, 140}, MakePoint16(40, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press (" << c.press.x << "," << c.press.y << "), release (" << c.release.x
                                    << "," << c.release.y << ")");
    Blank b(100);
    RecordBytes line = MakeDrawingRecord(kDrawLine);
    SetRecRect(line, kDrawPoints, Rect16{MakePoint16(40, 140), MakePoint16(400, 140)});
    AppendDrawing(b.doc.content.drawings, line);
    b.v.Flush();
    ASSERT_TRUE(b.v.RunEditCommand(cmd::SelectAll));  // Edit > Select all
    ASSERT_EQ(b.doc.CountSelected(), 1);
    Rect16 before{};
    GetDrawingBounds(b.doc.content.drawings.slots[0], before);
    b.v.UserMouse(plat::MouseMsg::LButtonDown, c.press, plat::mk::kLButton);
    ASSERT_EQ(b.v.editState(), kEditPressed);
    ui.Advance(150);  // past the click timer
    b.v.UserMouse(plat::MouseMsg::Move, c.release, plat::mk::kLButton);
    b.v.UserMouse(plat::MouseMsg::LButtonUp, c.release, 0);
    EXPECT_EQ(b.v.editState(), kEditSelect);
    Rect16 after{};
    GetDrawingBounds(b.doc.content.drawings.slots[0], after);
    EXPECT_EQ(MakePoint16(after.tl.x - before.tl.x, after.tl.y - before.tl.y), c.moved);
  }
}

TEST_F(Coordinates, ShiftConstraints) {
  EXPECT_EQ(ConstrainSquare(1, MakePoint16(40, 20), MakePoint16(10, 10)), MakePoint16(40, 40));
  EXPECT_EQ(ConstrainSquare(1, MakePoint16(40, 5), MakePoint16(10, 10)), MakePoint16(40, -20));
  EXPECT_EQ(ConstrainSquare(0, MakePoint16(40, 5), MakePoint16(10, 10)), MakePoint16(40, 5));
  EXPECT_EQ(ConstrainAxis(1, MakePoint16(30, 12), MakePoint16(10, 10)), MakePoint16(30, 10));
  EXPECT_EQ(ConstrainAxis(1, MakePoint16(15, 15), MakePoint16(10, 10)), MakePoint16(10, 15));  // equal: vertical
  // A 20 x 10 box dragged by its bottom-right corner keeps its aspect.
  const Rect16 box{MakePoint16(0, 0), MakePoint16(19, 9)};
  EXPECT_EQ(ConstrainAspect(1, MakePoint16(39, 12), kHandleBottomRight, box), MakePoint16(39, 19));
  EXPECT_EQ(ConstrainAspect(1, MakePoint16(39, 12), kHandleRightMiddle, box), MakePoint16(39, 12));
  EXPECT_EQ(CentreCorner(1, MakePoint16(100, 100), MakePoint16(120, 110)), MakePoint16(80, 90));
}

TEST_F(Coordinates, ResizeByHandleKeepsEdgesApartAndOnTheScreen) {
  const Rect16 box{MakePoint16(100, 100), MakePoint16(140, 120)};
  const Rect16 right = ResizeRectByHandle(box, kHandleRightMiddle, MakePoint16(-70, 0), 640, 480);
  EXPECT_EQ(right.br.x, 101);
  const Rect16 tl = ResizeRectByHandle(box, kHandleTopLeft, MakePoint16(-500, -500), 640, 480);
  EXPECT_EQ(tl.tl, MakePoint16(0, 0));
  const Rect16 br = ResizeRectByHandle(box, kHandleBottomRight, MakePoint16(900, 900), 640, 480);
  EXPECT_EQ(br.br, MakePoint16(639, 479));
}

// Commands leave a tool at once; a selection being dragged is left only by its release (figures
// under way are abandoned, as the drawing tools' tests show).
TEST_F(Coordinates, ADragUnderWayIsNotLeftFromOutside) {
  Blank b(100);
  int closed = 0;
  std::vector<uint16_t> shown;
  GetViewEnvironment().closeDrawingAttributePanel = [&] { ++closed; };
  GetViewEnvironment().showDrawingAttributePanel = [&](uint16_t t, const ColorRef*, int) { shown.push_back(t); };
  EXPECT_EQ(b.v.SetEditState(kEditRectTool), kEditSelect);
  EXPECT_EQ(shown, std::vector<uint16_t>{0x110});
  b.v.ChangeState(kEditMoving);  // the selection being dragged
  EXPECT_EQ(b.v.SetEditState(kEditLineTool), kEditMoving);
  EXPECT_EQ(b.v.editState(), kEditMoving);
  b.v.ChangeState(kEditRectTool);
  // A right click on an idle tool leaves it.
  b.v.UserMouse(plat::MouseMsg::RButtonUp, {10, 10}, 0);
  EXPECT_EQ(b.v.editState(), kEditSelect);
  EXPECT_EQ(closed, 1);
  GetViewEnvironment().closeDrawingAttributePanel = nullptr;
  GetViewEnvironment().showDrawingAttributePanel = nullptr;
}

// The keyboard coming back to a view with a tool at work switches an open panel to the tool's
// type; a panel the user closed (Escape in it) stays closed.
TEST_F(Coordinates, FocusSwitchesAnOpenPanelAndReopensNone) {
  Blank b(100);
  bool open = false;
  std::vector<uint16_t> shown;
  GetViewEnvironment().drawingAttributePanelOpen = [&] { return open; };
  GetViewEnvironment().showDrawingAttributePanel = [&](uint16_t t, const ColorRef*, int) { shown.push_back(t); };
  b.v.ChangeState(kEditRectTool);
  b.v.UserFocus(true);
  EXPECT_EQ(shown, std::vector<uint16_t>{});
  open = true;
  b.v.UserFocus(false);
  b.v.UserFocus(true);
  EXPECT_EQ(shown, std::vector<uint16_t>{0x110});
  GetViewEnvironment().drawingAttributePanelOpen = nullptr;
}

TEST_F(Coordinates, TheAreaOfALibraryPartFollowsItsHandle) {
  Blank b(100, 640, 480, kDocLibraryPart);
  b.v.Flush();
  b.v.displayInfo().area = Rect16{MakePoint16(100, 100), MakePoint16(299, 199)};
  std::string status;
  GetViewEnvironment().showStatusMessage = [&](const std::string& t) { status = t; };
  b.v.UserMouse(plat::MouseMsg::LButtonDown, {299, 199}, plat::mk::kLButton);
  EXPECT_EQ(b.v.editState(), kEditAreaResize);
  EXPECT_EQ(b.v.cursorIndex(), 19);
  b.v.UserMouse(plat::MouseMsg::Move, {349, 219}, plat::mk::kLButton);
  EXPECT_EQ(status, "The present area is (100,100)-(349,219)");
  b.v.UserMouse(plat::MouseMsg::LButtonUp, {349, 219}, 0);
  EXPECT_EQ(b.v.editState(), kEditSelect);
  EXPECT_EQ(b.v.displayInfo().area, (Rect16{MakePoint16(100, 100), MakePoint16(349, 219)}));
  EXPECT_EQ(b.doc.modified, 1u);
  // The top-left handle dragged off the screen stops at the first dot.
  b.v.UserMouse(plat::MouseMsg::LButtonDown, {100, 100}, plat::mk::kLButton);
  b.v.UserMouse(plat::MouseMsg::Move, {0, 0}, plat::mk::kLButton);
  b.v.UserMouse(plat::MouseMsg::LButtonUp, {0, 0}, 0);
  EXPECT_EQ(b.v.displayInfo().area.tl, MakePoint16(0, 0));
}

TEST_F(Coordinates, EnterOpensTheSelectedElementAndEscLeavesABand) {
  Blank b(100);
  AppendDrawing(b.doc.content.drawings, MakeRectDrawing(Rect16{MakePoint16(10, 10), MakePoint16(60, 40)}, ShapeStyle{15, 0, 1, 0, 0, 0}));
  b.v.Flush();
  std::vector<int> opened;
  GetViewEnvironment().runDrawingAttributes = [&](uint16_t type, const std::string&, const plat::ColorRef*, int,
                                                  DrawingDefaults&) {
    opened = {type, 0};
    return false;
  };
  b.v.UserMouse(plat::MouseMsg::LButtonDown, {30, 10}, plat::mk::kLButton);
  b.v.UserMouse(plat::MouseMsg::LButtonUp, {30, 10}, 0);
  b.v.UserKey(true, plat::vk::kReturn, 1, 0);
  EXPECT_EQ(opened, (std::vector<int>{0x110, 0}));
  // Esc does not end a selection rectangle; the release does.
  b.v.UserKey(true, plat::vk::kShift, 1, 0);
  b.v.UserKey(true, plat::vk::kControl, 1, 0);
  b.v.UserMouse(plat::MouseMsg::LButtonDown, {5, 5}, plat::mk::kLButton);
  b.v.UserMouse(plat::MouseMsg::Move, {80, 80}, plat::mk::kLButton);
  b.v.UserKey(true, plat::vk::kEscape, 1, 0);
  EXPECT_EQ(b.v.editState(), kEditSelectBox);
  b.v.UserMouse(plat::MouseMsg::LButtonUp, {80, 80}, 0);
  EXPECT_EQ(b.v.editState(), kEditSelect);
  EXPECT_EQ(b.doc.CountSelected(), 1);
}

// A control is picked by a click inside its bounds, not only on its outline, except where a
// drawing lies under the point: a drawing inside the control stays within reach of a click.
TEST_F(Coordinates, AControlIsPickedInsideItsBoundsWhereNoDrawingLies) {
  Blank b(100, 640, 480, kDocLibraryPart);
  const Rect16 lampBox{MakePoint16(100, 100), MakePoint16(179, 159)};
  RecordBytes lamp = MakeControlRecord(kCtrlLamp);
  SetRecRect(lamp, 18, lampBox);
  SetRecU16(lamp, 26, 1);
  SetRecU16(lamp, 30, 1);
  ASSERT_EQ(AppendControl(b.doc.content.controls, lamp), 0);
  const Rect16 label{MakePoint16(110, 110), MakePoint16(130, 120)};
  AppendDrawing(b.doc.content.drawings, MakeRectDrawing(label, ShapeStyle{15, 0, 1, 0, 0, 0}));
  b.v.Flush();
  const ElementSlot& control = b.doc.content.controls.slots[0];
  const ElementSlot& drawing = b.doc.content.drawings.slots[0];
  auto click = [&](int x, int y) {
    b.v.UserMouse(plat::MouseMsg::LButtonDown, {x, y}, plat::mk::kLButton);
    b.v.UserMouse(plat::MouseMsg::LButtonUp, {x, y}, 0);
    ui.Advance(150);
  };

  click(150, 140);  // inside the lamp, nothing drawn there
  EXPECT_TRUE(control.flags & kSlotSelected);
  EXPECT_EQ(b.doc.CountSelected(), 1);
  click(300, 300);  // empty space
  EXPECT_EQ(b.doc.CountSelected(), 0);
  click(110, 115);  // the drawing's left edge, inside the lamp
  EXPECT_TRUE(drawing.flags & kSlotSelected);
  EXPECT_FALSE(control.flags & kSlotSelected);

  // Dragged from inside, the lamp moves.
  click(160, 140);
  b.v.UserMouse(plat::MouseMsg::LButtonDown, {160, 140}, plat::mk::kLButton);
  ui.Advance(150);
  b.v.UserMouse(plat::MouseMsg::Move, {170, 150}, plat::mk::kLButton);
  b.v.UserMouse(plat::MouseMsg::Move, {180, 160}, plat::mk::kLButton);
  b.v.UserMouse(plat::MouseMsg::LButtonUp, {180, 160}, 0);
  Rect16 moved{};
  GetControlBounds(control, moved);
  EXPECT_EQ(moved.tl, MakePoint16(120, 120));
}

TEST_F(Coordinates, ASlidersEndMovesByItsPointHandleAndUndoes) {
  // The controls of the every-type screen's part, in a library part document.
  auto screen = render_fixtures::EveryTypeScreen();
  const RecordView image = GetPartRecordImage(screen->parts.slots[0].record);
  CQxDoc doc;
  doc.kind = kDocLibraryPart;
  ASSERT_EQ(doc.ReadFromMemory(std::span<const uint8_t>(image.data(), image.size())), 1);
  CQxView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
  v.SetupScreen(doc);
  v.Flush();
  int slider = -1;
  for (int i = 0; i < doc.content.controls.count; ++i)
    if (RecType(doc.content.controls.slots[size_t(i)].record) == 0x21A) slider = i;
  ASSERT_GE(slider, 0);
  ElementSlot& s = doc.content.controls.slots[size_t(slider)];
  ASSERT_EQ(v.SelectControl(slider, GetControlSelectFlag(s)), 1);
  ASSERT_TRUE(s.flags & kSlotSelectedPoints);
  Point16 pts[8];
  ASSERT_GE(GetControlPoints(s, pts, 8), 2);
  const Point16 end = pts[1];
  const RecordBytes before = s.record;
  v.UserMouse(plat::MouseMsg::LButtonDown, {end.x, end.y}, plat::mk::kLButton);
  ASSERT_EQ(v.tools().selection.pressTarget().hit, 3);
  ASSERT_EQ(v.tools().selection.pressTarget().kind, 2u);
  v.UserMouse(plat::MouseMsg::Move, {end.x + 5, end.y + 3}, plat::mk::kLButton);
  EXPECT_EQ(v.editState(), kEditPointMove);
  v.UserMouse(plat::MouseMsg::Move, {end.x + 10, end.y + 6}, plat::mk::kLButton);
  v.UserMouse(plat::MouseMsg::LButtonUp, {end.x + 10, end.y + 6}, 0);
  EXPECT_EQ(v.editState(), kEditSelect);
  Point16 now[8];
  GetControlPoints(s, now, 8);
  EXPECT_EQ(now[1], MakePoint16(end.x + 10, end.y + 6));
  EXPECT_EQ(doc.modified, 1u);
  v.OnUndo();
  EXPECT_EQ(doc.content.controls.slots[size_t(slider)].record, before);
}

TEST_F(Coordinates, AReamOfThreeCopiesShowsItsDividingLines) {
  Blank b(100);
  b.v.Flush();
  const plat::Surface before = b.v.backBuffer();
  // Three copies 40 dots wide, 8 dots apart, from x = 100.
  b.v.XorResizeGrid(MakePoint16(100, 50), MakePoint16(235, 89), 3, 1, 40, 40, 8, 0);
  auto columnChanged = [&](int x) {
    for (int y = 50; y <= 89; ++y)
      if (b.v.backBuffer().Get(x, y) != before.Get(x, y)) return true;
    return false;
  };
  for (int x = 95; x <= 240; ++x) {
    const bool line = x == 139 || x == 148 || x == 187 || x == 196;
    EXPECT_EQ(columnChanged(x), line) << x;
  }
  b.v.XorResizeGrid(MakePoint16(100, 50), MakePoint16(235, 89), 3, 1, 40, 40, 8, 0);
  EXPECT_EQ(view_test::Differences(b.v.backBuffer(), before, 0, 0), 0);
}

TEST_F(Coordinates, ShiftLettersFitALibraryAreaOnly) {
  // One rectangle of 10 x 5 dots.
  auto addBox = [](CQxDoc& d) {
    RecordBytes rec = MakeDrawingRecord(kDrawRect);
    SetRecRect(rec, kDrawPoints, Rect16{MakePoint16(100, 50), MakePoint16(109, 54)});
    AppendDrawing(d.content.drawings, rec);
  };
  {
    Blank b(100);
    addBox(b.doc);
    const Rect16 before = b.v.displayInfo().area;
    b.v.UserKey(true, plat::vk::kShift, 1, 0);
    b.v.UserKey(true, 'D', 1, 0);
    EXPECT_EQ(b.v.displayInfo().area, before);  // a screen has no area to fit
  }
  Blank b(100, 640, 480, kDocLibraryPart);
  addBox(b.doc);
  const Rect16 whole = b.v.displayInfo().area;
  b.v.UserKey(true, 'D', 1, 0);
  EXPECT_EQ(b.v.displayInfo().area, whole);  // not without Shift
  b.v.UserKey(true, plat::vk::kShift, 1, 0);
  b.v.UserKey(true, 97, 1, 0);  // keypad 1 acts as A: the top-left corner
  EXPECT_EQ(b.v.displayInfo().area, (Rect16{MakePoint16(100, 50), whole.br}));
  b.v.UserKey(true, 'X', 1, 0);
  EXPECT_EQ(b.v.displayInfo().area, (Rect16{MakePoint16(100, 50), MakePoint16(109, 54)}));
}

}  // namespace
