#pragma once
// The set-up of the toolkit tests that send or fetch a file through the real loader and the
// simulated panel: a scratch folder with the loader's configuration and runtime folders, the panel
// started on a pseudo-terminal that the loader's COM1 names (and stopped afterwards), and the
// editor's side of the loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/project/tests/project_fixture.h"
#include "editor/project/transfer/download_host.h"
#include "platform/base/process.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_ui.h"

// The editor's side of a transfer: the project services of a test and the loader program that the
// build made.
class LoaderTestHost : public EditorDownloadHost {
 public:
  explicit LoaderTestHost(FakeServices& s) : s_(s) {}
  ProjectServices& services() override { return s_; }
  const PanelModel* currentPanel() const override { return s_.table.GetModel(s_.table.FindModel(s_.proj.panel)); }
  std::string LoaderProgram() const override { return QX_BINARY_DIR "/loader/ferrandy"; }
  void KeepLoaderProcess(plat::ProcessId id) override { loader = id; }
  FakeServices& s_;
  plat::ProcessId loader;
};

class LoaderRoad : public ::testing::Test {
 protected:
  explicit LoaderRoad(std::string folder) : folderName(std::move(folder)) {}

  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    root = std::filesystem::path(QX_TEST_TMP) / folderName;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config/qx");
    std::filesystem::create_directories(root / "run");
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  }
  void TearDown() override {
    if (panel.pid) {
      plat::TerminateProcess(panel);
      plat::WaitProcess(panel);
    }
  }

  // Starts the simulated panel (a large one, with `mode` its last arguments) on root/tty and
  // names that terminal the loader's COM1; returns once the terminal is there.
  void StartPanel(const std::vector<std::string>& mode) {
    const std::string tty = (root / "tty").string();
    std::ofstream(root / "config/qx/ferrandy.ini") << "[Serial]\nCOM1=" << tty << "\n";
    std::vector<std::string> args = {"simpanel", "--link", tty, "--lines", (root / "lines").string(),
                                     "--kind", "large", "--resolution", "2", "--colours", "2"};
    args.insert(args.end(), mode.begin(), mode.end());
    ASSERT_TRUE(plat::SpawnProcess(QX_BINARY_DIR "/tools/simpanel/simpanel", args, &panel));
    // The panel makes the link once it serves the terminal; one that ends first never will.
    int code = 0;
    bool ended = false;
    ASSERT_TRUE(plat::PumpUntil([&] { return std::filesystem::exists(tty) || (ended = plat::TryWaitProcess(panel, &code)); }));
    if (ended) panel = {};
    ASSERT_FALSE(ended) << "the simulated panel ended with " << code;
  }
  // The loader started from here finds its configuration, runtime folder and serial lines in the
  // scratch folder.
  void UseLoaderFolders() const {
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("QX_SERIAL_LINES", (root / "lines").c_str(), 1);
  }

  // Presses a button that starts the loader, which then runs in the terminal (with a window it
  // would wait for its Start button).
  static bool ClickStartingTheLoader(plat::WxUi& ui, const plat::Window& dlg, plat::CtrlId id) {
    const std::string display = std::getenv("DISPLAY");
    ::setenv("DISPLAY", "", 1);
    const bool sent = ui.SendClick(dlg, id);
    ::setenv("DISPLAY", display.c_str(), 1);
    return sent;
  }

  std::string folderName;
  std::filesystem::path root;
  plat::ProcessId panel;
};
