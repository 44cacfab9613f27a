// The main dialog's logic: start-up, the transfer on its thread, Break, Retry and End.
#include "loader/loader_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "loader/tests/fake_port.h"
#include "loader/tests/yp3_fixture.h"
#include "model/builders/transmission_builders.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;

// The tests run the whole dialog logic with a FakePort wired to the panel model, so a file goes
// from disk through the app to the panel and can be compared there. The transfer runs on its own
// thread, while the test stands in for the dialog's message loop: commands posted to the app take
// effect only when Pump or Drain hands them to OnCommand. Results are therefore read after Pump
// has seen transferEnd reach kTransferEndShown. The view, the clock and the panel are shared by
// the app and the test.
struct Dialog : ::testing::Test {
  void SetUp() override {
    // The directory is named after the test, so tests do not touch each other's files, and it is
    // emptied of what an earlier run left.
    dir = fs::path(QX_TEST_TMP) / ("dialog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "PROJ.YP5").string();
    // The size is 4 * 4096 + 5 = 16389 bytes, so the file does not end on a multiple of 4096.
    data = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 1, 4 * 4096 + 5, 0);
    WriteFile(file, data);
    // Has to be set before OnInitDialog, which brings up the port.
    app.watchLines = false;
  }
  PortOpener Opener() {
    return [this](int port, std::string*) -> std::unique_ptr<plat::SerialPort> {
      // Stays 0 until the opener is called, which lets tests prove that no port was opened.
      openedPort = port;
      auto f = std::make_unique<FakePort>(clock, panel);
      fake = f.get();
      return f;
    };
  }
  // Runs the dialog's command loop until the condition holds (or a few seconds pass).
  bool Pump(const std::function<bool()>& until) {
    // The limit is 10 seconds of real time, because the virtual clock says nothing about how long
    // the transfer thread takes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!until()) {
      if (std::chrono::steady_clock::now() > end) return false;
      int id = 0;
      // The short wait lets the condition be checked again even when no command arrives.
      if (app.NextCommand(&id, 20)) app.OnCommand(id);
    }
    return true;
  }
  // Handles commands until none arrives within one wait of 50, for those posted after Pump's
  // condition already held.
  void Drain() {
    int id = 0;
    while (app.NextCommand(&id, 50)) app.OnCommand(id);
  }

  fs::path dir;
  std::string file;
  plat::Bytes data;
  plat::VirtualTickClock clock{1};
  RecordingView view;
  simpanel::Panel panel{simpanel::PanelConfig{}};
  FakePort* fake = nullptr;
  int openedPort = 0;
  // Kept last: members are destroyed in reverse order, so the app goes first, while the view, the
  // clock and the panel it uses still exist.
  LoaderApp app{view, Opener(), clock};
};

TEST_F(Dialog, WithoutArgumentsItEndsAtOnce) {
  EXPECT_FALSE(app.OnInitDialog({}));
  EXPECT_TRUE(app.Ended());
  // Comparing the whole list also proves that there was just one box.
  EXPECT_EQ(view.boxes, (std::vector<std::string>{"Upload/download error: The specified file do not exist"}));
  EXPECT_EQ(openedPort, 0);
}

TEST_F(Dialog, AMissingFileToSendEndsItBeforeThePortOpens) {
  const std::string missing = (dir / "MISSING.YP5").string();
  // The cases are a missing file alone, one behind other options, one that follows an existing
  // file, and no file name at all.
  const std::vector<std::vector<std::string>> cases = {
      {"/d", missing}, {"/f", "/c2", missing}, {"/d", "/usb", file, missing}, {"/d"}};
  for (const auto& args : cases) {
    // The view is shared by the cases, so the box of the one before has to go.
    view.boxes.clear();
    LoaderApp other(view, Opener(), clock);
    EXPECT_FALSE(other.OnInitDialog(args)) << args.back();
    EXPECT_TRUE(other.Ended());
    EXPECT_EQ(view.boxes, (std::vector<std::string>{"Upload/download error: The specified file do not exist"}));
  }
  // Holds for the case with /c2 too: naming a port does not get it opened before the file check.
  EXPECT_EQ(openedPort, 0);
  // A fetched file is made by the transfer.
  EXPECT_TRUE(app.OnInitDialog({"/u", missing}));
}

TEST_F(Dialog, APortThatCannotBeOpenedEndsIt) {
  LoaderApp failing(view, [](int, std::string*) { return std::unique_ptr<plat::SerialPort>(); }, clock);
  EXPECT_FALSE(failing.OnInitDialog({"/d", file}));
  EXPECT_TRUE(failing.Ended());
  // This opener leaves its reason empty, so the text stands without anything below it.
  EXPECT_EQ(view.boxes.back(), "Upload/download: The specified serial port being possibly using or not installed");

  // The opener's reason comes under the text: here a device the user may not open.
  LoaderApp denied(view, [](int, std::string* e) {
    *e = "You may not open the serial device /dev/ttyUSB0 (permission denied).";
    return std::unique_ptr<plat::SerialPort>();
  }, clock);
  EXPECT_FALSE(denied.OnInitDialog({"/d", file}));
  EXPECT_EQ(view.boxes.back(),
            "Upload/download: The specified serial port being possibly using or not installed\n\n"
            "You may not open the serial device /dev/ttyUSB0 (permission denied).");
}

TEST_F(Dialog, TransferStartsByItselfAndEndsInEnd) {
  ASSERT_TRUE(app.OnInitDialog({"/d", "/c3", file}));
  EXPECT_EQ(openedPort, 3);
  // The prompt to press Start is still the first status, although the transfer then runs without
  // it.
  EXPECT_EQ(view.statuses.front(), "Press 'start' to download");
  EXPECT_EQ(view.items[kFileNameField], file);
  EXPECT_EQ(view.items[kModeField], "Download");
  ASSERT_TRUE(Pump([&] { return app.transferEnd() == kTransferEndShown; }));
  EXPECT_EQ(app.outcome(), Outcome::Done);
  EXPECT_EQ(view.status(), "User data transmission finished");
  // One button serves as both Break and End; its label tells which it is at the moment.
  EXPECT_EQ(view.items[kBreakButton], "End");
  EXPECT_EQ(view.focus, kBreakButton);
  EXPECT_TRUE(view.enabled[kStartButton]);
  EXPECT_EQ(view.beeps, 1);
  EXPECT_EQ(panel.Downloaded(), data);
  // End closes.
  app.OnCommand(kBreakButton);
  ASSERT_TRUE(Pump([&] { return app.Ended(); }));
}

TEST_F(Dialog, BreakThenRetry) {
  // Called from the transfer as it steps the progress. At step 2 it posts Break and holds the
  // transfer until Pump has handled it, so the break falls at the same place in every run; without
  // the hold the transfer could finish first. It is set before OnInitDialog because the transfer
  // starts by itself.
  view.onStep = [&](int step) {
    if (step != 2) return;
    app.PostCommand(kBreakButton);
    while (!app.port()->StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ASSERT_TRUE(app.OnInitDialog({"/d", file}));
  ASSERT_TRUE(Pump([&] { return app.transferEnd() == kTransferEndShown; }));
  Drain();  // the thread's own Break, posted on its way out, changes nothing
  EXPECT_FALSE(app.Ended());
  EXPECT_EQ(app.outcome(), Outcome::Cancelled);
  EXPECT_EQ(view.status(), "Transmission was canceled");
  EXPECT_EQ(view.items[kBreakButton], "End");
  EXPECT_EQ(view.focus, kStartButton);
  EXPECT_EQ(view.progress, 0);
  EXPECT_FALSE(fake->rts);
  // The panel must not take the part it received for a complete download.
  EXPECT_EQ(panel.downloadsCompleted(), 0);

  // Progress is back at 0, so the retry would reach step 2 and break again if this stayed set.
  view.onStep = nullptr;
  app.OnCommand(kStartButton);
  EXPECT_EQ(view.items[kBreakButton], "Break");
  // Relies on Start having moved transferEnd away from kTransferEndShown; otherwise the wait would
  // end at once with the cancelled outcome.
  ASSERT_TRUE(Pump([&] { return app.transferEnd() == kTransferEndShown; }));
  EXPECT_EQ(app.outcome(), Outcome::Done);
  EXPECT_EQ(panel.Downloaded(), data);
}

TEST_F(Dialog, AFailedTransferIsNotReportedAsDone) {
  // The options give a 320 by 240 display, which does not match the panel model's, so the transfer
  // ends with an error and not with Done.
  ASSERT_TRUE(app.OnInitDialog({"/d", "/x320", "/y240", file}));
  ASSERT_TRUE(Pump([&] { return app.transferEnd() == kTransferEndShown; }));
  EXPECT_EQ(app.outcome(), Outcome::Failed);
  EXPECT_EQ(view.status(), "Resolution of displays differs");
}

TEST_F(Dialog, ControlLineBoxes) {
  ASSERT_TRUE(app.OnInitDialog({"/d", file}));
  // The transfer is over before the boxes are used, so the line changes below come from
  // OnLineCheck alone.
  ASSERT_TRUE(Pump([&] { return app.transferEnd() == kTransferEndShown; }));
  app.OnLineCheck(kDtrCheck, true);
  EXPECT_TRUE(fake->dtr);
  app.OnLineCheck(kRtsCheck, true);
  EXPECT_TRUE(fake->rts);
  // Imitates the click, which has already cleared the box when the handler runs. CTS is driven by
  // the panel, so the user cannot change it.
  view.checks[kCtsCheck] = false;
  app.OnLineCheck(kCtsCheck, false);
  EXPECT_TRUE(view.checks[kCtsCheck]);  // set back to the line's real state
}

}  // namespace
}  // namespace ferrandy
