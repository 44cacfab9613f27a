// Opens every page of the control property sheets in real windows, with a record loaded, and
// saves a screenshot of each (screenshots/sheet_<template>.png) to be looked at.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include "editor/properties/control_kind_rows.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/ctrl_sheets.h"
#include "editor/properties/gui/sheet_windows.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

class Sheets : public SheetWindowsTest {
 protected:
  RecordBytes Record(uint16_t type) {
    RecordBytes r = MakeControlRecord(type);
    r.resize(kControlBufferSize, 0);
    SetControlRecordName(r, std::string(GetControlTypeLetters(type)) + "001");
    SetRecRect(r, 18, Rect16{{40, 60}, {79, 99}});
    SetRecI16(r, 26, 1);
    SetRecI16(r, 30, 1);
    return r;
  }
};

TEST_F(Sheets, Switch) {
  RecordBytes r = Record(kCtrlSwitch);
  SetRecText(r, 36, 10, "BRICK");
  SetRecText(r, 46, 10, "PLATE");
  SetRecU16(r, 66, 0x00F1);
  SetRecU16(r, 68, 12);
  SetRecU16(r, 70, 3);
  SetRecU16(r, 78, 1);
  SetRecText(r, 114, 4, "01");
  SetRecText(r, 118, 16, "D0100");
  SetRecI32(r, 136, 1);
  CCtrlSWT sheet(&table, &r, &info, "Switch", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, SelectorSwitch) {
  RecordBytes r = Record(kCtrlSelector);
  SetRecText(r, 34, 10, "STEEL");
  SetRecU16(r, 62, 5);
  SetRecI16(r, 66, 12);
  SetRecU16(r, 72, 1);
  SetRecText(r, 108, 4, "01");
  SetRecText(r, 112, 16, "M0010");
  CCtrlSEL sheet(&table, &r, &info, "Selector switch", 1, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, SpecialSwitch) {
  RecordBytes r = Record(kCtrlSpecialSwitch);
  SetRecI16(r, 36, 12);
  SetRecText(r, 42, 14, "SLA001");
  SetRecText(r, 92, 4, "01");
  SetRecText(r, 96, 16, "X0001");
  CCtrlTSW sheet(&table, &r, &info, "Special switch", 0, 1);
  ShootPages(sheet);
}

TEST_F(Sheets, FreeControl) {
  RecordBytes r = Record(kCtrlFree);
  SetRecF32(r, 36, 100.0f);
  SetRecU16(r, 40, 3);
  SetRecU16(r, 42, 12);
  SetRecU16(r, 44, 200);
  SetRecU16(r, 62, 1);
  SetRecText(r, 98, 4, "01");
  SetRecText(r, 102, 16, "D0100");
  SetRecText(r, 120, 32, "AVG");
  CCtrlFRE sheet(&table, &r, &info, "Free control", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, Slider) {
  RecordBytes r = Record(kCtrlSlider);
  SetRecText(r, 32, 10, "KNOB");
  SetRecF32(r, 50, 10.0f);
  CCtrlSLD sheet(&table, &r, &info, "Slider", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, Meter) {
  RecordBytes r = Record(kCtrlMeter);
  SetRecRing(r, 18, RingSector{{100, 100}, {199, 199}, {103, 171}, {197, 163}, {40, 40}});
  SetRecF32(r, 46, 50.0f);
  SetRecU16(r, 52, 4);
  CCtrlMTR sheet(&table, &r, &info, "Meter", 0, 1);
  ShootPages(sheet);
}

TEST_F(Sheets, Lamp) {
  RecordBytes r = Record(kCtrlLamp);
  SetRecU16(r, 40, 12);
  SetRecU16(r, 42, 3);
  SetRecU16(r, 50, 1);
  SetRecText(r, 86, 4, "01");
  SetRecText(r, 90, 16, "X0010");
  CCtrlLAM sheet(&table, &r, &info, "Lamp", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, Pipe) {
  RecordBytes r = Record(kCtrlPipe);
  for (int i = 0; i < 8; ++i) SetRecPt(r, 18 + 4 * size_t(i), Point16{int16_t(10 * i), int16_t(5 * i)});
  SetRecI16(r, 50, 3);
  SetRecU16(r, 58, 1);
  SetRecU16(r, 60, 2);
  SetRecU16(r, 62, 3);
  SetRecU16(r, 64, 4);
  CCtrlPIP sheet(&table, &r, &info, "Pipe", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, NumberLamp) {
  RecordBytes r = Record(kCtrlNumberLamp);
  SetRecI16(r, 50, 3);
  SetRecI16(r, 54, 2);
  SetRecU16(r, 58, 11);
  SetRecI32(r, 72, 123);
  SetRecU16(r, 82, 1);
  SetRecText(r, 118, 4, "01");
  SetRecText(r, 122, 16, "D0100");
  CCtrlTNL sheet(&table, &r, &info, "Number lamp", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, CharacterLamp) {
  RecordBytes r = Record(kCtrlCharLamp);
  SetRecText(r, 94, 42, "PUMP\rRUN");
  SetRecU16(r, 76, 11);
  SetRecText(r, 36, 10, "LIT");
  SetRecU16(r, 136, 1);
  SetRecText(r, 172, 4, "01");
  SetRecText(r, 176, 16, "Y0001");
  CCtrlTSL sheet(&table, &r, &info, "Character lamp", 0, 0);
  ShootPages(sheet);
}

TEST_F(Sheets, LargeCharacterLamp) {
  RecordBytes r = Record(kCtrlLargeCharLamp);
  std::string text = "MAIN PUMP\rRUNNING\rPRESS TO STOP";
  SetRecI16(r, 174, int16_t(text.size() + 1));
  SetRecText(r, 176, text.size() + 1, text);
  CCtrlTSB sheet(&table, &r, &info, "Large character lamp", 0, 0);
  ShootPages(sheet);
}

// The user's typing and clicks in the real windows reach the record.
TEST_F(Sheets, TypingAndClicksInTheWindowsReachTheRecord) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  RecordBytes r = Record(kCtrlSwitch);
  CCtrlSWT sheet(&table, &r, &info, "Switch", 0, 0);
  ASSERT_TRUE(sheet.LoadRecord());
  ASSERT_TRUE(sheet.Create());
  plat::PumpWxEvents(3);
  EXPECT_TRUE(ui.SendText(sheet.Page(0), ctl::SwitchAttribute::Name, "GO"));
  ASSERT_TRUE(sheet.SetActivePage(2));
  plat::PumpWxEvents(3);
  EXPECT_TRUE(ui.SendClick(sheet.Page(2), ctl::SwitchOperationParameter::Enable));
  EXPECT_TRUE(ui.SendText(sheet.Page(2), ctl::SwitchOperationParameter::DeviceEdit, "D0200"));
  EXPECT_TRUE(ui.SendClick(sheet, plat::kIdOk));
  plat::PumpWxEvents(3);
  ASSERT_EQ(sheet.result(), plat::kIdOk);
  sheet.StoreRecord();
  sheet.DestroyWindow();
  EXPECT_EQ(GetControlRecordName(r), "GO");
  EXPECT_EQ(RecU16(r, 78), 1);
  EXPECT_EQ(RecText(r, 118, 16), "D0200");
}

// Where a window stands once the window manager has put it there and nothing moves it any more.
struct Place {
  int x = -1, y = -1, width = 0;
  bool Look(const char* title) {
    int h = 0;
    if (xtest::PlacedWindow(title, x, y, width, h, plat::WxTurn)) return true;
    x = y = -1;
    return false;
  }
};

// The toolkit back end that notes where each ten-key pad settles on the screen, then cancels it
// (or, with keys to type, types them on the display's keyboard and presses Return).
class TenKeyPlaces : public plat::WxUi {
 public:
  int RunModal(plat::Dialog& d) override {
    if (d.templateId() != ctl::dlg::TenKey) return plat::WxUi::RunModal(d);
    places.emplace_back();
    look_.ui = this;
    look_.dialog = &d;
    look_.SetTimer(1, 1);
    const int result = plat::WxUi::RunModal(d);
    look_.KillTimer(1);
    return result;
  }
  std::vector<Place> places;
  std::string typed;

 private:
  struct Look : plat::Window {
    TenKeyPlaces* ui = nullptr;
    plat::Dialog* dialog = nullptr;
    void OnTimer(uint32_t id) override {
      KillTimer(id);
      ui->places.back().Look("Ten-key");
      if (ui->typed.empty()) {
        ui->SendClick(*dialog, plat::kIdCancel);
        return;
      }
      plat::Xdotool({"type", "--delay", "30", ui->typed});
      plat::Xdotool({"key", "Return"});
    }
  };
  Look look_;
};

// The ten-key pad that a number field's button opens stands at the same place each time: below
// the button, centred on its left edge.
TEST_F(Sheets, TenKeyPadOpensAtTheSamePlaceEachTime) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  TenKeyPlaces ui;
  plat::ScopedUiBackend use(ui);
  RecordBytes r = Record(kCtrlSwitch);
  SetRecU16(r, 78, 1);  // operation on: the value fields and their buttons are enabled
  CCtrlSWT sheet(&table, &r, &info, "Switch", 0, 0);
  ASSERT_TRUE(sheet.LoadRecord());
  ASSERT_TRUE(sheet.Create());
  ASSERT_TRUE(sheet.SetActivePage(2));
  plat::Window& page = sheet.Page(2);
  constexpr plat::CtrlId kTenKey = ctl::SwitchOperationParameter::ValueOnTenKey;
  ASSERT_TRUE(page.Item(kTenKey).enabled());
  Place owner;
  ASSERT_TRUE(owner.Look("Switch"));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ui.SendClick(page, kTenKey));
    plat::PumpWxEvents(20);
  }
  ASSERT_EQ(ui.places.size(), 2u);
  const Place& first = ui.places[0];
  const Place& second = ui.places[1];
  ASSERT_GE(first.x, 0);
  EXPECT_NEAR(second.x, first.x, 2);
  EXPECT_NEAR(second.y, first.y, 2);
  // Below the button as the screen shows it, centred on its left edge (the pad's client area lies
  // under its caption).
  const std::optional<plat::Rect> button = ui.ControlOnScreen(page, kTenKey);
  ASSERT_TRUE(button.has_value());
  EXPECT_NEAR(first.x + first.width / 2, button->left, 4);
  EXPECT_GT(first.y, button->bottom);
  EXPECT_LT(first.y, button->bottom + 60);
  sheet.DestroyWindow();
  plat::PumpWxEvents(20);
}

// Digits typed on the keyboard reach the ten-key pad; Return after them writes the number.
TEST_F(Sheets, DigitsTypedOnTheKeyboardReachTheTenKeyPad) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  TenKeyPlaces ui;
  ui.typed = "407";
  plat::ScopedUiBackend use(ui);
  RecordBytes r = Record(kCtrlSwitch);
  SetRecU16(r, 78, 1);
  CCtrlSWT sheet(&table, &r, &info, "Switch", 0, 0);
  ASSERT_TRUE(sheet.LoadRecord());
  ASSERT_TRUE(sheet.Create());
  ASSERT_TRUE(sheet.SetActivePage(2));
  plat::Window& page = sheet.Page(2);
  page.Item(ctl::SwitchOperationParameter::ValueOn).SetText("12");
  plat::PumpWxEvents(10);
  ASSERT_TRUE(ui.SendClick(page, ctl::SwitchOperationParameter::ValueOnTenKey));
  plat::PumpWxEvents(10);
  EXPECT_EQ(page.Item(ctl::SwitchOperationParameter::ValueOn).text(), "12407");
  sheet.DestroyWindow();
  plat::PumpWxEvents(20);
}

// Return on the sheet's own Cancel button, while a page is shown, presses Cancel, not OK.
TEST_F(Sheets, ReturnOnTheSheetsCancelButtonCancels) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  RecordBytes r = Record(kCtrlSpecialSwitch);
  SetRecText(r, 42, 14, "SLA001");  // a sheet that OK would close
  CCtrlTSW sheet(&table, &r, &info, "Special switch", 0, 0);
  ASSERT_TRUE(sheet.LoadRecord());
  ASSERT_TRUE(sheet.Create());
  plat::PumpWxEvents(3);
  ASSERT_TRUE(ui.FocusNative(sheet, plat::kIdCancel));
  plat::PumpWxEvents(3);
  ASSERT_TRUE(ui.HasNativeFocus(sheet, plat::kIdCancel));
  EXPECT_TRUE(ui.SendControlKey(sheet, plat::kIdCancel, 0x0D));
  plat::PumpWxEvents(3);
  EXPECT_EQ(sheet.result(), plat::kIdCancel);
  if (sheet.created()) sheet.DestroyWindow();
}

// Every page of the control sheets in a real window: the toolkit says nothing on standard error (a
// check box or radio button given less room than its text needs makes it complain as it shows).
TEST_F(Sheets, EveryPageShowsWithoutToolkitComplaints) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  std::set<uint32_t> templates;
  for (const ControlKindEntry& k : ControlKinds())
    for (uint32_t id : k.row->pages)
      if (id != 0) templates.insert(id);
  const std::string log = QX_BINARY_DIR "/screenshots/sheet_pages_stderr.txt";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* out = std::fopen(log.c_str(), "w");
  ASSERT_TRUE(out);
  dup2(fileno(out), 2);
  std::string said;  // what the toolkit said, by template
  std::ifstream in(log);
  for (uint32_t id : templates) {
    plat::Dialog d(qxres::Dialog(id));
    if (!d.Create()) continue;
    plat::PumpWxEvents(3);
    d.DestroyWindow();
    plat::PumpWxEvents(1);
    std::fflush(stderr);
    in.clear();
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) said += "page " + std::to_string(id) + ": " + line + "\n";
  }
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(out);
  EXPECT_EQ(templates.size(), 57u);
  EXPECT_EQ(said, "");
}

}  // namespace
