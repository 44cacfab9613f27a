// Japanese names through the editor's own commands in real windows under the window manager: the
// editor on the real main frame, commands from its menu bar, the dialogs' fields typed into and
// their buttons pressed through the toolkit's own events. Project > New of the name, the new
// screen saved under it with "Compile when saving", a text of the name saved from Project > New
// text, the project closed and opened again (the text with it), built through the Download dialog and printed; the files carry the name as the
// file system shows it, and nothing reaches standard error (no toolkit complaint about a text
// that is not UTF-8). The whole table of names runs on the headless back end
// (editor/frame/tests/japanese_names_run_test.cpp); here a few, for the toolkit's side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "editor/doc/qx_doc.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/transfer/dlg_download.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "platform/base/codepage.h"
#include "platform/base/tests/stderr_capture.h"
#include "platform/ui/message_box.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

// The leak check's suppressions come with main_frame_gui_test.cpp, linked into the same program.

namespace {

namespace fs = std::filesystem;

constexpr plat::CtrlId kCmdSave = cmd::Save, kCmdRectangle = cmd::DrawRectangle;
constexpr uint32_t kNewProjectSheet = 0, kSaveScreen = ctl::dlg::SaveScreen, kOpenProject = ctl::dlg::OpenProject,
                   kDownload = ctl::dlg::Download, kPrintProject = ctl::dlg::PrintProject,
                   kTextEditor = ctl::dlg::NewText, kSaveText = ctl::dlg::SaveText;

// The toolkit back end with a script for the modal dialogs of some templates: once such a dialog
// shows, its script runs (and ends it, as the user would).
// Message boxes are answered Yes, or OK, and kept.
class ScriptedUi : public plat::WxUi {
 public:
  std::map<uint32_t, std::function<void(plat::Dialog&)>> scripts;
  std::vector<uint32_t> shown;
  struct Boxes : plat::MessageBoxBackend {
    std::vector<std::string> texts;
    int Show(const plat::MessageBoxSpec& box) override {
      texts.push_back(box.text);
      const std::vector<int> codes = plat::ButtonCodes(box.buttons);
      for (int c : codes)
        if (c == plat::kIdYes) return c;
      return codes.empty() ? plat::kIdOk : codes.front();
    }
  } boxes;
  plat::MessageBoxBackend& messageBoxes() override { return boxes; }

  int RunModal(plat::Dialog& d) override {
    shown.push_back(d.templateId());
    if (auto it = scripts.find(d.templateId()); it != scripts.end()) {
      timer_.pending.push_back({&d, it->second});
      timer_.SetTimer(1, 1);
    }
    return plat::WxUi::RunModal(d);
  }

 private:
  struct Timer : plat::Window {
    std::deque<std::pair<plat::Dialog*, std::function<void(plat::Dialog&)>>> pending;
    void OnTimer(uint32_t id) override {
      KillTimer(id);
      if (pending.empty()) return;
      auto [dialog, script] = pending.back();
      pending.pop_back();
      // Once the window manager has placed the dialog and nothing moves it any more.
      int x = 0, y = 0, width = 0, height = 0;
      if (!dialog->caption().empty()) xtest::PlacedWindow(dialog->caption(), x, y, width, height, plat::WxTurn);
      script(*dialog);
    }
  };
  Timer timer_;
};

class JapaneseNamesGui : public ::testing::TestWithParam<const char*> {};

TEST_P(JapaneseNamesGui, NewSaveReopenBuildAndPrint) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  const std::string shown = GetParam();
  const std::string stored = *plat::FromUtf8(shown);
  const std::string dir = CopySampleProgram(std::string("japanese_") + std::to_string(int(shown.size())));
  StderrCapture errors(dir + "stderr.txt");

  ScriptedUi ui;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  {
    CQxApp app(dir + "QX");
    AppWiring wiring(app);
    std::vector<std::vector<std::string>> started;
    wiring.startListPrinter = [&](const std::string&, const std::vector<std::string>& argv) {
      started.push_back(argv);
      return 1;
    };
    ASSERT_EQ(StartEditor(app, ui, {}, &wiring), 1);
    auto& frame = *static_cast<CMainFrame*>(app.frame());
    plat::PumpWxEvents(20);

    // Project > New: the name typed into the sheet's field.
    const int pair = app.panels.FindPair("410");
    ui.scripts[kNewProjectSheet] = [&](plat::Dialog& d) {
      plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
      ui.SendText(def, ctl::ProjectDefinition::ProjectName, shown);
      def.UserSelect(ctl::ProjectDefinition::Panel, pair);
      ui.SendText(def, ctl::ProjectDefinition::GlobalScreen, "GLOBAL");
      plat::PumpWxEvents(5);
      ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/japanese_new_project.png");
      ui.SendClick(d, plat::kIdOk);
    };
    ASSERT_TRUE(ui.SendMenu(frame, cmd::NewProject));
    plat::PumpWxEvents(20);
    ASSERT_EQ(app.project.name, stored);
    ASSERT_NE(wiring.ActiveView(), nullptr);

    // Screen > Save under the name, registered as the first screen and compiled.
    ui.scripts[kSaveScreen] = [&](plat::Dialog& d) {
      ui.SendText(d, ctl::SaveScreen::Name, shown);
      ui.SendText(d, ctl::SaveScreen::Number, "1");
      if (!d.Item(ctl::SaveScreen::CompileOnSave).check()) ui.SendClick(d, ctl::SaveScreen::CompileOnSave);
      plat::PumpWxEvents(5);
      ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/japanese_save_screen.png");
      ui.SendClick(d, plat::kIdOk);
    };
    ASSERT_TRUE(ui.SendMenu(frame, kCmdSave));
    plat::PumpWxEvents(20);
    EXPECT_TRUE(fs::is_regular_file(dir + shown + "/" + shown + ".PAD"));

    // Project > New text: a text of the name, typed and saved under the name.
    ui.scripts[kTextEditor] = [&](plat::Dialog& d) {
      ui.SendText(d, ctl::NewText::Text, shown + " text");
      ui.scripts[kSaveText] = [&](plat::Dialog& s) {
        ui.SendText(s, ctl::SaveText::Name, shown);
        ui.SendClick(s, plat::kIdOk);
      };
      ui.SendClick(d, ctl::NewText::Save);
      plat::PumpWxEvents(5);
      EXPECT_EQ(d.Item(ctl::NewText::Name).text(), shown);
      ui.SendClick(d, plat::kIdOk);  // the editor has no Cancel: OK closes it
    };
    ASSERT_TRUE(ui.SendMenu(frame, cmd::NewText));
    plat::PumpWxEvents(20);
    EXPECT_GE(app.project.texts.Find(stored), 0);

    // Project > Close and Project > Open of the name from the list.
    ASSERT_TRUE(ui.SendMenu(frame, cmd::CloseProject));
    plat::PumpWxEvents(20);
    ui.scripts[kOpenProject] = [&](plat::Dialog& d) {
      plat::Control& list = d.Item(ctl::OpenProject::ProjectList);
      for (int r = 0; r < list.rowCount(); ++r)
        if (list.RowText(r, 0) == shown) d.UserSelect(ctl::OpenProject::ProjectList, r);
      plat::PumpWxEvents(5);
      ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/japanese_open_project.png");
      ui.SendClick(d, plat::kIdOk);
    };
    ASSERT_TRUE(ui.SendMenu(frame, cmd::OpenProject));
    plat::PumpWxEvents(20);
    ASSERT_EQ(app.project.name, stored);
    EXPECT_GE(app.project.texts.Find(stored), 0) << "the text is kept with the project";

    // Project > Download: Build.
    std::string messages;
    ui.scripts[kDownload] = [&](plat::Dialog& d) {
      auto& download = static_cast<CDlgDownload&>(d);
      ui.SendClick(d, ctl::Download::Build);
      plat::PumpUntil([&] { return download.mode() == 0; });
      messages = d.Item(ctl::Download::Messages).text();
      ui.SaveScreenshot(d, QX_BINARY_DIR "/screenshots/japanese_download_built.png");
      ui.SendClick(d, plat::kIdCancel);
    };
    ASSERT_TRUE(ui.SendMenu(frame, cmd::Download));
    plat::PumpWxEvents(20);
    EXPECT_NE(messages.find("Deal with screen " + shown), std::string::npos) << messages;
    EXPECT_NE(messages.find("....build was finished"), std::string::npos) << messages;
    EXPECT_TRUE(fs::is_regular_file(dir + shown + "/OBJ/" + shown + ".YP5"));

    // Project > Print project: the listing of the name for the list printer.
    ui.scripts[kPrintProject] = [&](plat::Dialog& d) { ui.SendClick(d, plat::kIdOk); };
    ASSERT_TRUE(ui.SendMenu(frame, cmd::PrintProject));
    plat::PumpWxEvents(20);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(app.logFolder + shown + ".TXT"));

    frame.UserClose();
    plat::PumpWxEvents(10);
  }
  EXPECT_EQ(errors.Stop(), "");
  std::string texts;
  for (const std::string& t : ui.boxes.texts) texts += t + "\n";
  EXPECT_EQ(texts, "Do you want to create new project folder ?\n");
}

INSTANTIATE_TEST_SUITE_P(Names, JapaneseNamesGui, ::testing::Values("表示", "蟶置", "ｱｸﾞ"));

}  // namespace
