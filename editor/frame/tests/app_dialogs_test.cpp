// The version box and the "Display" and "Option" dialogs.
#include <gtest/gtest.h>

#include "editor/frame/app_dialogs.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"

namespace {

using AppDialogs = FrameFixture;

// An application with a project of a panel code, without files.
void SetPanel(CQxApp& app, const char* code) {
  app.project.name = "P";
  app.currentPanel.code = code;
}

// The constructor's number selects the product text; both dialogs are open together, each with its
// own.
TEST_F(AppDialogs, VersionNamesTheEdition) {
  CDlgVersion one(1), other(2);
  plat::OpenDialog a(one), b(other);
  EXPECT_EQ(one.Item(ctl::Version::Product).text(), "Tavrosk 3.10e");
  EXPECT_EQ(other.Item(ctl::Version::Product).text(), "Orvelle V5.31Te R1");
}

// Each case gets a fresh application and dialog, so one refused value cannot affect the next. A
// size of 101 and an offset of 20 lie just past the upper limits: the next test saves 100 and 19.
TEST_F(AppDialogs, OptionRefusesSnapValuesOutsideTheirRanges) {
  struct Case {
    plat::CtrlId field;
    const char* value;
    const char* why;
  };
  const Case cases[] = {{ctl::Options::Snap, "0", "Size of snapshot is outside."},
                        {ctl::Options::Snap, "101", "Size of snapshot is outside."},
                        {ctl::Options::SnapX, "20", "X offset of snapshot is outside."},
                        {ctl::Options::SnapY, "20", "Y offset of snapshot is outside."}};
  for (const Case& c : cases) {
    CQxApp app(dir + "QX");
    CDlgOption dlg(app);
    plat::OpenDialog open(dlg);
    ui.boxes.Clear();
    dlg.UserSetText(c.field, c.value);
    dlg.UserClick(plat::kIdOk);
    EXPECT_TRUE(dlg.IsOpen()) << c.value;
    ASSERT_EQ(ui.boxes.shown().size(), 1u);
    EXPECT_EQ(ui.boxes.last().box.text.substr(0, 26), "E200: Invalid input value.");
    EXPECT_NE(ui.boxes.last().box.text.find(c.why), std::string::npos);
    EXPECT_EQ(dlg.focus(), c.field);
    // A refused OK writes nothing: the stored size is still 20, also in the cases where the field
    // held 0 or 101.
    EXPECT_EQ(app.settings.Snap, 20);
  }
}

// Radio choices are stored as positions counted from 0: Com3 becomes 2, and Speed9600 becomes 2,
// after 115200 at 0 and 38400 at 1. The two checks are toggled by a click, so the test relies on
// both starting off.
TEST_F(AppDialogs, OptionOkWritesEveryField) {
  CQxApp app(dir + "QX");
  CDlgOption dlg(app);
  plat::OpenDialog open(dlg);
  dlg.UserClick(ctl::Options::SnapOn);
  dlg.UserSetText(ctl::Options::Snap, "100");
  dlg.UserSetText(ctl::Options::SnapX, "19");
  dlg.UserClick(ctl::Options::AutoScale);
  dlg.UserClick(ctl::Options::Com3);
  dlg.UserClick(ctl::Options::Speed9600);
  dlg.UserClick(plat::kIdOk);
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(app.settings.SnapOn, 1);
  EXPECT_EQ(app.settings.Snap, 100);
  EXPECT_EQ(app.settings.SnapX, 19);
  EXPECT_EQ(app.settings.AutoScale, 1);
  EXPECT_EQ(app.settings.SerialPort, 2);
  EXPECT_EQ(app.settings.BaudRate, 2);
}

TEST_F(AppDialogs, OptionForCode750KeepsTheCardCopyOn) {
  CQxApp app(dir + "QX");
  SetPanel(app, "750");
  CDlgOption dlg(app);
  plat::OpenDialog open(dlg);
  // The card check is on and locked although the test stores no choice for it.
  EXPECT_EQ(dlg.Item(ctl::Options::Card).check(), 1);
  EXPECT_FALSE(dlg.Item(ctl::Options::Card).enabled());
  EXPECT_FALSE(dlg.Item(ctl::Options::Com1).enabled());
  EXPECT_FALSE(dlg.Item(ctl::Options::Speed115200).enabled());
  EXPECT_FALSE(dlg.Item(ctl::Options::Usb).enabled());
}

TEST_F(AppDialogs, OptionForCode300OffersNo115K) {
  CQxApp app(dir + "QX");
  SetPanel(app, "300");
  // Stored speed 0 is 115200, which this panel does not offer: the dialog checks 38400 in its
  // place on opening, and a plain OK then saves 1.
  app.settings.BaudRate = 0;
  CDlgOption dlg(app);
  plat::OpenDialog open(dlg);
  EXPECT_FALSE(dlg.Item(ctl::Options::Speed115200).enabled());
  EXPECT_TRUE(dlg.Item(ctl::Options::Speed38400).enabled());
  EXPECT_EQ(dlg.Item(ctl::Options::Speed38400).check(), 1);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(app.settings.BaudRate, 1);
}

// One of the two checks stays on throughout. Traced as card/USB: 1/0 on opening, 0/1 after the USB
// click, 1/0 after the card click, card still 1 after a second card click, and 0/1 after the last
// USB click, which OK saves as Usb 1 and Flash 0.
TEST_F(AppDialogs, OptionCardAndUsbExcludeEachOtherForCodes600To699) {
  CQxApp app(dir + "QX");
  SetPanel(app, "650");
  CDlgOption dlg(app);
  plat::OpenDialog open(dlg);
  // Neither stored: the card copy is on.
  EXPECT_EQ(dlg.Item(ctl::Options::Card).check(), 1);
  EXPECT_TRUE(dlg.Item(ctl::Options::Usb).enabled());
  dlg.UserClick(ctl::Options::Usb);
  EXPECT_EQ(dlg.Item(ctl::Options::Usb).check(), 1);
  EXPECT_EQ(dlg.Item(ctl::Options::Card).check(), 0);
  // The card copy cannot be turned off by its own check on these panels.
  dlg.UserClick(ctl::Options::Card);
  EXPECT_EQ(dlg.Item(ctl::Options::Card).check(), 1);
  EXPECT_EQ(dlg.Item(ctl::Options::Usb).check(), 0);
  dlg.UserClick(ctl::Options::Card);
  EXPECT_EQ(dlg.Item(ctl::Options::Card).check(), 1);
  dlg.UserClick(ctl::Options::Usb);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(app.settings.Usb, 1);
  EXPECT_EQ(app.settings.Flash, 0);
}

// The scripts are registered first because each menu command runs its dialog to the end before
// returning. Exit must come before the file is read, since the changes are checked in what is
// written on leaving.
TEST_F(AppDialogs, OptionChangesReachTheSettingsFileOnExit) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  ui.OnModal(CDlgOption::kTemplateId, [](plat::Dialog& d) {
    d.UserSetText(ctl::Options::Snap, "35");
    d.UserClick(plat::kIdOk);
  });
  ui.OnModal(CDlgDisplay::kTemplateId, [](plat::Dialog& d) {
    d.UserClick(ctl::Display::StatusBar);  // status bar off
    d.UserClick(plat::kIdOk);
  });
  f.UserMenu(cmd::Option);
  f.UserMenu(cmd::Display);
  EXPECT_FALSE(f.statusBarVisible());
  f.UserMenu(cmd::Exit);
  EXPECT_FALSE(f.created());
  std::string ini = Get("QX.INI");
  EXPECT_NE(ini.find("Snap=35"), std::string::npos);
  // The match runs across the line break so that Visible=0 must belong to this bar; on its own it
  // could come from another hidden bar.
  EXPECT_NE(ini.find("BarID=59393\r\nVisible=0"), std::string::npos);
}

TEST_F(AppDialogs, DisplayWithoutEditingWindowOffersOnlyTheBars) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  CDlgDisplay dlg(f);
  plat::OpenDialog open(dlg);
  for (plat::CtrlId id :
       {ctl::Display::StandardBar, ctl::Display::DrawBar, ctl::Display::ControlBar, ctl::Display::PartsBar,
        ctl::Display::ReferenceBar, ctl::Display::StatusBar, ctl::Display::RestoreLayout})
    EXPECT_TRUE(dlg.Item(id).enabled()) << id;
  for (plat::CtrlId id : {ctl::Display::Gauge, ctl::Display::GridNone, ctl::Display::ControlNone,
                          ctl::Display::Background, ctl::Display::Zoom50, ctl::Display::Zoom200, ctl::Display::EditBar})
    EXPECT_FALSE(dlg.Item(id).enabled()) << id;
  EXPECT_FALSE(dlg.Item(CDlgDisplay::kDefaultAfterAll).enabled());
  EXPECT_EQ(dlg.Item(ctl::Display::ControlBar).check(), 0);  // the Control bar is hidden
  // Clicks act on the frame at once, without OK. Restoring the layout shows the bar again and also
  // brings the dialog's own check back to 1.
  dlg.UserClick(ctl::Display::DrawBar);
  EXPECT_FALSE(f.IsControlBarVisible(CMainFrame::kDrawBar));
  dlg.UserClick(ctl::Display::RestoreLayout);
  EXPECT_TRUE(f.IsControlBarVisible(CMainFrame::kDrawBar));
  EXPECT_EQ(dlg.Item(ctl::Display::DrawBar).check(), 1);
}

// Zoom clicks act on the window while the dialog is open, and cancelling takes them back. The
// value restored is the one settled on at opening, not the earlier one: 120 becomes 150, then 200,
// then 150 again.
TEST_F(AppDialogs, DisplayZoomIsUndoneByTheCloseBox) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  FakeEditor& e = Open(f, 1, "MAIN");
  e.display.zoom = 120;  // shown as the next zoom of the list, 150
  {
    CDlgDisplay dlg(f);
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.Item(ctl::Display::Zoom150).check(), 1);
    EXPECT_FALSE(dlg.Item(ctl::Display::Background).enabled());  // no library part
    dlg.UserClick(ctl::Display::Zoom200);
    EXPECT_EQ(e.display.zoom, 200);
    dlg.OnCancel();
  }
  EXPECT_EQ(e.display.zoom, 150);
  EXPECT_EQ(e.applied, 0);
}

// One button applies the choices to the window, closes the dialog and copies the view settings to
// the application's settings. Zoom is stored as the percentage itself, 50, not as a position in
// the list.
TEST_F(AppDialogs, DisplayDefaultAfterAllKeepsTheViewSettings) {
  auto app = MakeApp();
  ASSERT_EQ(Start(*app), 1);
  CMainFrame& f = Frame(*app);
  FakeEditor& e = Open(f, 2, "LAMP");
  CDlgDisplay dlg(f);
  plat::OpenDialog open(dlg);
  EXPECT_TRUE(dlg.Item(CDlgDisplay::kDefaultAfterAll).enabled());
  dlg.UserClick(ctl::Display::Zoom50);      // 50%
  dlg.UserClick(ctl::Display::PartsNone);
  dlg.UserClick(ctl::Display::Background);  // background off
  dlg.UserClick(ctl::Display::Gauge);       // rulers off
  dlg.UserClick(CDlgDisplay::kDefaultAfterAll);
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(e.applied, 1);
  EXPECT_EQ(e.display.partView, 0);
  EXPECT_EQ(app->settings.ChildZoom, 50);
  EXPECT_EQ(app->settings.PartView, 0);
  EXPECT_EQ(app->settings.BackTex, 0);
  EXPECT_EQ(app->settings.ChildGauge, 0);
}

}  // namespace
