#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/process.h"
#include "platform/base/rand.h"

using namespace plat;
namespace fs = std::filesystem;

TEST(CommandLine, SplitsAsTheRuntimeDoes) {
  using V = std::vector<std::string>;
  struct Case { const char* line; V args; } cases[] = {
      {"prog a  b\tc", {"prog", "a", "b", "c"}},
      {"\"C:\\Program Files\\x.exe\" /a", {"C:\\Program Files\\x.exe", "/a"}},
      {"a\\\\\"b c\" d", {"a\\b c", "d"}},   // 2n backslashes: n, quote groups
      {"a\\\"b", {"a\"b"}},                  // 2n+1: n and a literal quote
      {"a\\b\\\\c", {"a\\b\\\\c"}},          // no quote follows: as they stand
      {"\"a\"\"b\"", {"a\"b"}},              // doubled quote inside quotes
      {"\"\"", {""}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Process, ArgumentsReachTheProgramUntouched) {
  std::string dir = std::string(QX_TEST_TMP) + "/spawn";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string src = dir + "/a b;echo x";
  const std::string dst = dir + "/$(touch hacked)";
  std::ofstream(src) << "data";
  ProcessId id;
  ASSERT_TRUE(SpawnProcess("/bin/cp", {"cp", src, dst}, &id));
  EXPECT_EQ(WaitProcess(id), 0);
  EXPECT_TRUE(fs::exists(dst));
  EXPECT_FALSE(fs::exists(dir + "/hacked"));
  ASSERT_TRUE(SpawnProcess("/bin/false", {"false"}, &id));
  EXPECT_EQ(WaitProcess(id), 1);
  std::string error;
  EXPECT_FALSE(SpawnProcess(dir + "/no-such-program", {"x"}, &id, &error));
  EXPECT_FALSE(error.empty());
}

// A command search: the first executable file of the name along PATH; a folder or a file that
// may not be run is passed over, and so are empty and relative entries, which would take the
// program from the folder the caller works in.
TEST(Process, FindProgramSearchesPathsAbsoluteFoldersOnly) {
  const std::string dir = std::string(QX_TEST_TMP) + "/find";
  fs::remove_all(dir);
  for (const char* sub : {"a", "b", "c", "work", "work/rel"}) fs::create_directories(dir + "/" + sub);
  auto put = [&](const std::string& path, bool runnable) {
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  };
  put(dir + "/a/tool", false);
  fs::create_directories(dir + "/b/tool");
  put(dir + "/c/tool", true);
  put(dir + "/work/tool", true);
  put(dir + "/work/rel/tool", true);
  const char* saved = std::getenv("PATH");
  const std::string keep = saved ? saved : "";
  const fs::path cwd = fs::current_path();
  fs::current_path(dir + "/work");
  struct Case {
    std::string path;
    std::string found;
  } cases[] = {
      {dir + "/a:" + dir + "/b:" + dir + "/c", dir + "/c/tool"},
      {dir + "/c/:" + dir + "/work", dir + "/c/tool"},
      {":rel:.:" + dir + "/a", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    ::setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(FindProgram("tool"), c.found) << "PATH=" << c.path;
  }
  EXPECT_EQ(FindProgram("rel/tool"), "rel/tool");  // a name with a folder is not searched
  EXPECT_EQ(FindProgram(""), "");
  fs::current_path(cwd);
  if (saved) ::setenv("PATH", keep.c_str(), 1);
  else ::unsetenv("PATH");
}

// A program handed over with DetachProcess is reaped as soon as it ends, not left a zombie until
// the caller starts another one.
TEST(Process, ADetachedProgramIsReapedWhenItEnds) {
  ProcessId id;
  ASSERT_TRUE(SpawnProcess("/bin/true", {"true"}, &id));
  const std::string stat = "/proc/" + std::to_string(id.pid) + "/stat";
  DetachProcess(id);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fs::exists(stat) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string state;
  if (std::ifstream in{stat}) std::getline(in, state);
  EXPECT_FALSE(fs::exists(stat)) << "still there: " << state;
}

TEST(Timers, FireOnTheVirtualClock) {
  VirtualClock clock(1000, 1700000000);
  TimerService timers(clock);
  int ticks = 0, clockTicks = 0;
  ASSERT_TRUE(timers.Start(1, 100, [&](uint32_t) { ++ticks; }));
  ASSERT_TRUE(timers.Start(2, 1000, [&](uint32_t) { ++clockTicks; }));
  EXPECT_EQ(timers.Advance(clock, 999), 9);
  EXPECT_EQ(ticks, 9);
  EXPECT_EQ(clockTicks, 0);
  timers.Advance(clock, 1);
  EXPECT_EQ(clockTicks, 1);
  EXPECT_EQ(clock.WallTime(), 1700000001);
  // A late loop fires a timer once, not once per missed period.
  clock.Advance(550);
  ticks = 0;
  EXPECT_EQ(timers.RunDue(), 1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timers.NextDueMs(), clock.NowMs() + 100);
  EXPECT_FALSE(timers.Start(3, 0, nullptr));
}

TEST(Timers, ACallbackMayStopItsOwnTimer) {
  VirtualClock clock;
  TimerService timers(clock);
  int ticks = 0;
  timers.Start(7, 100, [&](uint32_t id) {
    if (++ticks == 3) timers.Stop(id);
  });
  timers.Advance(clock, 1000);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timers.IsActive(7));
  EXPECT_EQ(timers.NextDueMs(), -1);
}

TEST(Rand, MatchesTheRuntimeSequence) {
  Srand(1);
  const int first[] = {41, 18467, 6334, 26500, 19169};
  for (int v : first) EXPECT_EQ(Rand(), v);
  RandomSequence seq(0);
  EXPECT_EQ(seq.Next(), 38);
  RandomSequence other(1);
  EXPECT_EQ(other.Next(), 41);
}
