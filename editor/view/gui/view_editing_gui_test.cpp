// The editing script of the sample's main screen through real toolkit mouse and key events: band
// select, drag by (+20, +10), Ctrl-drag a copy, delete it, undo three times; the saved file is the
// original. Screenshots under the build folder (screenshots/view_editing_*.png).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "editor/res/command_ids.h"
#include "editor/view/gui/view_window_fixture.h"
#include "editor/view/view_dialogs.h"
#include "model/drawing_record.h"
#include "model/record_access.h"
#include "model/slot_table.h"
#include "platform/base/process.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

namespace fs = std::filesystem;
using plat::MouseMsg;

// The toolkit's key codes of Shift, Ctrl and Delete.
constexpr int WXK_DELETE = 127, WXK_SHIFT = 306, WXK_CONTROL = 308;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ViewEditingGui : public ViewWindowGui {
 protected:
  ViewEditingGui() : ViewWindowGui("MAIN") {}
  void SetUp() override {
    ViewWindowGui::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GetDocEnvironment().compile = false;
    GetDocEnvironment().saveScreenDialog = [this](const ScreenSaveRequest& req) {
      return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{savePath, "MAIN", req.comment, 0});
    };
  }
  std::string Save(const std::string& name) {
    fs::create_directories(QX_BINARY_DIR "/test-tmp/view_editing_gui");
    savePath = QX_BINARY_DIR "/test-tmp/view_editing_gui/" + name;
    EXPECT_EQ(doc.SaveScreen(), 1);
    return ReadAll(savePath);
  }
  // Press, wait until the click timer has run out, drag in two steps, release.
  void Drag(plat::Point a, plat::Point b, uint32_t mods = 0) {
    Mouse(MouseMsg::LButtonDown, a.x, a.y, mods | plat::mk::kLButton);
    ClickTimerRunsOut();
    Mouse(MouseMsg::Move, (a.x + b.x) / 2, (a.y + b.y) / 2, mods | plat::mk::kLButton);
    Mouse(MouseMsg::Move, b.x, b.y, mods | plat::mk::kLButton);
    Mouse(MouseMsg::LButtonUp, b.x, b.y, mods);
  }
  // Presses or releases Shift and Ctrl on the display's keyboard.
  static void HoldModifiers(bool down) {
    plat::ProcessId id;
    if (plat::SpawnProcess("/usr/bin/xdotool", {"xdotool", down ? "keydown" : "keyup", "shift", "ctrl"}, &id))
      plat::WaitProcess(id);
    plat::PumpWxEvents(3);
  }
  Rect16 Bounds(int i) {
    Rect16 r{};
    GetDrawingBounds(doc.content.drawings.slots[size_t(i)], r);
    return r;
  }

  std::string savePath;
};

TEST_F(ViewEditingGui, SampleMainScriptEndsWithTheOriginalFile) {
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile((fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE" / "MAIN.PAD").string()), 1);
  const std::string original = Save("original.PAD");
  ASSERT_TRUE(v.Create(child));
  v.SetupScreen(doc);
  v.Invalidate();
  Settle();
  const int drawings = doc.content.drawings.count;
  const Rect16 text0 = Bounds(4);

  // Band select with Shift and Ctrl held (every place of this screen lies on a drawing). The keys
  // are held on the display's keyboard too: the view reads the keyboard again when it gets the
  // focus, which under a window manager may come with the first click.
  HoldModifiers(true);
  Key(WXK_SHIFT, true);
  Key(WXK_CONTROL, true);
  Drag({30, 70}, {610, 105}, plat::mk::kShift | plat::mk::kControl);
  Key(WXK_CONTROL, false);
  Key(WXK_SHIFT, false);
  HoldModifiers(false);
  ASSERT_EQ(doc.CountSelected(), 2);
  EXPECT_TRUE(Screenshot("view_editing_selected"));

  Drag({60, 88}, {80, 98});
  Rect16 moved = text0;
  OffsetRect16(MakePoint16(20, 10), moved);
  EXPECT_EQ(Bounds(4), moved);

  // The outlines of a Ctrl drag in progress, then the copy.
  Key(WXK_CONTROL, true);
  Mouse(MouseMsg::LButtonDown, 80, 98, plat::mk::kLButton | plat::mk::kControl);
  ClickTimerRunsOut();
  Mouse(MouseMsg::Move, 80, 130, plat::mk::kLButton | plat::mk::kControl);
  Mouse(MouseMsg::Move, 80, 158, plat::mk::kLButton | plat::mk::kControl);
  EXPECT_TRUE(Screenshot("view_editing_dragging"));
  Mouse(MouseMsg::LButtonUp, 80, 158, plat::mk::kControl);
  Key(WXK_CONTROL, false);
  ASSERT_EQ(doc.content.drawings.count, drawings + 2);

  Key(WXK_DELETE, true);
  Key(WXK_DELETE, false);
  EXPECT_EQ(doc.content.drawings.count, drawings);
  for (int i = 0; i < 3; ++i) v.OnUndo();
  plat::PumpWxEvents(3);
  EXPECT_EQ(Bounds(4), text0);
  EXPECT_EQ(Save("after.PAD"), original);
}

// With the snap on (pitch 40), a selection pressed at a point of phase (20, 20) and dragged
// follows the real pointer on that point's grid: 40 dots to the right moves it 40 dots right and
// no further; pressed, held and released where it was pressed, it stays.
TEST_F(ViewEditingGui, ASnappedDragMovesAsFarAsThePointer) {
  GetViewEnvironment().settings.snapOn = 1;
  GetViewEnvironment().settings.snap = 40;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  doc.loaded = 1;
  doc.content.header.Create("", kFileScreen, kDataFileFormat, 640, 480, 0, 4, 20, 0, nullptr);
  RecordBytes line = MakeDrawingRecord(kDrawLine);
  SetRecRect(line, kDrawPoints, Rect16{MakePoint16(40, 140), MakePoint16(400, 140)});
  AppendDrawing(doc.content.drawings, line);
  ASSERT_TRUE(v.Create(child));
  v.SetupScreen(doc);
  v.Invalidate();
  Settle();
  ASSERT_TRUE(v.RunEditCommand(cmd::SelectAll));  // Edit > Select all
  ASSERT_EQ(doc.CountSelected(), 1);
  const Rect16 start = Bounds(0);

  // Pressed, held past the click time and released without a move of the pointer.
  Mouse(MouseMsg::LButtonDown, 220, 140, plat::mk::kLButton);
  ClickTimerRunsOut();
  Mouse(MouseMsg::Move, 220, 140, plat::mk::kLButton);
  Mouse(MouseMsg::LButtonUp, 220, 140);
  EXPECT_EQ(Bounds(0), start);

  Drag({220, 140}, {260, 140});
  Rect16 moved = start;
  OffsetRect16(MakePoint16(40, 0), moved);
  EXPECT_EQ(Bounds(0), moved);
  EXPECT_TRUE(Screenshot("view_editing_snapped_drag"));

  Drag({260, 140}, {300, 180});
  OffsetRect16(MakePoint16(40, 40), moved);
  EXPECT_EQ(Bounds(0), moved);
}

// "Property of scale" and "Property of polygon", shown modeless for their pictures.
TEST_F(ViewEditingGui, ScaleAndPolygonDialogs) {
  CDlgScaleProp scale(1);
  ASSERT_TRUE(scale.Create());
  plat::PumpWxEvents(10);
  EXPECT_TRUE(Screenshot(scale, "dialog_256"));
  scale.DestroyWindow();
  CDlgPolygonProp polygon;
  ASSERT_TRUE(polygon.Create());
  plat::PumpWxEvents(10);
  EXPECT_TRUE(Screenshot(polygon, "dialog_260"));
  polygon.DestroyWindow();
  plat::PumpWxEvents(2);
}

TEST_F(ViewEditingGui, ListBrowseDialog) {
  doc.kind = kDocScreen;
  ASSERT_EQ(doc.ReadDocumentFile((fs::path(QX_SOURCE_DIR) / "samples" / "SAMPLE" / "MAIN.PAD").string()), 1);
  doc.content.drawings.slots[4].flags |= kSlotSelectedBox;
  ScreenDisplayInfo info{};
  info.cellPitch = 20;
  CDlgListBrowse dlg(doc, info);
  ASSERT_TRUE(dlg.Create());
  plat::PumpWxEvents(10);
  EXPECT_TRUE(Screenshot(dlg, "dialog_254"));
  dlg.DestroyWindow();
  plat::PumpWxEvents(2);
}

}  // namespace
