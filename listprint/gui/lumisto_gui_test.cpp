// Opens the list printer's dialogs in real windows and saves a screenshot of each under the build
// folder (screenshots/lumisto_<template>.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "listprint/print_dialogs.h"
#include "platform/wx/tests/gui_support.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

class LumistoDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  }
  void Shoot(plat::Dialog& d, const std::function<void()>& prepare = {}) {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare();
    plat::PumpWxEvents(10);
    const std::string path = QX_BINARY_DIR "/screenshots/lumisto_" + std::to_string(d.templateId()) + ".png";
    std::filesystem::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(d, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    d.DestroyWindow();
  }
};

TEST_F(LumistoDialogs, Printing) {
  const std::string dir = QX_BINARY_DIR "/screenshots";
  std::FILE* f = std::fopen((dir + "/lumisto_list.txt").c_str(), "w");
  std::fclose(f);
  lumisto::PrintingDialog d(dir + "/lumisto_list.txt", dir + "/Lumisto.ini", [&](const lumisto::PrintSettings&) {
    return std::optional<lumisto::Destination>(lumisto::Destination{lumisto::OutputKind::PdfFolder, dir});
  });
  Shoot(d, [&] {
    d.Item(lumisto::ctl::Printing::StatusList).AddString("PROJ.TXT print end");
    d.Item(lumisto::ctl::Printing::StatusList).AddString("SCREEN1.BMP print fail");
  });
}

// Presses Start through the toolkit once the window is up; the run stops its timer in its last
// tick and ends the dialog there.
class StartedPrinting : public lumisto::PrintingDialog {
 public:
  StartedPrinting(plat::WxUi& ui, const std::string& dir)
      : PrintingDialog(dir + "/LIST.TXT", dir + "/Lumisto.ini", [dir](const lumisto::PrintSettings&) {
          return std::optional<lumisto::Destination>(lumisto::Destination{lumisto::OutputKind::PdfFolder, dir});
        }),
        ui_(ui) {}
  bool OnInitDialog() override {
    PrintingDialog::OnInitDialog();
    SetTimer(kPress, 20);
    return true;
  }
  void OnTimer(uint32_t id) override {
    if (id != kPress) return PrintingDialog::OnTimer(id);
    KillTimer(kPress);
    pressed = ui_.SendClick(*this, lumisto::ctl::Printing::Start);
  }
  bool pressed = false;

 private:
  static constexpr uint32_t kPress = 77;
  plat::WxUi& ui_;
};

TEST_F(LumistoDialogs, StartPrintsEveryFileAndEndsTheProgram) {
  const std::string dir = QX_BINARY_DIR "/screenshots/lumisto_run";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/A.TXT") << "first\r\n";
  std::ofstream(dir + "/B.TXT") << "second\r\n";
  std::ofstream(dir + "/LIST.TXT") << dir << "/A.TXT\r\n" << dir << "/B.TXT\r\n";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  StartedPrinting d(ui, dir);
  EXPECT_EQ(d.DoModal(), plat::kIdOk);
  EXPECT_TRUE(d.pressed);
  EXPECT_FALSE(d.failed());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/A.TXT.pdf"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/B.TXT.pdf"));
}

// Escape pressed in the window once it is up, through the toolkit's key events: with no run it
// ends the dialog, as Exit does (the title bar's close button reaches the same Cancel).
class EscapedPrinting : public lumisto::PrintingDialog {
 public:
  EscapedPrinting(plat::WxUi& ui, const std::string& dir)
      : PrintingDialog(dir + "/LIST.TXT", dir + "/Lumisto.ini", [dir](const lumisto::PrintSettings&) {
          return std::optional<lumisto::Destination>(lumisto::Destination{lumisto::OutputKind::PdfFolder, dir});
        }),
        ui_(ui) {}
  bool OnInitDialog() override {
    PrintingDialog::OnInitDialog();
    SetTimer(kPress, 20);
    return true;
  }
  void OnTimer(uint32_t id) override {
    if (id != kPress) return PrintingDialog::OnTimer(id);
    KillTimer(kPress);
    sent = ui_.SendControlKey(*this, lumisto::ctl::Printing::StatusList, 0x1B);
    // A dialog that ignores the key stays open: end it so that the test reports instead of hanging.
    if (IsOpen()) {
      stayedOpen = true;
      EndDialog(plat::kIdOk);
    }
  }
  bool sent = false, stayedOpen = false;

 private:
  static constexpr uint32_t kPress = 78;
  plat::WxUi& ui_;
};

TEST_F(LumistoDialogs, EscapeClosesTheIdleWindow) {
  const std::string dir = QX_BINARY_DIR "/screenshots/lumisto_escape";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/A.TXT") << "first\r\n";
  std::ofstream(dir + "/LIST.TXT") << dir << "/A.TXT\r\n";
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  EscapedPrinting d(ui, dir);
  EXPECT_EQ(d.DoModal(), plat::kIdCancel);
  EXPECT_TRUE(d.sent);
  EXPECT_FALSE(d.stayedOpen);
  EXPECT_FALSE(d.printedAll());
}

TEST_F(LumistoDialogs, Option) {
  lumisto::PrintSettings s;
  lumisto::OptionDialog d(s, QX_BINARY_DIR "/screenshots/Lumisto.ini", {});
  Shoot(d);
}

TEST_F(LumistoDialogs, Font) {
  lumisto::FontSpec font;
  lumisto::FontDialog d(font, lumisto::FixedPitchFaces());
  Shoot(d);
}

TEST_F(LumistoDialogs, PrintSetup) {
  std::optional<lumisto::Destination> dest = lumisto::Destination{lumisto::OutputKind::PdfFolder, "/tmp"};
  lumisto::PaperSize paper = lumisto::kPaperA4;
  lumisto::PrintSetupDialog d(dest, paper, {"laser", "inkjet"});
  Shoot(d);
}

}  // namespace
