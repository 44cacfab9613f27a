#include "editor/project/backup/backup_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/project/backup/tests/backup_fixture.h"

namespace fs = std::filesystem;

namespace {

class BackupFiles : public BackupTest {
 protected:
  ProgramFolders Folders() const { return {app.prog, app.prog + "SYSTEM/", app.prog + "LIB/"}; }

  // A whole backup through the set, with or without members.
  void Backup(BackupFileSet& set, const std::string& target, bool members) {
    set.SetFolders(target, app.proj.dir, members);
    if (members) {
      ASSERT_TRUE(set.ReadUseFile(app.proj.objFolder + "DEMO.USE"));
    }
    ASSERT_TRUE(set.WriteListFiles());
    while (set.HasMore()) {
      ASSERT_TRUE(set.CurrentFits());
      ASSERT_TRUE(set.CopyCurrent());
    }
  }

  // A whole restore of the backup into the target folder for a colour panel, members registered.
  void Restore(const std::string& target, const std::string& backup, uint32_t& message) {
    RestoreFileSet restore(Folders());
    restore.SetFolders(target, backup, "DEMO", &app.proj.library, 8);
    ASSERT_TRUE(restore.ReadListFiles());
    while (restore.HasMore()) {
      ASSERT_TRUE(restore.CurrentSourceExists());
      ASSERT_TRUE(restore.CopyCurrent());
    }
    ASSERT_TRUE(restore.UpdateRestoredProject(message));
  }
};

TEST_F(BackupFiles, ListFilesAreWrittenByteForByte) {
  BackupFileSet set(app.proj, app.prog);
  const std::string target = Folder("A");
  Backup(set, target, true);
  EXPECT_EQ(ReadFile(target + "$LIS$PRO.TXT"),
            "DEMO.STR\r\nDEMO.REG\r\nDEMO.BPL\r\nKANJI.F16\r\nGLOBAL.PAD\r\nMAIN.PAD\r\nLEVEL.PAD\r\nTANK.SH1\r\n"
            "PUMP.S61\r\n");
  EXPECT_EQ(ReadFile(target + "$LIS$TEX.TXT"), "BRICK, BRICK.TEX\r\n");
  EXPECT_EQ(ReadFile(target + "$LIS$BMP.TXT"), "LOGO, LOGO.BMP\r\n");
  for (const auto& [name, content] : files) EXPECT_EQ(ReadFile(target + name), content) << name;
  EXPECT_EQ(ReadFile(target + "KANJI.F16"), ReadFile(app.prog + "FONTS/KANJI.F16"));
  EXPECT_EQ(ReadFile(target + "BRICK.TEX"), ReadFile(app.prog + "LIB/TEX/BRICK.TEX"));
  EXPECT_EQ(ReadFile(target + "LOGO.BMP"), ReadFile(app.prog + "LIB/BMP/LOGO.BMP"));
  EXPECT_FALSE(fs::exists(target + "NOTLISTED.TXT"));
}

TEST_F(BackupFiles, WithoutMembersOnlyTheProjectListIsWritten) {
  BackupFileSet set(app.proj, app.prog);
  const std::string target = Folder("A");
  Backup(set, target, false);
  EXPECT_TRUE(fs::exists(target + "$LIS$PRO.TXT"));
  EXPECT_FALSE(fs::exists(target + "$LIS$TEX.TXT"));
  EXPECT_FALSE(fs::exists(target + "$LIS$BMP.TXT"));
  EXPECT_FALSE(fs::exists(target + "BRICK.TEX"));

  // Its restore reads empty member lists; after the project files the cursor ends at once.
  RestoreFileSet restore(Folders());
  restore.SetFolders(Folder("R"), target, "DEMO", &app.proj.library, 8);
  ASSERT_TRUE(restore.ReadListFiles());
  EXPECT_TRUE(restore.textureNames.empty());
  for (size_t i = 0; i < restore.projectFiles.size(); ++i) ASSERT_TRUE(restore.CopyCurrent());
  EXPECT_EQ(restore.phase(), CopyPhase::kBitmaps);
  EXPECT_FALSE(restore.HasMore());
}

TEST_F(BackupFiles, BitmapsWithoutTexturesSkipTheTexturePhase) {
  WriteFile(app.proj.objFolder + "DEMO.USE", "[BMP]\r\n0002=LOGO\r\n");
  BackupFileSet set(app.proj, app.prog);
  set.SetFolders(Folder("A"), app.proj.dir, true);
  ASSERT_TRUE(set.ReadUseFile(app.proj.objFolder + "DEMO.USE"));
  ASSERT_TRUE(set.WriteListFiles());
  while (set.phase() == CopyPhase::kProjectFiles) ASSERT_TRUE(set.CopyCurrent());
  EXPECT_EQ(set.phase(), CopyPhase::kBitmaps);
  EXPECT_EQ(set.index(), 0);
}

TEST_F(BackupFiles, UseFileSections) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> textures, bitmaps;
  } cases[] = {
      {"[TEX]\r\n0007=WALL\r\n", true, {"WALL"}, {}},
      {"[STR]\r\n0007=WALL\r\n", true, {}, {}},
      {"0007=EARLY\r\n[tex]\r\n\r\n0007 = WALL\r\n[BMP]\r\n0001=PIC\r\n", true, {"WALL"}, {"PIC"}},
      {"[BMP]\r\n0001=PIC=X\r\n", false, {}, {}},
  };
  for (const Case& c : cases) {
    WriteFile(root + "/X.USE", c.text);
    UsedMemberList list;
    EXPECT_EQ(list.ReadUseFile(root + "/X.USE"), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(list.textureNames, c.textures) << c.text;
    EXPECT_EQ(list.bitmapNames, c.bitmaps) << c.text;
  }
  UsedMemberList list;
  EXPECT_FALSE(list.ReadUseFile(root + "/MISSING.USE"));
  EXPECT_TRUE(ui.boxes.shown().empty());
}

// A use file larger than any real one (sparse here) is refused by its size before it is read,
// with its name and why: reading it whole would take the memory and the time of the whole file.
TEST_F(BackupFiles, AListFileBeyondItsBoundIsRefusedWithItsName) {
  const std::string path = root + "/HUGE.USE";
  WriteFile(path, "[BMP]\r\n0001=PIC\r\n");
  std::filesystem::resize_file(path, 10ll << 30);
  UsedMemberList list;
  EXPECT_FALSE(list.ReadUseFile(path));
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  const std::string& text = ui.boxes.shown()[0].box.text;
  EXPECT_NE(text.find(path + "\nlarger than such a file can be (at most 16777216 bytes)"), std::string::npos) << text;
}

TEST_F(BackupFiles, MemberListLines) {
  UsedMemberList list;
  WriteFile(root + "/T.TXT", "WALL, WALL.TEX\r\n\r\nROOF=ROOF.TEX\r\n");
  ASSERT_TRUE(list.ReadListFile(root + "/T.TXT", UsedMemberList::kTextures));
  EXPECT_EQ(list.textureNames, (std::vector<std::string>{"WALL", "ROOF"}));
  EXPECT_EQ(list.textureFiles, (std::vector<std::string>{"WALL.TEX", "ROOF.TEX"}));
  EXPECT_EQ(list.textureDestinations.size(), 2u);
  WriteFile(root + "/T.TXT", "WALL\r\n");
  EXPECT_FALSE(list.ReadListFile(root + "/T.TXT", UsedMemberList::kTextures));
  EXPECT_FALSE(list.WriteListFile(root + "/X.TXT", 2));
  UsedMemberList empty;
  ASSERT_TRUE(empty.WriteListFile(root + "/E.TXT", UsedMemberList::kBitmaps));
  EXPECT_EQ(ReadFile(root + "/E.TXT"), "");
}

TEST_F(BackupFiles, AMemberGoneFromTheIndexFailsTheLists) {
  app.proj.library.RemoveMember("LOGO", kLibraryBitmaps);
  BackupFileSet set(app.proj, app.prog);
  set.SetFolders(Folder("A"), app.proj.dir, true);
  ASSERT_TRUE(set.ReadUseFile(app.proj.objFolder + "DEMO.USE"));
  EXPECT_FALSE(set.WriteListFiles());
  EXPECT_TRUE(fs::exists(root + "/A/$LIS$TEX.TXT"));
}

TEST_F(BackupFiles, AMemberFileGoneStopsAtTheSpaceCheck) {
  fs::remove(app.prog + "LIB/TEX/BRICK.TEX");
  BackupFileSet set(app.proj, app.prog);
  set.SetFolders(Folder("A"), app.proj.dir, true);
  ASSERT_TRUE(set.ReadUseFile(app.proj.objFolder + "DEMO.USE"));
  ASSERT_TRUE(set.WriteListFiles());
  while (set.phase() == CopyPhase::kProjectFiles) ASSERT_TRUE(set.CopyCurrent());
  EXPECT_EQ(set.CheckCurrent(), BackupFileSet::Fit::kMissing);
  ASSERT_FALSE(ui.boxes.shown().empty());
  EXPECT_NE(ui.boxes.last().box.text.find("E245: Cannot refer file to library."), std::string::npos);
  EXPECT_NE(ui.boxes.last().box.text.find("BRICK.TEX"), std::string::npos);
}

TEST_F(BackupFiles, AFullMediumDoesNotFitAndTheCursorStays) {
  BackupFileSet set(app.proj, app.prog);
  const std::string target = Folder("A");
  set.SetFolders(target, app.proj.dir, false);
  ASSERT_TRUE(set.WriteListFiles());
  set.freeBytes = Media({{target, UsedBytes(target) + 10}});
  ASSERT_TRUE(set.CurrentFits());  // "texts" takes 5 bytes
  ASSERT_TRUE(set.CopyCurrent());
  EXPECT_EQ(set.CheckCurrent(), BackupFileSet::Fit::kNoSpace);
  EXPECT_EQ(set.index(), 1);
}

// The whole backup restored into another folder: every file returns, an existing member's file is
// overwritten in place and keeps its class, a new member goes to the library's member folder.
TEST_F(BackupFiles, RestoreReturnsEveryFileAndRegistersTheMembers) {
  BackupFileSet set(app.proj, app.prog);
  const std::string backup = Folder("A");
  Backup(set, backup, true);
  WriteFile(app.prog + "SYSTEM/DEMO.PRO", ReadFile(backup + "DEMO.PRO"));
  app.proj.library.RemoveMember("LOGO", kLibraryBitmaps);
  WriteFile(app.prog + "LIB/TEX/BRICK.TEX", "changed since");
  const std::string target = Folder("NEW");
  WriteFile(target + "OBJ/DEMO.YP5", "old build");
  WriteFile(target + "OBJ3/DEMO.CFG", "old build");

  uint32_t message = 99;
  ASSERT_NO_FATAL_FAILURE(Restore(target, backup, message));
  EXPECT_EQ(message, 0u);
  for (const auto& [name, content] : files) EXPECT_EQ(ReadFile(target + name), content) << name;
  EXPECT_EQ(ReadFile(target + "KANJI.F16"), Bytes(400, 6));
  EXPECT_EQ(ReadFile(app.prog + "LIB/TEX/BRICK.TEX"), Bytes(600, 7));
  EXPECT_EQ(ReadFile(app.prog + "LIB/BMP/LOGO.BMP"), Bytes(800, 8));
  const LibraryMember* brick = app.proj.library.FindMember("BRICK", kLibraryTextures);
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->classNumber, 20000000u);
  const LibraryMember* logo = app.proj.library.FindMember("LOGO", kLibraryBitmaps);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->classNumber, 100000u);
  EXPECT_EQ(logo->text, "LIB\\BMP\\LOGO.BMP");  // relative to the program folder
  const std::string pro = ReadFile(app.prog + "SYSTEM/DEMO.PRO");
  EXPECT_NE(pro.find("Dir=" + target), std::string::npos);
  EXPECT_NE(pro.find("GFont=" + target + "KANJI.F16"), std::string::npos);
  EXPECT_FALSE(fs::exists(target + "OBJ/DEMO.YP5"));
  EXPECT_FALSE(fs::exists(target + "OBJ3/DEMO.CFG"));
}

TEST_F(BackupFiles, NewMembersOfAMonochromePanelGoToTheMonochromeFolders) {
  const std::string backup = Folder("A");
  WriteFile(backup + "$LIS$PRO.TXT", "MAIN.PAD\r\n");
  WriteFile(backup + "MAIN.PAD", "main");
  WriteFile(backup + "$LIS$TEX.TXT", "WALL, WALL.TEX\r\n");
  WriteFile(backup + "WALL.TEX", "wall");
  RestoreFileSet restore(Folders());
  restore.SetFolders(Folder("NEW"), backup, "DEMO", &app.proj.library, 1);
  ASSERT_TRUE(restore.ReadListFiles());
  while (restore.HasMore()) ASSERT_TRUE(restore.CopyCurrent());
  EXPECT_EQ(ReadFile(app.prog + "LIB/TEXM/WALL.TEX"), "wall");
  ASSERT_EQ(restore.textureDestinations.size(), 1u);
  EXPECT_EQ(restore.textureDestinations[0], app.prog + "LIB/TEXM/WALL.TEX");
}

// Members with Japanese names restored: the index keeps each member's file in the code page, for a
// member it held already and for a new one, and the files land under their own names.
TEST_F(BackupFiles, RestoredJapaneseMembersStayInTheCodePage) {
  const std::string hyouji = "\x95\x5C\x8E\xA6";  // a name whose second byte is a backslash
  const std::string nouryoku = "\x94\x5C\x97\xCD";
  app.proj.library.AddMember(hyouji, 20000000, "LIB\\TEX\\" + hyouji + ".TEX", kLibraryTextures);
  const std::string backup = Folder("A");
  WriteFile(backup + "$LIS$PRO.TXT", "MAIN.PAD\r\n");
  WriteFile(backup + "MAIN.PAD", "main");
  WriteFile(backup + "$LIS$TEX.TXT", hyouji + ", " + hyouji + ".TEX\r\n" + nouryoku + ", " + nouryoku + ".TEX\r\n");
  WriteFile(backup + "\u8868\u793A.TEX", "hyouji");
  WriteFile(backup + "\u80FD\u529B.TEX", "nouryoku");
  uint32_t message = 99;
  ASSERT_NO_FATAL_FAILURE(Restore(Folder("NEW"), backup, message));
  EXPECT_EQ(ReadFile(app.prog + "LIB/TEX/\u8868\u793A.TEX"), "hyouji");
  EXPECT_EQ(ReadFile(app.prog + "LIB/TEX/\u80FD\u529B.TEX"), "nouryoku");
  for (const std::string& name : {hyouji, nouryoku}) {
    const LibraryMember* m = app.proj.library.FindMember(name, kLibraryTextures);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text, "LIB\\TEX\\" + name + ".TEX");
  }
}

// Names on a medium are outside input: a list that would write outside the project folder or the
// member folders is refused before anything is copied.
TEST_F(BackupFiles, HostileNamesInListFilesAreRefused) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"$LIS$PRO.TXT", "MAIN.PAD\r\n../ESCAPED.PAD\r\n"},
      {"$LIS$PRO.TXT", "..\\ESCAPED.PAD\r\n"},
      {"$LIS$PRO.TXT", "/tmp/ESCAPED.PAD\r\n"},
      {"$LIS$PRO.TXT", "..\r\n"},
      {"$LIS$TEX.TXT", "WALL, ../../ESCAPED.TEX\r\n"},
      {"$LIS$BMP.TXT", "PIC, SUB/ESCAPED.BMP\r\n"},
      {"$LIS$BMP.TXT", "../PIC, PIC.BMP\r\n"},
  };
  for (const Case& c : cases) {
    const std::string backup = Folder("H");
    WriteFile(backup + "$LIS$PRO.TXT", "MAIN.PAD\r\n");
    WriteFile(backup + c.file, c.text);
    RestoreFileSet restore(Folders());
    restore.SetFolders(Folder("NEW/P"), backup, "DEMO", &app.proj.library, 8);
    EXPECT_FALSE(restore.ReadListFiles()) << c.text;
    fs::remove_all(backup);
  }
  EXPECT_FALSE(fs::exists(root + "/NEW/ESCAPED.PAD"));
  EXPECT_FALSE(fs::exists(root + "/ESCAPED.TEX"));
}

// A symbolic link planted at a file the backup or the restore copies to (a medium or a project
// folder received from someone) is replaced by the copy: the link's target keeps what it held.
TEST_F(BackupFiles, CopiesReplaceALinkPlantedAtTheDestination) {
  const std::string victim = root + "/victim";
  const std::string backup = Folder("A");
  struct Case {
    const char* name;
    std::string destination;
    std::function<void()> copy;
  } cases[] = {
      {"backup", backup + "MAIN.PAD",
       [&] {
         BackupFileSet set(app.proj, app.prog);
         Backup(set, backup, true);
       }},
      {"restore", Folder("NEW") + "MAIN.PAD",
       [&] {
         RestoreFileSet restore(Folders());
         restore.SetFolders(root + "/NEW/", backup, "DEMO", &app.proj.library, 8);
         ASSERT_TRUE(restore.ReadListFiles());
         while (restore.HasMore()) ASSERT_TRUE(restore.CopyCurrent());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(victim, "keep");
    fs::remove(c.destination);
    fs::create_symlink(victim, c.destination);
    c.copy();
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(c.destination));
    EXPECT_EQ(ReadFile(c.destination), files.at("MAIN.PAD"));
  }
}

// A double-byte letter's second byte may be a backslash, a bar or a letter; a lead byte without a
// second byte that can follow it ("/", ":", a control byte, the end) is no letter and no name.
TEST(BackupNames, PlainFileNames) {
  for (const char* good : {"MAIN.PAD", "A", "$LIS$PRO.TXT", "\x83\x5C.PAD", "\x81\\X", "\x95\x5C\x8E\xA6",
                           "\x92\x7C.TEX", "\x81" "AB"})
    EXPECT_TRUE(IsPlainFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "A/B", "A\\B", "/etc", "C:X", "A\nB", "\x81/X", "\x81:X", "\x81\nX",
                          "\x81\x7F", "\x81\x20X", "X\x81", "\x81\xFFX"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  EXPECT_EQ(MemberFilePath("/p/", "LIB\\TEX\\A.TEX"), "/p/LIB/TEX/A.TEX");
  EXPECT_EQ(MemberFilePath("/p/", "/q/A.TEX"), "/q/A.TEX");
}

}  // namespace
