/*
 * Runs the loader's USB path in process, from the dialog's settings down to the panel's packets,
 * and checks the result text, the commands the panel got and the files on both sides. The
 * fixture's Run builds a UsbWorker over the fake entry points and a UsbTransfer that drives it and
 * reports to a RecordingView. The entry points reach the panel through the global g_panel, so the
 * worker has to be gone before the panel is replaced or cleared. Packet hooks act in the middle of
 * a transfer, and a virtual clock lets time-outs pass without real waiting.
 */
#include "loader/usb_worker.h"

#include "loader/usb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "loader/loader_strings.h"
#include "loader/tests/usb_fake_panel.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FakePanel;

// The dialog as the USB transfer sees it: status texts in order, the last text of every item,
// the Break button's state changes and the progress positions.
class RecordingView : public LoaderView {
 public:
  void SetItemText(int id, const std::string& text) override {
    std::lock_guard lock(mutex_);
    items[id] = text;
    if (id == kStatusLine) statuses.push_back(text);
    changed_.notify_all();
  }
  void EnableItem(int id, bool on) override {
    std::lock_guard lock(mutex_);
    if (id == kBreakButton) breakStates.push_back(on);
  }
  void SetProgressPos(int pos) override {
    std::lock_guard lock(mutex_);
    progress = pos;
    positions.push_back(pos);
  }
  // Gives -1 when no position was set, so a transfer that failed before sending still passes a
  // check for less than 100.
  int HighestProgress() {
    std::lock_guard lock(mutex_);
    return positions.empty() ? -1 : *std::max_element(positions.begin(), positions.end());
  }
  void SetProgressRange(int) override {}
  void SetCheck(int, bool) override {}
  void SetFocus(int) override {}
  void LogLine(const std::string&) override {}
  void StepProgress() override {}
  void Beep() override {}
  void MessageBox(const std::string& text, const std::string&, bool) override {
    std::lock_guard lock(mutex_);
    boxes.push_back(text);
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }

  // Waits (a few seconds at most) until the status line has shown `text`.
  bool WaitForStatus(const std::string& text) {
    std::unique_lock lock(mutex_);
    // The whole history is searched, so a text that has been replaced since still counts; false
    // means five real seconds went by without it.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
      return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    });
  }

  std::map<int, std::string> items;
  std::vector<std::string> statuses;
  std::vector<std::string> boxes;
  std::vector<bool> breakStates;
  std::atomic<int> progress{-1};
  std::vector<int> positions;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Holds the panel inside a hook until the test opens it.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }
  // An open gate stays open, so later packets pass at once. The ten-second limit keeps a test that
  // never opens it from hanging.
  void Pass() {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

TEST(UsbNames, PanelNamesListsAndFolderSteps) {
  struct NameCase {
    const char* local;
    const char* panel;
  } names[] = {
      {"C:\\OUT\\UserData.YP6", "userdata.yp6"}, {"/home/u/out/UserData.yp6", "userdata.yp6"},
      {"/x/SYS.Ys6", "sysmode.ys6"},             {"/x/font.bin", "font.bin"},
      {"C:\\data\\", ""},                        {"plain", "plain"},
      // Local names come as the file system shows them; the panel holds the code page's.
      {"/home/u/表示/表示.YP5", "\x95\x5C\x8E\xA6.YP5"},  // 表示
  };
  // A .yp6 or .ys6 file gets a fixed panel name, as SYS.Ys6 becomes sysmode.ys6; a path ending in
  // a separator gives an empty name. In the code page 表 is 95 5C, and 5C is also the backslash, so
  // a plain search for backslashes after the conversion would cut the name in two.
  for (auto& c : names) EXPECT_EQ(PanelFileName(c.local), c.panel) << c.local;

  EXPECT_EQ(SplitFileList("\"/a b/c.yp6\"  /d/e.bin \"x\" \"open end"),
            (std::vector<std::string>{"/a b/c.yp6", "/d/e.bin", "x", "open end"}));
  // The leading backslash stays on the first step, which keeps it absolute; a trailing one adds no
  // empty step.
  EXPECT_EQ(FolderSteps("\\Storage Card\\A\\B"),
            (std::vector<std::string>{"\\Storage Card", "A", "B"}));
  EXPECT_EQ(FolderSteps("data\\x\\"), (std::vector<std::string>{"data", "x"}));
}

class UsbTransferTest : public ::testing::Test {
 public:  // the case tables set the fixture up
  void SetUp() override {
    ResetPanel();
    dir = std::string(QX_TEST_TMP) + "/usb_transfer/" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    settings.usb = 1;
    settings.mode = kDownload;
    settings.remoteFolder = "\\Storage Card\\Proj";
  }
  void TearDown() override {
    // The entry points dereference g_panel unchecked, so the worker that calls them goes first.
    worker.reset();
    testing::g_panel = nullptr;
  }

  // A fresh panel with the folder \Storage Card\Proj.
  void ResetPanel() {
    // Assigning destroys the previous panel, so a loop over cases has to drop its worker before it
    // calls this again. The panel gets no clock, so a read with nothing to deliver fails at once.
    owned = std::make_unique<FakePanel>();
    owned->folders.insert("\\Storage Card\\Proj");
    testing::g_panel = owned.get();
  }
  FakePanel& panel() { return *owned; }

  std::string Local(const std::string& name, const Bytes& content) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<long>(content.size()));
    return path;
  }
  // Runs one transfer as the transfer thread does; the status text shown.
  int Run() {
    // The worker is kept in the fixture because its thread can still be held in a packet hook
    // after the transfer has given up.
    worker = std::make_unique<UsbWorker>(TornelFromTable(testing::FakeApi()), clock);
    UsbTransfer transfer(*worker, view, clock, settings, stop);
    return transfer.Run();
  }
  std::string LastStatus() { return view.statuses.empty() ? "" : view.statuses.back(); }
  // The commands the panel got, by name and first field.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const auto& c : panel().commands) {
      size_t first = c.find('\t');
      size_t second = c.find('\t', first + 1);
      out.push_back(c.substr(0, first) + " " + c.substr(first + 1, second - first - 1));
    }
    return out;
  }

  std::unique_ptr<FakePanel> owned;
  testing::TestClock clock;
  RecordingView view;
  LoaderSettings settings;
  std::atomic<bool> stop{false};
  std::unique_ptr<UsbWorker> worker;
  std::string dir;
};

TEST_F(UsbTransferTest, DownloadIntoAnExistingFolder) {
  std::string a = Local("UserData.YP6", {1, 2, 3});
  std::string b = Local("logo.bmp", {4, 5});
  settings.fileList = "\"" + a + "\" \"" + b + "\"";
  EXPECT_EQ(Run(), 388);
  EXPECT_EQ(LastStatus(), "User data transmission finished");
  EXPECT_EQ(Commands(), (std::vector<std::string>{"CWD \\Storage Card\\Proj", "PUT userdata.yp6",
                                                  "PUT logo.bmp"}));
  EXPECT_EQ(panel().files["\\Storage Card\\Proj\\userdata.yp6"], (Bytes{1, 2, 3}));
  EXPECT_EQ(panel().files["\\Storage Card\\Proj\\logo.bmp"], (Bytes{4, 5}));
  // Storage from the folder reply: 1 MB, a quarter used.
  EXPECT_EQ(view.items[kDataSystemCapacity], "1024");
  EXPECT_EQ(view.items[kDataSystemUsage], "256");
  EXPECT_EQ(view.items[kDataSystemPercent], "25");
  EXPECT_EQ(view.HighestProgress(), 100);
  // The bar is set back to 0 at the end, so only the recorded positions show that it reached 100.
  EXPECT_EQ(view.progress, 0);
}

TEST_F(UsbTransferTest, MissingFolderIsMadeStepByStep) {
  settings.remoteFolder = "\\Storage Card\\A\\B";
  settings.fileList = "\"" + Local("x.bin", {9}) + "\"";
  EXPECT_EQ(Run(), 388);
  // When the full path cannot be entered, the first step alone is tried, and only if it exists is
  // each step made and entered, \Storage Card included. Later steps are bare names taken from the
  // folder just entered, so each MKD relies on the CWD before it.
  EXPECT_EQ(Commands(),
            (std::vector<std::string>{"CWD \\Storage Card\\A\\B", "CWD \\Storage Card",
                                      "MKD \\Storage Card", "CWD \\Storage Card", "MKD A", "CWD A",
                                      "MKD B", "CWD B", "PUT x.bin"}));
  EXPECT_EQ(panel().files.count("\\Storage Card\\A\\B\\x.bin"), 1u);
}

TEST_F(UsbTransferTest, FailuresStopTheWalkAndShowTheirText) {
  struct Case {
    const char* name;
    std::function<void(UsbTransferTest&)> setup;
    int text;
    std::vector<std::string> commands;
  } cases[] = {
      {"upload from a folder that does not exist",
       [](UsbTransferTest& t) {
         t.settings.mode = kUpload;
         t.settings.remoteFolder = "\\Storage Card\\None";
         t.settings.fileList = "\"" + t.dir + "/f.bin\"";
       },
       915, {"CWD \\Storage Card\\None"}},
      {"first of two files refused",
       [](UsbTransferTest& t) {
         // The refusal is forced for PUT whatever the file: reply 20 becomes text 927, and c.bin
         // must not be offered after it.
         t.panel().forcedReply["PUT"] = {20, ""};
         t.settings.fileList =
             "\"" + t.Local("a b.bin", {1}) + "\" \"" + t.Local("c.bin", {2}) + "\"";
       },
       927, {"CWD \\Storage Card\\Proj", "PUT a b.bin"}},
      {"folder outside the storage card cannot be made",
       [](UsbTransferTest& t) {
         t.settings.remoteFolder = "\\Flash\\A";
         t.settings.fileList = "\"" + t.Local("a.bin", {1}) + "\"";
       },
       915, {"CWD \\Flash\\A", "CWD \\Flash"}},
      {"no panel", [](UsbTransferTest& t) { t.panel().devices.clear(); }, 910, {}},
      {"upload of a missing panel file",
       [](UsbTransferTest& t) {
         t.settings.mode = kUpload;
         t.settings.fileList = "\"" + t.dir + "/f.bin\"";
       },
       920, {"CWD \\Storage Card\\Proj", "GET f.bin"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPanel();
    settings = LoaderSettings();
    settings.mode = kDownload;
    settings.remoteFolder = "\\Storage Card\\Proj";
    c.setup(*this);
    EXPECT_EQ(Run(), c.text);
    EXPECT_EQ(LastStatus(), LoadLoaderString(c.text));
    EXPECT_EQ(Commands(), c.commands);
    // Progress shows only what was sent: a failed file never reaches 100%.
    EXPECT_LT(view.HighestProgress(), 100);
    // Positions pile up over the cases, and a leftover one would enter the next case's highest
    // value.
    view.positions.clear();
    worker.reset();
  }
}

// The panel that cannot be reached: the status keeps its text, and a box says why and what to do.
TEST_F(UsbTransferTest, ConnectFailuresAreToldApart) {
  struct Case {
    const char* name;
    const char* id;
    int openError;  // 0: no panel listed at all
    const char* says;
  } cases[] = {
      {"no id", nullptr, 0, "No USB panel id is set. Name the panel's vendor and product id"},
      {"no panel", "1a2b:0c3d", 0, "No USB panel with the id 1a2b:0c3d was found."},
      {"access denied", "1a2b:0c3d", EACCES, "You may not use the USB panel 1a2b:0c3d (access denied)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPanel();
    // With no error to give, the empty device list is what makes the connection fail; otherwise
    // the panel is listed and OpenDevice3 fails with the errno.
    if (c.openError == 0) panel().devices.clear();
    panel().openError = c.openError;
    if (c.id)
      setenv(TORNEL_USB_ID_ENV, c.id, 1);
    else
      unsetenv(TORNEL_USB_ID_ENV);
    view.boxes.clear();
    EXPECT_EQ(Run(), 910);
    EXPECT_EQ(LastStatus(), LoadLoaderString(910));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_NE(view.boxes[0].find(c.says), std::string::npos) << view.boxes[0];
    worker.reset();
  }
  unsetenv(TORNEL_USB_ID_ENV);
  EXPECT_NE(UsbConnectFailureText(EPERM, "1:2", "f.ini").find("60-qx-panel.rules"), std::string::npos);
  EXPECT_EQ(UsbConnectFailureText(EIO, "1:2", "f.ini"), "");
}

TEST_F(UsbTransferTest, UploadFetchesIntoTheLocalPath) {
  settings.mode = kUpload;
  panel().files["\\Storage Card\\Proj\\userdata.yp6"] = {7, 7, 7};
  std::string local = dir + "/Out.YP6";
  // The panel name comes from the local one, so Out.YP6 asks for userdata.yp6 and the bytes land
  // in Out.YP6.
  settings.fileList = "\"" + local + "\"";
  EXPECT_EQ(Run(), 388);
  std::ifstream f(local, std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(f), {}), (Bytes{7, 7, 7}));
}

TEST_F(UsbTransferTest, SecondFileListGoesToItsOwnFolder) {
  panel().folders.insert("\\Storage Card\\App");
  settings.fileList = "\"" + Local("u.YP6", {1}) + "\"";
  settings.appconFolder = "\\Storage Card\\App";
  settings.appconFile = "\"" + Local("app.exe", {2}) + "\"";
  EXPECT_EQ(Run(), 388);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"CWD \\Storage Card\\Proj", "PUT userdata.yp6",
                                                  "CWD \\Storage Card\\App", "PUT app.exe"}));
}

TEST_F(UsbTransferTest, BreakIsDisabledWhileThePanelStores) {
  settings.fileList = "\"" + Local("u.bin", {1, 2}) + "\"";
  bool seen = false;
  panel().onPacket = [&](const Bytes& b) {
    // The hook holds the end packet while it waits, so the text must appear before the panel
    // answers. If it came only after the reply, the wait would run out and seen would stay false.
    if (b[0] == kPacketEnd) seen = view.WaitForStatus(LoadLoaderString(933));
  };
  EXPECT_EQ(Run(), 388);
  EXPECT_TRUE(seen);
  EXPECT_EQ(view.breakStates, (std::vector<bool>{true, false}));
}

TEST_F(UsbTransferTest, FolderStepsOutOfTimeAreAFailure) {
  settings.fileList = "\"" + Local("u.bin", {1}) + "\"";
  Gate gate;
  // Moving the clock past the deadline before blocking means that the transfer finds its time used
  // up while no reply can have come, whatever the threads' timing.
  panel().onPacket = [&](const Bytes&) {
    clock.Advance(UsbTransfer::kFolderDeadlineMs + 1000);  // the panel answers too late
    gate.Pass();
  };
  EXPECT_EQ(Run(), 911);
  EXPECT_EQ(LastStatus(), "USB Communication is failure.");
  // Dropping the worker waits for its thread, which a closed gate could hold for ten seconds. Both
  // happen here because the gate is local and gone before TearDown.
  gate.Open();
  worker.reset();  // the worker thread leaves the gate before it goes
}

TEST_F(UsbTransferTest, StopEndsWithoutAResultText) {
  settings.fileList = "\"" + Local("u.bin", {1}) + "\"";
  panel().onPacket = [&](const Bytes& b) {
    if (b[0] == kPacketData) stop = true;
  };
  // 0 is not a text number: a stopped transfer leaves the status line as it was.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(LastStatus(), "Download started");
}

// A Start, a Break during the second file, and a Retry that connects afresh and finishes.
TEST_F(UsbTransferTest, SessionRetriesWithANewConnection) {
  int loads = 0;
  UsbSession session(clock, [&] {
    ++loads;
    return TornelFromTable(testing::FakeApi());
  });
  // A packet carries three bytes besides its data, so the 100 bytes of b.bin go as 61 and 39, in
  // packets of 64 and 42. The one byte of a.bin makes a packet of 4, so a size of 64 singles out
  // b.bin.
  panel().sendSize = 64;  // 61 data bytes a packet
  Bytes bigger(100, 0x5A);
  settings.fileList = "\"" + Local("a.bin", {1}) + "\" \"" + Local("b.bin", bigger) + "\"";
  panel().onPacket = [&](const Bytes& b) {
    if (b[0] == kPacketData && b.size() == 64) session.Cancel();  // b.bin's first piece
  };
  EXPECT_EQ(session.Run(settings, view), 1);
  EXPECT_EQ(LastStatus(), "Download started");
  EXPECT_EQ(panel().files.count("\\Storage Card\\Proj\\b.bin"), 0u);

  // With the hook left in place the retry would be cancelled at the same packet.
  panel().onPacket = nullptr;
  EXPECT_EQ(session.Run(settings, view), 0);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(LastStatus(), "User data transmission finished");
  EXPECT_EQ(panel().files["\\Storage Card\\Proj\\b.bin"], bigger);
}

}  // namespace
}  // namespace ferrandy
