// Opens every dialog of the editor built so far in real windows and saves a screenshot of each
// under the build folder (screenshots/dialog_<template>.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "platform/ui/frame.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/xdo.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  }
  // Shows the dialog modeless, saves its picture and closes it.
  void Shoot(plat::Dialog& d, const std::function<void()>& prepare = {}, const std::string& suffix = "") {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare();
    plat::PumpWxEvents(10);
    std::string path = QX_BINARY_DIR "/screenshots/dialog_" + std::to_string(d.templateId()) + suffix + ".png";
    std::filesystem::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(d, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    d.DestroyWindow();
  }
};

// The application's icon lists for "Select icon": twenty coloured squares in each size, handed
// to the pickers for the life of the object.
class AppIcons {
 public:
  AppIcons() {
    auto icon = [](int size, int i) {
      plat::Surface s(size, size, plat::Rgb(255, 255, 255));
      for (int y = 2; y < size - 2; ++y)
        for (int x = 2; x < size - 2; ++x) s.Set(x, y, plat::Rgb(40 * (i % 6), 120, 255 - 20 * i));
      return s;
    };
    for (int i = 0; i < 20; ++i) {
      small_.images.push_back(icon(16, i));
      big_.images.push_back(icon(32, i));
    }
    SetAppIconLists(&small_, &big_);
  }
  ~AppIcons() { SetAppIconLists(nullptr, nullptr); }
  AppIcons(const AppIcons&) = delete;
  AppIcons& operator=(const AppIcons&) = delete;

 private:
  plat::ImageList small_{{16, 16}, {}}, big_{{32, 32}, {}};
};

TEST_F(Dialogs, SelectIcon) {
  AppIcons icons;
  CDlgSelectIcon d;
  Shoot(d);
  // Big icons: rows of eight, wider than the list, which scrolls to the last place.
  CDlgSelectIcon large;
  Shoot(large, [&] { large.UserClick(ctl::SelectIcon::BigIcons); }, "_big");
}

TEST_F(Dialogs, Browse) {
  CDlgBrowse d(0, 0, 0, {"x1", "x2", "x4", "x8", "x16", "Half"});
  Shoot(d, [&] { d.Item(ctl::Browse::List).SetCurSel(1); });
}

// Return in a picker's list with nothing chosen leaves the picker open and the keyboard in the
// list: End and the arrows go on choosing rows there. Real keys, as a user types them.
TEST_F(Dialogs, ReturnWithNothingChosenLeavesTheKeysInThePickersList) {
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  AppIcons icons;
  struct Case {
    std::unique_ptr<plat::Dialog> dialog;
    const char* title;
    plat::CtrlId list;
    const char* arrow;  // an arrow key that steps back from the last row
  };
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back("T" + std::to_string(i));
  Case cases[] = {
      {std::make_unique<CDlgBrowse>(0, 0, 0, texts), "Browse", ctl::Browse::List, "Up"},
      {std::make_unique<CDlgSelectIcon>(), "Select icon", ctl::SelectIcon::Icons, "Left"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    plat::Dialog& d = *c.dialog;
    ASSERT_TRUE(d.Create());
    plat::Control& list = d.Item(c.list);
    const int rows = c.list == ctl::Browse::List ? list.count() : list.rowCount();
    auto chosen = [&] { return c.list == ctl::Browse::List ? list.curSel() : list.NextSelected(); };
    plat::PumpWxEvents(5);
    ASSERT_EQ(plat::ActivateShownWindow(c.title), 0);
    plat::PumpWxEvents(5);
    ASSERT_EQ(d.focus(), c.list);
    ASSERT_EQ(chosen(), -1);
    EXPECT_EQ(plat::Xdotool({"key", "--clearmodifiers", "Return"}), 0);
    plat::PumpWxEvents(5);
    EXPECT_TRUE(d.IsOpen()) << "OK with nothing chosen closed the picker";
    EXPECT_EQ(d.focus(), c.list) << "Return took the keyboard out of the list";
    EXPECT_EQ(plat::Xdotool({"key", "--clearmodifiers", "End"}), 0);
    plat::PumpWxEvents(5);
    EXPECT_EQ(chosen(), rows - 1) << "End did not reach the list";
    EXPECT_EQ(plat::Xdotool({"key", "--clearmodifiers", c.arrow}), 0);
    plat::PumpWxEvents(5);
    // The icons' layout decides which icon the arrow reaches; any other one shows it arrived.
    if (c.list == ctl::Browse::List) EXPECT_EQ(chosen(), rows - 2) << c.arrow << " did not reach the list";
    else EXPECT_TRUE(chosen() >= 0 && chosen() != rows - 1) << c.arrow << " did not reach the list";
    d.DestroyWindow();
  }
}

TEST_F(Dialogs, Keyboard) {
  CDlgKeyboard d(0, 0, 0, 16, "SWT001", false);
  Shoot(d);
}

TEST_F(Dialogs, KeyboardKeysReachTheModelAndTheScreen) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgKeyboard d(0, 0, 0, 4, "AB", false);
  ASSERT_TRUE(d.Create());
  plat::PumpWxEvents(2);
  EXPECT_TRUE(ui.SendClick(d, ctl::Keyboard::Q));  // Q
  EXPECT_EQ(d.Item(ctl::Keyboard::Text).text(), "ABQ");
  EXPECT_EQ(ui.NativeText(d, ctl::Keyboard::Text), "ABQ");
  EXPECT_TRUE(ui.SendClick(d, ctl::Keyboard::Caps));  // CAPS off relabels the keys
  EXPECT_EQ(ui.NativeText(d, ctl::Keyboard::Q), "q");
  // Text typed into the edit reaches the model; the next key goes to the caret.
  EXPECT_TRUE(ui.SendText(d, ctl::Keyboard::Text, "XY"));
  plat::PumpWxEvents(2);
  EXPECT_EQ(d.Item(ctl::Keyboard::Text).text(), "XY");
  EXPECT_TRUE(ui.SendClick(d, ctl::Keyboard::W));  // w, CAPS being off
  EXPECT_EQ(d.Item(ctl::Keyboard::Text).text(), "XYw");
  EXPECT_EQ(ui.NativeText(d, ctl::Keyboard::Text), "XYw");
  d.DestroyWindow();
}

TEST_F(Dialogs, TenKey) {
  CDlgTenKey d(0, 0, 0, 2.5, false);
  Shoot(d);
}

TEST_F(Dialogs, BitBrowse) {
  CDlgBitBrowse d(0, 0, 0, 0x8001);
  Shoot(d);
}

TEST_F(Dialogs, ConstructLibrary) {
  plat::Dialog d(qxres::Dialog(ctl::dlg::ConstructLibrary));
  Shoot(d, [&] {
    d.Item(ctl::ConstructLibrary::Text)
        .SetText(
            "Updated Color library is detected\nExist the existing library C:/QX/LIB/BCLIB.PLB and\nthe installed "
            "library C:/QX/LIB/BCLIB.$$$.");
  });
}

// A frame with the editor's menu bar, keys, standard tool bar and status panes.
TEST_F(Dialogs, Frame) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  plat::FrameWindow frame;
  plat::CommandTarget view;
  int undos = 0;
  view.OnCommand(cmd::Undo, [&] { ++undos; });
  for (plat::CtrlId id : {cmd::Copy, cmd::Paste, cmd::ListBrowse, cmd::DisplayConfirmation}) view.OnCommand(id, [] {});
  view.OnUpdate(cmd::Paste, [](plat::CmdUI& u) { u.enabled = false; });
  frame.SetActiveTarget(&view);
  frame.SetMenu(qxres::Menu(128));
  frame.SetAccelerators(qxres::EditorResources().accelerators.at(128));
  // The four tool bars with their pictures, docked as the editor first docks them; the Control
  // bar without the four newer controls.
  struct Bar {
    uint32_t resource;
    plat::CtrlId id;
    const char* title;
    plat::DockSide side;
  } bars[] = {{133, 61218, "Standard", plat::DockSide::Top},
              {135, 61219, "Draw", plat::DockSide::Left},
              {192, 61224, "Parts", plat::DockSide::Right},
              {191, 61223, "Control", plat::DockSide::Right}};
  for (const Bar& b : bars) {
    frame.AddToolBar(qxres::EditorResources().toolBars.at(b.resource), b.id, b.title, b.side);
    frame.SetBarImages(b.id, qxres::ToolBarPicture(b.resource));
  }
  for (uint32_t r : {135u, 191u, 192u}) {
    for (const auto& b : qxres::EditorResources().toolBars.at(r).buttons) {
      if (!b.separator()) view.OnCommand(b.command, [] {});
    }
  }
  for (plat::CtrlId checked : {cmd::SelectMode, cmd::DrawingSelection, cmd::PartSelection})
    view.OnUpdate(checked, [](plat::CmdUI& u) { u.checked = 1; });
  frame.HideButton(61223, cmd::CreateSpecialSwitch, true);
  for (plat::CtrlId id : {cmd::CreateNumberLamp, cmd::CreateCharLamp, cmd::CreateLargeCharLamp})
    frame.HideButton(61223, id, false);
  frame.CreateStatusBar({{"Ready", 0, plat::kPaneStretch},
                         {"Kana", 0, 0},
                         {"CAP", 0, 0},
                         {"NUM", 0, 0},
                         {"SCRL", 0, 0},
                         {"", 4, plat::kPaneNoBorders},
                         {"", 0, 0},
                         {"", 4, plat::kPaneNoBorders},
                         {"", 0, 0}});
  for (int pane : {1, 2, 3, 4}) frame.SetPaneWidthForText(pane, frame.PaneText(pane));
  frame.SetPaneWidthForText(6, "99:99.");
  frame.SetPaneWidthForText(8, "9999LL999CC");
  ASSERT_TRUE(frame.Create(" QX", plat::Rect{20, 20, 1000, 820}));
  frame.SetPaneText(6, "12:34.");
  frame.SetPaneText(8, "(012,034)");
  plat::PumpWxEvents(10);
  EXPECT_TRUE(frame.UserFrameKey('Z', false, true, false));  // Ctrl+Z
  EXPECT_EQ(undos, 1);
  std::string path = QX_BINARY_DIR "/screenshots/frame_128.png";
  std::filesystem::remove(path);
  EXPECT_TRUE(ui.SaveScreenshot(frame, path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  frame.DestroyWindow();
}

}  // namespace
