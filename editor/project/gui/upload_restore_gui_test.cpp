// The upload road's last step in real windows: the sample packed for upload by the download's
// combine is uploaded from the simulated panel through the upload dialog and the real loader, and
// "Restore uploading project" turns it back into the project that was sent, after that project had
// been deleted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "editor/project/combine_project.h"
#include "editor/project/dlg_upload.h"
#include "editor/project/gui/loader_road_fixture.h"
#include "editor/project/restore_project.h"
#include "editor/project/restore_uploaded.h"

namespace fs = std::filesystem;

namespace {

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
  const std::string extracted = ExtractUploadedProject(app);
  ASSERT_EQ(extracted, app.prog + "QX_TMP/SAMPLE.PRO");
  CDlgRestoreProject restore(app, extracted, 0);
  ASSERT_TRUE(restore.Create());
  plat::PumpWxEvents(10);
  EXPECT_EQ(restore.Item(1023).text(), app.prog + "SAMPLE/");
  ASSERT_TRUE(ui.SendClick(restore, 1));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    plat::PumpWxEvents(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while ((restore.timerId() != 0 || restore.state() != 0) && std::chrono::steady_clock::now() < end);
  plat::PumpWxEvents(5);
  EXPECT_TRUE(ui.SaveScreenshot(restore, QX_BINARY_DIR "/screenshots/upload_restored.png"));
  EXPECT_NE(restore.Item(1370).text().find("....restoration normally finished.\r\n"), std::string::npos)
      << restore.Item(1370).text();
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
