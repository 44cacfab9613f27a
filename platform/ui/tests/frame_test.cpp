/*
 * Checks how a frame window routes commands and how its menus, accelerators, tool bars and status
 * bar follow the handlers. A command goes to the active target and the targets linked behind it,
 * then to the frame, then to the application; the first handler found runs. Update handlers are
 * found along the same path and decide whether an item is enabled, checked or renamed. The
 * resources come from one script that the tests share, and the handlers write to one log that
 * shows who ran and in what order.
 */
#include "platform/ui/frame.h"

#include <gtest/gtest.h>

#include "platform/ui/headless.h"

namespace plat {
namespace {

// Parsed once and shared; the tests change the frame's menu, never this set.
const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
menu 128
  popup "File(&F)"
    item 57600 "New(&N)"
    item 57603 "Save(&S)"
  end
  popup "Edit(&E)"
    item 57635 "Cut(&T)"
    item 57634 "Copy(&C)"
    separator
    item 57632 "Delete(&D)" grayed
    popup "More"
      item 40 "Deep"
    end
  end
end
accelerators 128
  key "S" 57603 ctrl
  key "x" 57635 ctrl
  key 0x2E 57632
  key 0x0D 41 alt
end
toolbar 191 size=16,15
  button 57600 "New"
  separator
  button 57635
  separator
  button 57634 "Copy"
end
)RES");
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors[0]);
  return set;
}

// The chain is view, document, frame, application. The view is linked to the document here but is
// not made active, so each test decides when the first two take part.
class Frame : public ::testing::Test {
 protected:
  Frame() {
    frame.SetMenu(Res().menus.at(128));
    frame.SetAccelerators(Res().accelerators.at(128));
    frame.SetNextTarget(&app);
    app.OnCommand(57600, [this] { log += "app-new "; });
    frame.OnCommand(57603, [this] { log += "frame-save "; });
    frame.OnCommand(57635, [this] { log += "frame-cut "; });
    view.OnCommand(57635, [this] { log += "view-cut "; });
    view.SetNextTarget(&document);
    document.OnCommand(57634, [this] { log += "doc-copy "; });
    document.OnUpdate(57634, [this](CmdUI& u) { u.enabled = canCopy; });
  }
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  FrameWindow frame;
  CommandTarget app, view, document;
  std::string log;
  bool canCopy = false;
};

TEST_F(Frame, CommandsGoToTheActiveViewFirstThenTheFrameAndApplication) {
  // Without an active target the cut command falls to the frame; once the view is active, the same
  // command stops at the view.
  frame.UserMenu(57635);
  frame.SetActiveTarget(&view);
  frame.UserMenu(57635);
  frame.UserMenu(57600);  // the view's chain does not know it: frame, then application
  frame.UserMenu(57634);  // disabled by the document's update handler
  canCopy = true;
  frame.UserMenu(57634);
  // False tells the caller that the whole chain was searched without a handler.
  EXPECT_FALSE(frame.RunCommand(99));  // nobody handles it
  // Copy was asked for twice but is logged once: the first call came while canCopy was false, and
  // a disabled command does not run.
  EXPECT_EQ(log, "frame-cut view-cut app-new doc-copy ");
}

TEST_F(Frame, OpenedMenusShowTheStateOfTheUpdateHandlers) {
  frame.SetActiveTarget(&view);
  MenuItem edit = frame.OpenedPopup(1);
  // The separator and the nested pop-up count as entries, so the indexes below are cut 0, copy 1,
  // separator 2, delete 3 and More 4.
  ASSERT_EQ(edit.items.size(), 5u);
  EXPECT_FALSE(edit.items[0].grayed);  // cut: handled
  EXPECT_TRUE(edit.items[1].grayed);   // copy: its handler says no
  EXPECT_TRUE(edit.items[3].grayed);   // delete: nobody handles it
  // Nested pop-ups are updated along with the one that opens.
  EXPECT_TRUE(edit.items[4].items[0].grayed);
  view.OnUpdate(57635, [](CmdUI& u) {
    u.checked = 1;
    u.text = "Cut out(&T)";
  });
  // The opened pop-up is a copy with the states of that moment, so it must be fetched again after
  // a handler changes.
  edit = frame.OpenedPopup(1);
  EXPECT_TRUE(edit.items[0].checked);
  EXPECT_EQ(edit.items[0].text, "Cut out(&T)");
  EXPECT_EQ(frame.menu()[1].items[0].text, "Cut(&T)");  // the menu itself keeps its text
  // A position past the last menu gives an empty item instead of failing.
  EXPECT_EQ(frame.OpenedPopup(7).items.size(), 0u);
}

TEST_F(Frame, MenuItemsCanBeRemovedByPosition) {
  // The path counts positions from 0: the second menu, then its fifth entry.
  MenuItem* more = frame.Popup({1, 4});
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->text, "More");
  EXPECT_EQ(frame.Popup({1, 0}), nullptr);  // an item, not a pop-up
  EXPECT_EQ(frame.Popup({5}), nullptr);
  MenuItem* edit = frame.Popup({1});
  // Removing the separator moves the later entries up: More goes from 4 to 3, and position 4 no
  // longer exists. The pointer taken above is not used after this.
  EXPECT_TRUE(frame.DeleteMenuItem(*edit, 2));
  EXPECT_FALSE(frame.DeleteMenuItem(*edit, 4));
  EXPECT_EQ(frame.menu()[1].items.size(), 4u);
  // The text is set by command id, and the search goes down into nested pop-ups.
  EXPECT_TRUE(frame.SetMenuItemText(40, "Deeper"));
  EXPECT_EQ(frame.menu()[1].items[3].items[0].text, "Deeper");
}

TEST_F(Frame, AcceleratorsRunEnabledCommandsAndSwallowTheirKeys) {
  // The modifiers must match exactly, so an extra Shift makes Ctrl+S a different key. The result
  // says whether the key was taken, not whether a command ran.
  struct Key {
    int vk;
    bool shift, ctrl, alt;
    bool used;
  } keys[] = {
      {'S', false, true, false, true},   // Ctrl+S: save
      {'X', false, true, false, true},   // Ctrl+X, written "x" in the table
      {'S', true, true, false, false},   // Ctrl+Shift+S: no such key
      {0x2E, false, false, false, true}, // Delete: nobody handles it, but the key is taken
      {'Q', false, false, true, false},  // Alt+Q: not ours
      {0x1B, false, false, false, false}, // Escape: the frame cancels nothing, the view gets it
  };
  for (const auto& k : keys) EXPECT_EQ(frame.UserFrameKey(k.vk, k.shift, k.ctrl, k.alt), k.used) << k.vk;
  EXPECT_EQ(log, "frame-save frame-cut ");
}

TEST_F(Frame, ToolBarsFollowTheUpdateHandlersAndHideButtons) {
  ToolBar& bar = frame.AddToolBar(Res().toolBars.at(191), 61223, "Control", DockSide::Right, false);
  // Three buttons and two separators. The cut button is at position 2 but has image 1, since
  // separators have no picture.
  ASSERT_EQ(bar.buttons.size(), 5u);
  EXPECT_EQ(bar.buttons[2].image, 1);  // images count buttons only
  EXPECT_EQ(bar.buttons[4].tip, "Copy");
  frame.UpdateToolBars();
  EXPECT_TRUE(frame.FindBar(61223)->buttons[0].enabled);
  // With no active target the document's handlers are out of reach, so copy stays disabled while
  // the application's New is enabled.
  EXPECT_FALSE(frame.FindBar(61223)->buttons[4].enabled);
  canCopy = true;
  frame.SetActiveTarget(&view);
  // Button states change in this call, not at the moment the target or canCopy changes.
  frame.UpdateToolBars();
  EXPECT_TRUE(frame.FindBar(61223)->buttons[4].enabled);
  frame.UserToolButton(57634);
  EXPECT_EQ(log, "doc-copy ");
  // Hiding the last button also hides the separator before it, which would otherwise end the bar;
  // the separator between the two shown buttons stays.
  EXPECT_TRUE(frame.HideButton(61223, 57634, true));
  EXPECT_TRUE(frame.FindBar(61223)->buttons[3].hidden);
  EXPECT_TRUE(frame.FindBar(61223)->buttons[4].hidden);
  EXPECT_FALSE(frame.FindBar(61223)->buttons[1].hidden);
  EXPECT_FALSE(frame.HideButton(61223, 99, false));
  // The bar was added hidden. Updating it and hiding buttons worked all the same and did not show
  // it.
  EXPECT_FALSE(frame.FindBar(61223)->visible);
  frame.ShowBar(61223, true);
  EXPECT_TRUE(frame.FindBar(61223)->visible);
}

TEST_F(Frame, StatusPanesHoldTextsAndWidths) {
  // Panes, widths and texts can be set before the frame's window is created.
  frame.CreateStatusBar({{"Ready", 0, kPaneStretch}, {"CAP", 30, 0}, {"", 4, kPaneNoBorders}, {"", 0, 0}});
  frame.SetPaneWidthForText(3, "99:99.");
  EXPECT_EQ(frame.panes()[3].width, ui.StatusTextWidth("99:99."));
  frame.SetPaneText(3, "12:34.");
  EXPECT_EQ(frame.PaneText(3), "12:34.");
  // Writing to a pane that does not exist is ignored, and reading it gives an empty text.
  frame.SetPaneText(9, "x");  // no such pane
  EXPECT_EQ(frame.PaneText(9), "");
  ASSERT_TRUE(frame.Create("Frame", Rect{0, 0, 640, 480}));
  EXPECT_TRUE(frame.created());
  frame.DestroyWindow();
  EXPECT_FALSE(frame.created());
}

TEST(FrameResources, BadBlocksAreReported) {
  ResourceSet set = ParseResources(R"RES(
accelerators 1
  key "S" 100 ctrl
  key "S" 101 ctrl
  key "ab" 102
  key 0x2E 0
end
toolbar 2 size=16
end
toolbar 3
  button 0
  knob 5
end
)RES");
  EXPECT_EQ(set.errors.size(), 6u);
  // One bad line drops its whole block: the first Ctrl+S entry is valid, yet table 1 is left out.
  EXPECT_EQ(set.accelerators.count(1), 0u);
  EXPECT_EQ(set.toolBars.size(), 0u);
}

}  // namespace
}  // namespace plat
