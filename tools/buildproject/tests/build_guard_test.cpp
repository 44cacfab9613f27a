// The command-line build against what else may be at its files: another build of the same
// project, special files and links among its inputs and outputs, names that leave their folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "tools/buildproject/tests/build_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

std::string CopySample(const std::string& name) {
  const std::string copy = std::string(QX_TEST_TMP) + "/guard-" + name + "/";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(kSamples, copy, fs::copy_options::recursive);
  return copy;
}

// Starts buildproject with its output and errors in a file; returns the process.
pid_t StartBuild(const std::string& folder, const std::string& project, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string program = BUILDPROJECT;
  std::vector<char*> argv = {program.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(project.c_str()),
                             nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, BUILDPROJECT, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::string& path) {
  auto bytes = plat::LoadFile(path);
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A build that finds its project's output folder held by another build stops at once with a
// message that names the other one, and leaves the other's files alone.
TEST(BuildGuard, ASecondBuildOfTheProjectStopsAndNamesTheFirst) {
  const std::string folder = CopySample("held");
  const std::string obj = folder + "SAMPLE/OBJ/";
  fs::create_directories(obj);
  const int held = ::open(obj.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("....error: the project is being built by "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(process " + std::to_string(getpid()) + ") in its output folder " + obj), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(obj + "SAMPLE.YP5"));
  EXPECT_FALSE(fs::exists(obj + "MAIN.POB"));
  // The holder gone (as a killed build's descriptors go), the next build runs.
  ::close(held);
  r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 0) << r.output;
}

// Two builds of one project started together: each either builds the whole file or stops naming
// the other, and the file left is the one a build alone makes.
TEST(BuildGuard, TwoBuildsStartedTogetherLeaveTheFileOfOne) {
  const std::string folder = CopySample("together");
  KeepProjectOut(folder, "SAMPLE");
  const std::string yp5 = folder + "SAMPLE/OBJ/SAMPLE.YP5";
  ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
  const std::string alone = Text(yp5);
  ASSERT_FALSE(alone.empty());
  int stopped = 0;
  for (int round = 0; round < 6; ++round) {
    fs::remove_all(folder + "SAMPLE/OBJ");
    const std::string logA = folder + "a.log", logB = folder + "b.log";
    const pid_t a = StartBuild(folder, "SAMPLE", logA), b = StartBuild(folder, "SAMPLE", logB);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int sa = ExitStatus(a), sb = ExitStatus(b);
    for (auto [status, log] : {std::pair{sa, logA}, std::pair{sb, logB}}) {
      const std::string out = Text(log);
      if (status == 0) continue;
      EXPECT_EQ(status, 1) << out;
      EXPECT_NE(out.find("the project is being built by buildproject (process "), std::string::npos) << out;
      ++stopped;
    }
    EXPECT_TRUE(sa == 0 || sb == 0);
    EXPECT_TRUE(Text(yp5) == alone) << "round " << round;
  }
  std::printf("builds stopped by the other build: %d of 6 rounds\n", stopped);
}

}  // namespace
