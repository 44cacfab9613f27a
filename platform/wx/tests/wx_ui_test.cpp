#include "platform/wx/wx_ui.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/wx/tests/gui_support.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 1 "Window test"
  static 0xFFFF "Name:" pos=7,9,30,8
  edit 1045 pos=40,7,80,12
  check 1046 "Keep" pos=7,24,60,10
  radio 1047 "A" pos=7,38,30,10 group
  radio 1048 "B" pos=40,38,30,10
  combo 1049 pos=7,52,60,40 dropdownlist
  listbox 1050 pos=7,68,60,30
  listview 1051 pos=72,68,80,30 report
  spin 1052 pos=124,7,10,12 buddy=1045
  slider 1053 pos=72,24,80,15
  button 1 "OK" default
  button 2 "Cancel"
end
)RES");
  EXPECT_TRUE(set.errors.empty());
  return set;
}

class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWx()) GTEST_SKIP() << "no display";
  }
};

class Closing : public Dialog {
 public:
  Closing() : Dialog(Res().dialogs.at(1)) {}
  std::string name = "START";
  int ticks = 0;
  bool OnInitDialog() override {
    Item(1049).AddString("x1");
    Item(1049).AddString("x2");
    Dialog::OnInitDialog();
    SetTimer(1, 50);
    return true;
  }
  bool DoDataExchange(Exchange& dx) override {
    dx.Text(1045, name);
    return true;
  }
  void OnTimer(uint32_t) override {
    if (++ticks == 2) {
      Item(1045).SetText("DONE");
      UserClick(kIdOk);
    }
  }
};

TEST_F(Gui, ModalDialogEndsWhenTheModelEnds) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Closing d;
  EXPECT_EQ(d.DoModal(), kIdOk);
  EXPECT_EQ(d.name, "DONE");
  EXPECT_EQ(d.ticks, 2);
  EXPECT_FALSE(d.created());
}

TEST_F(Gui, ModelessDialogShowsTheModelAndSavesAScreenshot) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(1));
  ASSERT_TRUE(d.Create());
  d.Item(1045).SetText("SWT001");
  d.Item(1046).SetCheck(1);
  d.Item(1050).AddString("one");
  d.Item(1051).InsertColumn(0, "Name", 60);
  d.Item(1051).InsertRow(0, "R0");
  d.Item(1053).SetRange(0, 10);
  d.Item(1053).SetPosition(4);
  PumpWxEvents();
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  std::string path = QX_BINARY_DIR "/screenshots/window_test.png";
  std::filesystem::remove(path);
  EXPECT_TRUE(ui.SaveScreenshot(d, path));
  EXPECT_GT(std::filesystem::file_size(path), 500u);
  d.DestroyWindow();
  EXPECT_FALSE(d.created());
  EXPECT_FALSE(ui.SaveScreenshot(d, path));
}

TEST_F(Gui, SheetShowsItsPagesOnTabs) {
  static const ResourceSet pages = ParseResources(R"RES(
dialog 11 "General"
  static 0xFFFF "Name:" pos=7,9,30,8
  edit 1200 pos=40,7,80,12
end
dialog 12 "Device"
  check 1201 "Use" pos=7,7,60,10
end
)RES");
  WxUi ui;
  ScopedUiBackend use(ui);
  PropertyPage one(pages.dialogs.at(11)), two(pages.dialogs.at(12));
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  sheet.SetOkText("Arrangement");
  ASSERT_TRUE(sheet.Create());
  one.Item(1200).SetText("SWT001");
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(sheet.SetActivePage(0));
  PumpWxEvents();
  std::string path = QX_BINARY_DIR "/screenshots/sheet_test.png";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(sheet, path));
  sheet.DestroyWindow();
  EXPECT_FALSE(one.created());
  EXPECT_FALSE(two.created());
}

TEST_F(Gui, DialogUnitsFollowTheSystemFont) {
  WxUi ui;
  Size s = ui.DialogUnitsToPixels(Size{4, 8});
  EXPECT_GT(s.cx, 3);
  EXPECT_GT(s.cy, 8);
}

}  // namespace
}  // namespace plat
