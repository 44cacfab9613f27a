// The screen and device dialogs in real windows on the bundled sample: each is shown, saved as a
// screenshot under the build folder (screenshots/screens_*.png) and closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "editor/project/gui/sample_windows.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/project/commands/device_dialogs.h"
#include "editor/project/commands/screen_dialogs.h"
#include "editor/project/commands/screen_preview.h"
#include "editor/project/commands/tests/preview_gaps.h"
#include "editor/res/control_ids.h"
#include "platform/wx/wx_ui.h"

// The leak suppressions of the GUI toolkit come with the project dialogs' test file of this program.


namespace fs = std::filesystem;

namespace {

namespace edt = ctl::EditDevice;
namespace rpl = ctl::ReplaceDevice;
namespace scr = ctl::Screen;
namespace sqz = ctl::SqueezeDevice;

class ScreenWindowsGui : public SampleWindowsTest {
 protected:
  ScreenWindowsGui() : SampleWindowsTest("screens-program", "screens") {}

  void SetUp() override {
    SampleWindowsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Project& p = app->proj;
    p.libraryFolder = app->libraryFolder();
    p.name = "SAMPLE";
    ASSERT_EQ(p.Load(app->systemFolder() + "SAMPLE.PRO", true), 1);
    fs::create_directories(p.objFolder);
    std::ofstream(p.objFolder + "SAMPLE.PLC", std::ios::binary)
        << "[PLC DEVICE]\r\n"
           "000001=MAIN, PUMP1, RUN, 00~M0100, W, E, 1\r\n"
           "000002=MAIN, PUMP1, RUNNING, 00~M0101, R, C, 1\r\n"
           "000003=MAIN, FLOW1, FLOW, 00~D0100, R, C, 1\r\n"
           "000004=MAIN, FLOW1, , 00~D0100, R, C, 1\r\n"
           "000005=SETTING, LIMIT, LIMIT, 00~D0200, R, C, 1\r\n"
           "000006=SETTING, LIMIT, SET, 00~M0200, W, E, 1\r\n"
           "000007=TREND, ALARM, OVERLOAD, 00~M0102, R, C, 1\r\n";
  }
};

TEST_F(ScreenWindowsGui, EditDevice) {
  CDlgEditDevice d(*app);
  Shoot(d, "edit_device", [&] {
    d.UserToggleSelect(edt::DeviceList, 0);
    d.UserToggleSelect(edt::DeviceList, 6);
  });
}

TEST_F(ScreenWindowsGui, DeviceSubDialogs) {
  CDlgChangeDevice change("00~M0100");
  Shoot(change, "change_device");
  CDlgReplaceDevice replace;
  Shoot(replace, "replace_device", [&] {
    replace.UserSetText(rpl::FindDevice, "M01");
    replace.UserSetText(rpl::NewDevice, "M02");
  });
  CDlgAddDevice add;
  Shoot(add, "add_device");
  CDlgSqueezeDevice squeeze;
  Shoot(squeeze, "squeeze_device", [&] { squeeze.UserSetText(sqz::ScreenName, "MAIN"); });
}

// In real windows the point a Set button's keyboard opens at is the lower left corner of the
// button where the window system shows it (not where the window model believes the dialog's client
// area lies, which assumes a border and caption of fixed sizes).
TEST_F(ScreenWindowsGui, SetButtonPadPointIsTheShownButtonsCorner) {
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  CDlgReplaceDevice d;
  ASSERT_TRUE(d.Create());
  plat::PumpWxEvents(10);
  for (plat::CtrlId button : {rpl::FindDeviceKeyboard, rpl::NewDeviceKeyboard}) {
    SCOPED_TRACE(button);
    const plat::Rect laidOut = ui.NativeRect(d, button);
    const std::optional<plat::Rect> shown = ui.ControlOnScreen(d, button);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Width(), laidOut.Width());
    EXPECT_EQ(shown->Height(), laidOut.Height());
    const plat::Point at = BelowControlOnScreen(d.Item(button));
    EXPECT_EQ(at.x, shown->left);
    EXPECT_EQ(at.y, shown->bottom);
  }
  d.DestroyWindow();
}

TEST_F(ScreenWindowsGui, SelectAndSaveScreen) {
  CDlgScreen select(*app, 0, app->proj.dir, nullptr);
  Shoot(select, "select", [&] { select.UserSelect(scr::ScreenList, 1); });
  CDlgSaveScreen save(*app, app->proj.dir, "MAIN", "Main screen", 1);
  Shoot(save, "save");
}

TEST_F(ScreenWindowsGui, PreviewThumbnails) {
  ScreenDisplayInfo info = MakePanelDisplayInfo(*app);
  CDlgPreview d("Screen", nullptr, &info, 0, {});
  for (const char* n : {"GLOBAL", "LEVEL", "MAIN", "SETTING", "TREND"}) d.AddItem(n, app->proj.dir + n + ".PAD");
  d.initialSelection = 2;
  d.autoScale = 1;
  Shoot(d, "preview");
}

// Opened from the screen dialog, the preview takes that dialog's place and height: the check box
// and the buttons keep their distance from the bottom edge at the display's own dialog units.
TEST_F(ScreenWindowsGui, PreviewPlacedOverTheScreenDialog) {
  plat::Rect here;
  CDlgScreen select(*app, 0, app->proj.dir, nullptr);
  Shoot(select, "select_under_preview", [&] { here = select.windowRect(); });
  ASSERT_GT(here.bottom - here.top, 0);
  const auto gaps = PreviewBottomGaps;
  ScreenDisplayInfo info = MakePanelDisplayInfo(*app);
  std::vector<int> unplaced, placed;
  CDlgPreview plain("Screen", nullptr, &info, 0, {});
  plain.AddItem("MAIN", app->proj.dir + "MAIN.PAD");
  Shoot(plain, "preview_unplaced", [&] { unplaced = gaps(plain); });
  CDlgPreview d("Screen", &here, &info, 1, {});
  for (const char* n : {"GLOBAL", "LEVEL", "MAIN", "SETTING", "TREND"}) d.AddItem(n, app->proj.dir + n + ".PAD");
  d.initialSelection = 2;
  d.autoScale = 1;
  Shoot(d, "preview_placed", [&] { placed = gaps(d); });
  ASSERT_EQ(placed.size(), unplaced.size());
  for (size_t i = 0; i < placed.size(); ++i) EXPECT_NEAR(placed[i], unplaced[i], 3) << "control " << i;
}

// The preview as the screen dialog runs it: modal, over the screen dialog's place and height. It
// is shot once it shows (look at it: "Auto scale(&A)", OK and Cancel whole at its bottom).
class ShotPreview : public CDlgPreview {
 public:
  using CDlgPreview::CDlgPreview;
  std::string path;
  bool saved = false;
  bool OnInitDialog() override {
    const bool result = CDlgPreview::OnInitDialog();
    SetTimer(kShot, 500);
    return result;
  }
  void OnTimer(uint32_t id) override {
    if (id != kShot) return CDlgPreview::OnTimer(id);
    KillTimer(id);
    saved = static_cast<plat::WxUi&>(plat::CurrentUi()).SaveScreenshot(*this, path);
    EndDialog(plat::kIdCancel);
  }

 private:
  static constexpr uint32_t kShot = 77;
};

// The height of a PNG file (its header's word at byte 20, big-endian); 0 when it cannot be read.
int PngHeight(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return 0;
  return head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
}

TEST_F(ScreenWindowsGui, ModalPreviewTakesTheScreenDialogsHeight) {
  plat::Rect here;
  CDlgScreen select(*app, 0, app->proj.dir, nullptr);
  Shoot(select, "select_under_modal_preview", [&] { here = select.windowRect(); });
  ASSERT_GT(here.bottom - here.top, 0);
  ScreenDisplayInfo info = MakePanelDisplayInfo(*app);
  plat::WxUi ui;
  plat::ScopedUiBackend use(ui);
  ShotPreview d("Screen", &here, &info, 1, {});
  for (const char* n : {"GLOBAL", "LEVEL", "MAIN", "SETTING", "TREND"}) d.AddItem(n, app->proj.dir + n + ".PAD");
  d.initialSelection = 2;
  d.path = QX_BINARY_DIR "/screenshots/screens_preview_modal.png";
  EXPECT_EQ(d.DoModal(), plat::kIdCancel);
  ASSERT_TRUE(d.saved);
  const int under = PngHeight(QX_BINARY_DIR "/screenshots/screens_select_under_modal_preview.png");
  ASSERT_GT(under, 0);
  EXPECT_NEAR(PngHeight(d.path), under, 2) << "the preview stands over the whole screen dialog, no shorter";
}

}  // namespace
