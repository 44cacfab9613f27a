// Opens the "Operation parameter" dialog in real windows over a part with one control of every
// type that has a pane and a group of template pairs, and saves screenshots to be looked at:
// the dialog with its pane beside the list (screenshots/oper_dialog.png) and each pane
// (screenshots/oper_pane_<template>.png). The panes are child windows inside the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/properties/arrange_parts.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/properties/oper_dialog.h"
#include "editor/properties/oper_panes.h"
#include "editor/res/control_ids.h"
#include "model/control_record.h"
#include "model/part_content.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/gdi/surface.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

// An 8-bit screen whose palette gives every colour index a colour of its own, and its cell pitch.
ScreenDisplayInfo EightBitScreen(int16_t cellPitch = 0) {
  ScreenDisplayInfo info;
  info.colorBits = 8;
  info.cellPitch = cellPitch;
  for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb((i * 37) & 255, (i * 91) & 255, (i * 53) & 255);
  return info;
}

TEST(OperationParam, DialogWithItsPanes) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  ScreenDisplayInfo info = EightBitScreen();
  ControlTable controls;
  TemplateTable templates;
  for (const ControlKindEntry& kind : ControlKinds()) {
    if (!kind.row->pane) continue;
    const PaneDef& def = *kind.row->pane;
    int16_t count = def.counts.count ? 3 : 0;
    RecordBytes r = MakeControlRecord(kind.type, count);
    SetControlRecordName(r, std::string(kind.Letters()) + "001");
    SetRecU16(r, GetControlOperationOffset(kind.type), 1);
    SetRecText(r, def.stationAt, 4, "01");
    SetRecText(r, def.deviceAt, 16, "D0100");
    for (const CountRule& c : def.counts) SetRecI16(r, c.offset, int16_t(std::max(c.lower, 3)));
    ASSERT_GT(AppendControl(controls, r), -1);
  }
  for (int i = 0; i < 9; ++i) templates.Add("SPEED" + std::to_string(i), std::to_string(100 * i));

  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgOperationParam dlg(&templates, &controls, info.palette.data(), ColorCountOf(info.colorBits));
  ASSERT_TRUE(dlg.Create());
  plat::PumpWxEvents(10);
  plat::PumpUntil([&] { return dlg.host().pane() != nullptr; });
  ASSERT_NE(dlg.host().pane(), nullptr);
  ASSERT_TRUE(dlg.host().PlacePane());
  plat::PumpWxEvents(10);
  std::string both = QX_BINARY_DIR "/screenshots/oper_dialog.png";
  std::filesystem::remove(both);
  EXPECT_TRUE(ui.SaveScreenshot(dlg, both));
  EXPECT_TRUE(ui.PaneInsideParent(*dlg.host().pane())) << "a child window inside the dialog";

  for (int i = 0; i < dlg.Item(ctl::OperationList).count(); ++i) {
    dlg.UserSelect(ctl::OperationList, i);
    plat::PumpWxEvents(10);
    plat::Dialog* pane = dlg.host().pane();
    ASSERT_NE(pane, nullptr);
    std::string path = QX_BINARY_DIR "/screenshots/oper_pane_" + std::to_string(pane->templateId()) + "_" +
                       std::to_string(i) + ".png";
    std::filesystem::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(*pane, path)) << path;
    EXPECT_TRUE(ui.PaneInsideParent(*pane)) << pane->caption();
  }
  dlg.DestroyWindow();
  plat::PumpWxEvents(10);
  ClearControlTable(controls);
}

// Shows the dialog modeless with its content loaded as DoModal loads it, and waits for the pane
// of its first operation parameter.
::testing::AssertionResult ShowWithItsPane(CDlgArrangeProperty& dlg) {
  if (dlg.LoadRecord() != true) return ::testing::AssertionFailure() << "the record did not load";
  if (!dlg.Create()) return ::testing::AssertionFailure() << "the dialog was not created";
  plat::PumpUntil([&] { return dlg.host().pane() != nullptr; });
  if (!dlg.host().pane()) return ::testing::AssertionFailure() << "no pane came up";
  dlg.host().PlacePane();
  return ::testing::AssertionSuccess();
}

TEST(OperationParam, ArrangementPartsDialogWithItsPane) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  ScreenDisplayInfo info = EightBitScreen(16);
  auto part = fixtures::LibraryPart(64, 48, 8, 16, "Pump with its start switch");
  RecordBytes sw = fixtures::Switch("START", Rect16{{16, 16}, {31, 31}});
  fixtures::BindDevice(sw, "01", "D0100");
  AppendControl(part->controls, sw);
  RecordBytes lamp = fixtures::Lamp("RUN", Rect16{{32, 16}, {47, 31}});
  fixtures::BindDevice(lamp, "01", "M0010");
  AppendControl(part->controls, lamp);
  // One control of every other type that has a pane (but those with counts, whose checks speak
  // up as their pane is left): the panes stand lower in this dialog than in the operation
  // parameter dialog, and some end in a colour box the toolkit draws taller than its template.
  for (const ControlKindEntry& kind : ControlKinds()) {
    if (!kind.row->pane || kind.row->pane->counts.count) continue;
    const PaneDef& def = *kind.row->pane;
    RecordBytes r = MakeControlRecord(kind.type, 0);
    SetControlRecordName(r, std::string(kind.Letters()) + std::to_string(100 + (&kind - ControlKinds().data())));
    SetRecU16(r, GetControlOperationOffset(kind.type), 1);
    SetRecText(r, def.stationAt, 4, "01");
    SetRecText(r, def.deviceAt, 16, "D0100");
    AppendControl(part->controls, r);
  }
  part->templates.Add("SPEED", "100");
  RecordBytes rec = fixtures::Part("PUMP1", Rect16{{0, 0}, {63, 47}}, *part);
  PartTable parts;

  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgArrangeProperty dlg(0, 1, "Property of arrangement parts (  0,  0)-( 63, 47)", &parts, &rec, &info);
  ASSERT_TRUE(ShowWithItsPane(dlg));  // modeless, for the picture
  plat::PumpWxEvents(10);
  std::string path = QX_BINARY_DIR "/screenshots/oper_arrange.png";
  std::filesystem::remove(path);
  EXPECT_TRUE(ui.SaveScreenshot(dlg, path));
  EXPECT_TRUE(ui.PaneInsideParent(*dlg.host().pane())) << "a child window inside the dialog";
  for (int i = 1; i < dlg.Item(ctl::OperationList).count(); ++i) {
    dlg.UserSelect(ctl::OperationList, i);
    plat::PumpWxEvents(5);
    plat::Dialog* pane = dlg.host().pane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(ui.PaneInsideParent(*pane)) << pane->caption();
    if (pane->templateId() == 181) {
      std::string number = QX_BINARY_DIR "/screenshots/oper_arrange_number.png";
      std::filesystem::remove(number);
      EXPECT_TRUE(ui.SaveScreenshot(dlg, number));
    }
  }
  dlg.DestroyWindow();
  plat::PumpWxEvents(10);
  ClearControlTable(part->controls);
}

// "Property of arrangement parts" typed at as a user types: the station field of the switch's pane
// takes digits only ("M0999" showed "M09"), and a refused letter leaves its text and selection;
// Escape there gives the keyboard back to the dialog and closes nothing, so OK then keeps what
// was typed in the pane.
TEST(OperationParam, ArrangementPartsTakeTheKeysOfTheirListAndPane) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  ScreenDisplayInfo info;
  info.colorBits = 8;
  info.cellPitch = 16;
  auto part = fixtures::LibraryPart(64, 48, 8, 16, "Pump");
  RecordBytes sw = fixtures::Switch("START", Rect16{{16, 16}, {31, 31}});
  fixtures::BindDevice(sw, "01", "D0100");
  AppendControl(part->controls, sw);
  RecordBytes rec = fixtures::Part("PUMP1", Rect16{{0, 0}, {63, 47}}, *part);
  PartTable parts;
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgArrangeProperty dlg(0, 1, "Property of arrangement parts (  0,  0)-( 63, 47)", &parts, &rec, &info);
  ASSERT_TRUE(ShowWithItsPane(dlg));
  plat::PumpWxEvents(5);
  ASSERT_EQ(plat::ActivateShownWindow("Property of arrangement parts", true), 0);
  plat::Dialog& pane = *dlg.host().pane();
  ASSERT_TRUE(ui.FocusNative(pane, ctl::Station));
  plat::PumpWxEvents(3);
  EXPECT_EQ(plat::Xdotool({"key", "ctrl+a", "BackSpace"}), 0);
  EXPECT_EQ(plat::Xdotool({"type", "--delay", "30", "M0999"}), 0);
  plat::PumpUntil([&] { return pane.Item(ctl::Station).text() == "099"; });
  EXPECT_EQ(pane.Item(ctl::Station).text(), "099");
  // A letter typed over the selected number is refused and changes nothing: the number and its
  // selection stay, so a digit typed next replaces it.
  EXPECT_EQ(plat::Xdotool({"key", "ctrl+a"}), 0);
  EXPECT_EQ(plat::Xdotool({"type", "--delay", "30", "a"}), 0);
  plat::PumpWxEvents(10);
  EXPECT_EQ(pane.Item(ctl::Station).text(), "099");
  EXPECT_EQ(ui.NativeText(pane, ctl::Station), "099");
  EXPECT_EQ(plat::Xdotool({"type", "--delay", "30", "7"}), 0);
  plat::PumpUntil([&] { return pane.Item(ctl::Station).text() == "7"; });
  EXPECT_EQ(pane.Item(ctl::Station).text(), "7");
  // Return on the pane's "Set" button presses that button (its keyboard is stood in for here),
  // not the dialog's OK.
  int sets = 0;
  pane.OnClicked(ctl::DeviceKeyboard, [&sets] { ++sets; });
  ASSERT_TRUE(ui.FocusNative(pane, ctl::DeviceKeyboard));
  plat::PumpWxEvents(3);
  EXPECT_EQ(plat::Xdotool({"key", "Return"}), 0);
  plat::PumpUntil([&] { return sets != 0; });
  EXPECT_EQ(sets, 1);
  EXPECT_TRUE(dlg.IsOpen());
  // Escape in the pane hands the keyboard to the dialog, where it was before the pane had it;
  // the dialog and its pane stay, with what was typed.
  const plat::CtrlId before = dlg.focus();
  ASSERT_TRUE(ui.FocusNative(pane, ctl::Station));
  plat::PumpWxEvents(3);
  EXPECT_EQ(plat::Xdotool({"key", "Escape"}), 0);
  plat::PumpUntil([&] { return ui.HasNativeFocus(dlg, before); });
  EXPECT_TRUE(ui.HasNativeFocus(dlg, before)) << "the keyboard stays in the pane";
  EXPECT_FALSE(ui.HasNativeFocus(pane, ctl::Station));
  ASSERT_TRUE(dlg.IsOpen()) << "Escape in the pane cancelled the dialog";
  EXPECT_EQ(dlg.host().pane(), &pane);
  EXPECT_EQ(pane.Item(ctl::Station).text(), "7");
  // OK writes the part with the station typed in the pane.
  ASSERT_TRUE(ui.SendClick(dlg, plat::kIdOk));
  plat::PumpUntil([&] { return !dlg.IsOpen(); });
  ASSERT_EQ(dlg.result(), plat::kIdOk);
  if (dlg.created()) dlg.DestroyWindow();
  plat::PumpWxEvents(5);
  ASSERT_TRUE(dlg.StoreRecord());
  LibraryPartData back;
  ASSERT_TRUE(LoadPartContent(rec, back));
  EXPECT_EQ(RecText(back.controls.slots[0].record, 114, 4), "7");
  ClearControlTable(back.controls);
  ClearDrawingTable(back.drawings);
  ClearControlTable(part->controls);
}

// The page keys and Page Down and Page Up typed into the colour lists of the two dialogs without
// pages (the background colour of "Property of arrangement parts", the lamp's pane of "Operation
// parameter"): there is no page to turn, and no colour changes; OK writes the colours as they were.
TEST(OperationParam, PageKeysLeaveTheColourListsOfDialogsWithoutPages) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  ScreenDisplayInfo info = EightBitScreen(16);
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  // Types the keys into the colour list, which must keep its colour, with the dialog still open.
  auto typeInto = [&ui](plat::Dialog& dlg, plat::Window& w, plat::CtrlId id, const std::string& title) {
    ASSERT_EQ(plat::ActivateShownWindow(title, true), 0);
    ASSERT_TRUE(ui.FocusNative(w, id));
    plat::PumpWxEvents(3);
    ASSERT_TRUE(ui.HasNativeFocus(w, id));
    const int colour = w.Item(id).curSel();
    for (const char* key : {"ctrl+Next", "ctrl+Prior", "Next", "Prior", "ctrl+Next", "Next"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(plat::Xdotool({"key", key}), 0);
      plat::PumpWxEvents(10);
      EXPECT_EQ(w.Item(id).curSel(), colour);
      EXPECT_FALSE(ui.DropDownShown(w, id));
      EXPECT_TRUE(dlg.IsOpen());
    }
  };

  {
    SCOPED_TRACE("lamp pane");
    ControlTable controls;
    TemplateTable templates;
    RecordBytes lamp = fixtures::Lamp("RUN", Rect16{{32, 16}, {47, 31}});
    fixtures::BindDevice(lamp, "01", "M0010");
    SetRecU16(lamp, GetControlOperationOffset(kCtrlLamp), 1);
    SetRecU16(lamp, 40, 12);
    SetRecU16(lamp, 42, 3);
    ASSERT_GT(AppendControl(controls, lamp), -1);
    CDlgOperationParam dlg(&templates, &controls, info.palette.data(), ColorCountOf(info.colorBits));
    ASSERT_TRUE(dlg.Create());
    plat::PumpUntil([&] { return dlg.host().pane() != nullptr; });
    ASSERT_NE(dlg.host().pane(), nullptr);
    plat::Dialog& pane = *dlg.host().pane();
    for (plat::CtrlId id : {ctl::LampPane::ColorOn, ctl::LampPane::ColorOff}) typeInto(dlg, pane, id, "Operation parameter");
    ASSERT_TRUE(ui.SendClick(dlg, plat::kIdOk));
    plat::PumpUntil([&] { return !dlg.IsOpen(); });
    EXPECT_EQ(dlg.result(), plat::kIdOk);
    if (dlg.created()) dlg.DestroyWindow();
    plat::PumpWxEvents(5);
    const RecordBytes& back = controls.slots[0].record;
    EXPECT_EQ(RecU16(back, 40), 12);
    EXPECT_EQ(RecU16(back, 42), 3);
    ClearControlTable(controls);
  }
  {
    SCOPED_TRACE("arrangement parts");
    auto part = fixtures::LibraryPart(64, 48, 8, 16, "Pump");
    PartInfo pi;
    part->header.GetPartInfo(pi);
    pi.backColor = 12;
    part->header.SetPartInfo(pi);
    RecordBytes lamp = fixtures::Lamp("RUN", Rect16{{32, 16}, {47, 31}});
    fixtures::BindDevice(lamp, "01", "M0010");
    SetRecU16(lamp, 40, 12);
    SetRecU16(lamp, 42, 3);
    AppendControl(part->controls, lamp);
    RecordBytes rec = fixtures::Part("PUMP1", Rect16{{0, 0}, {63, 47}}, *part);
    PartTable parts;
    CDlgArrangeProperty dlg(0, 1, "Property of arrangement parts (  0,  0)-( 63, 47)", &parts, &rec, &info);
    ASSERT_TRUE(ShowWithItsPane(dlg));
    plat::PumpWxEvents(5);
    typeInto(dlg, dlg, ctl::PropertyArrangementParts::Color, "Property of arrangement parts");
    if (dlg.host().paneType() == kCtrlLamp) {
      plat::Dialog& pane = *dlg.host().pane();
      for (plat::CtrlId id : {ctl::LampPane::ColorOn, ctl::LampPane::ColorOff})
        typeInto(dlg, pane, id, "Property of arrangement parts");
    } else {
      ADD_FAILURE() << "the lamp's pane did not come up";
    }
    ASSERT_TRUE(ui.SendClick(dlg, plat::kIdOk));
    plat::PumpUntil([&] { return !dlg.IsOpen(); });
    ASSERT_EQ(dlg.result(), plat::kIdOk);
    if (dlg.created()) dlg.DestroyWindow();
    plat::PumpWxEvents(5);
    ASSERT_TRUE(dlg.StoreRecord());
    LibraryPartData back;
    ASSERT_TRUE(LoadPartContent(rec, back));
    PartInfo after;
    back.header.GetPartInfo(after);
    EXPECT_EQ(after.backColor, 12);
    EXPECT_EQ(RecU16(back.controls.slots[0].record, 40), 12);
    EXPECT_EQ(RecU16(back.controls.slots[0].record, 42), 3);
    ClearControlTable(back.controls);
    ClearDrawingTable(back.drawings);
    ClearControlTable(part->controls);
  }
}

}  // namespace
