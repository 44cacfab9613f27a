// The real ferrandy program against the simulated panel over a pseudo-terminal. These run in
// real time (a few seconds each), so there are only a few.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "loader/tests/child_process.h"
#include "loader/tests/sim_panels.h"
#include "loader/tests/yp3_fixture.h"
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
  std::unique_ptr<Child> StartLoader(std::vector<std::string> args, bool pipeInput) {
    args.insert(args.begin(), std::string(QX_BINARY_DIR) + "/loader/ferrandy");
    auto c = std::make_unique<Child>(
        args, LoaderEnvironment(dir, {"QX_SERIAL_LINES=" + (dir / "lines").string()}), dir / "loader.out", pipeInput);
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
  plat::Bytes data = Filled(5 * 4096 + 123, 7);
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
  plat::Bytes data = Filled(2 * 4096 + 7, 5);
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
  plat::Bytes data = Filled(10 * 4096, 3);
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

TEST_F(EndToEnd, FirstGenerationFileIsConvertedAndSent) {
  StartPanel({"--kind", "first", "--convert", "--save", (dir / "received").string()});
  plat::Bytes original = BuildYp3({Filled(300, 1), Filled(301, 2), Filled(302, 3), ScreenSection(5000)}, Filled(77, 4));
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
  WriteFile((dir / "PROJ.YP5").string(), plat::Bytes(100, 1));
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

}  // namespace
}  // namespace ferrandy
