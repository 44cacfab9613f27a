#include "editor/project/transfer/dlg_card_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/project/tests/project_fixture.h"
#include "editor/res/control_ids.h"
#include "loader/tests/file_changes.h"
#include "model/builders/transmission_builders.h"
#include "platform/ui/message_box.h"

namespace fs = std::filesystem;
namespace cf = ctl::CopyCFCardDialog;

namespace {

// A whole transmission file of the kind, as an upload from a panel holds it (the big-endian ones
// with a packed project behind them).
std::string Uploaded(TransmissionKind kind, size_t size = 3000) {
  const bool little = kind == TransmissionKind::Yp6;
  const plat::Bytes b = builders::TransmissionFileOfSize(kind, little ? 4 : 1, size, little ? 0 : 100);
  return std::string(b.begin(), b.end());
}

}  // namespace

class CardCopy : public ProjectTest {
 protected:
  CardCopy() {
    card = root + "/card";
    fs::create_directories(card);
    built = root + "/OBJ/DEMO.YP5";
    fs::create_directories(root + "/OBJ");
  }
  // Opens the dialog, chooses the card folder with Browse and presses OK. A download writes the
  // built file first: a whole one of the panel's kind, unless one is there.
  int Run(int mode, int code, int folder = 0, bool ce = false, const std::function<void()>& beforeOk = {}) {
    if (mode == 0 && !fs::exists(built)) WriteFile(built, BuiltFor(code));
    CDlgCardCopy d(app, mode, code >= 600 && code <= 799, code >= 600 && code <= 699, built, ce);
    plat::OpenDialog open(d);
    ui.QueueFolderAnswer(card);
    d.UserClick(cf::Browse);
    if (folder > 0) d.UserSelect(cf::Folder, folder);
    if (beforeOk) beforeOk();
    d.UserClick(1);
    return d.IsOpen() ? -1 : d.result();
  }
  // The file a build writes for a panel of the code (700-799 take big-endian files).
  static std::string BuiltFor(int code) {
    return Uploaded(code >= 600 && code <= 699 ? TransmissionKind::Yp6 : TransmissionKind::Yp5, 5000);
  }
  std::string card, built;
};

TEST(CardMedia, MountPointsBelowTheMediaFolders) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sdb1 /media/ann/CF\\040CARD vfat rw 0 0\n"
      "/dev/sdc1 /run/media/bob/PANEL vfat rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n";
  EXPECT_EQ(RemovableMediaFolders(mounts), (std::vector<std::string>{"/media/ann/CF CARD", "/run/media/bob/PANEL"}));
}

// A second-generation download into "\Folder3" creates all five folders and removes an old
// "\Screen.CTL" there; the choices are kept.
TEST_F(CardCopy, SecondGenerationDownload) {
  WriteFile(card + "/Folder3/Screen.CTL", "old");
  EXPECT_EQ(Run(0, 450, 2), plat::kIdOk);
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(fs::is_directory(card + "/Folder" + std::to_string(i)));
  EXPECT_TRUE(ReadFile(card + "/Folder3/Screen.YP5") == BuiltFor(450));
  EXPECT_FALSE(fs::exists(card + "/Folder3/Screen.CTL"));
  EXPECT_EQ(app.appSettings.FlashDrive, card);
  EXPECT_EQ(app.appSettings.FlashDir, 2);
}

TEST_F(CardCopy, SecondGenerationUploadCreatesNoFolders) {
  EXPECT_EQ(Run(1, 450), -1);  // no "\Folder1\Screen.YP5": reported, the dialog stays
  EXPECT_TRUE(Shown("E011"));
  EXPECT_FALSE(fs::exists(card + "/Folder1"));
}

// A failed upload from the card leaves the PC's earlier copy in place.
TEST_F(CardCopy, FailedUploadKeepsTheOldPcFile) {
  WriteFile(app.uploadFolder() + "NONAME.YP6", "earlier");
  fs::create_directories(card + "/QD-3v");
  EXPECT_EQ(Run(1, 610), -1);
  EXPECT_EQ(ReadFile(app.uploadFolder() + "NONAME.YP6"), "earlier");
  WriteFile(card + "/QD-3v/UserData.YP6", "panel");
  EXPECT_EQ(Run(1, 610), plat::kIdOk);
  EXPECT_EQ(ReadFile(app.uploadFolder() + "NONAME.YP6"), "panel");
}

// Links planted on the card, at the copy's target and at the name of an earlier temporary, lead
// nowhere: the copy replaces the link, and the file it pointed at stays.
TEST_F(CardCopy, CopyWritesThroughNoPlantedLink) {
  const std::string victim = root + "/victim";
  WriteFile(victim, "keep");
  fs::create_directories(card + "/QD-3v");
  fs::create_symlink(victim, card + "/QD-3v/UserData.YP6.part");
  fs::create_symlink(victim, card + "/QD-3v/UserData.YP6");
  EXPECT_EQ(Run(0, 610), plat::kIdOk);
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(card + "/QD-3v/UserData.YP6"));
  EXPECT_TRUE(ReadFile(card + "/QD-3v/UserData.YP6") == BuiltFor(610));
}

TEST_F(CardCopy, ThirdGenerationLayouts) {
  EXPECT_EQ(Run(0, 610), plat::kIdOk);
  EXPECT_TRUE(ReadFile(card + "/QD-3v/UserData.YP6") == BuiltFor(610));
  // 700-799: the system-mode file goes beside it; a missing one is reported, not skipped silently.
  fs::remove(built);
  EXPECT_EQ(Run(0, 710), plat::kIdOk);
  EXPECT_TRUE(ReadFile(card + "/YraCE/UserData.YP6") == BuiltFor(710));
  EXPECT_TRUE(Shown("system-mode file"));
  WriteFile(root + "/OBJ/SYSMODE.YS6", "system");
  EXPECT_EQ(Run(0, 710), plat::kIdOk);
  EXPECT_EQ(ReadFile(card + "/YraCE/SysMode.YS6"), "system");
  // Back to a card from the upload folder (700-799 panels take big-endian files).
  const std::string uploaded = Uploaded(TransmissionKind::Yp5);
  WriteFile(app.uploadFolder() + "NONAME.YP6", uploaded);
  EXPECT_EQ(Run(2, 710), plat::kIdOk);
  EXPECT_EQ(ReadFile(card + "/YraCE/UserData.YP6"), uploaded);
}

// An upload made under a project name of the user's has that name in the upload folder, and
// the same name is sent back; the default upload beside it stays as it is.
TEST_F(CardCopy, UploadsFollowTheProjectName) {
  WriteFile(app.uploadFolder() + "NONAME.YP5", "default");
  WriteFile(card + "/Folder1/Screen.YP5", "panel");
  WriteFile(card + "/Folder1/Screen.CTL", "ctl");
  auto run = [&](int mode) {
    CDlgCardCopy d(app, mode, false, false, built);
    d.uploadName = "LINE2";
    plat::OpenDialog open(d);
    ui.QueueFolderAnswer(card);
    d.UserClick(cf::Browse);
    d.UserClick(1);
    return d.IsOpen() ? -1 : d.result();
  };
  EXPECT_EQ(run(1), plat::kIdOk);
  EXPECT_EQ(ReadFile(app.uploadFolder() + "LINE2.YP5"), "panel");
  EXPECT_EQ(ReadFile(app.uploadFolder() + "LINE2.CTL"), "ctl");
  EXPECT_EQ(ReadFile(app.uploadFolder() + "NONAME.YP5"), "default");
  const std::string edited = Uploaded(TransmissionKind::Yp5, 4000);
  WriteFile(app.uploadFolder() + "LINE2.YP5", edited);
  EXPECT_EQ(run(2), plat::kIdOk);
  EXPECT_EQ(ReadFile(card + "/Folder1/Screen.YP5"), edited);
}

// An uploaded file sent back to a card is checked first, as a download is: one cut short, damaged
// or of another panel's kind is refused by name with what is wrong, the dialog stays open and the
// card keeps its file; a whole one of the layout's kind is copied.
TEST_F(CardCopy, AnUploadSentBackIsCheckedFirst) {
  const std::string whole5 = Uploaded(TransmissionKind::Yp5), whole6 = Uploaded(TransmissionKind::Yp6);
  std::string damaged = whole5;
  damaged[200] = char(damaged[200] ^ 0x10);
  struct Case {
    const char* what;
    int code;
    std::string bytes;
    std::string said;  // a part of the refusal; empty when the file goes to the card
  } cases[] = {
      {"cut short", 450, whole5.substr(0, 2000), "Build the project again."},
      {"damaged", 450, damaged, "Build the project again."},
      {"no transmission file", 450, "uploaded", "Build the project again."},
      {"a little-endian file for a big-endian panel", 450, whole6, "Build the project again."},
      {"a big-endian file for a 600-699 panel", 610, whole5, "Build the project again."},
      {"whole", 450, whole5, ""},
      {"whole, 600-699", 610, whole6, ""},
      {"whole, 700-799", 710, whole5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool third = c.code >= 600;
    const std::string dir = card + (c.code >= 700 ? "/YraCE" : c.code >= 600 ? "/QD-3v" : "/Folder1");
    const std::string onCard = dir + (third ? "/UserData.YP6" : "/Screen.YP5");
    fs::create_directories(dir);
    WriteFile(onCard, "earlier");
    const std::string upload = app.uploadFolder() + (third ? "NONAME.YP6" : "NONAME.YP5");
    WriteFile(upload, c.bytes);
    ui.boxes.Clear();
    const int r = Run(2, c.code);
    if (c.said.empty()) {
      EXPECT_EQ(r, plat::kIdOk);
      EXPECT_TRUE(ReadFile(onCard) == c.bytes);
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(ReadFile(onCard), "earlier");
      EXPECT_TRUE(Shown(c.said));
      EXPECT_TRUE(Shown(third ? "NONAME.YP6" : "NONAME.YP5"));
    }
    fs::remove(upload);
  }
}

// A download copies to the card the bytes it checks itself as it copies them: a file cut, written
// over or put in the built file's place since the build's own check (while the dialog was open)
// is refused by name when it is not whole, and the card keeps its file; a whole new build goes to
// the card as it is.
TEST_F(CardCopy, ADownloadCopiesTheBytesItChecked) {
  using ferrandy::testing::FileChange;
  const std::string whole = BuiltFor(450);
  std::string damaged = whole;
  damaged[300] = char(damaged[300] ^ 0x01);
  const std::string rebuilt = Uploaded(TransmissionKind::Yp5, 5088);
  const std::string onCard = card + "/Folder1/Screen.YP5";
  struct Case {
    FileChange change;
    std::string other;
    std::string expected;  // on the card; "earlier" when the file is refused
  } cases[] = {
      {FileChange::Truncate, "", "earlier"},
      {FileChange::Rewrite, damaged, "earlier"},
      {FileChange::Replace, rebuilt, rebuilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ferrandy::testing::FileChangeName(c.change));
    WriteFile(built, whole);
    WriteFile(onCard, "earlier");
    ui.boxes.Clear();
    const int r = Run(0, 450, 0, false, [&] {
      ferrandy::testing::ChangeFile(built, c.change, plat::Bytes(c.other.begin(), c.other.end()));
    });
    EXPECT_TRUE(ReadFile(onCard) == c.expected) << ReadFile(onCard).size() << " bytes on the card";
    if (c.expected == "earlier") {
      EXPECT_EQ(r, -1);
      EXPECT_TRUE(Shown("Build the project again."));
      EXPECT_TRUE(Shown("DEMO.YP5"));
    } else {
      EXPECT_EQ(r, plat::kIdOk);
    }
  }
}

TEST_F(CardCopy, AFolderThatCannotBeMadeKeepsTheDialogOpen) {
  WriteFile(card + "/Folder2", "a file in the way");
  EXPECT_EQ(Run(0, 450), -1);
  EXPECT_TRUE(Shown("E007"));
  EXPECT_FALSE(fs::exists(card + "/Folder1/Screen.YP5"));
}
