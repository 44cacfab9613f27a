// Whole serial transfers against the panel model on an in-memory port with a virtual clock.
#include "loader/serial_transfer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>

#include "loader/tests/fake_port.h"
#include "loader/tests/yp3_fixture.h"
#include "loader/yp3_convert.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;
using simpanel::Action;
using simpanel::Fault;
using simpanel::Point;

struct Transfer : ::testing::Test {
  void SetUp() override {
    dir = fs::path(QX_TEST_TMP) / ("transfer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    settings.fileList = (dir / "PROJ.YP5").string();
    settings.mode = kDownload;
    settings.speedCode = 3;
  }
  // Runs one transfer against a panel of the given configuration.
  int Run() {
    transfer.reset();
    com.reset();
    panel = std::make_unique<simpanel::Panel>(config);
    com = std::make_unique<ComPort>(view, clock, settings);
    EXPECT_TRUE(com->OpenComPort([&](int, std::string*) {
      auto f = std::make_unique<FakePort>(clock, *panel);
      port = f.get();
      return f;
    }));
    return Again();
  }
  // Runs the transfer again on the open port (a Retry).
  int Again() {
    transfer = std::make_unique<SerialTransfer>(*com, settings);
    com->ClearStop();
    return transfer->Run();
  }
  // The files of the folder other than the upload's own: what a transfer left behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path() != fs::path(settings.fileList) && e.path().filename() != "victim") names.push_back(e.path().filename());
    return names;
  }
  plat::Bytes Download(size_t n) {
    plat::Bytes data = Filled(n, 3);
    WriteFile(settings.fileList, data);
    return data;
  }

  fs::path dir;
  plat::VirtualTickClock clock{100};
  RecordingView view;
  LoaderSettings settings;
  simpanel::PanelConfig config;
  std::unique_ptr<simpanel::Panel> panel;  // outlives the port that talks to it
  std::unique_ptr<ComPort> com;
  std::unique_ptr<SerialTransfer> transfer;
  FakePort* port = nullptr;
};

TEST_F(Transfer, DownloadArrivesByteForByteWithTheExactFrames) {
  plat::Bytes data = Download(8193);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(panel->Downloaded(), data);
  EXPECT_EQ(view.status(), "User data transmission finished");
  // Probe, ROM query, status request, then the start record: speed 6, 3 blocks, last block 1.
  ASSERT_GE(port->writes.size(), 4u);
  EXPECT_EQ(plat::Hex(port->writes[0]), "0D");
  EXPECT_EQ(plat::Hex(port->writes[1]), "17E8");
  EXPECT_EQ(plat::Hex(port->writes[2]), "01FE");
  EXPECT_EQ(plat::Hex(port->writes[3]), plat::Hex(DataFrame(0x02, plat::FromHex("000600030001"))));
  // Block 3 carries the last byte and zeros behind it.
  const plat::Bytes& last = port->writes[6];
  ASSERT_EQ(last.size(), 2u + 4098 + 2);
  EXPECT_EQ(last[2], 0);
  EXPECT_EQ(last[3], 3);
  EXPECT_EQ(last[4], data.back());
  EXPECT_TRUE(std::all_of(last.begin() + 5, last.end() - 2, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(plat::Hex(port->writes.back()), "04FB");
  // Kind 3 and speed code 3: 115200 after the panel's acceptance, back to 9600 at the end.
  EXPECT_EQ(port->rates, (std::vector<int>{9600, 9600, 115200, 9600}));
  EXPECT_EQ(view.progress, 3);
  EXPECT_FALSE(port->rts == false && view.status().empty());
}

TEST_F(Transfer, BlockCountsAndLastBlockSize) {
  struct Case {
    size_t size;
    int blocks, last;
  } cases[] = {{8192, 2, 4096}, {8193, 3, 1}, {1, 1, 1}, {4095, 1, 4095}};
  for (const Case& c : cases) {
    plat::Bytes data = Download(c.size);
    ASSERT_EQ(Run(), 0) << c.size;
    EXPECT_EQ(transfer->startRecord().blocks, c.blocks) << c.size;
    EXPECT_EQ(transfer->startRecord().lastSize, c.last) << c.size;
    EXPECT_EQ(panel->Downloaded(), data) << c.size;
  }
}

TEST_F(Transfer, UploadReturnsThePanelsFile) {
  settings.mode = kUpload;
  config.uploadData = Filled(3 * 4096 + 17, 11);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(settings.fileList), config.uploadData);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(plat::Hex(port->writes[3]), "05FA0006FFF9");
  EXPECT_EQ(view.status(), "User data transmission finished");
}

// Symbolic links planted beside the target (at the name of an earlier temporary) and at the
// target itself lead nowhere: the upload replaces the link, and the file it pointed at stays.
TEST_F(Transfer, UploadWritesThroughNoPlantedLink) {
  settings.mode = kUpload;
  config.uploadData = Filled(4096 + 5, 7);
  const fs::path victim = dir / "victim";
  WriteFile(victim.string(), plat::FromHex("AA"));
  fs::create_symlink(victim, settings.fileList + ".part");
  fs::create_symlink(victim, settings.fileList);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(victim.string()), plat::FromHex("AA"));
  EXPECT_FALSE(fs::is_symlink(settings.fileList));
  EXPECT_EQ(ReadFile(settings.fileList), config.uploadData);
}

// A target that cannot be made is named with the system's reason on the status line.
TEST_F(Transfer, UploadTargetThatCannotBeMadeIsNamedWithTheReason) {
  settings.mode = kUpload;
  config.uploadData = Filled(4096 + 5, 7);
  const std::string wanted = settings.fileList;
  struct Case {
    std::string target;
    const char* reason;
  } cases[] = {
      {(dir / "no-such-folder/UP.YP5").string(), "No such file or directory"},
      {(dir / "a-folder").string(), "Is a directory"},
  };
  fs::create_directories(dir / "a-folder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    settings.fileList = c.target;
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(view.status(), "A bad file specified: " + c.target + ": " + c.reason);
  }
  settings.fileList = wanted;
}

// A block that cannot be written (here: the process may write no file beyond 4,096 bytes, as on
// a full disk) ends the upload with "File writing error", the file and the system's reason.
TEST_F(Transfer, UploadWriteErrorNamesTheFileAndTheReason) {
  settings.mode = kUpload;
  config.uploadData = Filled(3 * 4096, 9);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = Run();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(view.status(), "File writing error: " + settings.fileList + ": File too large");
  EXPECT_FALSE(fs::exists(settings.fileList));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Transfer, UploadDropsARepeatedBlock) {
  settings.mode = kUpload;
  config.uploadData = Filled(6 * 4096, 5);
  config.faults = {{Point::UploadBlock, 5, Action::Repeat}};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(settings.fileList), config.uploadData);
}

TEST_F(Transfer, UploadFailureKeepsAnEarlierFile) {
  settings.mode = kUpload;
  WriteFile(settings.fileList, plat::FromHex("0102"));
  config.uploadData = Filled(6 * 4096, 5);
  config.faults = {{Point::UploadBlock, 5, Action::Skip}};
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(view.status(), "Error occurred in the communication with UBQ");
  EXPECT_EQ(ReadFile(settings.fileList), plat::FromHex("0102"));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(port->rts);
}

TEST_F(Transfer, UploadRetriesANakedBlock) {
  settings.mode = kUpload;
  config.uploadData = Filled(3 * 4096, 2);
  config.faults = {{Point::UploadBlock, 2, Action::BadCheck, 0, 2}};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(settings.fileList), config.uploadData);
  int naks = 0;
  for (const plat::Bytes& w : port->writes) naks += plat::Hex(w) == "15EA";
  EXPECT_EQ(naks, 2);
}

// A panel that stops answering the upload's block requests holds the transfer up to 15 s a try:
// each request again shows on the status line as it is made, with the time the panel has left,
// for the first block and for a later one, and the upload then goes on.
TEST_F(Transfer, EachUploadRetryOfASilentPanelIsShownWithTheTimeLeft) {
  struct Case {
    int block;
    std::vector<std::string> notices;
  } cases[] = {
      {1, {"Retry at block 1: try 2 of 3, at most 30 s left", "Retry at block 1: try 3 of 3, at most 15 s left"}},
      {2, {"Retry at block 2: try 1 of 3, at most 45 s left", "Retry at block 2: try 2 of 3, at most 30 s left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    settings.mode = kUpload;
    config = {};
    config.uploadData = Filled(3 * 4096, 4);
    config.faults = {{Point::UploadBlock, c.block, Action::Silence, 0, 2}};
    view.statuses.clear();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadFile(settings.fileList), config.uploadData);
    const auto at = std::find(view.statuses.begin(), view.statuses.end(), c.notices[0]);
    ASSERT_NE(at, view.statuses.end()) << ::testing::PrintToString(view.statuses);
    ASSERT_LT(at + 2, view.statuses.end());
    EXPECT_EQ(at[1], c.notices[1]);
    EXPECT_EQ(at[2], "User data is being transmitted");
  }
}

TEST_F(Transfer, UploadWithNothingStoredFails) {
  settings.mode = kUpload;
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(view.status(), "No upload data");
  EXPECT_FALSE(fs::exists(settings.fileList));
}

// A panel that never answers the first probe: the loader says what it waits for, and how long,
// before it gives up with "No reply".
TEST_F(Transfer, ASilentPanelIsWaitedForVisibly) {
  settings.mode = kUpload;
  config.faults = {{Point::Probe, 1, Action::Silence}, {Point::Probe, 2, Action::Silence},
                   {Point::Probe, 3, Action::Silence}};
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(view.status(), "No reply from UBQ");
  ASSERT_GE(view.statuses.size(), 2u);
  EXPECT_EQ(view.statuses[view.statuses.size() - 2], "Waiting for the panel to answer (up to 30 s)");
}

TEST_F(Transfer, DownloadFailures) {
  struct Case {
    const char* what;
    std::function<void(simpanel::PanelConfig&, LoaderSettings&)> setup;
    const char* status;
  } cases[] = {
      {"old panel", [](auto& c, auto&) { c.romNak = true; }, "The UBQ is not supported"},
      {"old protocol", [](auto& c, auto&) { c.oldProtocol = true; }, "The UBQ is not supported"},
      {"resolution", [](auto& c, auto&) { c.resolution = 1; }, "Resolution of displays differs"},
      {"colours", [](auto& c, auto&) { c.colours = 2; }, "The numbers of display color differ"},
      {"256 colours for monochrome data", [](auto& c, auto&) { c.colours = 3; },
       "The numbers of display color differ"},
      {"256-colour data for a monochrome panel", [](auto&, auto& s) { s.colourBits = 8; },
       "The numbers of display color differ"},
      {"no line signals", [](auto& c, auto&) { c.noLines = true; },
       "UBQ is not in download status: the panel's line signals are missing (CTS stays off after RTS). Check "
       "that the panel is on and that the cable carries RTS and CTS."},
      {"rom panel", [](auto& c, auto&) { c.romFlag = true; }, "A ROM version UBQ, cannot be download"},
      {"capacity", [](auto& c, auto&) { c.capacity = 5000; }, "Download data is too large"},
      {"first generation without /a", [](auto& c, auto&) { c.model1 = 'A'; c.model2 = 'X'; },
       "The UBQ is not supported"},
      {"/a with a later panel", [](auto&, auto& s) { s.appconMode = 1; }, "The UBQ is not supported"},
      {"too large", [](auto& c, auto&) { c.faults = {{Point::DownloadStart, 1, Action::Code, 0x11}}; },
       "Download data is too large"},
      {"erase failed", [](auto& c, auto&) { c.faults = {{Point::DownloadStart, 1, Action::Code, 0x12}}; },
       "User data erasure failed"},
      {"settings", [](auto& c, auto&) { c.faults = {{Point::DownloadStart, 1, Action::Code, 0x13}}; },
       "Error occurred in the setting of transmission."},
      {"write failed", [](auto& c, auto&) { c.faults = {{Point::Block, 2, Action::Code, 0x12}}; },
       "User data writing failed"},
      {"cts drop", [](auto& c, auto&) { c.faults = {{Point::Block, 2, Action::CtsDrop}}; },
       "Transmission was canceled"},
      {"three naks", [](auto& c, auto&) { c.faults = {{Point::Block, 2, Action::Nak, 0, 3}}; },
       "Error occurred in the communication with UBQ"},
      {"silent status", [](auto& c, auto&) { c.faults = {{Point::Status, 1, Action::Silence},
                                                          {Point::Status, 2, Action::Silence},
                                                          {Point::Status, 3, Action::Silence}}; },
       "No reply from UBQ"},
      {"no file", [](auto&, auto& s) { s.fileList += ".missing"; }, "A bad file specified"},
  };
  for (const Case& c : cases) {
    config = {};
    LoaderSettings saved = settings;
    Download(3 * 4096);
    c.setup(config, settings);
    EXPECT_EQ(Run(), -1) << c.what;
    EXPECT_EQ(view.status(), c.status) << c.what;
    EXPECT_FALSE(port->rts) << c.what;
    EXPECT_EQ(view.progress, 0) << c.what;
    EXPECT_EQ(panel->downloadsCompleted(), 0) << c.what;
    settings = saved;
  }
}

TEST_F(Transfer, ABlockRefusedTwiceIsSentAgain) {
  plat::Bytes data = Download(3 * 4096);
  config.faults = {{Point::Block, 2, Action::Nak, 0, 2}};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(panel->Downloaded(), data);
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "Retry at block 2!!!!!"), 2);
}

// A panel that stops answering holds the transfer up to three minutes: each retry shows on the
// status line as it happens, with the time the panel has left, and the transfer then goes on.
TEST_F(Transfer, EachRetryOfASilentPanelIsShownWithTheTimeLeft) {
  plat::Bytes data = Download(3 * 4096);
  config.faults = {{Point::Block, 2, Action::Silence, 0, 2}};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(panel->Downloaded(), data);
  const auto at = std::find(view.statuses.begin(), view.statuses.end(), "Retry at block 2: try 2 of 3, at most 120 s left");
  ASSERT_NE(at, view.statuses.end()) << ::testing::PrintToString(view.statuses);
  ASSERT_LT(at + 2, view.statuses.end());
  EXPECT_EQ(at[1], "Retry at block 2: try 3 of 3, at most 60 s left");
  EXPECT_EQ(at[2], "User data is being transmitted");
}

// A panel of 256 colours takes the data built for 8 colour bits: its reply gives colour code 3.
TEST_F(Transfer, A256ColourPanelTakesDataOf8ColourBits) {
  config.colours = 3;
  config.resolution = 2;
  settings.colourBits = 8;
  settings.width = 640;
  settings.height = 480;
  plat::Bytes data = Download(2 * 4096 + 5);
  ASSERT_EQ(Run(), 0) << view.status();
  EXPECT_EQ(panel->Downloaded(), data);
}

TEST_F(Transfer, BreakStopsPromptlyAndRetryStartsAgain) {
  plat::Bytes data = Download(6 * 4096);
  view.onStep = [&](int step) {
    if (step == 3) com->RequestStop();
  };
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(view.status(), "Transmission was canceled");
  EXPECT_FALSE(port->rts);
  EXPECT_EQ(panel->downloadsCompleted(), 0);
  size_t sentBeforeRetry = port->writes.size();
  EXPECT_LE(sentBeforeRetry, 8u);  // no block after the Break

  view.onStep = nullptr;
  ASSERT_EQ(Again(), 0);
  EXPECT_EQ(panel->Downloaded(), data);
  EXPECT_EQ(plat::Hex(port->writes[sentBeforeRetry]), "0D");  // from the first step
}

TEST_F(Transfer, HangUpEndsTheTransferAtOnceWithTheCommunicationError) {
  // The panel goes away while the loader waits for its answer to a block (download) or to a
  // block request (upload); either way the transfer ends without waiting out the deadline.
  for (int mode : {kDownload, kUpload}) {
    settings.mode = mode;
    if (mode == kDownload) Download(4 * 4096);
    else config.uploadData = Filled(4 * 4096, 5);
    uint32_t hungUpAt = 0;
    view.onStep = [&](int step) {
      if (step != 2) return;
      port->hangUpOnNextWrite = true;
      hungUpAt = clock.NowMs();
    };
    EXPECT_EQ(Run(), -1) << mode;
    EXPECT_EQ(view.status(), "Error occurred in the communication with UBQ") << mode;
    EXPECT_TRUE(port->gone) << mode;
    EXPECT_LT(clock.NowMs() - hungUpAt, 1000u) << mode;
    EXPECT_EQ(panel->downloadsCompleted(), 0) << mode;
    if (mode == kUpload) {
      EXPECT_TRUE(Leftovers().empty());
    }
  }
  view.onStep = nullptr;
}

TEST_F(Transfer, RateQuestions) {
  // Kind 4 with speed code 5: asked; Yes gives parameter 5 and 38400.
  config.model2 = 'J';
  settings.speedCode = 5;
  Download(100);
  view.answers = {true};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(transfer->startRecord().speed, 5);
  EXPECT_EQ(port->rates, (std::vector<int>{9600, 9600, 38400, 9600}));
  // No: the transfer ends with its reason.
  view.answers = {false};
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(view.status(), "An unsupported transmit rate specified");
}

TEST_F(Transfer, FirstGenerationFileIsConvertedAndSentAt38400) {
  settings.appconMode = 1;
  settings.speedCode = 2;
  settings.fileList = (dir / "PROJ.YP3").string();
  config.model1 = 'A';
  config.model2 = 'X';
  config.conversion = 't';
  plat::Bytes original = BuildYp3({Filled(40, 1), Filled(41, 2), Filled(42, 3), ScreenSection(200)}, Filled(33, 4));
  WriteFile(settings.fileList, original);
  ASSERT_EQ(Run(), 0);
  plat::Bytes converted = ReadFile(settings.fileList);
  EXPECT_NE(converted, original);
  EXPECT_EQ(ReadFile((dir / "PROJ.NOW").string()), original);
  EXPECT_EQ(panel->Downloaded(), converted);
  EXPECT_EQ(panel->lastSpeedParameter(), 2);
  EXPECT_EQ(port->rates, (std::vector<int>{9600, 9600, 38400, 9600}));
  EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Data conversion end"), view.statuses.end());
  // Kind 0 with speed code 3: parameter 1, and the line stays at 9600 without a word of an
  // unknown rate: the panel was told 9600.
  settings.speedCode = 3;
  view.boxes.clear();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(panel->lastSpeedParameter(), 1);
  EXPECT_EQ(view.boxes, std::vector<std::string>{});
  EXPECT_EQ(port->rates, (std::vector<int>{9600, 9600, 9600}));
}

TEST_F(Transfer, SystemProgramNameIsCheckedWithoutRegardToCase) {
  settings.mode = kSystemDownload;
  settings.speedCode = 1;
  config.boot = {'X', "3.2", 1, 2u << 20};
  settings.fileList = (dir / "B7300.YRA").string();
  plat::Bytes data = Download(5000);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(panel->Downloaded(), data);
  EXPECT_EQ(plat::Hex(port->writes[0]), "18");
  EXPECT_EQ(plat::Hex(port->writes[1]), "0700");
  EXPECT_EQ(view.items[kDataCapacity], "2048");

  settings.fileList = (dir / "W7300.YRA").string();
  Download(5000);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(view.status(), "Invalid file name of system program");
}

TEST_F(Transfer, MemoryTable) {
  settings.systemSize = 300000;
  settings.backupSize = 70000;
  Download(10240);
  config.capacity = 102400;
  EXPECT_EQ(Run(), -1);  // kind 3 without a reported backup memory: 64512 at most
  EXPECT_EQ(view.status(), "Backup Size too large");
  EXPECT_EQ(view.items[kDataSystemUsage], "293");
  EXPECT_EQ(view.items[kDataSystemCapacity], "512");
  EXPECT_EQ(view.items[kDataSystemPercent], "58");
  EXPECT_EQ(view.items[kBackupUsage], "69");
  EXPECT_EQ(view.items[kBackupCapacity], "63");

  config.backupMemory = 128 * 1024;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(view.items[kBackupCapacity], "127");
  EXPECT_EQ(view.items[kBackupPercent], "54");
  EXPECT_EQ(view.items[kDataUsage], "10");
  EXPECT_EQ(view.items[kDataCapacity], "100");
  EXPECT_EQ(view.items[kDataPercent], "10");
}

}  // namespace
}  // namespace ferrandy
