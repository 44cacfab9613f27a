// The dialogs of the earlier-product restore in real windows (screenshots/restore_*.png): the
// overwrite question, and "Restore previous system" after a colour backup was confirmed.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/project/earlier/earlier_dialogs.h"
#include "editor/project/gui/sample_windows.h"
#include "editor/res/control_ids.h"
#include "platform/base/path.h"
#include "restore/tests/earlier_fixtures.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace {

namespace rp = ctl::RestorePreviousSystem;

class RestoreWindows : public SampleWindowsTest {
 protected:
  RestoreWindows() : SampleWindowsTest("restore", "restore") {}
};

TEST_F(RestoreWindows, OverwriteQuestion) {
  CDlgOverwrite d("BRICK already exist. overwrite ?");
  Shoot(d, "overwrite");
}

TEST_F(RestoreWindows, RestorePreviousSystemAfterConfirming) {
  const std::string src = kProgram + "/OLD/";
  std::filesystem::create_directories(src);
  SystemFileHeader h;
  h.signature = "YRASYSF";
  h.config = 0x0002;  // colour, 640 x 400
  h.comment = "line 2 pump station";
  fx::Save(src + "OLDPROJ.CFG", EncodeSystemFileHeader(h));
  CDlgRestorePrevSystem d(*app);
  Shoot(d, "previous_system", [&] {
    d.UserSetText(rp::SystemFile, src + "OLDPROJ.CFG");
    d.UserClick(rp::ConfirmSystemFile);
  });
  // The buttons as a finished restore leaves them, for their layout.
  Shoot(d, "previous_system_finished", [&] {
    d.UserSetText(rp::SystemFile, src + "OLDPROJ.CFG");
    d.UserClick(rp::ConfirmSystemFile);
    d.Item(rp::BitmapPad).Show(true);
    d.Item(plat::kIdCancel).SetText("Exit");
  });
}

// A backup set with a Japanese name in a Japanese folder, typed in: the name and folder fields
// show them as the file system names them.
TEST_F(RestoreWindows, RestorePreviousSystemOfAJapaneseBackup) {
  const std::string src = kProgram + "/表示/";
  std::filesystem::create_directories(src);
  SystemFileHeader h;
  h.signature = "YRASYSF";
  h.config = 0x0002;
  h.comment = "\x83\x7C\x83\x93\x83\x76";  // ポンプ
  fx::Save(plat::StoredPath(src) + "\x94\x5C\x97\xCD.CFG", EncodeSystemFileHeader(h));  // 能力
  CDlgRestorePrevSystem d(*app);
  Shoot(d, "previous_system_japanese", [&] {
    d.UserSetText(rp::SystemFile, src + "能力.CFG");
    d.UserClick(rp::ConfirmSystemFile);
    EXPECT_EQ(d.Item(rp::ProjectName).text(), "能力");
    EXPECT_EQ(d.Item(rp::ProjectFolder).text(), plat::DiskPath(app->programFolder()) + "能力/");
  });
}

}  // namespace
