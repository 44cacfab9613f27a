#pragma once
// A scratch copy of the bundled sample folder (QX.INI, SYSTEM, LIB, the projects), the headless
// back end and an application whose main frame is the real one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/app/qx_app.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/edit_frame.h"
#include "editor/frame/main_frame.h"
#include "platform/ui/headless.h"

// An editing window whose answers a test sets.
class FakeEditor : public plat::ChildFrame, public IEditFrame {
 public:
  FakeEditor(uint32_t kind, std::string name) { doc.kind = kind, doc.name = std::move(name); }
  plat::ChildFrame& frame() override { return *this; }
  CBaseDoc* document() const override { return const_cast<CQxDoc*>(&doc); }
  bool IsModified() const override { return modified; }
  bool SaveDocument() override { return saves; }
  bool CloseAsking() override {
    ++closeRequests;
    if (refuse) return false;
    DestroyWindow();
    return true;
  }
  bool GetViewDisplay(ViewDisplay& out) const override {
    out = display;
    return true;
  }
  void ShowRulers(bool show) override { display.rulers = show; }
  void SetZoom(int percent) override { display.zoom = percent; }
  void ApplyViewDisplay(const ViewDisplay& d) override {
    display = d;
    ++applied;
  }

  CQxDoc doc;
  bool modified = false, saves = true, refuse = false;
  int closeRequests = 0, applied = 0;
  ViewDisplay display;
};

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::string(QX_TEST_TMP) + "/" + info->test_suite_name() + "_" + info->name() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(QX_SOURCE_DIR "/samples", dir, fs::copy_options::recursive);
    InstallDialogCheckMessages();
  }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(dir + name, std::ios::binary) << text;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Remove(const std::string& name) const { std::filesystem::remove(dir + name); }
  // The application over the scratch folder with the real main frame.
  std::unique_ptr<CQxApp> MakeApp() {
    auto app = std::make_unique<CQxApp>(dir + "QX");
    app->environment = SettingsEnvironment{1024, 740, 0};
    app->makeFrame = [](CQxApp& a) { return std::make_unique<CMainFrame>(a); };
    return app;
  }
  int Start(CQxApp& app, std::vector<const char*> args = {}) {
    args.insert(args.begin(), "qx");
    return app.InitInstance(static_cast<int>(args.size()), args.data());
  }
  CMainFrame& Frame(CQxApp& app) { return *static_cast<CMainFrame*>(app.frame()); }
  // Whether the frame's command routing enables a command now.
  static bool CommandEnabled(CMainFrame& f, plat::CtrlId id) {
    plat::CmdUI cmd;
    cmd.id = id;
    return f.QueryCommand(cmd) && cmd.enabled;
  }
  // The menu bar's entry of a command as it shows when its pop-up is opened; nullopt when the
  // menu bar has none.
  static std::optional<plat::MenuItem> MenuEntryOf(CMainFrame& f, plat::CtrlId id) {
    std::optional<plat::MenuItem> found;
    auto walk = [&](auto& self, const std::vector<plat::MenuItem>& items) -> void {
      for (const plat::MenuItem& item : items) {
        if (!item.items.empty()) self(self, item.items);
        else if (item.id == id && !item.separator) found = item;
      }
    };
    for (int i = 0; i < int(f.menu().size()); ++i) walk(walk, f.OpenedPopup(i).items);
    return found;
  }
  std::vector<std::string> Headlines() const {
    std::vector<std::string> out;
    for (const auto& s : ui.boxes.shown()) out.push_back(s.box.text.substr(0, s.box.text.find('\n')));
    return out;
  }
  // Opens a fake editing window in the frame's work space.
  FakeEditor& Open(CMainFrame& f, uint32_t kind, const std::string& name) {
    editors.push_back(std::make_unique<FakeEditor>(kind, name));
    editors.back()->Create(*f.workSpace(), name, plat::Rect{0, 0, 300, 200});
    return *editors.back();
  }

  std::string dir;
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use{ui};
  std::vector<std::unique_ptr<FakeEditor>> editors;
};
