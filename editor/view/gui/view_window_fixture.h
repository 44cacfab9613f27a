#pragma once
// The window set-up of the view's toolkit tests: a main frame with its MDI client and one child
// frame for the view, the view's environment set to a 640x480 panel and given back afterwards,
// mouse and key events sent to the view, and screenshots under the build folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/doc/qx_doc.h"
#include "editor/view/screen_view.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/frame.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/wx_ui.h"

class ViewWindowGui : public ::testing::Test {
 protected:
  explicit ViewWindowGui(std::string childTitle) : title(std::move(childTitle)) {}

  // Skips without a display; a test's own SetUp calls this first and returns when IsSkipped() or
  // HasFatalFailure().
  void SetUp() override {
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    use.emplace(ui);
    saved = GetViewEnvironment();
    GetViewEnvironment() = ViewEnvironment{};
    GetViewEnvironment().panel = ViewPanel{640, 480, 4, 20, "TFT"};
    ASSERT_TRUE(frame.Create("Qx", plat::Rect{0, 0, 760, 640}));
    plat::PumpWxEvents(3);
    mdi.emplace(frame);
    plat::PumpWxEvents(2);
    ASSERT_TRUE(child.Create(*mdi, title, plat::Rect{0, 0, 680, 540}));
    plat::PumpWxEvents(2);
  }
  void TearDown() override {
    if (!use) return;
    v.DestroyWindow();
    child.DestroyWindow();
    mdi.reset();
    frame.DestroyWindow();
    plat::PumpWxEvents(2);
    GetViewEnvironment() = saved;
    GetDocEnvironment() = DocEnvironment{};
  }

  // Under a window manager the frames reach their size only once the manager has placed them:
  // events are handled until the manager has taken the main frame and nothing moves it any more.
  void Settle() {
    int x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(xtest::PlacedWindow("Qx", x, y, width, height, plat::WxTurn)) << "the main frame never showed";
    plat::PumpWxEvents(1);
  }
  // Handles events until the view's click timer (a real timer here) has run out, as the view
  // itself says.
  void ClickTimerRunsOut() { WaitClickTimer(v); }
  static void WaitClickTimer(const CQxView& view) {
    EXPECT_TRUE(plat::PumpUntil([&] { return !view.clickTimerRunning(); })) << "the view's click timer still runs";
    plat::PumpWxEvents(1);
  }
  void Mouse(plat::MouseMsg m, int x, int y, uint32_t flags = 0) {
    ASSERT_TRUE(ui.SendMouse(v, m, {x, y}, flags));
    plat::PumpWxEvents(1);
  }
  void Key(int code, bool down) {
    ASSERT_TRUE(ui.SendKey(v, code, down));
    plat::PumpWxEvents(1);
  }
  // The main frame as it shows now, saved as screenshots/<name>.png under the build folder.
  bool Screenshot(const std::string& name) { return Screenshot(frame, name); }
  bool Screenshot(const plat::Window& w, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(QX_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return ui.SaveScreenshot(w, (dir / (name + ".png")).string());
  }

  std::string title;
  plat::WxUi ui;
  std::optional<plat::ScopedUiBackend> use;
  plat::FrameWindow frame;
  std::optional<plat::MdiClient> mdi;
  plat::ChildFrame child;
  ViewEnvironment saved;
  CQxDoc doc;
  CQxView v;
};
