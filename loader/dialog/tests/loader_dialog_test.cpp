// The main dialog on the headless back end, with the panel model behind an in-memory port.
#include "loader/dialog/loader_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "loader/tests/fake_port.h"
#include "loader/tests/yp3_fixture.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;

struct MainDialog : ::testing::Test {
  void SetUp() override {
    fs::path dir = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "PROJ.YP5").string();
    data = Filled(3 * 4096 + 9, 4);
    WriteFile(file, data);
  }
  PortOpener Opener() {
    return [this](int, std::string*) -> std::unique_ptr<plat::SerialPort> {
      return std::make_unique<FakePort>(clock, panel);
    };
  }
  // Lets the timers run until the condition holds; the transfer thread runs beside.
  static bool RunUntil(plat::HeadlessUi& ui, const std::function<bool()>& until) {
    for (int i = 0; i < 2000; ++i) {
      if (until()) return true;
      ui.Advance(50);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::string file;
  plat::Bytes data;
  plat::VirtualTickClock clock{1};
  simpanel::Panel panel{simpanel::PanelConfig{}};
  plat::HeadlessUi ui;
  plat::ScopedUiBackend scope{ui};
};

TEST_F(MainDialog, ShowsTheTransferAndClosesOnEnd) {
  bool sawEnd = false;
  ui.OnModal(103, [&](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "Upload/download");
    ASSERT_TRUE(RunUntil(ui, [&] { return d.Item(kBreakButton).text() == "End"; }));
    sawEnd = true;
    EXPECT_EQ(d.Item(kStatusLine).text(), "User data transmission finished");
    EXPECT_EQ(d.Item(kProgress).upper(), 4);
    EXPECT_EQ(d.Item(kDataUsage).text(), "13");
    EXPECT_EQ(d.focus(), static_cast<plat::CtrlId>(kBreakButton));
    EXPECT_TRUE(d.Item(kStartButton).enabled());
    d.UserClick(kBreakButton);  // End
    RunUntil(ui, [&] { return !d.IsOpen(); });
  });
  LoaderDialog dlg({"/d", file}, Opener(), clock);
  dlg.app().watchLines = false;
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_TRUE(sawEnd);
  EXPECT_EQ(panel.Downloaded(), data);
  EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(MainDialog, AQuestionFromTheTransferIsAskedOnTheDialog) {
  simpanel::PanelConfig middle;
  middle.model2 = 'J';
  panel = simpanel::Panel(middle);
  ui.boxes.QueueAnswer(plat::kIdNo);
  ui.OnModal(103, [&](plat::Dialog& d) {
    ASSERT_TRUE(RunUntil(ui, [&] { return d.Item(kBreakButton).text() == "End"; }));
    EXPECT_EQ(d.Item(kStatusLine).text(), "An unsupported transmit rate specified");
    d.UserClick(kBreakButton);
    RunUntil(ui, [&] { return !d.IsOpen(); });
  });
  LoaderDialog dlg({"/d", "/s5", file}, Opener(), clock);
  dlg.app().watchLines = false;
  dlg.DoModal();
  ASSERT_FALSE(ui.boxes.shown().empty());
  EXPECT_EQ(ui.boxes.shown().back().box.text, "Unsupported transmit rate, change and continue ?");
}

TEST_F(MainDialog, WithoutArgumentsTheBoxAndNoDialog) {
  LoaderDialog dlg({}, Opener(), clock);
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.shown()[0].box.text, "The specified file do not exist");
  EXPECT_EQ(ui.boxes.shown()[0].box.caption, "Upload/download error");
}

}  // namespace
}  // namespace ferrandy
