// The real ferrandy program against the simulated panel over a pseudo-terminal. These run in
// real time (a few seconds each), so there are only a few.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "loader/tests/yp3_fixture.h"
#include "platform/serial/pty_master.h"

extern char** environ;

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;
using Clock = std::chrono::steady_clock;

std::string Slurp(const fs::path& p) {
  plat::Bytes b = ReadFile(p.string());
  return std::string(b.begin(), b.end());
}

// A child process with its output in a file and, when asked, its input from a pipe.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
        bool pipeInput) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int in[2] = {-1, -1};
    if (pipeInput && ::pipe2(in, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&fa, in[0], 0);
      input_ = in[1];
    } else {
      posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<std::string> envs = env;
    for (char** p = environ; *p; ++p) envs.push_back(*p);
    for (const auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    if (in[0] >= 0) ::close(in[0]);
  }
  ~Child() {
    CloseInput();
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  void Type(const std::string& line) {
    std::string l = line + "\n";
    ASSERT_EQ(::write(input_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  void Terminate() {
    if (pid_ > 0 && !done_) ::kill(pid_, SIGTERM);
  }
  // The exit status, or -1 when it has not ended within the time.
  int Wait(std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool done_ = false;
};

bool WaitFor(const std::function<bool()>& what, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (what()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct EndToEnd : ::testing::Test {
  void SetUp() override {
    std::string err;
    if (!plat::PtyMaster::Open(&err)) GTEST_SKIP() << "no pseudo-terminal here: " << err;
    dir = fs::path(QX_TEST_TMP) / ("e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "run");
    std::string ini = "[Serial]\nCOM2=" + (dir / "tty").string() + "\nCOM3=" + (dir / "no-such-tty").string() + "\n";
    WriteFile((dir / "config/ferrandy.ini").string(), plat::Bytes(ini.begin(), ini.end()));
  }
  void StartPanel(std::vector<std::string> options) {
    std::vector<std::string> argv = {std::string(QX_BINARY_DIR) + "/tools/simpanel/simpanel",
                                     "--link", (dir / "tty").string(), "--lines", (dir / "lines").string()};
    argv.insert(argv.end(), options.begin(), options.end());
    panel = std::make_unique<Child>(argv, std::vector<std::string>{}, dir / "panel.out", false);
    ASSERT_TRUE(panel->started());
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "tty"); }, std::chrono::seconds(10)));
  }
  std::unique_ptr<Child> StartLoader(std::vector<std::string> args, bool pipeInput) {
    args.insert(args.begin(), std::string(QX_BINARY_DIR) + "/loader/ferrandy");
    auto c = std::make_unique<Child>(
        args,
        // No display: the loader runs in the terminal even where the tests have one.
        std::vector<std::string>{"DISPLAY=", "WAYLAND_DISPLAY=",
                                 "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                 "XDG_RUNTIME_DIR=" + (dir / "run").string(),
                                 "QX_SERIAL_LINES=" + (dir / "lines").string()},
        dir / "loader.out", pipeInput);
    EXPECT_TRUE(c->started());
    return c;
  }
  std::string LoaderOutput() { return Slurp(dir / "loader.out"); }
  void TearDown() override {
    if (panel) {
      panel->Terminate();
      panel->Wait(std::chrono::seconds(5));
    }
  }

  fs::path dir;
  std::unique_ptr<Child> panel;
};

TEST_F(EndToEnd, DownloadArrivesByteForByte) {
  StartPanel({"--save", (dir / "received").string()});
  plat::Bytes data = Filled(5 * 4096 + 123, 7);
  WriteFile((dir / "PROJ.YP5").string(), data);
  auto loader = StartLoader({"/d", "/x640", "/y400", "/b1", "/c2", "/s3", (dir / "PROJ.YP5").string()}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
  EXPECT_EQ(ReadFile((dir / "received").string()), data);
  EXPECT_NE(LoaderOutput().find("User data transmission finished"), std::string::npos);
}

TEST_F(EndToEnd, UploadReturnsThePanelsFileByteForByte) {
  plat::Bytes data = Filled(3 * 4096 + 1, 9);
  WriteFile((dir / "panel-data").string(), data);
  StartPanel({"--kind", "middle", "--upload", (dir / "panel-data").string()});
  const std::string target = (dir / "Uploaded.YP5").string();
  auto loader = StartLoader({"/u", "/x640", "/y400", "/b1", "/c2", "/s3", target}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(60)), 0) << LoaderOutput();
  EXPECT_EQ(ReadFile(target), data);
}

TEST_F(EndToEnd, BreakInTheMiddleThenRetry) {
  // The panel leaves block 3 unanswered once: the loader is waiting for it when Break comes.
  StartPanel({"--save", (dir / "received").string(), "--fault", "block:3:silence"});
  plat::Bytes data = Filled(10 * 4096, 3);
  WriteFile((dir / "PROJ.YP5").string(), data);
  const auto start = Clock::now();
  auto loader = StartLoader({"/d", "/c2", (dir / "PROJ.YP5").string()}, true);
  ASSERT_TRUE(WaitFor([&] { return LoaderOutput().find("(3 of 10)") != std::string::npos; }, std::chrono::seconds(30)))
      << LoaderOutput();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
  auto loader = StartLoader({"/d", "/c3", (dir / "PROJ.YP5").string()}, false);
  EXPECT_EQ(loader->Wait(std::chrono::seconds(20)), 1);
  EXPECT_NE(LoaderOutput().find("The specified serial port being possibly using or not installed"),
            std::string::npos);
}

}  // namespace
}  // namespace ferrandy
