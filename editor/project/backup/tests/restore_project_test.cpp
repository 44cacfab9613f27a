#include "editor/project/backup/restore_project.h"

#include <gtest/gtest.h>

#include "editor/common/file_routines.h"
#include "editor/project/backup/tests/backup_fixture.h"
#include "editor/project/commands/project_commands.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "platform/base/path.h"
#include "restore/tests/earlier_fixtures.h"

namespace fs = std::filesystem;

namespace {

namespace rs = ctl::RestoreProjectDialog;

class RestoreDialog : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    backup = Folder("A");
    BackupFileSet set(app.proj, app.prog);
    set.SetFolders(backup, app.proj.dir, true);
    ASSERT_TRUE(set.ReadUseFile(app.proj.objFolder + "DEMO.USE"));
    ASSERT_TRUE(set.WriteListFiles());
    while (set.HasMore()) ASSERT_TRUE(set.CopyCurrent());
    WriteFile(backup + "DEMO.PRO", ReadFile(app.prog + "SYSTEM/DEMO.PRO"));
    WriteFile(backup + "DEMO.FNC", "functions of the backup");
    app.proj.Clear(true);
  }
  void SetKey(const char* key, const std::string& value) {
    ASSERT_TRUE(WriteIniString("Page 1", key, value.c_str(), backup + "DEMO.PRO"));
  }

  std::string backup;
};

TEST_F(RestoreDialog, GivenPathIsGreyedAndTheFolderProposedAtOnce) {
  CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
  plat::OpenDialog open(d);
  EXPECT_FALSE(d.Item(rs::BackupFile).enabled());
  EXPECT_FALSE(d.Item(rs::Select).enabled());
  EXPECT_FALSE(d.Item(rs::BitmapPad).visible());
  // The backup's folder still exists, so it is proposed.
  EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "DEMO/");
  EXPECT_EQ(Messages(d), "Press button 'ok' please.\r\n");
  d.Item(rs::Folder).SetText(root + "/ELSEWHERE/");
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  EXPECT_TRUE(Says(d, "....restoration normally finished.\r\n")) << Messages(d);
  for (const auto& [name, content] : files) EXPECT_EQ(ReadFile(root + "/ELSEWHERE/" + name), content) << name;
}

TEST_F(RestoreDialog, UserModeAsksForTheFile) {
  CDlgRestoreProject d(app, "", 1);
  plat::OpenDialog open(d);
  EXPECT_EQ(d.focus(), rs::BackupFile);
  EXPECT_EQ(Messages(d),
            "Input project file(.PRO) - the backup of it has been created,\r\nand press button 'ok' please.\r\n");
  ui.QueueFileAnswer(backup + "DEMO.PRO");
  d.UserClick(rs::Select);
  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Project (*.PRO;*.CFG)|*.PRO;*.CFG|all (*.*)|*.*||");
  EXPECT_EQ(d.Item(rs::BackupFile).text(), backup + "DEMO.PRO");
  EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "DEMO/");
  // A path that names no file changes nothing; an empty folder is refused.
  d.UserSetText(rs::BackupFile, backup + "NONE.PRO");
  EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "DEMO/");
  d.UserSetText(rs::Folder, "");
  d.UserClick(plat::kIdOk);
  EXPECT_NE(ui.boxes.last().box.text.find("Folder name is not inputted."), std::string::npos);
  d.UserSetText(rs::Folder, app.prog + "DEMO/");
  d.UserClick(plat::kIdOk);
  EXPECT_NE(ui.boxes.last().box.text.find("No file."), std::string::npos);
  EXPECT_EQ(d.focus(), rs::BackupFile);
  d.UserSetText(rs::BackupFile, backup + "DEMO.TXT");
  d.UserClick(plat::kIdOk);
  EXPECT_EQ(ui.boxes.last().box.text, "E200: Invalid input value.");
}

// A folder the user typed is never swapped for the one the backup names (here the open
// project's); an empty field or the dialog's own proposal is.
TEST_F(RestoreDialog, ChoosingTheBackupKeepsATypedFolder) {
  CDlgRestoreProject d(app, "", 1);
  plat::OpenDialog open(d);
  d.UserSetText(rs::Folder, root + "/MINE/");
  ui.QueueFileAnswer(backup + "DEMO.PRO");
  d.UserClick(rs::Select);
  EXPECT_EQ(d.Item(rs::BackupFile).text(), backup + "DEMO.PRO");
  EXPECT_EQ(d.Item(rs::Folder).text(), root + "/MINE/");
  d.UserSetText(rs::BackupFile, backup + "DEMO.PRO");
  EXPECT_EQ(d.Item(rs::Folder).text(), root + "/MINE/");
  d.UserSetText(rs::Folder, "");
  d.UserSetText(rs::BackupFile, backup + "DEMO.PRO");
  EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "DEMO/");
}

// Stopping at the user function question leaves no folder behind that the restore made and that
// is still empty; a folder that was there before stays.
TEST_F(RestoreDialog, StoppingAtTheUserFunctionQuestionTakesItsNewFoldersAway) {
  WriteFile(app.prog + "LIB/DEMO.FNC", "user functions");
  fs::create_directories(root + "/KEPT");
  for (const std::string& target : {root + "/FRESH/", root + "/KEPT/"}) {
    CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
    plat::OpenDialog open(d);
    d.Item(rs::Folder).SetText(target);
    ui.boxes.QueueAnswer(plat::kIdOk);  // DEMO exists: replaced
    ui.boxes.QueueAnswer(plat::kIdCancel);
    d.UserClick(plat::kIdOk);
    RunTicks(d);
    EXPECT_EQ(d.Item(rs::Messages).SelectedText(), "Stopped.\r\n") << Messages(d);
    EXPECT_FALSE(fs::exists(target + "OBJ")) << target;
    EXPECT_FALSE(fs::exists(target + "OBJ3")) << target;
  }
  EXPECT_FALSE(fs::exists(root + "/FRESH"));
  EXPECT_TRUE(fs::is_directory(root + "/KEPT"));
}

TEST_F(RestoreDialog, AnUnknownPanelIsRefusedBeforeCopying) {
  SetKey("Panel", "999");
  fs::remove_all(app.prog + "DEMO");
  CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
  plat::OpenDialog open(d);
  d.UserClick(plat::kIdOk);
  EXPECT_EQ(d.state(), 0u);
  EXPECT_EQ(d.Item(rs::Messages).SelectedText(),
            "....error:the panel specified by the backup project is not existence.\r\n");
  EXPECT_FALSE(fs::exists(app.prog + "DEMO"));
}

TEST_F(RestoreDialog, AMissingLibraryIsRefused) {
  SetKey("FilePLB", "OTHER.PLB");
  CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
  plat::OpenDialog open(d);
  d.UserClick(plat::kIdOk);
  EXPECT_TRUE(Says(d, "....error:library file needed by the backup project is not existence.\r\n")) << Messages(d);
}

// Names in the backup's project file are outside input as well: neither the library file nor the
// user function file may lead out of the library folder.
TEST_F(RestoreDialog, NamesOutsideTheLibraryFolderAreRefused) {
  WriteFile(app.prog + "DEMO.PLB", ReadFile(app.prog + "LIB/DEMO.PLB"));
  SetKey("FilePLB", "../DEMO.PLB");
  {
    CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
    plat::OpenDialog open(d);
    d.UserClick(plat::kIdOk);
    EXPECT_TRUE(Says(d, "....error:library file needed by the backup project is not existence.\r\n"));
    EXPECT_EQ(d.state(), 0u);
  }
  SetKey("FilePLB", "DEMO.PLB");
  SetKey("FileFNC", "../ESCAPED.FNC");
  WriteFile(backup + "../ESCAPED.FNC", "x");
  CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
  plat::OpenDialog open(d);
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  EXPECT_TRUE(Says(d, "....restoration failed.\r\n")) << Messages(d);
  EXPECT_FALSE(fs::exists(app.prog + "ESCAPED.FNC"));
}

TEST_F(RestoreDialog, UserFunctionQuestion) {
  struct Case {
    int answer;
    const char* library;  // the library's user function file afterwards
    bool finished;
  } cases[] = {
      {plat::kIdYes, "functions of the backup", true},
      {plat::kIdNo, "user functions", true},
      {plat::kIdCancel, "user functions", false},
  };
  for (const Case& c : cases) {
    WriteFile(app.prog + "LIB/DEMO.FNC", "user functions");
    CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
    plat::OpenDialog open(d);
    ui.boxes.QueueAnswer(plat::kIdOk);  // DEMO exists: replaced
    ui.boxes.QueueAnswer(c.answer);
    d.UserClick(plat::kIdOk);
    RunTicks(d);
    EXPECT_NE(ui.boxes.last().box.text.find("Restore user function (DEMO.FNC)?"), std::string::npos);
    EXPECT_EQ(ReadFile(app.prog + "LIB/DEMO.FNC"), c.library) << c.answer;
    EXPECT_EQ(Says(d, "....restoration normally finished.\r\n"), c.finished) << Messages(d);
    if (!c.finished) {
      EXPECT_EQ(d.Item(rs::Messages).SelectedText(), "Stopped.\r\n");
    }
    EXPECT_TRUE(d.Item(plat::kIdOk).enabled());
  }
}

TEST_F(RestoreDialog, TheOpenProjectsIndexTakesTheMembers) {
  app.proj.name = "OTHER";
  app.proj.filePlb = "demo.plb";
  app.proj.library.AddClass(10000000, 0, "Walls", 0, kLibraryTextures);
  app.proj.library.AddClass(100000, 0, "Pictures", 0, kLibraryBitmaps);
  const std::string saved = ReadFile(app.prog + "LIB/DEMO.PLB");
  CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
  plat::OpenDialog open(d);
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  EXPECT_TRUE(Says(d, "....restoration normally finished.\r\n")) << Messages(d);
  EXPECT_TRUE(app.proj.library.HasMember("BRICK", kLibraryTextures));
  EXPECT_TRUE(app.proj.library.HasMember("LOGO", kLibraryBitmaps));
  EXPECT_EQ(ReadFile(app.prog + "LIB/DEMO.PLB"), saved);
}

// Project > Restore of the open project's backup rewrites its definition file, wherever the
// restored folder goes: the open project is saved as it stands and closed before anything is
// restored, so that no later save of its stale data (closing, exit, download) writes the old
// definition over the restored one.
TEST_F(RestoreDialog, ARestoreOfTheOpenProjectClosesItWhereverItsFolderGoes) {
  SetKey("Comment", "from the backup");
  struct Case {
    std::string folder;  // typed into the dialog
    const char* dir;     // the restored definition's folder; null: not checked
  } cases[] = {{"DEMO/", "DEMO\\"},
               {app.prog + "DEMO/", "DEMO\\"},
               {"\xe8\x83\xbd\xe5\x8a\x9b/", "\x94\x5c\x97\xcd\\"},  // 能力: its second byte is "\"
               {root + "/ELSEWHERE/", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    Project& p = app.proj;
    p.Clear(true);
    p.name = "DEMO";
    p.comment = "changed since the backup";
    p.libraryFolder = app.prog + "LIB/";
    p.panel = "410";
    p.SetFolder(app.prog + "DEMO/");
    p.filePlb = "DEMO.PLB";
    p.fileFnc = "DEMO.FNC";
    p.fileStr = "DEMO.STR";
    p.fileReg = "DEMO.REG";
    ASSERT_EQ(p.library.Load(app.prog + "LIB/DEMO.PLB"), 1);
    app.closeAllCalls = 0;
    plat::CommandTarget commands;
    CProjectCommands project(app);
    project.Register(commands);
    std::string messages;
    ui.OnModal(CDlgRestoreProject::kTemplateId, [&](plat::Dialog& d) {
      auto& r = static_cast<CDlgRestoreProject&>(d);
      r.UserSetText(rs::BackupFile, backup + "DEMO.PRO");
      r.UserSetText(rs::Folder, c.folder);
      r.UserClick(plat::kIdOk);
      for (int i = 0; i < 50 && r.timerId() != 0; ++i) ui.Advance(100);
      messages = r.Item(rs::Messages).text();
      r.EndDialog(plat::kIdCancel);
    });
    ui.boxes.Clear();
    ui.boxes.QueueAnswer(plat::kIdOk);   // DEMO exists: replaced
    ui.boxes.QueueAnswer(plat::kIdOk);   // DEMO is open: reopen it after the restore
    ui.boxes.QueueAnswer(plat::kIdYes);  // the user functions too
    ASSERT_TRUE(commands.Execute(cmd::Restore));
    EXPECT_NE(messages.find("....restoration normally finished.\r\n"), std::string::npos) << messages;
    const std::string restored = ReadFile(app.prog + "SYSTEM/DEMO.PRO");
    EXPECT_NE(restored.find("Comment=from the backup"), std::string::npos) << restored;
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(app.closeAllCalls, 1);
    // Closing and the exit's save find no project: the restored project file stays.
    ASSERT_TRUE(commands.Execute(cmd::CloseProject));
    EXPECT_EQ(ReadFile(app.prog + "SYSTEM/DEMO.PRO"), restored);
    // It names the restored folder, relative to the program folder when it lies there.
    std::string dir;
    ASSERT_TRUE(ReadIniString("Page 1", "Dir", dir, app.prog + "SYSTEM/DEMO.PRO"));
    if (c.dir) {
      EXPECT_EQ(dir, c.dir);
    } else {
      EXPECT_NE(dir, "DEMO\\");
    }
  }
}

TEST_F(RestoreDialog, AnIndexWithoutBitmapClassesFailsTheUpdate) {
  LibraryIndex lib;
  ASSERT_EQ(lib.Load(app.prog + "LIB/DEMO.PLB"), 1);
  lib.RemoveMember("LOGO", kLibraryBitmaps);
  lib.RemoveClass(100000, kLibraryBitmaps);
  ASSERT_EQ(lib.Save(app.prog + "LIB/DEMO.PLB"), 1);
  CDlgRestoreProject d(app, backup + "DEMO.PRO", 0);
  plat::OpenDialog open(d);
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  EXPECT_TRUE(Says(d, "....error:library updating failed.\r\n....restoration failed.\r\n")) << Messages(d);
}

TEST_F(RestoreDialog, AnEarlierBackupGoesToTheEarlierRestore) {
  WriteFile(backup + "OLD.CFG", std::string(206, '\0'));
  CDlgRestoreProject d(app, backup + "OLD.CFG", 0);
  plat::OpenDialog open(d);
  d.Item(rs::Folder).SetText(root + "/OLD/");
  d.UserClick(plat::kIdOk);
  EXPECT_EQ(d.timerId(), 0u);
  EXPECT_EQ(d.state(), 0u);
  EXPECT_FALSE(d.restored());
  EXPECT_TRUE(Says(d, "system file invalid.\r\n")) << Messages(d);
}

// An earlier-generation backup set (a monochrome EL panel of 320 x 240 dots) chosen in the dialog
// becomes a first-generation project in the proposed folder.
TEST_F(RestoreDialog, AnEarlierBackupSetRestoresThroughTheDialog) {
  const std::string src = Folder("OLD");
  for (const char* sub : {"LIB/TEXM", "LIB/BMPM"}) fs::create_directories(app.prog + sub);
  SystemFileHeader h;
  h.signature = "YRASYSF";
  h.folder = "C:\\AT\\";
  h.config = 0x0110;
  h.comment = "old project";
  h.options = {"10", "", "", "", "", "", "", ""};
  fx::Save(src + "OLDPROJ.CFG", EncodeSystemFileHeader(h));
  fx::Save(src + "OLDPROJ.SRV", fx::Srv({{1, "MAIN"}}, {{1, "BRICK"}}, {}));
  fx::Save(src + "OLDPROJ.FSB", fx::Fsb({{1, "BRICK"}}, {}, {{1, "LOGO"}}));
  fx::Save(src + "OLDPROJ.PAC", fx::Pac(fx::ScreenSpec{}));
  fx::ScreenSpec main;
  main.drawings = {fx::Rectangle(fx::Attr(0, 0, 0, 1), 20, 20, 80, 60)};
  fx::Save(src + "MAIN.PAC", fx::Pac(main));
  fx::Save(src + "BRICK.FIG", fx::Fig(16, 16, {fx::Dot(1, 1, 1)}, "brick"));
  fx::Save(src + "LOGO.BTM", fx::Btm(16, 8, [](int x, int) { return x % 16; }));

  CDlgRestoreProject d(app, "", 1);
  plat::OpenDialog open(d);
  d.UserSetText(rs::BackupFile, src + "OLDPROJ.CFG");
  EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "OLDPROJ/");  // the header's folder does not exist here
  d.UserClick(plat::kIdOk);
  EXPECT_EQ(d.timerId(), 0u);
  EXPECT_TRUE(d.restored()) << Messages(d);
  EXPECT_EQ(d.Item(rs::Messages).SelectedText(), "....restoration normally finished.\r\n");
  EXPECT_EQ(d.Item(plat::kIdCancel).text(), "Exit");
  EXPECT_FALSE(d.Item(rs::BitmapPad).visible());
  std::string panel;
  ReadIniString("Page 1", "Panel", panel, app.prog + "SYSTEM/OLDPROJ.PRO");
  EXPECT_EQ(panel, "230");
  EXPECT_TRUE(fs::exists(app.prog + "OLDPROJ/MAIN.PAD"));
  EXPECT_TRUE(fs::exists(app.prog + "LIB/BM3LIB.PLB"));
  for (const auto& shown : ui.boxes.shown())
    EXPECT_EQ(shown.box.text.find("already exist"), std::string::npos) << "no project of that name yet";
  ui.boxes.Clear();

  // Restored again, the project it made is replaced only when the user agrees.
  const std::string made = ReadFile(app.prog + "SYSTEM/OLDPROJ.PRO");
  ui.boxes.QueueAnswer(plat::kIdCancel);
  d.UserClick(plat::kIdOk);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.last().box.text, "Project OLDPROJ already exist. overwrite ?");
  EXPECT_EQ(d.Item(rs::Messages).SelectedText(), "Stopped.\r\n");
  EXPECT_FALSE(d.restored());
  EXPECT_EQ(ReadFile(app.prog + "SYSTEM/OLDPROJ.PRO"), made);
}

// The path fields hold what the file system shows (UTF-8): a backup in a folder with a Japanese
// name, typed into the field, restores into a Japanese folder typed as well, among them letters
// whose second byte is "\\" (表 95 5C, 十 8F 5C, ソ 83 5C) or "|" (竹 92 7C), and 蟶置, whose
// code-page bytes happen to be well-formed UTF-8.
TEST_F(RestoreDialog, BackupAndTargetFoldersWithJapaneseNamesAreTypedIntoTheFields) {
  const struct {
    const char* from;
    const char* into;
  } cases[] = {{"表示", "十字表"}, {"竹", "ｱｸﾞ"}, {"蟶置", "ソフト"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const std::string from = root + "/" + c.from + "/", into = root + "/" + c.into + "/";
    fs::remove_all(from);
    fs::remove_all(into);
    fs::copy(backup, from);
    CDlgRestoreProject d(app, "", 1);
    plat::OpenDialog open(d);
    d.UserSetText(rs::BackupFile, from + "DEMO.PRO");
    EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "DEMO/");  // proposed once the file is found
    d.UserSetText(rs::Folder, into);
    d.UserClick(plat::kIdOk);
    RunTicks(d);
    ASSERT_TRUE(Says(d, "....restoration normally finished.\r\n")) << Messages(d);
    for (const auto& [name, content] : files) EXPECT_EQ(ReadFile(into + name), content) << name;
    // The project now points at the folder in its stored form, which names the same folder.
    std::string dir;
    ReadIniString("Page 1", "Dir", dir, app.prog + "SYSTEM/DEMO.PRO");
    EXPECT_EQ(plat::DiskPath(plat::NativePath(dir)), into);
    app.proj.Clear(true);
  }
}

// An earlier backup set whose system file and folder have Japanese names, typed into the field:
// the project takes the system file's name, shown in its field as the file system names it.
TEST_F(RestoreDialog, AnEarlierBackupWithAJapaneseNameRestoresThroughTheDialog) {
  const std::string src = Folder("表示の控え");
  const std::string stored = plat::StoredPath(src), name = "\x94\x5C\x97\xCD";  // 能力
  for (const char* sub : {"LIB/TEXM", "LIB/BMPM"}) fs::create_directories(app.prog + sub);
  SystemFileHeader h;
  h.signature = "YRASYSF";
  h.folder = "C:\\AT\\";
  h.config = 0x0110;
  h.comment = "\x83\x7C\x83\x93\x83\x76";  // ポンプ
  h.options = {"10", "", "", "", "", "", "", ""};
  fx::Save(stored + name + ".CFG", EncodeSystemFileHeader(h));
  fx::Save(stored + name + ".SRV", fx::Srv({{1, "MAIN"}}, {}, {}));
  fx::Save(stored + name + ".FSB", fx::Fsb({}, {}, {}));
  fx::Save(stored + name + ".PAC", fx::Pac(fx::ScreenSpec{}));
  fx::Save(stored + "MAIN.PAC", fx::Pac(fx::ScreenSpec{}));

  CDlgRestoreProject d(app, "", 1);
  plat::OpenDialog open(d);
  d.UserSetText(rs::BackupFile, src + "能力.CFG");
  EXPECT_EQ(d.Item(rs::Folder).text(), app.prog + "能力/");
  d.UserClick(plat::kIdOk);
  EXPECT_TRUE(d.restored()) << Messages(d);
  EXPECT_TRUE(fs::exists(app.prog + "SYSTEM/能力.PRO"));
  EXPECT_TRUE(fs::exists(app.prog + "能力/MAIN.PAD"));
}

TEST_F(RestoreDialog, ClosingWhileWaitingForTheNextMediumAsks) {
  fs::remove(backup + "LEVEL.PAD");
  CDlgRestoreProject d(app, "", 1);
  plat::OpenDialog open(d);
  d.UserSetText(rs::BackupFile, backup + "DEMO.PRO");
  d.UserClick(plat::kIdOk);
  RunTicks(d);
  ASSERT_EQ(d.state(), 2u) << Messages(d);
  // The next medium must be a folder that exists.
  d.UserSetText(rs::BackupFile, root + "/NOWHERE/");
  d.UserClick(plat::kIdOk);
  EXPECT_NE(ui.boxes.last().box.text.find("No folder."), std::string::npos);
  EXPECT_EQ(d.state(), 2u);
  ui.boxes.QueueAnswer(plat::kIdNo);
  d.UserClick(plat::kIdCancel);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_NE(ui.boxes.last().box.text.find("Do you want to stop restoring?"), std::string::npos);
  ui.boxes.QueueAnswer(plat::kIdYes);
  d.UserClick(plat::kIdCancel);
  EXPECT_FALSE(d.IsOpen());
}

}  // namespace
