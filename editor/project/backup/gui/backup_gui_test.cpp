// The backup and restore dialogs in real windows on the bundled sample: a backup that waits for
// the next medium, and the restore of that backup from both media (screenshots/backup_*.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/project/backup/backup_dialog.h"
#include "editor/project/backup/restore_project.h"
#include "editor/project/gui/sample_windows.h"
#include "editor/res/control_ids.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace fs = std::filesystem;

namespace {

namespace bk = ctl::MakeBackupProject;
namespace rs = ctl::RestoreProjectDialog;

// Runs the dialogs as a user would: fills in the fields, clicks OK and pumps the event loop until
// the copy run stops, then checks the dialog's state and message text.
class BackupWindows : public SampleWindowsTest {
 protected:
  BackupWindows() : SampleWindowsTest("backup", "backup") {}
  void OpenSample() {
    Project& p = app->proj;
    p.libraryFolder = app->libraryFolder();
    p.name = "SAMPLE";
    ASSERT_EQ(p.Load(app->systemFolder() + "SAMPLE.PRO", true), 1);
    fs::create_directories(p.objFolder);
    // No build runs here, so the used-member list is written by hand, with one texture and one
    // bitmap for the backup to take along.
    std::ofstream(p.objFolder + "SAMPLE.USE", std::ios::binary) << "[TEX]\r\n0001=BRICK\r\n[BMP]\r\n0001=LOGO\r\n";
  }
  // Lets the one-shot ticks run in the real event loop.
  template <typename D>
  static void RunTicks(D& d) {
    // The restore dialog stops its timer before it copies, and one tick goes on until the files
    // end or a medium lacks one, so id 0 seen from this loop means that the run has paused or
    // ended.
    EXPECT_TRUE(plat::PumpUntil([&] { return d.timerId() == 0; })) << "the ticks still run";
    plat::PumpWxEvents(5);
  }
};

TEST_F(BackupWindows, BackupOverTwoMediaThenRestore) {
  OpenSample();
  const std::string a = kProgram + "/MEDIUM_A/", b = kProgram + "/MEDIUM_B/";
  fs::create_directories(a);
  fs::create_directories(b);
  CDlgBackupProject backup(*app);
  // Medium A holds 3000 bytes in all: with 1000 bytes of files on it, 2000 are left. Any other
  // folder reports 1 GiB.
  backup.freeBytes = [a](std::string_view folder) -> long {
    if (folder != a) return 1L << 30;
    long used = 0;
    for (const auto& e : fs::directory_iterator(a)) used += static_cast<long>(e.file_size());
    return 3000 - used;
  };
  Shoot(backup, "backup_waiting", [&] {
    backup.UserSetText(bk::Folder, a);
    backup.UserClick(plat::kIdOk);
    RunTicks(backup);
    EXPECT_EQ(backup.state(), 2u) << backup.Item(bk::Messages).text();
  });

  // A whole backup on the second medium, for the finished window.
  CDlgBackupProject second(*app);
  Shoot(second, "backup_finished", [&] {
    second.UserSetText(bk::Folder, b);
    second.UserClick(plat::kIdOk);
    RunTicks(second);
    EXPECT_NE(second.Item(bk::Messages).text().find("....backup has been normally finished.\r\n"), std::string::npos);
  });

  // The project and its user functions have gone; the restore brings both back.
  app->proj.Clear(true);
  // With either file still there, the restore would stop at a modal question about overwriting it.
  fs::remove(app->systemFolder() + "SAMPLE.PRO");
  fs::remove(app->libraryFolder() + "SAMPLE.FNC");
  CDlgRestoreProject given(*app, a + "SAMPLE.PRO", 0);
  Shoot(given, "restore_given");
  CDlgRestoreProject restore(*app, "", 1);
  Shoot(restore, "restore_finished", [&] {
    restore.UserSetText(rs::BackupFile, a + "SAMPLE.PRO");
    restore.UserSetText(rs::Folder, kProgram + "/RESTORED/");
    restore.UserClick(plat::kIdOk);
    RunTicks(restore);
    ASSERT_EQ(restore.state(), 2u) << restore.Item(rs::Messages).text();
    // In state 2 the path field may name a folder. The copy cursor stays where medium A ran out,
    // so only the remaining files come from B, although B holds a whole backup.
    restore.UserSetText(rs::BackupFile, b);
    restore.UserClick(plat::kIdOk);
    RunTicks(restore);
    EXPECT_NE(restore.Item(rs::Messages).text().find("....restoration normally finished.\r\n"), std::string::npos)
        << restore.Item(rs::Messages).text();
  });
  for (const auto& e : fs::directory_iterator(kProgram + "/SAMPLE")) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    // A file that was not restored reads as empty here and so differs from an original that has
    // content.
    std::ifstream original(e.path(), std::ios::binary), restored(kProgram + "/RESTORED/" + name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}),
              std::string(std::istreambuf_iterator<char>(restored), {}))
        << name;
  }
}

}  // namespace
