#pragma once
// The sample project copied into a folder of its own and opened as the program folder, for tests
// that carry a sheet's changes through a saved screen into a built project.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/doc/qx_doc.h"
#include "editor/project/transfer/download_build.h"
#include "editor/properties/tests/sheet_fixture.h"

class SampleBuildTest : public SheetTest {
 protected:
  // `subfolder` names the copy under the test folder; each test program gets its own.
  explicit SampleBuildTest(std::string subfolder) : folder(std::string(QX_TEST_TMP) + "/" + subfolder + "/") {}

  void SetUp() override {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(std::string(QX_SOURCE_DIR) + "/samples", folder, fs::copy_options::recursive);
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    ASSERT_EQ(chdir(folder.c_str()), 0);  // library members are named relative to the program folder
    GetDocEnvironment() = DocEnvironment{};
    ASSERT_TRUE(panels.Load(folder + "SYSTEM/ENTRY.INI"));
    project.libraryFolder = folder + "LIB/";
    project.Clear(true);
    project.name = "SAMPLE";
    ASSERT_TRUE(project.Load(folder + "SYSTEM/SAMPLE.PRO", true));
    panel = panels.GetModel(panels.FindModel(project.panel));
    ASSERT_NE(panel, nullptr);
    info.area = Rect16{{0, 0}, {int16_t(panel->width - 1), int16_t(panel->height - 1)}};
    info.cellPitch = int16_t(panel->cellPitch);
    info.colorBits = int16_t(panel->colorBits);
  }
  void TearDown() override {
    GetDocEnvironment() = DocEnvironment{};
    EXPECT_EQ(chdir(cwd), 0);
  }

  // Runs a build of the project in the program folder; the last tick. The build's messages are
  // added to `log`.
  DownloadBuild::Tick Build(std::string& log) {
    std::string programFolder = folder, systemFolder = folder + "SYSTEM/";
    BuildContext ctx{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};
    MakeStructureSet records;
    EXPECT_EQ(BuildMakeStructures(ctx, records), 1);
    DownloadBuild build(records, panel->displayKind, [&](std::string_view t, bool) { log += t; });
    build.PrepareFolders(false);
    build.Begin(false);
    DownloadBuild::Tick tick;
    do tick = build.Step();
    while (tick.more);
    return tick;
  }

  // Lets the document save the screen `name` to the project's folder without asking.
  void SaveScreensAs(const std::string& name) {
    DocEnvironment& env = GetDocEnvironment();
    env.project = &project;
    env.compile = false;
    env.saveScreenDialog = [this, name](const ScreenSaveRequest& r) {
      return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{project.dir + name + ".PAD", name, r.comment, 0});
    };
  }

  // How often `text` stands in `data`.
  static int Count(const std::vector<uint8_t>& data, const std::string& text) {
    int n = 0;
    for (auto it = data.begin(); (it = std::search(it, data.end(), text.begin(), text.end())) != data.end(); ++it) ++n;
    return n;
  }
  static bool Holds(const std::vector<uint8_t>& data, const std::string& text) { return Count(data, text) > 0; }

  std::string folder;
  char cwd[4096] = {};
  PanelModelTable panels;
  Project project;
  const PanelModel* panel = nullptr;
};
