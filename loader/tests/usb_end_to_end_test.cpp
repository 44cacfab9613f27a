// The real ferrandy program over USB: the stand-in USB interface library (libtornel_sim.so,
// bound by name like libtornel.so) carries the packets over a local socket to the simulated
// panel (`simpanel --usb`), whose storage card is a folder here. These run in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loader/loader_strings.h"
#include "loader/tests/child_process.h"
#include "loader/tests/file_changes.h"
#include "loader/tests/sim_panels.h"
#include "model/builders/transmission_builders.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;
using ferrandy::testing::Child;
using ferrandy::testing::FreshRunFolder;
using ferrandy::testing::LoaderEnvironment;
using ferrandy::testing::WaitFor;

const std::string kBuild = QX_BINARY_DIR;
const std::string kSimLibrary = ferrandy::testing::TornelSimLibrary();
const std::string kPartialLibrary = kBuild + "/tools/simpanel/usb/libtornel_sim_partial.so";

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + seed + i / 251);
  return b;
}

Bytes ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

std::string ReadText(const fs::path& p) {
  Bytes b = ReadBytes(p);
  return std::string(b.begin(), b.end());
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class UsbEndToEnd : public ::testing::Test {
 public:  // the case tables set the fixture up
  void SetUp() override {
    if (!fs::exists(kSimLibrary)) GTEST_SKIP() << "libtornel_sim.so is not built";
    dir = FreshRunFolder("usb-");
    fs::create_directories(card());
    socketPath = std::make_unique<ferrandy::testing::UsbSocketPath>(dir);
  }
  void TearDown() override { StopPanel(); }

  fs::path card() const { return dir / "card"; }
  std::string socket() const { return socketPath->str(); }

  void StartPanel(std::vector<std::string> options = {}) {
    panel = ferrandy::testing::StartUsbPanel(socket(), card(), dir / "panel.out", std::move(options));
    ASSERT_TRUE(panel) << PanelOutput();
  }
  void StopPanel() {
    if (!panel) return;
    panel->Terminate();
    panel->Wait(std::chrono::seconds(5));
    panel.reset();
  }

  std::unique_ptr<Child> StartLoader(std::vector<std::string> args, bool pipeInput = false,
                                     const std::string& library = kSimLibrary, const std::string& hold = "") {
    args.insert(args.begin(), kBuild + "/loader/ferrandy");
    std::vector<std::string> env = ferrandy::testing::UsbSimEnvironment(socket(), library);
    if (!hold.empty()) env.push_back("FERRANDY_TEST_HOLD=" + hold);
    auto c = std::make_unique<Child>(args, LoaderEnvironment(dir, env), dir / "loader.out", pipeInput);
    EXPECT_TRUE(c->started());
    return c;
  }
  // Runs the loader to its end; its exit status.
  int RunLoader(std::vector<std::string> args, const std::string& library = kSimLibrary) {
    return StartLoader(std::move(args), false, library)->Wait(std::chrono::seconds(60));
  }

  std::string LoaderOutput() const { return ReadText(dir / "loader.out"); }
  std::string PanelOutput() const { return ReadText(dir / "panel.out"); }
  bool LoaderSays(int text) const {
    return LoaderOutput().find(LoadLoaderString(text)) != std::string::npos;
  }
  bool PanelSays(const std::string& line) const {
    return PanelOutput().find("simpanel: " + line + "\n") != std::string::npos;
  }

  fs::path dir;
  std::unique_ptr<ferrandy::testing::UsbSocketPath> socketPath;
  std::unique_ptr<Child> panel;
};

// The folder as the editor names it; the loader passes it on lower-cased, and the panel's
// storage takes names without regard to case.
const std::string kFolderOption = "/dir\\Storage Card\\YraCE";

TEST_F(UsbEndToEnd, DownloadArrivesByteForByte) {
  StartPanel();
  const Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 20000, 1000);  // three packets: 8189, 8189 and 3622 bytes
  const Bytes logo = Pattern(5, 2);
  WriteBytes(dir / "out/Proj.YP6", data);
  WriteBytes(dir / "out/logo b.bmp", logo);
  EXPECT_EQ(RunLoader({"/d", "/usb", "/x640", "/y480", kFolderOption, (dir / "out/Proj.YP6").string(),
                       (dir / "out/logo b.bmp").string()}),
            0)
      << LoaderOutput();
  EXPECT_TRUE(LoaderSays(388)) << LoaderOutput();
  // The folder was made one level at a time, then each file went in numbered packets.
  EXPECT_TRUE(PanelSays("command MKD\tyrace\t")) << PanelOutput();
  EXPECT_NE(PanelOutput().find("simpanel: command PUT\tuserdata.yp6\t20000\t"), std::string::npos);
  EXPECT_TRUE(PanelSays("data packet 0 of 8189 bytes"));
  EXPECT_TRUE(PanelSays("data packet 2 of 3622 bytes"));
  EXPECT_TRUE(PanelSays("end packet 1"));
  EXPECT_EQ(ReadBytes(card() / "yrace/userdata.yp6"), data);
  EXPECT_EQ(ReadBytes(card() / "yrace/logo b.bmp"), logo);
}

// The panel stores the bytes the loader checked at its start, whatever another process does to
// the file afterwards: a new build put in its place, the file cut or written over, while the
// loader holds just after its check or just before the file's first packet.
TEST_F(UsbEndToEnd, ThePanelGetsTheCheckedBytesWhateverBecomesOfTheFile) {
  using ferrandy::testing::FileChange;
  const Bytes checked = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 20000, 0);
  const Bytes rebuilt = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 20088, 0);
  const Bytes rewritten = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 20000, 300);
  ASSERT_NE(rewritten, checked);
  const fs::path file = dir / "out/Proj.YP6", stored = card() / "yrace/userdata.yp6";
  for (const char* hold : {"checked", "sending"}) {
    for (FileChange change : {FileChange::Replace, FileChange::Truncate, FileChange::Rewrite}) {
      SCOPED_TRACE(std::string(ferrandy::testing::FileChangeName(change)) + " at the hold \"" + hold + "\"");
      fs::remove(stored);
      StartPanel();
      WriteBytes(file, checked);
      auto loader = StartLoader({"/d", "/usb", "/x640", "/y480", kFolderOption, file.string()}, false, kSimLibrary, hold);
      ASSERT_TRUE(loader->WaitStopped(std::chrono::seconds(30))) << LoaderOutput();
      ferrandy::testing::ChangeFile(file, change, change == FileChange::Replace ? rebuilt : rewritten);
      loader->Continue();
      EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
      const Bytes got = ReadBytes(stored);
      EXPECT_TRUE(got == checked) << "the panel holds " << got.size() << " bytes";
      EXPECT_TRUE(LoaderSays(388)) << LoaderOutput();
      StopPanel();
    }
  }
}

TEST_F(UsbEndToEnd, UploadReturnsThePanelsFileByteForByte) {
  const Bytes data = Pattern(30000, 3);
  WriteBytes(card() / "YraCE/userdata.yp6", data);
  StartPanel();
  // Named as the file system names it, here in Japanese (表示: 95 5C 8E A6 in the code page).
  const fs::path target = dir / "upx/表示.YP6";
  fs::create_directories(target.parent_path());
  EXPECT_EQ(RunLoader({"/u", "/usb", "/x640", "/y480", kFolderOption, target.string()}), 0)
      << LoaderOutput();
  EXPECT_TRUE(LoaderSays(388)) << LoaderOutput();
  EXPECT_EQ(ReadBytes(target), data);
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
  // Every data packet and the end were confirmed.
  EXPECT_TRUE(PanelSays("command GET\tuserdata.yp6\t"));
  size_t confirmed = 0;
  for (size_t at = 0; (at = PanelOutput().find("status 18\n", at)) != std::string::npos; ++at)
    ++confirmed;
  EXPECT_EQ(confirmed, 5u);
}

TEST_F(UsbEndToEnd, WithoutAUsableLibraryOrPanelUsbIsUnavailable) {
  struct Case {
    const char* name;
    std::string library;
    bool panel;
  } cases[] = {
      {"library lacks an entry point", kPartialLibrary, true},
      {"no library at the path", (fs::path(QX_TEST_TMP) / "none/libtornel.so").string(), true},
      {"no panel", kSimLibrary, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.panel) StartPanel();
    WriteBytes(dir / "Proj.YP6", builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 300, 0));
    EXPECT_EQ(RunLoader({"/d", "/usb", kFolderOption, (dir / "Proj.YP6").string()}, c.library), 1) << LoaderOutput();
    EXPECT_TRUE(LoaderSays(910)) << LoaderOutput();
    if (c.panel) {
      // Nothing of the library reached the panel.
      EXPECT_EQ(PanelOutput().find("command"), std::string::npos) << PanelOutput();
    }
    StopPanel();
  }
}

TEST_F(UsbEndToEnd, ProtocolErrorsEndWithTheirText) {
  struct Case {
    const char* fault;
    bool upload;
    int text;
    const char* panelSees;  // the loader's status packet, for a fetched file
  } cases[] = {
      {"data:2:code:21", false, 928, nullptr},
      {"end:1:code:22", false, 929, nullptr},
      {"end:1:code:23", false, 930, nullptr},
      {"get-data:2:sequence", true, 928, "status 21"},
      {"get-end:1:sum", true, 929, "status 22"},
      {"get-data:2:code:1", true, 930, "status 23"},  // the end before all data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    fs::remove_all(card());
    fs::create_directories(card() / "YraCE");
    fs::remove_all(dir / "out");
    const Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 20000, 0);
    if (c.upload) WriteBytes(card() / "YraCE/userdata.yp6", data);
    WriteBytes(dir / "out/Proj.YP6", data);
    const fs::path local = c.upload ? dir / "out/Fetched.YP6" : dir / "out/Proj.YP6";
    StartPanel({"--usb-fault", c.fault});
    EXPECT_EQ(RunLoader({c.upload ? "/u" : "/d", "/usb", kFolderOption, local.string()}), 1) << LoaderOutput();
    EXPECT_TRUE(LoaderSays(c.text)) << LoaderOutput();
    if (c.upload) {
      EXPECT_TRUE(PanelSays(c.panelSees)) << PanelOutput();
      EXPECT_FALSE(fs::exists(local));  // nothing half-fetched is left
    } else {
      EXPECT_FALSE(fs::exists(card() / "YraCE/userdata.yp6"));
    }
    StopPanel();
  }
}

TEST_F(UsbEndToEnd, BreakBetweenPacketsThenRetry) {
  // Small packets that the panel takes its time over: the Break comes while they flow.
  StartPanel({"--packet-size", "1024", "--data-ms", "100"});
  const Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 20 * 1021, 0);
  WriteBytes(dir / "Proj.YP6", data);
  const auto start = SteadyClock::now();
  auto loader = StartLoader({"/d", "/usb", kFolderOption, (dir / "Proj.YP6").string()}, true);
  ASSERT_TRUE(WaitFor([&] { return PanelSays("data packet 2 of 1021 bytes"); },
                      std::chrono::seconds(30)))
      << PanelOutput();
  loader->Type("b");
  ASSERT_TRUE(WaitFor([&] { return LoaderSays(133); }, std::chrono::seconds(30))) << LoaderOutput();
  // The file was broken off at the next packet, and the panel dropped what it had.
  ASSERT_TRUE(WaitFor([&] { return PanelSays("end packet 2"); }, std::chrono::seconds(10)))
      << PanelOutput();
  EXPECT_FALSE(PanelSays("data packet 19 of 1021 bytes"));
  EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(fs::exists(card() / "yrace/userdata.yp6"));

  loader->Type("r");
  ASSERT_TRUE(WaitFor([&] { return LoaderSays(388); }, std::chrono::seconds(60))) << LoaderOutput();
  loader->CloseInput();
  EXPECT_EQ(loader->Wait(std::chrono::seconds(10)), 0) << LoaderOutput();
  EXPECT_EQ(ReadBytes(card() / "yrace/userdata.yp6"), data);
}

TEST_F(UsbEndToEnd, PanelMayStoreLongerThanThePipeTimeout) {
  // Four tries of the pipes' 1 s would end before the panel answers: only the long receive
  // time-out, set through the write pipe, lets the read pipe wait for it.
  StartPanel({"--store-ms", "4500"});
  const Bytes data = builders::TransmissionFileOfSize(TransmissionKind::Yp6, 4, 3000, 0);
  WriteBytes(dir / "Proj.YP6", data);
  EXPECT_EQ(RunLoader({"/d", "/usb", kFolderOption, (dir / "Proj.YP6").string()}), 0)
      << LoaderOutput();
  EXPECT_TRUE(LoaderSays(933)) << LoaderOutput();  // "Data is being written."
  EXPECT_EQ(ReadBytes(card() / "yrace/userdata.yp6"), data);
}

}  // namespace
}  // namespace ferrandy
