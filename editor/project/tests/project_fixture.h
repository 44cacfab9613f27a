#pragma once
// A scratch program folder (SYSTEM with the sample's panel table, LIB) and an application that
// records what the project commands ask of it, over the headless user interface.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/app/app_settings.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/tests/ui_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/ui/headless.h"
#include "platform/ui/window.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/project_services.h"
#include "tools/buildproject/tests/renamed_sample.h"

class FakeServices : public ProjectServices {
 public:
  explicit FakeServices(const std::string& root) : prog(root + "/") {
    std::filesystem::create_directories(prog + "SYSTEM");
    std::filesystem::create_directories(prog + "LIB");
    std::filesystem::copy_file(QX_SOURCE_DIR "/samples/SYSTEM/ENTRY.INI", prog + "SYSTEM/ENTRY.INI",
                               std::filesystem::copy_options::overwrite_existing);
    table.Load(prog + "SYSTEM/ENTRY.INI");
    proj.libraryFolder = prog + "LIB/";
  }

  // Replaces the panel table with the text of an ENTRY.INI.
  void UseTable(const std::string& entryIni) {
    std::ofstream(prog + "SYSTEM/ENTRY.INI", std::ios::binary) << entryIni;
    table.Clear();
    table.Load(prog + "SYSTEM/ENTRY.INI");
  }

  // Fills the program folder with the bundled sample and loads its project `name`; the loader's
  // answer (1 when it loaded).
  int OpenSample(const std::string& name = "SAMPLE") {
    std::filesystem::copy(QX_SOURCE_DIR "/samples", prog,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    table.Clear();
    table.Load(prog + "SYSTEM/ENTRY.INI");
    proj.libraryFolder = prog + "LIB/";
    proj.name = name;
    return proj.Load(prog + "SYSTEM/" + name + ".PRO", true);
  }

  // The same with the sample project under another name (as the records keep it, code page).
  int OpenSampleAs(const std::string& storedName) {
    std::filesystem::copy(QX_SOURCE_DIR "/samples", prog,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    CopySampleProjectAs(prog, storedName);
    table.Clear();
    table.Load(prog + "SYSTEM/ENTRY.INI");
    proj.libraryFolder = prog + "LIB/";
    proj.name = storedName;
    return proj.Load(prog + "SYSTEM/" + storedName + ".PRO", true);
  }

  Project& project() override { return proj; }
  const PanelModelTable& panelTable() const override { return table; }
  AppSettings& settings() override { return appSettings; }
  std::string programFolder() const override { return prog; }
  std::string systemFolder() const override { return prog + "SYSTEM/"; }
  std::string libraryFolder() const override { return prog + "LIB/"; }
  std::string uploadFolder() const override { return prog + "QX_UPX/"; }
  bool GetDisplayPalette(int colorBits, std::string_view, std::array<plat::ColorRef, 256>& palette) const override {
    // Entry i is a grey of brightness 255 - i (entry 255 the darkest), so the darkest of a short
    // list is its last entry.
    for (int i = 0; i < 256; ++i) palette[i] = plat::Rgb(255 - i, 255 - i, 255 - i);
    return colorBits > 0;
  }
  int GetTextNumberLimit() const override { return textLimit; }
  bool CloseAllEditors() override {
    ++closeAllCalls;
    return !editorsRefuse;
  }
  bool AnyEditorModified() const override { return editorsModified; }
  void SaveAllChildren() override { ++saveAllCalls; }
  bool AnyEditorActive() const override { return editorActive; }
  bool SelectPanelEntry() override { return table.FindModel(proj.panel) >= 0; }
  void UpdateProjectInfo() override { ++infoUpdates; }
  void CloseAttributePanel() override {}
  void OpenNewScreen() override { ++newScreens; }
  void ClearListViewStates() override { states.clear(); }
  bool LoadListViewState(uint32_t id, ListViewState& s) const override {
    auto it = states.find(id);
    if (it == states.end()) return false;
    s = it->second;
    return true;
  }
  void SaveListViewState(const ListViewState& s) override { states[s.dialogId] = s; }
  void RunDownload() override { ++downloads; }
  void RunBackup() override { ++backups; }
  bool RunEditDevice() override {
    ++deviceEdits;
    return deviceListReadable;
  }
  bool RunBitmapPad(std::vector<BitmapPadEntry>& entries) override {
    shownPad = entries;
    return bitmapPad ? bitmapPad(entries) : false;
  }
  std::string helpFile() const override { return help; }

  std::string prog;
  Project proj;
  PanelModelTable table;
  AppSettings appSettings;
  int textLimit = 10240;
  bool editorsRefuse = false, editorsModified = false, editorActive = false, deviceListReadable = true;
  int closeAllCalls = 0, saveAllCalls = 0, infoUpdates = 0, newScreens = 0, downloads = 0, backups = 0,
      deviceEdits = 0;
  std::map<uint32_t, ListViewState> states;
  std::vector<BitmapPadEntry> shownPad;
  std::function<bool(std::vector<BitmapPadEntry>&)> bitmapPad;
  std::string help;
};

// The regular files of a folder by name, with their contents.
inline std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

class ProjectTest : public HeadlessTest {
 protected:
  static std::string Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string root = std::string(QX_TEST_TMP) + "/" + info->test_suite_name() + "." + info->name();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
  }
  ProjectTest() : root(Scratch()), app(root + "/prog") {}

  static void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The headlines and texts of every message box shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : ui.boxes.shown()) out.push_back(b.box.text);
    return out;
  }
  bool Shown(const std::string& part) const {
    for (const auto& b : ui.boxes.shown())
      if (b.box.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::string root;
  FakeServices app;
};

// Creates a project as Project > New does: the name and comment typed into the sheet (as the
// toolkit gives them: UTF-8), the panel pair of the model code chosen, "Yes" to making its folder.
// The global screen is named after the project unless another name is given.
inline void CreateProjectThroughSheet(plat::HeadlessUi& ui, const FakeServices& app, CProjectCommands& commands,
                                      const std::string& name, const std::string& code,
                                      const std::string& comment = "made by the test",
                                      const std::string& globalScreen = "") {
  const int pair = app.table.FindPair(code);
  ui.OnModal(0, [&ui, name, comment, globalScreen, pair](plat::Dialog& d) {
    plat::PropertySheet& s = static_cast<plat::PropertySheet&>(d);
    plat::PropertyPage& def = s.page(0);
    def.UserSetText(ctl::ProjectDefinition::ProjectName, name);
    if (!globalScreen.empty()) def.UserSetText(ctl::ProjectDefinition::GlobalScreen, globalScreen);
    def.UserSetText(ctl::ProjectDefinition::Comment, comment);
    def.UserSelect(ctl::ProjectDefinition::Panel, pair);
    ui.boxes.QueueAnswer(plat::kIdYes);
    d.UserClick(plat::kIdOk);
  });
  commands.OnNewProject();
}
