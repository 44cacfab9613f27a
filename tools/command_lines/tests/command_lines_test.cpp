// Runs every program a user starts with the command lines people try first: --help, a bad option
// or value, and an interrupt.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Starts the program in the scratch folder without a display; its output and errors go to files.
  pid_t Start(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                    "XDG_RUNTIME_DIR=" + (dir / "run").string()};
    for (char** p = environ; *p; ++p) {
      const std::string e = *p;
      if (e.rfind("DISPLAY=", 0) && e.rfind("WAYLAND_DISPLAY=", 0) && e.rfind("XDG_", 0)) env.push_back(e);
    }
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int Run(const std::vector<std::string>& argv) {
    pid_t pid = Start(argv);
    return pid > 0 ? Wait(pid) : -1;
  }
  std::string Out() { return Slurp(dir / "out"); }
  std::string Err() { return Slurp(dir / "err"); }
  // What the program left in its working folder besides its output files.
  std::vector<std::string> Left() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      if (n != "out" && n != "err") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

const char* const kPrograms[] = {QX_EXE, LUMISTO_EXE, FERRANDY_EXE, SIMPANEL_EXE, BUILDPROJECT_EXE,
                                 MAKE_SAMPLE_FILES_EXE};

TEST_F(CommandLines, HelpPrintsTheUsageOnTheOutputAndSucceeds) {
  for (const char* program : kPrograms) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(program) + " " + help);
      EXPECT_EQ(Run({program, help}), 0);
      EXPECT_NE(Lower(Out()).find("usage"), std::string::npos) << Out();
      EXPECT_EQ(Err(), "");
      EXPECT_TRUE(Left().empty());  // no folder named --help, nothing else either
    }
  }
}

// Every program a user starts names itself and the one version of the build, without a display
// (Start clears DISPLAY) and without touching its working folder.
TEST_F(CommandLines, VersionPrintsTheProgramAndTheBuildsVersion) {
  const struct {
    const char* program;
    const char* name;
  } cases[] = {{QX_EXE, "qx"}, {LUMISTO_EXE, "lumisto"}, {FERRANDY_EXE, "ferrandy"},
               {SIMPANEL_EXE, "simpanel"}, {BUILDPROJECT_EXE, "buildproject"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run({c.program, "--version"}), 0);
    EXPECT_EQ(Out(), std::string(c.name) + " " + QX_PROJECT_VERSION + "\n");
    EXPECT_EQ(Err(), "");
    EXPECT_TRUE(Left().empty());
  }
}

TEST_F(CommandLines, BadOptionsFailWithAMessageNamingTheBadValue) {
  struct Case {
    std::vector<std::string> argv;
    const char* named;
  } cases[] = {
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--resolution", "7"}, "7"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--colours", "many"}, "many"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--kind", "huge"}, "huge"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--boot", "X,1"}, "X,1"},
      {{SIMPANEL_EXE, "--link", "tty", "--lines", "lines", "--fault", "block:2:explode"}, "block:2:explode"},
      {{SIMPANEL_EXE, "--usb", "sock", "--packet-size"}, "--packet-size"},
      {{SIMPANEL_EXE, "--frobnicate"}, "--frobnicate"},
      {{BUILDPROJECT_EXE, "--frobnicate", "PROJ"}, "--frobnicate"},
      {{MAKE_SAMPLE_FILES_EXE, "--frobnicate"}, "--frobnicate"},
      {{LUMISTO_EXE, "--paper=B5", "LIST.TXT"}, "B5"},
      {{LUMISTO_EXE, "--code-page=abc", "LIST.TXT"}, "abc"},
      {{LUMISTO_EXE, "--frobnicate", "LIST.TXT"}, "--frobnicate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0] + " ... " + c.argv.back());
    EXPECT_NE(Run(c.argv), 0);
    EXPECT_NE(Err().find(c.named), std::string::npos) << Err();
    EXPECT_TRUE(Left().empty());
  }
}

// Unknown flags change nothing: the editor ends as it does without them (here, without a display,
// it says so) and names neither flag.
TEST_F(CommandLines, TheEditorIgnoresFlagsItDoesNotKnow) {
  const int plain = Run({QX_EXE});
  const std::string plainErr = Err();
  EXPECT_EQ(Run({QX_EXE, "--frobnicate", "/Z"}), plain);
  EXPECT_EQ(Err(), plainErr);
  EXPECT_EQ(Err().find("frobnicate"), std::string::npos);
}

TEST_F(CommandLines, TheSimulatedPanelRemovesItsLinkAndLineFileWhenInterrupted) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    pid_t panel = Start({SIMPANEL_EXE, "--link", (dir / "tty").string(), "--lines", (dir / "lines").string()});
    ASSERT_GT(panel, 0);
    // It says where it is once it is ready to be stopped.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Out().find("simpanel: panel on") == std::string::npos && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::is_symlink(dir / "tty"));
    EXPECT_TRUE(fs::exists(dir / "lines"));
    kill(panel, sig);
    EXPECT_EQ(Wait(panel), 0);
    EXPECT_FALSE(fs::is_symlink(dir / "tty"));
    EXPECT_FALSE(fs::exists(dir / "lines"));
  }
}

}  // namespace
