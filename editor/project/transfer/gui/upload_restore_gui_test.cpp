// The upload road's last step in real windows: the sample packed for upload by the download's
// combine is uploaded from the simulated panel through the upload dialog and the real loader, and
// "Restore uploading project" turns it back into the project that was sent, after that project had
// been deleted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/project/backup/restore_project.h"
#include "editor/project/transfer/combine_project.h"
#include "editor/project/transfer/dlg_upload.h"
#include "editor/project/transfer/gui/loader_road_fixture.h"
#include "editor/project/transfer/restore_uploaded.h"
#include "editor/res/control_ids.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"

namespace fs = std::filesystem;

namespace {

namespace rs = ctl::RestoreProjectDialog;

class UploadRestoreRoad : public LoaderRoad {
 protected:
  UploadRestoreRoad() : LoaderRoad("upload-restore") {}
  void SetUp() override {
    LoaderRoad::SetUp();
    if (IsSkipped()) return;
    fs::create_directories(root / "prog");
  }
};

}  // namespace

TEST_F(UploadRestoreRoad, SampleUploadedFromThePanelRestoresAsSent) {
  FakeServices app((root / "prog").string());
  ASSERT_EQ(app.OpenSample(), 1);
  Project& p = app.proj;

  // What the panel holds: a transmission file with the sample packed behind it by the combine.
  fs::create_directories(p.objFolder);
  std::ofstream(p.objFolder + "SAMPLE.USE", std::ios::binary) << "[TEX]\r\n\r\n[STR]\r\n\r\n[BMP]\r\n\r\n";
  std::string data(4096, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + 7);
  std::ofstream(p.objFolder + "SAMPLE.YP5", std::ios::binary) << data;
  {
    plat::HeadlessUi quiet;
    plat::ScopedUiBackend use(quiet);
    ASSERT_EQ(CombineProjectFile(p, CombineSettings{app.prog, p.objFolder + "SAMPLE.YP5", false, false}), 1);
  }
  const fs::path panelFile = root / "panel.YP5";
  fs::copy_file(p.objFolder + "SAMPLE.YP5", panelFile);
  const auto sent = FilesOf(p.dir);
  const auto sentFunctions = FilesOf(app.prog + "LIB").at("SAMPLE.FNC");
  const std::string sentDir = p.dir;

  ASSERT_NO_FATAL_FAILURE(StartPanel({"--upload", panelFile.string()}));
  app.appSettings.SerialPort = 0;
  app.appSettings.BaudRate = 0;
  app.appSettings.Flash = 0;
  app.appSettings.Usb = 0;
  LoaderTestHost host(app);
  UseLoaderFolders();
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  {
    CDlgUpload dlg(host, true);
    ASSERT_TRUE(dlg.Create());
    plat::PumpWxEvents(10);
    ASSERT_TRUE(ClickStartingTheLoader(ui, dlg, 1));
    plat::PumpWxEvents(5);
    if (dlg.IsOpen()) dlg.DestroyWindow();
  }
  ASSERT_NE(host.loader.pid, 0);
  ASSERT_EQ(plat::WaitProcess(host.loader), 0);

  // The project and its user functions are deleted, then restored from the upload.
  p.Clear(true);
  fs::remove(app.prog + "LIB/SAMPLE.FNC");
  fs::remove_all(sentDir);
  fs::remove(app.prog + "SYSTEM/SAMPLE.PRO");
  plat::ScratchFolder scratch;
  const std::string extracted = ExtractUploadedProject(app, scratch);
  ASSERT_EQ(extracted, scratch.path() + "SAMPLE.PRO");
  CDlgRestoreProject restore(app, extracted, 0);
  ASSERT_TRUE(restore.Create());
  plat::PumpWxEvents(10);
  EXPECT_EQ(restore.Item(rs::Folder).text(), app.prog + "SAMPLE/");
  ASSERT_TRUE(ui.SendClick(restore, 1));
  EXPECT_TRUE(plat::PumpUntil([&] { return restore.timerId() == 0 && restore.state() == 0; }));
  plat::PumpWxEvents(5);
  EXPECT_TRUE(ui.SaveScreenshot(restore, QX_BINARY_DIR "/screenshots/upload_restored.png"));
  EXPECT_NE(restore.Item(rs::Messages).text().find("....restoration normally finished.\r\n"), std::string::npos)
      << restore.Item(rs::Messages).text();
  restore.DestroyWindow();

  EXPECT_EQ(FilesOf(app.prog + "SAMPLE"), sent);
  EXPECT_EQ(FilesOf(app.prog + "LIB")["SAMPLE.FNC"], sentFunctions);
  Project back;
  back.libraryFolder = app.prog + "LIB/";
  back.name = "SAMPLE";
  ASSERT_EQ(back.Load(app.prog + "SYSTEM/SAMPLE.PRO", true), 1);
  EXPECT_EQ(back.dir, sentDir);
  EXPECT_EQ(back.panel, "410");
  EXPECT_EQ(back.filePad, "GLOBAL");
  EXPECT_GT(back.registrations.GetUsedCount(0), 0);
}

namespace {

// Runs xdotool from a thread of its own while the test's thread runs a modal window.
int Xdo(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "xdotool");
  plat::ProcessId tool{};
  if (!plat::SpawnProcess("/usr/bin/xdotool", argv, &tool)) return -1;
  return plat::WaitProcess(tool);
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the condition (the window manager's or the program's word) holds; false when it
// still does not after the seconds given, which only a test that would hang reaches.
template <class Condition>
bool Within(int seconds, Condition done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The toolkit back end that watches the restore dialog while it runs modal: `finished` is set
// once the dialog says the restore has finished, and `folder` holds what its folder field holds;
// both are read from the test's own thread.
class RestoreWatch : public plat::WxUi {
 public:
  int RunModal(plat::Dialog& d) override {
    auto* restore = dynamic_cast<CDlgRestoreProject*>(&d);
    if (!restore) return plat::WxUi::RunModal(d);
    look_.watch = this;
    look_.dialog = restore;
    look_.SetTimer(1, 20);
    const int result = plat::WxUi::RunModal(d);
    look_.KillTimer(1);
    return result;
  }
  std::atomic<bool> finished{false};
  std::string folder() {
    std::lock_guard<std::mutex> hold(lock_);
    return folder_;
  }

 private:
  struct Look : plat::Window {
    RestoreWatch* watch = nullptr;
    CDlgRestoreProject* dialog = nullptr;
    void OnTimer(uint32_t) override {
      if (!dialog->IsOpen()) return;
      {
        std::lock_guard<std::mutex> hold(watch->lock_);
        watch->folder_ = dialog->Item(rs::Folder).text();
      }
      if (dialog->Item(rs::Messages).text().find("....restoration normally finished.") != std::string::npos)
        watch->finished = true;
    }
  };
  Look look_;
  std::mutex lock_;
  std::string folder_;
};

}  // namespace

// Project > Upload > Restore uploading project as a user runs it with the keyboard: the folder
// typed, OK by its letter, the questions about the existing project and its user functions
// answered with Return; then Escape closes the finished restore (it did not: the keys reached no
// control of the dialog once the restore had finished).
TEST_F(UploadRestoreRoad, EscapeClosesTheFinishedUploadRestore) {
  if (!plat::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  FakeServices app((root / "prog").string());
  ASSERT_EQ(app.OpenSample(), 1);
  Project& p = app.proj;
  fs::create_directories(p.objFolder);
  std::ofstream(p.objFolder + "SAMPLE.USE", std::ios::binary) << "[TEX]\r\n\r\n[STR]\r\n\r\n[BMP]\r\n\r\n";
  std::ofstream(p.objFolder + "SAMPLE.YP5", std::ios::binary) << std::string(2048, 'x');
  {
    plat::HeadlessUi quiet;
    plat::ScopedUiBackend use(quiet);
    ASSERT_EQ(CombineProjectFile(p, CombineSettings{app.prog, p.objFolder + "SAMPLE.YP5", false, false}), 1);
  }
  // What the upload brought: the panel's file in the upload folder.
  fs::create_directories(app.uploadFolder());
  fs::copy_file(p.objFolder + "SAMPLE.YP5", app.uploadFolder() + kUploadFileKinds[0].file);
  ASSERT_TRUE(fs::exists(app.prog + "LIB/SAMPLE.FNC"));
  const fs::path target = root / "prog/UPNEW";

  RestoreWatch ui;
  plat::ScopedUiBackend use(ui);
  std::atomic<int> boxes{0};
  std::atomic<bool> escapeClosed{false};
  std::string typed, keyboard;
  std::thread user([&] {
    // Keys go to the window the X server gives them to, which it does a little after the window
    // manager names a window active: each key waits for the server's word.
    const auto restoreHasKeys = [] { return xtest::KeyboardTitle() == "Restore project"; };
    if (!Within(60, restoreHasKeys)) {
      keyboard = xtest::KeyboardTitle();
      xtest::CloseTopLevel("Restore project");
      return;
    }
    Xdo({"key", "--delay", "60", "alt+d", "ctrl+a"});
    Xdo({"type", "--delay", "20", target.string() + "/"});
    // OK once the field holds the whole folder: the dialog takes in the keys after xdotool has
    // sent them.
    const bool whole = Within(60, [&] { return ui.folder() == target.string() + "/"; });
    typed = ui.folder();
    if (!whole) {
      xtest::CloseTopLevel("Restore project");
      return;
    }
    Xdo({"key", "alt+e"});
    // Every box that comes up is answered with Return once it has the keyboard, and is gone once
    // the keyboard has left it; the restore has finished when its dialog says so and has the
    // keyboard again.
    Within(120, [&] {
      // The window and its title from one look: the keyboard moves on between two.
      std::string title;
      const unsigned long box = xtest::KeyboardWindow(&title);
      if (ui.finished && title == "Restore project") return true;
      if (title != "Restore project" && !title.empty()) {
        ++boxes;
        Xdo({"key", "Return"});
        Within(60, [&] { return xtest::KeyboardWindow() != box; });
      }
      return false;
    });
    keyboard = xtest::KeyboardTitle();
    Xdo({"key", "Escape"});
    escapeClosed = Within(60, [] { return !xtest::HasTopLevel("Restore project"); });
    // Closed as the window manager's close button does, so that the test ends either way.
    if (!escapeClosed) xtest::CloseTopLevel("Restore project");
  });
  RestoreUploadedProject(app);
  user.join();
  EXPECT_EQ(typed, target.string() + "/") << "the folder field never held the whole folder typed";
  EXPECT_GE(boxes, 3);  // the existing project SAMPLE, it being open, its user function file
  EXPECT_EQ(Slurp(target / "MAIN.PAD"), Slurp(app.prog + "SAMPLE/MAIN.PAD"));
  EXPECT_TRUE(escapeClosed) << "Escape did not close the finished restore; the keyboard was with \"" << keyboard
                            << "\"";
}
