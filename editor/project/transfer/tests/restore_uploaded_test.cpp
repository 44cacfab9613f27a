#include "editor/project/transfer/restore_uploaded.h"

#include <gtest/gtest.h>

#include <map>

#include "editor/projectdata/upload_archive_record.h"
#include "editor/common/file_routines.h"
#include "editor/project/backup/restore_project.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/project/transfer/combine_project.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "platform/base/path.h"
#include "platform/lha/lha.h"

namespace fs = std::filesystem;

namespace {

namespace br = ctl::Browse;
namespace rs = ctl::RestoreProjectDialog;

// The bundled sample with its transmission file packed for upload, as the download dialog's
// combine leaves it, copied into the upload folder as the upload from the panel brings it.
class RestoreUploaded : public ProjectTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(app.OpenSample(), 1);
    Project& p = app.proj;
    WriteFile(p.objFolder + "SAMPLE.USE", "[TEX]\r\n\r\n[STR]\r\n\r\n[BMP]\r\n\r\n");
    std::string transmission(4096, '\0');
    for (size_t i = 0; i < transmission.size(); ++i) transmission[i] = static_cast<char>(i * 7 + 3);
    WriteFile(p.objFolder + "SAMPLE.YP5", transmission);
    ASSERT_EQ(CombineProjectFile(p, CombineSettings{app.prog, p.objFolder + "SAMPLE.YP5", false, false}), 1);
    fs::create_directories(app.uploadFolder());
    fs::copy_file(p.objFolder + "SAMPLE.YP5", app.uploadFolder() + "NONAME.YP5");
    sent = FilesOf(p.dir);
    sentProject = ReadFile(app.prog + "SYSTEM/SAMPLE.PRO");
  }
  // A dialog script that restores and closes the dialog.
  void RestoreWhenShown() {
    ui.OnModal(CDlgRestoreProject::kTemplateId, [this](plat::Dialog& d) {
      auto& r = static_cast<CDlgRestoreProject&>(d);
      shownPath = r.Item(rs::BackupFile).text();
      pathEnabled = r.Item(rs::BackupFile).enabled();
      r.UserClick(plat::kIdOk);
      for (int i = 0; i < 50 && r.timerId() != 0; ++i) ui.Advance(100);
      messages = r.Item(rs::Messages).text();
      r.EndDialog(plat::kIdCancel);
    });
  }
  void ReplaceUpload(const std::string& bytes) { WriteFile(app.uploadFolder() + "NONAME.YP5", bytes); }
  // The extraction into a folder of its own, kept by the test while it looks at the files.
  std::string Extract() { return ExtractUploadedProject(app, scratch); }
  std::string LastBox() const { return ui.boxes.shown().empty() ? std::string() : ui.boxes.last().box.text; }

  std::map<std::string, std::string> sent;
  std::string sentProject, shownPath, messages;
  bool pathEnabled = true;
  plat::ScratchFolder scratch;
};

TEST_F(RestoreUploaded, TheUploadedSampleComesBackAsTheProjectSent) {
  const std::string dir = app.proj.dir;
  app.proj.Clear(true);
  fs::remove_all(dir);
  fs::remove(app.prog + "SYSTEM/SAMPLE.PRO");
  RestoreWhenShown();
  plat::CommandTarget commands;
  CProjectCommands project(app);
  project.Register(commands);
  ASSERT_TRUE(commands.Execute(cmd::RestoreUploaded));
  // The project came out in a folder of the restore's own inside the temporary folder.
  EXPECT_EQ(shownPath.rfind(app.prog + "QX_TMP/restore.", 0), 0u) << shownPath;
  EXPECT_TRUE(shownPath.ends_with("/SAMPLE.PRO")) << shownPath;
  EXPECT_FALSE(pathEnabled);
  EXPECT_NE(messages.find("....restoration normally finished.\r\n"), std::string::npos) << messages;
  EXPECT_EQ(FilesOf(dir), sent);

  // The restored project file differs from the one sent only by its folder.
  Project back;
  back.libraryFolder = app.prog + "LIB/";
  back.name = "SAMPLE";
  ASSERT_EQ(back.Load(app.prog + "SYSTEM/SAMPLE.PRO", true), 1);
  Project original;
  original.libraryFolder = app.prog + "LIB/";
  original.name = "SAMPLE";
  WriteFile(root + "/SENT.PRO", sentProject);
  ASSERT_EQ(original.Load(root + "/SENT.PRO", true), 1);
  EXPECT_EQ(back.dir, original.dir);
  EXPECT_EQ(back.comment, original.comment);
  EXPECT_EQ(back.panel, original.panel);
  EXPECT_EQ(back.filePad, original.filePad);
  EXPECT_EQ(back.fileStr, original.fileStr);
  EXPECT_EQ(back.registrations.GetUsedCount(0), original.registrations.GetUsedCount(0));
  EXPECT_EQ(back.texts.GetCount(), original.texts.GetCount());
  for (int i = 0; i < Project::kOptions; ++i) EXPECT_EQ(back.options[i], original.options[i]);
}

TEST_F(RestoreUploaded, NoUploadFile) {
  fs::remove(app.uploadFolder() + "NONAME.YP5");
  EXPECT_EQ(Extract(), "");
  EXPECT_NE(LastBox().find("E249: Uploaded project not exist."), std::string::npos);
}

TEST_F(RestoreUploaded, APlainDownloadHasNoProject) {
  ReplaceUpload(std::string(4096, 'x'));
  EXPECT_EQ(Extract(), "");
  EXPECT_NE(LastBox().find("E250: Project not downloaded."), std::string::npos);
}

// The record's numbers come from the panel: an archive that runs past the end is not cut out.
TEST_F(RestoreUploaded, AnArchivePastTheEndOfTheFileFails) {
  std::string bytes = ReadFile(app.uploadFolder() + "NONAME.YP5");
  auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).last(60));
  ASSERT_TRUE(rec);
  for (uint32_t length : {static_cast<uint32_t>(bytes.size()), 0xFFFFFFF0u}) {
    std::string changed = bytes;
    for (int i = 0; i < 4; ++i) changed[changed.size() - 60 + 22 + i] = static_cast<char>(length >> (8 * i));
    ReplaceUpload(changed);
    EXPECT_EQ(Extract(), "");
    EXPECT_NE(LastBox().find("E011: Copying file failed"), std::string::npos);
  }
}

TEST_F(RestoreUploaded, AnArchiveWithoutAProjectFileIsDestroyed) {
  std::string head(1000, 'h');
  auto archive = plat::lha::Pack(std::vector<plat::lha::Entry>{{"MAIN.PAD", {1, 2, 3}}});
  ASSERT_TRUE(archive);
  WriteFile(root + "/A.LZH", std::string(archive->begin(), archive->end()));
  WriteFile(root + "/UP.YP5", std::string(108, '\0') + head);
  ASSERT_EQ(AppendSysIdRecord(root + "/UP.YP5", root + "/A.LZH", false), 1);
  ReplaceUpload(ReadFile(root + "/UP.YP5"));
  EXPECT_EQ(Extract(), "");
  EXPECT_NE(LastBox().find("E251: Uploaded project destroyed."), std::string::npos);
}

// Member names of the archive stay inside the temporary folder.
TEST_F(RestoreUploaded, HostileMemberNamesStayInTheTemporaryFolder) {
  auto archive = plat::lha::Pack(std::vector<plat::lha::Entry>{
      {"../../ESCAPED.PRO", {'x'}}, {"/tmp/ABSOLUTE.PRO", {'y'}}, {"GOOD.PRO", {'z'}}});
  ASSERT_TRUE(archive);
  WriteFile(root + "/A.LZH", std::string(archive->begin(), archive->end()));
  WriteFile(root + "/UP.YP5", std::string(200, '\0'));
  ASSERT_EQ(AppendSysIdRecord(root + "/UP.YP5", root + "/A.LZH", false), 1);
  ReplaceUpload(ReadFile(root + "/UP.YP5"));
  const std::string found = Extract();
  EXPECT_EQ(found.rfind(app.prog + "QX_TMP/", 0), 0u) << found;
  EXPECT_FALSE(fs::exists(app.prog + "ESCAPED.PRO"));
  EXPECT_FALSE(fs::exists(root + "/ESCAPED.PRO"));
  for (const auto& e : fs::directory_iterator(app.prog + "QX_TMP"))
    EXPECT_NE(e.path().filename().string(), "..");
}

TEST_F(RestoreUploaded, SeveralUploadFilesAreOfferedInTheirOrder) {
  // A first-generation upload: its record is big-endian and it carries an earlier ".CFG" set.
  auto archive = plat::lha::Pack(std::vector<plat::lha::Entry>{{"OLD.CFG", std::vector<uint8_t>(206, 0)}});
  ASSERT_TRUE(archive);
  WriteFile(root + "/A.LZH", std::string(archive->begin(), archive->end()));
  WriteFile(root + "/UP.YP3", std::string(100, '\0'));
  ASSERT_EQ(AppendDeVadaRecord(root + "/UP.YP3", root + "/A.LZH"), 1);
  fs::copy_file(root + "/UP.YP3", app.uploadFolder() + "NONAME.YP3");
  fs::copy_file(app.uploadFolder() + "NONAME.YP5", app.uploadFolder() + "NONAME.YP6");
  std::vector<std::string> offered;
  ui.OnModal(ctl::dlg::Browse, [&](plat::Dialog& d) {
    for (int i = 0; i < d.Item(br::List).count(); ++i) offered.push_back(d.Item(br::List).ItemText(i));
    d.UserSelect(br::List, 1);
    d.UserClick(plat::kIdOk);
  });
  std::string got = Extract();
  EXPECT_EQ(got, scratch.path() + "OLD.CFG");
  EXPECT_EQ(offered, (std::vector<std::string>{"NONAME.YP5(QD2series)", "NONAME.YP3(QD1series)", "NONAME.YP6(QD3series)"}));
  // Uploads made under other project names are offered too, by kind and then by name; a
  // Japanese name reads as the user typed it.
  fs::copy_file(app.uploadFolder() + "NONAME.YP5", app.uploadFolder() + "LINE2.YP5");
  fs::copy_file(app.uploadFolder() + "NONAME.YP5", plat::DiskPath(app.uploadFolder() + "\x94\x5C\x97\xCD.YP5"));
  offered.clear();
  ui.OnModal(ctl::dlg::Browse, [&](plat::Dialog& d) {
    for (int i = 0; i < d.Item(br::List).count(); ++i) offered.push_back(d.Item(br::List).ItemText(i));
    d.UserSelect(br::List, 0);
    d.UserClick(plat::kIdOk);
  });
  got = Extract();
  EXPECT_EQ(got, scratch.path() + "SAMPLE.PRO");
  EXPECT_EQ(offered, (std::vector<std::string>{"LINE2.YP5(QD2series)", "NONAME.YP5(QD2series)",
                                               "\xE8\x83\xBD\xE5\x8A\x9B.YP5(QD2series)",
                                               "NONAME.YP3(QD1series)", "NONAME.YP6(QD3series)"}));
  // A cancelled choice ends the command.
  ui.OnModal(ctl::dlg::Browse, [](plat::Dialog& d) { d.EndDialog(plat::kIdCancel); });
  EXPECT_EQ(Extract(), "");
}

}  // namespace

namespace {

// An upload restored into a new folder while the project of its name exists: the existing
// project's definition file is replaced only when the user agrees, and the library's members keep
// the form they are stored in.
TEST_F(RestoreUploaded, IntoANewFolderTheExistingProjectIsReplacedOnlyWhenTheUserAgrees) {
  Project& p = app.proj;
  const std::string library = ReadFile(app.prog + "LIB/SAMPLE.PLB");
  ASSERT_NE(library.find("BRICK=10000000, LIB\\TEX\\BRICK.TEX\r\n"), std::string::npos) << library;
  const std::string target = app.prog + "UPNEW/";
  plat::CommandTarget commands;
  CProjectCommands project(app);
  project.Register(commands);
  auto restore = [&] {
    ui.OnModal(CDlgRestoreProject::kTemplateId, [&](plat::Dialog& d) {
      auto& r = static_cast<CDlgRestoreProject&>(d);
      r.UserSetText(rs::Folder, target);
      r.UserClick(plat::kIdOk);
      for (int i = 0; i < 50 && r.timerId() != 0; ++i) ui.Advance(100);
      messages = r.Item(rs::Messages).text();
      r.EndDialog(plat::kIdCancel);
    });
    ASSERT_TRUE(commands.Execute(cmd::RestoreUploaded));
  };

  // Cancel: nothing of SAMPLE changes and nothing is made.
  ui.boxes.QueueAnswer(plat::kIdCancel);
  ASSERT_NO_FATAL_FAILURE(restore());
  ASSERT_FALSE(ui.boxes.shown().empty());
  EXPECT_EQ(ui.boxes.shown().front().box.text, "Project SAMPLE already exist. overwrite ?");
  EXPECT_NE(messages.find("Stopped.\r\n"), std::string::npos) << messages;
  EXPECT_EQ(ReadFile(app.prog + "SYSTEM/SAMPLE.PRO"), sentProject);
  EXPECT_EQ(ReadFile(app.prog + "LIB/SAMPLE.PLB"), library);
  EXPECT_FALSE(fs::exists(target));

  // OK: SAMPLE now lies in the new folder; the library's lines stay as they were.
  ui.boxes.Clear();
  ui.boxes.QueueAnswer(plat::kIdOk);
  ASSERT_NO_FATAL_FAILURE(restore());
  EXPECT_EQ(ui.boxes.shown().front().box.text, "Project SAMPLE already exist. overwrite ?");
  EXPECT_NE(messages.find("....restoration normally finished.\r\n"), std::string::npos) << messages;
  std::string dir;
  ASSERT_TRUE(ReadIniString("Page 1", "Dir", dir, app.prog + "SYSTEM/SAMPLE.PRO"));
  EXPECT_NE(dir.find("UPNEW"), std::string::npos) << dir;
  EXPECT_TRUE(fs::exists(target + "MAIN.PAD"));
  const std::string after = ReadFile(app.prog + "LIB/SAMPLE.PLB");
  EXPECT_NE(after.find("BRICK=10000000, LIB\\TEX\\BRICK.TEX\r\n"), std::string::npos) << after;
  // The restore rewrote the open project's definition: the project was closed, so that no later
  // save of it writes the old folder back.
  EXPECT_FALSE(p.IsOpen());
}

}  // namespace
