// The editing view driven as a user drives it: scripted mouse and keys on the headless back end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/doc/qx_doc.h"
#include "editor/view/screen_view.h"
#include "editor/view/tests/view_test_support.h"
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
  EXPECT_EQ(v.EditState, 2u);
  EXPECT_EQ(ui.capture(), &v);
  Release(610, 105);
  Key(plat::vk::kControl, false);
  Key(plat::vk::kShift, false);
  EXPECT_EQ(v.EditState, 1u);
  EXPECT_EQ(ui.capture(), nullptr);
  EXPECT_EQ(doc.CountSelected(), 2);
  EXPECT_TRUE(doc.content.drawings.slots[4].flags & kSlotSelected);
  EXPECT_TRUE(doc.content.drawings.slots[5].flags & kSlotSelected);
  EXPECT_NE(view_test::Differences(Shown(), before, 0, 0), 0);  // the marks show

  // A drag that comes back to where it started draws its outlines and leaves the picture.
  const plat::Surface selected = Shown();
  Press(60, 88);
  EXPECT_EQ(v.EditState, 3u);
  Move(64, 90);  // within the click timer: nothing starts
  EXPECT_EQ(v.EditState, 3u);
  ui.Advance(150);
  Move(90, 120);
  EXPECT_EQ(v.EditState, 4u);
  EXPECT_NE(view_test::Differences(Shown(), selected, 0, 0), 0);  // the outlines show
  Move(60, 88);
  Release(60, 88);
  EXPECT_EQ(view_test::Differences(Shown(), selected, 0, 0), 0);
  EXPECT_EQ(DrawingBounds(doc, 4), text0);
  EXPECT_EQ(doc.CountSelected(), 2);

  // Drag by (+20, +10).
  Drag({60, 88}, {80, 98});
  EXPECT_EQ(v.EditState, 1u);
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
