// The main dialog on the headless back end, with the panel model behind an in-memory port.
#include "loader/dialog/loader_dialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ui/serial_device/serial_device_dialog.h"
#include "loader/port_config.h"
#include "loader/tests/fake_port.h"
#include "loader/tests/yp3_fixture.h"
#include "model/builders/transmission_builders.h"
#include "platform/serial/serial_devices.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;

// Plays the user of the main dialog without a window, while real transfer threads talk to a
// simulated panel. A handler registered with OnModal before DoModal runs in place of the user;
// inside it RunUntil moves the back end's timers, so that the dialog's pump works while the
// transfer goes on. The FakePorts share the fixture's clock and panel, so a test can read what the
// panel received after the dialog has closed.
struct MainDialog : ::testing::Test {
  void SetUp() override {
    fs::path dir = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run left; the folder carries the test's name, so tests do not share
    // files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "PROJ.YP5").string();
    // A whole transmission file: the loader checks it before it opens the port.
    data = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 4, 3 * 4096 + 9, 0);
    WriteFile(file, data);
  }
  PortOpener Opener() {
    return [this](int, std::string*) -> std::unique_ptr<plat::SerialPort> {
      return std::make_unique<FakePort>(clock, panel);
    };
  }
  // Lets the timers run until the condition holds; the transfer thread runs beside.
  static bool RunUntil(plat::HeadlessUi& ui, const std::function<bool()>& until) {
    // At most 2000 rounds of 50 ms, which is 100 s on the back end's timers and at least 4 s of
    // real time, so a stuck transfer fails the test instead of hanging it.
    for (int i = 0; i < 2000; ++i) {
      if (until()) return true;
      // One step is the period of the dialog's pump timer.
      ui.Advance(50);
      // Advancing the timers gives the transfer thread no time to run; this real pause does.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::string file;
  plat::Bytes data;
  plat::VirtualTickClock clock{1};
  simpanel::Panel panel{simpanel::PanelConfig{}};
  plat::HeadlessUi ui;
  // Declared after ui and so destroyed before it: the back end is put back while ui still exists.
  plat::ScopedUiBackend scope{ui};
};

TEST_F(MainDialog, ShowsTheTransferAndClosesOnEnd) {
  // A failed ASSERT inside the handler leaves only the handler; this flag shows the test that it
  // got past the wait.
  bool sawEnd = false;
  ui.OnModal(103, [&](plat::Dialog& d) {
    EXPECT_EQ(d.caption(), "Upload/download");
    ASSERT_TRUE(RunUntil(ui, [&] { return d.Item(kBreakButton).text() == "End"; }));
    sawEnd = true;
    EXPECT_EQ(d.Item(kStatusLine).text(), "User data transmission finished");
    // The builder was asked for 3 * 4096 + 9 = 12297 bytes: in pieces of 4096 that is four, the
    // last with 9 bytes, and in units of 1024, rounded up, 13.
    EXPECT_EQ(d.Item(kProgress).upper(), 4);
    EXPECT_EQ(d.Item(kDataUsage).text(), "13");
    EXPECT_EQ(d.focus(), static_cast<plat::CtrlId>(kBreakButton));
    EXPECT_TRUE(d.Item(kStartButton).enabled());
    d.UserClick(kBreakButton);  // End
    // The click only posts the command; the dialog closes when a later tick has run it.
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
  // Queued before DoModal because the question comes from the transfer while the dialog runs. The
  // No ends the transfer with the status checked below.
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

// The line under the memory table names the port's device; Device... sets another one, which
// the next Retry opens (a port that then cannot be opened says why and leaves Retry to press).
TEST_F(MainDialog, ThePortsDeviceIsShownAndAChangedOneIsOpenedAtRetry) {
  fs::path root = fs::path(QX_TEST_TMP) / "port_device";
  fs::remove_all(root);
  fs::create_directories(root / "dev");
  // An empty ordinary file stands in for the device, which makes it the entry at index 0 of the
  // choice.
  std::ofstream(root / "dev/ttyUSB0");
  const std::string ini = (root / "ferrandy.ini").string(), usb = (root / "dev/ttyUSB0").string();
  std::vector<std::string> opened;
  bool refuse = false;
  PortOpener opener = [&](int n, std::string* error) -> std::unique_ptr<plat::SerialPort> {
    // The path is looked up at each opening, so the list records which device the settings named
    // at that moment.
    opened.push_back(SerialDevicePath(n, ini));
    if (refuse) {
      *error = plat::SerialOpenFailureText(opened.back(), EACCES);
      return nullptr;
    }
    return std::make_unique<FakePort>(clock, panel);
  };
  ui.OnModal(103, [&](plat::Dialog& d) {
    // The settings file does not exist yet, so COM2 falls back to /dev/ttyS1, one below the port
    // number.
    EXPECT_EQ(d.Item(LoaderDialog::kPortDeviceLine).text(), "Serial port COM2: /dev/ttyS1");
    EXPECT_FALSE(d.Item(LoaderDialog::kDeviceButton).enabled());  // not while the transfer runs
    ASSERT_TRUE(RunUntil(ui, [&] { return d.Item(kBreakButton).text() == "End"; }));
    ASSERT_TRUE(d.Item(LoaderDialog::kDeviceButton).enabled());
    // Registered before the click, which runs the device dialog to its end before it returns.
    ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& choose) {
      EXPECT_EQ(choose.Item(kDeviceChoice).text(), "/dev/ttyS1");
      choose.UserSelect(kDeviceChoice, 0);
      choose.UserClick(plat::kIdOk);
    });
    d.UserClick(LoaderDialog::kDeviceButton);
    EXPECT_EQ(d.Item(LoaderDialog::kPortDeviceLine).text(), "Serial port COM2: " + CompactDevicePath(usb, 26));
    EXPECT_EQ(SerialDevicePath(2, ini), usb);
    d.UserClick(kStartButton);  // Retry through the new device
    // The button still reads "End" from the first transfer, so the caption alone would pass at
    // once; the second opening shows that the retry has begun.
    ASSERT_TRUE(RunUntil(ui, [&] { return opened.size() == 2 && d.Item(kBreakButton).text() == "End"; }));
    EXPECT_EQ(d.Item(kStatusLine).text(), "User data transmission finished");

    // Once more to a device the user may not open.
    refuse = true;
    ui.OnModal(kSerialDeviceDialog, [&](plat::Dialog& choose) {
      // Typed in, as the folder offered holds no such device.
      choose.UserSetText(kDeviceChoice, "/dev/ttyACM0");
      choose.UserClick(plat::kIdOk);
    });
    d.UserClick(LoaderDialog::kDeviceButton);
    d.UserClick(kStartButton);
    // No box was shown before this, so the first one to appear is the refusal.
    ASSERT_TRUE(RunUntil(ui, [&] { return opened.size() == 3 && !ui.boxes.shown().empty(); }));
    const std::string& box = ui.boxes.last().box.text;
    EXPECT_NE(box.find("The specified serial port being possibly using or not installed"), std::string::npos);
    EXPECT_NE(box.find("/dev/ttyACM0"), std::string::npos) << box;
    // The text for EACCES names the group that gives access to serial devices.
    EXPECT_NE(box.find("dialout"), std::string::npos) << box;
    EXPECT_TRUE(d.IsOpen());
    // The box can appear before Retry is enabled again, hence a second wait.
    RunUntil(ui, [&] { return d.Item(kStartButton).enabled(); });
    EXPECT_TRUE(d.Item(kStartButton).enabled());
    d.UserClick(kBreakButton);
    RunUntil(ui, [&] { return !d.IsOpen(); });
  });
  LoaderDialog dlg({"/d", "/c2", file}, opener, clock);
  dlg.settingsFile = ini;
  dlg.devFolder = (root / "dev").string();
  dlg.app().watchLines = false;
  dlg.DoModal();
  // Exactly one opening for each start, and none when the device was merely changed.
  EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyS1", usb, "/dev/ttyACM0"}));
}

TEST_F(MainDialog, AUsbTransferHasNoPortLine) {
  ui.OnModal(103, [&](plat::Dialog& d) {
    EXPECT_EQ(d.Item(LoaderDialog::kPortDeviceLine).text(), "");
    EXPECT_FALSE(d.Item(LoaderDialog::kDeviceButton).visible());
    // Only the end of the transfer matters here; its result is not checked.
    RunUntil(ui, [&] { return d.Item(kBreakButton).text() == "End"; });
    d.UserClick(kBreakButton);
    RunUntil(ui, [&] { return !d.IsOpen(); });
  });
  LoaderDialog dlg({"/d", "/usb", "/dir\\x", file}, Opener(), clock);
  dlg.DoModal();
}

TEST_F(MainDialog, WithoutArgumentsTheBoxAndNoDialog) {
  // No handler for dialog 103 is registered: the start is refused in OnInitDialog, and the box is
  // shown directly because it is asked on the user-interface thread.
  LoaderDialog dlg({}, Opener(), clock);
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.shown()[0].box.text, "The specified file do not exist");
  EXPECT_EQ(ui.boxes.shown()[0].box.caption, "Upload/download error");
}

}  // namespace
}  // namespace ferrandy
