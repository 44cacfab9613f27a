// The editor on the sample with MAIN in its screen window, in real windows: "Property of screen or
// arrangement parts" chosen from the menu bar opens "Property of screen" over the running editor;
// screenshots under the build folder (screenshots/screen_property_dialog.png and
// screenshots/screen_property_over_editor.png).
#include <gtest/gtest.h>

#include "editor/doc/qx_doc.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/gui/sample_editor_fixture.h"
#include "editor/frame/main_frame.h"
#include "editor/properties/attributes/attr_document_commands.h"
#include "editor/res/command_ids.h"
#include "editor/view/screen_view.h"
#include "platform/gdi/surface.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"

// The leak check's suppressions come with main_frame_gui_test.cpp, linked into the same program.

namespace {

std::string Shot(const std::string& name) { return QX_BINARY_DIR "/screenshots/" + name + ".png"; }

// The toolkit back end with a look at the first modal dialog of a template: once it shows, its
// picture and one of the screen around it are taken and the dialog is cancelled as the user would.
class ShootingUi : public plat::WxUi {
 public:
  int RunModal(plat::Dialog& d) override {
    if (d.templateId() == templateId && !dialog_) {
      dialog_ = &d;
      timer_.ui = this;
      timer_.SetTimer(1, 1);
    }
    const int result = plat::WxUi::RunModal(d);
    if (dialog_ == &d) dialog_ = nullptr;
    return result;
  }

  uint32_t templateId = 0;
  plat::Rect around;  // the screen area of the second picture
  bool shotDialog = false, shotAround = false;
  int shown = 0;

 private:
  struct Timer : plat::Window {
    ShootingUi* ui = nullptr;
    void OnTimer(uint32_t id) override {
      KillTimer(id);
      // Once the window manager has placed the dialog and nothing moves it any more.
      int x = 0, y = 0, width = 0, height = 0;
      if (ui->dialog_ && !ui->dialog_->caption().empty()) xtest::PlacedWindow(ui->dialog_->caption(), x, y, width, height, plat::WxTurn);
      ui->Shoot();
    }
  };
  void Shoot() {
    if (!dialog_) return;
    ++shown;
    shotDialog = SaveScreenshot(*dialog_, Shot("screen_property_dialog"));
    std::vector<uint8_t> rgb;
    const int w = around.Width(), h = around.Height();
    if (plat::CaptureScreen(around.left, around.top, w, h, rgb)) {
      plat::Surface s(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const size_t k = (size_t(y) * size_t(w) + size_t(x)) * 3;
          s.Set(x, y, plat::Rgb(rgb[k], rgb[k + 1], rgb[k + 2]));
        }
      shotAround = bool(plat::SavePng(s, Shot("screen_property_over_editor")));
    }
    SendClick(*dialog_, plat::kIdCancel);
  }

  plat::Dialog* dialog_ = nullptr;
  Timer timer_;
};

TEST(DocumentCommandsGui, ScreenPropertyOpensFromTheMenuOverTheScreenWindow) {
  if (!plat::HaveWx()) GTEST_SKIP() << "no display";
  const std::string dir = CopySampleProgram("document_commands");

  ShootingUi ui;
  ui.templateId = 250;
  plat::ScopedUiBackend use(ui);
  InstallEditorResources();
  {
    CQxApp app(dir + "QX");
    AppWiring wiring(app);
    ASSERT_EQ(StartEditor(app, ui, {"/V", "SAMPLE", "MAIN"}, &wiring), 1);
    auto& frame = *static_cast<CMainFrame*>(app.frame());
    plat::PumpWxEvents(20);
    ASSERT_NE(wiring.ActiveView(), nullptr);
    CQxDoc& doc = *wiring.ActiveView()->GetDocument();
    ui.around = frame.windowRect();

    ASSERT_TRUE(ui.SendMenu(frame, cmd::ScreenProperty));
    plat::PumpWxEvents(10);
    EXPECT_EQ(ui.shown, 1) << "the dialog showed";
    EXPECT_TRUE(ui.shotDialog);
    EXPECT_TRUE(ui.shotAround);
    EXPECT_EQ(doc.modified, 0u) << "cancelled";

    frame.UserClose();
    plat::PumpWxEvents(5);
    EXPECT_FALSE(frame.created());
  }
}

}  // namespace
