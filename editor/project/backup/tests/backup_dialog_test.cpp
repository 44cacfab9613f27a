/*
 * Drives the backup and restore dialogs as a user would, by filling fields, clicking buttons and
 * running timer ticks, then checks the messages, the state and the files on disk. State 0 means
 * idle or ended, 1 means copying on ticks, and 2 means waiting for another medium. A normal backup
 * advances in RunTicks after OK, while the one for panel "210" runs to its end inside the OK
 * click. Answers for message boxes and the folder dialog must be queued before the click that
 * raises them, because the click does not return until they are answered.
 */
#include "editor/project/backup/backup_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/common/file_routines.h"
#include "editor/project/backup/restore_project.h"
#include "editor/project/backup/tests/backup_fixture.h"
#include "editor/res/control_ids.h"

namespace fs = std::filesystem;

namespace {

namespace bk = ctl::MakeBackupProject;
namespace rs = ctl::RestoreProjectDialog;

class BackupDialog : public BackupTest {
 protected:
  // Returns the folder's entry names sorted, since directory iteration has no defined order and
  // the result is compared with a fixed list.
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Back up over two media of limited size, delete the project, restore it from both media: every
// file returns byte for byte.
TEST_F(BackupDialog, TwoMediaBackupAndRestoreReturnEveryFile) {
  // One medium cannot hold the backup: KANJI.F16, BRICK.TEX and LOGO.BMP alone take 400 + 600 +
  // 800 = 1800 bytes, and A offers 1500. B is given no limit, so it takes whatever is left.
  const std::string a = Folder("MEDIUM_A"), b = Folder("MEDIUM_B");
  {
    CDlgBackupProject d(app);
    // The first medium takes the definition files, the lists and a few screens.
    d.freeBytes = Media({{a, 1500}});
    plat::OpenDialog open(d);
    EXPECT_TRUE(Says(d, "Input the folder(for example, A:\\) where backup will be copyed to,\r\n"));
    EXPECT_EQ(d.Item(bk::LibraryMembers).check(), 1);
    // A folder is taken without its closing separator too.
    d.UserSetText(bk::Folder, a.substr(0, a.size() - 1));
    d.UserClick(plat::kIdOk);
    EXPECT_EQ(d.state(), 1u) << (ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text);
    // OK stays disabled while ticks are copying and comes back in state 2, where the same button
    // means "continue".
    EXPECT_FALSE(d.Item(plat::kIdOk).enabled());
    RunTicks(d);
    // An assertion rather than an expectation: the second OK below continues a backup only from
    // the waiting state.
    ASSERT_EQ(d.state(), 2u) << Messages(d);
    EXPECT_TRUE(Says(d, "..empty space is insufficient.exchange medium and press button 'ok'.\r\n"));
    EXPECT_TRUE(d.Item(plat::kIdOk).enabled());
    // The second medium under another folder.
    d.UserSetText(bk::Folder, b);
    d.UserClick(plat::kIdOk);
    RunTicks(d);
    EXPECT_EQ(d.state(), 0u);
    EXPECT_TRUE(Says(d, "....backup has been normally finished.\r\n")) << Messages(d);
    EXPECT_EQ(d.Item(plat::kIdCancel).text(), "Exit");
    EXPECT_TRUE(ui.boxes.shown().empty());
  }
  // The lists and the definition files are written once, at the start, so they exist on the first
  // medium alone. Their absence from B shows that the second OK continued the run instead of
  // starting a new one. LOGO.BMP is on B because bitmaps are copied last.
  EXPECT_TRUE(fs::exists(a + "$LIS$PRO.TXT"));
  EXPECT_TRUE(fs::exists(a + "DEMO.PRO"));
  EXPECT_TRUE(fs::exists(a + "DEMO.FNC"));
  EXPECT_FALSE(fs::exists(b + "$LIS$PRO.TXT"));
  EXPECT_FALSE(fs::exists(b + "DEMO.PRO"));
  EXPECT_TRUE(fs::exists(b + "LOGO.BMP"));

  // The project goes: its folder, its definition file, its user functions and its members.
  const std::string pro = ReadFile(app.prog + "SYSTEM/DEMO.PRO");
  // Copied before Clear, so that the removal below does not depend on what Clear leaves in the
  // project.
  const std::string dir = app.proj.dir;
  app.proj.Clear(true);
  fs::remove_all(dir);
  fs::remove(app.prog + "SYSTEM/DEMO.PRO");
  fs::remove(app.prog + "LIB/DEMO.FNC");
  fs::remove(app.prog + "LIB/TEX/BRICK.TEX");
  fs::remove(app.prog + "LIB/BMP/LOGO.BMP");

  // A nonzero mode is needed here because the test types the backup path itself.
  CDlgRestoreProject r(app, "", 1);
  plat::OpenDialog open(r);
  r.UserSetText(rs::BackupFile, a + "DEMO.PRO");
  // The target folder is proposed from the name of the definition file: DEMO.PRO gives DEMO/ below
  // the program folder.
  EXPECT_EQ(r.Item(rs::Folder).text(), app.prog + "DEMO/");
  r.UserClick(plat::kIdOk);
  EXPECT_EQ(r.state(), 1u) << Messages(r);
  RunTicks(r);
  ASSERT_EQ(r.state(), 2u) << Messages(r);
  EXPECT_TRUE(Says(r, "..exchange to the next medium and press button 'ok' please.\r\n"));
  r.UserSetText(rs::BackupFile, b);
  r.UserClick(plat::kIdOk);
  RunTicks(r);
  EXPECT_EQ(r.state(), 0u);
  EXPECT_TRUE(Says(r, "....restoration normally finished.\r\n")) << Messages(r);
  EXPECT_EQ(r.Item(plat::kIdCancel).text(), "Exit");

  for (const auto& [name, content] : files) EXPECT_EQ(ReadFile(app.prog + "DEMO/" + name), content) << name;
  // The font was backed up from the program's FONTS folder, but a restore puts it into the project
  // folder with the other project files.
  EXPECT_EQ(ReadFile(app.prog + "DEMO/KANJI.F16"), Bytes(400, 6));
  EXPECT_EQ(ReadFile(app.prog + "LIB/DEMO.FNC"), "user functions");
  EXPECT_EQ(ReadFile(app.prog + "LIB/TEX/BRICK.TEX"), Bytes(600, 7));
  EXPECT_EQ(ReadFile(app.prog + "LIB/BMP/LOGO.BMP"), Bytes(800, 8));
  // Only the first ten characters are compared, because the restore rewrites entries of this file,
  // such as Dir.
  EXPECT_EQ(ReadFile(app.prog + "SYSTEM/DEMO.PRO").substr(0, 10), pro.substr(0, 10));
  // The library index was saved with the restored members.
  LibraryIndex saved;
  // Loaded afresh from disk, so members registered only in memory would not pass.
  ASSERT_EQ(saved.Load(app.prog + "LIB/DEMO.PLB"), 1);
  EXPECT_TRUE(saved.HasMember("BRICK", kLibraryTextures));
  EXPECT_TRUE(saved.HasMember("LOGO", kLibraryBitmaps));
  // The restored project file names its folder, below the program folder relative to it.
  std::string restoredDir;
  ReadIniString("Page 1", "Dir", restoredDir, app.prog + "SYSTEM/DEMO.PRO");
  EXPECT_EQ(restoredDir, "DEMO\\");
}

TEST_F(BackupDialog, FolderChecksRefuseBeforeCopying) {
  struct Case {
    std::string folder;
    const char* reason;
  } cases[] = {
      {"", "Folder name is not inputted."},
      {root + "/NOWHERE", "No folder."},
      {root + "/NOWHERE/", "No folder."},
  };
  fs::create_directories(root + "/MEDIUM");
  for (const Case& c : cases) {
    CDlgBackupProject d(app);
    plat::OpenDialog open(d);
    d.UserSetText(bk::Folder, c.folder);
    d.UserClick(plat::kIdOk);
    ASSERT_FALSE(ui.boxes.shown().empty());
    EXPECT_NE(ui.boxes.last().box.text.find("E200: Invalid input value."), std::string::npos);
    EXPECT_NE(ui.boxes.last().box.text.find(c.reason), std::string::npos) << c.folder;
    // The focus goes back to the refused field so the user can correct it, and a timer id of 0
    // shows that no tick is left to start copying later.
    EXPECT_EQ(d.focus(), bk::Folder);
    EXPECT_EQ(d.state(), 0u);
    EXPECT_EQ(d.timerId(), 0u);
  }
  EXPECT_TRUE(fs::is_empty(root + "/MEDIUM"));
}

TEST_F(BackupDialog, SelectFolderPutsTheChosenFolderIntoTheField) {
  const std::string a = Folder("A");
  CDlgBackupProject d(app);
  plat::OpenDialog open(d);
  // The answer has no closing separator; the dialog adds it, so the field is expected to hold the
  // full form of the folder.
  ui.QueueFolderAnswer(a.substr(0, a.size() - 1));
  d.UserClick(bk::Select);
  ASSERT_EQ(ui.folderDialogs().size(), 1u);
  EXPECT_EQ(ui.folderDialogs()[0].title, "Select folder");
  EXPECT_EQ(d.Item(bk::Folder).text(), a);
  EXPECT_EQ(d.focus(), bk::Folder);
  EXPECT_EQ(d.Item(bk::Select).style() & plat::style::kDefault, 0u);
  // A cancelled choice leaves the field as it was.
  d.UserClick(bk::Select);
  // No second answer was queued, so this time the folder dialog ends without a choice.
  EXPECT_EQ(d.Item(bk::Folder).text(), a);
}

TEST_F(BackupDialog, MembersNeedTheUsedMemberList) {
  fs::remove(app.proj.objFolder + "DEMO.USE");
  const std::string a = Folder("A");
  {
    CDlgBackupProject d(app);
    plat::OpenDialog open(d);
    d.UserSetText(bk::Folder, a);
    d.UserClick(plat::kIdOk);
    EXPECT_EQ(d.state(), 0u);
    ASSERT_FALSE(ui.boxes.shown().empty());
    EXPECT_NE(ui.boxes.last().box.text.find("W014: No library being used."), std::string::npos);
  }
  // The missing list is found before the first write, so not even the project files reach the
  // medium.
  EXPECT_TRUE(fs::is_empty(a));
  // Without the tick no list of used members is needed, and no member list is written, also
  // when the same dialog backed up the members before.
  CDlgBackupProject d(app);
  plat::OpenDialog open(d);
  WriteFile(app.proj.objFolder + "DEMO.USE", "[TEX]\r\n0001=BRICK\r\n");
  d.UserSetText(bk::Folder, Folder("B"));
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  // Makes sure the first run really copied a member. Only then do the checks on A show that the
  // second run dropped the member names the dialog had read before.
  ASSERT_TRUE(fs::exists(root + "/B/BRICK.TEX"));
  d.UserSetText(bk::Folder, a);
  // The box is ticked when the dialog opens, so one click clears it.
  d.UserClick(bk::LibraryMembers);
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  EXPECT_TRUE(Says(d, "....backup has been normally finished.\r\n")) << Messages(d);
  EXPECT_TRUE(fs::exists(a + "$LIS$PRO.TXT"));
  EXPECT_FALSE(fs::exists(a + "$LIS$TEX.TXT"));
  EXPECT_FALSE(fs::exists(a + "BRICK.TEX"));
}

// A member file that has gone from the library is no reason to ask for another medium.
TEST_F(BackupDialog, AMissingMemberFileFailsTheBackup) {
  fs::remove(app.prog + "LIB/TEX/BRICK.TEX");
  CDlgBackupProject d(app);
  plat::OpenDialog open(d);
  d.UserSetText(bk::Folder, Folder("A"));
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  // The project files are copied first, and the gap shows only when the copying reaches the
  // texture. The run must then end in state 0, not wait in state 2, as no other medium could
  // supply a file missing from the library.
  EXPECT_EQ(d.state(), 0u);
  EXPECT_TRUE(Says(d, "....backup failed.\r\n")) << Messages(d);
  EXPECT_FALSE(Says(d, "empty space is insufficient"));
  ASSERT_FALSE(ui.boxes.shown().empty());
  EXPECT_NE(ui.boxes.last().box.text.find("E245: Cannot refer file to library."), std::string::npos);
  // The outcome is selected in the message area.
  EXPECT_EQ(d.Item(bk::Messages).SelectedText(),
            "....backup failed.\r\n....please confirm if it can be written on the file or if medium is badness.\r\n");
}

TEST_F(BackupDialog, ClosingWhileWaitingForTheNextMediumAsks) {
  const std::string a = Folder("A");
  CDlgBackupProject d(app);
  // KANJI.F16 alone needs 400 bytes, so 200 free bytes are certain to stop the run in the waiting
  // state.
  d.freeBytes = Media({{a, 200}});
  plat::OpenDialog open(d);
  d.UserSetText(bk::Folder, a);
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  ASSERT_EQ(d.state(), 2u) << Messages(d);
  ui.boxes.QueueAnswer(plat::kIdNo);
  d.UserClick(plat::kIdCancel);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_NE(ui.boxes.last().box.text.find("Do you want to stop the backup ?"), std::string::npos);
  ui.boxes.QueueAnswer(plat::kIdYes);
  d.UserClick(plat::kIdCancel);
  EXPECT_FALSE(d.IsOpen());
}

// Sets up a project for panel "210", whose backup copies build outputs from obj3Folder instead of
// writing list files. The base SetUp must run first, because the folders and DEMO.STR used here
// come from it.
class FirstGenerationBackup : public BackupDialog {
 protected:
  void SetUp() override {
    BackupDialog::SetUp();
    app.proj.panel = "210";
    const std::string work = app.proj.obj3Folder;
    for (const char* f : {"A.BIN", "DEMO.FSB", "EDIR.TMP", "DEMO.SRV", "DEMO.CFG", "DEMO.CHR", "MAIN.PAC", "LEVEL.PAC"})
      WriteFile(work + f, f);
    // Outputs newer than the project files.
    const auto later = fs::last_write_time(app.proj.dir + "DEMO.STR") + std::chrono::hours(1);
    // The times are set explicitly because the dialog compares them; files written moments apart
    // could otherwise tie or come out in the wrong order.
    for (const auto& e : fs::directory_iterator(work)) fs::last_write_time(e.path(), later);
  }
};

TEST_F(FirstGenerationBackup, CopiesTheBuildOutputsInTheirOrder) {
  const std::string a = Folder("A");
  CDlgBackupProject d(app);
  plat::OpenDialog open(d);
  EXPECT_FALSE(d.Item(bk::LibraryMembers).enabled());
  d.UserSetText(bk::Folder, a);
  d.UserClick(plat::kIdOk);
  // No timer was started: the copying is already over when the click returns, which is why
  // RunTicks is not called.
  EXPECT_EQ(d.timerId(), 0u);
  EXPECT_TRUE(Says(d, "....backup has been normally finished.\r\n")) << Messages(d);
  // Eight build outputs from SetUp plus DEMO.BPL, PUMP.S61 and TANK.SH1 make eleven files. The
  // .PAD screens are left out, as their built .PAC files stand in for them.
  EXPECT_EQ(Names(a), (std::vector<std::string>{"A.BIN", "DEMO.BPL", "DEMO.CFG", "DEMO.CHR", "DEMO.FSB", "DEMO.SRV",
                                                "EDIR.TMP", "LEVEL.PAC", "MAIN.PAC", "PUMP.S61", "TANK.SH1"}));
}

TEST_F(FirstGenerationBackup, AScreenNewerThanItsBuildCannotBeBackedUp) {
  // With DEMO.STR at time T, the outputs are at T + 1 h and LEVEL.PAD moves to T + 2 h. One screen
  // newer than its output is enough to refuse the whole backup.
  fs::last_write_time(app.proj.dir + "LEVEL.PAD", fs::last_write_time(app.proj.obj3Folder + "LEVEL.PAC") +
                                                     std::chrono::hours(1));
  const std::string a = Folder("A");
  CDlgBackupProject d(app);
  plat::OpenDialog open(d);
  d.UserSetText(bk::Folder, a);
  d.UserClick(plat::kIdOk);
  EXPECT_TRUE(Says(d, "Cannot do it before build finished at download.\r\n"));
  EXPECT_TRUE(fs::is_empty(a));
}

// A copy that fails is reported as a failed backup, not left without a word.
TEST_F(FirstGenerationBackup, AFailedCopyIsReported) {
  const std::string a = Folder("A");
  fs::create_directories(a + "A.BIN");  // a folder where the file should go
  CDlgBackupProject d(app);
  plat::OpenDialog open(d);
  d.UserSetText(bk::Folder, a);
  d.UserClick(plat::kIdOk);
  EXPECT_EQ(d.Item(bk::Messages).SelectedText(),
            "....backup failed.\r\n....please confirm if it can be written on the file or if medium is badness.\r\n");
  EXPECT_FALSE(Says(d, "normally finished"));
}

TEST_F(FirstGenerationBackup, AFullMediumAsksAndStopsWhenCancelled) {
  const std::string a = Folder("A");
  CDlgBackupProject d(app);
  d.freeBytes = Media({{a, 0}});
  plat::OpenDialog open(d);
  d.UserSetText(bk::Folder, a);
  // Here a full medium is reported by a message box during the OK click, not by state 2, so the
  // answer has to be waiting beforehand. With 0 bytes free the first file already fails to fit,
  // and cancelling leaves the folder empty.
  ui.boxes.QueueAnswer(plat::kIdCancel);
  d.UserClick(plat::kIdOk);
  EXPECT_NE(ui.boxes.last().box.text.find("Change FD and push OK button."), std::string::npos);
  EXPECT_TRUE(Says(d, "Stopped.\r\n"));
  EXPECT_TRUE(fs::is_empty(a));
}

}  // namespace
