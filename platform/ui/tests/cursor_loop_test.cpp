/*
 * Checks the cursor scripts, the cursor state of the headless back end and its main loop. Scripts
 * are parsed into a set of pictures and a list of errors, and a parsed cursor is registered before
 * it is looked up by id. The loop runs actions that were queued beforehand, one after the other,
 * until the frame closes or the queue is empty. All of this works without a display.
 */
#include <gtest/gtest.h>

#include "platform/ui/cursor.h"
#include "platform/ui/frame.h"
#include "platform/ui/headless.h"

namespace plat {
namespace {

TEST(Cursors, ScriptGivesPicturesWithHotSpots) {
  CursorSet set = ParseCursors(R"(
; a comment
cursor 170 "small cross" hot=1,1
.X.
XoX
.*.
end
cursor 171 "dot" hot=0,0
*
end
)");
  ASSERT_TRUE(set.errors.empty()) << set.errors[0];
  ASSERT_EQ(set.cursors.size(), 2u);
  const CursorImage* c = set.Find(170);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "small cross");
  EXPECT_EQ(c->size, (Size{3, 3}));
  EXPECT_EQ(c->hotSpot, (Point{1, 1}));
  // At takes the column first, then the row: (1, 0) is the X in the middle of the top row and (1,
  // 2) the star below the centre.
  EXPECT_EQ(c->At(0, 0), CursorPixel::Clear);
  EXPECT_EQ(c->At(1, 0), CursorPixel::Black);
  EXPECT_EQ(c->At(1, 1), CursorPixel::White);
  EXPECT_EQ(c->At(1, 2), CursorPixel::Invert);
  EXPECT_EQ(set.Find(999), nullptr);
}

TEST(Cursors, BrokenScriptsAreReportedAndLeftOut) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Lines count from 1. Faults of a whole cursor, such as no rows, no end or a hot spot outside,
  // are given at its header line. With "XX" the columns are 0 and 1, so hot=2,0 lies outside.
  const Case cases[] = {
      {"cursor 170 \"a\" hot=0,0\nX.\nX\nend\n", "line 3: row width differs from the first row"},
      {"cursor 170 \"a\" hot=0,0\nX?\nend\n", "line 2: unknown pixel '?'"},
      {"cursor 170 \"a\" hot=2,0\nXX\nend\n", "line 1: hot spot outside the picture"},
      {"cursor 99 \"a\" hot=0,0\nX\nend\n", "line 1: cursor id below 100"},
      {"cursor 170 \"a\" hot=0,0\nX\nend\ncursor 170 \"b\" hot=0,0\nX\nend\n", "line 4: cursor id 170 repeated"},
      {"cursor 170 a hot=0,0\nX\nend\n", "line 1: malformed cursor header"},
      {"cursor 170 \"a\" hot=0,0\nend\n", "line 1: cursor has no rows"},
      {"cursor 170 \"a\" hot=0,0\nX\n", "line 1: cursor without end"},
      {"X\n", "line 1: expected a cursor header"},
  };
  for (const Case& c : cases) {
    CursorSet set = ParseCursors(c.script);
    // One fault gives one message: the rows and the end after a bad header must not add errors of
    // their own.
    ASSERT_EQ(set.errors.size(), 1u) << c.script;
    EXPECT_EQ(set.errors[0], c.error);
    // Only the first of two cursors with one id is kept.
    bool repeated = std::string(c.error).find("repeated") != std::string::npos;
    EXPECT_EQ(set.Find(170) != nullptr, repeated) << c.script;
  }
}

TEST(Cursors, ShapeAndNestedWaitCursorAreRecorded) {
  HeadlessUi ui;
  ScopedUiBackend use(ui);
  CursorSet set = ParseCursors("cursor 291 \"place\" hot=0,0\nX\nend\n");
  ui.RegisterCursor(set.cursors.at(0));
  ui.SetCursorShape(291);
  EXPECT_EQ(ui.cursorShape(), 291);
  EXPECT_NE(ui.FindCursor(291), nullptr);
  {
    // Wait cursors nest by the scope of their objects; the depth falls as each one is destroyed.
    WaitCursor outer;
    {
      WaitCursor inner;
      EXPECT_EQ(ui.waitDepth(), 2);
    }
    EXPECT_EQ(ui.waitDepth(), 1);
  }
  EXPECT_EQ(ui.waitDepth(), 0);
  EXPECT_EQ(ui.cursorShape(), 291);  // the shape comes back after the wait
}

TEST(MainLoop, RunsUntilTheFrameClosesWithModalDialogsInsideAndBarsUpdatedWhenIdle) {
  HeadlessUi ui;
  ScopedUiBackend use(ui);
  ResourceSet res = ParseResources(R"(
dialog 5 "Ask"
  button 1 "OK" default
end
toolbar 191 size=16,15
  button 100 "Save"
end
)");
  ASSERT_TRUE(res.errors.empty());
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Qx", Rect{0, 0, 640, 480}));
  frame.AddToolBar(res.toolBars.at(191), 59392, "Standard", DockSide::Top);
  bool canSave = false;
  frame.OnCommand(100, [] {});
  frame.OnUpdate(100, [&](CmdUI& u) { u.enabled = canSave; });

  int dialogResult = 0;
  int depthInDialog = 0;
  // Registered before the loop starts, since the dialog opens from a queued action and this
  // handler is what ends it.
  ui.OnModal(5, [&](Dialog& d) {
    depthInDialog = ui.loopDepth();
    d.EndDialog(kIdOk);
  });
  // This and the check that follows are separate actions because the tool bar is updated between
  // them, when the loop is idle.
  ui.QueueLoopAction([&] { canSave = true; });
  ui.QueueLoopAction([&] {
    EXPECT_TRUE(frame.FindBar(59392)->Find(100)->enabled);  // updated when the loop was idle
    Dialog d(res.dialogs.at(5));
    dialogResult = d.DoModal();
  });
  ui.QueueLoopAction([&] { frame.UserClose(); });
  bool ranOn = false;
  ui.QueueLoopAction([&] { ranOn = true; });
  // The result is 0 when the frame was closed, whereas the run below ends with -1.
  EXPECT_EQ(ui.RunMainLoop(frame), 0);
  EXPECT_EQ(dialogResult, kIdOk);
  EXPECT_EQ(depthInDialog, 1);
  EXPECT_FALSE(ranOn);  // nothing runs after the frame closed

  FrameWindow other;
  ASSERT_TRUE(other.Create("Other", Rect{0, 0, 100, 100}));
  // The action left over from the first run is still queued. It runs here, and then the queue is
  // empty with the frame still open.
  EXPECT_EQ(ui.RunMainLoop(other), -1);  // the input ran out with the frame open
  EXPECT_TRUE(ranOn);
}

}  // namespace
}  // namespace plat
