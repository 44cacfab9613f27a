#pragma once
// Control property sheets in real windows: a 640 x 480 display with a cell pitch of 20, and a
// fixture that opens every page of a sheet and saves a screenshot of each
// (screenshots/sheet_<template>.png) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/properties/ctrl_sheet.h"
#include "platform/wx/tests/gui_support.h"

class SheetWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
    info.area = Rect16{{0, 0}, {639, 479}};
    info.cellPitch = 20;
    info.colorBits = 8;
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb((i * 37) & 255, (i * 91) & 255, (i * 53) & 255);
  }
  // Shows the sheet modeless and saves a picture of each of its pages.
  void ShootPages(CCtrlSheet& sheet) {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(sheet.LoadRecord());
    ASSERT_TRUE(sheet.Create());
    for (int i = 0; i < sheet.pageCount(); ++i) {
      ASSERT_TRUE(sheet.SetActivePage(i));
      plat::PumpWxEvents(10);
      std::string path = QX_BINARY_DIR "/screenshots/sheet_" + std::to_string(sheet.Page(i).templateId()) + ".png";
      std::filesystem::remove(path);
      EXPECT_TRUE(ui.SaveScreenshot(sheet, path)) << path;
      EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    }
    sheet.DestroyWindow();
  }

  ScreenDisplayInfo info;
  ControlTable table;
};
