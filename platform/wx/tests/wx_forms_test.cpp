// Window forms in real windows: a frame with a dialog bar along its bottom, a frameless splash.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>

#include <filesystem>

#include "platform/ui/frame.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_ui.h"

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 130 "" size=400,20
  static 1380 "Project: SAMPLE" pos=4,5,60,10
  edit 1079 pos=66,3,200,14 readonly
  button 1002 "Update" pos=300,3,40,14
end
dialog 100 "" size=120,60 frameless
  static 1 "Starting" pos=10,25,100,10 center
end
)RES");
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors.front());
  return set;
}

class GuiForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWx()) GTEST_SKIP() << "no display";
  }
};

// The edit takes what the button leaves; the button keeps to the right edge.
class Bar : public Dialog {
 public:
  Bar() : Dialog(Res().dialogs.at(130)) {}
  int sizes = 0;
  void OnSize(Size client) override {
    ++sizes;
    Size unit = CurrentUi().DialogUnitsToPixels(Size{4, 8});
    int w = client.cx * 4 / unit.cx;
    Item(1002).SetPos(Rect{w - 44, 3, w - 4, 17});
    Item(1079).SetPos(Rect{66, 3, w - 48, 17});
  }
};

TEST_F(GuiForms, DialogBarDocksAtTheBottomAndLaysItselfOutAgain) {
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  Bar bar;
  ASSERT_TRUE(frame.Create("QX", Rect{10, 10, 700, 400}));
  frame.SetDialogBar(&bar, 61221);
  PumpWxEvents(3);
  auto* button = static_cast<wxWindow*>(ui.NativeControl(bar, 1002));
  ASSERT_NE(button, nullptr);
  wxFrame* top = dynamic_cast<wxFrame*>(wxGetTopLevelParent(button));
  ASSERT_NE(top, nullptr);
  wxWindow* panel = button->GetParent();
  EXPECT_EQ(panel->GetParent(), top);
  EXPECT_NEAR(panel->GetPosition().y + panel->GetSize().y, top->GetClientSize().y, 2) << "docked at the bottom";
  EXPECT_GE(bar.sizes, 1);
  EXPECT_NEAR(button->GetPosition().x + button->GetSize().x, panel->GetClientSize().x, 12);

  top->SetSize(top->GetSize() + wxSize(250, 0));
  PumpWxEvents(3);
  EXPECT_NEAR(button->GetPosition().x + button->GetSize().x, panel->GetClientSize().x, 12) << "moved with the width";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/dialog_bar.png"));
  frame.DestroyWindow();
  EXPECT_FALSE(bar.created());
}

// (Closing on the window's own timer is covered on the headless back end.)
TEST_F(GuiForms, SplashShowsWithoutFrame) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog s(Res().dialogs.at(100));
  ASSERT_TRUE(s.Create());
  auto* dlg = dynamic_cast<wxDialog*>(wxGetTopLevelParent(static_cast<wxWindow*>(ui.NativeControl(s, 1))));
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(dlg->HasFlag(wxCAPTION));
  EXPECT_TRUE(dlg->HasFlag(wxBORDER_NONE));
  PumpWxEvents(2);
  s.DestroyWindow();
}

}  // namespace
}  // namespace plat
