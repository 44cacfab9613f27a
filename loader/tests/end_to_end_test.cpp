// The real ferrandy program against the simulated panel over a pseudo-terminal. These run in
// real time (a few seconds each), so there are only a few.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "loader/tests/child_process.h"
#include "loader/tests/file_changes.h"
#include "loader/tests/sim_panels.h"
#include "loader/tests/yp3_fixture.h"
#include "model/builders/transmission_builders.h"
#include "platform/serial/pty_master.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;
using Clock = std::chrono::steady_clock;

std::string Slurp(const fs::path& p) {
  plat::Bytes b = ReadFile(p.string());
  return std::string(b.begin(), b.end());
}

struct EndToEnd : ::testing::Test {
  void SetUp() override {
    std::string err;
    if (!plat::PtyMaster::Open(&err)) GTEST_SKIP() << "no pseudo-terminal here: " << err;
    dir = FreshRunFolder("e2e-");
    std::string ini = "[Serial]\nCOM2=" + (dir / "tty").string() + "\nCOM3=" + (dir / "no-such-tty").string() + "\n";
    WriteFile((dir / "config/qx/ferrandy.ini").string(), plat::Bytes(ini.begin(), ini.end()));
  }
  void StartPanel(std::vector<std::string> options) {
    panel = StartSerialPanel(dir / "tty", dir / "lines", dir / "panel.out", std::move(options));
    ASSERT_TRUE(panel);
  }
  std::unique_ptr<Child> StartLoader(std::vector<std::string> args, bool pipeInput,
                                     std::vector<std::string> env = {}) {
    args.insert(args.begin(), std::string(QX_BINARY_DIR) + "/loader/ferrandy");
    env.push_back("QX_SERIAL_LINES=" + (dir / "lines").string());
    auto c = std::make_unique<Child>(args, LoaderEnvironment(dir, env), dir / "loader.out", pipeInput);
    EXPECT_TRUE(c->started());
    return c;
  }
  std::string LoaderOutput() { return Slurp(dir / "loader.out"); }
  std::string PanelOutput() { return Slurp(dir / "panel.out"); }
  void TearDown() override {
    if (panel) {
      panel->Terminate();
      panel->Wait(std::chrono::seconds(5));
    }
  }

  fs::path dir;
  std::unique_ptr<Child> panel;
};

// The panel takes a while to store what it received and answers the end of the download only
// once it holds it: when the loader has ended, the panel's file is there and the panel has said so.
TEST_F(EndToEnd, DownloadArrivesByteForByte) {
  StartPanel({"--save", (dir / "received").string(), "--store-ms", "1500"});
  plat::Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 1, 5 * 4096 + 123, 3000);
  WriteFile((dir / "PROJ.YP5").string(), data);
  auto loader = StartLoader({"/d", "/x640", "/y400", "/b1", "/c2", "/s3", (dir / "PROJ.YP5").string()}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
  EXPECT_EQ(ReadFile((dir / "received").string()), data);
  EXPECT_NE(PanelOutput().find("simpanel: download of 20603 bytes received\n"), std::string::npos) << PanelOutput();
  EXPECT_NE(LoaderOutput().find("User data transmission finished"), std::string::npos);
}

// The data of a 256-colour panel (8 colour bits, as the editor gives them with /b8) go to a
// panel whose reply says 256 colours.
TEST_F(EndToEnd, A256ColourPanelTakesItsData) {
  StartPanel({"--resolution", "2", "--colours", "3", "--save", (dir / "received").string()});
  plat::Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 8, 2 * 4096 + 7, 0);
  WriteFile((dir / "PROJ.YP5").string(), data);
  auto loader = StartLoader({"/d", "/x640", "/y480", "/b8", "/c2", "/s3", (dir / "PROJ.YP5").string()}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
  EXPECT_EQ(ReadFile((dir / "received").string()), data);
}

// The target is named as the file system names it, in Japanese too (表示: 95 5C 8E A6 in the
// code page, its first letter's second byte the code of "\\").
TEST_F(EndToEnd, UploadReturnsThePanelsFileByteForByte) {
  for (const char* name : {"Uploaded.YP5", "表示.YP5"}) {
    SCOPED_TRACE(name);
    plat::Bytes data = Filled(3 * 4096 + 1, 9);
    WriteFile((dir / "panel-data").string(), data);
    StartPanel({"--kind", "middle", "--upload", (dir / "panel-data").string()});
    const std::string target = (dir / name).string();
    auto loader = StartLoader({"/u", "/x640", "/y400", "/b1", "/c2", "/s3", target}, false);
    EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
    EXPECT_TRUE(ReadFile(target) == data);
    panel->Terminate();
    panel->Wait(std::chrono::seconds(5));
    panel.reset();
    fs::remove(dir / "tty");
  }
}

TEST_F(EndToEnd, BreakInTheMiddleThenRetry) {
  // The panel leaves block 3 unanswered once (its log says so): the loader is waiting for it
  // when Break comes.
  StartPanel({"--save", (dir / "received").string(), "--fault", "block:3:silence", "--verbose"});
  plat::Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 4, 10 * 4096, 0);
  WriteFile((dir / "PROJ.YP5").string(), data);
  const auto start = Clock::now();
  auto loader = StartLoader({"/d", "/c2", (dir / "PROJ.YP5").string()}, true);
  ASSERT_TRUE(WaitFor([&] { return PanelOutput().find("simpanel: fault at point 6 #3\n") != std::string::npos; },
                      std::chrono::seconds(30)))
      << LoaderOutput() << PanelOutput();
  loader->Type("b");
  ASSERT_TRUE(WaitFor([&] { return LoaderOutput().find("Transmission was canceled") != std::string::npos; },
                      std::chrono::seconds(30)))
      << LoaderOutput();
  // Promptly: well before the 60 s the loader would have waited for the reply.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(40));
  EXPECT_FALSE(fs::exists(dir / "received"));

  loader->Type("r");
  ASSERT_TRUE(WaitFor([&] { return LoaderOutput().find("User data transmission finished") != std::string::npos; },
                      std::chrono::seconds(60)))
      << LoaderOutput();
  loader->CloseInput();
  EXPECT_EQ(loader->Wait(std::chrono::seconds(10)), 0) << LoaderOutput();
  EXPECT_EQ(ReadFile((dir / "received").string()), data);
}

// The panel gets the bytes the loader checked at its start, whatever another process does to the
// file afterwards: a new build put in its place, the file cut or written over, while the loader
// holds just after its check or just before the first block goes out.
TEST_F(EndToEnd, ThePanelGetsTheCheckedBytesWhateverBecomesOfTheFile) {
  const plat::Bytes checked = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 1, 10256, 0);
  const plat::Bytes rebuilt = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 1, 10344, 0);
  const plat::Bytes rewritten = builders::TransmissionFileOfSize(TransmissionKind::Yp5, 1, 10256, 300);
  ASSERT_NE(rewritten, checked);
  const fs::path file = dir / "PROJ.YP5", received = dir / "received";
  for (const char* hold : {"checked", "sending"}) {
    for (FileChange change : {FileChange::Replace, FileChange::Truncate, FileChange::Rewrite}) {
      SCOPED_TRACE(std::string(FileChangeName(change)) + " at the hold \"" + hold + "\"");
      fs::remove(received);
      fs::remove(dir / "tty");
      StartPanel({"--save", received.string()});
      WriteFile(file.string(), checked);
      auto loader = StartLoader({"/d", "/x640", "/y400", "/b1", "/c2", "/s3", file.string()}, false,
                                {std::string("FERRANDY_TEST_HOLD=") + hold});
      ASSERT_TRUE(loader->WaitStopped(std::chrono::seconds(30))) << LoaderOutput();
      ChangeFile(file, change, change == FileChange::Replace ? rebuilt : rewritten);
      loader->Continue();
      EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
      const plat::Bytes stored = ReadFile(received.string());
      EXPECT_TRUE(stored == checked) << "the panel holds " << stored.size() << " bytes";
      EXPECT_NE(LoaderOutput().find("User data transmission finished"), std::string::npos) << LoaderOutput();
      panel->Terminate();
      panel->Wait(std::chrono::seconds(5));
      panel.reset();
    }
  }
}

TEST_F(EndToEnd, FirstGenerationFileIsConvertedAndSent) {
  StartPanel({"--kind", "first", "--convert", "--save", (dir / "received").string()});
  plat::Bytes images = builders::EmptyImageSection(TransmissionKind::Yp3, 1);
  images.resize(302, 3);
  plat::Bytes original = BuildYp3({Filled(300, 1), Filled(301, 2), images, ScreenSection(5000)}, Filled(77, 4));
  const std::string file = (dir / "PROJ.YP3").string();
  WriteFile(file, original);
  auto loader = StartLoader({"/d", "/x640", "/y400", "/b1", "/c2", "/s2", "/a", file}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
  EXPECT_NE(LoaderOutput().find("Data conversion end"), std::string::npos);
  EXPECT_EQ(ReadFile((dir / "PROJ.NOW").string()), original);
  plat::Bytes converted = ReadFile(file);
  EXPECT_NE(converted, original);
  EXPECT_EQ(ReadFile((dir / "received").string()), converted);
}

TEST_F(EndToEnd, APortThatDoesNotExistEndsWithTheMessage) {
  WriteFile((dir / "PROJ.YP5").string(), builders::TransmissionFileOfSize(TransmissionKind::Yp5, 1, 300, 0));
  auto loader = StartLoader({"/d", "/c3", (dir / "PROJ.YP5").string()}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(20)), 1) << LoaderOutput();
  EXPECT_NE(LoaderOutput().find("The specified serial port being possibly using or not installed"),
            std::string::npos);
  // The device of COM3 from the settings file, named once, with what to do.
  const std::string output = LoaderOutput(), device = (dir / "no-such-tty").string();
  size_t count = 0;
  for (size_t at = output.find(device); at != std::string::npos; at = output.find(device, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << output;
}

TEST_F(EndToEnd, AFileThatDoesNotExistIsRefusedBeforeThePortIsUsed) {
  StartPanel({});
  auto loader = StartLoader({"/d", "/c2", (dir / "MISSING.YP5").string()}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(20)), 1) << LoaderOutput();
  EXPECT_NE(LoaderOutput().find("The specified file do not exist"), std::string::npos) << LoaderOutput();
  EXPECT_EQ(LoaderOutput().find("Download started"), std::string::npos) << LoaderOutput();
}

// A transmission file that is not the whole file built for the panel the command line describes is
// refused with what is wrong before any port is opened: COM3 names no device, so a loader that
// opened the port first would say so instead.
TEST_F(EndToEnd, ACutDamagedOrForeignFileIsRefusedBeforeThePortOpens) {
  using K = TransmissionKind;
  // 10,256 bytes with the project archive; a build stopped after the head grew for the archive
  // and before it was appended left 6,876 bytes.
  const plat::Bytes whole = builders::TransmissionFileOfSize(K::Yp5, 1, 10256, 3000);
  plat::Bytes flipped = whole;
  flipped[5000] ^= 0x01;
  struct Case {
    const char* what;
    plat::Bytes file;
    const char* name;
    std::vector<std::string> options;
    const char* says;
  } cases[] = {
      {"cut", plat::Bytes(whole.begin(), whole.begin() + 6876), "SAMPLE.YP5", {"/b1"},
       "it holds 6876 bytes where its head gives 10256: it was cut short"},
      {"a byte changed", flipped, "SAMPLE.YP5", {"/b1"}, "does not match its word sum"},
      {"first generation told", whole, "SAMPLE.YP5", {"/b1", "/a"}, "not for a first-generation panel"},
      {"a model 600-699 file named .YP5", builders::TransmissionFileOfSize(K::Yp6, 1, 4000, 0), "SAMPLE.YP5", {},
       "it was built for a panel with model codes 600-699 (.YP6)"},
      {"other colours", whole, "SAMPLE.YP5", {"/b4"}, "it was built for a display of 2 colours, not 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (dir / c.name).string();
    WriteFile(file, c.file);
    std::vector<std::string> args = {"/d", "/c3"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(file);
    auto loader = StartLoader(args, false);
    EXPECT_EQ(loader->Wait(std::chrono::seconds(20)), 1) << LoaderOutput();
    const std::string out = LoaderOutput();
    EXPECT_NE(out.find("The transmission file " + file + " is not sent: "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("Build the project again."), std::string::npos) << out;
    EXPECT_EQ(out.find("The specified serial port"), std::string::npos) << out;
  }
}

// No file, an empty name or one no system takes is a wrong command line: refused at once with
// the usage status and the problem named, for an upload as for a download, before the port.
TEST_F(EndToEnd, AnEmptyOrImpossibleNameIsRefusedAtOnce) {
  const std::string huge(10000, 'n');
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"/u", "/c3"}, "No file was named to receive the panel's data"},
      {{"/u", "/c3", "--", ""}, "an empty file name"},
      {{"/u", "/c3", huge}, "a file name of 10000 bytes"},
      {{"/u", "/c3", (dir / std::string(300, 'x')).string()}, "an element of more than 255 bytes"},
      {{"/u", "/c3", (dir / "SAM\nPLE.YP5").string()}, "holds a control character"},
      {{"/d", "/c3", "--", ""}, "an empty file name"},
      {{"/d", "/c3", huge}, "a file name of 10000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    auto loader = StartLoader(c.args, false);
    EXPECT_EQ(loader->Wait(std::chrono::seconds(20)), 2) << LoaderOutput();
    const std::string out = LoaderOutput();
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(out.find("The specified serial port"), std::string::npos) << out;
    EXPECT_EQ(out.find("No reply from UBQ"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace ferrandy
