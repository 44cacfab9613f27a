// Files and folders that cannot be read or written are named in the box that reports them, with
// the system's reason, and each failure is reported once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>

#include "editor/frame/tests/editing_run_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"

namespace {

namespace fs = std::filesystem;

class FileMessages : public EditingRunFixture {
 protected:
  int Count(const std::string& headline) const {
    int n = 0;
    for (const std::string& h : Headlines()) n += h == headline;
    return n;
  }
  std::string Boxes() const {
    std::string out;
    for (const auto& s : ui.boxes.shown()) out += s.box.text + "\n----\n";
    return out;
  }
  // Makes a folder of the scratch copy unreadable and gives the reason the system then reports:
  // no access for its owner, or, where the tests run with the rights to read it all the same, a
  // link to itself in its place, which the system refuses to follow.
  std::string MakeUnreadable(const std::string& name) {
    const std::string path = dir + name;
    if (geteuid() != 0) {
      fs::permissions(path, fs::perms::none);
      locked_.push_back(path);
      return std::strerror(EACCES);
    }
    fs::rename(path, path + ".kept");
    fs::create_directory_symlink(name, path);
    return std::strerror(ELOOP);
  }
  void TearDown() override {
    EditingRunFixture::TearDown();
    for (const std::string& p : locked_) fs::permissions(p, fs::perms::owner_all);
  }
  std::vector<std::string> locked_;
};

// A project folder that cannot be read is named with the system's reason when the project opens
// and again at Screen > Open, instead of a project that seems to hold no screens.
TEST_F(FileMessages, AnUnreadableProjectFolderIsNamedWithTheReason) {
  const std::string reason = MakeUnreadable("SAMPLE");
  cwd.emplace(dir);
  app = MakeApp();
  wiring = std::make_unique<AppWiring>(*app);
  wiring->Install();
  Start(*app);
  ASSERT_TRUE(app->HasProject());
  ASSERT_EQ(Count("E003: File cannot be read"), 1) << Boxes();
  const std::string text = ui.boxes.last().box.text;
  EXPECT_NE(text.find("Folder:" + dir + "SAMPLE/\n" + reason), std::string::npos) << text;

  ui.OnModal(ctl::dlg::Screen, [](plat::Dialog& d) { d.UserClick(plat::kIdCancel); });
  Command(cmd::OpenScreen);  // Screen > Open
  EXPECT_EQ(Count("E003: File cannot be read"), 2) << Boxes();
  EXPECT_NE(ui.boxes.last().box.text.find(reason), std::string::npos) << Boxes();
}

// An unreadable system folder is reported as a file that cannot be read, with its path and the
// system's reason, not as an entry file with invalid contents to be deleted.
TEST_F(FileMessages, AnUnreadableSystemFolderIsNotCalledAnInvalidEntryFile) {
  const std::string reason = MakeUnreadable("SYSTEM");
  cwd.emplace(dir);
  app = MakeApp();
  Start(*app);
  ASSERT_FALSE(ui.boxes.shown().empty());
  const std::string text = ui.boxes.shown()[0].box.text;
  EXPECT_EQ(text.rfind("E101: Reading file of entry(ENTRY.INI) failed.", 0), 0u) << text;
  EXPECT_NE(text.find("File:" + dir + "SYSTEM/ENTRY.INI\n" + reason), std::string::npos) << text;
  EXPECT_EQ(text.find("Summary"), std::string::npos) << text;
  EXPECT_EQ(text.find("Delete ENTRY.INI"), std::string::npos) << text;
  // The project file that follows is named too, with the same reason.
  ASSERT_EQ(Count("E102: Reading project file failed."), 1) << Boxes();
  const std::string project = ui.boxes.shown().back().box.text;
  EXPECT_EQ(project.rfind("E102: Reading project file failed.", 0), 0u) << project;
  EXPECT_NE(project.find("File:" + dir + "SYSTEM/SAMPLE.PRO\n" + reason), std::string::npos) << project;
  EXPECT_EQ(project.find("delete project file"), std::string::npos) << project;
}

// Saving a screen over a read-only file says so once, with the file and the system's reason; the
// screen stays changed and the file as it was.
TEST_F(FileMessages, SavingOverAReadOnlyScreenSaysSoOnceWithThePathAndTheReason) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  const std::string file = dir + "SAMPLE/MAIN.PAD";
  const std::string before = Get("SAMPLE/MAIN.PAD");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Doc().modified = 1;
  ui.OnModal(ctl::dlg::SaveScreen, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  ui.boxes.QueueAnswer(plat::kIdOk);  // overwrite MAIN
  Command(kCmdSave);
  EXPECT_EQ(Count("E008: Saving file failed"), 1) << Boxes();
  const std::string text = ui.boxes.shown().empty() ? "" : ui.boxes.shown().back().box.text;
  EXPECT_NE(text.find("File:" + file), std::string::npos) << text;
  EXPECT_NE(text.find(std::strerror(EACCES)), std::string::npos) << text;
  EXPECT_EQ(Doc().modified, 1u);
  EXPECT_EQ(Get("SAMPLE/MAIN.PAD"), before);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

// Project > Backup asks to save the changed windows first; a screen that cannot be saved over its
// read-only file is tried once, with one save dialog and one report.
TEST_F(FileMessages, SavingTheWindowsBeforeABackupTriesAReadOnlyScreenOnce) {
  constexpr plat::CtrlId kBackup = cmd::Backup;
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  const std::string file = dir + "SAMPLE/MAIN.PAD";
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Doc().modified = 1;
  int saveDialogs = 0;
  for (int i = 0; i < 2; ++i)
    ui.OnModal(ctl::dlg::SaveScreen, [&saveDialogs](plat::Dialog& d) {
      ++saveDialogs;
      d.UserClick(plat::kIdOk);
    });
  ui.boxes.QueueAnswer(plat::kIdYes);  // save the changed windows
  ui.boxes.QueueAnswer(plat::kIdOk);   // overwrite MAIN (a second question takes its default, OK)
  Command(kBackup);
  EXPECT_EQ(saveDialogs, 1);
  EXPECT_EQ(Count("E008: Saving file failed"), 1) << Boxes();
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
