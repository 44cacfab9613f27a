// The download road end to end in real windows: the bundled sample is built through the download
// dialog (Build->Transmit with the project packed for upload), the dialog starts the real loader,
// and the loader sends the file over a pseudo-terminal to the simulated panel. What arrives is the
// transmission file: what buildproject makes of the same project, followed by the project archive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "editor/projectdata/upload_archive_record.h"
#include "editor/project/transfer/combine_project.h"
#include "editor/project/transfer/dlg_card_copy.h"
#include "editor/project/transfer/dlg_download.h"
#include "editor/project/transfer/dlg_upload.h"
#include "editor/project/transfer/dlg_usb_transfer.h"
#include "editor/project/transfer/gui/loader_road_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/lha/lha.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace fs = std::filesystem;

namespace {

namespace cf = ctl::CopyCFCardDialog;
namespace dl = ctl::Download;
namespace up = ctl::Upload;

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the sample's program folder with the SAMPLE project open.
struct SampleProgram {
  explicit SampleProgram(const fs::path& root) : folder(root), app(root.string()) {
    app.proj.Clear(true);
    loaded = app.OpenSample() != 0;
  }
  fs::path folder;
  FakeServices app;
  bool loaded = false;
};

class DownloadRoad : public LoaderRoad {
 protected:
  DownloadRoad() : LoaderRoad("road") {}
};

}  // namespace

TEST_F(DownloadRoad, SampleBuiltAndSentToTheSimulatedPanel) {
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));

  SampleProgram sample(root / "prog");
  ASSERT_TRUE(sample.loaded);
  sample.app.appSettings.SerialPort = 0;
  sample.app.appSettings.BaudRate = 0;
  sample.app.appSettings.Flash = 0;
  sample.app.proj.addProj = 1;
  LoaderTestHost host(sample.app);
  // Library members are named relative to the program folder, the editor's working folder.
  const fs::path here = fs::current_path();
  fs::current_path(root / "prog");

  // The loader runs in the terminal (with a window it would wait for its Start button).
  UseLoaderFolders();
  const std::string display = std::getenv("DISPLAY");
  {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    CDlgDownload dlg(host);
    ASSERT_TRUE(dlg.Create());
    plat::PumpWxEvents(10);
    EXPECT_TRUE(ui.SaveScreenshot(dlg, QX_BINARY_DIR "/screenshots/download_open.png"));
    EXPECT_EQ(dlg.Item(dl::ProjectFile).check(), 1);
    ::setenv("DISPLAY", "", 1);
    ASSERT_TRUE(ui.SendClick(dlg, 4));  // Build->Transmit
    std::string seen;
    ASSERT_TRUE(plat::PumpUntil([&] { return !dlg.IsOpen() || dlg.mode() == 0; }, std::chrono::seconds(120)))
        << dlg.Item(dl::Messages).text();
    ::setenv("DISPLAY", display.c_str(), 1);
    if (dlg.IsOpen()) {
      EXPECT_TRUE(ui.SaveScreenshot(dlg, QX_BINARY_DIR "/screenshots/download_built.png"));
      ADD_FAILURE() << "the dialog stayed open:\n" << dlg.Item(dl::Messages).text();
      dlg.DestroyWindow();
    }
  }
  fs::current_path(here);
  ASSERT_NE(host.loader.pid, 0);
  EXPECT_EQ(plat::WaitProcess(host.loader), 0);

  const fs::path sent = root / "prog/SAMPLE/OBJ/SAMPLE.YP5";
  const auto file = Slurp(sent);
  EXPECT_EQ(Slurp(root / "received"), file);

  // buildproject on a second copy builds the same file: the same data before the archive, and
  // the same project packed behind it (its archive differs only in the files' times, and the
  // header's section length with it).
  SampleProgram second(root / "prog2");
  plat::ProcessId build;
  ASSERT_TRUE(plat::SpawnProcess(QX_BINARY_DIR "/editor/buildproject",
                                 {"buildproject", (root / "prog2").string(), "SAMPLE"}, &build));
  ASSERT_EQ(plat::WaitProcess(build), 0);
  auto built = Slurp(root / "prog2/SAMPLE/OBJ/SAMPLE.YP5");
  ASSERT_GE(file.size(), 60u);
  ASSERT_GE(built.size(), 60u);
  auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(file).last(60));
  ASSERT_TRUE(rec);
  auto builtRec = DecodeUploadArchiveRecord(std::span<const uint8_t>(built).last(60));
  ASSERT_TRUE(builtRec) << "buildproject packed no project behind the file";
  ASSERT_EQ(builtRec->archiveOffset, rec->archiveOffset);
  std::vector<uint8_t> head(file.begin(), file.begin() + rec->archiveOffset);
  std::vector<uint8_t> builtHead(built.begin(), built.begin() + builtRec->archiveOffset);
  for (int i = 96; i < 108; ++i) head[i] = builtHead[i];
  EXPECT_EQ(head, builtHead);
  fs::create_directories(root / "back2");
  auto builtReport = plat::lha::Extract(
      std::span<const uint8_t>(built).subspan(builtRec->archiveOffset, builtRec->archiveLength),
      (root / "back2").string());
  ASSERT_TRUE(builtReport) << builtReport.error();

  // The archive extracts back into the project's files.
  fs::create_directories(root / "back");
  auto report = plat::lha::Extract(std::span<const uint8_t>(file).subspan(rec->archiveOffset, rec->archiveLength),
                                   (root / "back").string());
  ASSERT_TRUE(report) << report.error();
  for (auto name : {"SAMPLE.STR", "SAMPLE.REG", "GLOBAL.PAD", "MAIN.PAD"}) {
    EXPECT_EQ(Slurp(root / "back" / name), Slurp(root / "prog/SAMPLE" / name)) << name;
    EXPECT_EQ(Slurp(root / "back2" / name), Slurp(root / "back" / name)) << name;
  }
  EXPECT_EQ(Slurp(root / "back/SAMPLE.PRO"), Slurp(root / "prog/SYSTEM/SAMPLE.PRO"));
}

// A project named in Japanese, with a Japanese screen: the dialog shows the build's lines without
// a complaint of the toolkit on standard error, and the loader it starts finds the file by the
// name the file system shows and sends it to the panel.
TEST_F(DownloadRoad, JapaneseProjectBuiltQuietlyAndSentToTheSimulatedPanel) {
  ASSERT_NO_FATAL_FAILURE(StartPanel({"--save", (root / "received").string()}));
  FakeServices app((root / "prog").string());
  const std::string kojo = "\x8D\x48\x8F\xEA";  // 工場
  app.proj.Clear(true);
  ASSERT_NE(app.OpenSampleAs(kojo), 0);
  const fs::path folder = root / "prog/工場";
  fs::rename(folder / "LEVEL.PAD", folder / "水位.PAD");
  ASSERT_EQ(app.proj.registrations.SetName("\x90\x85\x88\xCA", 4, kRegistrationScreen), 1);  // 水位
  ASSERT_EQ(app.proj.registrations.Save(app.prog + kojo + "/" + kojo + ".REG"), 1);
  app.appSettings.SerialPort = 0;
  app.appSettings.BaudRate = 0;
  app.appSettings.Flash = 0;
  LoaderTestHost host(app);
  const fs::path here = fs::current_path();
  fs::current_path(root / "prog");
  UseLoaderFolders();
  const std::string display = std::getenv("DISPLAY");
  const std::string log = (root / "stderr.txt").string();
  {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* out = std::fopen(log.c_str(), "w");
    ASSERT_TRUE(out);
    dup2(fileno(out), 2);
    CDlgDownload dlg(host);
    const bool created = dlg.Create();
    plat::PumpWxEvents(10);
    bool built = false;
    if (created && ui.SendClick(dlg, dl::Build)) {
      built = plat::PumpUntil([&] { return dlg.mode() == 0; }, std::chrono::seconds(120));
      plat::PumpWxEvents(10);
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(out);
    ASSERT_TRUE(created);
    ASSERT_TRUE(built) << dlg.Item(dl::Messages).text();
    EXPECT_NE(dlg.Item(dl::Messages).text().find("Deal with screen 水位\r\n..finished"), std::string::npos)
        << dlg.Item(dl::Messages).text();
    EXPECT_TRUE(ui.SaveScreenshot(dlg, QX_BINARY_DIR "/screenshots/download_japanese_built.png"));
    ::setenv("DISPLAY", "", 1);
    EXPECT_TRUE(ui.SendClick(dlg, 3));  // Transmit
    ::setenv("DISPLAY", display.c_str(), 1);
    if (dlg.IsOpen()) dlg.DestroyWindow();
  }
  fs::current_path(here);
  const auto said = Slurp(log);
  EXPECT_EQ(std::string(said.begin(), said.end()), "");
  ASSERT_NE(host.loader.pid, 0);
  EXPECT_EQ(plat::WaitProcess(host.loader), 0);
  const auto file = Slurp(folder / "OBJ/工場.YP5");
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(plat::PumpUntil([&] { return fs::exists(root / "received"); }));
  EXPECT_EQ(Slurp(root / "received"), file);
}

// An upload from the simulated panel through the upload dialog: the file arrives in the upload
// folder byte for byte, and the archive behind it extracts back into the project's files.
TEST_F(DownloadRoad, UploadReturnsTheFileWithItsProject) {
  SampleProgram sample(root / "prog");
  ASSERT_TRUE(sample.loaded);
  // What the panel holds: a transmission file with the sample project packed behind it.
  std::vector<uint8_t> data(4096);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
  const fs::path panelFile = root / "panel.YP5";
  std::ofstream(panelFile, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), 4096);
  const std::vector<std::string> names = {"SAMPLE.STR", "SAMPLE.REG", "GLOBAL.PAD", "MAIN.PAD", "TREND.PAD"};
  std::vector<plat::lha::Entry> entries;
  for (const auto& n : names) entries.push_back({n, Slurp(root / "prog/SAMPLE" / n)});
  auto archive = plat::lha::Pack(entries);
  ASSERT_TRUE(archive);
  fs::create_directories(root / "tmp");
  std::ofstream(root / "tmp/A.LZH", std::ios::binary)
      .write(reinterpret_cast<const char*>(archive->data()), static_cast<std::streamsize>(archive->size()));
  ASSERT_EQ(AppendSysIdRecord(panelFile.string(), (root / "tmp/A.LZH").string(), false), 1);

  ASSERT_NO_FATAL_FAILURE(StartPanel({"--upload", panelFile.string()}));

  sample.app.appSettings.SerialPort = 0;
  sample.app.appSettings.BaudRate = 0;
  sample.app.appSettings.Flash = 0;
  sample.app.appSettings.Usb = 0;
  LoaderTestHost host(sample.app);
  UseLoaderFolders();
  {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    CDlgUpload dlg(host, true);
    ASSERT_TRUE(dlg.Create());
    plat::PumpWxEvents(10);
    EXPECT_EQ(dlg.Item(up::File).text(), sample.app.uploadFolder() + "NONAME.YP5");
    EXPECT_TRUE(ui.SaveScreenshot(dlg, QX_BINARY_DIR "/screenshots/upload_open.png"));
    ASSERT_TRUE(ClickStartingTheLoader(ui, dlg, 1));
    plat::PumpWxEvents(5);
    EXPECT_FALSE(dlg.IsOpen());
    if (dlg.IsOpen()) dlg.DestroyWindow();
  }
  ASSERT_NE(host.loader.pid, 0);
  EXPECT_EQ(plat::WaitProcess(host.loader), 0);
  const auto uploaded = Slurp(sample.app.uploadFolder() + "NONAME.YP5");
  EXPECT_EQ(uploaded, Slurp(panelFile));
  ASSERT_GE(uploaded.size(), 60u);
  auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(uploaded).last(60));
  ASSERT_TRUE(rec);
  fs::create_directories(root / "back");
  auto report = plat::lha::Extract(std::span<const uint8_t>(uploaded).subspan(rec->archiveOffset, rec->archiveLength),
                                   (root / "back").string());
  ASSERT_TRUE(report) << report.error();
  for (const auto& n : names) EXPECT_EQ(Slurp(root / "back" / n), Slurp(root / "prog/SAMPLE" / n)) << n;
}

TEST_F(DownloadRoad, CardCopyWindow) {
  SampleProgram sample(root / "prog");
  fs::create_directories(root / "card");
  sample.app.appSettings.FlashDrive = (root / "card").string();
  sample.app.appSettings.FlashDir = 2;
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgCardCopy dlg(sample.app, 0, false, false, (root / "prog/SAMPLE/OBJ/SAMPLE.YP5").string());
  ASSERT_TRUE(dlg.Create());
  plat::PumpWxEvents(10);
  EXPECT_EQ(dlg.Item(cf::Folder).curSel(), 2);
  // The drive list and its Browse button lie side by side as the toolkit draws them, each
  // clear of the other (a button over the list took the clicks meant for it).
  const plat::Rect list = ui.NativeRect(dlg, cf::Drive), browse = ui.NativeRect(dlg, cf::Browse);
  ASSERT_FALSE(list.IsEmpty());
  ASSERT_FALSE(browse.IsEmpty());
  EXPECT_TRUE(list.right <= browse.left || browse.bottom <= list.top || list.bottom <= browse.top)
      << "the list " << list.left << "," << list.top << "-" << list.right << "," << list.bottom << ", Browse "
      << browse.left << "," << browse.top << "-" << browse.right << "," << browse.bottom;
  EXPECT_TRUE(ui.SaveScreenshot(dlg, QX_BINARY_DIR "/screenshots/card_copy.png"));
  dlg.DestroyWindow();
}

TEST_F(DownloadRoad, UsbTransferWindow) {
  SampleProgram sample(root / "prog");
  LoaderTestHost host(sample.app);
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgUsbTransfer dlg(host, TransferRequest{0, true, true, "", false});
  ASSERT_TRUE(dlg.Create());
  plat::PumpWxEvents(10);
  EXPECT_TRUE(ui.SaveScreenshot(dlg, QX_BINARY_DIR "/screenshots/usb_transfer.png"));
  dlg.DestroyWindow();
}
