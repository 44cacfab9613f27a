// Opens the list printer's dialogs in real windows and saves a screenshot of each under the build
// folder (screenshots/lumisto_<template>.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "listprint/print_dialogs.h"
#include "platform/base/process.h"
#include "platform/base/tests/working_folder.h"
#include "platform/ui/modeless_activation.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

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


// The program as the editor starts it, in real windows under the window manager, while another
// program's window (the editor's, here a stand-in) has the keyboard; no printer can be found.
class LumistoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager on the display";
    if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
    dir = QX_BINARY_DIR "/test-tmp/lumisto_program";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/LIST.TXT") << dir << "/A.TXT\r\n";
    std::ofstream(dir + "/A.TXT") << "a listing\r\n";
    // The lock of this run only, and no print server: "No printer found."
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("CUPS_SERVER", (dir + "/no-cups.sock").c_str(), 1);
    use = std::make_unique<plat::ScopedUiBackend>(ui);
    editor = std::make_unique<plat::Dialog>(lumisto::LumistoDialogTemplate(lumisto::ctl::dlg::Options));
    ASSERT_TRUE(editor->Create());
    editor->SetCaption("Qx stand-in");
    plat::ActivateModeless(*editor);
    ASSERT_TRUE(Within30s([] { return xtest::ActiveTitle() == "Qx stand-in"; })) << xtest::ActiveTitle();
  }
  void TearDown() override {
    for (plat::ProcessId id : started)
      if (!plat::TryWaitProcess(id, nullptr)) {
        plat::TerminateProcess(id);
        plat::WaitProcess(id);
      }
    if (editor) editor->DestroyWindow();
    editor.reset();
    plat::PumpWxEvents(10);
    use.reset();
    unsetenv("CUPS_SERVER");
  }
  // Waits for the condition while this program's window answers the window manager.
  template <typename F>
  static bool Within30s(F done) {
    for (int i = 0; i < 600; ++i) {
      if (done()) return true;
      plat::PumpWxEvents(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  plat::ProcessId Start() {
    plat::ProcessId id{};
    std::string error;
    EXPECT_TRUE(plat::SpawnProcess(LUMISTO_EXE, {"lumisto", dir + "/LIST.TXT"}, &id, &error)) << error;
    started.push_back(id);
    return id;
  }
  static bool Tool(const std::vector<std::string>& argv) {
    plat::ProcessId tool{};
    return plat::SpawnProcess("/usr/bin/xdotool", argv, &tool) && plat::WaitProcess(tool) == 0;
  }
  static bool Key(const char* key) { return Tool({"xdotool", "key", key}); }
  // Whether the window titled `upper` stands above the one titled `lower`.
  static bool Above(const std::string& upper, const std::string& lower) {
    const std::vector<std::string> titles = xtest::ShownTitles();  // topmost first
    const auto u = std::find(titles.begin(), titles.end(), upper), l = std::find(titles.begin(), titles.end(), lower);
    return u != titles.end() && l != titles.end() && u < l;
  }
  static bool Ended(plat::ProcessId id, int& code) { return plat::TryWaitProcess(id, &code); }

  std::string dir;
  plat::WxUi ui;
  std::unique_ptr<plat::ScopedUiBackend> use;
  std::unique_ptr<plat::Dialog> editor;
  std::vector<plat::ProcessId> started;
};

TEST_F(LumistoProgram, ComesUpInFrontAndRefusesASecondPrintInABox) {
  WorkingFolder cwd(dir);  // Lumisto.ini of this run: no PDF folder either
  const plat::ProcessId first = Start();
  // "No printer found." above the window, with the keyboard; Return answers it.
  ASSERT_TRUE(Within30s([] { return xtest::ActiveTitle() == "message"; })) << xtest::ActiveTitle();
  ASSERT_TRUE(Key("Return"));
  // The "Printing" window then has the keyboard, above the editor.
  EXPECT_TRUE(Within30s([] { return !xtest::HasTopLevel("message") && xtest::ActiveTitle() == "Printing"; }))
      << xtest::ActiveTitle();
  EXPECT_TRUE(Above("Printing", "Qx stand-in"));

  // A second print while it runs is refused in a box the user sees, in front of the others.
  // The user goes back to the editor (as a task bar does) and prints again.
  ASSERT_TRUE(Tool({"xdotool", "windowactivate", std::to_string(xtest::ShownWindow("Qx stand-in"))}));
  ASSERT_TRUE(Within30s([] { return xtest::ActiveTitle() == "Qx stand-in"; })) << xtest::ActiveTitle();
  const plat::ProcessId second = Start();
  int code = -1;
  EXPECT_TRUE(Within30s([&] { return xtest::ActiveTitle() == "message" || Ended(second, code); }))
      << xtest::ActiveTitle();
  ASSERT_EQ(code, -1) << "ended without a word";
  EXPECT_TRUE(Above("message", "Qx stand-in"));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(Within30s([&] { return Ended(second, code); }));
  EXPECT_EQ(code, 3);

  // The first is still there; closing its window ends it, nothing printed.
  EXPECT_FALSE(Ended(first, code));
  xtest::CloseTopLevel("Printing");
  EXPECT_TRUE(Within30s([&] { return Ended(first, code); }));
  EXPECT_EQ(code, 1);
}

}  // namespace
