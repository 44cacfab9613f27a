// Opens every page of the indicator and graph sheets in real windows, with a record loaded, and
// saves a screenshot of each (screenshots/sheet_<template>.png) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/gui/sheet_windows.h"
#include "editor/res/control_ids.h"

namespace {

// Record builds a named and placed record, each test fills in further fields by byte offset, and
// Shoot opens the matching sheet on it. The windows, the table and the screen information come
// from the base fixture.
class GraphSheets : public SheetWindowsTest {
 protected:
  template <typename Sheet>
  void Shoot(RecordBytes& r) {
    // The sheet works on the caller's record through a pointer, so the record must outlive it.
    Sheet sheet(&table, &r, &info, "Property", 0, 0);
    ShootPages(sheet);
  }
  // Count is the number of repeated entries, such as bars, and stays 0 for types without them. The
  // resize to the full buffer comes before the tests write at their offsets, and the bytes it adds
  // are zero.
  RecordBytes Record(uint16_t type, int16_t count = 0) {
    RecordBytes r = MakeControlRecord(type, count);
    r.resize(kControlBufferSize, 0);
    SetControlRecordName(r, std::string(GetControlTypeLetters(type)) + "001");
    // These three types keep only a base point at 18 and 20. The others have a rectangle in the
    // four words from 18, both corners included: 40 to 139 by 60 to 119 is 100 by 60 pixels.
    if (type == kCtrlNumber || type == kCtrlCharacter || type == kCtrlClock) {
      SetRecI16(r, 18, 40);  // base point
      SetRecI16(r, 20, 60);
    } else {
      SetRecRect(r, 18, Rect16{{40, 60}, {139, 119}});
    }
    return r;
  }
};

TEST_F(GraphSheets, NumberIndicator) {
  RecordBytes r = Record(kCtrlNumber);
  SetRecI16(r, 22, 1);
  SetRecI16(r, 26, 1);
  SetRecI16(r, 46, 5);
  SetRecI16(r, 50, 2);
  SetRecU16(r, 52, 11);
  SetRecU16(r, 54, 3);
  SetRecU16(r, 56, 4);
  SetRecF32(r, 60, 12.5f);
  // The fields adjoin: 4 bytes from 106 end where the 16 bytes at 110 begin.
  SetRecText(r, 106, 4, "01");
  SetRecText(r, 110, 16, "D0100");
  Shoot<CCtrlNUM>(r);
}

TEST_F(GraphSheets, CharacterIndicator) {
  RecordBytes r = Record(kCtrlCharacter);
  SetRecI16(r, 22, 1);
  SetRecI16(r, 26, 1);
  SetRecI16(r, 38, 8);
  SetRecI16(r, 40, 1);
  SetRecU16(r, 50, 11);
  // The 88 bytes of text end at 146, where the next word starts, so a longer field would run into
  // it.
  SetRecText(r, 58, 88, "ABCDEFGH");
  SetRecU16(r, 146, 1);
  SetRecText(r, 182, 4, "01");
  SetRecText(r, 186, 16, "D0200");
  SetRecI16(r, 202, 1);
  SetRecI16(r, 206, 1);
  Shoot<CCtrlSTR>(r);
}

TEST_F(GraphSheets, ClockIndicator) {
  RecordBytes r = Record(kCtrlClock);
  // The format takes 34 bytes and ends just before the word at 68.
  SetRecText(r, 34, 34, "%H:%m");
  SetRecU16(r, 68, 11);
  Shoot<CCtrlCLK>(r);
}

TEST_F(GraphSheets, FigureIndicator) {
  RecordBytes r = Record(kCtrlFigure);
  SetRecI16(r, 26, 1);
  SetRecI16(r, 30, 1);
  SetRecText(r, 46, 10, "BRICK");
  SetRecText(r, 98, 4, "01");
  SetRecI16(r, 118, 1);
  SetRecI16(r, 122, 1);
  Shoot<CCtrlFIG>(r);
}

TEST_F(GraphSheets, Plot) {
  RecordBytes r = Record(kCtrlPlot);
  SetRecU16(r, 34, 1);
  SetRecF32(r, 40, 100);
  SetRecF32(r, 48, 100);
  SetRecU16(r, 52, 11);
  SetRecText(r, 104, 4, "01");
  Shoot<CCtrlPLT>(r);
}

TEST_F(GraphSheets, Bar) {
  RecordBytes r = Record(kCtrlBar, 3);
  SetRecI16(r, 34, 10);
  SetRecF32(r, 40, 100);
  SetRecF32(r, 52, 100);
  for (size_t off : {62, 68, 74}) SetRecU16(r, off, 11);
  // Each bar has an entry of three words, 6 bytes apart from 180 on. Bar 2 starts at 192 and gets
  // 3, 13 and 42, so every bar looks different in the picture.
  for (int i = 0; i < 3; ++i) {
    SetRecU16(r, 180 + size_t(6 * i), uint16_t(1 + i));
    SetRecU16(r, 182 + size_t(6 * i), uint16_t(11 + i));
    SetRecU16(r, 184 + size_t(6 * i), uint16_t(40 + i));
  }
  SetRecText(r, 124, 4, "01");
  Shoot<CCtrlBAR>(r);
}

TEST_F(GraphSheets, BreakLine) {
  RecordBytes r = Record(kCtrlBreakLine, 3);
  SetRecI16(r, 34, 10);
  SetRecF32(r, 40, 100);
  for (int i = 0; i < 3; ++i) {
    SetRecU16(r, 176 + size_t(6 * i), uint16_t(11 + i));
    SetRecU16(r, 178 + size_t(6 * i), uint16_t(i));
  }
  SetRecText(r, 118, 4, "01");
  Shoot<CCtrlLNE>(r);
}

TEST_F(GraphSheets, Band) {
  RecordBytes r = Record(kCtrlBand, 4);
  // Here the entries start at 100, so the last of the four gets 4 at 118 and 14 at 120.
  for (int i = 0; i < 4; ++i) {
    SetRecU16(r, 100 + size_t(6 * i), uint16_t(1 + i));
    SetRecU16(r, 102 + size_t(6 * i), uint16_t(11 + i));
  }
  Shoot<CCtrlBLT>(r);
}

TEST_F(GraphSheets, Circle) {
  RecordBytes r = Record(kCtrlCircle, 2);
  // Replaces the oblong from Record with a square of 60 by 60 pixels.
  SetRecRect(r, 18, Rect16{{40, 60}, {99, 119}});
  SetRecI16(r, 32, 90);
  SetRecU16(r, 100, 5);
  SetRecU16(r, 102, 12);
  Shoot<CCtrlCIR>(r);
}

// Typing and the spin's arrow in the real windows reach the record, which grows with the bars.
TEST_F(GraphSheets, MoreBarsTypedInTheWindowsGrowTheRecord) {
  plat::WxUi ui;
  // Declared before the sheet, so the back end is still in place when the sheet is destroyed.
  plat::ScopedUiBackend use(ui);
  RecordBytes r = Record(kCtrlBar, 2);
  SetRecI16(r, 34, 1);
  SetRecF32(r, 40, 100);
  SetRecU16(r, 186, 7);  // bar 1's tile
  CCtrlBAR sheet(&table, &r, &info, "Bar", 0, 0);
  ASSERT_TRUE(sheet.LoadRecord());
  ASSERT_TRUE(sheet.Create());
  plat::PumpWxEvents(3);
  EXPECT_TRUE(ui.SendText(sheet.Page(0), ctl::BarAttribute::BarCount, "4"));
  // The arrow must step from the typed 4 to 5; stepping from the loaded 2 would give 3.
  EXPECT_TRUE(ui.SendSpin(sheet.Page(0), ctl::BarAttribute::BarCountSpin, +1));
  EXPECT_TRUE(ui.SendText(sheet.Page(0), ctl::BarAttribute::RangeTo, "50.5"));
  EXPECT_TRUE(ui.SendClick(sheet, plat::kIdOk));
  plat::PumpWxEvents(3);
  ASSERT_EQ(sheet.result(), plat::kIdOk);
  // OK only closes the sheet with its result; the typed values are read from the record after this
  // call.
  sheet.StoreRecord();
  sheet.DestroyWindow();
  // The vector keeps its full buffer length. What grows is the size the record reports below, 180
  // + 6 * 5 = 210 bytes for five bars.
  ASSERT_EQ(r.size(), 942u);
  EXPECT_EQ(RecI16(r, 32), 5);
  EXPECT_EQ(RecF32(r, 40), 50.5f);
  EXPECT_EQ(GetControlRecordSize(r), 180u + 6 * 5);
  // Bar 1's entry starts at 180 + 6 = 186, and its tile must survive the added bars.
  EXPECT_EQ(RecU16(r, 186), 7);
}

}  // namespace
