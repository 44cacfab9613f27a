// The drawing tools driven as a user drives them: scripted mouse and keys on the headless back end
// over an empty 640 x 480 screen at zoom 100 (a client pixel is a panel dot).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/drawing_defaults.h"
#include "editor/doc/qx_doc.h"
#include "editor/view/screen_view.h"
#include "editor/view/tests/view_test_support.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

struct DrawTools : view_test::ViewFixture {
  DrawTools() {
    GetViewEnvironment().settings.zoom = 100;
    GetDocEnvironment().drawingDefaults = &defaults;
    defaults.lineColor = 12;
    defaults.fillColor = 3;
    defaults.splineResolution = 8;
    std::strcpy(defaults.text, "AB");
    std::strcpy(defaults.bitmapName, "LOGO");
    std::strcpy(defaults.textureName, "BRICK");
    defaults.textureReamX = 2;
    defaults.textureReamY = 3;
    doc.kind = kDocScreen;
    doc.loaded = 1;
    doc.content.header.Create("", kFileScreen, kDataFileFormat, 640, 480, 0, 4, 20, 0, render_fixtures::kPanelColors16);
    v.Create(nullptr, plat::Size{680, 520});
    v.SetupScreen(doc);
    v.Flush();
    clean = Shown();
  }
  ~DrawTools() override { GetDocEnvironment() = DocEnvironment{}; }

  plat::Surface Shown() { return *ui.Shown(v); }
  int Changed() { return view_test::Differences(Shown(), clean, 0, 0); }
  // The pixels that a fresh paint of the document changes: rubber bands left on the screen, or
  // a new drawing not painted.
  int StaleOnScreen() {
    const plat::Surface before = Shown();
    v.Invalidate();
    v.Flush();
    return view_test::Differences(Shown(), before, 0, 0);
  }

  void Press(int x, int y) { v.UserMouse(MouseMsg::LButtonDown, {x, y}, plat::mk::kLButton); }
  void Release(int x, int y) { v.UserMouse(MouseMsg::LButtonUp, {x, y}, 0); }
  void Move(int x, int y) { v.UserMouse(MouseMsg::Move, {x, y}, 0); }
  void Cancel(int x, int y) { v.UserMouse(MouseMsg::RButtonUp, {x, y}, 0); }
  // A click as a user makes it: the mouse comes to the point, the button goes down and up (the
  // release falls inside the click timer and is ignored).
  void Click(int x, int y) {
    Move(x, y);
    Press(x, y);
    Release(x, y);
    ui.Advance(150);
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    v.UserMouse(MouseMsg::LButtonDblClk, {x, y}, plat::mk::kLButton);
    Release(x, y);
  }
  void Key(int vk, bool down) { v.UserKey(down, vk, 1, down ? 0 : plat::kf::kPrevious | plat::kf::kUp); }

  RecordView Last() const { return doc.content.drawings.slots[size_t(doc.content.drawings.count - 1)].record; }
  std::string LastMessage() const { return ui.boxes.shown().empty() ? std::string() : ui.boxes.last().box.text; }

  DrawingDefaults defaults{4};
  CQxDoc doc;
  CQxView v;
  plat::Surface clean;
};

std::vector<Point16> Points(RecordView r, size_t offset, int n) {
  std::vector<Point16> out;
  for (int i = 0; i < n; ++i) out.push_back(RecPt(r, offset + 4 * size_t(i)));
  return out;
}

// A click outside the view while a figure is half drawn (on the Draw bar's arrow beside it, say)
// is no point of the figure: nothing is made from the edge the press would be pulled to, the
// figure goes on, and the next click in the view finishes it.
TEST_F(DrawTools, AClickOutsideTheViewMakesNoPointOfTheFigure) {
  v.SetEditState(kEditRectTool);
  Click(50, 40);
  ASSERT_EQ(v.editState(), kEditRectCorner);
  const int count = doc.content.drawings.count;
  for (plat::Point outside : {plat::Point{-30, -40}, plat::Point{-5, 100}, plat::Point{700, 10}}) {
    Move(outside.x, outside.y);  // the rubber band follows to the edge
    Press(outside.x, outside.y);
    Release(outside.x, outside.y);
    ui.Advance(150);
    EXPECT_EQ(doc.content.drawings.count, count) << outside.x << "," << outside.y;
    EXPECT_EQ(v.editState(), kEditRectCorner);
  }
  Click(80, 90);
  ASSERT_EQ(doc.content.drawings.count, count + 1);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{50, 40}, {80, 90}}));
  EXPECT_EQ(v.editState(), kEditRectTool);
}

// Each tool from its state through a script of clicks: the record it adds, the tool state it
// returns to, and one undo entry that takes the figure away again.
TEST_F(DrawTools, EachToolBuildsItsRecord) {
  struct Case {
    const char* name;
    EditStateId state;
    std::function<void(DrawTools&)> script;
    uint16_t type;
    uint32_t size;
    size_t geometry;  // offset of the first point of the geometry
    std::vector<Point16> points;
  };
  const Case cases[] = {
      {"line", kEditLineTool,
       [](DrawTools& t) { t.Click(10, 10), t.Click(30, 12); }, 0x100, 40, 32, {{10, 10}, {30, 12}}},
      {"rectangle, corners ordered", kEditRectTool,
       [](DrawTools& t) { t.Click(50, 40), t.Click(20, 80); }, 0x110, 40, 32,
       {{20, 40}, {50, 80}}},
      {"ellipse, span made even", kEditEllipseTool,
       [](DrawTools& t) { t.Click(100, 100), t.Click(121, 111); }, 0x112, 40, 32,
       {{100, 100}, {120, 110}}},
      {"arc: box, start to the right, end below", kEditArcTool,
       [](DrawTools& t) { t.Click(100, 100), t.Click(140, 120), t.Click(200, 110), t.Click(120, 200); }, 0x102, 48,
       32, {{100, 100}, {140, 120}, {140, 110}, {120, 120}}},
      {"arc whose end is its start", kEditArcTool,
       [](DrawTools& t) { t.Click(100, 100), t.Click(140, 120), t.Click(120, 50), t.Click(120, 90); }, 0x102, 48, 32,
       {{100, 100}, {140, 120}, {120, 100}, {120, 100}}},
      {"continuous line ended by a double click", kEditPolylineTool,
       [](DrawTools& t) { t.Click(10, 10), t.Click(50, 10), t.Click(50, 50), t.DoubleClick(10, 50); }, 0x101, 48, 32,
       {{10, 10}, {50, 10}, {50, 50}, {10, 50}}},
      {"continuous line ended on its last point", kEditPolylineTool,
       [](DrawTools& t) { t.Click(10, 10), t.Click(50, 10), t.Click(50, 10); }, 0x101, 40, 32, {{10, 10}, {50, 10}}},
      {"continuous line of one point", kEditPolylineTool,
       [](DrawTools& t) { t.DoubleClick(30, 30); }, 0x101, 36, 32, {{30, 30}}},
      {"spline", kEditSplineTool,
       [](DrawTools& t) { t.Click(10, 100), t.Click(60, 150), t.Click(110, 100), t.DoubleClick(160, 150); }, 0x103,
       48, 32, {{10, 100}, {60, 150}, {110, 100}, {160, 150}}},
      {"parallelogram", kEditParallelogramTool,
       [](DrawTools& t) { t.Click(10, 200), t.Click(60, 200), t.Click(80, 240); }, 0x111, 44,
       32, {{10, 200}, {80, 240}, {60, 200}}},
      {"fill seed where the cross stands", kEditFillTool,
       [](DrawTools& t) { t.Click(300, 300), t.Move(310, 305), t.Move(300, 300), t.Press(300, 300); }, 0x120, 36, 32,
       {{300, 300}}},
      {"text", kEditTextTool, [](DrawTools& t) { t.Click(200, 20), t.Click(210, 30); }, 0x130, 39, kTextAnchor,
       {{210, 30}, {225, 45}}},
      {"bitmap of the member's size", kEditBitmapTool,
       [](DrawTools& t) { t.Click(100, 100), t.Click(120, 130); }, 0x140, 34,
       kBitmapBox, {{120, 130}, {151, 161}}},
      {"bitmap kept inside the screen", kEditBitmapTool,
       [](DrawTools& t) { t.Click(100, 100), t.Click(630, 470); }, 0x140, 34,
       kBitmapBox, {{608, 448}, {639, 479}}},
      {"texture: one tile", kEditTextureTool,
       [](DrawTools& t) { t.Click(100, 100), t.Click(40, 60); }, 0x150, 42, kTextureBox,
       {{40, 60}, {71, 75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = doc.content.drawings.count;
    v.SetEditState(c.state);
    c.script(*this);
    ASSERT_EQ(doc.content.drawings.count, before + 1);
    const RecordView r = Last();
    EXPECT_EQ(RecType(r), c.type);
    EXPECT_EQ(r.size(), c.size);
    EXPECT_EQ(Points(r, c.geometry, int(c.points.size())), c.points);
    EXPECT_EQ(v.editState(), c.state);
    EXPECT_EQ(ui.capture(), nullptr);
    EXPECT_EQ(StaleOnScreen(), 0);
    EXPECT_EQ(ui.beeps(), 0);
    if (c.type < 0x130) {
      EXPECT_EQ(RecU16(r, kDrawPenColor), 12);  // the defaults' attributes
    }
    EXPECT_EQ(doc.modified, 1u);
    EXPECT_EQ(doc.undo.At(0).kind, uint32_t(kUndoAddDrawing));
    v.SetEditState(kEditSelect);
  }
  const RecordView text = doc.content.drawings.slots[11].record;
  EXPECT_EQ(RecText(text, kTextChars, 3), "AB");
  const RecordView texture = doc.content.drawings.slots[14].record;
  EXPECT_EQ(RecU16(texture, kTextureReamX), 2);
  EXPECT_EQ(RecU16(texture, kTextureReamY), 3);
  EXPECT_EQ(RecText(texture, kTextureName, 10), "BRICK");
  // Undo takes the figures away one by one.
  const int all = doc.content.drawings.count;
  ASSERT_TRUE(v.CanUndo());
  v.OnUndo();
  EXPECT_EQ(doc.content.drawings.count, all - 1);
}

// What the tools build is what a saved screen holds: drawn, saved and read back, every record
// comes back as it was.
TEST_F(DrawTools, TheFiguresSurviveSavingTheScreen) {
  const std::string path = std::string(QX_TEST_TMP) + "/DRAWN.PAD";
  fs::create_directories(QX_TEST_TMP);
  GetDocEnvironment().compile = false;
  GetDocEnvironment().saveScreenDialog = [&](const ScreenSaveRequest& req) {
    return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{path, "DRAWN", req.comment, 0});
  };
  const std::vector<std::pair<EditStateId, std::vector<plat::Point>>> scripts = {
      {kEditRectTool, {{20, 20}, {200, 120}}},
      {kEditPolylineTool, {{20, 200}, {120, 260}, {220, 200}, {220, 200}}},
      {kEditSplineTool, {{20, 300}, {80, 360}, {140, 300}, {140, 300}}},
      {kEditArcTool, {{300, 20}, {400, 100}, {420, 60}, {350, 120}}},
      {kEditParallelogramTool, {{300, 200}, {360, 200}, {380, 240}}},
      {kEditEllipseTool, {{450, 200}, {520, 260}}},
      {kEditTextTool, {{300, 400}, {300, 400}}},
      {kEditBitmapTool, {{500, 20}, {500, 20}}},
      {kEditTextureTool, {{500, 300}, {500, 300}}},
      {kEditFillTool, {{600, 470}, {600, 470}}},
      {kEditLineTool, {{10, 470}, {300, 470}}},
  };
  for (const auto& [tool, clicks] : scripts) {
    v.SetEditState(tool);
    for (const plat::Point& p : clicks) Click(p.x, p.y);
    v.SetEditState(kEditSelect);
  }
  ASSERT_EQ(doc.content.drawings.count, int(scripts.size()));
  ASSERT_EQ(doc.SaveScreen(), 1);
  CQxDoc back;
  back.kind = kDocScreen;
  ASSERT_EQ(back.ReadDocumentFile(path), 1);
  ASSERT_EQ(back.content.drawings.count, doc.content.drawings.count);
  for (int i = 0; i < doc.content.drawings.count; ++i) {
    SCOPED_TRACE(i);
    RecordBytes drawn = doc.content.drawings.slots[size_t(i)].record;
    SetRecU32(drawn, 4, uint32_t(drawn.size() - 8));  // the stored length is always written
    EXPECT_EQ(back.content.drawings.slots[size_t(i)].record, drawn);
  }
}

TEST_F(DrawTools, ShiftAndCtrlConstrainTheFigure) {
  // Shift keeps a line horizontal or vertical.
  v.SetEditState(kEditLineTool);
  Click(10, 10);
  Key(plat::vk::kShift, true);
  Move(30, 12);
  Press(30, 12);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{10, 10}, {30, 10}}));
  Click(10, 10);
  Move(12, 30);
  Press(12, 30);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{10, 10}, {10, 30}}));
  // Shift makes a square of the larger extent.
  v.SetEditState(kEditRectTool);
  Click(10, 10);
  Move(40, 20);
  Press(40, 20);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{10, 10}, {40, 40}}));
  Key(plat::vk::kShift, false);

  // Ctrl centres the ellipse on the press point; a drag draws it.
  v.SetEditState(kEditEllipseTool);
  Key(plat::vk::kControl, true);
  Press(100, 100);
  ui.Advance(150);
  Move(110, 105);
  Move(120, 110);
  Release(120, 110);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{80, 90}, {120, 110}}));
  Key(plat::vk::kControl, false);
  Press(100, 100);
  ui.Advance(150);
  Move(120, 110);
  Release(120, 110);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{100, 100}, {120, 110}}));

  // Ctrl pressed while the ellipse is drawn shows the centred box at once; released, the
  // plain box again; the screen is clean after the cancel.
  Press(200, 200);
  ui.Advance(150);
  Move(220, 210);
  const plat::Surface plain = Shown();
  Key(plat::vk::kControl, true);
  EXPECT_NE(view_test::Differences(Shown(), plain, 0, 0), 0);
  Key(plat::vk::kControl, false);
  EXPECT_EQ(view_test::Differences(Shown(), plain, 0, 0), 0);
  Key(plat::vk::kEscape, true);
  EXPECT_EQ(v.editState(), kEditEllipseTool);
  EXPECT_EQ(StaleOnScreen(), 0);
  Key(plat::vk::kEscape, true);
  EXPECT_EQ(v.editState(), kEditSelect);
}

// A press and release 3 dots apart, or a release before the click timer ran out, leaves the
// figure in progress; a release away from the press after the timer ends it.
TEST_F(DrawTools, ReleasesFollowTheClickTimerRule) {
  v.SetEditState(kEditLineTool);
  Press(100, 100);
  Move(110, 100);
  Release(110, 100);  // 10 dots away but within the timer
  EXPECT_EQ(v.editState(), kEditLineEnd);
  ui.Advance(150);
  Move(103, 102);
  Release(103, 102);  // after the timer but within 4 dots
  EXPECT_EQ(v.editState(), kEditLineEnd);
  Move(110, 100);
  Release(110, 100);
  EXPECT_EQ(v.editState(), kEditLineTool);
  ASSERT_EQ(doc.content.drawings.count, 1);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{100, 100}, {110, 100}}));

  // Enter twice without moving: a line whose ends are the same dot.
  Move(50, 50);
  Key(plat::vk::kReturn, true);
  Key(plat::vk::kReturn, true);
  ASSERT_EQ(doc.content.drawings.count, 2);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{50, 50}, {50, 50}}));

  // With no timer to be had, releases are judged by distance alone (E238 is shown).
  ui.SetTimerCapacity(0);
  Press(200, 200);
  EXPECT_NE(LastMessage().find("E238"), std::string::npos);
  Move(220, 200);
  Release(220, 200);
  EXPECT_EQ(v.editState(), kEditLineTool);
  EXPECT_EQ(doc.content.drawings.count, 3);
}

// The arrow keys move the cursor one pixel and the rubber line follows; Enter is the press.
TEST_F(DrawTools, ArrowKeysAndEnterDrawALine) {
  v.SetEditState(kEditLineTool);
  Click(100, 100);
  Move(110, 100);
  Key(plat::vk::kRight, true);
  Key(plat::vk::kRight, true);
  Key(plat::vk::kDown, true);
  EXPECT_EQ(v.tools().drawing.points()[1], MakePoint16(112, 101));
  Key(plat::vk::kReturn, true);
  ASSERT_EQ(doc.content.drawings.count, 1);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{100, 100}, {112, 101}}));
  EXPECT_EQ(StaleOnScreen(), 0);
}

// Degenerate figures sound the beep and keep the rubber band and the state.
TEST_F(DrawTools, DegenerateFiguresAreRefused) {
  struct Case {
    const char* name;
    EditStateId tool, refusedIn;
    std::function<void(DrawTools&)> script;
  };
  const Case cases[] = {
      {"rectangle without width", kEditRectTool, kEditRectCorner,
       [](DrawTools& t) { t.Click(50, 50), t.Click(50, 80); }},
      {"ellipse without height", kEditEllipseTool, kEditEllipseBox,
       [](DrawTools& t) { t.Click(50, 50), t.Click(90, 50); }},
      {"arc of a zero radius", kEditArcTool, kEditArcBox, [](DrawTools& t) { t.Click(50, 50), t.Click(51, 80); }},
      {"continuous line's second point on the first", kEditPolylineTool, kEditPolylineSecond,
       [](DrawTools& t) { t.Click(50, 50), t.Click(50, 50); }},
      {"spline's second point on the first", kEditSplineTool, kEditSplineSecond,
       [](DrawTools& t) { t.Click(50, 50), t.Click(50, 50); }},
      {"parallelogram's side of no length", kEditParallelogramTool, kEditParallelogramSide,
       [](DrawTools& t) { t.Click(50, 50), t.Click(50, 50); }},
  };
  int beeps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.SetEditState(c.tool);
    c.script(*this);
    // (A release away from the press is a second press: it may beep once more.)
    EXPECT_GT(ui.beeps(), beeps);
    beeps = ui.beeps();
    EXPECT_EQ(v.editState(), c.refusedIn);
    EXPECT_EQ(ui.capture(), nullptr);  // between the clicks the pointer is free
    EXPECT_EQ(doc.content.drawings.count, 0);
    if (c.tool == kEditRectTool || c.tool == kEditEllipseTool || c.tool == kEditArcTool) {
      EXPECT_NE(Changed(), 0) << "the rubber band stays";
    }
    Cancel(50, 50);
    EXPECT_EQ(v.editState(), c.tool);
    EXPECT_EQ(ui.capture(), nullptr);
    EXPECT_EQ(Changed(), 0);
    Cancel(50, 50);
    EXPECT_EQ(v.editState(), kEditSelect);
  }
  // A refused rectangle ends at a valid second corner.
  v.SetEditState(kEditRectTool);
  Click(50, 50);
  Click(50, 80);
  Click(70, 80);
  ASSERT_EQ(doc.content.drawings.count, 1);
  EXPECT_EQ(Points(Last(), 32, 2), (std::vector<Point16>{{50, 50}, {70, 80}}));
}

TEST_F(DrawTools, AContinuousLineHoldsFiftyPoints) {
  v.SetEditState(kEditPolylineTool);
  for (int i = 0; i < 50; ++i) Click(10 + 12 * i, i % 2 ? 19 : 10);
  Click(300, 400);  // a 51st point is not taken
  Move(310, 410);
  Press(310, 410);
  EXPECT_EQ(v.editState(), kEditPolylineMore);
  v.UserMouse(MouseMsg::LButtonDblClk, {310, 410}, plat::mk::kLButton);
  ASSERT_EQ(doc.content.drawings.count, 1);
  EXPECT_EQ(RecU16(Last(), kDrawCount), 50);
  EXPECT_EQ(Last().size(), 32u + 4 * 50);
  EXPECT_EQ(RecPt(Last(), 32 + 4 * 49), MakePoint16(598, 19));
  EXPECT_EQ(StaleOnScreen(), 0);
}

TEST_F(DrawTools, ASplineNeedsThreePoints) {
  v.SetEditState(kEditSplineTool);
  Click(10, 100);
  Click(60, 150);
  EXPECT_EQ(v.editState(), kEditSplineMore);
  // A double click on the second point: two fixed points are not a spline.
  DoubleClick(60, 150);
  EXPECT_EQ(v.editState(), kEditSplineMore);
  EXPECT_EQ(doc.content.drawings.count, 0);
  // A press on the last fixed point does not end it either; a third point does.
  Press(60, 150);
  EXPECT_EQ(v.editState(), kEditSplineMore);
  Click(110, 100);
  Click(110, 100);
  EXPECT_EQ(v.editState(), kEditSplineTool);
  ASSERT_EQ(doc.content.drawings.count, 1);
  EXPECT_EQ(Points(Last(), 32, 3), (std::vector<Point16>{{10, 100}, {60, 150}, {110, 100}}));
  EXPECT_EQ(RecU16(Last(), kDrawResolution), 8);
  EXPECT_EQ(StaleOnScreen(), 0);
}

// Esc or a right click at every step of every tool erases what the step shows and returns to the
// tool; nothing is created.
TEST_F(DrawTools, CancelAtEveryStepLeavesTheScreenClean) {
  struct Case {
    EditStateId tool;
    std::vector<plat::Point> clicks;
  };
  const Case cases[] = {
      {kEditLineTool, {{10, 10}}},
      {kEditArcTool, {{100, 100}}},
      {kEditArcTool, {{100, 100}, {140, 120}}},
      {kEditArcTool, {{100, 100}, {140, 120}, {200, 110}}},
      {kEditPolylineTool, {{10, 10}}},
      {kEditPolylineTool, {{10, 10}, {50, 10}, {50, 50}}},
      {kEditSplineTool, {{10, 100}}},
      {kEditSplineTool, {{10, 100}, {60, 150}, {110, 100}}},
      {kEditRectTool, {{50, 40}}},
      {kEditParallelogramTool, {{10, 200}}},
      {kEditParallelogramTool, {{10, 200}, {60, 200}}},
      {kEditEllipseTool, {{100, 100}}},
      {kEditFillTool, {{300, 300}}},
      {kEditTextTool, {{200, 20}}},
      {kEditBitmapTool, {{100, 100}}},
      {kEditTextureTool, {{100, 100}}},
  };
  bool useEsc = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << ", " << c.clicks.size() << " clicks");
    v.SetEditState(c.tool);
    for (const plat::Point& p : c.clicks) Click(p.x, p.y);
    Move(150, 90);
    EXPECT_NE(v.editState(), c.tool);
    EXPECT_NE(Changed(), 0);
    if (useEsc)
      Key(plat::vk::kEscape, true);
    else
      Cancel(150, 90);
    useEsc = !useEsc;
    EXPECT_EQ(v.editState(), c.tool);
    EXPECT_EQ(ui.capture(), nullptr);
    EXPECT_EQ(Changed(), 0);
    EXPECT_EQ(doc.content.drawings.count, 0);
    v.SetEditState(kEditSelect);
  }
  EXPECT_TRUE(doc.undo.Empty());
}

// The pointer is held inside the view only while the button is down: between the clicks of a
// figure it is free, and picking the arrow or another tool there (on the Draw bar, in a menu)
// abandons the figure as Esc does: nothing is made, nothing is recorded for undo, no band stays;
// the arrow ends the tool and closes its attribute panel, another tool takes over.
TEST_F(DrawTools, PickingAToolBetweenTheClicksAbandonsTheFigure) {
  int closed = 0;
  std::vector<uint16_t> shown;
  GetViewEnvironment().closeDrawingAttributePanel = [&] { ++closed; };
  GetViewEnvironment().showDrawingAttributePanel = [&](uint16_t t, const ColorRef*, int) { shown.push_back(t); };
  struct Case {
    EditStateId tool;
    std::vector<plat::Point> clicks;
    EditStateId picked;
  };
  const Case cases[] = {
      {kEditRectTool, {{50, 40}}, kEditSelect},
      {kEditRectTool, {{50, 40}}, kEditLineTool},
      {kEditLineTool, {{10, 10}}, kEditSelect},
      {kEditArcTool, {{100, 100}, {140, 120}, {200, 110}}, kEditSelect},
      {kEditPolylineTool, {{10, 10}, {50, 10}, {50, 50}}, kEditSelect},
      {kEditSplineTool, {{10, 100}, {60, 150}, {110, 100}}, kEditEllipseTool},
      {kEditParallelogramTool, {{10, 200}, {60, 200}}, kEditSelect},
      {kEditEllipseTool, {{100, 100}}, kEditSelect},
      {kEditFillTool, {{300, 300}}, kEditSelect},
      {kEditTextTool, {{200, 20}}, kEditSelect},
      {kEditBitmapTool, {{100, 100}}, kEditSelect},
      {kEditTextureTool, {{100, 100}}, kEditSelect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << ", " << c.clicks.size() << " clicks, then " << c.picked);
    v.SetEditState(c.tool);
    for (const plat::Point& p : c.clicks) Click(p.x, p.y);
    Move(150, 90);
    ASSERT_NE(v.editState(), c.tool);
    EXPECT_EQ(ui.capture(), nullptr);
    EXPECT_FALSE(ui.cursorClip().has_value());
    const int closedBefore = closed;
    shown.clear();
    v.SetEditState(c.picked);
    v.Flush();
    EXPECT_EQ(v.editState(), c.picked);
    EXPECT_EQ(doc.content.drawings.count, 0);
    EXPECT_EQ(Changed(), 0) << "the band is gone";
    if (c.picked == kEditSelect) {
      EXPECT_EQ(closed, closedBefore + 1) << "the panel closes";
    } else {
      EXPECT_EQ(shown, std::vector<uint16_t>{StateToDrawingType(c.picked)}) << "the panel shows the new tool";
    }
    v.SetEditState(kEditSelect);
  }
  EXPECT_TRUE(doc.undo.Empty());

  v.SetEditState(kEditRectTool);
  Move(50, 40);
  Press(50, 40);
  EXPECT_EQ(ui.capture(), &v);
  ASSERT_TRUE(ui.cursorClip().has_value());
  EXPECT_EQ(ui.cursorClip()->Width(), v.clientSize().cx);
  Release(50, 40);
  ui.Advance(150);
  ASSERT_EQ(v.editState(), kEditRectCorner);
  EXPECT_EQ(ui.capture(), nullptr);
  EXPECT_FALSE(ui.cursorClip().has_value());
  Click(60, 60);
  EXPECT_EQ(doc.content.drawings.count, 1);
  EXPECT_FALSE(ui.cursorClip().has_value());
  // A further press of a figure that goes on holds the pointer again until its release.
  v.SetEditState(kEditPolylineTool);
  Click(10, 10);
  Move(50, 10);
  Press(50, 10);
  EXPECT_EQ(ui.capture(), &v);
  EXPECT_TRUE(ui.cursorClip().has_value());
  Release(50, 10);
  EXPECT_EQ(v.editState(), kEditPolylineMore);
  EXPECT_EQ(ui.capture(), nullptr);
  EXPECT_FALSE(ui.cursorClip().has_value());
  Cancel(50, 10);

  GetViewEnvironment().closeDrawingAttributePanel = nullptr;
  GetViewEnvironment().showDrawingAttributePanel = nullptr;
}

// A library folder of the test's own: members that are missing, damaged or too large.
struct DrawToolMembers : DrawTools {
  DrawToolMembers() {
    const fs::path dir = fs::path(QX_TEST_TMP) / "draw_tools_members";
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& bytes) {
      const std::string path = (dir / name).string();
      std::ofstream(path, std::ios::binary) << bytes;
      return path;
    };
    // A bitmap's file header and information header only: the size is all the tool reads.
    auto bmp = [](uint32_t w, uint32_t h) {
      std::string b(54, '\0');
      b[0] = 'B', b[1] = 'M';
      for (int i = 0; i < 4; ++i) b[size_t(18 + i)] = char(w >> (8 * i)), b[size_t(22 + i)] = char(h >> (8 * i));
      return b;
    };
    list.members = {{"BAD", write("BAD.BMP", "not a bitmap")},
                    {"GONE", (dir / "GONE.BMP").string()},
                    {"WIDE", write("WIDE.BMP", bmp(641, 10))},
                    {"FLAT", write("FLAT.BMP", bmp(10, 0))}};
    textureList.members = {{"BAD", write("BAD.TEX", "not a texture")},
                           {"GONE", (dir / "GONE.TEX").string()},
                           {"BRICK", textures.members[0].path}};
    v.displayInfo().bitmapMembers = &list;
    v.displayInfo().textureMembers = &textureList;
  }
  LibraryMemberList list, textureList;
};

TEST_F(DrawToolMembers, LibraryMemberProblemsKeepTheToolState) {
  struct Case {
    EditStateId tool;
    const char* name;
    std::string headline;
    std::string more;  // another part of the box's text
  };
  const std::string e245 = "E245: Cannot refer file to library.";
  const Case cases[] = {
      {kEditBitmapTool, "", "E225: Name of bitmap is not inputted.", "Explanation: input bitmap name"},
      {kEditBitmapTool, "NOSUCH", "E225: Name of bitmap is not inputted.", ""},
      {kEditBitmapTool, "GONE", e245, "GONE.BMP"},
      {kEditBitmapTool, "BAD", "E224: Bitmap file invalid.", "BAD.BMP"},
      {kEditBitmapTool, "WIDE", "E215: Cannot be arranged because size out of side.", "size of element exceeds"},
      {kEditBitmapTool, "FLAT", "E215: Cannot be arranged because size out of side.", ""},
      {kEditTextureTool, "", "E227: Name of texture is not inputted.", "input texture name"},
      {kEditTextureTool, "GONE", e245, "GONE.TEX"},
      {kEditTextureTool, "BAD", "E226: Texture file invalid.", "BAD.TEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(c.tool == kEditBitmapTool ? defaults.bitmapName : defaults.textureName, c.name);
    v.SetEditState(c.tool);
    const size_t shown = ui.boxes.shown().size();
    Click(100, 100);
    ASSERT_GT(ui.boxes.shown().size(), shown);  // (a damaged data file also shows its reader's E006)
    EXPECT_EQ(LastMessage().rfind(c.headline, 0), 0u) << LastMessage();
    EXPECT_NE(LastMessage().find(c.more), std::string::npos) << LastMessage();
    EXPECT_EQ(v.editState(), c.tool);
    EXPECT_EQ(ui.capture(), nullptr);
    EXPECT_EQ(Changed(), 0);
    v.SetEditState(kEditSelect);
  }
  // An empty text: E223 on the first press, no rubber band.
  defaults.text[0] = 0;
  v.SetEditState(kEditTextTool);
  Click(100, 100);
  EXPECT_EQ(LastMessage(),
            "E223: Text is not inputted.\n\nExplanation: input character into attribute dialog. press attribute button of "
            "drawing toolbar if attribute dialog is not showed.");
  EXPECT_EQ(v.editState(), kEditTextTool);
  EXPECT_EQ(Changed(), 0);
  EXPECT_EQ(doc.content.drawings.count, 0);
}

// On a first-generation panel a texture becomes the drawings of its file, selected, as one step
// that one undo takes back.
TEST_F(DrawToolMembers, AFirstGenerationTextureIsSpreadIntoDrawings) {
  GetViewEnvironment().isPanelCode200to399 = [] { return true; };
  DrawingListData tex;
  ASSERT_EQ(LoadTextureFile(textures.members[0].path, tex), 1);
  ASSERT_GT(tex.drawings.count, 0);
  v.SetEditState(kEditTextureTool);
  Click(100, 100);
  Click(40, 60);
  EXPECT_EQ(v.editState(), kEditTextureTool);
  ASSERT_EQ(doc.content.drawings.count, tex.drawings.count);
  EXPECT_EQ(LastMessage(), "Texture is spreaded to screen.");
  for (int i = 0; i < tex.drawings.count; ++i) {
    const ElementSlot& s = doc.content.drawings.slots[size_t(i)];
    EXPECT_TRUE(s.flags & kSlotSelected);
    RecordBytes moved = tex.drawings.slots[size_t(i)].record;
    MoveDrawingRecord(moved, MakePoint16(40, 60));
    EXPECT_EQ(s.record, moved);
  }
  EXPECT_EQ(doc.undo.At(0).kind, uint32_t(kUndoPaste));
  EXPECT_EQ(doc.modified, 1u);
  v.SetEditState(kEditSelect);
  ASSERT_TRUE(v.CanUndo());
  v.OnUndo();
  EXPECT_EQ(doc.content.drawings.count, 0);

  // A name that left the library and a file that left the disk: nothing is spread.
  std::strcpy(defaults.textureName, "BRICK");
  v.SetEditState(kEditTextureTool);
  Click(100, 100);
  std::strcpy(defaults.textureName, "NOSUCH");
  Click(40, 60);
  EXPECT_EQ(LastMessage().rfind("E232: Data not exist in library.", 0), 0u);
  EXPECT_EQ(v.editState(), kEditTextureTool);
  EXPECT_EQ(doc.content.drawings.count, 0);
}

// A full drawing table: E206, nothing added and no undo entry.
TEST_F(DrawTools, AFullTableRefusesTheFigure) {
  const RecordBytes line = MakeDrawingRecord(kDrawLine);
  while (doc.content.drawings.count < DrawingTable::kCapacity) AppendDrawing(doc.content.drawings, line);
  v.SetEditState(kEditLineTool);
  Click(10, 10);
  Click(30, 30);
  EXPECT_EQ(LastMessage(), "E206: Cannot be created or saved. exceeds the max.");
  EXPECT_EQ(doc.content.drawings.count, DrawingTable::kCapacity);
  EXPECT_TRUE(doc.undo.Empty());
  EXPECT_EQ(v.editState(), kEditLineTool);
}

}  // namespace
